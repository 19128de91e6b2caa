#pragma once

// The XLIFF loader's table of a file as its load read it: the spans of its units and groups in
// the file's bytes, and what the load reported of each unit. A save of the file splices
// the table: it copies the bytes of every unit nobody changed and writes only the others.
// Used by src/loaders/fileloaderxliff*.cpp and their tests only.

#include "core/loadedfiles.h"
#include "loaders/xmlcontent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <limits>
#include <memory>
#include <optional>

namespace xliff {

/// One unit with an id, as the load found it. Kept for every unit of every file the session
/// read: its id is not held but read from the bytes, which every save of the file reads.
struct UnitSpan
{
    /// Its start tag's '<'.
    qsizetype start = 0;
    /// Digests of the texts the load reported of it (see textDigest).
    size_t text = 0;
    size_t source = 0;
    /// From start to the end of its end tag.
    quint32 size = 0;
    /// The white space in front of it.
    quint32 leadSize = 0;
    /// Where its id's value starts in its start tag, from start.
    quint32 idAt = 0;
    /// The hash of its id (see SpanTable::idHash).
    quint32 idHash = 0;
    /// The innermost group around it, -1 for none.
    qint32 group = -1;
    /// Marked translate="no".
    bool untranslatable : 1 = false;
    /// The last unit of its id: the one the load read.
    bool lastOfId : 1 = true;
    /// Its id names no ID a project can hold (see unheldId): the load made no node for it, so
    /// no node holding it is no delete, and a save keeps it as it stands.
    bool unheld : 1 = false;
    /// Its id's value is its id in UTF-8 (no reference, no white space an XML reader changes);
    /// else the table keeps the id as it reads (SpanTable::spelledIds).
    bool plainId : 1 = true;
    /// The size of its id's value; noIdSize where it does not fit (the value then ends at its
    /// quote).
    quint16 idSize = 0;
    static constexpr quint16 noIdSize = 0xFFFF;

    /// Where the white space in front of it starts (its start tag where there is none).
    qsizetype lead() const { return start - leadSize; }
    qsizetype end() const { return start + size; }
};

/// One group that held units or groups when the file was read.
struct GroupSpan
{
    qsizetype lead = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    qint32 parent = -1;
    /// Holds something a save never takes out (a unit without id, a binary unit).
    bool keeps = false;
};

/// A file as its load read it. Made by scanSpans, then completed by the load.
struct SpanTable
{
    /// The file's bytes, read as bytes (line ends as they are). Null in the table kept for the
    /// session (SpanTables gives them back from disk or from where a save kept them); a save
    /// splices a copy that holds them (a cheap one: the lists are shared).
    QByteArray bytes;
    QList<UnitSpan> units;
    QList<GroupSpan> groups;
    /// The last unit of each id by the id's hash: a table of unit places (-1 for none) whose
    /// size is a power of two, each id at the first place from its hash on that holds it.
    QList<qint32> idSlots;
    /// The ids of the units whose id is not plain (UnitSpan::plainId), by unit.
    QHash<qint32, QString> spelledIds;
    /// The first file's body: the end of its start tag, the white space before its end tag
    /// and that end tag's '<' (bodyClose -1 where the body is an empty-element tag, which
    /// then starts at bodyOpenEnd and ends at bodyEmptyEnd).
    qsizetype bodyOpenEnd = -1;
    qsizetype bodyCloseLead = -1;
    qsizetype bodyClose = -1;
    qsizetype bodyEmptyEnd = -1;
    /// The white space before the body's start tag.
    QByteArray bodyLead;
    /// The namespace prefix of the body's tag with its colon ("" for none).
    QByteArray prefix;
    /// The "xml:space" of the first unit with an id, which the units a save adds follow.
    QString unitSpace;
    /// The file is in Latin-1 or UTF-16: bytes holds it in UTF-8 (see XmlFileEncoding::utf8Of),
    /// and a save writes it back in its own encoding.
    bool reencodes = false;
    XmlFileEncoding encoding;

    /// What the load reported, and so what tells a unit changed: the language it was read
    /// as, whether as the source language, where the texts were (the target, or where
    /// textsInTargets, the target or a target-less unit's source; the source where
    /// textsInSources), and whether each unit's source was the project's source text.
    QString language;
    bool sourceLanguage = false;
    bool textsInTargets = false;
    /// With textsInTargets: a unit without a target has its text in its source (the file's
    /// sources are in its own language, see keepsSourcesInOwnLanguage).
    bool targetlessInSources = false;
    bool textsInSources = false;
    bool reportsSources = false;
    /// The source language the first file element names ("" for none): the language of the
    /// texts its units' sources hold, whatever the project's source language is now.
    QString fileSourceLanguage;
    /// The frame of a file this session made (see FileLoaderXLIFF::newFileTable): every ID is
    /// new to it.
    bool madeNew = false;

