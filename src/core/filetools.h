#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QSaveFile;

/// Stateless file and text utilities. Failures of reading and writing are thrown as `Error`
/// whose message names the path and the system's reason.
namespace FileTools {

/// The whole file; throws `Error` "Failed to load %1: %2" or "Failed to read %1: %2".
QByteArray readFile(const QString& path, bool textMode);

/// The hash of a file's content: taken over pieces of contentHashPiece bytes, each hash
/// going on from the one before, the first from contentHashSeed, then finishContentHash, so
/// that a file read a piece at a time and the same bytes in memory give the same hash.
inline constexpr qint64 contentHashPiece = qint64(1) << 20;
inline constexpr size_t contentHashSeed = 0x6c78636f6e74656e;
quint64 contentHash(QByteArrayView bytes);
/// The last step of contentHash, once every piece is hashed: the content's size goes in too,
/// since the hash of the pieces alone may not tell a piece from the same piece a byte longer.
quint64 finishContentHash(size_t piecesHash, qint64 size);

/// Notes what readFile reads on the thread where it lives (the innermost, where several are
/// nested): each file's size and content hash as the disk gave them, before text mode drops
/// anything. What a loader parsed is then known without reading the file again, when another
/// program may have changed it since.
class ReadNotes
{
public:
    struct Read
    {
        qint64 size = 0;
        quint64 hash = 0;
    };

    ReadNotes();
    ~ReadNotes();
    ReadNotes(const ReadNotes&) = delete;
    ReadNotes& operator=(const ReadNotes&) = delete;

    /// Nothing when readFile did not read the path (as given to it) here, or read it more
    /// than once with other bytes.
    std::optional<Read> find(const QString& path) const;
    /// The innermost on this thread; null for none.
    static ReadNotes* current();

private:
    friend QByteArray readFile(const QString& path, bool textMode);
    void note(const QString& path, QByteArrayView bytes);

    ReadNotes* m_outer;
    /// Null for a file read with other bytes each time.
    QHash<QString, std::optional<Read>> m_reads;
};
/// Writes through a save file, creating missing folders: the old file stays intact unless the
/// whole new content reached the disk. Throws `Error` "Failed to write %1: %2".
void writeFile(const QString& path, const QByteArray& content, bool textMode);
/// Whether a file written in text mode holds the bytes given (the system's line end is the
/// byte '\n'), as one written in binary mode.
#ifdef Q_OS_WIN
inline constexpr bool textModeWritesBytesAsGiven = false;
#else
inline constexpr bool textModeWritesBytesAsGiven = true;
#endif
/// As `writeFile` in binary mode, the bytes going to disk on another thread while check runs:
/// the new file replaces the old one only when check returns. What check throws is thrown
/// (before a failure to write), and the old file stays.
void writeFileChecked(const QString& path, const QByteArray& content, const std::function<void()>& check);
/// The bytes of a `writeFile` on disk in a save file beside the old file, before the commit
/// that puts them in its place; dropped without a commit, it leaves the old file as it was.
/// Begun on one thread, it may be committed or dropped on another.
class PendingWrite
{
public:
    /// Null when the save file cannot be written now: a folder is missing (which only the
    /// write itself may make), or the save file cannot be opened or written. `writeFile`
    /// then writes the file at the commit's place, with its errors.
    static std::unique_ptr<PendingWrite> begin(const QString& path, const QByteArray& content, bool textMode);
    ~PendingWrite();
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;

    /// Puts the new file in the old one's place; throws `Error` "Failed to write %1: %2".
    void commit();

private:
    PendingWrite(const QString& path, std::unique_ptr<QSaveFile> file);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    /// Brings the bytes to the disk from the begin on, so that the commit waits less.
    std::thread m_sync;
};
/// A file written through a save file a piece at a time, so that a large file is not held
/// whole while it is made (only once, when it is read back), and read back from the save file
/// before the commit: what a check then looks at is what the disk holds. Destroyed without a commit, it leaves the old file as it was.
class StreamedWrite
{
public:
    /// Opens the save file, creating missing folders; throws `Error` "Failed to write %1: %2".
    explicit StreamedWrite(const QString& path);
    ~StreamedWrite();
    StreamedWrite(const StreamedWrite&) = delete;
    StreamedWrite& operator=(const StreamedWrite&) = delete;

