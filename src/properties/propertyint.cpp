/*
 * Passes the starting value to the generic property and dispatches to the visitor's int overload.
 */
#include "properties/propertyint.h"

#include "properties/propertyvisitor.h"

PropertyInt::PropertyInt(GProject* project, const int& value)
    : PropertyT<int>(project, value)
{
}

PropertyInt::~PropertyInt() = default;

void PropertyInt::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
