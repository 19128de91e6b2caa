/*
 * Validates text first and passes it on only when it is accepted. `updateText` and `revalidate`
 * both end in `slotChanged`, which lets the base judge the text, writes it into the bound property
 * and then emits the signal. Since that write can re-enter through `updateText`,
 * `m_writingProperty` marks the time it takes.
 */
#include "widgets/glineedit.h"

#include <QFontMetrics>

GPluggableValidatingLineEdit::GPluggableValidatingLineEdit(QWidget* parent)
    : GValidatingLineEdit(parent)
{
}

GPluggableValidatingLineEdit::~GPluggableValidatingLineEdit() = default;

GValidationStateList GPluggableValidatingLineEdit::validate(const QString& text)
{
    return runValidators(this, text);
}

GLineEdit::GLineEdit(QWidget* parent)
    : GPluggableValidatingLineEdit(parent)
{
    setMaximumWidth(160000);
}

GLineEdit::~GLineEdit() = default;

GValidationStateList GLineEdit::validate(const QString& text)
{
    return GPluggableValidatingLineEdit::validate(text);
}

void GLineEdit::slotChanged(const QString& text)
{
    GPluggableValidatingLineEdit::slotChanged(text);
    if (!isValid())
        return;
    if (QObject* object = boundObject.data()) {
        // A property that notifies on every write answers with the text it was just given;
        // `updateText` lets that echo pass, so the loop ends here.
        const bool wasWriting = m_writingProperty;
        m_writingProperty = true;
        object->setProperty(propertyName.constData(), QVariant(text));
        // Restored rather than cleared, because a nested `slotChanged` may end while the outer
        // write is still running.
        m_writingProperty = wasWriting;
    }
    // The field is read again because the write may have changed it: a bound property that turns
    // "abc" into "ABC" has already shown "ABC" through `updateText`.
    emit stringValueChanged(this->text());
}

void GLineEdit::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<QString>(object, propertyName, this, "updateText(QString)", bindingOnly);
}

void GLineEdit::revalidate()
{
    slotChanged(text());
}

void GLineEdit::updateText(const QString& text)
{
    if (m_writingProperty && text == this->text())
        return;
    // Setting an equal text would still move the cursor to the end and drop the undo history.
    if (this->text() != text)
        QLineEdit::setText(text);
    slotChanged(this->text());
}

void GLineEdit::setWidthForSamples(const QString& shortest, const QString& longest)
{
    // A text already in the field is cut to this length too, so set the sizes before filling it.
    setMaxLength(int(longest.length()));
    const QFontMetrics metrics(font());
    setMinimumWidth(metrics.horizontalAdvance(shortest) + 6);
    setMaximumWidth(metrics.horizontalAdvance(longest) + 6);
}

void GLineEdit::setWidthForCharacters(int count)
{
    setWidthForSamples(QStringLiteral("MM"), QString(count, QLatin1Char('M')));
}
