#pragma once

#include "exchange/importer.h"

#include <QDialog>
#include <QList>
#include <QSharedPointer>

#include <memory>

class ConceptNode;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class TreeNode;

/// The import command and its preview: which IDs of the file the project knows and which it
/// does not (the IDs in tool tips), the languages to import and what happens to approved
/// flags and comments. The file is read before the dialog shows; a read error ends the
/// command there.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    ImportDialog(QWidget* parent, QSharedPointer<Project> project);
    ~ImportDialog() override;

    /// The whole command. The IDs the import wrote; empty when it was refused, cancelled or
    /// failed. `imported`, when given, receives what was imported from where, for the window's
    /// status bar (empty when nothing was).
    static QList<TreeNode*> importFile(QWidget* parent, QSharedPointer<Project> project, QString* imported = nullptr);

    /// Reads the file into the preview; false after an error, which it has shown, or when the
    /// user cancelled the read (a read that lasts shows its progress with a Cancel button).
    bool readFile(const QString& fileName);
    /// How long a read goes on before its progress shows, in milliseconds.
    static int progressDelay;
    /// Applies the file with the dialog's choices: the imported IDs (none after an error, which
    /// it has shown) and what they changed.
    ImportResult runImport();

    /// The tool tip listing IDs under a title: at most 20, then "...".
    static QString idListToolTip(const QString& title, const QStringList& ids);

private:
    void setupForm();
    /// What the file holds: the counts of known and unknown IDs.
    QVBoxLayout* setupContent();
    QVBoxLayout* setupLanguages();
    QVBoxLayout* setupMetadata();
    QHBoxLayout* setupButtons();
    void updateFromImporter();
    void updateKnownIds();
    void updateUnknownIds();
    /// The columns and cells the import leaves out, and why; the cells whose apostrophe it
    /// takes back.
    void updateLeftOut();
    /// What the import changed, for the status bar: "5 texts changed, 2 IDs created".
    static QString changesText(const ImportResult& result);
    void setIdListToolTip(const QString& title, const QStringList& ids, QWidget* first, QWidget* second);
    void setupLanguages(const QStringList& languages);
    void setupMetadataChoices();
    bool canImport() const;
    bool formatCanAddIds() const;

    QSharedPointer<Project> project;
    std::unique_ptr<Importer> importer;

    QLabel* conceptCount = nullptr;
    QLabel* conceptCountText = nullptr;
    QLabel* unknownCount = nullptr;
    QLabel* unknownCountText = nullptr;
    QGridLayout* gridLayout = nullptr;
    QSpacerItem* unknownSpacer = nullptr;
    QCheckBox* importUnknownConcepts = nullptr;
    /// What the import leaves out, all of it, in a list that scrolls.
    QLabel* leftOut = nullptr;
    QScrollArea* leftOutScroll = nullptr;
    /// Takes the cells a spreadsheet program may have changed as the file holds them; shown
    /// only where the file has such cells.
    QCheckBox* importAltered = nullptr;
    /// The cells whose apostrophe the import takes back; hidden where there are none.
    QLabel* apostrophes = nullptr;
    QScrollArea* apostrophesScroll = nullptr;
    LanguageSelectionWidget* mLanguages = nullptr;
    QComboBox* approvedComboBox = nullptr;
    QComboBox* commentsComboBox = nullptr;
    /// Why the Comment column is not imported, where it is not; hidden otherwise.
    QLabel* commentsNote = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* importButton = nullptr;
};
