#pragma once

#include "core/nestedbatch.h"
#include "model/leftoutentries.h"
#include "model/translationfiles.h"
#include "model/translationbuffer.h"
#include "project/workahead.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConceptNode;
class IdConflictSets;
class LexonError;
class IErrorReporter;
class TranslationUrl;
class PendingIdTree;
class Project;
class Translation;
class TranslationBuffer;
struct BufferedTranslation;

/// The warning for an entry that the project cannot hold: the error, then that the entry was
/// skipped, at the record's file and line. Its code stays the error's.
LexonError skippedEntryWarning(const LexonError& error, const BufferedTranslation& record);

/// Brings the contents of a project's translation files into its ID tree: loads the files
/// into its TranslationBuffer, checks the loaded IDs and merges them into the tree, one
/// undo macro per loaded file. The controller makes one per bound project; it and every
/// test load through load(), which runs the steps below in their order.
class TranslationLoadTools
{
    Q_DECLARE_TR_FUNCTIONS(TranslationLoadTools)
public:
    TranslationLoadTools(const QSharedPointer<Project>& project, IErrorReporter* errorReporter);
    ~TranslationLoadTools();
    TranslationLoadTools(const TranslationLoadTools&) = delete;
    TranslationLoadTools& operator=(const TranslationLoadTools&) = delete;

    /// One whole load, inside one batch of the error reporter: loadFiles, the detected file
    /// format, checkLoadedIds, collectSourceTexts, handleIdConflicts, then (when all three
    /// agreed) applyLoadedTranslations and the packages' file nodes, and clearBuffer also when
    /// a step throws. False when a file failed to load or the IDs could not be merged; the
    /// files that did load are merged all the same. An entry skipped with a warning (an ID
    /// that could not be created) does not fail the load.
    bool load(const QStringList& paths, bool replace);
    /// Before a change of the project that makes the next replacing load read its files again
    /// (the source language): which of them hold what the project holds now, for that load.
    void noteUnchangedFilesBeforeReload();
    /// No load follows the note after all.
    void forgetUnchangedFilesBeforeReload() { m_unchangedBeforeReload.reset(); }

    /// While this batch is open, loads that add to the tree (not replacing ones) check their
    /// IDs for conflicts against what the tree held when the first of them ran and what
    /// each merged since, instead of taking every ID of the tree apart for each load (as
    /// binding many files one by one would), and find the IDs that earlier loads found or
    /// made by path. Nothing but such loads may change the tree's IDs while it is open.
    NestedBatch& batch() { return m_batch; }

    /// Loads every path (each the path of a translation URL) into the buffer; true when
    /// every file loaded. Every path is tried, also after a failure. Paths are read on
    /// worker threads when the loader allows it, and taken in in their order.
    bool loadFiles(const QStringList& paths);

