/*
 * Gives the text property its visitor dispatch; value, undo and equality are inherited from
 * PropertyT.
 */
#include "properties/propertystring.h"

#include "properties/propertyvisitor.h"

PropertyString::PropertyString(GProject* project, const QString& value)
    : PropertyT<QString>(project, value)
{
}

PropertyString::~PropertyString() = default;

void PropertyString::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
