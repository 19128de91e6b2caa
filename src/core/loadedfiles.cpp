/*
 * Remembers what the last load of each file read, as a digest, a size and an encoding under the
 * file's clean absolute path, so that saves can start from those bytes. A load calls set; a save
 * asks loadedBytes for its base, then calls keepBefore ahead of writing, or keepRemoved ahead of
 * removing. Both lead to keep, which puts the loaded bytes in a scratch folder while the disk
 * still has them. The mutex guards the map and the folder, while hashing and copying run outside
 * it.
 */
#include "core/loadedfiles.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/keptfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

LoadedFiles::LoadedFiles() = default;
// Defined here, where QTemporaryDir is a complete type, as the unique_ptr to it needs. Its
// destructor removes the scratch folder.
LoadedFiles::~LoadedFiles() = default;

QString LoadedFiles::key(const QString& path)
{
    return FileTools::cleanAbsolutePath(path);
}

// A null array gives the digest of an empty one, since the pointer passed on is never null.
QByteArray LoadedFiles::digest(const QByteArray& bytes)
{
    SaveInputs inputs;
    inputs.addBytes(&bytes);
    return inputs.result();
}

QByteArray LoadedFiles::set(const QString& path, const QByteArray& bytes, const QString& encoding)
{
    const QString name = key(path);
    // Hashed before the lock is taken, so that other threads need not wait. Four bytes are enough
    // for the longest byte-order mark, that of UTF-32.
    File file{digest(bytes), bytes.size(), encoding, bytes.left(4), QString(), false};
    const QMutexLocker lock(&m_mutex);
    // What an earlier load read is no base any more.
    if (const auto it = m_files.constFind(name); it != m_files.cend() && it->kept())
        QFile::remove(it->keptPath);
    return m_files.insert(name, std::move(file))->digest;
}

// The keys must come from key(): keepsFirstRead looks up the cleaned path.
void LoadedFiles::setUnchangedReadAgain(const QSet<QString>& keys)
{
    const QMutexLocker lock(&m_mutex);
    m_unchangedReadAgain = keys;
}

bool LoadedFiles::keepsFirstRead(const QString& path) const
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    return m_unchangedReadAgain.contains(name) && m_files.contains(name);
}

void LoadedFiles::forget(const QString& path)
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    // The entry holds the name of the scratch file, so the file goes first, while its name is
    // still known.
    if (const auto it = m_files.constFind(name); it != m_files.cend() && it->kept())
        QFile::remove(it->keptPath);
    m_files.remove(name);
}

// Gives a copy, which the caller reads without the lock; later changes to the entry do not show in
// it.
std::optional<LoadedFiles::File> LoadedFiles::find(const QString& path) const
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    const auto it = m_files.constFind(name);
    if (it == m_files.cend())
        return std::nullopt;
    return *it;
}

// Call this only where kept() is true, as keptPath is empty otherwise. The digest is checked at
// each read because the scratch name may be a hard link, whose bytes change if a program writes
// into the file in place.
std::optional<QByteArray> LoadedFiles::File::keptBytes() const
{
    QByteArray bytes = FileTools::readFile(keptPath, false);
    if (!holdsLoaded(*this, bytes))
        return std::nullopt;
    return bytes;
}

// The path serves the error alone; the bytes come from keptPath.
QByteArray LoadedFiles::File::unpacked(const QString& path) const
{
    std::optional<QByteArray> bytes = keptBytes();
    if (!bytes)
        throw Error(QCoreApplication::translate("LoadedFiles",
                                                "The bytes of '%1' as loaded were kept for the saves of this "
                                                "session, but they changed since: reload the file.")
                        .arg(QFileInfo(path).fileName()),
                    path);
    return *std::move(bytes);
}

bool LoadedFiles::holdsLoaded(const File& file, const QByteArray& bytes)
{
    // The size goes first: where it differs, nothing need be hashed.
    return bytes.size() == file.size && digest(bytes) == file.digest;
}

