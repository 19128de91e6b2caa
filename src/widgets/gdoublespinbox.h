#pragma once

#include <QDoubleSpinBox>
#include <QRegularExpression>

/// A spin box for coordinates: two decimals in C-locale notation, a practically unbounded
/// range, the text checked by pattern instead of by range, no reaction to the mouse wheel,
/// and a width that fits its text.
class GDoubleSpinBox : public QDoubleSpinBox
{
public:
    explicit GDoubleSpinBox(QWidget* parent = nullptr);
    ~GDoubleSpinBox() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

    /// Sets a value that differs from the shown one and widens the box to its new text;
    /// an equal value changes nothing.
    void setValueAndFit(double value);

    /// The room a text needs: its advance + 35, the spin box's own height + 2.
    QSize sizeForText(const QString& text) const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QRegularExpression m_expression;
};
