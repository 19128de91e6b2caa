/*
 * Keeps a polygon as a PropertyT value and passes itself to the visitor under its own type.
 */
#include "properties/propertypolygon.h"

#include "properties/propertyvisitor.h"

PropertyPolygon::PropertyPolygon(GProject* project, const GPolygonF& value)
    : PropertyT<GPolygonF>(project, value)
{
}

PropertyPolygon::~PropertyPolygon() = default;

void PropertyPolygon::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
