#pragma once

#include "loaders/gettext/languagecodes.h"

#include "loaders/gettext/languagefilefinder.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

class LanguageComboBox;
class Project;
class QComboBox;
class TranslationPackage;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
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

    /// Files the user left on "- ignore -" in earlier mappings of these drops, the longest ago
    /// first: they are listed after the other files, so that they leave the rows to files not
    /// shown yet. Given before setFiles.
    void setIgnoredBefore(const QStringList& paths) { m_ignoredBefore = paths; }
    /// Takes the finder's entries and the package to propose (empty: one is chosen), runs
    /// the dialog modally and, when it is accepted, collects the mapping.
    void setFiles(const LanguageFileFinder& finder, const QString& packageName);

    /// After OK: parallel lists, files left on "- ignore -" not listed; empty otherwise.
    QStringList filePaths() const { return m_filePaths; }
    QStringList languageCodes() const { return m_languageCodes; }
    /// After OK the package name as typed, untrimmed; otherwise the proposal.
    QString packageName() const { return m_packageName; }
    /// After OK: the listed files left on "- ignore -", in row order.
    QStringList leftIgnored() const { return m_leftIgnored; }
    /// The custom languages the accepted mapping uses and the project does not define yet
    /// (files of a language the table lacks, bound under their own code), in row order.
    QList<LanguageCodes::CustomCode> newCustomLanguages() const { return m_newCustomLanguages; }
    /// After OK, for a project without a source language: the language the user chose to
    /// have the IDs as its source texts rather than a file's texts; empty otherwise.
    QString embeddedSourceLanguage() const { return m_embeddedSourceLanguage; }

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
    /// Fits the dialog to its rows and notes within the screen; the rows scroll beyond it.
    void fitToScreen(int preferredWidth);
    /// What a row's choice means beyond the binding of its file, or why it starts ignored;
    /// true when it is a conflict. `newSource` is the language the mapping makes the source
    /// language with the texts of its file.
    bool noteRow(qsizetype row, const QString& code, const TranslationPackage* package, const QString& newSource,
                 QString& errorText);
    /// The language the mapping as it stands makes the source language of a project without
    /// one, with the texts of the file bound to it; "" when none, or when its texts are the IDs.
    QString sourceLanguageFromFile();
    /// The row's language becomes the source language whose texts are the IDs; its file is
    /// left out.
    void useIdsAsSourceTexts(qsizetype row);
    /// Whether the code is the source language whose texts are the IDs, or becomes it.
    bool isEmbeddedSource(const QString& code) const;
    /// A path as the rows show theirs: below the dropped files' common folder.
    QString displayPath(const QString& path) const;
    void skippedFilesNote(const QString& errorText);
    void collectMapping();

    QSharedPointer<Project> m_project;
    QString m_itemWord;
    QHash<QString, LanguageComboBox*> m_comboByPath;
    QList<LanguageComboBox*> m_combos;
    QString m_packageName;
    QList<FoundLanguageFile> m_entries;
    QStringList m_alreadyInProject;
    /// The language each listed file was guessed to hold, also where its row starts ignored.
    QStringList m_guesses;
    QList<QLabel*> m_rowNotes;
    /// The package proposed because the files' languages have files in every package, and why.
    QString m_newPackage;
    QString m_newPackageReason;
    QStringList m_filePaths;
    QStringList m_languageCodes;
    QStringList m_ignoredBefore;
    QStringList m_leftIgnored;
    QList<LanguageCodes::CustomCode> m_newCustomLanguages;
    /// The finder while setFiles runs.
    const LanguageFileFinder* m_finder = nullptr;
    /// The language whose texts the user chose to be the IDs (see embeddedSourceLanguage).
    QString m_embeddedSourceLanguage;

    QLabel* m_header;
    QWidget* m_packageWidgets;
    QComboBox* m_packageCombobox;
    QLabel* m_packageNoteLabel;
    QLabel* m_importLabel;
    QScrollArea* m_scrollArea;
    QWidget* m_languageSelector;
    QLabel* m_customLanguagesLabel;
    QLabel* m_skippedFilesLabel;
    QLabel* m_filesAlreadyInProjectLabel;
    QLabel* m_errorLabel;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
