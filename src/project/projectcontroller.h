#pragma once

#include "loaders/gettext/languagecodes.h"

#include "model/lexonerror.h"
#include "project/notesleftbehind.h"
#include "project/provenprojectfile.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <functional>
#include <memory>

class ConceptNode;
class IArbUpgradeQuestion;
class IChangedFilesQuestion;
class IErrorReporter;
class LexonError;
class ItemSelectionModel;
class LanguageFileFinder;
class LanguageTools;
class Project;
class ProjectTools;
class TranslationLoadTools;
class TranslationSaveTools;
class TreeNode;
class QUndoCommand;
class XrefDatabase;

/// Dropped translation files as the user mapped them to a package and languages (the
/// paths parallel to the codes); no paths when the user bound none.
struct LanguageFileMapping
{
    QString packageName;
    QStringList languageCodes;
    QStringList filePaths;
    /// For a project without a source language: the language the user chose to have the IDs
    /// as its source texts; empty: one is proposed from the files.
    QString embeddedSourceLanguage;
    /// Custom languages to define before the files are bound: codes of the mapping that the
    /// language table lacks (a catalogue of Asturian bound as "ast").
    QList<LanguageCodes::CustomCode> newCustomLanguages;
};

/// What became of translation files dropped on the window.
struct DroppedFilesResult
{
    enum class Outcome {
        /// No file of the project's kind was below the dropped paths.
        NoFilesFound,
        /// The user bound none of the files found.
        NoneChosen,
        /// The chosen files are bound and loaded.
        Bound,
        /// A chosen file could not be bound; the controller reported why.
        Failed,
    };
    Outcome outcome = Outcome::NoFilesFound;
    /// The extensions of the framework's files, which the files were looked for by.
    QStringList extensions;
};

/// What newProject gives back: the new project, or null and why none was made.
struct [[nodiscard]] NewProjectResult
{
    QSharedPointer<Project> project;
    LexonError error = LexonError::noError;
};

/// The user interface's road into the model. One per main window: it holds the window's
/// open project, the tool objects that carry out the editing operations, the shared
/// selection and the source-reference index. Operations report their failures through
/// the window's error reporter and answer false or null, except newProject, which hands
/// its reason back to the set-up page that asked; none of them throws to the caller.
///
/// Until a project is open (and after a failed first open) every operation that would
/// change a project reports "No project is open." and answers false or null; the queries
/// answer false or an empty list, and recordTranslationFileStates and proposeSourceRootDir
/// do nothing. An action enabled too early therefore shows an error and cannot crash.
class ProjectController : public QObject
{
    Q_OBJECT
public:
    /// Neither is owned; both must outlive the controller. Without an ARB question an old
    /// ARB project is not converted and does not open.
    explicit ProjectController(IErrorReporter* errorReporter, IArbUpgradeQuestion* arbUpgradeQuestion = nullptr);
    ~ProjectController() override;

    QSharedPointer<Project> project() const { return m_project; }
    QSharedPointer<ItemSelectionModel> selectionModel() const { return m_selectionModel; }
    QSharedPointer<XrefDatabase> xrefDatabase() const { return m_xrefDatabase; }
    IErrorReporter* errorReporter() const { return m_errorReporter; }
    IArbUpgradeQuestion* arbUpgradeQuestion() const { return m_arbUpgradeQuestion; }
    /// Asked by a save that would write files another program changed; not owned. Without
    /// one, the save leaves those files alone and reports them as not saved.
    void setChangedFilesQuestion(IChangedFilesQuestion* question) { m_changedFilesQuestion = question; }

    // Open, new, save, reload (projectcontroller.cpp)

    /// Opens a project file with all its translation files; null when it failed, and the
    /// window keeps the project it had (or none).
    QSharedPointer<Project> loadProject(const QString& fileName);
    /// An empty project of the framework; for a framework without usable loader no project
    /// and the reason, and the window keeps the project it had.
    NewProjectResult newProject(const QString& frameworkId);
    /// Writes the project file and every translation file the user's work reached. True only
    /// when all of that was written; what was not is reported, and the project stays
    /// modified for it.
    bool saveProject(const QString& fileName);
    /// Whether the last saveProject wrote the project file under the name it was given,
    /// even where it could not write every translation file: another name would not help.
    bool projectFileWritten() const { return m_projectFileWritten; }
    /// Whether the last saveProject wrote nothing because the user cancelled it at one of its
    /// questions: no other name is to be asked for.
    bool saveCancelled() const { return m_saveCancelled; }
    /// Loads every translation file again, replacing the project's translations.
    bool reloadTranslationFiles();
    /// One load of the given files, their errors shown together.
    bool loadTranslationFiles(const QStringList& paths, bool replace);
    void changeSourceLanguage(const QString& languageCode, bool embeddedSourceTexts);
    /// After language files were added: proposes and sets a source language when the
    /// project has none.
    void setSourceLanguage(const QStringList& filePaths, const QStringList& languageCodes,
                           const LanguageFileFinder& finder);

