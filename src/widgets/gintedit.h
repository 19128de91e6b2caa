#pragma once

#include "widgets/gnumberedit.h"
#include "widgets/gnumbervalidators.h"
#include "widgets/gsliderscale.h"

/// The kit's integer number edit: slider and line edit over a `GSliderScale`, optionally with
/// a " %" suffix or rounding typed numbers to powers of two. `valueChanged` follows every user
/// change (slider, typing keystroke by keystroke, keys ±1/±10), never the setters.
class GIntEdit : public GNumberEdit
{
    Q_OBJECT

public:
    explicit GIntEdit(QWidget* parent = nullptr, bool percent = false, bool powersOfTwo = false);
    ~GIntEdit() override;

    int value() const { return m_value; }
    const GSliderScale& sliderScale() const { return m_scale; }
    const GIntValidator& validator() const { return m_validator; }
    QString suffix() const { return m_suffix; }

    /// Adopts the scale: the validator's range, the value clamped, the slider's positions, the
    /// text and the slider position follow. No signal.
    void setSliderScale(const GSliderScale& scale);
    /// Clamps and shows the value; a text the user typed that already stands for it stays. No
    /// signal.
    void setValue(int value);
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
    void sliderPositionChanged(int position) override;
    void lineEditTextEdited(const QString& text) override;
    void showValue() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private:
    void step(int delta);
    bool textStandsFor(int value) const;
    void showAndPlace();

    GIntValidator m_validator;
    GSliderScale m_scale;
    int m_value = 0;
    QString m_suffix;
};
