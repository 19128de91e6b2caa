#include "widgets/gdoubleedit.h"

#include <QLineEdit>

namespace {

const QString percentSuffix = QStringLiteral(" %");

} // namespace

GDoubleEdit::GDoubleEdit(QWidget* parent, bool percent)
    : GNumberEdit(parent), m_validator(percent)
{
    lineEdit()->setValidator(&m_validator);
    if (percent)
        m_suffix = percentSuffix;
}

GDoubleEdit::~GDoubleEdit()
{
    lineEdit()->setValidator(nullptr);
}

void GDoubleEdit::setPercent(bool percent)
{
    m_validator.setPercent(percent);
    m_suffix = percent ? percentSuffix : QString();
}

void GDoubleEdit::setSliderScale(const GSliderScaleF& scale)
{
    m_scale = scale;
    m_validator.setRange(m_scale.minimum(), m_scale.maximum());
    m_value = m_scale.clamp(m_value);
    showAndPlace();
}

void GDoubleEdit::connectToProperty(QObject* /*object*/, const char* /*propertyName*/, bool /*bindingOnly*/)
{
}

QString GDoubleEdit::textFor(double value)
{
    QString text = QString::number(value, 'f', value < 100 ? 1 : 0);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

bool GDoubleEdit::textStandsFor(double value) const
{
    return lineEdit()->hasAcceptableInput() && m_validator.valueFromText(lineEdit()->text()) == value;
}

void GDoubleEdit::showAndPlace()
{
    showValue();
    setSliderPosition(m_scale.positionOf(m_value));
}

void GDoubleEdit::setValue(double value)
{
    m_value = m_scale.clamp(value);
    if (textStandsFor(m_value))
        return;
    showAndPlace();
}

void GDoubleEdit::sliderPositionChanged(int position)
{
    m_value = m_scale.valueAt(position);
    showValue();
    emit valueChanged(m_value);
}

void GDoubleEdit::lineEditTextEdited(const QString& text)
{
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = m_validator.valueFromText(text);
    setSliderPosition(m_scale.positionOf(m_value));
    emit valueChanged(m_value);
}

void GDoubleEdit::showValue()
{
    lineEdit()->setText(textFor(m_value) + m_suffix);
}

void GDoubleEdit::step(double delta)
{
    m_value = m_scale.clamp(m_value + delta);
    if (!textStandsFor(m_value))
        showAndPlace();
    emit valueChanged(m_value);
}

void GDoubleEdit::stepUp()
{
    step(1.0);
}

void GDoubleEdit::stepDown()
{
    step(-1.0);
}

void GDoubleEdit::pageUp()
{
    step(10.0);
}

void GDoubleEdit::pageDown()
{
    step(-10.0);
}
