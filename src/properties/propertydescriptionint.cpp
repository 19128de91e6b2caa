/*
 * Sets the default and limits of an integer description and dispatches it to the visitor's int
 * overload. Without explicit limits, the full range of int applies.
 */
#include "properties/propertydescriptionint.h"

#include "properties/propertydescriptionvisitor.h"

#include <limits>

PropertyDescriptionInt::PropertyDescriptionInt(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionInt(name, label, toolTip, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
{
}

// The default of 0 is not fitted to the limits; a range of 1 to 8 still starts with 0.
PropertyDescriptionInt::PropertyDescriptionInt(const QString& name, const QString& label, const QString& toolTip,
                                               int minimum, int maximum)
    : PropertyDescriptionNumber<int>(name, label, toolTip, 0, minimum, maximum)
{
}

PropertyDescriptionInt::~PropertyDescriptionInt() = default;

void PropertyDescriptionInt::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
