/*
 * Ties a slider's int position to an unsigned property, in both directions, once
 * `connectToProperty` has been called.
 */
#include "widgets/gslideruint.h"

#include <QWheelEvent>

#include <limits>

GSliderUInt::GSliderUInt(QWidget* parent)
    : QSlider(parent)
{
    // The signature picks the int signal of QSlider, not the uint overload this class declares
    // under the same name.
    connect(this, SIGNAL(valueChanged(int)), this, SLOT(updateProperty(int)));
}

GSliderUInt::~GSliderUInt() = default;

void GSliderUInt::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<uint>(object, propertyName, this, "setUnsignedValue(uint)", bindingOnly);
}

void GSliderUInt::updateProperty(int position)
{
    if (boundObject)
        boundObject->setProperty(propertyName.constData(), position);
}

void GSliderUInt::setUnsignedValue(uint value)
{
    const int position = int(std::min<uint>(value, uint(std::numeric_limits<int>::max())));
    if (position != this->value())
        setValue(position);
}

void GSliderUInt::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
