/*
 * Keeps a point as a PropertyT value and passes itself to the visitor under its own type.
 */
#include "properties/propertypointf.h"

#include "properties/propertyvisitor.h"

PropertyPointF::PropertyPointF(GProject* project, const QPointF& value)
    : PropertyT<QPointF>(project, value)
{
}

PropertyPointF::~PropertyPointF() = default;

void PropertyPointF::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
