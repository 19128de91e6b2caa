#include "core/filetools.h"

#include "core/directoryscanner.h"
#include "core/error.h"
#include "core/freedmemory.h"
#include "core/parallelruns.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHashFunctions>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileTools", text);
}

[[noreturn]] void fail(const char* pattern, const QString& path, const QString& reason)
{
    throw Error(FileTools::errorText(tr(pattern), path, reason), QString(), -1);
}

bool isInside(const QString& canonicalPath, const QString& canonicalRoot)
{
    if (canonicalPath.isEmpty() || canonicalRoot.isEmpty())
        return false;
    if (canonicalPath == canonicalRoot)
        return true;
    if (canonicalRoot.endsWith(QLatin1Char('/')))
        return canonicalPath.startsWith(canonicalRoot);
    return canonicalPath.startsWith(canonicalRoot) && canonicalPath.at(canonicalRoot.size()) == QLatin1Char('/');
}

// Links are followed only while they stay inside the tree being copied: a link to a folder
// elsewhere (the user's home, "/") must not pull that folder into the copy, and a link back to
// an ancestor must not make the walk endless.
void collectFilesInside(const DirectoryScanner& scanner, const QString& path, const QString& canonicalRoot,
                        QStringList& ancestors, QStringList& result)
{
    const QDir dir(path);
    for (const QFileInfo& file : scanner.files(dir)) {
        if (file.isSymLink() && !isInside(file.canonicalFilePath(), canonicalRoot))
            continue;
        result.append(file.filePath());
    }
    for (const QFileInfo& subdirectory : scanner.subdirectories(dir)) {
        const QString canonical = subdirectory.canonicalFilePath();
        if (!isInside(canonical, canonicalRoot) || ancestors.contains(canonical))
            continue;
        ancestors.append(canonical);
        collectFilesInside(scanner, subdirectory.filePath(), canonicalRoot, ancestors, result);
        ancestors.removeLast();
    }
}

} // namespace

