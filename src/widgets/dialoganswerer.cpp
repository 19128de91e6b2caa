/*
 * Routes modal dialogs to one process-wide answerer when there is one and runs them for real
 * otherwise. The scripted answerer keeps a separate queue for message boxes, file choosers and
 * other dialogs, so order matters only within a kind. It records each request before looking for
 * an answer.
 */
#include "widgets/dialoganswerer.h"

#include "core/glogstream.h"

#include <QAbstractButton>
#include <QDialog>

namespace {
DialogAnswerer*& currentAnswerer()
{
    // Only a pointer is kept here; whoever installs an answerer keeps it alive while it is in
    // force.
    static DialogAnswerer* answerer = nullptr;
    return answerer;
}
} // namespace

DialogAnswerer::~DialogAnswerer() = default;

DialogAnswerer* DialogAnswerer::current()
{
    return currentAnswerer();
}

DialogAnswerer* DialogAnswerer::install(DialogAnswerer* answerer)
{
    DialogAnswerer* previous = currentAnswerer();
    currentAnswerer() = answerer;
    return previous;
}

int DialogAnswerer::runModal(QDialog& dialog)
{
    if (DialogAnswerer* answerer = current()) {
        const int result = answerer->answerDialog(dialog);
        // Keeps `dialog.result()` equal to the returned code although the dialog was never
        // executed.
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

ScriptedDialogAnswerer::ScriptedDialogAnswerer()
    : m_previous(install(this))
{
}

ScriptedDialogAnswerer::~ScriptedDialogAnswerer()
{
    // An answerer installed later and still in force is left in place.
    if (current() == this)
        install(m_previous);
}

void ScriptedDialogAnswerer::queueButton(QMessageBox::StandardButton button)
{
    m_buttons.append(button);
}

void ScriptedDialogAnswerer::queueButtonText(const QString& text)
{
    m_buttons.append(text);
}

void ScriptedDialogAnswerer::queueFiles(const QStringList& paths)
{
    m_files.append(paths);
}

void ScriptedDialogAnswerer::queueDialogResult(int result)
{
    m_dialogResults.append(result);
}

int ScriptedDialogAnswerer::pendingAnswers() const
{
    // Counts queued calls, not paths: two buttons and one `queueFiles` with three paths make 3.
    return int(m_buttons.size() + m_files.size() + m_dialogResults.size());
}

void ScriptedDialogAnswerer::answerMessageBox(QMessageBox& box)
{
    m_messages.append(box.text() + QLatin1Char('\n') + box.informativeText());
    if (m_buttons.isEmpty())
        return;
    // The answer is used up even when it matches no button; the box then gets no click, only a
    // warning is logged.
    const ButtonAnswer answer = m_buttons.takeFirst();
    QAbstractButton* button = nullptr;
    if (const auto* standard = std::get_if<QMessageBox::StandardButton>(&answer)) {
        button = box.button(*standard);
    } else {
        const QString text = std::get<QString>(answer);
        const QList<QAbstractButton*> buttons = box.buttons();
        for (QAbstractButton* candidate : buttons) {
            // The match is exact, so a mnemonic ampersand in the button's text has to be in the
            // queued text too.
            if (candidate->text() == text) {
                button = candidate;
                break;
            }
        }
    }
    if (button)
        button->click();
    else
        gWarning() << "the scripted answer names no button of the message box" << box.text();
}

QStringList ScriptedDialogAnswerer::answerFileDialog(const FileDialogRequest& request)
{
    m_fileRequests.append(request);
    return m_files.isEmpty() ? QStringList() : m_files.takeFirst();
}

int ScriptedDialogAnswerer::answerDialog(QDialog& dialog)
{
    m_dialogTitles.append(dialog.windowTitle());
    // `takeFirst` needs a non-empty list, so the empty queue is handled apart, as rejection.
    return m_dialogResults.isEmpty() ? int(QDialog::Rejected) : m_dialogResults.takeFirst();
}
