/*
 * Supplies the decimal formatting, the percent suffix and the change signal that the shared number
 * edit template asks for through its virtual methods.
 */
#include "widgets/gdoubleedit.h"

GDoubleEdit::GDoubleEdit(QWidget* parent, bool percent)
    : GDoubleEditBase(parent, percent)
{
}

GDoubleEdit::~GDoubleEdit() = default;

void GDoubleEdit::setPercent(bool percent)
{
    m_validator.setPercent(percent);
    m_suffix = percent ? percentSuffix() : QString();
}

void GDoubleEdit::connectToProperty(QObject* /*object*/, const char* /*propertyName*/, bool /*bindingOnly*/)
{
}

QString GDoubleEdit::textFor(double value)
{
    // 12.34 gives "12.3", 12 gives "12.0" and then "12", 150.6 gives "151". Negative values are
    // all below 100, so -250.5 keeps its decimal.
    QString text = QString::number(value, 'f', value < 100 ? 1 : 0);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

QString GDoubleEdit::valueText(double value) const
{
    return textFor(value);
}

void GDoubleEdit::emitValueChanged(double value)
{
    emit valueChanged(value);
}
