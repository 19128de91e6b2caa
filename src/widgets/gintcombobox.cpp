/*
 * Provides two combo boxes with typed values: integers that can be typed, and string keys hidden
 * behind labels. The integer box has its text as its state, parsed afresh whenever the number is
 * needed. The enum box stores each key as item data and looks items up by it. Both extend the base
 * class's emitValueChanged with a typed valueChanged signal, and the enum box also writes its
 * bound property there.
 */
#include "widgets/gintcombobox.h"

#include <QStandardItemModel>

namespace {

/// The trimmed text as an int, or false when it is none (or too large).
bool readInt(const QString& text, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    // A failed read leaves 0, which callers that ignore the result rely on: " 42 " gives 42, while
    // "4x" and "99999999999" give 0 and false.
    if (!ok)
        *value = 0;
    return ok;
}

} // namespace

GIntComboBox::GIntComboBox(QWidget* parent)
    : GComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    const int value = currentIntValue();
    setValue(value);
    // Clears the number setValue may just have written, so that the box starts out blank.
    if (value == m_emptyValue)
        setEditText(QString());
}

GIntComboBox::~GIntComboBox() = default;

void GIntComboBox::setAllowEmpty(bool allow, int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    m_emptyValue = emptyValue;
    // Read after the new empty value is set: a blank box takes on that value, while one showing
    // "5" keeps 5, and is blanked if 5 is now the empty value.
    const int value = currentIntValue();
    setValue(value);
    if (value == m_emptyValue)
        setEditText(QString());
}

int GIntComboBox::currentIntValue() const
{
    if (currentText().trimmed().isEmpty())
        return m_emptyValue;
    int value = 0;
    readInt(currentText(), &value);
    return value;
}

void GIntComboBox::setValue(int value)
{
    const QString text = currentText();
    // A blank box already stands for the empty value, so there is nothing to show or report.
    if (text.isEmpty() && allowEmpty() && value == m_emptyValue)
        return;
    // Only a text that is a number can already show the value: letters read as 0 do not.
    int shown = 0;
    if (!text.isEmpty() && readInt(text, &shown) && shown == value)
        return;
    setEditText(value == m_emptyValue && allowEmpty() ? QString() : QString::number(value));
    emit valueChanged(value);
}

GValidationStateList GIntComboBox::validateText(const QString& text)
{
    GValidationStateList states = GComboBox::validateText(text);
    // Plugged-in rules take an int, so they run only on text that passed the base check and is not
    // blank.
    if (!isValidationListValid(states) || text.trimmed().isEmpty())
        return states;
    int value = 0;
    if (readInt(text, &value))
        states.append(runValidators(this, value));
    else
        states.append(makeErrorStateList(tr("Value must be an integer number")));
    return states;
}

void GIntComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    int value = 0;
    readInt(currentText(), &value);
    // Blank text was read as 0 above. Where blank is allowed the empty value replaces it, so with
    // an empty value of -1 clearing the box reports -1.
    if (currentText().trimmed().isEmpty() && allowEmpty())
        value = m_emptyValue;
    emit valueChanged(value);
}

// --- GEnumComboBox

GEnumComboBox::GEnumComboBox(QWidget* parent)
    : GComboBox(parent)
{
}

GEnumComboBox::~GEnumComboBox() = default;

void GEnumComboBox::addEnumItems(const KeysAndLabels& keysAndLabels)
{
    for (const auto& [key, label] : keysAndLabels)
        addItem(QIcon(), label, key);
}

int GEnumComboBox::indexOfKey(const QString& key) const
{
    // Keys must match in full and in case; -1 comes back when none does.
    return findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void GEnumComboBox::setItemEnabled(const QString& key, bool enabled)
{
    const int index = indexOfKey(key);
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (index < 0 || !standard)
        return;
    if (QStandardItem* item = standard->item(index))
        item->setEnabled(enabled);
}

void GEnumComboBox::setItemEnabled(const char* key, bool enabled)
{
    setItemEnabled(QString::fromUtf8(key), enabled);
}

void GEnumComboBox::setValue(const QString& value)
{
    const int index = indexOfKey(value);
    // Choosing the key already current changes nothing. An unknown key yields -1, which deselects
    // the current item.
    if (index != currentIndex())
        setCurrentIndex(index);
}

void GEnumComboBox::setEnabledAndSync(bool enabled)
{
    setEnabled(enabled);
    // While disabled, the box does not write its property, so the two can drift apart; on
    // enabling, the property's value wins over the selection.
    if (enabled && boundObject)
        setValue(boundObject->property(propertyName.constData()).toString());
}

QString GEnumComboBox::currentKey() const
{
    return currentData(Qt::UserRole).toString();
}

void GEnumComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    const QString key = currentKey();
    // An empty key, as with no item current, is not written, so a property value this box does not
    // know is not wiped. The signal below still reports the empty key.
    if (boundObject && !key.isEmpty() && isEnabled())
        boundObject->setProperty(propertyName.constData(), key);
    emit valueChanged(key);
}

void GEnumComboBox::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<QString>(object, propertyName, this, "setValue(QString)", bindingOnly);
}
