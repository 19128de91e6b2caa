/*
 * Remembers, per file path, the size, digest, encoding and first four bytes of what was loaded, so
 * that later bytes can be compared with it. An entry made by set() may get a copy of its bytes
 * from keep(), written to a scratch folder and read back by File::unpacked(). One mutex guards the
 * map, the folder and the counter.
 */
#include "loaders/scripts/loadedfiles.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/keptfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryDir>

LoadedFiles::LoadedFiles() = default;
LoadedFiles::~LoadedFiles() = default;

// Symbolic links are not resolved: "a/../b.txt" and "b.txt" share an entry, a link and its target
// do not.
QString LoadedFiles::key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray LoadedFiles::digest(const QByteArray& bytes)
{
    SaveInputs inputs;
    inputs.addBytes(&bytes);
    return inputs.result();
}

void LoadedFiles::set(const QString& path, const QByteArray& bytes, const QString& encoding)
{
    const QString name = key(path);
    // Hashed before the lock is taken, so other threads need not wait for it.
    File file{digest(bytes), bytes.size(), encoding, bytes.left(4), QString()};
    const QMutexLocker lock(&m_mutex);
    // What an earlier load read is no base any more.
    if (const auto it = m_files.constFind(name); it != m_files.cend() && it->kept())
        QFile::remove(it->keptPath);
    m_files.insert(name, std::move(file));
}

void LoadedFiles::forget(const QString& path)
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    if (const auto it = m_files.constFind(name); it != m_files.cend() && it->kept())
        QFile::remove(it->keptPath);
    m_files.remove(name);
}

std::optional<LoadedFiles::File> LoadedFiles::find(const QString& path) const
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    const auto it = m_files.constFind(name);
    if (it == m_files.cend())
        return std::nullopt;
    return *it;
}

QByteArray LoadedFiles::File::unpacked() const
{
    return FileTools::readFile(keptPath, false);
}

bool LoadedFiles::holdsLoaded(const File& file, const QByteArray& bytes)
{
    // The size goes first, which spares the hashing when lengths differ.
    return bytes.size() == file.size && digest(bytes) == file.digest;
}

void LoadedFiles::keep(const QString& path, const QByteArray& bytes)
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    const auto it = m_files.find(name);
    if (it == m_files.end() || it->kept() || bytes.size() != it->size)
        return;
    if (!m_scratch) {
        m_scratch = std::make_unique<QTemporaryDir>();
        if (!m_scratch->isValid()) {
            // Without the reset, the next call would take the invalid folder for a ready one.
            m_scratch.reset();
            throw Error(QCoreApplication::translate("LoadedFiles",
                                                    "Cannot keep the bytes of '%1' as loaded: no "
                                                    "scratch folder can be made")
                            .arg(QFileInfo(path).fileName()),
                        path);
        }
    }
    // The counter only grows, so after "1" is removed the next copy is "2".
    const QString kept = m_scratch->filePath(QString::number(++m_keptCount));
    FileTools::writeFile(kept, bytes, false);
    // Set last, so an exception while writing leaves the entry without a copy.
    it->keptPath = kept;
}
