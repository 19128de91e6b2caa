#pragma once

#include "widgets/gnumberedit.h"
#include "widgets/gnumbervalidators.h"
#include "widgets/gsliderscale.h"

/// The kit's decimal number edit: slider and line edit over a `GSliderScaleF`, optionally
/// with a " %" suffix. Values below 100 show one decimal, larger ones none; ".0" is dropped.
/// `valueChanged` follows every user change, never `setValue`.
class GDoubleEdit : public GNumberEdit
{
    Q_OBJECT

public:
    explicit GDoubleEdit(QWidget* parent = nullptr, bool percent = false);
    ~GDoubleEdit() override;

    double value() const { return m_value; }
    const GSliderScaleF& sliderScale() const { return m_scale; }
    QString suffix() const { return m_suffix; }

    /// The text is rewritten only by the next write.
    void setPercent(bool percent);
    void setSliderScale(const GSliderScaleF& scale);
    /// Clamps (NaN gives the minimum) and shows the value. No signal.
    void setValue(double value);

    /// Does nothing: the owner connects `valueChanged` and `setValue` itself.
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    /// The canonical text of a value (without suffix).
    static QString textFor(double value);

signals:
    void valueChanged(double value);

protected:
    void sliderPositionChanged(int position) override;
    void lineEditTextEdited(const QString& text) override;
    void showValue() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private:
    void step(double delta);
    bool textStandsFor(double value) const;
    void showAndPlace();

    GDoubleValidator m_validator;
    GSliderScaleF m_scale;
    double m_value = 0.0;
    QString m_suffix;
};
