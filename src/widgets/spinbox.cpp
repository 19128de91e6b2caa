#include "widgets/spinbox.h"

#include "widgets/eventfilters.h"

#include <QEvent>

namespace {

bool isPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
}

} // namespace

SpinBox::SpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    EventEater::eatWheelEvents(this);
    EventEater::eatShortcutOverride(this);
}

SpinBox::~SpinBox() = default;

void SpinBox::setValueQuietly(int value)
{
    if (!text().isEmpty() && this->value() == value)
        return;
    setValue(value);
    m_lastText = text();
}

void SpinBox::clear()
{
    m_lastText.clear();
    QAbstractSpinBox::clear();
}

bool SpinBox::event(QEvent* event)
{
    const bool result = QSpinBox::event(event);
    if (isPress(event) && text() != m_lastText) {
        m_lastText = text();
        if (!m_lastText.isEmpty())
            emit textChanged(m_lastText);
    }
    return result;
}

DoubleSpinBox::DoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    EventEater::eatWheelEvents(this);
    EventEater::eatShortcutOverride(this);
}

DoubleSpinBox::~DoubleSpinBox() = default;

void DoubleSpinBox::setValueQuietly(double value)
{
    if (!text().isEmpty() && this->value() == value)
        return;
    setValue(value);
    m_lastText = text();
}

void DoubleSpinBox::clear()
{
    m_lastText.clear();
    QAbstractSpinBox::clear();
}

bool DoubleSpinBox::event(QEvent* event)
{
    const bool result = QDoubleSpinBox::event(event);
    if (isPress(event) && text() != m_lastText) {
        m_lastText = text();
        if (!m_lastText.isEmpty())
            emit textChanged(m_lastText);
    }
    return result;
}
