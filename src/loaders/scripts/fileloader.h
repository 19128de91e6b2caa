#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "core/keptfiles.h"
#include "loaders/fileencodings.h"
#include "core/loadedfiles.h"
#include "loaders/scripts/loaderscript.h"
#include "loaders/scripts/plainjson.h"
#include "model/frameworkinfo.h"
#include "model/ifileloader.h"

class Translation;
class TranslationToSave;
struct FolderMove;

/// The loader of every framework whose files a loader script reads and writes: the script
/// parses and produces the file text, this class does the rest (reading, decoding, encoding
/// and writing files, collecting what to save, turning script failures into errors).
class FileLoader : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoader)
public:
    /// One translation handed to the script while a file is saved.
    struct ExportItem
    {
        QStringList segments;
        QString text;
        QString pluralId;
        QString context;
        QString pluralForm;
        bool sourceChanged = false;
        QString comment;
        QList<LoaderScript::Parameter> parameters;
        /// Whether the ID's comment, and its parameters, are told to the file: where they
        /// differ from what the load gave the ID (an edit), or the ID is new to the files.
        bool sendsComment = true;
        bool sendsParameters = true;
        /// The segments the ID's text had in the file before a rename or move; empty when it
        /// stands where it stood, or is new there.
        QStringList origin;
        /// For a copy made this session in a framework whose copies take what the file holds
        /// beside the original (ARB's "@key"): the segments the file holds the original under;
        /// empty otherwise.
        QStringList copiedFrom;
    };

    /// A loader without a script: it finds nothing in a file and writes nothing.
    FileLoader();
    ~FileLoader() override;

    IFrameworkInfo* frameworkInfo() override { return &m_frameworkInfo; }
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override;
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    /// Each worker thread reads with a script engine of its own.
    bool loadsConcurrently() const override { return m_script.isLoaded(); }
    /// A read holds the file's text and all the script makes of it until it ends. More than
    /// four at once hold more without opening sooner: the merge on the caller's thread takes
    /// their readings no faster.
    int loadsAtOnce() const override { return 4; }
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;
    /// Each worker thread writes with a script engine of its own.
    bool savesConcurrently() const override { return m_script.isLoaded(); }
    /// Every file is written from its bytes as loaded (LoadedFiles): an entry nobody changed
    /// is copied from them, whatever a save wrote since.
    bool savesFromLoadedEntries() const override { return m_script.isLoaded(); }
    void setUnchangedFilesReadAgain(const QSet<QString>& keys) override { m_loadedFiles.setUnchangedReadAgain(keys); }
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override;
    /// The script's save of the file with no texts; none (the loaded bytes kept) where that
    /// leaves no more than the script writes for a new file without texts.
    std::optional<PreparedTranslationFile> prepareFileWithoutTexts(const QSharedPointer<Project>& project,
                                                                   const QString& language,
                                                                   const QString& path) override;
    void releaseConcurrentResources() override;
    /// Drops the calling thread's script engine.
    void releaseThreadResources() override;
    /// Asks the script's notedKeys, where it has one; none where the file cannot be read.
    QList<qsizetype> idsWithNotes(const Project& project, const QString& language, const QString& path,
                                  const QList<QStringList>& treePaths) override;

    /// Loads the module and reads the framework definition from its `info`. Called once.
    /// Throws LexonError 10 and the definition's errors.
    virtual void loadScript(const QString& scriptPath);

    LoaderScript& script() { return m_script; }

    /// Whether the program reads and writes the plain JSON files of the framework itself
    /// (the script exports `fileio.plainJson`): such files then have two roads, the
    /// program's and the script's, which must give the same bytes.
    bool hasProgramRoad() const { return m_plainJson.has_value(); }
    /// Test seam, off by default: while set, every loader of the process declines the
    /// program's road (PlainJson at read and at save), so the script reads and writes every
    /// file. Tests set it to hold both roads to the same trees and bytes.
    static void forceScriptRoad(bool forced);
    /// How many reads and saves of files took the program's road in this process: a test
    /// sees that a fixture is in its reach.
    struct ProgramRoads
    {
        quint64 reads = 0;
        quint64 saves = 0;
    };
    static ProgramRoads programRoadsTaken();

    /// The calls of saving one file: prepareExport, saveTranslation (and the metadata the
    /// framework takes) per item, then getSaveFile. The new text, or a null string when the
    /// script wants nothing written. `folders`, where given, is the file's metadata "folders"
    /// (folderMovesForScript). Throws LexonError 10.
    QString exportToScript(const QList<LoaderScript::ConfigurationMember>& configuration, const QString& path,
                           const QString& language, bool primaryLanguage, const QList<ExportItem>& items,
                           const QString& existingContent, const std::optional<QStringList>& folders = {});

    /// The whole file as a script sees it: decoded, with every line end (CR LF, a CR alone)
    /// as a LF. An empty
    /// encoding means UTF-8. Throws Error for a file that cannot be read, an unknown
    /// encoding or bytes that are not text in the encoding.
    static QString readFileForScript(const QString& path, const QString& encoding);
    /// Writes the text through a save file in the encoding, with the line ends the file on disk
    /// has (CR LF, a CR alone), a LF for a new file; a null text writes nothing. Throws Error
    /// for an unknown encoding, text the encoding cannot hold, a file whose lines end in more
    /// than one way (it cannot keep them), or a failed write (the old file then stays intact).
    static void writeSavedFile(const QString& path, const QString& text, const QString& encoding);
    /// The bytes writeSavedFile writes for a text that is not null. Throws as writeSavedFile
    /// does, but for the write.
    static QByteArray savedFileBytes(const QString& path, const QString& text, const QString& encoding);
    /// The save of a file whose lines end in more than one way: it is not written; where the
    /// script's text differs from the file's as the script saw it, a warning says why.
    static void keepMixedLineEnds(const QString& path, const QString& text, const QString& existingContent,
                                  PreparedTranslationFile& prepared);

    /// What the script is told of one translation: the ID's segments below the package (and
    /// below the file, for a language folder), split into ID, plural ID and context where the
    /// framework joins them into one name.
    ExportItem exportItem(const TreeNode* node, const Translation* translation) const;
    /// Tells the items of the IDs renamed or moved within the unit's file the key they had.
    void addOrigins(const Project& project, const TreeNode* unit, const QList<TranslationToSave>& entries,
                    QList<ExportItem>& items) const;
    /// The options of the project's framework configuration that a script can take, in order.
    /// Throws ErrorDoesNotExist for a member the configuration names but cannot deliver.
    static QList<LoaderScript::ConfigurationMember> configurationMembers(const Project& project);

