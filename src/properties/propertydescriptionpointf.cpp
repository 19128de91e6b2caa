/*
 * Builds point descriptions with a default of (0, 0) and limits held as two points, one for the
 * minimum and one for the maximum, and dispatches them to the visitor's point overload.
 */
#include "properties/propertydescriptionpointf.h"

#include "properties/propertydescriptionvisitor.h"

#include <limits>

namespace {
// The most negative finite double; min() would give the smallest positive normal one.
constexpr double l = std::numeric_limits<double>::lowest();
constexpr double h = std::numeric_limits<double>::max();
} // namespace

PropertyDescriptionPointF::PropertyDescriptionPointF(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionPointF(name, label, toolTip, QPointF(l, l), QPointF(h, h), 2)
{
}

// Percent display is fixed to false here; only the limits and decimals can be chosen.
PropertyDescriptionPointF::PropertyDescriptionPointF(const QString& name, const QString& label, const QString& toolTip,
                                                     const QPointF& minimum, const QPointF& maximum, int decimals)
    : PropertyDescriptionNumber<QPointF>(name, label, toolTip, QPointF(0, 0), minimum, maximum, false, decimals)
{
}

PropertyDescriptionPointF::~PropertyDescriptionPointF() = default;

void PropertyDescriptionPointF::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
