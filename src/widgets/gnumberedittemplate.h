#pragma once

#include "widgets/gnumberedit.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>
#include <type_traits>

/// What the kit's number edits share for values of type `T` over a slider scale `Scale` and
/// a validator `Validator`: the value, clamped by the scale, is shown as text (with the
/// suffix) and placed on the slider. The user's slider moves, typing (keystroke by
/// keystroke, only acceptable texts) and steps (keys ±1/±10) set it and are reported through
/// `emitValueChanged`; the setters never report. The subclass says how a value is written
/// and declares the signal.
template<typename T, typename Scale, typename Validator>
class GNumberEditTemplate : public GNumberEdit
{
public:
    T value() const { return m_value; }
    const Scale& sliderScale() const { return m_scale; }
    const Validator& validator() const { return m_validator; }
    QString suffix() const { return m_suffix; }

    /// Adopts the scale: the validator's range, the value clamped, the slider's positions, the
    /// text and the slider position follow. No signal.
    void setSliderScale(const Scale& scale)
    {
        m_scale = scale;
        m_validator.setRange(m_scale.minimum(), m_scale.maximum());
        m_value = m_scale.clamp(m_value);
        setSliderPositionCount(m_scale.count());
        showAndPlace();
    }

    /// Clamps and shows the value; a text the user typed that already stands for it stays. No
    /// signal.
    void setValue(T value)
    {
        m_value = m_scale.clamp(value);
        if (textStandsFor(m_value))
            return;
        showAndPlace();
    }

protected:
    /// `validatorArguments` follow the percent flag into the validator's constructor.
    template<typename... ValidatorArguments>
    GNumberEditTemplate(QWidget* parent, bool percent, ValidatorArguments... validatorArguments)
        : GNumberEdit(parent)
        , m_validator(percent, validatorArguments...)
    {
        lineEdit()->setValidator(&m_validator);
        if (percent)
            m_suffix = percentSuffix();
    }

    ~GNumberEditTemplate() override { lineEdit()->setValidator(nullptr); }

    static QString percentSuffix() { return QStringLiteral(" %"); }

    /// The text of a value, without the suffix.
    virtual QString valueText(T value) const = 0;
    /// Emits the subclass's `valueChanged`.
    virtual void emitValueChanged(T value) = 0;

    void sliderPositionChanged(int position) override
    {
        m_value = m_scale.valueAt(position);
        showValue();
        emitValueChanged(m_value);
    }

    void lineEditTextEdited(const QString& text) override
    {
        if (!lineEdit()->hasAcceptableInput())
            return;
        m_value = m_validator.valueFromText(text);
        setSliderPosition(m_scale.positionOf(m_value));
        emitValueChanged(m_value);
    }

    void showValue() override { lineEdit()->setText(valueText(m_value) + m_suffix); }
    void stepUp() override { step(T(1)); }
    void stepDown() override { step(T(-1)); }
    void pageUp() override { step(T(10)); }
    void pageDown() override { step(T(-10)); }

    Validator m_validator;
    Scale m_scale;
    T m_value = T();
    QString m_suffix;

private:
    /// Whole numbers stop at the ends of their type instead of wrapping around.
    static T sum(T value, T delta)
    {
        if constexpr (std::is_integral_v<T>) {
            return T(std::clamp<qint64>(qint64(value) + delta, std::numeric_limits<T>::min(),
                                        std::numeric_limits<T>::max()));
        } else {
            return value + delta;
        }
    }

    void step(T delta)
    {
        m_value = m_scale.clamp(sum(m_value, delta));
        if (!textStandsFor(m_value))
            showAndPlace();
        emitValueChanged(m_value);
    }

    bool textStandsFor(T value) const
    {
        return lineEdit()->hasAcceptableInput() && m_validator.valueFromText(lineEdit()->text()) == value;
    }

    void showAndPlace()
    {
        showValue();
        setSliderPosition(m_scale.positionOf(m_value));
    }
};
