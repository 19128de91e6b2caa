#pragma once

#include "properties/propertyenum.h"
#include "propertyedit/propertyeditt.h"

#include <QPointer>
#include <QStringList>

class PropertyDescriptionEnum;
class QComboBox;

/// Edits an enumeration in a combo box whose items are the description's elements as they
/// were when the editor was made. Only the user's choice applies: the index changes the
/// editor makes itself (building the items, showing a value) apply nothing.
class PropertyEnumEdit : public PropertyEditT<PropertyEnum, PropertyEnumElement>
{
public:
    PropertyEnumEdit(QWidget* parent, PropertyDescriptionEnum* description, GProject* project);
    ~PropertyEnumEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    /// Selects the item of the value's name (none when the name is not listed).
    void showValue() override;

private:
    void setIndexQuietly(int index);
    void chosen(int index);

    QPointer<QComboBox> m_comboBox;
    QList<PropertyEnumElement> m_elements;
    QStringList m_elementNames;
    bool m_settingIndex = false;
};