    /// A path that a load is expected to read, as a path of that package and language.
    struct PathToRead
    {
        QString package;
        QString language;
        QString path;
        bool operator==(const PathToRead&) const = default;
        friend size_t qHash(const PathToRead& p, size_t seed = 0)
        {
            return qHashMulti(seed, p.package, p.language, p.path);
        }
    };
    /// Starts reading the paths on worker threads, when the project's loader allows it, at
    /// most window readings ahead of the loads that take them (all at once for 0). A load
    /// of one of them takes its reading instead of reading the path again; a reading that
    /// no longer fits the project then is read again (TranslationBuffer::takeReading).
    void readAhead(const QList<PathToRead>& paths, qsizetype window);
    /// Starts reading the paths (translation URL paths of the project) for the next load
    /// of several paths, which takes the readings as its own: an open reads the translation
    /// files while the project's ID tree is read.
    void readAheadForNextLoad(const QStringList& paths);
    const QSharedPointer<Project>& project() const { return m_project; }
    /// Waits for and drops the readings that no load took.
    void dropReadAhead();
    /// Tells the next load that every translation of the language is an empty one just made
    /// (LanguageTools::takeLanguageWithoutTexts): its files' texts need not be emptied first.
    /// Holds for that load only.
    void setLanguageWithoutTexts(const QString& code) { m_languageWithoutTexts = code; }
    /// The file format the loaders reported; empty when none did.
    QString loadedFileFormat() const;
    /// Takes out of the buffer every record whose ID path the project cannot hold, with a
    /// warning naming its file and line; the rest of each file loads. Always true: no file
    /// is refused as a whole for such an entry.
    bool checkLoadedIds();
    /// Takes into the tree the entries the loads of the project's files left out because the
    /// tree could not hold their IDs then (Project::leftOutEntries), where it can hold them now
    /// and holds no ID of that path yet: once the IDs became flat, "x..y" is an ID like any
    /// other, and the session shows what the next open reads, with the texts of every file
    /// still bound that gave one. One undo step; the IDs stand in their files (origins). False
    /// when an ID could not be created (reported).
    bool takeInLeftOutEntries();
    /// False when two files gave one ID different source texts (reported).
    bool collectSourceTexts();
    /// The verdict of the framework's conflict handler on the buffered IDs.
    bool handleIdConflicts(bool replace);
    /// Merges the buffer into the tree. With replace set, the project's translations are
    /// replaced by the files' contents, except those of files that failed to load or are
    /// missing, which keep their IDs and texts. False when some ID could not be created
    /// (reported; only its records were skipped).
    bool applyLoadedTranslations(bool replace);
    void clearBuffer();

    /// Remembers the state of the files of every translation URL.
    void recordFileStates();
    /// The same after a load, for the URLs whose files the load did not take in: the state of
    /// those it did was taken as they were merged (taken again, it could hide a change made
    /// on disk since).
    void recordFileStatesAfterLoad();
    /// The same after a save that wrote these files (by TranslationFileStates::key), from
    /// what it wrote, without reading them again: the state of the files it did not write
    /// stays as it was, so that a change another program made to them is still told.
    void recordFileStatesAfterSave(const QHash<QString, FileContentState>& written);
    /// True when the files of some translation URL differ from their remembered state.
    bool filesChangedOnDisk() const;

    /// Notes which files the user's work has reached so far, unless noted already: a load
    /// (or a batch of them) that follows leaves them reached, so that binding files alone
    /// makes no other file one a save writes. load() calls it; a caller that changes the
    /// project before its loads (binding files) calls it first.
    void noteReachedFiles();
    /// After loads: the files they read, and those the user's work had not reached before,
    /// now hold what the project holds for them (TranslationFileStates::setFingerprint).
    void recordReachedFiles();
    /// Files of a path just bound that held no translation file: new files, which the next
    /// save writes with what the project holds for them. recordReachedFiles records no
    /// fingerprint for them.
    void noteNewFiles(const QStringList& files);

    /// Writes records into the translations of one language, creating IDs and plural forms
    /// as needed. A record whose ID cannot be created is reported and skipped; the result
    /// is then false.
    /// idOrdinals, when given, holds the place of each record's ID among the load's distinct
    /// IDs (as checkLoadedIds numbered them): the records of the next files that name an ID
    /// again find it by that place.
    bool applyRecords(const QString& language, const QList<BufferedTranslation>& records,
                      const QList<qint32>* idOrdinals = nullptr);
    /// Fills the translation from the record and, where setsIdTexts (the source language; in
    /// gettext projects also the first target language), the ID's description, comment and
    /// parameters. newTranslation: the translation was made empty inside the undo step that is
    /// open (holdsOnlyNewEmpty), which takes it out again when it is undone and puts it back as
    /// it is when it is redone: its values are set without steps of their own.
    void applyRecord(ConceptNode* conceptNode, Translation* translation, const BufferedTranslation& record,
                     bool setsIdTexts, bool newTranslation);
    /// Whether every translation of the language is an empty one just made (see
    /// setLanguageWithoutTexts).
    bool holdsOnlyNewEmpty(const QString& language) const
    {
        return !m_languageWithoutTexts.isEmpty() && language == m_languageWithoutTexts;
    }
    /// Sets the description, comment and parameters that the record carries.
    void setConceptTexts(ConceptNode* conceptNode, const BufferedTranslation& record);
    /// Empties the translations of the IDs in the language (all languages when empty):
    /// singular texts are cleared and lose their position, plural forms are removed.
    void resetTranslations(const QList<ConceptNode*>& ids, const QString& language);
    /// Removes the IDs of the list whose translations no load filled.
    void removeUnloadedIds(const QList<ConceptNode*>& ids);

