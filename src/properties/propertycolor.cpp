/*
 * Lets a visitor receive a colour property as its concrete type; the base template stores the
 * colour.
 */
#include "properties/propertycolor.h"

#include "properties/propertyvisitor.h"

PropertyColor::PropertyColor(GProject* project, const QColor& value)
    : PropertyT<QColor>(project, value)
{
}

PropertyColor::~PropertyColor() = default;

void PropertyColor::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
