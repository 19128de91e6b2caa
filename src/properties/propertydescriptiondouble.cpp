/*
 * Sets the default and limits of a floating-point description and dispatches it to the visitor's
 * double overload. The shorter constructor delegates to the longer one.
 */
#include "properties/propertydescriptiondouble.h"

#include "properties/propertydescriptionvisitor.h"

#include <limits>

// Uses lowest(), not min(): for double, min() is the smallest positive normal number and would
// shut out zero and all negative values.
PropertyDescriptionDouble::PropertyDescriptionDouble(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionDouble(name, label, toolTip, std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::max())
{
}

// The default stays 0 whatever the limits: with 1 to 10 it lies outside them until
// setDefaultValue() is called.
PropertyDescriptionDouble::PropertyDescriptionDouble(const QString& name, const QString& label, const QString& toolTip,
                                                     double minimum, double maximum)
    : PropertyDescriptionNumber<double>(name, label, toolTip, 0.0, minimum, maximum)
{
}

PropertyDescriptionDouble::~PropertyDescriptionDouble() = default;

void PropertyDescriptionDouble::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
