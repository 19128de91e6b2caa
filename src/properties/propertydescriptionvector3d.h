#pragma once

#include "properties/propertydescriptiont.h"

#include <QVector3D>

/// Describes a 3D vector member; its default is (0, 0, 0).
class PropertyDescriptionVector3D : public PropertyDescriptionT<QVector3D>
{
public:
    PropertyDescriptionVector3D(const QString& name, const QString& label, const QString& toolTip);
    ~PropertyDescriptionVector3D() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
