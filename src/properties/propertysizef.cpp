/*
 * Gives the size property its double dispatch; storage, undo and comparison come from PropertyT.
 */
#include "properties/propertysizef.h"

#include "properties/propertyvisitor.h"

PropertySizeF::PropertySizeF(GProject* project, const QSizeF& value)
    : PropertyT<QSizeF>(project, value)
{
}

PropertySizeF::~PropertySizeF() = default;

void PropertySizeF::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
