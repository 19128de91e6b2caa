#pragma once

#include "properties/propertyvector3d.h"
#include "propertyedit/propertyeditt.h"

#include <QPointer>

class PropertyDescriptionVector3D;
class QLabel;

/// Shows a 3-D vector as "(x, y, z)" in a label; it offers no way to edit.
class PropertyVector3DEdit : public PropertyEditT<PropertyVector3D, QVector3D>
{
public:
    PropertyVector3DEdit(QWidget* parent, PropertyDescriptionVector3D* description, GProject* project);
    ~PropertyVector3DEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<QLabel> m_label;
};
