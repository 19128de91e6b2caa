#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <memory>
#include <optional>

class Error;
namespace FileTools {
class PendingWrite;
}
class IErrorReporter;
class IFrameworkInfo;
class Project;
class TranslationImporterObject;
class TreeNode;

/// What saving one translation file writes, worked out before anything is written.
struct PreparedTranslationFile
{
    QString path;
    QByteArray bytes;
    /// Whether the bytes are written as text (line ends as the system has them).
    bool textMode = false;
    /// False when the loader leaves the file as it is: nothing is written.
    bool write = true;
    /// Reported before the file is written, in this order: each names something of the
    /// project's that the file could not take (a translation left out, and why). A file
    /// with such a warning does not hold all the project holds for it, so the save does not
    /// count the project's texts of it as saved. One that is no Warning (a LexonError) is
    /// reported as an error: an edit the file refused (an ID on several units, say).
    QList<std::shared_ptr<const Error>> warningsBeforeWrite;
    /// Reported once the file is written, in this order: notes that lose nothing of the
    /// project's texts (a changed encoding).
    QList<std::shared_ptr<const Error>> warningsAfterWrite;
};

/// Reports the warnings before the write, writes the file through a save file (throws
/// Error when that fails; the old file then stays as it was) unless it is not to be
/// written or already holds exactly these bytes, and reports the rest. Bytes written ahead
/// (writtenAhead, of this file's bytes) are committed instead of written.
void writePreparedTranslationFile(const PreparedTranslationFile& file, IErrorReporter* reporter,
                                  FileTools::PendingWrite* writtenAhead = nullptr);
/// Whether the file on disk holds exactly the bytes that writing the prepared file would
/// give it: writing it would change nothing but its modification time.
bool holdsPreparedBytes(const PreparedTranslationFile& file);

/// A usage event: its name (none when empty) and its properties.
struct UsageEvent
{
    QString name;
    QVariantHash properties;
};

/// Inspects, reads and writes the translation files of one framework. A project holds its
/// loader for its whole life; the loader owns its framework definition and nothing else.
class IFileLoader
{
public:
    virtual ~IFileLoader() = default;

    /// The loader's framework definition; valid as long as the loader lives, never null.
    virtual IFrameworkInfo* frameworkInfo() = 0;

    /// The usage event the framework adds to the save of a project; none by default.
    virtual UsageEvent saveUsageEvent(const Project& project) const
    {
        Q_UNUSED(project)
        return {};
    }

