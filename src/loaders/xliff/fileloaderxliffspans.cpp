// The XLIFF loader: the table of a file's spans as its load read it (its units found by id,
// its completion after a scan).

#include "loaders/xliff/fileloaderxliffspans.h"

#include "model/translationbuffer.h"

#include <QAnyStringView>
#include <QVarLengthArray>

#include <algorithm>

namespace xliff {

int SpanTable::lineAt(qsizetype at) const
{
    return 1 + int(QByteArrayView(bytes).first(std::min(at, bytes.size())).count('\n'));
}

quint32 SpanTable::idHash(QStringView id)
{
    return quint32(qHash(id, size_t(0x786c6966)));
}

QByteArrayView SpanTable::idBytes(const UnitSpan& unit) const
{
    const qsizetype from = unit.start + unit.idAt;
    if (unit.idSize != UnitSpan::noIdSize)
        return QByteArrayView(bytes).sliced(from, unit.idSize);
    // The value ends at its quote, which it cannot hold.
    const qsizetype to = bytes.indexOf(bytes.at(from - 1), from);
    return QByteArrayView(bytes).sliced(from, to - from);
}

QString SpanTable::unitId(qsizetype u) const
{
    const UnitSpan& unit = units.at(u);
    return unit.plainId ? QString::fromUtf8(idBytes(unit)) : spelledIds.value(qint32(u));
}

quint32 SpanTable::unitIdHash(qsizetype u) const
{
    const UnitSpan& unit = units.at(u);
    if (!unit.plainId)
        return idHash(spelledIds.value(qint32(u)));
    // Most ids are ASCII: their characters are their bytes, hashed without a string made.
    const QByteArrayView id = idBytes(unit);
    QVarLengthArray<char16_t, 128> characters(id.size());
    for (qsizetype i = 0; i < id.size(); ++i) {
        if (uchar(id[i]) >= 0x80)
            return idHash(QString::fromUtf8(id));
        characters[i] = char16_t(uchar(id[i]));
    }
    return idHash(QStringView(characters.constData(), characters.size()));
}

bool SpanTable::unitIdIs(qsizetype u, QStringView id) const
{
    const UnitSpan& unit = units.at(u);
    if (!unit.plainId)
        return spelledIds.value(qint32(u)) == id;
    return QAnyStringView::equal(id, QUtf8StringView(idBytes(unit)));
}

bool SpanTable::sameId(qsizetype a, qsizetype b) const
{
    const UnitSpan& first = units.at(a);
    const UnitSpan& second = units.at(b);
    if (first.plainId && second.plainId)
        return idBytes(first) == idBytes(second);
    return unitIdIs(a, unitId(b));
}

qsizetype SpanTable::lastUnitOf(QStringView id) const
{
    if (idSlots.isEmpty())
        return -1;
    const quint32 hash = idHash(id);
    const qsizetype mask = idSlots.size() - 1;
    for (qsizetype slot = hash & mask;; slot = (slot + 1) & mask) {
        const qint32 u = idSlots.at(slot);
        if (u < 0)
            return -1;
        if (units.at(u).idHash == hash && unitIdIs(u, id))
            return u;
    }
}

namespace {

/// How many places a table of the ids of that many units has: a power of two, with room for a
/// third more ids than there are units, so that the search for one stops soon.
qsizetype idPlaceCount(qsizetype units)
{
    qsizetype count = 1;
    while (count < units + units / 3 + 1)
        count *= 2;
    return count;
}

} // namespace

void placeIds(SpanTable& table)
{
    table.idSlots = QList<qint32>(idPlaceCount(table.units.size()), -1);
    const qsizetype mask = table.idSlots.size() - 1;
    for (qsizetype i = 0; i < table.units.size(); ++i) {
        UnitSpan& unit = table.units[i];
        unit.lastOfId = true;
        for (qsizetype slot = unit.idHash & mask;; slot = (slot + 1) & mask) {
            qint32& held = table.idSlots[slot];
            if (held < 0) {
                held = qint32(i);
                break;
            }
            // A later unit of an id is the one its load reads.
            if (table.units.at(held).idHash == unit.idHash && table.sameId(held, i)) {
                table.units[held].lastOfId = false;
                held = qint32(i);
                break;
            }
        }
    }
}

void completeSpans(SpanTable& table)
{
    // Kept for the session, every file's: no room to grow into.
    table.units.squeeze();
    table.groups.squeeze();
    placeIds(table);
    if (table.unitSpace.isNull())
        table.unitSpace = QString(QLatin1String(""));
}

QList<qint32> firstUnitsOfIds(const SpanTable& table)
{
    QList<qint32> first(table.units.size());
    // The first unit of the id each place holds, found as the units are in the file.
    QList<qint32> firstAt(table.idSlots.size(), -1);
    const qsizetype mask = table.idSlots.size() - 1;
    for (qsizetype i = 0; i < table.units.size(); ++i) {
        const UnitSpan& unit = table.units.at(i);
        for (qsizetype slot = unit.idHash & mask;; slot = (slot + 1) & mask) {
            const qint32 held = table.idSlots.at(slot);
            if (held != i && (table.units.at(held).idHash != unit.idHash || !table.sameId(held, i)))
                continue;
            qint32& firstOfId = firstAt[slot];
            if (firstOfId < 0)
                firstOfId = qint32(i);
            first[i] = firstOfId;
            break;
        }
    }
    return first;
}

size_t textDigest(const QString& text)
{
    return qHash(QStringView(text), size_t(0x6c78786c69666673));
}

} // namespace xliff
