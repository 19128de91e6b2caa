#pragma once

#include <QDialog>
#include <QSharedPointer>

class DictionaryInstaller;
class Project;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QTextBrowser;

/// Offers the spell-check dictionary of one language: downloads its archive at once, lists
/// the archive's licence and read-me texts for the user to read, and installs the archive
/// into the user's dictionary folder on "Agree + Install".
class InstallDictionaryDialog : public QDialog
{
    Q_OBJECT
public:
    /// One dialog per project language that has no dictionary loaded but a downloadable
    /// one, in order, until one is cancelled; then the dictionaries are scanned again, so
    /// the new ones are used at once.
    static void installMissingDictionaries(QSharedPointer<Project> project);

    InstallDictionaryDialog(QWidget* parent, const QString& languageCode);
    ~InstallDictionaryDialog() override;

    void startDownload(const QString& languageCode);
    /// Installs, then closes as accepted, also when the installation failed (which is
    /// shown), so the next language is still offered.
    void accept() override;

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* downloadLabel() const { return m_downloadLabel; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QListWidget* fileListWidget() const { return m_fileList; }
    QTextBrowser* textBrowser() const { return m_textBrowser; }
    QPushButton* installButton() const { return m_installButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private slots:
    void onDownloadFinished(bool success);
    void onDownloadProgress(int kB);
    void onSelectionChanged();

private:
    void setupUi();

    QLabel* m_titleLabel = nullptr;
    QLabel* m_downloadLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_fileList = nullptr;
    QTextBrowser* m_textBrowser = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_installButton = nullptr;
    /// The progress pattern as the form holds it; every progress text is made from it.
    QString m_downloadText;
    DictionaryInstaller* m_installer = nullptr;
};
