#pragma once

#include "widgets/glineedit.h"

#include <QRegularExpression>

/// Input of a hexadecimal string: checks the characters and the number of digits, runs the
/// plugged-in rules, and hands the accepted value on trimmed and in lower case (to a bound
/// property and through `stringValueChanged`).
class GHexLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)
public:
    explicit GHexLineEdit(QWidget* parent = nullptr);
    ~GHexLineEdit() override;

    GValidationStateList validate(const QString& text) override;
    void slotChanged(const QString& text) override;
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    /// The text trimmed and in lower case.
    QString value() const;
    void setMinimumLength(int length);
    void setMaximumLength(int length);

signals:
    void stringValueChanged(const QString& value);

public slots:
    /// Replaces the text, except while the edit itself handles a change of its text (so the
    /// notification of its own write does not replace what is being typed).
    virtual void setValue(const QString& value);

private:
    QRegularExpression m_pattern{QStringLiteral("^[0-9a-fA-F]+$")};
    bool m_updating = false;
    int m_minimumLength = 1;
    int m_maximumLength = 100000;
};
