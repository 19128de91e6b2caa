// The XLIFF loader: a file's bytes read where the table of spans and the unit writer take their
// places (see fileloaderxliffmarkup.h).

#include "loaders/xliff/fileloaderxliffmarkup.h"
#include "loaders/xmltext.h"

#include <QStringDecoder>

#include <algorithm>

namespace xliff::markup {

namespace {

// An empty view counts as all white space.
bool allSpace(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), isXmlSpace);
}

} // namespace

// tag must start at its '<', since the scan begins at byte 1 with the name. A piece without '=' or
// without a quoted value ends the reading, and the attributes before it are still returned. In <a
// id="x"> the value of id gets valueStart 7 and valueEnd 8.
Attributes attributesOf(QByteArrayView tag)
{
    Attributes attributes;
    qsizetype at = 1;
    const qsizetype size = tag.size();
    while (at < size && !isXmlSpace(tag[at]) && tag[at] != '/' && tag[at] != '>')
        ++at;
    while (at < size) {
        while (at < size && isXmlSpace(tag[at]))
            ++at;
        // Only a '/' or '>' outside quotes gets here, as the loop over a value runs to its closing
        // quote.
        if (at >= size || tag[at] == '/' || tag[at] == '>')
            break;
        const qsizetype nameStart = at;
        while (at < size && !isXmlSpace(tag[at]) && tag[at] != '=')
            ++at;
        Attribute attribute;
        attribute.name = tag.sliced(nameStart, at - nameStart);
        while (at < size && isXmlSpace(tag[at]))
            ++at;
        if (at >= size || tag[at] != '=')
            break;
        ++at;
        while (at < size && isXmlSpace(tag[at]))
            ++at;
        if (at >= size || (tag[at] != '"' && tag[at] != '\''))
            break;
        const char quote = tag[at];
        attribute.valueStart = ++at;
        while (at < size && tag[at] != quote)
            ++at;
        attribute.valueEnd = at;
        // With no closing quote at is now past size, which ends the outer loop; valueEnd is then
        // the tag's size.
        ++at;
        attributes.append(attribute);
    }
    return attributes;
}

void readEntities(QByteArrayView doctype, Entities& entities)
{
    qsizetype at = doctype.indexOf('[');
    if (at < 0)
        return;
    const qsizetype size = doctype.size();
    const auto skipSpace = [&] {
        while (at < size && isXmlSpace(doctype[at]))
            ++at;
    };
    while (at < size) {
        const QByteArrayView rest = doctype.sliced(at);
        // Skipped whole, so that a declaration inside a comment declares nothing. An unclosed
        // comment ends the scan.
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
        // A '%' marks a parameter entity, which attribute values cannot refer to.
        if (at >= size || doctype[at] == '%')
            continue;
        const qsizetype nameStart = at;
        while (at < size && !isXmlSpace(doctype[at]) && doctype[at] != '>')
            ++at;
        const QByteArrayView name = doctype.sliced(nameStart, at - nameStart);
        skipSpace();
        // An external entity has SYSTEM or PUBLIC here instead of a quote: nothing is stored and
        // the scan goes on from that word.
        if (at >= size || (doctype[at] != '"' && doctype[at] != '\''))
            continue;
        const qsizetype close = doctype.indexOf(doctype[at], at + 1);
        if (close < 0)
            return;
        // The bytes are stored undecoded: references inside them are resolved by decodeValue each
        // time the entity is used.
        if (!entities.contains(name.toByteArray()))
            entities.insert(name.toByteArray(), doctype.sliced(at + 1, close - at - 1).toByteArray());
        // Going on behind the closing quote keeps markup inside the value from being read as
        // declarations.
        at = close + 1;
    }
}

bool plainValue(QByteArrayView raw)
{
    return std::none_of(raw.begin(), raw.end(), [](char c) { return c == '&' || c == '\t' || c == '\n' || c == '\r'; });
}

// Calls itself for the text of each entity, one level deeper. value is set only once all
// references are resolved; bytes that are not valid UTF-8 still set it, but give false.
bool decodeValue(QByteArrayView raw, QString& value, const Entities* entities, int depth, qsizetype* budget)
{
    // Nested calls get the pointer, so that all levels draw on one count.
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
        // The loop's own step then moves past the semicolon.
        at = semicolon;
        // Appended as it is: a tab or line break written as a reference does not become a space.
        if (const char32_t character = xmltext::referencedCharacter(name)) {
            bytes.append(QString::fromUcs4(&character, 1).toUtf8());
        } else if (const auto found = entities ? entities->constFind(name.toByteArray()) : Entities::const_iterator();
                   entities && found != entities->cend() && depth < 8) {
            QString replaced;
            if (!decodeValue(*found, replaced, entities, depth + 1, budget) || replaced.contains(u'<'))
                return false;
            *budget -= replaced.size();
            // Text is charged at each level it passes through: if a expands to 10 characters and b
            // is "&a;&a;", a reference to b costs 10 + 10 + 20 = 40. Using up the budget exactly
            // is still allowed.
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

QString attributeValue(QByteArrayView tag, QByteArrayView name, bool* found, bool* ok, const Entities* entities,
                       qsizetype* valueAt, qsizetype* budget)
{
    if (found)
        *found = false;
    if (ok)
        *ok = true;
    // The name is compared with its prefix, and the first match decides. For a missing attribute
    // ok stays true and valueAt is left alone, so only found tells it from an empty value.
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

QByteArray prefixOf(QByteArrayView name)
{
    // "x:unit" gives "x:" and "unit" gives nothing, so the result can go straight before a local
    // name.
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? QByteArray() : name.first(colon + 1).toByteArray();
}

qsizetype leadOf(QByteArrayView bytes, const Token& previous, qsizetype start)
{
    // The text must touch the tag and hold nothing but white space: blanks at 40 to 45 before a
    // tag at 45 give 40, while text with any other character gives 45.
    if (previous.kind == Token::Text && previous.end == start
        && allSpace(bytes.sliced(previous.start, previous.end - previous.start)))
        return previous.start;
    return start;
}

} // namespace xliff::markup