    /// Off, records are written into the tree without undo steps: for the first load of an
    /// open, which throws the undo history away once it is done. On by default.
    void setUndoable(bool undoable) { m_undoable = undoable; }

    TranslationBuffer* buffer() const { return m_buffer.get(); }
    int translationCounter() const { return m_translationCounter; }

private:
    /// The translation URLs of every package but those a load remembered since the last call.
    QList<TranslationUrl*> urlsNotRememberedByLoad();
    using ReadAhead = WorkAhead<PathToRead, TranslationPathReading>;
    /// Loads one path, from its reading ahead when there is one.
    bool loadPath(const QString& package, const QString& language, const QString& path);

    /// Key of a package's language: the package name and the language code.
    using PackageLanguage = QPair<QString, QString>;

    /// Removes every ID that no loaded file holds, except those that a file that was not
    /// read again may hold (they go to keptUnloaded); returns the loaded IDs that stay.
    QList<ConceptNode*> removeIdsNotLoaded(QList<ConceptNode*>* keptUnloaded);
    /// Removes the IDs with the folders above them that become empty, one undo step per folder.
    void removeIds(const QList<ConceptNode*>& ids);
    bool loadTranslations(const QString& path, bool reset);
    bool loadSourceTexts();
    /// With defer set, singular translations are emptied only by finishDeferredResets and
    /// only when no record filled them meanwhile: a reload of unchanged files then records
    /// no change at all instead of two per translation.
    void resetTranslationsWhere(const QList<ConceptNode*>& ids,
                                const std::function<bool(const ConceptNode*, const QString&)>& resets,
                                bool defer = false);
    /// Resets the translations of the ID from begin to end (those resets approves, all when
    /// null), as resetTranslationsWhere does.
    void resetRange(ConceptNode* conceptNode, int begin, int end,
                    const std::function<bool(const ConceptNode*, const QString&)>* resets, bool defer);
    void finishDeferredResets();
    /// Drops what a batch knew of the tree's IDs.
    void forgetBatchIds();
    /// The batch is over: what it knew goes, and the pages its loads freed go back.
    void endBatch();
    /// Tells the error reporter what the loader finds in the loaded project as a whole.
    void reportLoadedProject();
    /// The files of the paths that hold what the project last read or wrote, and that the
    /// user's work since did not reach, by LoadedFiles::key; none where the loader writes from
    /// what a save wrote.
    QSet<QString> unchangedFilesOf(const QStringList& paths) const;
    std::optional<QSet<QString>> m_unchangedBeforeReload;
    /// Empties a singular translation and takes away its position.
    void clearTranslation(Translation* translation);
    /// True when the ID's package has that language in a path that did not load or
    /// denotes no file: such contents stay as they are on a replacing load.
    bool isKept(const ConceptNode* conceptNode, const QString& language) const;
    bool isPending(const ConceptNode* conceptNode) const;
    /// Whether a value set on the ID (or its translations) records an undo step.
    bool recordsUndo(const ConceptNode* conceptNode) const { return m_undoable && !isPending(conceptNode); }

