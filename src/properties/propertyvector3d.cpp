/*
 * Dispatches the 3D vector property to visitors; the value is set and compared as a whole by
 * PropertyT.
 */
#include "properties/propertyvector3d.h"

#include "properties/propertyvisitor.h"

PropertyVector3D::PropertyVector3D(GProject* project, const QVector3D& value)
    : PropertyT<QVector3D>(project, value)
{
}

PropertyVector3D::~PropertyVector3D() = default;

void PropertyVector3D::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
