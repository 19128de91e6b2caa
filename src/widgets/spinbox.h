#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

/// What the plain spin boxes share over `Box` (QSpinBox or QDoubleSpinBox) with values of
/// type `T`: the mouse wheel is ignored, shortcut overrides are left to the application, and
/// after each key or mouse press that changed the text the new text is announced through
/// `announceText`, never an empty one. Defined for the two kinds below only.
template<typename Box, typename T>
class QuietSpinBoxTemplate : public Box
{
public:
    /// Sets the value without a later announcement of it; nothing happens when the box
    /// already shows that value.
    void setValueQuietly(T value);
    void clear() override;

protected:
    explicit QuietSpinBoxTemplate(QWidget* parent);

    /// Emits the subclass's `textChanged`.
    virtual void announceText(const QString& text) = 0;

    bool event(QEvent* event) override;

private:
    QString m_lastText;
};

using SpinBoxBase = QuietSpinBoxTemplate<QSpinBox, int>;
using DoubleSpinBoxBase = QuietSpinBoxTemplate<QDoubleSpinBox, double>;

/// A plain integer spin box that ignores the mouse wheel and leaves shortcut overrides to the
/// application, and announces its text after each key or mouse press that changed it.
class SpinBox : public SpinBoxBase
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget* parent = nullptr);
    ~SpinBox() override;

signals:
    /// Hides QSpinBox::textChanged: only presses that changed the text, never an empty text.
    void textChanged(const QString& text);

protected:
    void announceText(const QString& text) override;
};

/// The same for doubles.
class DoubleSpinBox : public DoubleSpinBoxBase
{
    Q_OBJECT

public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);
    ~DoubleSpinBox() override;

signals:
    void textChanged(const QString& text);

protected:
    void announceText(const QString& text) override;
};
