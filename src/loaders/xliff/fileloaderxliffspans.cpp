// The XLIFF loader: the spans of a file as read, and the one writer of a unit a save changes
// or adds.

#include "loaders/xliff/fileloaderxliffspans.h"

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "core/filetools.h"
#include "loaders/xmlcontent.h"
#include "loaders/xmltext.h"
#include "model/isvalidpathvisitor.h"
#include "model/translationbuffer.h"
#include "properties/io/xmlhelpers.h"

#include <QAnyStringView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <limits>

namespace xliff {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool allSpace(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), isSpace);
}

/// One piece of an XML file's bytes.
struct Token
{
    enum Kind { End, Text, StartTag, EndTag, EmptyTag, Other };
    Kind kind = End;
    qsizetype start = 0;
    qsizetype end = 0;
    /// Of a tag: its name, and its local name (after the prefix).
    QByteArrayView name;
    QByteArrayView local;
};

/// Reads the tokens of well-formed XML bytes one after the other; checks no more than it
/// needs to find where each ends.
class Tokens
{
public:
    Tokens(QByteArrayView bytes, qsizetype from)
        : m_bytes(bytes)
        , m_at(from)
    {
    }
    /// False for bytes it cannot read.
    bool next(Token& token)
    {
        const qsizetype size = m_bytes.size();
        token = Token();
        token.start = m_at;
        if (m_at >= size) {
            token.kind = Token::End;
            token.end = m_at;
            return true;
        }
        if (m_bytes[m_at] != '<') {
            const qsizetype lt = m_bytes.indexOf('<', m_at);
            m_at = lt < 0 ? size : lt;
            token.kind = Token::Text;
            token.end = m_at;
            return true;
        }
        const QByteArrayView rest = m_bytes.sliced(m_at);
        // Most tokens a file holds are tags: the others start "<!" or "<?".
        const char second = rest.size() > 1 ? rest[1] : 0;
        if (second == '!' || second == '?') {
            if (rest.startsWith("<!--"))
                return skipTo("-->", token);
            if (rest.startsWith("<![CDATA["))
                return skipTo("]]>", token);
            if (rest.startsWith("<?"))
                return skipTo("?>", token);
            return declaration(token);
        }
        const bool endTag = second == '/';
        qsizetype at = m_at + (endTag ? 2 : 1);
        const qsizetype nameStart = at;
        while (at < size && !isSpace(m_bytes[at]) && m_bytes[at] != '/' && m_bytes[at] != '>')
            ++at;
        if (at == nameStart)
            return false;
        token.name = m_bytes.sliced(nameStart, at - nameStart);
        const qsizetype colon = token.name.indexOf(':');
        token.local = colon < 0 ? token.name : token.name.sliced(colon + 1);
        // Attribute values may hold '>' and '/': the tag ends at the first '>' outside quotes.
        for (;;) {
            const char* from = m_bytes.data() + at;
            const auto* close = static_cast<const char*>(std::memchr(from, '>', std::size_t(size - at)));
            if (!close)
                return false;
            const auto* doubleQuote = static_cast<const char*>(std::memchr(from, '"', std::size_t(close - from)));
            const auto* singleQuote = static_cast<const char*>(
                std::memchr(from, '\'', std::size_t((doubleQuote ? doubleQuote : close) - from)));
            const char* quote = singleQuote ? singleQuote : doubleQuote;
            if (!quote) {
                at = close - m_bytes.data();
                break;
            }
            const qsizetype end = m_bytes.indexOf(*quote, quote - m_bytes.data() + 1);
            if (end < 0)
                return false;
            at = end + 1;
        }
        m_at = at + 1;
        token.end = m_at;
        token.kind = endTag ? Token::EndTag : m_bytes[at - 1] == '/' ? Token::EmptyTag : Token::StartTag;
        return true;
    }
    qsizetype at() const { return m_at; }

private:
    bool skipTo(QByteArrayView marker, Token& token)
    {
        const qsizetype found = m_bytes.indexOf(marker, m_at + 2);
        if (found < 0)
            return false;
        m_at = found + marker.size();
        token.kind = Token::Other;
        token.end = m_at;
        return true;
    }
    /// A DOCTYPE with its internal subset (declarations, comments, quoted values).
    bool declaration(Token& token)
    {
        const qsizetype size = m_bytes.size();
        int brackets = 0;
        char quote = 0;
        for (qsizetype at = m_at + 2; at < size; ++at) {
            const char c = m_bytes[at];
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '<' && m_bytes.sliced(at).startsWith("<!--")) {
                const qsizetype found = m_bytes.indexOf("-->", at + 4);
                if (found < 0)
                    return false;
                at = found + 2;
            } else if (c == '<' && m_bytes.sliced(at).startsWith("<?")) {
                const qsizetype found = m_bytes.indexOf("?>", at + 2);
                if (found < 0)
                    return false;
                at = found + 1;
            } else if (c == '>' && brackets == 0) {
                m_at = at + 1;
                token.kind = Token::Other;
                token.end = m_at;
                return true;
            }
        }
        return false;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

/// An attribute of a tag: where its value stands between its quotes.
struct Attribute
{
    QByteArrayView name;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

/// The attributes of a start or empty-element tag (offsets into tag). Read for every unit a
/// load finds: most tags hold few, kept without a list of their own.
using Attributes = QVarLengthArray<Attribute, 8>;

Attributes attributesOf(QByteArrayView tag)
{
    Attributes attributes;
    qsizetype at = 1;
    const qsizetype size = tag.size();
    while (at < size && !isSpace(tag[at]) && tag[at] != '/' && tag[at] != '>')
        ++at;
    while (at < size) {
        while (at < size && isSpace(tag[at]))
            ++at;
        if (at >= size || tag[at] == '/' || tag[at] == '>')
            break;
        const qsizetype nameStart = at;
        while (at < size && !isSpace(tag[at]) && tag[at] != '=')
            ++at;
        Attribute attribute;
        attribute.name = tag.sliced(nameStart, at - nameStart);
        while (at < size && isSpace(tag[at]))
            ++at;
        if (at >= size || tag[at] != '=')
            break;
        ++at;
        while (at < size && isSpace(tag[at]))
            ++at;
        if (at >= size || (tag[at] != '"' && tag[at] != '\''))
            break;
        const char quote = tag[at];
        attribute.valueStart = ++at;
        while (at < size && tag[at] != quote)
            ++at;
        attribute.valueEnd = at;
        ++at;
        attributes.append(attribute);
    }
    return attributes;
}

/// The general entities a document type's internal subset declares with a value of their own,
/// by name: their replacement texts as the bytes spell them.
using Entities = QHash<QByteArray, QByteArray>;

/// Reads the entities of a DOCTYPE's bytes into entities; those declared twice keep their first
/// value, as XML has it. External entities are left out: no reader here fetches them.
void readEntities(QByteArrayView doctype, Entities& entities)
{
    qsizetype at = doctype.indexOf('[');
    if (at < 0)
        return;
    const qsizetype size = doctype.size();
    const auto skipSpace = [&] {
        while (at < size && isSpace(doctype[at]))
            ++at;
    };
    while (at < size) {
        const QByteArrayView rest = doctype.sliced(at);
        if (rest.startsWith("<!--")) {
            const qsizetype end = doctype.indexOf("-->", at + 4);
            at = end < 0 ? size : end + 3;
            continue;
        }
        if (!rest.startsWith("<!ENTITY")) {
            ++at;
            continue;
        }
        at += 8;
        skipSpace();
        if (at >= size || doctype[at] == '%')
            continue;
        const qsizetype nameStart = at;
        while (at < size && !isSpace(doctype[at]) && doctype[at] != '>')
            ++at;
        const QByteArrayView name = doctype.sliced(nameStart, at - nameStart);
        skipSpace();
        if (at >= size || (doctype[at] != '"' && doctype[at] != '\''))
            continue;
        const qsizetype close = doctype.indexOf(doctype[at], at + 1);
        if (close < 0)
            return;
        if (!entities.contains(name.toByteArray()))
            entities.insert(name.toByteArray(), doctype.sliced(at + 1, close - at - 1).toByteArray());
        at = close + 1;
    }
}

/// Whether an attribute value as XML reads it is its bytes in UTF-8: they hold no reference and
/// no white space to normalise.
bool plainValue(QByteArrayView raw)
{
    return std::none_of(raw.begin(), raw.end(), [](char c) { return c == '&' || c == '\t' || c == '\n' || c == '\r'; });
}

/// How many characters the entities in one attribute value may expand into, as Qt's reader
/// allows (its entity expansion limit): entities that multiply each other ("billion laughs")
/// would otherwise take seconds and much memory to expand before that reader refuses the file.
constexpr qsizetype maxEntityExpansion = 4096;

/// An attribute value as XML reads it, entities the document declares (see readEntities)
/// replaced; false for a reference to any other entity, entities nested too deep, or more
/// expanded than budget (maxEntityExpansion where not given) allows.
bool decodeValue(QByteArrayView raw, QString& value, const Entities* entities = nullptr, int depth = 0,
                 qsizetype* budget = nullptr)
{
    qsizetype ownBudget = maxEntityExpansion;
    if (!budget)
        budget = &ownBudget;
    // Most values hold no reference and no white space to normalise.
    if (plainValue(raw)) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        value = decoder(raw);
        return !decoder.hasError();
    }
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c == '\t' || c == '\n' || c == '\r') {
            bytes.append(' ');
            continue;
        }
        if (c != '&') {
            bytes.append(c);
            continue;
        }
        const qsizetype semicolon = raw.indexOf(';', at);
        if (semicolon < 0)
            return false;
        const QByteArrayView name = raw.sliced(at + 1, semicolon - at - 1);
        at = semicolon;
        if (name == "amp")
            bytes.append('&');
        else if (name == "lt")
            bytes.append('<');
        else if (name == "gt")
            bytes.append('>');
        else if (name == "quot")
            bytes.append('"');
        else if (name == "apos")
            bytes.append('\'');
        else if (name.startsWith('#')) {
            bool ok = false;
            const uint code = name.startsWith("#x") ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                return false;
            const char32_t character = code;
            bytes.append(QString::fromUcs4(&character, 1).toUtf8());
        } else if (const auto found = entities ? entities->constFind(name.toByteArray()) : Entities::const_iterator();
                   entities && found != entities->cend() && depth < 8) {
            QString replaced;
            if (!decodeValue(*found, replaced, entities, depth + 1, budget) || replaced.contains(u'<'))
                return false;
            *budget -= replaced.size();
            if (*budget < 0)
                return false;
            bytes.append(replaced.toUtf8());
        } else {
            return false;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    value = decoder(bytes);
    return !decoder.hasError();
}

/// valueAt: set to where the value starts in tag, where it is found.
/// budget: what the value's entities may expand into (see decodeValue), less what they did.
QString attributeValue(QByteArrayView tag, QByteArrayView name, bool* found = nullptr, bool* ok = nullptr,
                       const Entities* entities = nullptr, qsizetype* valueAt = nullptr, qsizetype* budget = nullptr)
{
    if (found)
        *found = false;
    if (ok)
        *ok = true;
    for (const Attribute& attribute : attributesOf(tag)) {
        if (attribute.name != name)
            continue;
        if (found)
            *found = true;
        if (valueAt)
            *valueAt = attribute.valueStart;
        QString value;
        const bool decoded = decodeValue(tag.sliced(attribute.valueStart, attribute.valueEnd - attribute.valueStart),
                                         value, entities, 0, budget);
        if (ok)
            *ok = decoded;
        return value;
    }
    return QString();
}

/// The prefix of a tag's name with its colon.
QByteArray prefixOf(QByteArrayView name)
{
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? QByteArray() : name.first(colon + 1).toByteArray();
}

/// Where the white space in front of a tag that starts at start begins, given the token before.
qsizetype leadOf(QByteArrayView bytes, const Token& previous, qsizetype start)
{
    if (previous.kind == Token::Text && previous.end == start
        && allSpace(bytes.sliced(previous.start, previous.end - previous.start)))
        return previous.start;
    return start;
}

} // namespace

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

