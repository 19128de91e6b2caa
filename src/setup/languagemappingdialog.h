#pragma once

#include "loaders/gettext/languagefilefinder.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

class LanguageComboBox;
class Project;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

/// Maps found translation files (or, in frameworks with one folder per language, folders)
/// to languages and a package before they are added. Lists at most 19 of them, each with a
/// language combo box; only the first file of each proposed language keeps the proposal.
/// Changes nothing in the project; the caller reads the mapping after `setFiles`.
class LanguageMappingDialog : public QDialog
{
    Q_OBJECT

public:
    LanguageMappingDialog(QWidget* parent, QSharedPointer<Project> project);
    ~LanguageMappingDialog() override;

    /// Takes the finder's entries and the package to propose (empty: one is chosen), runs
    /// the dialog modally and, when it is accepted, collects the mapping.
    void setFiles(const LanguageFileFinder& finder, const QString& packageName);

    /// After OK: parallel lists, files left on "- ignore -" not listed; empty otherwise.
    QStringList filePaths() const { return m_filePaths; }
    QStringList languageCodes() const { return m_languageCodes; }
    /// After OK the package name as typed, untrimmed; otherwise the proposal.
    QString packageName() const { return m_packageName; }

    QList<LanguageComboBox*> combos() const { return m_combos; }
    QComboBox* packageCombobox() const { return m_packageCombobox; }
    QPushButton* okButton() const { return m_okButton; }
    QLabel* errorLabel() const { return m_errorLabel; }

public slots:
    /// Checks the mapping, updates the notes and OK; true when it may be accepted.
    bool validate();
    void okClicked();
    void showCustomLanguagesDialog();

private:
    void setupPackageRow();
    /// The link to the custom languages and the labels of skipped files, files in use and errors.
    void setupMessages(QVBoxLayout* layout);
    QHBoxLayout* setupButtons();
    void populate();
    void addFileRow(const FoundLanguageFile& entry, const QString& code, QGridLayout* grid);
    void proposePackage(const QStringList& codes);
    void skippedFilesNote(const QString& errorText);
    void collectMapping();

    QSharedPointer<Project> m_project;
    QString m_itemWord;
    QHash<QString, LanguageComboBox*> m_comboByPath;
    QList<LanguageComboBox*> m_combos;
    QString m_packageName;
    QList<FoundLanguageFile> m_entries;
    QStringList m_alreadyInProject;
    QStringList m_filePaths;
    QStringList m_languageCodes;

    QLabel* m_header;
    QWidget* m_packageWidgets;
    QComboBox* m_packageCombobox;
    QLabel* m_importLabel;
    QWidget* m_languageSelector;
    QLabel* m_customLanguagesLabel;
    QLabel* m_skippedFilesLabel;
    QLabel* m_filesAlreadyInProjectLabel;
    QLabel* m_errorLabel;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