private:
    /// The save of the file at path with these entries, of the unit node (none for a file the
    /// tree holds no node of any more).
    PreparedTranslationFile prepareFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                                        const QString& path, QList<TranslationToSave> entries);
    QString exportToScript(LoaderScript& script, const QList<LoaderScript::ConfigurationMember>& configuration,
                           const QString& path, const QString& language, bool primaryLanguage,
                           const QList<ExportItem>& items, const QString& existingContent,
                           const std::optional<QStringList>& folders);

    /// A digest of what the save of a file that exists is made from (see KeptFiles): the
    /// disk's bytes, and the digest of the loaded bytes where a save kept them (keptDigest).
    QByteArray saveInputs(const QList<LoaderScript::ConfigurationMember>& configuration, const QString& path,
                          const QString& language, const QString& encoding, bool primaryLanguage,
                          const QList<ExportItem>& items, const std::optional<QStringList>& folders,
                          const QByteArray* keptDigest, const QByteArray& diskBytes) const;
    /// A unit's folders as a script takes them (the file's metadata "folders"): for each
    /// folder the files hold IDs in, its path and the path it went to (folderMoves), each as
    /// segments joined by a NUL character, one after the other.
    static QStringList folderMovesForScript(const QList<FolderMove>& moves);
    /// Refuses a file text that holds half of a surrogate pair, naming the ID whose text holds one.
    static void refuseLoneSurrogates(const QString& text, const QList<TranslationToSave>& entries, const QString& path);

    /// The text the script's saveFile would give for a file written from flat lists, where
    /// the program can work it out alone (see PlainJson); a null string where the script must.
    /// An empty existing content is a new file.
    QString plainJsonSave(const QList<ExportItem>& items, const QString& existingContent,
                          const PlainJson::Placement& placement) const;
    /// The same from the translations to save, where savesFromTree: no item is made.
    QString plainJsonSave(const QList<TranslationToSave>& entries, const QString& existingContent,
                          const PlainJson::Placement& placement) const;
    /// The same worked out on the bytes of the file past its byte-order mark, which the caller
    /// knows to be UTF-8 as the script would see them; newKeys where some texts likely go to
    /// keys the bytes do not hold.
    PlainJson::RewrittenBytes plainJsonSaveBytes(const QList<TranslationToSave>& entries, QByteArrayView existing,
                                                 const PlainJson::Placement& placement, bool newKeys) const;
    /// The file format the configuration names; empty where it names none.
    static QString configuredFormat(const QList<LoaderScript::ConfigurationMember>& configuration);
    /// What the rewrite is told of the translations to save (see plainJsonSave).
    std::vector<PlainJson::SavedText> savedTexts(const QList<TranslationToSave>& entries,
                                                 std::vector<QString>* texts) const;
    /// Whether the script is told metadata with each translation of the file.
    bool savesMetadata(bool primaryLanguage) const;
    /// Whether the items of the file would be the IDs' tree paths below segmentsSkipped and
    /// the texts, to be saved from flat lists where the script has saveFile.
    bool savesFromTree(bool primaryLanguage) const;
    /// The leading segments of a tree path that are no part of what the script is told.
    qsizetype segmentsSkipped(const QStringList& treePath) const;
    /// Whether the file is to be written from flat lists through the script's saveFile, where
    /// the script has one.
    bool savesFromLists(bool hasSaveFile, bool primaryLanguage, const QList<ExportItem>& items) const;

    class ThreadScripts;
    class ThreadScriptUse;

    FrameworkInfo m_frameworkInfo;
    LoaderScript m_script;
    QString m_scriptPath;
    /// The engines of the worker threads, each made and used by its thread only.
    std::unique_ptr<ThreadScripts> m_threadScripts;
    KeptFiles m_keptFiles;
    FileEncodings m_fileEncodings;
    /// Each file as its load read it: the base of every save of it.
    LoadedFiles m_loadedFiles;
    /// The file was read whole: the base of its saves from now on, unless it is read again
    /// as the session left it.
    void setLoaded(const QString& path, const QByteArray& bytes, const QString& encoding);
    /// What the script says of its JSON files through `fileio.plainJson`, where it does.
    std::optional<PlainJson::Framework> m_plainJson;
};
