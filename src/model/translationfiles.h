#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtGlobal>

class IFrameworkInfo;

/// The files of a translation path: nothing when it does not exist; the path itself when
/// it is a file or the framework keeps one file per language; else the directory's files
/// with the framework's default extension, as absolute paths ordered by name.
QStringList listTranslationFiles(const IFrameworkInfo* framework, const QString& path);

/// Total size of the regular files among the paths and their latest modification time in
/// seconds since 1970 UTC; other paths contribute nothing.
void filesSizeAndModificationTime(const QStringList& files, qint64& size, qint64& modificationTime);

/// What a file held when it was last read or written: whether it existed, its size and the
/// hash of its bytes. The modification time is left out on purpose: a copy that keeps it
/// (cp -p, tar, rsync -t) may bring other bytes of the same size.
struct FileContentState
{
    bool exists = false;
    qint64 size = 0;
    quint64 hash = 0;

    friend bool operator==(const FileContentState&, const FileContentState&) = default;
};

/// The file's state now; a file that cannot be read counts by its size alone.
FileContentState fileContentState(const QString& path);
/// The state of a file that holds these bytes.
FileContentState fileContentStateOfBytes(const QByteArray& bytes);

/// A hash of the readable files' contents in list order, for telling whether they changed
/// while the program runs (it is not kept anywhere and may differ between runs).
quint64 filesContentHash(const QStringList& files);
/// The same from the files' states.
quint64 statesContentHash(const QList<FileContentState>& states);
