/*
 * Keeps a rectangle as a PropertyT value and passes itself to the visitor under its own type.
 */
#include "properties/propertyrect.h"

#include "properties/propertyvisitor.h"

PropertyRect::PropertyRect(GProject* project, const QRectF& value)
    : PropertyT<QRectF>(project, value)
{
}

PropertyRect::~PropertyRect() = default;

void PropertyRect::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
