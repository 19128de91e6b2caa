#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// Tells, before a project is saved under a name for the first time, what the save writes:
/// the translation files and a separate project file. Shown until the user confirms it once.
class InfoOnSaveDialog : public QDialog
{
    Q_OBJECT
public:
    InfoOnSaveDialog(QWidget* parent, const QString& fileExtension);
    ~InfoOnSaveDialog() override;

    /// While "showInfoOnSave" is on: runs the dialog and returns its result
    /// (`QDialog::Rejected` when it was closed without "Select..."), switching the setting
    /// off when it is accepted. While it is off: `QDialog::Accepted` at once.
    static int showIfEnabled(QWidget* parent, const QString& fileExtension);

    QLabel* infoText() const { return m_infoText; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QPushButton* selectButton() const { return m_selectButton; }

private:
    QLabel* m_iconLabel = nullptr;
    QLabel* m_infoText = nullptr;
    QPushButton* m_selectButton = nullptr;
};
