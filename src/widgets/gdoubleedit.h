#pragma once

#include "widgets/gnumberedittemplate.h"
#include "widgets/gnumbervalidators.h"
#include "widgets/gsliderscale.h"

using GDoubleEditBase = GNumberEditTemplate<double, GSliderScaleF, GDoubleValidator>;

/// The kit's decimal number edit: slider and line edit over a `GSliderScaleF`, optionally
/// with a " %" suffix. Values below 100 show one decimal, larger ones none; ".0" is dropped.
/// `valueChanged` follows every user change, never `setValue` (which clamps; NaN gives the
/// minimum).
class GDoubleEdit : public GDoubleEditBase
{
    Q_OBJECT

public:
    explicit GDoubleEdit(QWidget* parent = nullptr, bool percent = false);
    ~GDoubleEdit() override;

    /// The text is rewritten only by the next write.
    void setPercent(bool percent);

    /// Does nothing: the owner connects `valueChanged` and `setValue` itself.
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    /// The canonical text of a value (without suffix).
    static QString textFor(double value);

signals:
    void valueChanged(double value);

protected:
    QString valueText(double value) const override;
    void emitValueChanged(double value) override;
};