    // The commands of the ID tree and of dropped files (projectcontrollercommands.cpp)

    /// The path the add and move dialogs start at: the folder of the node (or of the first
    /// selected one), else the first package and, in frameworks with one folder per
    /// language, its first file; empty without a project or package.
    QStringList defaultTreePath(TreeNode* node) const;
    /// Renames the package, folder or ID as one undo step and announces the selection
    /// again. A package rename reports its failure through the error reporter, as the
    /// package operations do; the failure of a folder or ID rename is answered, for the
    /// window to show under its own title.
    [[nodiscard]] LexonError renameNode(TreeNode* node, const QString& newName);
    /// The refusal renameNode would answer for a folder or ID, found before anything is asked
    /// or changed; no error where it would rename (and for a package, whose rename reports
    /// its own failure).
    LexonError checkRename(TreeNode* node, const QString& newName) const;
    /// Asked by addDroppedLanguageFiles to map the files found to a package and languages,
    /// proposing the given package.
    using LanguageFileMappingQuestion =
        std::function<LanguageFileMapping(const LanguageFileFinder& finder, const QString& packageName)>;
    /// Binds translation files dropped on the window: finds the project's translation files
    /// below the paths, lets a project that may still choose its file format take the most
    /// common one found, asks `mapFiles` which to bind to which package and language, binds
    /// and loads them, and proposes a source language when the project has none.
    DroppedFilesResult addDroppedLanguageFiles(const QStringList& paths, const QString& packageName,
                                               const LanguageFileMappingQuestion& mapFiles);
    /// The folder a project that has no file yet proposes for it: the folder of the first
    /// translation files dropped on it (the dropped folder, or the one that holds the dropped
    /// files); empty when none were.
    QString newProjectFolder() const;
    /// Makes the language the source language whose texts are the IDs (one undo macro "set
    /// source language"), reloading the files when that needs it.
    void setIdsAsSourceTexts(const QString& languageCode);

    // Translation files, languages, packages (projectcontrollerfiles.cpp)

    ConceptNode* addTranslationId(const QStringList& path);
    void removeSelectedIds();
    /// Copies or moves the selected nodes into the folder at the path; that folder, or null.
    TreeNode* copyOrMoveSelectedIds(const QStringList& targetPath, bool copy);
    /// What copyOrMoveSelectedIds would leave in the translation files: the comments and
    /// metadata beside the entries of IDs that go to another file, which a window names before
    /// the move. Nothing for a copy, or without a project.
    QList<NoteLeftBehind> notesLeftBehindByMove(const QStringList& targetPath, bool copy) const;
    /// The same for renameNode.
    QList<NoteLeftBehind> notesLeftBehindByRename(TreeNode* node, const QString& newName) const;
    /// Removes the IDs without a source text; refused (nothing removed) where the framework
    /// fixes the IDs, with the same text as the other ID edits.
    [[nodiscard]] LexonError deleteUnusedTranslations();
    QList<ConceptNode*> unusedTranslations();
    bool translationFilesChanged() const;
    void recordTranslationFileStates();
    bool addLanguage(const QString& languageCode);
    void removeLanguage(const QString& languageCode);
    bool addPackage(const QString& name);
    bool renamePackage(const QString& oldName, const QString& newName);
    void removePackage(const QString& name);
    /// Whether some package lacks a file for some language.
    bool hasTranslationUrlWithoutFile() const;