// Works in three steps: it checks the entry and takes a scratch name under the lock, links or
// copies without it, then checks again under the lock before recording the name.
void LoadedFiles::keep(const QString& path, const QByteArray& bytes, const QByteArray& bytesDigest)
{
    const QString name = key(path);
    QString kept;
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_files.constFind(name);
        if (it == m_files.cend() || it->kept() || bytes.size() != it->size || bytesDigest != it->digest)
            return;
        if (!m_scratch) {
            m_scratch = std::make_unique<QTemporaryDir>();
            if (!m_scratch->isValid()) {
                // Back to null, so that the next keep tries to make a folder again.
                m_scratch.reset();
                throw Error(QCoreApplication::translate("LoadedFiles",
                                                        "Cannot keep the bytes of '%1' as loaded: no "
                                                        "scratch folder can be made")
                                .arg(QFileInfo(path).fileName()),
                            path);
            }
        }
        // Counted up under the lock, so that no two threads get the same name.
        kept = m_scratch->filePath(QString::number(++m_keptCount));
    }
    // Without the lock: the threads that save other files at once need not wait. Where the
    // system can, the file that holds the bytes gets a second name (the save puts a new file
    // in its place, and the old one lives on under that name): nothing is copied. The bytes
    // read back are checked against the digest, should the file change under that name.
    bool linked = false;
#ifdef Q_OS_UNIX
    // A link fails across file systems, for one; the bytes in hand are then written out instead.
    linked = ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0;
#endif
    if (!linked)
        FileTools::writeFile(kept, bytes, false);
    const QMutexLocker lock(&m_mutex);
    // Looked up afresh: the map may have changed while unlocked, which would leave the earlier
    // iterator dangling.
    const auto it = m_files.find(name);
    // A load of the file since, or another keep, made these bytes no base.
    if (it == m_files.end() || it->kept() || it->digest != bytesDigest) {
        QFile::remove(kept);
        return;
    }
    it->keptPath = kept;
}

void LoadedFiles::keepBefore(const QString& path, const QByteArray& diskBytes, const QByteArray& diskDigest,
                             const QByteArray& written)
{
    if (!diskDigest.isEmpty() && written != diskBytes)
        keep(path, diskBytes, diskDigest);
}

void LoadedFiles::keepBefore(const QString& path, const QByteArray& diskBytes, const QByteArray& written)
{
    if (written == diskBytes)
        return;
    const std::optional<File> file = find(path);
    // kept() is asked before holdsLoaded, which would hash the whole file for nothing on each
    // later save.
    if (file && !file->kept() && holdsLoaded(*file, diskBytes))
        keep(path, diskBytes, file->digest);
}

void LoadedFiles::keepRemoved(const QString& path, const QByteArray& diskBytes)
{
    const std::optional<File> file = find(path);
    if (!file)
        return;
    // If keep throws, the mark below is not set and the entry stays as it was.
    if (!file->kept() && holdsLoaded(*file, diskBytes))
        keep(path, diskBytes, file->digest);
    const QMutexLocker lock(&m_mutex);
    const auto it = m_files.find(key(path));
    // Bytes that are not kept (another program wrote over the file before any save) are no
    // base to bring back.
    if (it != m_files.end() && it->kept())
        it->removed = true;
}

void LoadedFiles::setRestored(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    // Only the mark goes. keptPath stays, so later saves still start from the loaded bytes.
    if (const auto it = m_files.find(key(path)); it != m_files.end())
        it->removed = false;
}

std::optional<QByteArray> LoadedFiles::loadedBytes(const QString& path, const QByteArray& diskBytes,
                                                   QByteArray* diskDigest) const
{
    if (diskDigest)
        diskDigest->clear();
    const std::optional<File> file = find(path);
    if (!file)
        return std::nullopt;
    if (holdsLoaded(*file, diskBytes)) {
        if (diskDigest)
            *diskDigest = file->digest;
        return diskBytes;
    }
    // The disk now holds other bytes, such as an earlier save's. diskDigest stays empty, which
    // makes keepBefore leave them alone.
    if (file->kept())
        return file->keptBytes();
    return std::nullopt;
}
