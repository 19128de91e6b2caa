/*
 * Passes the starting value to the generic property and dispatches to the visitor's double
 * overload.
 */
#include "properties/propertydouble.h"

#include "properties/propertyvisitor.h"

PropertyDouble::PropertyDouble(GProject* project, const double& value)
    : PropertyT<double>(project, value)
{
}

PropertyDouble::~PropertyDouble() = default;

void PropertyDouble::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
