#pragma once

#include "widgets/gnumberedittemplate.h"
#include "widgets/gnumbervalidators.h"
#include "widgets/gsliderscale.h"

using GIntEditBase = GNumberEditTemplate<int, GSliderScale, GIntValidator>;

/// The kit's integer number edit: slider and line edit over a `GSliderScale`, optionally with
/// a " %" suffix or rounding typed numbers to powers of two. `valueChanged` follows every user
/// change (slider, typing keystroke by keystroke, keys ±1/±10), never the setters.
class GIntEdit : public GIntEditBase
{
    Q_OBJECT

public:
    explicit GIntEdit(QWidget* parent = nullptr, bool percent = false, bool powersOfTwo = false);
    ~GIntEdit() override;

    /// Moves by whole hundredths of the slider. No signal.
    void stepSlider(int steps);

    /// Shows the property's value, follows its notify signal through `updateWidget` and
    /// writes every user change into it.
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

signals:
    void valueChanged(int value);

public slots:
    /// Writes the value into the bound property (when its object still exists).
    void updateProperty(int value);
    /// Like `setValue`, but nothing at all when the value is the current one.
    void updateWidget(int value);

protected:
    QString valueText(int value) const override;
    void emitValueChanged(int value) override;
};
