/*
 * Adds each error to one dialog and shows it at once only when no batch is open.
 */
#include "shell/errorreporter.h"

#include "core/error.h"
#include "core/glogstream.h"

ErrorDialog::ErrorDialog(QWidget* parent)
    : GErrorDialog(parent)
{
}

ErrorDialog::~ErrorDialog() = default;

ErrorReporter::ErrorReporter(QWidget* mainWindow)
    : m_dialog(new ErrorDialog(mainWindow))
{
}

ErrorReporter::~ErrorReporter()
{
    // Null when the parent window has already deleted the dialog; deleting null does nothing.
    delete m_dialog.data();
}

ErrorDialog& ErrorReporter::dialog()
{
    if (!m_dialog)
        m_dialog = new ErrorDialog(nullptr);
    return *m_dialog;
}

void ErrorReporter::reportError(const Error& error)
{
    dialog().addError(error);
    if (m_collectDepth == 0)
        dialog().showErrors();
}

void ErrorReporter::reportWarning(const Error& warning)
{
    reportError(warning);
}

void ErrorReporter::beginBatch()
{
    ++m_collectDepth;
}

void ErrorReporter::endBatch()
{
    if (m_collectDepth == 0) {
        gLog("ErrorReporter", CRIT) << "endBatch without a matching beginBatch";
        return;
    }
    // With two nested batches the first end takes the depth from 2 to 1 and shows nothing; the
    // second shows the dialog.
    if (--m_collectDepth == 0)
        dialog().showErrors();
}
