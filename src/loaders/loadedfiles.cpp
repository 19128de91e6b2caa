/*
 * Maps normalized paths to file contents, with one mutex held around each access to the hash.
 */
#include "loaders/loadedfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

QString LoadedFiles::key(const QString& path)
{
    // Makes "a/../b" and "b" one entry; symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void LoadedFiles::set(const QString& path, const QByteArray& bytes, const QString& encoding)
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    m_files.insert(name, File{bytes, encoding});
}

std::optional<LoadedFiles::File> LoadedFiles::find(const QString& path) const
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    const auto it = m_files.constFind(name);
    if (it == m_files.cend())
        return std::nullopt;
    // Copied before the lock is released, so a later set or forget leaves the caller's copy
    // intact.
    return *it;
}

void LoadedFiles::forget(const QString& path)
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    m_files.remove(name);
}