namespace FileTools {

QString errorText(const QString& pattern, const QString& path, const QString& reason)
{
    return pattern.arg(Error::shownPath(path), reason);
}

QByteArray readFile(const QString& path, bool textMode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to load %1: %2"), path, file.errorString());
    QByteArray content;
    const qint64 size = file.size();
    if (size > 0 && size < (qint64(1) << 30)) {
        // The pages of the whole file are mapped at once, not one fault at a time as the read fills them.
        content.resize(qsizetype(size));
        prefaultForWriting(content.data(), std::size_t(size));
        const qint64 read = file.read(content.data(), size);
        content.resize(qsizetype(std::max<qint64>(read, 0)));
        // What the file holds beyond the size it had when opened.
        if (read == size)
            content += file.readAll();
    } else {
        content = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to read %1: %2"), path, file.errorString());
    if (ReadNotes* notes = ReadNotes::current())
        notes->note(path, content);
    // What the device's text mode does, dropping every carriage return, without looking at
    // each byte of a file that has none.
    if (textMode && content.contains('\r'))
        content.removeIf([](char c) { return c == '\r'; });
    return content;
}

quint64 contentHash(QByteArrayView bytes)
{
    size_t hash = contentHashSeed;
    for (qsizetype at = 0; at < bytes.size(); at += contentHashPiece)
        hash = qHashBits(bytes.data() + at, size_t(std::min<qint64>(contentHashPiece, bytes.size() - at)), hash);
    return finishContentHash(hash, bytes.size());
}

quint64 finishContentHash(size_t piecesHash, qint64 size)
{
    return quint64(qHashBits(&size, sizeof size, piecesHash));
}

namespace {

thread_local ReadNotes* currentNotes = nullptr;

} // namespace

ReadNotes::ReadNotes()
    : m_outer(std::exchange(currentNotes, this))
{
}

ReadNotes::~ReadNotes()
{
    currentNotes = m_outer;
}

ReadNotes* ReadNotes::current()
{
    return currentNotes;
}

std::optional<ReadNotes::Read> ReadNotes::find(const QString& path) const
{
    return m_reads.value(path);
}

void ReadNotes::note(const QString& path, QByteArrayView bytes)
{
    const Read read{bytes.size(), contentHash(bytes)};
    const auto it = m_reads.constFind(path);
    if (it == m_reads.cend())
        m_reads.insert(path, read);
    else if (!*it || it->value().size != read.size || it->value().hash != read.hash)
        m_reads.insert(path, std::nullopt);
}

namespace {

// The save file writes a temporary file and renames it over the target only when every byte
// arrived; leaving early by the exception discards it and keeps the old file.
void openSaveFile(QSaveFile& file, const QString& path, QIODevice::OpenMode mode)
{
    ensureParentDirectory(path);
    if (!file.open(mode))
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to write %1: %2"), path, file.errorString());
}

bool writeAll(QSaveFile& file, const QByteArray& content)
{
    // A short file stays in the device's buffer until commit, and QSaveFile::commit does not
    // notice a failed flush (it would rename a truncated file over the target): flush first.
    return file.write(content) == content.size() && file.flush() && file.error() == QFileDevice::NoError;
}

// A thread that brings what was written to the file's handle to the disk; none where there is
// no thread to be had (the commit's own sync then does it all).
std::thread syncInBackground(int handle)
{
#ifdef Q_OS_UNIX
    try {
        return std::thread([handle] { ::fdatasync(handle); });
    } catch (const std::system_error&) {
    }
#else
    Q_UNUSED(handle);
#endif
    return std::thread();
}

void commitSaveFile(QSaveFile& file, const QString& path, bool written)
{
    if (!written || !file.commit())
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to write %1: %2"), path, file.errorString());
}

} // namespace

void writeFile(const QString& path, const QByteArray& content, bool textMode)
{
    QSaveFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (textMode)
        mode |= QIODevice::Text;
    openSaveFile(file, path, mode);
    commitSaveFile(file, path, writeAll(file, content));
}

std::unique_ptr<PendingWrite> PendingWrite::begin(const QString& path, const QByteArray& content, bool textMode)
{
    if (!QFileInfo(path).absoluteDir().exists())
        return nullptr;
    auto file = std::make_unique<QSaveFile>(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (textMode)
        mode |= QIODevice::Text;
    if (!file->open(mode) || !writeAll(*file, content))
        return nullptr;
    // Committed or dropped on another thread: the save file takes no events anywhere.
    file->moveToThread(nullptr);
    return std::unique_ptr<PendingWrite>(new PendingWrite(path, std::move(file)));
}

PendingWrite::PendingWrite(const QString& path, std::unique_ptr<QSaveFile> file)
    : m_path(path)
    , m_file(std::move(file))
    , m_sync(syncInBackground(m_file->handle()))
{
}

// Without a commit the save file removes what it wrote.
PendingWrite::~PendingWrite()
{
    if (m_sync.joinable())
        m_sync.join();
}

void PendingWrite::commit()
{
    if (m_sync.joinable())
        m_sync.join();
    commitSaveFile(*m_file, m_path, true);
}

void writeFileChecked(const QString& path, const QByteArray& content, const std::function<void()>& check)
{
    QSaveFile file(path);
    openSaveFile(file, path, QIODevice::WriteOnly);
    // Only the writing thread touches the file until it is joined.
    bool written = false;
    const auto write = [&file, &content, &written] { written = writeAll(file, content); };
    std::thread writer;
    bool threaded = true;
    try {
        writer = std::thread(write);
    } catch (const std::system_error&) {
        // No thread to be had: one after the other.
        threaded = false;
    }
    try {
        check();
    } catch (...) {
        // The save file is discarded with the exception: the old file stays.
        if (threaded)
            writer.join();
        throw;
    }
    if (threaded)
        writer.join();
    else
        write();
    commitSaveFile(file, path, written);
}

StreamedWrite::StreamedWrite(const QString& path)
    : m_path(path)
    , m_file(std::make_unique<QSaveFile>(path))
{
    // Unbuffered: every byte appended is in the save file, where it can be read back.
    openSaveFile(*m_file, path, QIODevice::WriteOnly | QIODevice::Unbuffered);
#ifdef Q_OS_UNIX
    const int flags = ::fcntl(m_file->handle(), F_GETFL);
    m_readable = flags != -1 && (flags & O_ACCMODE) == O_RDWR;
#endif
}

// Without a commit the save file removes what it wrote.
StreamedWrite::~StreamedWrite()
{
    if (m_sync.joinable())
        m_sync.join();
}

void StreamedWrite::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (!m_failed) {
        m_failed = m_file->write(bytes.data(), bytes.size()) != bytes.size() || m_file->error() != QFileDevice::NoError;
        if (!m_failed) {
            m_onDisk += bytes.size();
            if (m_readable)
                return;
        }
    }
    m_held.append(bytes);
}

namespace {
/// The least a thread of readBack reads.
constexpr qint64 readBackPart = qint64(4) << 20;
} // namespace

QByteArray StreamedWrite::readBack()
{
    if (!m_readable)
        return std::exchange(m_held, QByteArray());
    QByteArray bytes(m_onDisk + m_held.size(), Qt::Uninitialized);
#ifdef Q_OS_UNIX
    // A project file of many IDs is tens of megabytes: its parts are read on several threads,
    // each part's pages mapped in one call, not one fault at a time as the read fills them.
    const qint64 parts = std::clamp<qint64>(m_onDisk / readBackPart, 1, 8);
    forEachRunInParallel(parts, [&](qsizetype part) {
        const qint64 from = m_onDisk * part / parts;
        const qint64 to = m_onDisk * (part + 1) / parts;
        prefaultForWriting(bytes.data() + from, size_t(to - from));
        for (qint64 done = from; done < to;) {
            const ssize_t read = ::pread(m_file->handle(), bytes.data() + done, size_t(to - done), off_t(done));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                fail(QT_TRANSLATE_NOOP("FileTools", "Failed to read %1: %2"), m_path,
                     read < 0 ? qt_error_string(errno) : tr(QT_TRANSLATE_NOOP("FileTools", "The file ended early.")));
            done += read;
        }
    });
#endif
    std::copy(m_held.cbegin(), m_held.cend(), bytes.begin() + m_onDisk);
    m_held = QByteArray();
    return bytes;
}

void StreamedWrite::beginSync()
{
    if (!m_sync.joinable() && !m_failed)
        m_sync = syncInBackground(m_file->handle());
}

void StreamedWrite::commit()
{
    if (m_sync.joinable())
        m_sync.join();
    commitSaveFile(*m_file, m_path, !m_failed);
}

void saveFile(const QString& path, const QByteArray& content)
{
    writeFile(path, content, false);
}

void copyFile(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to load %1: %2"), sourcePath, source.errorString());
    const QByteArray content = source.readAll();
    if (source.error() != QFileDevice::NoError)
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to read %1: %2"), sourcePath, source.errorString());
    source.close();
    writeFile(targetPath, content, false);
}

void copyDirectory(const QString& sourceFolder, const QString& targetFolder)
{
    const DirectoryScanner scanner;
    const QString canonicalRoot = QFileInfo(sourceFolder).canonicalFilePath();
    // The whole list is taken before the first write, so a target inside the source is not copied into
    // itself.
    QStringList files;
    QStringList ancestors{canonicalRoot};
    if (!canonicalRoot.isEmpty())
        collectFilesInside(scanner, sourceFolder, canonicalRoot, ancestors, files);

    const QDir source(sourceFolder);
    const QDir target(targetFolder);
    for (const QString& file : std::as_const(files)) {
        const QString targetPath = target.absoluteFilePath(source.relativeFilePath(file));
        writeFile(targetPath, readFile(file, false), false);
    }
}

void ensureParentDirectory(const QString& filePath)
{
    const QDir folder = QFileInfo(filePath).absoluteDir();
    if (!folder.exists())
        folder.mkpath(QStringLiteral("."));
}

bool removeDirectory(const QString& folderPath)
{
    const QFileInfo info(folderPath);
    // A link is removed as a link: whatever it points to lies outside the tree we were asked to remove.
    if (info.isSymLink())
        return QFile::remove(folderPath);
    if (!info.exists())
        return true;

    DirectoryScanner scanner;
    scanner.setIncludeHidden(true);
    const QDir dir(folderPath);
    const QList<QFileInfo> listing = scanner.entries(dir);
    for (const QFileInfo& entry : listing) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (entry.isDir() && !entry.isSymLink() && !removeDirectory(entry.absoluteFilePath()))
            return false;
    }
    for (const QFileInfo& entry : listing) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        // Files, links (to anything, broken ones too) and special files all go with the folder.
        if (!QFile::remove(entry.absoluteFilePath()))
            return false;
    }
    return QDir().rmdir(info.absoluteFilePath());
}

void deleteFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            throw Error(QStringLiteral("Delete file: No name given"), QString(), -1);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::remove(path))
            throw Error(QStringLiteral("%1: Failed to delete file").arg(path), QString(), -1);
    }
}

void touchFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    char first = 0;
    // Writing the first byte back changes the modification time and nothing else.
    if (file.read(&first, 1) == 1 && file.seek(0))
        file.write(&first, 1);
}

void touchFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        touchFile(path);
}

QStringList findFiles(const QStringList& paths, const QStringList& nameFilters)
{
    QStringList result;
    QStringList work = paths;
    // A folder reached a second time (through a link back into the tree) is not listed again.
    QSet<QString> visitedFolders;
    for (qsizetype i = 0; i < work.size(); ++i) {
        const QString entry = work.at(i);
        const QFileInfo info(entry);
        if (info.isDir()) {
            const QString canonical = info.canonicalFilePath();
            if (visitedFolders.contains(canonical))
                continue;
            visitedFolders.insert(canonical);
            const QStringList names = QDir(entry).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
            for (const QString& name : names)
                work.append(entry + QLatin1Char('/') + name);
        } else if (QDir::match(nameFilters, info.fileName())) {
            result.append(QDir::cleanPath(entry));
        }
    }
    return result;
}

QRegularExpression wildcardToRegularExpression(const QString& wildcard, Qt::CaseSensitivity sensitivity)
{
    static const QString specials = QStringLiteral("$(){}\\+.^|");
    QString pattern;
    pattern.reserve(wildcard.size() * 2 + 2);
    pattern += QLatin1Char('^');
    for (const QChar c : wildcard) {
        if (c == QLatin1Char('*')) {
            pattern += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            pattern += QLatin1Char('.');
        } else {
            if (specials.contains(c))
                pattern += QLatin1Char('\\');
            pattern += c;
        }
    }
    pattern += QLatin1Char('$');
    return QRegularExpression(pattern,
                              sensitivity == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                               : QRegularExpression::CaseInsensitiveOption);
}

