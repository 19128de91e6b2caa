#pragma once

#include "properties/propertybool.h"
#include "propertyedit/propertyeditt.h"

#include <QPointer>

class PropertyDescriptionBool;
class QCheckBox;

/// Edits a boolean in a check box without text; the mixed state is a partially checked box.
class PropertyBoolEdit : public PropertyEditT<PropertyBool, bool>
{
public:
    PropertyBoolEdit(QWidget* parent, PropertyDescriptionBool* description, GProject* project);
    ~PropertyBoolEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<QCheckBox> m_checkBox;
};
