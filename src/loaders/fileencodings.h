#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

/// The encoding each file of a script's framework was last read in, and the one a save wrote
/// it in where that changed: a file read in one encoding is decoded as it was read when the
/// project's encoding changed since, and written in the new one. Shared by the threads that
/// read and save files at once.
class FileEncodings
{
public:
    /// The file was read in the encoding.
    void setRead(const QString& path, const QString& encoding);
    /// The encoding the file's bytes are in: the one a save wrote them in when they are the
    /// bytes it prepared, else the one the file was read in, else `fallback` (a file this
    /// loader has not read).
    QString of(const QString& path, const QByteArray& bytes, const QString& fallback);
    /// A save prepared the bytes for the file in the encoding; until they are on disk, the
    /// file stays in the encoding it was read in.
    void setPrepared(const QString& path, const QByteArray& bytes, const QString& encoding);

private:
    struct Entry
    {
        QString read;
        /// The digest of the bytes a save prepared in another encoding, and that encoding.
        QByteArray preparedDigest;
        QString prepared;
    };

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};