    /// Binds the files (parallel to the codes) to the package and loads them; true when
    /// every file was added.
    bool addLanguageFiles(const QString& packageName, const QStringList& languageCodes, const QStringList& filePaths);
    /// Defines the custom languages whose codes the project's table lacks, one undo step each.
    void defineCustomLanguages(const QList<LanguageCodes::CustomCode>& languages);
    /// Binds a file that is to be created for the package and language. A file already
    /// at that path is replaced when the project is saved, not before.
    bool setNewFile(const QString& packageName, const QString& languageCode, const QString& filePath);
    void fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages, bool selectedOnly);
    /// Sets or clears the approved flags in the languages, of every ID or of the selected
    /// ones (IDs below selected folders included, each once), as one undo step.
    void changeApprovedFlags(const QStringList& languages, bool approved, bool selectedOnly);
    /// Makes the folder of the nearest package manifest the source root, when the project
    /// has none and binds exactly one translation path.
    void proposeSourceRootDir();

    /// Whether closing or reloading would lose edits; a reload by itself is none.
    bool hasUnsavedChanges() const;
    /// Whether changeSourceLanguage would read the translation files again, which drops the
    /// edits not saved yet: a window asks to save them first.
    bool sourceChangeReadsFiles(const QString& languageCode, bool embeddedSourceTexts) const;
    /// Whether a bound file that exists does not hold what a save would write there now: work
    /// of the session that reading the files again would drop.
    bool hasTextsFilesDoNotHold() const;
    /// Whether the undo stack is away from its clean state by more than selection changes.
    bool isModified() const;
    /// Whether the undo history begins at a set-up step: a change of the project's languages,
    /// packages, bound files or source language ends the history before it, as nothing the
    /// files then hold could be undone with it.
    bool undoStartsAtSetUp() const { return m_undoStartsAtSetUp; }

signals:
    /// A save reopened the project file another program had changed (the user chose to
    /// reload it): the window shows the project given from now on.
    void projectReopened(QSharedPointer<Project> project);
    /// isModified changed: an edit, a save, an undo back to the saved state, another project.
    void modifiedChanged(bool modified);
    /// undoStartsAtSetUp changed.
    void undoStartsAtSetUpChanged(bool atSetUp);

