#include "shell/errorreporter.h"

#include "core/error.h"
#include "core/glogstream.h"

ErrorDialog::ErrorDialog(QWidget* parent)
    : GErrorDialog(parent)
{
}

ErrorDialog::~ErrorDialog() = default;

ErrorReporter::ErrorReporter(QWidget* mainWindow)
    : m_dialog(mainWindow)
{
}

ErrorReporter::~ErrorReporter() = default;

void ErrorReporter::reportError(const Error& error)
{
    m_dialog.addError(error);
    if (m_collectDepth == 0)
        m_dialog.showErrors();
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
    if (--m_collectDepth == 0)
        m_dialog.showErrors();
}
