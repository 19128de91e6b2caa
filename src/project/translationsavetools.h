#pragma once

#include "model/translationfiles.h"
#include "project/workahead.h"
#include "properties/gundostack.h"

#include <QCoreApplication>
#include <QList>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <optional>

#include "model/translationsbylanguage.h"

class IErrorReporter;
struct PreparedTranslationFile;
class Project;
class TreeNode;

/// Writes every translation file of a project back from its ID tree through the project's
/// loader, and removes the files of a "language-dir" package's children that are gone.
/// One of the project controller's tool objects, remade for every project it binds.
class TranslationSaveTools
{
    Q_DECLARE_TR_FUNCTIONS(TranslationSaveTools)
public:
    /// The reporter is not owned and must outlive this object.
    TranslationSaveTools(QSharedPointer<Project> project, IErrorReporter* errorReporter);
    ~TranslationSaveTools();

    /// Writes the files of the save units in the languages that are written, where the
    /// user's work since the project read or last wrote them reached them (a file it did not
    /// reach stays as it is on disk); each failure is reported, all in one batch of the
    /// reporter. True when nothing failed, no file was left unwritten because the project
    /// had not read it, or because another program changed it since (unless
    /// overwriteChangedFiles allowed it), and every file written took all of the project's
    /// texts; each such file is named in a warning. A file whose bytes the save would not
    /// change is left as it is.
    bool saveTranslationFiles();
    /// The files the user's work reached that the last saveTranslationFiles did not write,
    /// or wrote without some of the project's texts (each named in a report): what the
    /// project holds for them is saved nowhere. In the order of the save.
    const QStringList& unwrittenFiles() const { return m_unwritten; }
    /// Whether the last saveTranslationFiles failed for a unit that has no file in a
    /// language: what the project holds for it is saved nowhere, and no file can say so.
    bool failedWithoutFile() const { return m_failedWithoutFile; }
    /// What the last saveTranslationFiles wrote: the state of each file written, by
    /// TranslationFileStates::key. Nothing when it cannot tell, because the loader wrote
    /// files of its own accord (it prepares none) or to another path than the file's.
    const std::optional<QHash<QString, FileContentState>>& writtenStates() const { return m_written; }
    /// The files the next save would write that another program changed since the project
    /// read or last wrote them, in the order of the save. Works out what the next save
    /// writes; until that save (or forgetSelection), the project must not change.
    QStringList changedFilesToWrite();
    /// The existing or new files the next save would write, in its order: those the user's
    /// work reached that it may write. Works out what the next save writes, as
    /// changedFilesToWrite does.
    QStringList filesToWrite();
    /// Lets the next save write the files that another program changed all the same.
    void overwriteChangedFiles();
    /// Drops what changedFilesToWrite worked out: the next save works it out again.
    void forgetSelection();
    /// The files are the user's, whatever a save wrote into them (files a new binding
    /// replaced): no undo removes them as files a save made.
    void forgetMade(const QStringList& files);
    /// Starts working out the files that saveTranslationFiles will write, on worker threads
    /// where the loader can, while the caller goes on (writing the project file). Until
    /// saveTranslationFiles or dropEarly, the tree must not change, nor the files the
    /// save reads.
    void prepareEarly();
    /// Waits for what prepareEarly started and drops it.
    void dropEarly();

    struct Prepared;

private:
    struct Plan
    {
        QList<TreeNode*> units;
        QStringList languages;
        /// The source language whose files are read-only, among the languages: a file of it
        /// is written only where a save of this session changed it while another language
        /// was the source, so that an undo gives it its bytes back. Empty for none.
        QString readOnlySource;
    };

    /// The units and the languages a save writes now, in the order it writes them.
    Plan savePlan() const;
    /// How many of the plan's languages are written before the files of the others are
    /// worked out: the source language, where the loader writes the other languages' files
    /// from its files and the save writes one of them; else all of them.
    qsizetype languagesFirst(const Plan& plan);
    /// Which files the next save writes, worked out once before it.
    struct Selection
    {
        /// What the project holds for each file now, by TranslationFileStates::key.
        QHash<QString, QByteArray> fingerprints;
        /// The files the user's work reached, by key.
        QSet<QString> reached;
        /// Of those, the files another program changed since, in save order (as paths).
        QStringList changed;
        bool overwriteChanged = false;
    };
    Selection& selection();
    /// Whether the save leaves the file alone because the user's work did not reach it.
    bool isUnreached(const QString& file);
    using PreparingAhead = WorkAhead<QPair<QString, TreeNode*>, Prepared>;

