/*
 * Turns a text change into a validity, a text colour and signals. QLineEdit's textChanged leads to
 * slotChanged, which asks the subclass for findings and stores them with the resulting validity,
 * where the query methods read them. reValidate enters the same path with the unchanged text.
 * setInitialText passes through it too when the text differs, and paints grey afterwards.
 */
#include "widgets/gbasevalidatinglineedit.h"

struct GBaseValidatingLineEdit::Private
{
    QColor normalColor;
    QColor errorColor = Qt::red;
    int validity = GBaseValidatingLineEdit::Initial;
    GValidationStateList states;
    QString initialText;
    // Makes the next slotChanged set the colour even if the validity stays the same. If the field
    // holds "5" as Valid and setInitialText("5") greys it, no textChanged is emitted; typing "6"
    // is Valid again, and this flag is what takes the grey away.
    bool colorPending = true;
};

GBaseValidatingLineEdit::GBaseValidatingLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , d(std::make_unique<Private>())
{
    d->normalColor = palette().color(QPalette::Active, QPalette::Text);
    connect(this, &QLineEdit::textChanged, this, &GBaseValidatingLineEdit::slotChanged);
}

GBaseValidatingLineEdit::~GBaseValidatingLineEdit() = default;

void GBaseValidatingLineEdit::slotChanged(const QString& text)
{
    const bool initialMatch = !d->initialText.isEmpty() && d->initialText == text;
    d->states = validate(text);

    int validity;
    // A match with the initial text outranks errors in the findings, which are stored all the
    // same.
    if (initialMatch)
        validity = Initial;
    else if (!isValidationListValid(d->states))
        validity = Invalid;
    else if (hasUnignoredWarnings(d->states))
        validity = Warnings;
    else
        validity = Valid;

    if (validity == d->validity && !d->colorPending)
        return;
    // Noted before the old value is overwritten. The signals come last so that their receivers
    // read the new validity and findings.
    const bool changed = validity != d->validity;
    d->validity = validity;
    d->colorPending = false;
    applyTextColor(validity == Invalid ? d->errorColor : d->normalColor);
    if (changed) {
        emit validChanged(validity == Valid);
        emit validChanged();
    }
}

void GBaseValidatingLineEdit::reValidate()
{
    slotChanged(text());
}

void GBaseValidatingLineEdit::slotReturnPressed()
{
    if (isValid())
        emit validReturnPressed();
}

void GBaseValidatingLineEdit::setInitialText(const QString& text, bool force)
{
    if (text == d->initialText && !force)
        return;
    d->initialText = text;
    d->colorPending = true;
    QLineEdit::setText(text);
    // Must follow setText, whose slotChanged run would paint the normal colour over the grey.
    applyTextColor(Qt::gray);
}

QString GBaseValidatingLineEdit::initialText() const
{
    return d->initialText;
}

QColor GBaseValidatingLineEdit::errorColor() const
{
    return d->errorColor;
}

void GBaseValidatingLineEdit::setErrorColor(const QColor& color)
{
    d->errorColor = color;
}

bool GBaseValidatingLineEdit::isValid() const
{
    return d->validity == Warnings || d->validity == Valid;
}

bool GBaseValidatingLineEdit::showsProblem() const
{
    return d->validity == Invalid || d->validity == Warnings;
}

GValidationStateList GBaseValidatingLineEdit::validationStates() const
{
    return d->states;
}

int GBaseValidatingLineEdit::validity() const
{
    return d->validity;
}

void GBaseValidatingLineEdit::applyTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setBrush(QPalette::Active, QPalette::Text, QBrush(color));
    setPalette(p);
}