    /// The undo texts of the values a record sets, translated once per applyRecords
    /// rather than once per record.
    struct UndoTexts
    {
        QString text = tr("set translation text");
        QString changeFlag = tr("set change flag");
        QString description = tr("set description");
        QString comment = tr("set comment");
        QString clear = tr("clear translation");
    };

    QSharedPointer<Project> m_project;
    IErrorReporter* m_errorReporter;
    UndoTexts m_undoTexts;
    std::unique_ptr<TranslationBuffer> m_buffer;
    std::unique_ptr<ReadAhead> m_readAhead;
    int m_translationCounter = 0;
    bool m_undoable = true;
    QString m_firstTargetLanguage;
    /// Paths that loadFiles found without files; loaded, but holding nothing.
    QSet<QString> m_missingPaths;
    QString m_languageWithoutTexts;
    /// Loaded paths whose records went into the tree; the files of the others stay unread.
    QSet<QString> m_appliedPaths;
    /// The package and language of every path that failed to load or has no files.
    QSet<PackageLanguage> m_keptLanguages;
    /// Singular translations to empty at the end of a replacing load, in tree order; those
    /// that no record has filled yet await the load (Translation::awaitsLoad).
    QList<Translation*> m_deferredResets;
    /// IDs created by the current applyRecords, not yet in the tree.
    PendingIdTree* m_pending = nullptr;
    /// While a load applies its paths, the URLs whose files it takes a snapshot of at its end.
    QList<TranslationUrl*>* m_urlsToRemember = nullptr;
    /// The URLs whose file states the last load remembered; compared, never followed.
    QSet<const TranslationUrl*> m_rememberedByLoad;
    /// The readings ahead were started for the next load (readAheadForNextLoad).
    bool m_readAheadForNextLoad = false;
    /// While a load applies the records of several paths (not the source texts, which are
    /// copies), the ID each record found, for the records of the next files that name it again.
    QHash<RecordId, ConceptNode*>* m_foundRecords = nullptr;
    /// The place of each translation record's ID among the load's distinct IDs, per buffered
    /// entry, as checkLoadedIds met them; none once records were taken out of the buffer.
    QHash<const BufferedTranslationUrl*, QList<qint32>> m_idOrdinals;
    /// What checkLoadedIds left out of each file the load read (empty for a file it left
    /// nothing out of); the project keeps it once the load's records are merged.
    QHash<QString, LeftOutEntries::File> m_leftOutOfLoad;
    /// The ID the records of each distinct ID found or created, by that place; null until then.
    std::vector<ConceptNode*> m_nodeOfId;
    /// While applyLoadedTranslations runs: the IDs its records found or created, by path.
    QHash<QStringList, ConceptNode*>* m_foundIds = nullptr;
    NestedBatch m_batch{[this] { endBatch(); }};
    /// The files read and merged since the fingerprints were last recorded.
    QSet<QString> m_readFiles;
    /// What the files applied since the last snapshot held as their loads read them.
    QHash<QString, FileContentState> m_readStates;
    /// The files the user's work had reached when the loads began (noteReachedFiles).
    std::optional<QSet<QString>> m_reachedBefore;
    /// The new files of the batch's bindings, by TranslationFileStates::key (noteNewFiles).
    QSet<QString> m_newFiles;
    /// Whether loads of the batch left freed pages to give back when it ends.
    bool m_giveBackAfterBatch = false;
    /// Whether loads of the batch are to be reported on as a whole when it ends.
    bool m_reportLoadedProject = false;
    /// Within the batch: the IDs of the tree, as the conflict check sees them; none while the
    /// tree may hold IDs that these lack.
    std::unique_ptr<IdConflictSets> m_knownIds;
    /// Within the batch: the IDs the loads so far found or made, by path, all in the tree.
    std::unique_ptr<QHash<QStringList, ConceptNode*>> m_batchFoundIds;
    /// The same IDs by what the records that found them named.
    std::unique_ptr<QHash<RecordId, ConceptNode*>> m_batchFoundRecords;
};
