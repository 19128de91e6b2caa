#pragma once

// The XLIFF loader's reading of a file's bytes where it takes their places: its tokens, the
// attributes of a tag and their values as XML reads them. The span scan and the unit writer
// read the bytes through these. Used by src/loaders/fileloaderxliff*.cpp only.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <cstring>

namespace xliff::markup {

/// White space as XML has it.
inline bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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
        while (at < size && !isXmlSpace(m_bytes[at]) && m_bytes[at] != '/' && m_bytes[at] != '>')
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

/// Read for every unit a load finds: most tags hold few, kept without a list of their own.
using Attributes = QVarLengthArray<Attribute, 8>;

/// The attributes of a start or empty-element tag (offsets into tag).
Attributes attributesOf(QByteArrayView tag);

/// The general entities a document type's internal subset declares with a value of their own,
/// by name: their replacement texts as the bytes spell them.
using Entities = QHash<QByteArray, QByteArray>;

/// Reads the entities of a DOCTYPE's bytes into entities; those declared twice keep their first
/// value, as XML has it. External entities are left out: no reader here fetches them.
void readEntities(QByteArrayView doctype, Entities& entities);

/// Whether an attribute value as XML reads it is its bytes in UTF-8: they hold no reference and
/// no white space to normalise.
bool plainValue(QByteArrayView raw);

/// How many characters the entities in one attribute value may expand into, as Qt's reader
/// allows (its entity expansion limit): entities that multiply each other ("billion laughs")
/// would otherwise take seconds and much memory to expand before that reader refuses the file.
inline constexpr qsizetype maxEntityExpansion = 4096;

/// An attribute value as XML reads it, entities the document declares (see readEntities)
/// replaced; false for a reference to any other entity, entities nested too deep, or more
/// expanded than budget (maxEntityExpansion where not given) allows.
bool decodeValue(QByteArrayView raw, QString& value, const Entities* entities = nullptr, int depth = 0,
                 qsizetype* budget = nullptr);

/// The value of the attribute of that name in a start or empty-element tag (null for none).
/// found: whether the tag has it; ok: whether its value reads (see decodeValue).
/// valueAt: set to where the value starts in tag, where it is found.
/// budget: what the value's entities may expand into (see decodeValue), less what they did.
QString attributeValue(QByteArrayView tag, QByteArrayView name, bool* found = nullptr, bool* ok = nullptr,
                       const Entities* entities = nullptr, qsizetype* valueAt = nullptr, qsizetype* budget = nullptr);

/// The prefix of a tag's name with its colon.
QByteArray prefixOf(QByteArrayView name);

/// Where the white space in front of a tag that starts at start begins, given the token before.
qsizetype leadOf(QByteArrayView bytes, const Token& previous, qsizetype start);

} // namespace xliff::markup