QString cleanAbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString commonPath(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    const QString& first = paths.constFirst();
    QString candidate;
    QString result;
    while (candidate.size() < first.size()) {
        candidate += first.at(candidate.size());
        for (const QString& path : paths) {
            if (!path.startsWith(candidate, Qt::CaseSensitive))
                return result;
        }
        if (candidate.endsWith(QLatin1Char('/')))
            result = candidate;
    }
    return result;
}

QStringList distinctPathSuffixes(const QStringList& paths)
{
    QList<QStringList> remaining;
    QList<QStringList> suffixes(paths.size());
    remaining.reserve(paths.size());
    for (const QString& path : paths)
        remaining.append(path.split(QLatin1Char('/'), Qt::KeepEmptyParts));

    for (;;) {
        bool moved = false;
        for (qsizetype i = 0; i < remaining.size(); ++i) {
            if (remaining[i].isEmpty())
                continue;
            suffixes[i].prepend(remaining[i].takeLast());
            moved = true;
        }
        if (!moved)
            break;
        bool clash = false;
        for (qsizetype i = 0; i < suffixes.size() && !clash; ++i) {
            for (qsizetype j = i + 1; j < suffixes.size(); ++j) {
                if (suffixes[i] == suffixes[j]) {
                    clash = true;
                    break;
                }
            }
        }
        if (!clash)
            break;
    }

    QStringList result;
    result.reserve(suffixes.size());
    for (const QStringList& suffix : std::as_const(suffixes))
        result.append(suffix.join(QLatin1Char('/')));
    return result;
}

