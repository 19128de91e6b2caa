/*
 * Passes a circle property to a visitor under its own type, while the base template keeps the
 * value.
 */
#include "properties/propertycircle.h"

#include "properties/propertyvisitor.h"

PropertyCircle::PropertyCircle(GProject* project, const GCircle& value)
    : PropertyT<GCircle>(project, value)
{
}

PropertyCircle::~PropertyCircle() = default;

void PropertyCircle::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
