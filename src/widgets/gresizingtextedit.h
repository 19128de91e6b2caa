#pragma once

#include <QShortcut>
#include <QTextEdit>

/// A plain-text editor exactly as high as its text that passes the wheel on to its parents.
/// Tab and Shift+Tab move the focus, Ctrl+Tab types a tab, Ctrl+Backspace deletes the
/// previous word, and Undo/Redo are left to the application (the document keeps no undo).
/// The dynamic property "focused" follows the focus, for `QTextEdit[focused="true"]` rules.
class GResizingTextEdit : public QTextEdit
{
public:
    explicit GResizingTextEdit(QWidget* parent = nullptr);
    ~GResizingTextEdit() override;

    /// Fixes the height to the text's; true when it changed.
    bool updateHeight();
    void deletePreviousWord();

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int targetHeight() const;

    QShortcut m_deleteWordShortcut;
};
