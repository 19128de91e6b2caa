#pragma once

#include <QDialog>

/// A modal dialog whose content is still to come: a title, one line saying so and a Close
/// button. Run with `DialogAnswerer::runModal`, so tests answer it like any kit dialog.
class PendingDialog : public QDialog
{
    Q_OBJECT
public:
    PendingDialog(QWidget* parent, const QString& title);
    ~PendingDialog() override;

    /// Runs the dialog on the stack with the answerer seam; the result code.
    static int run(QWidget* parent, const QString& title);
};
