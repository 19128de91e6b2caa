#pragma once

#include <QMessageBox>
#include <QPointer>

/// The kit's message box: a QMessageBox on the active window with the kit's SVG icon of a
/// kind, the kind's buttons, and a line break after the informative text. When a
/// `DialogAnswerer` is installed (tests), `exec` asks it instead of showing the box.
class GMessageBox
{
public:
    enum Kind { Critical = 0, Warning = 1, Information = 2, Question = 3, Plain = 4 };

    /// Critical, Warning and Information get Ok (the default); Question Yes and No (No the
    /// default); Plain keeps Qt's defaults and no icon.
    explicit GMessageBox(Kind kind);
    ~GMessageBox();
    GMessageBox(const GMessageBox&) = delete;
    GMessageBox& operator=(const GMessageBox&) = delete;

    void setTexts(const QString& text, const QString& informativeText);
    /// Shows both texts as plain text that the user can select and copy (call after `setTexts`).
    void setTextsSelectable();
    /// Replaces the standard buttons; no buttons and no default removes them all.
    void setButtons(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    QPushButton* addButton(const QString& text, QMessageBox::ButtonRole role);

    /// Runs the box modally; the pressed standard button (or Qt's code for a custom one).
    int exec();
    /// The role of the button that closed the box.
    QMessageBox::ButtonRole clickedButtonRole() const;

    /// The box itself (null if its parent window took it along).
    QMessageBox* box() const { return m_box; }

    static int critical(const QString& text, const QString& informativeText = QString());
    static int warning(const QString& text, const QString& informativeText = QString());
    static int information(const QString& text, const QString& informativeText = QString());
    /// Yes and No, default No: only QMessageBox::Yes means consent.
    static int question(const QString& text, const QString& informativeText = QString());
    static int show(Kind kind, const QString& text, const QString& informativeText = QString());

private:
    QPointer<QMessageBox> m_box;
};
