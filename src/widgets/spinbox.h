#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

/// A plain integer spin box that ignores the mouse wheel and leaves shortcut overrides to the
/// application, and announces its text after each key or mouse press that changed it.
class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget* parent = nullptr);
    ~SpinBox() override;

    /// Sets the value without a later `textChanged` for it; nothing happens when the box
    /// already shows that value.
    void setValueQuietly(int value);
    void clear() override;

signals:
    /// Hides QSpinBox::textChanged: only presses that changed the text, never an empty text.
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    QString m_lastText;
};

/// The same for doubles.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);
    ~DoubleSpinBox() override;

    void setValueQuietly(double value);
    void clear() override;

signals:
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    QString m_lastText;
};
