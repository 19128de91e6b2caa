#pragma once

#include "properties/propertyt.h"

#include <QVector3D>

/// A 3D vector of floats, compared exactly.
class PropertyVector3D : public PropertyT<QVector3D>
{
public:
    explicit PropertyVector3D(GProject* project, const QVector3D& value = QVector3D());
    ~PropertyVector3D() override;

    void accept(PropertyVisitor* visitor) override;
};
