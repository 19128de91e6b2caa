#pragma once

#include "model/ierrorreporter.h"
#include "widgets/gerrordialog.h"

#include <QPointer>

/// The application's error dialog.
class ErrorDialog : public GErrorDialog
{
public:
    explicit ErrorDialog(QWidget* parent = nullptr);
    ~ErrorDialog() override;
};

/// Shows the project controller's errors and warnings in an ErrorDialog: at once, or while a
/// batch is open, all together when the outermost batch ends.
class ErrorReporter : public IErrorReporter
{
public:
    explicit ErrorReporter(QWidget* mainWindow);
    ~ErrorReporter() override;

    void reportError(const Error& error) override;
    void reportWarning(const Error& warning) override;
    void beginBatch() override;
    /// An end without a begin keeps the depth at 0 and is logged; later reports still show.
    void endBatch() override;

    int batchDepth() const { return m_collectDepth; }
    /// The dialog, a child of the main window; should the window go first, a new one without parent.
    ErrorDialog& dialog();

private:
    int m_collectDepth = 0;
    QPointer<ErrorDialog> m_dialog;
};