bool scanSpans(const QByteArray& bytes, SpanTable& table, SpanRefusal* refusal)
{
    table.bytes = bytes;
    const QByteArrayView view(bytes);
    qsizetype from = 0;
    if (view.startsWith("\xEF\xBB\xBF"))
        from = 3;
    else if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF") || (view.size() > 1 && view[1] == 0))
        return false;
    // The writers of the units a save changes write UTF-8.
    if (view.sliced(from).startsWith("<?xml")) {
        const qsizetype end = view.indexOf("?>", from);
        if (end < 0)
            return false;
        const QString encoding = attributeValue(view.sliced(from, end - from), "encoding").toLower();
        if (!encoding.isEmpty() && encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
            return false;
    }
    Tokens tokens(view, from);
    Token token;
    Token previous;
    int depth = 0;
    FirstFileTracker firstFile;
    bool inFirstBody = false;
    qsizetype bodyDepth = -1;
    // The groups open around the place, innermost last.
    QList<qint32> groups;
    // Inside a unit: its depth, where everything is the unit's.
    int unitDepth = 0;
    UnitSpan unit;
    QString id;
    const auto addUnit = [&](qsizetype end) {
        if (end - unit.start > maxSpanSize)
            return false;
        unit.size = quint32(end - unit.start);
        if (!unit.plainId)
            table.spelledIds.insert(qint32(table.units.size()), id);
        table.units.append(unit);
        return table.units.size() < std::numeric_limits<qint32>::max();
    };
    // What an id spelled with the document's own entities reads as.
    Entities entities;
    while (tokens.next(token)) {
        if (token.kind == Token::End)
            break;
        if (token.kind == Token::Other && depth == 0 && view.sliced(token.start).startsWith("<!DOCTYPE"))
            readEntities(view.sliced(token.start, token.end - token.start), entities);
        if (token.kind == Token::StartTag || token.kind == Token::EmptyTag) {
            ++depth;
            const QByteArrayView tag = view.sliced(token.start, token.end - token.start);
            if (unitDepth > 0) {
                if (token.local == "trans-unit")
                    return false;
            } else if (token.local == "trans-unit") {
                bool ok = true;
                unit = UnitSpan();
                qsizetype idAt = 0;
                qsizetype budget = maxEntityExpansion;
                id = attributeValue(tag, "id", nullptr, &ok, &entities, &idAt, &budget);
                if (!ok && budget < 0 && refusal) {
                    // No reader would read such a file further.
                    refusal->message =
                        QCoreApplication::translate("FileLoaderXLIFF",
                                                    "The file was not read: the entities of its document type expand a "
                                                    "translation unit's id to more than %1 characters.")
                            .arg(maxEntityExpansion);
                    refusal->line = table.lineAt(token.start);
                }
                if (!ok)
                    return false;
                const qsizetype lead = leadOf(view, previous, token.start);
                unit.start = token.start;
                // Places within a unit are kept in 32 bits.
                if (token.start - lead > maxSpanSize || idAt > maxSpanSize)
                    return false;
                unit.leadSize = quint32(token.start - lead);
                unit.idAt = quint32(idAt);
                unit.idHash = SpanTable::idHash(id);
                if (!id.isEmpty()) {
                    const qsizetype valueEnd = tag.indexOf(tag[idAt - 1], idAt);
                    unit.plainId = plainValue(tag.sliced(idAt, valueEnd - idAt));
                    unit.idSize = quint16(std::min(valueEnd - idAt, qsizetype(UnitSpan::noIdSize)));
                }
                unit.group = groups.isEmpty() ? -1 : groups.last();
                unit.untranslatable = attributeValue(tag, "translate") == QLatin1String("no");
                if (id.isEmpty() && unit.group >= 0)
                    table.groups[unit.group].keeps = true;
                if (!id.isEmpty() && table.unitSpace.isNull()) {
                    bool found = false;
                    const QString space = attributeValue(tag, "xml:space", &found);
                    table.unitSpace = found ? space : QString(QLatin1String(""));
                }
                if (token.kind == Token::EmptyTag) {
                    if (!id.isEmpty() && !addUnit(token.end))
                        return false;
                } else {
                    unitDepth = depth;
                }
            } else if (token.local == "group" && token.kind == Token::StartTag) {
                GroupSpan group;
                group.lead = leadOf(view, previous, token.start);
                group.start = token.start;
                group.parent = groups.isEmpty() ? -1 : groups.last();
                groups.append(qint32(table.groups.size()));
                table.groups.append(group);
            } else if (token.local == "bin-unit" && !groups.isEmpty()) {
                table.groups[groups.last()].keeps = true;
            } else {
                switch (firstFile.start(depth, QLatin1StringView(token.local.data(), token.local.size()))) {
                case FirstFileTracker::Start::FirstFileBody: {
                    const qsizetype lead = leadOf(view, previous, token.start);
                    table.bodyLead = view.sliced(lead, token.start - lead).toByteArray();
                    table.prefix = prefixOf(token.name);
                    if (token.kind == Token::EmptyTag) {
                        table.bodyOpenEnd = token.start;
                        table.bodyEmptyEnd = token.end;
                    } else {
                        table.bodyOpenEnd = token.end;
                        inFirstBody = true;
                        bodyDepth = depth;
                    }
                    break;
                }
                default:
                    break;
                }
            }
            if (token.kind == Token::EmptyTag) {
                firstFile.end(depth);
                --depth;
            }
        } else if (token.kind == Token::EndTag) {
            if (unitDepth > 0 && depth == unitDepth) {
                unitDepth = 0;
                if (!id.isEmpty() && !addUnit(token.end))
                    return false;
            } else if (unitDepth == 0 && token.local == "group" && !groups.isEmpty()) {
                table.groups[groups.takeLast()].end = token.end;
            } else if (inFirstBody && depth == bodyDepth) {
                table.bodyCloseLead = leadOf(view, previous, token.start);
                table.bodyClose = token.start;
                inFirstBody = false;
            }
            firstFile.end(depth);
            --depth;
        }
        previous = token;
    }
    if (token.kind != Token::End || depth != 0 || unitDepth != 0 || table.bodyOpenEnd < 0)
        return false;
    completeSpans(table);
    return true;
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

/// The table of the last unit of each id, for units that know which of them is the last of its
/// id: each of those is an id of its own.
void placeIds(SpanTable& table)
{
    table.idSlots = QList<qint32>(idPlaceCount(table.units.size()), -1);
    const qsizetype mask = table.idSlots.size() - 1;
    for (qsizetype i = 0; i < table.units.size(); ++i) {
        const UnitSpan& unit = table.units.at(i);
        if (!unit.lastOfId)
            continue;
        qsizetype slot = unit.idHash & mask;
        while (table.idSlots.at(slot) >= 0)
            slot = (slot + 1) & mask;
        table.idSlots[slot] = qint32(i);
    }
}

} // namespace

void completeSpans(SpanTable& table)
{
    // Kept for the session, every file's: no room to grow into.
    table.units.squeeze();
    table.groups.squeeze();
    table.idSlots = QList<qint32>(idPlaceCount(table.units.size()), -1);
    const qsizetype mask = table.idSlots.size() - 1;
    for (qsizetype i = 0; i < table.units.size(); ++i) {
        UnitSpan& unit = table.units[i];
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
    return qHash(QStringView(normalizeLineSeparators(text)), size_t(0x6c78786c69666673));
}

bool contentBytes(const QString& text, QByteArrayView old, QByteArray& out)
{
    if (firstNonXmlCharacter(text) >= 0)
        return false;
    // Never null: a null content is one the edit keeps.
    out = QByteArray("");
    out.append(xmltext::contentOf(text, old.isNull() ? QString() : QString::fromUtf8(old), xmltext::Markup::XliffInline)
                   .toUtf8());
    return true;
}

QByteArray attributeBytes(const QString& value)
{
    QString escaped;
    if (!appendEscaped(escaped, value))
        escaped = value.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("&#10;")).replace(u'\t', QStringLiteral("&#9;"));
    return escaped.toUtf8();
}

namespace {

/// A direct child element of a unit, in the unit's bytes.
struct Child
{
    QByteArrayView local;
    QByteArrayView name;
    qsizetype lead = 0;
    qsizetype start = 0;
    qsizetype tagEnd = 0;
    /// The '<' of its end tag; tagEnd for an empty-element tag.
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    bool empty = false;
};

/// The unit's start tag's end, its direct children and where its end tag starts (with the
/// white space before it); false for bytes it cannot read.
bool readUnit(QByteArrayView unit, qsizetype& tagEnd, QList<Child>& children, qsizetype& closeLead, qsizetype& close,
              QByteArray* prefix = nullptr)
{
    Tokens tokens(unit, 0);
    Token token;
    Token previous;
    if (!tokens.next(token) || (token.kind != Token::StartTag && token.kind != Token::EmptyTag))
        return false;
    tagEnd = token.end;
    if (prefix)
        *prefix = prefixOf(token.name);
    if (token.kind == Token::EmptyTag) {
        closeLead = close = -1;
        return true;
    }
    previous = token;
    int depth = 1;
    Child child;
    while (tokens.next(token) && token.kind != Token::End) {
        if (token.kind == Token::StartTag || token.kind == Token::EmptyTag) {
            if (depth == 1) {
                child = Child();
                child.local = token.local;
                child.name = token.name;
                child.lead = leadOf(unit, previous, token.start);
                child.start = token.start;
                child.tagEnd = token.end;
                if (token.kind == Token::EmptyTag) {
                    child.empty = true;
                    child.contentEnd = child.end = token.end;
                    children.append(child);
                }
            }
            if (token.kind == Token::StartTag)
                ++depth;
        } else if (token.kind == Token::EndTag) {
            --depth;
            if (depth == 1) {
                child.contentEnd = token.start;
                child.end = token.end;
                children.append(child);
            } else if (depth == 0) {
                closeLead = leadOf(unit, previous, token.start);
                close = token.start;
                return true;
            }
        }
        previous = token;
    }
    return false;
}

/// Replacements of spans of bytes, applied in one pass.
struct Replacements
{
    struct Replacement
    {
        qsizetype start;
        qsizetype end;
        QByteArray bytes;
    };
    QList<Replacement> list;
    void add(qsizetype start, qsizetype end, QByteArray bytes) { list.append({start, end, std::move(bytes)}); }
    QByteArray apply(QByteArrayView bytes)
    {
        std::stable_sort(list.begin(), list.end(),
                         [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
        QByteArray out;
        out.reserve(bytes.size() + 64);
        qsizetype at = 0;
        for (const Replacement& replacement : std::as_const(list)) {
            out.append(bytes.sliced(at, replacement.start - at));
            out.append(replacement.bytes);
            at = replacement.end;
        }
        out.append(bytes.sliced(at));
        return out;
    }
};

/// Sets an attribute's value in the tag at tagStart..tagEnd of bytes (adds it at the tag's end
/// where it has none).
void setAttribute(Replacements& replacements, QByteArrayView bytes, qsizetype tagStart, qsizetype tagEnd,
                  QByteArrayView name, const QByteArray& value)
{
    const QByteArrayView tag = bytes.sliced(tagStart, tagEnd - tagStart);
    for (const Attribute& attribute : attributesOf(tag)) {
        if (attribute.name == name) {
            replacements.add(tagStart + attribute.valueStart, tagStart + attribute.valueEnd, value);
            return;
        }
    }
    const qsizetype at = tagEnd - (tag.endsWith("/>") ? 2 : 1);
    replacements.add(at, at, ' ' + name.toByteArray() + "=\"" + value + '"');
}

/// A unit's "resname" names the resource it translates: where it is the unit's id, it follows
/// a new id; a copy does not name the original's resource.
void followResourceName(Replacements& replacements, QByteArrayView unit, qsizetype tagEnd, const UnitEdit& edit)
{
    const QByteArrayView tag = unit.first(tagEnd);
    const Attributes attributes = attributesOf(tag);
    const Attribute* resname = nullptr;
    const Attribute* id = nullptr;
    for (const Attribute& attribute : attributes) {
        if (attribute.name == "resname")
            resname = &attribute;
        else if (attribute.name == "id")
            id = &attribute;
    }
    if (!resname)
        return;
    const auto valueOf = [&](const Attribute& attribute, QString& value) {
        return decodeValue(tag.sliced(attribute.valueStart, attribute.valueEnd - attribute.valueStart), value);
    };
    QString resourceName;
    QString oldId;
    if (id && valueOf(*resname, resourceName) && valueOf(*id, oldId) && resourceName == oldId) {
        replacements.add(resname->valueStart, resname->valueEnd, attributeBytes(edit.id));
    } else if (edit.copy) {
        // The attribute goes with the white space before it; its closing quote follows its value.
        qsizetype from = resname->name.data() - tag.data();
        while (from > 0 && isSpace(tag[from - 1]))
            --from;
        replacements.add(from, resname->valueEnd + 1, QByteArray());
    }
}

/// Puts content into a child (turning an empty-element tag into start and end tags).
void setContent(Replacements& replacements, const Child& child, const QByteArray& content)
{
    // An element emptied is written as an empty-element tag.
    if (!child.empty && content.isEmpty()) {
        replacements.add(child.tagEnd - 1, child.end, "/>");
        return;
    }
    if (!child.empty) {
        replacements.add(child.tagEnd, child.contentEnd, content);
        return;
    }
    if (content.isEmpty())
        return;
    // "<target/>" or "<target a="b" />": the "/" goes, the content and an end tag follow.
    replacements.add(child.tagEnd - 2, child.tagEnd, '>' + content + "</" + child.name.toByteArray() + '>');
}

} // namespace

void unitLayout(QByteArrayView unit, QByteArray& childLead, QByteArray& closeLead)
{
    qsizetype tagEnd = 0;
    qsizetype closeAt = -1;
    qsizetype close = -1;
    QList<Child> children;
    childLead.clear();
    closeLead.clear();
    if (!readUnit(unit, tagEnd, children, closeAt, close) || close < 0)
        return;
    if (!children.isEmpty())
        childLead = unit.sliced(children.first().lead, children.first().start - children.first().lead).toByteArray();
    closeLead = unit.sliced(closeAt, close - closeAt).toByteArray();
}

QByteArrayView childContent(QByteArrayView unit, QByteArrayView local)
{
    qsizetype tagEnd = 0;
    qsizetype closeLead = -1;
    qsizetype close = -1;
    QList<Child> children;
    if (!readUnit(unit, tagEnd, children, closeLead, close))
        return QByteArrayView();
    for (const Child& child : std::as_const(children)) {
        if (child.local == local)
            return child.empty ? QByteArrayView("") : unit.sliced(child.tagEnd, child.contentEnd - child.tagEnd);
    }
    return QByteArrayView();
}

QByteArray editUnit(QByteArrayView unit, const UnitEdit& edit)
{
    qsizetype tagEnd = 0;
    qsizetype closeLead = -1;
    qsizetype close = -1;
    QList<Child> children;
    QByteArray prefix;
    if (!readUnit(unit, tagEnd, children, closeLead, close, &prefix))
        return unit.toByteArray();
    Replacements replacements;
    if (!edit.id.isNull()) {
        setAttribute(replacements, unit, 0, tagEnd, "id", attributeBytes(edit.id));
        followResourceName(replacements, unit, tagEnd, edit);
    }
    const auto find = [&](QByteArrayView local) -> const Child* {
        for (const Child& child : std::as_const(children)) {
            if (child.local == local)
                return &child;
        }
        return nullptr;
    };
    const Child* source = find("source");
    const Child* target = find("target");
    QByteArray childLead;
    if (!children.isEmpty())
        childLead = unit.sliced(children.first().lead, children.first().start - children.first().lead).toByteArray();
    // A unit written on one line gets its new children on it.
    const auto newElement = [&](QByteArrayView local, const QByteArray& content) -> QByteArray {
        const QByteArray name = prefix + local.toByteArray();
        return '<' + name + '>' + content + "</" + name + '>';
    };
    QByteArray sourceContent = edit.source;
    QByteArray targetContent = edit.target;
    if (edit.textToTargetOrSource && !target) {
        sourceContent = targetContent;
        targetContent = QByteArray();
    }
    if (!sourceContent.isNull()) {
        if (source) {
            setContent(replacements, *source, sourceContent);
        } else {
            // Every unit starts with its source.
            replacements.add(tagEnd, tagEnd, childLead + newElement("source", sourceContent));
        }
    }
    if (!targetContent.isNull()) {
        if (target) {
            setContent(replacements, *target, targetContent);
            const QByteArrayView tag = unit.sliced(target->start, target->tagEnd - target->start);
            const QString state = attributeValue(tag, "state");
            if (!edit.targetEmptied && stateAsksForTranslation(state))
                setAttribute(replacements, unit, target->start, target->tagEnd, "state", "translated");
            else if (edit.targetEmptied && stateClaimsFinished(state))
                setAttribute(replacements, unit, target->start, target->tagEnd, "state", "needs-translation");
        } else if (!targetContent.isEmpty() || !edit.targetEmptied) {
            // After the source; in a unit without one, after its start tag.
            const qsizetype at = source ? source->end : tagEnd;
            replacements.add(at, at, childLead + newElement("target", targetContent));
        }
    }
    Q_UNUSED(close)
    return replacements.apply(unit);
}

QByteArray newUnitBytes(const QByteArray& prefix, const QString& id, const QString& space, const QByteArray* source,
                        const QByteArray* target, QByteArrayView childLead, QByteArrayView closeLead, bool spaceFirst)
{
    const QByteArray unitName = prefix + "trans-unit";
    const QByteArray idAttribute = " id=\"" + attributeBytes(id) + '"';
    const QByteArray spaceAttribute = space.isEmpty() ? QByteArray() : " xml:space=\"" + attributeBytes(space) + '"';
    QByteArray out = '<' + unitName + (spaceFirst ? spaceAttribute + idAttribute : idAttribute + spaceAttribute);
    out += '>';
    const auto element = [&](const char* local, const QByteArray& content) {
        const QByteArray name = prefix + local;
        out += childLead;
        out += '<' + name + '>' + content + "</" + name + '>';
    };
    if (source)
        element("source", *source);
    if (target)
        element("target", *target);
    out += closeLead;
    out += "</" + unitName + '>';
    return out;
}

namespace {

void appendNumber(QByteArray& out, quint64 number)
{
    while (number >= 0x80) {
        out.append(char(0x80 | (number & 0x7F)));
        number >>= 7;
    }
    out.append(char(number));
}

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
constexpr char lastOfIdMark = 8;
constexpr char groupMark = 16;

size_t emptyTextDigest()
{
    static const size_t digest = textDigest(QString(QLatin1String("")));
    return digest;
}

} // namespace

PackedSpanTable packSpans(const SpanTable& table)
{
    PackedSpanTable packed;
    packed.frame = table;
    packed.frame.bytes = QByteArray();
    packed.frame.units = QList<UnitSpan>();
    packed.frame.idSlots = QList<qint32>();
    const qsizetype count = table.units.size();
    packed.places.reserve(count * 8);
    packed.texts.reserve(count);
    qsizetype previousEnd = 0;
    qint32 group = -1;
    for (const UnitSpan& unit : table.units) {
        // Units follow each other in the file: what stands between them is mostly short.
        const qint64 gap = unit.lead() - previousEnd;
        appendNumber(packed.places, gap >= 0 ? quint64(gap) << 1 : (quint64(-gap) << 1) | 1);
        appendNumber(packed.places, unit.leadSize);
        appendNumber(packed.places, unit.idAt);
        appendNumber(packed.places, unit.idSize);
        appendNumber(packed.places, unit.size);
        char marks = (unit.untranslatable ? untranslatableMark : 0) | (unit.unheld ? unheldMark : 0)
            | (unit.plainId ? plainIdMark : 0) | (unit.lastOfId ? lastOfIdMark : 0)
            | (unit.group != group ? groupMark : 0);
        packed.places.append(marks);
        if (unit.group != group)
            appendNumber(packed.places, quint64(qint64(unit.group) + 1));
        previousEnd = unit.end();
        group = unit.group;
        packed.texts.append(unit.text);
    }
    packed.places.squeeze();
    if (std::any_of(table.units.cbegin(), table.units.cend(),
                    [](const UnitSpan& unit) { return unit.source != emptyTextDigest(); })) {
        packed.sources.reserve(count);
        for (const UnitSpan& unit : table.units)
            packed.sources.append(unit.source);
    }
    return packed;
}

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
        unit.lastOfId = marks & lastOfIdMark;
        unit.text = packed.texts.at(u);
        unit.source = packed.sources.isEmpty() ? emptyTextDigest() : packed.sources.at(u);
        previousEnd = unit.end();
        unit.idHash = table.unitIdHash(u);
    }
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
    auto packed = std::make_shared<const PackedSpanTable>(packSpans(*table));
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
    std::shared_ptr<const PackedSpanTable> table;
    {
        const QMutexLocker lock(&m_mutex);
        table = m_tables.value(path);
    }
    diskDigest->clear();
    if (!table)
        return std::nullopt;
    std::optional<QByteArray> bytes = m_loaded.loadedBytes(path, onDisk, diskDigest);
    if (!bytes)
        return std::nullopt;
    if (asLoaded)
        *asLoaded = *bytes;
    return unpackSpans(*table, table->frame.reencodes ? XmlFileEncoding::utf8Of(*bytes) : *std::move(bytes));
}

} // namespace xliff
