#pragma once

#include "widgets/gcombobox.h"

#include <utility>

/// An editable combo box for an int: the user types a number or picks an entry; an empty text
/// can stand for a chosen value; rules plugged in judge the number.
class GIntComboBox : public GComboBox, public GPluggableValidator<int>
{
    Q_OBJECT

public:
    explicit GIntComboBox(QWidget* parent = nullptr);
    ~GIntComboBox() override;

    using GComboBox::setAllowEmpty;
    /// Sets the flag and what an empty text stands for, then shows the current value again.
    void setAllowEmpty(bool allow, int emptyValue);
    int emptyValue() const { return m_emptyValue; }
    /// The empty value for a blank text, else the text as a number (0 when it is none).
    int currentIntValue() const;

    GValidationStateList validateText(const QString& text) override;

signals:
    void valueChanged(int value);

public slots:
    /// Shows the value unless the box shows it already; reports it.
    void setValue(int value);

protected:
    void emitValueChanged() override;

private:
    int m_emptyValue = 0;
};

/// A combo box choosing one of a fixed set of keys, each shown by its label; keeps a bound
/// property holding the chosen key.
class GEnumComboBox : public GComboBox, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    using KeysAndLabels = QList<std::pair<QString, QString>>;

    explicit GEnumComboBox(QWidget* parent = nullptr);
    ~GEnumComboBox() override;

    /// One item per key, in order, showing its label.
    void addEnumItems(const KeysAndLabels& keysAndLabels);
    /// Only where the box's model is a standard item model.
    void setItemEnabled(const QString& key, bool enabled);
    void setItemEnabled(const char* key, bool enabled);
    /// Enabling re-reads the bound property.
    void setEnabledAndSync(bool enabled);
    QString currentKey() const;

    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

signals:
    void valueChanged(const QString& key);

public slots:
    /// An unknown key leaves no item current.
    void setValue(const QString& value);

protected:
    void emitValueChanged() override;

private:
    int indexOfKey(const QString& key) const;
};
