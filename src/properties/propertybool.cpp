/*
 * Hands itself to a visitor as a PropertyBool; the value is kept by the base template.
 */
#include "properties/propertybool.h"

#include "properties/propertyvisitor.h"

PropertyBool::PropertyBool(GProject* project, const bool& value)
    : PropertyT<bool>(project, value)
{
}

PropertyBool::~PropertyBool() = default;

void PropertyBool::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
