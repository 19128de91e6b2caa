/*
 * Builds size descriptions that start out as the invalid size (-1, -1), with limits held as two
 * sizes, and dispatches them to the visitor's size overload.
 */
#include "properties/propertydescriptionsizef.h"

#include "properties/propertydescriptionvisitor.h"

#include <limits>

namespace {
// Negative, so that the default of -1 lies inside the open range.
constexpr double l = std::numeric_limits<double>::lowest();
constexpr double h = std::numeric_limits<double>::max();
} // namespace

PropertyDescriptionSizeF::PropertyDescriptionSizeF(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionSizeF(name, label, toolTip, QSizeF(l, l), QSizeF(h, h), 2)
{
}

// The default is not fitted to the limits: with a minimum of (0, 0) it is still (-1, -1), which
// QSizeF::isValid() reports as invalid.
PropertyDescriptionSizeF::PropertyDescriptionSizeF(const QString& name, const QString& label, const QString& toolTip,
                                                   const QSizeF& minimum, const QSizeF& maximum, int decimals)
    : PropertyDescriptionNumber<QSizeF>(name, label, toolTip, QSizeF(-1, -1), minimum, maximum, false, decimals)
{
}

PropertyDescriptionSizeF::~PropertyDescriptionSizeF() = default;

void PropertyDescriptionSizeF::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
