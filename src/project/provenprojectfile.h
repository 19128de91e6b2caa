#pragma once

#include <QByteArray>
#include <QString>

/// The bytes of a project file as it was last opened or saved, by their size and hash, with
/// the file's absolute name (the folder that the paths in them are relative to). Bytes that
/// opened once open again: equal bytes need no new proof. (Whether the file still holds them
/// is told by the bytes themselves, not by the hash.)
struct ProvenProjectFile
{
    QString fileName;
    qsizetype size = -1;
    size_t hash = 0;

    static ProvenProjectFile of(const QString& fileName, const QByteArray& bytes);
    bool operator==(const ProvenProjectFile& other) const = default;
};
