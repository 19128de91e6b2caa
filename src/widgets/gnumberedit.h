#pragma once

#include "widgets/gpropertywidget.h"

#include <QWidget>

class QKeySequence;
class QLineEdit;
class QSlider;

/// The base of the kit's number edits: a horizontal slider and a small line edit side by side,
/// kept in step. It owns the children, their layout, the line edit's keys (Up, Down, Page Up,
/// Page Down; Escape, Return and Enter hand the focus to the slider), the line edit's look
/// (flat without focus, framed with focus, tinted while the text is not acceptable) and the
/// guard that keeps programmatic slider moves from coming back as user moves. What a slider
/// position and a text mean is the subclass's, and so is the binding to a property.
class GNumberEdit : public QWidget, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GNumberEdit(QWidget* parent = nullptr);
    ~GNumberEdit() override;

    /// Shows no value (the property editors' "several values" look).
    void clearText();

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QSlider* slider() const { return m_slider; }
    int lastSliderPosition() const { return m_lastSliderPosition; }

    static const char* const focusedAcceptableStyle;
    static const char* const focusedUnacceptableStyle;
    static const char* const unfocusedStyle;

protected:
    /// The user moved the slider to `position`.
    virtual void sliderPositionChanged(int position) = 0;
    /// The user edited the text.
    virtual void lineEditTextEdited(const QString& text) = 0;
    /// Writes the current value into the line edit.
    virtual void showValue() = 0;
    virtual void stepUp() = 0;
    virtual void stepDown() = 0;
    virtual void pageUp() = 0;
    virtual void pageDown() = 0;

    /// Moves the slider without calling `sliderPositionChanged`.
    void setSliderPosition(int position);
    /// Range 0..count - 1, single step count / 100, page step count / 10.
    void setSliderPositionCount(int count);
    void updateLineEditStyle();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSliderValueChanged(int position);
    void focusSlider();
    void onObjectNameChanged(const QString& name);
    void addLineEditShortcut(const QKeySequence& key, void (GNumberEdit::*handler)());

    QLineEdit* m_lineEdit;
    QSlider* m_slider;
    int m_lastSliderPosition = -1;
};
