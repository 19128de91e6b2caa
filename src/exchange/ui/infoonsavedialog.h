#pragma once

#include <QDialog>

/// Tells, before a project is saved for the first time, what the save writes.
class InfoOnSaveDialog : public QDialog
{
    Q_OBJECT
public:
    InfoOnSaveDialog(QWidget* parent, const QString& fileExtension);
    ~InfoOnSaveDialog() override;

    /// While "showInfoOnSave" is on: runs the dialog and returns its result, switching the
    /// setting off when it is accepted. While it is off: 1 at once.
    static int showIfEnabled(QWidget* parent, const QString& fileExtension);
};
