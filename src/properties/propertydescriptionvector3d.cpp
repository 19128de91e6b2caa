/*
 * Gives a 3D vector description the zero vector as default and routes accept() to the visitor's
 * vector overload. It carries no limits or decimals, unlike the point and size descriptions.
 */
#include "properties/propertydescriptionvector3d.h"

#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionVector3D::PropertyDescriptionVector3D(const QString& name, const QString& label,
                                                         const QString& toolTip)
    : PropertyDescriptionT<QVector3D>(name, label, toolTip, QVector3D(0, 0, 0))
{
}

PropertyDescriptionVector3D::~PropertyDescriptionVector3D() = default;

void PropertyDescriptionVector3D::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
