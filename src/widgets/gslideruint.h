#pragma once

#include "widgets/gpropertywidget.h"

#include <QSlider>

/// A slider for an unsigned property: every position change, by the user or the program, is
/// written into the property, and the property's notifications move the slider. The wheel is
/// left to the surrounding view.
class GSliderUInt : public QSlider, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GSliderUInt(QWidget* parent = nullptr);
    ~GSliderUInt() override;

    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

signals:
    void valueChanged(uint value);

public slots:
    void setUnsignedValue(uint value);

protected slots:
    void updateProperty(int position);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
