#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

/// The bytes of each file as its last load read them, with the encoding they were read in:
/// what every save of the session writes the file from, whatever a save wrote since. A load
/// of the file replaces them (a reload after another program changed it, a new binding).
/// Shared by the threads that read and save files at once.
class LoadedFiles
{
public:
    struct File
    {
        QByteArray bytes;
        QString encoding;
    };

    /// The file was read whole, in the encoding.
    void set(const QString& path, const QByteArray& bytes, const QString& encoding);
    /// The file is new: a save writes it whole (it was removed, or set aside to be replaced).
    void forget(const QString& path);
    /// The file as its last load read it; none where this loader has not read it.
    std::optional<File> find(const QString& path) const;

private:
    static QString key(const QString& path);

    mutable QMutex m_mutex;
    QHash<QString, File> m_files;
};
