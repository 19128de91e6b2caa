/*
 * Tracks which encoding each file's bytes are in: a read sets it, a prepared save leaves a digest
 * as a pending change, and a lookup given bytes of that digest adopts the new encoding.
 */
#include "loaders/fileencodings.h"

#include "core/loadedfiles.h"

#include <QMutexLocker>

void FileEncodings::setRead(const QString& path, const QString& encoding)
{
    const QMutexLocker lock(&m_mutex);
    // Replacing the whole entry also drops a save still pending.
    m_entries.insert(LoadedFiles::key(path), Entry{encoding, QByteArray(), QString()});
}

QString FileEncodings::of(const QString& path, const QByteArray& bytes, const QString& fallback)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_entries.find(LoadedFiles::key(path));
    if (found == m_entries.end())
        return fallback;
    if (!found->preparedDigest.isEmpty() && LoadedFiles::digest(bytes) == found->preparedDigest) {
        // The save's bytes reached the file: it is in their encoding from now on.
        found->read = found->prepared;
        // With the digest gone, later lookups answer the new encoding whatever bytes they bring.
        found->preparedDigest.clear();
        found->prepared.clear();
    }
    return found->read;
}

void FileEncodings::setPrepared(const QString& path, const QByteArray& bytes, const QString& encoding)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_entries.find(LoadedFiles::key(path));
    // Without a recorded read nothing is stored, so lookups still answer their fallback.
    if (found == m_entries.end())
        return;
    found->preparedDigest = LoadedFiles::digest(bytes);
    found->prepared = encoding;
}
