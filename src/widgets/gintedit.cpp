/*
 * Supplies the int-specific parts of the shared slider and line edit: number text, the change
 * signal and a two-way property binding. A user change goes through `emitValueChanged` and
 * `valueChanged` to `updateProperty`. The property's notify signal comes back to `updateWidget`,
 * which drops an equal value and so ends the loop.
 */
#include "widgets/gintedit.h"

GIntEdit::GIntEdit(QWidget* parent, bool percent, bool powersOfTwo)
    : GIntEditBase(parent, percent, powersOfTwo)
{
}

GIntEdit::~GIntEdit() = default;

void GIntEdit::updateWidget(int value)
{
    if (value == m_value)
        return;
    setValue(value);
}

void GIntEdit::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<int>(object, propertyName, this, "updateWidget(int)", bindingOnly);
    // The unique connection keeps a second binding from doubling the write.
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
    // Clamped to the slider's ends: with 1000 positions, 2 steps from position 985 aim for 1005
    // and stop at 999.
    const int position = std::clamp(m_scale.positionOf(m_value) + steps * (count / 100), 0, count - 1);
    setValue(m_scale.valueAt(position));
}

QString GIntEdit::valueText(int value) const
{
    return QString::number(value);
}

void GIntEdit::emitValueChanged(int value)
{
    emit valueChanged(value);
}
