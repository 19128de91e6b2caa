// The XLIFF loader: the tables of spans the session keeps of the files it read, packed, and
// unpacked for the save that splices one.

#include "loaders/xliff/fileloaderxliffspans.h"

#include <algorithm>

namespace xliff {

namespace {

/// Writes number at out, seven bits a byte, and moves out past it (ten bytes at most).
void writeNumber(char*& out, quint64 number)
{
    // The lowest seven bits go first, and the high bit says that more follow: 300 becomes 0xAC
    // 0x02.
    while (number >= 0x80) {
        *out++ = char(0x80 | (number & 0x7F));
        number >>= 7;
    }
    *out++ = char(number);
}

// Nothing in the bytes tells which number comes next, so unpackSpans must read them in exactly the
// order packSpans wrote them.
quint64 readNumber(const char*& at)
{
    quint64 number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = uchar(*at++);
        number |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return number;
    }
}

// The marks of a unit in its packed places.
constexpr char untranslatableMark = 1;
constexpr char unheldMark = 2;
constexpr char plainIdMark = 4;
// Set where a group number follows the marks; without it the unit is in the group of the unit
// before.
constexpr char groupMark = 16;

size_t emptyTextDigest()
{
    static const size_t digest = textDigest(QString(QLatin1String("")));
    return digest;
}

} // namespace

// Stores each unit relative to the one before it. What can be worked out again is not stored: the
// id's hash, the id slots and lastOfId. A place added to UnitSpan must be written here and read in
// unpackSpans at the same point.
PackedSpanTable packSpans(const SpanTable& table)
{
    PackedSpanTable packed;
    packed.frame = table;
    packed.frame.bytes = QByteArray();
    packed.frame.units = QList<UnitSpan>();
    packed.frame.idSlots = QList<qint32>();
    const qsizetype count = table.units.size();
    // At most: ten bytes for the gap, five for each place and the group, three for the id's
    // size, one for the marks.
    constexpr qsizetype mostPerUnit = 34;
    // Sized for the worst case so the loop can write without checks; a larger field in UnitSpan
    // needs a larger mostPerUnit.
    packed.places = QByteArray(count * mostPerUnit, Qt::Uninitialized);
    char* out = packed.places.data();
    packed.texts.reserve(count);
    qsizetype previousEnd = 0;
    qint32 group = -1;
    for (const UnitSpan& unit : table.units) {
        // Units follow each other in the file: what stands between them is mostly short.
        const qint64 gap = unit.lead() - previousEnd;
        // The sign goes into the lowest bit, which keeps small gaps of either sign short: 5 is
        // written as 10, and -3 as 7.
        writeNumber(out, gap >= 0 ? quint64(gap) << 1 : (quint64(-gap) << 1) | 1);
        writeNumber(out, unit.leadSize);
        writeNumber(out, unit.idAt);
        writeNumber(out, unit.idSize);
        writeNumber(out, unit.size);
        *out++ = char((unit.untranslatable ? untranslatableMark : 0) | (unit.unheld ? unheldMark : 0)
                      | (unit.plainId ? plainIdMark : 0) | (unit.group != group ? groupMark : 0));
        // One is added because -1, no group, cannot be written as an unsigned number: it becomes
        // 0, and group 4 becomes 5. Both loops start from -1, so units ahead of the first group
        // write nothing.
        if (unit.group != group)
            writeNumber(out, quint64(qint64(unit.group) + 1));
        previousEnd = unit.end();
        group = unit.group;
        packed.texts.append(unit.text);
    }
    // Gives back what the worst case reserved and the units did not use.
    packed.places.truncate(out - packed.places.constData());
    packed.places.squeeze();
    if (std::any_of(table.units.cbegin(), table.units.cend(),
                    [](const UnitSpan& unit) { return unit.source != emptyTextDigest(); })) {
        packed.sources.reserve(count);
        for (const UnitSpan& unit : table.units)
            packed.sources.append(unit.source);
    }
    return packed;
}