    /// The nodes that hold one file per language: the packages, or in "language-dir"
    /// frameworks the children of each package.
    QList<TreeNode*> collectSaveUnits() const;
    /// Writes the units of one language; the first failure is reported and ends it. A unit
    /// whose existing file the project did not read is left alone with a warning; the
    /// language then counts as not saved completely. Of a read-only source language only the
    /// files a save of this session changed are written.
    bool saveUnits(const QList<TreeNode*>& units, const QString& language, bool readOnlySource,
                   const QHash<TreeNode*, QString>& heldBack);
    /// In "language-dir" frameworks, the units with a new file that one language's folder
    /// cannot take (a folder in the file's place, a folder that cannot be written), or whose
    /// package keeps the file of a namespace renamed or removed that the save may not touch, or
    /// that stays because its folder holds a file the save may not write, each with the first
    /// such file: the save makes their new files in no language.
    QHash<TreeNode*, QString> unitsHeldBack(const Plan& plan);
    /// When the loader prepares files on worker threads, starts preparing the files of
    /// the languages and units in the order saveUnits writes them; the writes stay on
    /// this thread, in that order.
    void prepareAhead(const QStringList& languages, const QList<TreeNode*>& units);
    /// Waits for the preparations still running and drops them with what the loader kept
    /// for them.
    void dropPrepared();
    /// What the loader writes for the unit: the preparation made ahead, or made now.
    Prepared takePrepared(const QString& language, TreeNode* unit);
    /// After a save: the IDs of each unit whose files were all written (or held already what
    /// they hold) stand in them under their current paths.
    void markWrittenOrigins(const Plan& plan) const;
    /// Notes a file of unwrittenFiles.
    void noteUnwritten(const QString& file);
    /// Where the source texts are the IDs' messages, names the IDs whose source text differs
    /// from its message (an edit no file holds) in a warning; true when there is one.
    bool reportSourceEditsNotSaved() const;
    /// With empty translations not saved, an ID this session made that has no text in any
    /// language is written into no file, and the next open has it no more: named, and the
    /// save is not complete. True where there is one.
    bool reportIdsWithoutTexts() const;
    /// Warns that the file was left as it is on disk, and why.
    void reportNotSaved(const QString& file, const QString& reason) const;
    /// Deletes, in the directories of the languages given, the files of package children
    /// that were removed or renamed since the packages were last refreshed from the tree.
    /// False where a file was left as it was (another program changed it, it cannot be
    /// written or removed), which is reported.
    bool removeStaleNamespaceFiles(const QSet<QString>& savedLanguages);
    /// Writes the file of a file node the tree holds no more without its texts, or removes it
    /// where it would hold nothing more; false (reported) where it stays as it was.
    bool leaveWithoutTexts(const QString& language, const QString& path);
    /// Whether the language's folder holds a file other than those this session's saves made
    /// in it for a language new to the project: until then it stays that language's new folder,
    /// which gets a file for each namespace, whatever the saves between made or removed.
    bool folderWasThere(const QString& folder) const;
    /// Notes a file a save made where there was none: it belongs to the state of the project
    /// it was written for, and goes again when an undo leaves that state behind.
    void noteMade(const QString& file, const QString& language, bool inFolderThere);
    /// Removes a file a save of this session made, which the project's state no longer has;
    /// false (reported) where it stays, because another program changed it or it cannot go.
    bool removeMadeFile(const QString& file);
    /// Removes the files the saves of this session made that no file of the project's units
    /// is any more, in languages the project still has files of, where an undo went back
    /// before the step they were made for. False (reported) where one stays.
    bool removeMadeFilesUndone(const Plan& plan);

    QSharedPointer<Project> m_project;
    IErrorReporter* m_errorReporter;
    std::unique_ptr<PreparingAhead> m_ahead;
    /// Open from prepareEarly to the end of the save: the preparations read through it.
    std::optional<TreeSnapshotScope> m_earlySnapshot;
    std::optional<Selection> m_selection;
    std::optional<QHash<QString, FileContentState>> m_written;
    QStringList m_unwritten;
    bool m_failedWithoutFile = false;
    /// The files the saves of this session made where there was none, by
    /// TranslationFileStates::key: the path, and the state of the history it was written for.
    struct MadeFile
    {
        QString path;
        QString language;
        std::shared_ptr<const GUndoStack::Point> point;
        /// Made in a language's folder that was there before (not one the save made for a
        /// language new to the project).
        bool inFolderThere = false;
    };
    QHash<QString, MadeFile> m_made;
};