private:
    /// A step that sets the project up (languages, packages, bound files, source language):
    /// where it changed the project, the undo history ends with it when the outermost one
    /// ends, and the project counts as modified. Its files are bound and read at once, so an
    /// undo across it would leave them holding what the tree no longer shows.
    class SetUpStep
    {
    public:
        explicit SetUpStep(ProjectController& controller);
        ~SetUpStep();
        SetUpStep(const SetUpStep&) = delete;
        SetUpStep& operator=(const SetUpStep&) = delete;

    private:
        ProjectController& m_controller;
        int m_index;
        const QUndoCommand* m_top;
    };
    void setUndoStartsAtSetUp(bool atSetUp);
    /// The language's files, read or written this session, that the work since has reached:
    /// where the source language's files are not the program's to write, nothing else would
    /// write them once the language is the source. Empty where the language is the source, or
    /// the framework writes the source language's files.
    QStringList filesOwedBeforeSource(const QString& languageCode) const;

    /// Follows the undo stack of the project now held and announces a change of isModified.
    void watchUndoStack();
    void updateModified();
    /// True when a project is open; otherwise reports "No project is open.".
    bool requireProject() const;
    /// True when the project's files let IDs be removed and renamed; otherwise reports why
    /// not (the next open would undo it).
    bool requireIdEditing() const;
    /// Makes the tools of the current project; the load tools may be made already.
    void bindProject(std::unique_ptr<TranslationLoadTools> loadTools = {});
    void unbindProject();
    /// Whether the project is the demo, whose file paths it sets.
    bool setDemoFilePaths();
    void convertDemoProject(const QString& fileName);
    void writeProjectFile(const QString& absoluteFileName);
    void writePtfProjectFile(const QString& fileName);
    /// After a save that wrote every file it was to write: takes the files' states, from what
    /// the save wrote where it can tell (replacedFiles: it moved files aside first).
    void markSaved(bool replacedFiles, bool complete);
    /// Before a save writes anything: asks about the files it would write that another
    /// program changed, and acts on the answer. False when the save is not to go on.
    bool settleChangedFiles();
    /// Before a save writes anything under the name the project file was opened or last
    /// saved under: what to do when another program changed that file since.
    enum class ProjectFileChange { None, Overwrite, Reloaded, Stop };
    ProjectFileChange settleChangedProjectFile(const QString& absoluteFileName);
    /// Before a save writes files in another encoding than the one they are in on disk:
    /// throws, naming the file, when one of them cannot be written. The project file is not
    /// to record an encoding some of its files are not in.
    void requireWritableForEncodingSwitch();
    /// Reads the files again, their contents replacing the project's texts of their
    /// languages; warns naming the IDs whose texts the files replaced.
    void reloadChangedFiles(const QStringList& files);
    /// A translation URL's language and path.
    struct BoundPath
    {
        QString language;
        QString path;
    };
    /// Every translation URL that has a path, in package order.
    QList<BoundPath> boundPaths() const;
    /// Warns of the missing files: one of them with the message one, several with many
    /// (%1 the first few names, %2 every path).
    void warnOfMissingFiles(const QStringList& files, const QString& one, const QString& many) const;
    /// Reports the bound files that were not there when the project was opened; no save
    /// creates them until a load reads them.
    void reportMissingFiles();
    /// After a reload: marks the bound files the project read that are gone now as missing,
    /// and names them. Their texts stay, and every save names them as not saved.
    void noteDeletedFiles();
    /// The IDs of the selection (below selected folders too, each once, in tree order), or
    /// every ID of the project.
    QList<ConceptNode*> idsToChange(bool selectedOnly) const;
    /// The package's IDs whose translation in the language a load has filled.
    QList<ConceptNode*> idsFilledFromFile(const QString& packageName, const QString& languageCode) const;
    /// The files the language has at the path: the path's own, or in "language-dir"
    /// frameworks those of every child in the folder.
    QStringList filesBelow(const QString& languageCode, const QString& path) const;
    /// Gives the IDs of the package with a plural the forms of the language that a file the
    /// loader writes afresh for it holds, at once: the next open would show them.
    void givePluralFormsOfNewFile(const QString& packageName, const QString& languageCode);

    /// A file of a new binding that the next save replaces, and where it waits meanwhile.
    struct ReplacedFile
    {
        QString path;
        QString asideName;
    };
    /// The existing files of the pending new bindings, which the save replaces.
    QStringList filesToSetAside() const;
    /// Moves the existing files of the pending new bindings out of the way, so that the
    /// save writes them afresh instead of merging into them.
    QList<ReplacedFile> setAsideFilesToReplace();
    /// After a save: drops the set-aside files, or puts back those the save did not write.
    /// written: the save wrote translation files (it got past setting the files aside), so
    /// that a binding whose files it wrote in full is settled even where it failed elsewhere.
    void finishReplacedFiles(const QList<ReplacedFile>& files, bool saved, bool written = false);

    struct NewFileBinding
    {
        QString packageName;
        QString languageCode;
        QString path;
    };

    QSharedPointer<Project> m_project;
    std::unique_ptr<TranslationSaveTools> m_saveTools;
    std::unique_ptr<LanguageTools> m_languageTools;
    std::unique_ptr<TranslationLoadTools> m_loadTools;
    std::unique_ptr<ProjectTools> m_projectTools;
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    QSharedPointer<XrefDatabase> m_xrefDatabase;
    IErrorReporter* m_errorReporter;
    IArbUpgradeQuestion* m_arbUpgradeQuestion;
    IChangedFilesQuestion* m_changedFilesQuestion = nullptr;
    /// Files bound with setNewFile whose existing content the next save replaces.
    QList<NewFileBinding> m_filesToReplace;
    /// The project file's bytes as the project last opened or saved them.
    ProvenProjectFile m_provenProjectFile;
    QMetaObject::Connection m_undoIndexConnection;
    QMetaObject::Connection m_undoCleanConnection;
    bool m_modified = false;
    /// While an open runs, isModified changes are announced only at its end.
    bool m_holdModified = false;
    /// While the open's own load runs.
    bool m_reloadForOpen = false;
    /// The files the user's work reached that the last save could not write (it named
    /// them): the project stays modified for them until a save writes them or a load reads
    /// them again.
    QStringList m_unwrittenFiles;
    /// Whether the last saveProject got as far as writing the project file.
    bool m_projectFileWritten = false;
    /// Whether the last saveProject was cancelled at a question.
    bool m_saveCancelled = false;
    /// The encoding the project's translation files are in on disk: the project's at the
    /// open and at the last save.
    QString m_encodingOnDisk;
    /// The folder of the first files dropped on the project (newProjectFolder).
    QString m_droppedFolder;
    /// The set-up steps running, nested.
    int m_setUpDepth = 0;
    bool m_undoStartsAtSetUp = false;
};