// Replays the writes of packSpans. The bytes must be those the table was scanned from, in UTF-8,
// as the ids are read at the stored places.
SpanTable unpackSpans(const PackedSpanTable& packed, const QByteArray& bytes)
{
    SpanTable table = packed.frame;
    table.bytes = bytes;
    const qsizetype count = packed.texts.size();
    table.units.resize(count);
    const char* at = packed.places.constData();
    qsizetype previousEnd = 0;
    qint32 group = -1;
    for (qsizetype u = 0; u < count; ++u) {
        UnitSpan& unit = table.units[u];
        const quint64 gap = readNumber(at);
        const qsizetype lead = previousEnd + ((gap & 1) ? -qsizetype(gap >> 1) : qsizetype(gap >> 1));
        unit.leadSize = quint32(readNumber(at));
        unit.start = lead + unit.leadSize;
        unit.idAt = quint32(readNumber(at));
        unit.idSize = quint16(readNumber(at));
        unit.size = quint32(readNumber(at));
        const char marks = *at++;
        if (marks & groupMark)
            group = qint32(qint64(readNumber(at)) - 1);
        unit.group = group;
        unit.untranslatable = marks & untranslatableMark;
        unit.unheld = marks & unheldMark;
        unit.plainId = marks & plainIdMark;
        unit.text = packed.texts.at(u);
        unit.source = packed.sources.isEmpty() ? emptyTextDigest() : packed.sources.at(u);
        previousEnd = unit.end();
        // Only now are the unit's start and the place and size of its id set, which the hash is
        // read by.
        unit.idHash = table.unitIdHash(u);
    }
    // Needs the hashes of all units, so it follows the loop; it also sets lastOfId again.
    placeIds(table);
    return table;
}

void SpanTables::set(const QString& path, std::shared_ptr<SpanTable> table, const QByteArray& onDisk)
{
    m_loaded.set(path, onDisk);
    replaceTable(path, std::move(table));
}

void SpanTables::replaceTable(const QString& path, std::shared_ptr<SpanTable> table)
{
    // Packed before the lock is taken, so that other threads do not wait for it.
    auto packed = std::make_shared<const PackedSpanTable>(packSpans(*table));
    // Lets go of the unpacked table, which is much the larger, before a possible wait for the
    // lock.
    table.reset();
    const QMutexLocker lock(&m_mutex);
    m_tables.insert(path, std::move(packed));
}

void SpanTables::remove(const QString& path)
{
    m_loaded.forget(path);
    const QMutexLocker lock(&m_mutex);
    m_tables.remove(path);
}

bool SpanTables::has(const QString& path) const
{
    const QMutexLocker lock(&m_mutex);
    return m_tables.contains(path);
}

std::optional<SpanTable> SpanTables::find(const QString& path, const QByteArray& onDisk, QByteArray* diskDigest,
                                          QByteArray* asLoaded) const
{
    // Only the pointer is taken under the lock. The packed table is const and stays alive through
    // it, so it can be unpacked outside the lock even if another load replaces it meanwhile.
    std::shared_ptr<const PackedSpanTable> table;
    {
        const QMutexLocker lock(&m_mutex);
        table = m_tables.value(path);
    }
    // Emptied before the first return, so a caller finds no digest where there is no table.
    diskDigest->clear();
    if (!table)
        return std::nullopt;
    std::optional<QByteArray> bytes = m_loaded.loadedBytes(path, onDisk, diskDigest);
    if (!bytes)
        return std::nullopt;
    // Copied before the bytes are moved into the unpacking below.
    if (asLoaded)
        *asLoaded = *bytes;
    // The places count bytes of the UTF-8 text, so a file in another encoding is converted before
    // its table is unpacked.
    return unpackSpans(*table, table->frame.reencodes ? XmlFileEncoding::utf8Of(*bytes) : *std::move(bytes));
}

} // namespace xliff
