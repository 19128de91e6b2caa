/*
 * Spin boxes that compare their text after each press with the text last noted in m_lastText and
 * announce a difference. Box handles the event first, so the comparison sees its result. When
 * setValueQuietly sets a value or clear empties the box, the noted text moves along, so the next
 * press does not take that change for the user's.
 */
#include "widgets/spinbox.h"

#include "widgets/eventfilters.h"

#include <QEvent>

namespace {

bool isPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
}

} // namespace

template<typename Box, typename T>
QuietSpinBoxTemplate<Box, T>::QuietSpinBoxTemplate(QWidget* parent)
    : Box(parent)
{
    EventEater::eatWheelEvents(this);
    EventEater::eatShortcutOverride(this);
}

template<typename Box, typename T>
void QuietSpinBoxTemplate<Box, T>::setValueQuietly(T value)
{
    // A cleared box still reports its old value, so the text is checked too; without that, setting
    // the same number again would leave the box blank.
    if (!this->text().isEmpty() && this->value() == value)
        return;
    this->setValue(value);
    m_lastText = this->text();
}

template<typename Box, typename T>
void QuietSpinBoxTemplate<Box, T>::clear()
{
    m_lastText.clear();
    QAbstractSpinBox::clear();
}

template<typename Box, typename T>
bool QuietSpinBoxTemplate<Box, T>::event(QEvent* event)
{
    const bool result = Box::event(event);
    if (isPress(event) && this->text() != m_lastText) {
        m_lastText = this->text();
        if (!m_lastText.isEmpty())
            announceText(m_lastText);
    }
    return result;
}

template class QuietSpinBoxTemplate<QSpinBox, int>;
template class QuietSpinBoxTemplate<QDoubleSpinBox, double>;

SpinBox::SpinBox(QWidget* parent)
    : SpinBoxBase(parent)
{
}

SpinBox::~SpinBox() = default;

void SpinBox::announceText(const QString& text)
{
    emit textChanged(text);
}

DoubleSpinBox::DoubleSpinBox(QWidget* parent)
    : DoubleSpinBoxBase(parent)
{
}

DoubleSpinBox::~DoubleSpinBox() = default;

void DoubleSpinBox::announceText(const QString& text)
{
    emit textChanged(text);
}