    /// Looks at one existing file without touching the project. Returns whether the file
    /// could be inspected; the out-parameters mean something only then. An empty
    /// `encoding` means UTF-8. This default reads nothing: it clears the results and
    /// answers whether `path` is an existing regular file.
    virtual bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                        QString& targetLanguage, QString& format, bool& textIds);

    /// As inspectTranslationFile, but where the loader would detect the source language in the
    /// file's texts it leaves `sourceLanguage` as given and sets `sourceText` to the text it
    /// would detect it in (never a null string then; a null one otherwise): for a caller that
    /// needs the language of only some of the files it inspects. This default inspects wholly.
    virtual bool inspectTranslationFileText(const QString& path, const QString& encoding, QString& sourceLanguage,
                                            QString& sourceText, QString& targetLanguage, QString& format,
                                            bool& textIds);

    /// Reads one file and reports what it holds to `importer`. `format` is the project's
    /// file format, or empty while the project may still choose it. Throws Error or LexonError.
    virtual void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                                     const QString& encoding) = 0;
    /// True when loadTranslationFile may run on several worker threads at once: it then
    /// reads nothing but its arguments, the file and its own framework definition, and
    /// reports only to the importer. The loads of a project happen one at a time, never
    /// beside a save.
    virtual bool loadsConcurrently() const { return false; }
    /// How many of those loads may run at once on worker threads; 0 for as many as the
    /// thread pool runs. A loader whose loads each hold much of their file until they end
    /// keeps this low, so that what they hold together is bounded whatever the number of
    /// cores.
    virtual int loadsAtOnce() const { return 0; }
    /// Frees what the loader kept per worker thread for the loads and saves that ran
    /// concurrently; called once none of them runs any longer.
    virtual void releaseConcurrentResources() { }
    /// Frees what the loader kept for the calling worker thread alone, once it is to read or
    /// write nothing more; a later use on the thread makes it again.
    virtual void releaseThreadResources() { }

    /// Writes the file of `language` for a package or file node. Throws Error or LexonError;
    /// warnings that do not stop the write go to `reporter`. The IDs below the node may have
    /// been renamed, moved or copied since the file was read: TranslationIdOrigins (made from
    /// the node and the IDs written) tells which entry of the old file each ID takes over, so
    /// that a writer keeps what stood beside the old ID.
    virtual void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                                     IErrorReporter* reporter) = 0;
    /// True when prepareTranslationFile works: saveTranslationFile is then the same as
    /// writePreparedTranslationFile of what it prepares, and the preparation may run on
    /// several worker threads at once while the project's tree does not change.
    virtual bool savesConcurrently() const { return false; }
    /// True when the files of the other languages are written from the source language's
    /// file of their package (their template), which the same save may rewrite: a save then
    /// writes the source language's files first and works out the others' only after them.
    virtual bool writesFromSourceLanguageFile() const { return false; }
    /// True when each file is written from the entries its load read, which the loader keeps
    /// for the session, never from what a save wrote since: an ID's origin then stays what the
    /// load gave it across any number of saves, so a node an undo brings back still finds the
    /// entry it stood in, and a moved or new ID is placed again by each save the same way.
    /// False: a save that wrote all of a unit's files marks its IDs as standing where they are.
    virtual bool savesFromLoadedEntries() const { return false; }
    /// The files the next loads read again although they hold what the project last read or
    /// wrote and holds now (a reload for the source language), by LoadedFiles::key: a loader that saves from
    /// loaded entries keeps for them what their first load read, so that an undo across the
    /// reload still gives each file its bytes back; it reads them for their texts alone. Set
    /// before the loads, emptied after them.
    virtual void setUnchangedFilesReadAgain(const QSet<QString>& keys) { }
    /// About how many bytes of memory one preparation holds at once per byte of the file it
    /// writes (what it parses and builds): a save keeps no more preparations alive together
    /// than fit in about the bytes of the files it writes. 0 for no such bound.
    virtual int preparationBytesPerFileByte() const { return 0; }
    /// Tells the reporter what the loaded files say together that none says alone, once a
    /// load of the project's files has merged them; nothing by default.
    virtual void reportLoadedProject(const Project& project, IErrorReporter* reporter) const { }
    /// What saveTranslationFile would write and report, without writing; throws what it
    /// would throw before writing. This default throws Error: the loader does not prepare.
    virtual PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project,
                                                           const QString& language, TreeNode* node);
    /// What a save writes to the file at path, of a file node the tree holds no more (in
    /// "language-dir" frameworks: its last text moved away, it was deleted or renamed): the
    /// file without its texts, with all it holds beyond them (numbers, lists, comments, code
    /// the tree does not show). None where it would hold nothing of the sort: the save removes
    /// the file then, and the loader has kept the bytes its load read, so that a save after an
    /// undo that brings the texts back writes them again. Throws Error where the file cannot
    /// be read or kept (the save leaves it alone then). This default keeps nothing: none.
    virtual std::optional<PreparedTranslationFile> prepareFileWithoutTexts(const QSharedPointer<Project>& project,
                                                                           const QString& language, const QString& path)
    {
        return std::nullopt;
    }
    /// Which of the IDs, each given by the tree path it has in the file at the path (the
    /// package's and, in "language-dir" frameworks, the file node's names first), have
    /// something beside their text in that language's file that a save takes along only within
    /// the file: comments, metadata the project does not hold. Indexes into treePaths, in
    /// order; none by default. Reads the file: throws Error (naming the file and, where the
    /// file is not of its format, the line) where it cannot.
    virtual QList<qsizetype> idsWithNotes(const Project& project, const QString& language, const QString& path,
                                          const QList<QStringList>& treePaths)
    {
        return {};
    }
    /// The plural forms beyond the singular, named as a load names them ("plural", "plural 1",
    /// ...), that a file the loader writes afresh for the language holds for an ID with a
    /// plural, which the next open shows; none by default.
    virtual QStringList pluralFormsOfNewFile(const QString& language) const { return {}; }
};
