#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The bytes of a project file as it was last opened or saved, by their size and hash, with
/// the file's absolute name (the folder that the paths in them are relative to). Bytes that
/// opened once open again: equal bytes need no new proof. (Whether the file still holds them
/// is told by the bytes themselves, not by the hash.)
struct ProvenProjectFile
{
    QString fileName;
    qsizetype size = -1;
    size_t hash = 0;
    /// The languages of the project the bytes hold, sorted, as the check of each ID compared
    /// its translations with them; where known (an open or a proof tells them). A later
    /// proof need not read again the IDs of a run of these bytes that it finds unchanged
    /// while the project keeps these languages.
    std::optional<QStringList> languages;

    static ProvenProjectFile of(const QString& fileName, const QByteArray& bytes);
    /// Whether the file on disk holds other bytes than these, compared by their size and then
    /// by their hash: another program changed or replaced it. False for a file that is gone
    /// (nothing another program wrote is lost by writing it again) or for bytes of no file.
    bool changedOnDisk() const;
    /// The same bytes of the same file; what is known of them beside does not count.
    bool operator==(const ProvenProjectFile& other) const
    {
        return fileName == other.fileName && size == other.size && hash == other.hash;
    }
};