    /// A failure to write is told by `commit`; the bytes still come back from `readBack`.
    void append(QByteArrayView bytes);
    /// Every byte appended, in order: from the save file as far as it took them, the rest (and
    /// all of them where a save file cannot be read) kept since they were appended. Once
    /// only; throws `Error` "Failed to read %1: %2".
    QByteArray readBack();
    /// Begins to bring what was appended to the disk on a thread of its own, so that the commit,
    /// which waits for it, waits less; nothing where there is no thread to be had.
    void beginSync();
    /// Puts the new file in the old one's place; throws `Error` "Failed to write %1: %2" when
    /// an append failed or the commit does.
    void commit();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::thread m_sync;
    /// The bytes the save file holds, each write taken whole.
    qint64 m_onDisk = 0;
    bool m_readable = false;
    bool m_failed = false;
    /// What cannot be read back from the save file.
    QByteArray m_held;
};
/// Same as `writeFile` in binary mode.
void saveFile(const QString& path, const QByteArray& content);
/// Throws `Error` for an unreadable source or an unwritable target.
void copyFile(const QString& sourcePath, const QString& targetPath);
/// Copies every file below the source folder (empty folders are not copied). Links that lead
/// out of the source folder are not followed. Throws `Error` at the first failure.
void copyDirectory(const QString& sourceFolder, const QString& targetFolder);
/// Creates the folder of the path with all missing parents; a failure shows at the later open.
void ensureParentDirectory(const QString& filePath);
/// Removes the folder tree, hidden files included; links inside it are removed, never followed.
/// True when nothing is left at the path.
bool removeDirectory(const QString& folderPath);
/// Skips missing files; throws `Error` for an empty name or a file that cannot be removed.
void deleteFiles(const QStringList& paths);
/// Updates the modification time without changing the content.
void touchFile(const QString& path);
void touchFiles(const QStringList& paths);
/// The files among the paths and below the folders among them whose names match one of the
/// wildcards (without regard to case), breadth first.
QStringList findFiles(const QStringList& paths, const QStringList& nameFilters);
/// "*" and "?" become ".*" and "."; square brackets keep their meaning; the result is anchored.
QRegularExpression wildcardToRegularExpression(const QString& wildcard, Qt::CaseSensitivity sensitivity);
/// The clean absolute form of path: one name for a file or folder however it was given.
QString cleanAbsolutePath(const QString& path);
/// The longest common leading folder of the paths, ending with "/", or an empty string.
QString commonPath(const QStringList& paths);
/// For each path the shortest tail of whole components, of one depth for all, that tells the paths apart.
QStringList distinctPathSuffixes(const QStringList& paths);
/// For each path its file name, or where several paths share it, their distinct suffixes.
QStringList displayNames(const QStringList& paths);
/// Fills a translated "%1 ... %2" message with the path (as Error::shownPath gives it) and the
/// reason in one substitution.
QString errorText(const QString& pattern, const QString& path, const QString& reason);

/// The backslash escapes of C string literals for the control characters, quote and backslash.
QString escapeString(const QString& text);
/// Resolves the escapes of `escapeString` plus \' and \?; any other pair is kept as it is.
QString unescapeString(const QString& text);
/// The same, appended to result.
void appendUnescaped(QString& result, QStringView text);
/// "(TM)", "(R)", "(C)" and "(c)" become the trade mark, registered and copyright signs.
QString replaceTypographicSymbols(const QString& text);

/// True for a name that stays one file inside a folder: not empty, not "." or "..", and
/// without a slash, backslash or NUL. Names from project files are checked with it before
/// they become parts of paths the program writes or deletes.
bool isPlainFileName(const QString& name);

} // namespace FileTools
