#pragma once

#include "properties/propertystring.h"
#include "propertyedit/propertyeditt.h"

#include <QPointer>

class PropertyDescriptionString;
class QLineEdit;

/// Edits a text in a line edit; every keystroke applies. Only this editor shows the words
/// "multiple values" (as placeholder) in its mixed state.
class PropertyStringEdit : public PropertyEditT<PropertyString, QString>
{
public:
    PropertyStringEdit(QWidget* parent, PropertyDescriptionString* description, GProject* project);
    ~PropertyStringEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    /// Leaves a line edit that already shows the value alone (cursor and selection stay).
    void showValue() override;

private:
    QPointer<QLineEdit> m_lineEdit;
};
