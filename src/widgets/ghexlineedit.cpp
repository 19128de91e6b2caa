/*
 * Checks hexadecimal input and passes on its normalised form. On each text change slotChanged lets
 * the base class work first, then writes a valid value to the bound property and emits it. The
 * m_updating flag spans that whole step and makes setValue ignore the echo of the edit's own
 * write.
 */
#include "widgets/ghexlineedit.h"

GHexLineEdit::GHexLineEdit(QWidget* parent)
    : GPluggableValidatingLineEdit(parent)
{
    setMinimumWidth(200);
}

GHexLineEdit::~GHexLineEdit() = default;

GValidationStateList GHexLineEdit::validate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank input yields no states at all: neither the minimum length nor the plugged-in rules
    // apply to it.
    if (trimmed.isEmpty())
        return {};

    GValidationStateList states;
    if (!m_pattern.match(text).hasMatch())
        states.append(makeErrorStateList(tr("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.")));

    const int n = int(trimmed.length());
    // Equal bounds mean a fixed length and get their own message: with both at 40, 39 digits are
    // reported as "40 ... (currently: 39)". A length error returns before the plugged-in rules
    // run; a character error alone does not.
    if (m_minimumLength == m_maximumLength) {
        if (n != m_minimumLength) {
            states.append(makeErrorStateList(
                tr("The value must consist of %1 hex characters (currently: %2)").arg(m_minimumLength).arg(n)));
            return states;
        }
    } else if (n < m_minimumLength) {
        states.append(
            makeErrorStateList(tr("Minimum length: %1 hex characters (currently: %2)").arg(m_minimumLength).arg(n)));
        return states;
    } else if (n > m_maximumLength) {
        states.append(
            makeErrorStateList(tr("Maximum length: %1 hex characters (currently: %2").arg(m_maximumLength).arg(n)));
        return states;
    }
    states.append(runValidators(this, text));
    return states;
}

void GHexLineEdit::slotChanged(const QString& text)
{
    // The old flag is restored rather than cleared, so a nested call does not lift the guard of
    // the outer one.
    const bool wasUpdating = m_updating;
    m_updating = true;
    GPluggableValidatingLineEdit::slotChanged(text);
    // An invalid text is not passed on, so the property keeps its earlier value. Typing "AB12"
    // stores "ab12" while the field goes on showing "AB12".
    if (isValid()) {
        const QString normalised = value();
        if (QObject* object = boundObject.data())
            object->setProperty(propertyName.constData(), QVariant(normalised));
        emit stringValueChanged(normalised);
    }
    m_updating = wasUpdating;
}

void GHexLineEdit::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<QString>(object, propertyName, this, "setValue(QString)", bindingOnly);
}

QString GHexLineEdit::value() const
{
    return text().trimmed().toLower();
}

void GHexLineEdit::setMinimumLength(int length)
{
    m_minimumLength = length;
}

void GHexLineEdit::setMaximumLength(int length)
{
    m_maximumLength = length;
}

void GHexLineEdit::setValue(const QString& value)
{
    if (m_updating)
        return;
    QLineEdit::setText(value);
}
