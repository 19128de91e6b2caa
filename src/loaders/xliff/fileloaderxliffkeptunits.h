#pragma once

// What an XLIFF save keeps of a language's file it wrote, so that the next save of the file
// copies the units whose inputs did not change instead of writing them again. Used by
// src/loaders/fileloaderxliff*.cpp and their tests only.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class CompactText;
class ConceptNode;

namespace xliff {

/// The units of a language's file as a streamed save wrote them from a template, each with a
/// hash of what the save put into it. A later save of the file, while the file holds these
/// bytes and is written from the same template's layout in the same way (context), copies a
/// unit whose inputs hash alike, where the unit is the writer's own: it came out as the
/// file's unit of its ID held it before, so that the same inputs give the same bytes. The
/// hashes are keyed anew in each process, so no edited text can be made to pass for the old.
struct KeptUnits
{
    /// The digest of the file's bytes (see digestOf).
    QByteArray digest;
    /// The digest of the template the units were written from.
    QByteArray templateDigest;
    /// What the units' bytes depend on besides their own inputs (see contextHash).
    quint64 context = 0;
    struct Unit
    {
        /// See unitInputsHash.
        quint64 inputs = 0;
        quint32 start = 0;
        quint32 size = 0;
        /// Whether the writer gives the unit's bytes back from its inputs.
        bool copyable = false;
        /// Whether the inputs hold the source language's text: not where the unit was written
        /// from its bytes with the template's source as it is (texts in targets).
        bool withSource = true;
    };
    /// Per unit of the template's layout, by its position there.
    QList<Unit> units;

    static QByteArray digestOf(const QByteArray& bytes);
};

/// A unit's place and hash in the bytes a save makes, gathered while its runs are written.
struct KeptUnitSpan
{
    qsizetype unit = -1;
    quint64 inputs = 0;
    qsizetype start = 0;
    qsizetype size = 0;
    bool copyable = false;
    bool withSource = true;
};

/// The units kept for each file, shared by the loaders of the saves' files.
class KeptUnitFiles
{
public:
    std::shared_ptr<const KeptUnits> find(const QString& path);
    /// Null forgets the file's.
    void set(const QString& path, std::shared_ptr<const KeptUnits> units);

private:
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<const KeptUnits>> m_files;
};

/// What one save of one file knows of its kept units: those it may copy (null for none)
/// and those it makes for the next save.
struct KeptUnitsSave
{
    std::shared_ptr<const KeptUnits> usable;
    /// The file's old bytes, which the usable units are copied from.
    QByteArray oldBytes;
    /// The digest of the template the save writes the file from.
    QByteArray templateDigest;
    /// Made by the save, given its digest once its bytes are known; null for none.
    std::shared_ptr<KeptUnits> made;
};

} // namespace xliff