QStringList displayNames(const QStringList& paths)
{
    QStringList fileNames;
    QHash<QString, QStringList> byName;
    fileNames.reserve(paths.size());
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        fileNames.append(name);
        byName[name].append(path);
    }
    for (auto it = byName.begin(); it != byName.end();) {
        if (it->size() == 1) {
            it = byName.erase(it);
        } else {
            *it = distinctPathSuffixes(*it);
            ++it;
        }
    }

    QStringList result;
    result.reserve(fileNames.size());
    for (const QString& name : std::as_const(fileNames)) {
        auto it = byName.find(name);
        if (it != byName.end() && !it->isEmpty())
            result.append(it->takeFirst());
        else
            result.append(name);
    }
    return result;
}

QString escapeString(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 7:
            result += QLatin1String("\\a");
            break;
        case 8:
            result += QLatin1String("\\b");
            break;
        case 9:
            result += QLatin1String("\\t");
            break;
        case 10:
            result += QLatin1String("\\n");
            break;
        case 11:
            result += QLatin1String("\\v");
            break;
        case 12:
            result += QLatin1String("\\f");
            break;
        case 13:
            result += QLatin1String("\\r");
            break;
        case '"':
            result += QLatin1String("\\\"");
            break;
        case '\\':
            result += QLatin1String("\\\\");
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

QString unescapeString(const QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString result;
    result.reserve(text.size());
    appendUnescaped(result, text);
    return result;
}

void appendUnescaped(QString& result, QStringView text)
{
    const qsizetype length = text.size();
    const char16_t* units = text.utf16();
    // The runs between escapes are appended whole.
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (units[i] != u'\\')
            continue;
        if (i + 1 == length)
            break;
        result.append(text.sliced(plainStart, i - plainStart));
        const char16_t next = units[++i];
        plainStart = i + 1;
        switch (next) {
        case u'"':
        case u'\'':
        case u'?':
        case u'\\':
            result += QChar(next);
            break;
        case u'a':
            result += QChar(7);
            break;
        case u'b':
            result += QChar(8);
            break;
        case u'f':
            result += QChar(12);
            break;
        case u'n':
            result += QChar(10);
            break;
        case u'r':
            result += QChar(13);
            break;
        case u't':
            result += QChar(9);
            break;
        case u'v':
            result += QChar(11);
            break;
        default:
            // Numeric escapes are not resolved: the pair stays as written.
            plainStart = i - 1;
            break;
        }
    }
    result.append(text.sliced(plainStart));
}

QString replaceTypographicSymbols(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("(TM)"), QString(QChar(0x2122)));
    result.replace(QLatin1String("(R)"), QString(QChar(0x00AE)));
    result.replace(QLatin1String("(C)"), QString(QChar(0x00A9)));
    result.replace(QLatin1String("(c)"), QString(QChar(0x00A9)));
    return result;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace FileTools
