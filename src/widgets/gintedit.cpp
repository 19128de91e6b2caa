#include "widgets/gintedit.h"

#include <QLineEdit>

namespace {

const QString percentSuffix = QStringLiteral(" %");

} // namespace

GIntEdit::GIntEdit(QWidget* parent, bool percent, bool powersOfTwo)
    : GNumberEdit(parent), m_validator(percent, powersOfTwo)
{
    lineEdit()->setValidator(&m_validator);
    if (percent)
        m_suffix = percentSuffix;
}

GIntEdit::~GIntEdit()
{
    lineEdit()->setValidator(nullptr);
}

void GIntEdit::setSliderScale(const GSliderScale& scale)
{
    m_scale = scale;
    m_validator.setRange(m_scale.minimum(), m_scale.maximum());
    m_value = m_scale.clamp(m_value);
    setSliderPositionCount(m_scale.count());
    showValue();
    setSliderPosition(m_scale.positionOf(m_value));
}

bool GIntEdit::textStandsFor(int value) const
{
    return lineEdit()->hasAcceptableInput() && m_validator.valueFromText(lineEdit()->text()) == value;
}

void GIntEdit::showAndPlace()
{
    showValue();
    setSliderPosition(m_scale.positionOf(m_value));
}

void GIntEdit::setValue(int value)
{
    m_value = m_scale.clamp(value);
    if (textStandsFor(m_value))
        return;
    showAndPlace();
}

void GIntEdit::updateWidget(int value)
{
    if (value == m_value)
        return;
    setValue(value);
}

void GIntEdit::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<int>(object, propertyName, this, "updateWidget(int)", bindingOnly);
    connect(this, &GIntEdit::valueChanged, this, &GIntEdit::updateProperty, Qt::UniqueConnection);
}

void GIntEdit::updateProperty(int value)
{
    if (boundObject)
        boundObject->setProperty(propertyName.constData(), value);
}

void GIntEdit::stepSlider(int steps)
{
    const int count = m_scale.count();
    const int position = std::clamp(m_scale.positionOf(m_value) + steps * (count / 100), 0, count - 1);
    setValue(m_scale.valueAt(position));
}

void GIntEdit::sliderPositionChanged(int position)
{
    m_value = m_scale.valueAt(position);
    showValue();
    emit valueChanged(m_value);
}

void GIntEdit::lineEditTextEdited(const QString& text)
{
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = m_validator.valueFromText(text);
    setSliderPosition(m_scale.positionOf(m_value));
    emit valueChanged(m_value);
}

void GIntEdit::showValue()
{
    lineEdit()->setText(QString::number(m_value) + m_suffix);
}

void GIntEdit::step(int delta)
{
    m_value = m_scale.clamp(int(std::clamp<qint64>(qint64(m_value) + delta, INT_MIN, INT_MAX)));
    if (!textStandsFor(m_value))
        showAndPlace();
    emit valueChanged(m_value);
}

void GIntEdit::stepUp()
{
    step(1);
}

void GIntEdit::stepDown()
{
    step(-1);
}

void GIntEdit::pageUp()
{
    step(10);
}

void GIntEdit::pageDown()
{
    step(-10);
}