    /// The line of a place in the bytes.
    int lineAt(qsizetype at) const;
    /// The id of unit u, read from the bytes.
    QString unitId(qsizetype u) const;
    /// Whether unit u has the id.
    bool unitIdIs(qsizetype u, QStringView id) const;
    /// Whether units a and b have the same id.
    bool sameId(qsizetype a, qsizetype b) const;
    /// The last unit with the id; -1 for none.
    qsizetype lastUnitOf(QStringView id) const;
    /// The hash an id is found by.
    static quint32 idHash(QStringView id);
    /// The hash of unit u's id, read from the bytes.
    quint32 unitIdHash(qsizetype u) const;

private:
    /// The bytes of a plain id's value.
    QByteArrayView idBytes(const UnitSpan& unit) const;
};

/// Reads the spans of a UTF-8 file's bytes; false where it cannot be sure of them (another
/// encoding, a unit inside a unit, an id spelled with an entity the document does not declare
/// with its value, bytes no XML).
/// refusal, where given: set where the file is one that no reader should read further (the
/// entities of its document type expand beyond what Qt's reader allows).
struct SpanRefusal
{
    QString message;
    int line = -1;
};
bool scanSpans(const QByteArray& bytes, SpanTable& table, SpanRefusal* refusal = nullptr);
/// The most a unit's size, the white space in front of it or the place of its id in its start
/// tag may be (UnitSpan keeps them in 32 bits): a file with more has no table.
inline constexpr qsizetype maxSpanSize = std::numeric_limits<quint32>::max();
/// Completes a table whose spans a scan of bytes took: its ids' places (placeIds), and what a
/// save asks of the table when the file did not say.
void completeSpans(SpanTable& table);
/// Makes the table of the last unit of each id, and marks each unit whether it is the last of
/// its id: the one builder of the id slots, for a table a scan made and one unpacked alike.
void placeIds(SpanTable& table);
/// For each unit of a completed table, the first unit of its id (itself where it is the first).
QList<qint32> firstUnitsOfIds(const SpanTable& table);

/// The digest of a text as the model keeps it (line separators made line feeds).
size_t textDigest(const QString& text);

/// A table as the session keeps it (see SpanTables): a save unpacks it. Most of a unit's places
/// are a few bytes, and so they are kept: every unit of every file the session read has one.
struct PackedSpanTable
{
    /// The table without its units and the places of its ids, and without its bytes.
    SpanTable frame;
    /// Per unit in order: its places as numbers of seven bits a byte (where the white space in
    /// front of it starts, from the end of the unit before; that white space's size; its id's
    /// place and size; its own size), a byte of its marks, and its group where it is not the
    /// group of the unit before.
    QByteArray places;
    QList<size_t> texts;
    /// The digests of the units' sources, where any is not that of an empty text.
    QList<size_t> sources;
};
PackedSpanTable packSpans(const SpanTable& table);
/// The table as it was packed, with the bytes it was read from (its ids' hashes are read from
/// them again).
SpanTable unpackSpans(const PackedSpanTable& packed, const QByteArray& bytes);

/// The tables of the files a loader read, by path, for the session: replaced when a file is
/// read again. The bytes each was read from are not held in memory but in LoadedFiles: on disk
/// until a save writes over them, then in the loader's scratch folder. Loads and saves on
/// several threads share it.
class SpanTables
{
public:
    /// The table of the file at path, read from the bytes onDisk (the table's own bytes, their
    /// text in UTF-8, are dropped).
    void set(const QString& path, std::shared_ptr<SpanTable> table, const QByteArray& onDisk);
    void remove(const QString& path);
    /// The table of the file at path as its load read it, with the bytes it was read from,
    /// given those the disk holds now; none where the loader holds no table of the file, or
    /// neither the disk nor a save holds its bytes any more (another program wrote the file
    /// before any save of this session did).
    /// diskDigest: set to their digest where onDisk are those bytes, else emptied. asLoaded,
    /// where given: set to those bytes as the file held them (in its own encoding).
    std::optional<SpanTable> find(const QString& path, const QByteArray& onDisk, QByteArray* diskDigest,
                                  QByteArray* asLoaded = nullptr) const;
    /// The table of the file at path read again from the bytes its load read, in the role the
    /// file has now: the bytes it was read from stay (the table's own bytes are dropped).
    void replaceTable(const QString& path, std::shared_ptr<SpanTable> table);
    bool has(const QString& path) const;
    /// See LoadedFiles::setUnchangedReadAgain.
    void setUnchangedReadAgain(const QSet<QString>& keys) { m_loaded.setUnchangedReadAgain(keys); }
    /// Whether a load of the file keeps its table (LoadedFiles::keepsFirstRead).
    bool keepsFirstRead(const QString& path) const { return has(path) && m_loaded.keepsFirstRead(path); }
    /// A save is about to write `written` over the file at path, whose disk holds onDisk: where
    /// they are the bytes its table was read from, of the digest find told (empty for others),
    /// they are kept for the next saves.
    void keepBefore(const QString& path, const QByteArray& onDisk, const QByteArray& diskDigest,
                    const QByteArray& written)
    {
        m_loaded.keepBefore(path, onDisk, diskDigest, written);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<const PackedSpanTable>> m_tables;
    LoadedFiles m_loaded;
};

} // namespace xliff
