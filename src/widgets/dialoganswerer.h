#pragma once

// The seam between the kit's modal dialogs and whoever answers them. With no answerer
// installed (the program) message boxes, file choosers and the kit's other modal dialogs
// run for real; with one installed (tests, or a window under test) they ask it instead and
// never wait in a modal loop.
//
//   ScriptedDialogAnswerer answers;                 // installs itself, uninstalls when destroyed
//   answers.queueButton(QMessageBox::Yes);          // the next message box: Yes
//   answers.queueFiles({"/tmp/a.po"});              // the next file chooser: that file
//   ... run the code under test ...
//   answers.messages();                             // the texts of the boxes that were asked

#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <variant>

class QDialog;

/// What a file chooser was asked for.
struct FileDialogRequest
{
    enum Kind { OpenFile, OpenFiles, SaveFile, ExistingDirectory };
    Kind kind = OpenFile;
    QString caption;
    QString directory;
    QString filter;
    QString defaultSuffix;
    QFileDialog::Options options;
};

class DialogAnswerer
{
public:
    virtual ~DialogAnswerer();

    /// Answers a fully configured message box: click one of its buttons (`QAbstractButton::click`)
    /// or none, which counts as closing it with Escape.
    virtual void answerMessageBox(QMessageBox& box) = 0;
    /// The chosen paths; empty means the user cancelled.
    virtual QStringList answerFileDialog(const FileDialogRequest& request) = 0;
    /// The result code another modal kit dialog (error dialog, list dialog) ends with.
    virtual int answerDialog(QDialog& dialog) = 0;

    /// The answerer in force, or null when dialogs run for real.
    static DialogAnswerer* current();
    /// Installs `answerer` (null: run dialogs for real); returns the previous one.
    static DialogAnswerer* install(DialogAnswerer* answerer);

    /// Runs a kit dialog modally, or asks the answerer for its result.
    static int runModal(QDialog& dialog);
};

/// An answerer that gives queued answers in order and records what was asked. Installs
/// itself on construction and puts the previous answerer back when destroyed. A message box
/// without a queued answer is closed as with Escape, a file chooser is cancelled and another
/// dialog is rejected.
class ScriptedDialogAnswerer : public DialogAnswerer
{
public:
    ScriptedDialogAnswerer();
    ~ScriptedDialogAnswerer() override;

    /// The next message box: its standard button `button`.
    void queueButton(QMessageBox::StandardButton button);
    /// The next message box: its first button with this text (custom buttons).
    void queueButtonText(const QString& text);
    /// The next file chooser: these paths (empty: cancel).
    void queueFiles(const QStringList& paths);
    /// The next other dialog: this result code.
    void queueDialogResult(int result);

    /// "text\ninformative text" of every message box asked, in order.
    const QStringList& messages() const { return m_messages; }
    const QList<FileDialogRequest>& fileRequests() const { return m_fileRequests; }
    /// The window titles of the other dialogs asked.
    const QStringList& dialogTitles() const { return m_dialogTitles; }
    /// Answers queued but never asked for.
    int pendingAnswers() const;

    void answerMessageBox(QMessageBox& box) override;
    QStringList answerFileDialog(const FileDialogRequest& request) override;
    int answerDialog(QDialog& dialog) override;

private:
    using ButtonAnswer = std::variant<QMessageBox::StandardButton, QString>;
    DialogAnswerer* m_previous = nullptr;
    QList<ButtonAnswer> m_buttons;
    QList<QStringList> m_files;
    QList<int> m_dialogResults;
    QStringList m_messages;
    QList<FileDialogRequest> m_fileRequests;
    QStringList m_dialogTitles;
};
