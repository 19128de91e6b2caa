// The XLIFF loader: a file read as a stream straight from its bytes. Qt's stream reader
// spends about ten microseconds on each unit, most of it making strings of every name,
// attribute and text; a file as saves write it (UTF-8, elements, attributes, texts and
// comments) needs far less. Whatever else the scanner meets, or any doubt about what Qt's
// reader would make of it, is left to that reader, which reads the file again from the start
// (see readStreamed). Where asked, the same pass takes the spans of the file's units for the
// table a save splices, as scanSpans reads them.

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffspans.h"
#include "loaders/xmltext.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace xliff {

namespace {

// A carriage return never reaches the scanner: readers turn line ends into line feeds.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameCharacter(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

/// Whether bytes holds a control character but tab and line feed, and whether it holds a
/// byte that may start U+FFFE, U+FFFF or a UTF-16 surrogate (0xEF, 0xED).
struct BlockCheck
{
    bool control = false;
    bool lead = false;
};

BlockCheck checkBlock(const uchar* bytes, qsizetype size)
{
    BlockCheck check;
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: this runs over every byte of every file.
    const __m128i highestControl = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i ef = _mm_set1_epi8(char(0xEF));
    const __m128i ed = _mm_set1_epi8(char(0xED));
    __m128i control = _mm_setzero_si128();
    __m128i lead = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(v, highestControl), highestControl);
        const __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lineFeed));
        control = _mm_or_si128(control, _mm_andnot_si128(allowed, low));
        lead = _mm_or_si128(lead, _mm_or_si128(_mm_cmpeq_epi8(v, ef), _mm_cmpeq_epi8(v, ed)));
    }
    check.control = _mm_movemask_epi8(control) != 0;
    check.lead = _mm_movemask_epi8(lead) != 0;
#endif
    for (; i < size; ++i) {
        const uchar c = bytes[i];
        check.control |= c < 0x20 && c != '\t' && c != '\n';
        check.lead |= c == 0xEF || c == 0xED;
    }
    return check;
}

/// Whether the file holds only characters the scanner takes as they are: valid UTF-8 without
/// a byte order mark, control characters but tab and line feed, or U+FFFE and U+FFFF.
bool plainCharacters(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    constexpr qsizetype block = 4096;
    for (qsizetype from = 0; from < size; from += block) {
        const qsizetype to = std::min(size, from + block);
        const BlockCheck check = checkBlock(bytes + from, to - from);
        if (check.control)
            return false;
        for (qsizetype i = from; check.lead && i < to; ++i) {
            // U+FFFE and U+FFFF; UTF-16 surrogates, which UTF-8 must not encode.
            if (bytes[i] == 0xEF && i + 2 < size && bytes[i + 1] == 0xBF && bytes[i + 2] >= 0xBE)
                return false;
            if (bytes[i] == 0xED && i + 1 < size && bytes[i + 1] >= 0xA0)
                return false;
        }
    }
    return data.isValidUtf8();
}

/// Where the byte c first stands in bytes from position from on, or -1. The scanner asks this
/// several times per element: straight to memchr, without the library's general search.
qsizetype findByte(QByteArrayView bytes, char c, qsizetype from = 0)
{
    if (from >= bytes.size())
        return -1;
    const void* found = std::memchr(bytes.data() + from, c, size_t(bytes.size() - from));
    return found ? static_cast<const char*>(found) - bytes.data() : -1;
}

bool hasByte(QByteArrayView bytes, char c)
{
    return findByte(bytes, c) >= 0;
}

/// How many line feeds stand from from to to: the lines between two units, a few hundred bytes.
int lineFeeds(const char* from, const char* to)
{
    int count = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time, each line feed taking one from its byte's counter; the
    // counters are added up before any of them could wrap.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (to - from >= 16) {
        __m128i counters = _mm_setzero_si128();
        const char* const stop = from + std::min<qsizetype>((to - from) / 16, 255) * 16;
        for (; from < stop; from += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v, lineFeed));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; from < to; ++from)
        count += *from == '\n';
    return count;
}

/// Whether the bytes are the same: their sizes first, which tell most names apart, without a
/// call into the library.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

/// The character of the reference that starts at raw[at] ('&'), with end behind its ';'; 0 for
/// a reference the scanner is not sure of (another entity, a character XML cannot hold).
char32_t reference(QByteArrayView raw, qsizetype at, qsizetype* end)
{
    const qsizetype semicolon = findByte(raw, ';', at + 1);
    if (semicolon < 0 || semicolon - at > 12)
        return 0;
    *end = semicolon + 1;
    return xmltext::referencedCharacter(raw.sliced(at + 1, semicolon - at - 1));
}

/// Appends raw with its references resolved; false for a reference the scanner is not sure of.
bool appendResolved(QString& out, QByteArrayView raw)
{
    qsizetype from = 0;
    for (qsizetype at = findByte(raw, '&'); at >= 0; at = findByte(raw, '&', from)) {
        if (at > from)
            out += QString::fromUtf8(raw.sliced(from, at - from));
        qsizetype end = 0;
        const char32_t c = reference(raw, at, &end);
        if (!c)
            return false;
        out += QStringView(QChar::fromUcs4(c));
        from = end;
    }
    if (from == 0 && out.isEmpty() && !raw.isEmpty())
        out = QString::fromUtf8(raw);
    else if (from < raw.size())
        out += QString::fromUtf8(raw.sliced(from));
    return true;
}

/// Whether the references of raw are ones the scanner resolves.
bool resolvable(QByteArrayView raw)
{
    qsizetype end = 0;
    for (qsizetype at = findByte(raw, '&'); at >= 0; at = findByte(raw, '&', end)) {
        if (!reference(raw, at, &end))
            return false;
    }
    return true;
}

/// The end of the attribute value that starts at bytes[at] behind its opening quote: where
/// the closing quote stands, or -1 for a value the scanner does not read (readers turn white
/// space in values into spaces, '<' is an error, and its references must be ones the scanner
/// resolves). references: whether the value holds one. One pass, without a call: this runs
/// over every value of every start tag.
qsizetype plainValueEnd(const char* bytes, qsizetype size, qsizetype at, char quote, bool* references)
{
    bool ampersand = false;
    for (qsizetype i = at; i < size; ++i) {
        const char c = bytes[i];
        if (c == quote) {
            *references = ampersand;
            return !ampersand || resolvable(QByteArrayView(bytes + at, i - at)) ? i : -1;
        }
        if (c == '<' || c == '\t' || c == '\n')
            return -1;
        ampersand |= c == '&';
    }
    return -1;
}

/// Whether a text holds "]]>", which XML does not allow in text.
bool endsCdata(QByteArrayView raw)
{
    for (qsizetype at = findByte(raw, ']'); at >= 0; at = findByte(raw, ']', at + 1)) {
        if (raw.sliced(at).startsWith("]]>"))
            return true;
    }
    return false;
}

struct Attribute
{
    QByteArrayView name;
    /// As it stands between the quotes.
    QByteArrayView raw;
    /// Whether raw holds a reference (an '&').
    bool references = false;
};
using Attributes = QVarLengthArray<Attribute, 8>;

/// One pass of scanStreamed over a file: the bytes are taken apart here, and what each piece
/// means to the result is what StreamReader (fileloaderxliffstream.cpp) makes of the same piece.
class Scanner
{
public:
    Scanner(const QByteArray& data, StreamedFile& result, bool keepSources, SpanTable* spans)
        : m_data(data)
        , m_bytes(data.constData())
        , m_size(data.size())
        , m_result(result)
        , m_keepSources(keepSources)
        , m_spans(spans)
    {
    }

    bool read();
    /// Whether the spans (where asked) are those scanSpans reads, after a read that succeeded.
    bool spansRead() const { return m_spans && m_spansSure; }

private:
    /// Reads on to end (where markup that starts before it may end after it).
    bool readTo(qsizetype end);
    /// Each false for what the scanner leaves to Qt's reader.
    bool declaration();
    bool markup();
    bool startTag();
    bool endTag();
    bool comment();
    bool text(QByteArrayView raw);
    bool startElement(QByteArrayView name, const Attributes& attributes, qsizetype start, qsizetype end, bool empty);
    bool endElement(qsizetype end);
    /// What the spans take of an element's start and end tags (see scanSpans): units, groups
    /// and the first file's body. id: a unit's id as the scanner read it.
    void spanStart(QByteArrayView name, const Attributes& attributes, const QString& id, qsizetype start, qsizetype end,
                   bool empty, FirstFileTracker::Start first);
    void spanEnd(QByteArrayView name, qsizetype start, qsizetype end);
    void addSpan(qsizetype end);
    void startUnit(const QString& id, qsizetype end);
    bool startUnitContent(QByteArrayView name, const Attributes& attributes);
    /// The attribute of that name, or null.
    static const Attribute* find(const Attributes& attributes, QByteArrayView name);
    /// The value of the attribute, or a null string without one; false for a value the
    /// scanner cannot resolve.
    static bool valueOf(const Attributes& attributes, QByteArrayView name, QString& value);
    qsizetype skipSpace(qsizetype at) const
    {
        while (at < m_size && isSpace(m_bytes[at]))
            ++at;
        return at;
    }
    /// The end of the name that starts at at; colon: where its first colon stands, if it has one.
    qsizetype nameEnd(qsizetype at, qsizetype* colon = nullptr) const
    {
        if (at >= m_size || !isNameStart(m_bytes[at]))
            return at;
        for (; at < m_size && isNameCharacter(m_bytes[at]); ++at) {
            if (colon && m_bytes[at] == ':' && *colon < 0)
                *colon = at;
        }
        return at;
    }
    QByteArrayView view(qsizetype from, qsizetype to) const { return QByteArrayView(m_bytes + from, to - from); }
    /// The line of the byte at position, counting forward from the last position asked for.
    int lineAt(qsizetype position)
    {
        m_line += lineFeeds(m_bytes + m_lineCounted, m_bytes + position);
        m_lineCounted = position;
        return m_line;
    }

    const QByteArray& m_data;
    const char* const m_bytes;
    const qsizetype m_size;
    qsizetype m_at = 0;
    StreamedFile& m_result;
    const bool m_keepSources;
    /// The names of the open elements.
    QVarLengthArray<QByteArrayView, 16> m_open;
    bool m_rootSeen = false;
    bool m_rootIsXliff = false;
    FirstFileTracker m_firstFile;
    bool m_hasBody = false;
    StreamedUnit* m_unit = nullptr;
    int m_unitDepth = -1;
    /// Whether a unit's first source or target is open, and the string its text goes into
    /// (null for a source that is not kept, whose text is only checked).
    bool m_inText = false;
    QString* m_text = nullptr;
    bool m_description = false;
    int m_descriptionDepth = -1;
    bool m_descriptionSeen = false;
    bool m_sourceSeen = false;
    bool m_targetSeen = false;
    int m_line = 1;
    qsizetype m_lineCounted = 0;

    /// The spans, where asked for, and whether they are still those scanSpans reads: it takes
    /// no unit inside a unit (with an id or without), nor places beyond what a table keeps.
    SpanTable* const m_spans;
    bool m_spansSure = true;
    /// Where the blanks in front of the markup being read start: the text before it where that
    /// is white space alone, else the markup's '<'.
    qsizetype m_lead = 0;
    /// The groups open around the place, innermost last.
    QVarLengthArray<qint32, 16> m_groups;
    /// The unit open (with an id or without): its depth, its span and id.
    int m_spanDepth = 0;
    UnitSpan m_span;
    QString m_spanId;
    int m_bodyDepth = -1;
};

bool Scanner::read()
{
    if (m_size == 0 || std::memchr(m_bytes, '\r', size_t(m_size)) || !plainCharacters(m_data))
        return false;
    if (m_data.startsWith("<?xml") && !declaration())
        return false;
    if (!readTo(m_size))
        return false;
    return m_rootSeen && m_open.isEmpty() && m_rootIsXliff && m_hasBody;
}

bool Scanner::readTo(qsizetype end)
{
    while (m_at < end) {
        const char* lt = static_cast<const char*>(std::memchr(m_bytes + m_at, '<', size_t(end - m_at)));
        const qsizetype next = lt ? lt - m_bytes : end;
        if (next > m_at && !text(view(m_at, next)))
            return false;
        if (m_spans) {
            const QByteArrayView before = view(m_at, next);
            m_lead = !before.isEmpty() && std::all_of(before.begin(), before.end(), isSpace) ? m_at : next;
        }
        m_at = next;
        if (lt && !markup())
            return false;
    }
    return true;
}

bool Scanner::declaration()
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, the last two optional.
    qsizetype at = 5;
    const auto pseudoAttribute = [&](QByteArrayView name, QByteArrayView* value) {
        const qsizetype spaced = skipSpace(at);
        if (spaced == at || !view(spaced, m_size).startsWith(name))
            return false;
        qsizetype p = skipSpace(spaced + name.size());
        if (p >= m_size || m_bytes[p] != '=')
            return false;
        p = skipSpace(p + 1);
        if (p >= m_size || (m_bytes[p] != '"' && m_bytes[p] != '\''))
            return false;
        const qsizetype close = view(0, m_size).indexOf(m_bytes[p], p + 1);
        if (close < 0)
            return false;
        *value = view(p + 1, close);
        at = close + 1;
        return true;
    };
    QByteArrayView value;
    if (!pseudoAttribute("version", &value) || value != "1.0")
        return false;
    const qsizetype afterVersion = at;
    if (pseudoAttribute("encoding", &value)) {
        if (value.size() != 5 || qstrnicmp(value.data(), "utf-8", 5) != 0)
            return false;
    } else {
        at = afterVersion;
    }
    const qsizetype afterEncoding = at;
    if (pseudoAttribute("standalone", &value)) {
        if (value != "yes" && value != "no")
            return false;
    } else {
        at = afterEncoding;
    }
    at = skipSpace(at);
    if (!view(at, m_size).startsWith("?>"))
        return false;
    m_at = at + 2;
    return true;
}

bool Scanner::markup()
{
    // The byte after the '<' tells them apart.
    const char next = m_at + 1 < m_size ? m_bytes[m_at + 1] : '\0';
    if (next == '/')
        return endTag();
    if (next == '!' && view(m_at, m_size).startsWith("<!--"))
        return comment();
    // Instructions, CDATA and document types are Qt's reader's.
    if (next == '!' || next == '?')
        return false;
    return startTag();
}

bool Scanner::comment()
{
    // Inside a text it makes the text the document's (see StreamReader::read).
    if (m_inText)
        return false;
    const qsizetype close = view(0, m_size).indexOf("--", m_at + 4);
    if (close < 0 || close + 2 >= m_size || m_bytes[close + 2] != '>')
        return false;
    m_at = close + 3;
    return true;
}

bool Scanner::startTag()
{
    const qsizetype start = m_at;
    const qsizetype nameStart = start + 1;
    qsizetype colon = -1;
    qsizetype at = nameEnd(nameStart, &colon);
    const QByteArrayView name = view(nameStart, at);
    // Prefixed elements are left to the reader, which decides what names they have.
    if (name.isEmpty() || colon >= 0)
        return false;
    Attributes attributes;
    bool empty = false;
    for (;;) {
        const qsizetype spaced = skipSpace(at);
        if (spaced >= m_size)
            return false;
        if (m_bytes[spaced] == '>') {
            at = spaced + 1;
            break;
        }
        if (m_bytes[spaced] == '/') {
            if (spaced + 1 >= m_size || m_bytes[spaced + 1] != '>')
                return false;
            at = spaced + 2;
            empty = true;
            break;
        }
        if (spaced == at)
            return false;
        qsizetype colon = -1;
        const qsizetype attributeEnd = nameEnd(spaced, &colon);
        const QByteArrayView attributeName = view(spaced, attributeEnd);
        if (attributeName.isEmpty())
            return false;
        if (colon >= 0) {
            const QByteArrayView prefix = attributeName.first(colon - spaced);
            const QByteArrayView local = attributeName.sliced(colon - spaced + 1);
            if ((prefix != "xml" && prefix != "xmlns") || local.isEmpty() || hasByte(local, ':'))
                return false;
        }
        qsizetype p = skipSpace(attributeEnd);
        if (p >= m_size || m_bytes[p] != '=')
            return false;
        p = skipSpace(p + 1);
        if (p >= m_size || (m_bytes[p] != '"' && m_bytes[p] != '\''))
            return false;
        bool references = false;
        const qsizetype close = plainValueEnd(m_bytes, m_size, p + 1, m_bytes[p], &references);
        if (close < 0)
            return false;
        if (find(attributes, attributeName))
            return false;
        // An element that declares another default namespace than XLIFF's, or one below the
        // root that declares any, is named by Qt's reader (see XliffNames).
        if (attributeName == "xmlns"
            && (!m_open.isEmpty() || references || !isXliffNamespace(QString::fromUtf8(view(p + 1, close)))))
            return false;
        attributes.append({attributeName, view(p + 1, close), references});
        at = close + 1;
    }
    m_at = at;
    if (!startElement(name, attributes, start, at, empty))
        return false;
    return !empty || endElement(at);
}

bool Scanner::endTag()
{
    const qsizetype nameStart = m_at + 2;
    const qsizetype nameStop = nameEnd(nameStart);
    const qsizetype close = skipSpace(nameStop);
    if (m_open.isEmpty() || close >= m_size || m_bytes[close] != '>' || view(nameStart, nameStop) != m_open.last())
        return false;
    const qsizetype start = m_at;
    m_at = close + 1;
    if (m_spans)
        spanEnd(m_open.last(), start, m_at);
    return endElement(m_at);
}

bool Scanner::text(QByteArrayView raw)
{
    // Most texts are the blanks between tags, which no string takes.
    if (!m_text && !m_description && std::all_of(raw.begin(), raw.end(), isSpace))
        return true;
    if (m_open.isEmpty()) {
        // Only white space around the document element.
        return std::all_of(raw.begin(), raw.end(), isSpace);
    }
    if (endsCdata(raw))
        return false;
    if (m_text)
        return appendResolved(*m_text, raw);
    if (m_description)
        return appendResolved(m_unit->description, raw);
    return resolvable(raw);
}

const Attribute* Scanner::find(const Attributes& attributes, QByteArrayView name)
{
    for (const Attribute& attribute : attributes) {
        if (attribute.name == name)
            return &attribute;
    }
    return nullptr;
}

bool Scanner::valueOf(const Attributes& attributes, QByteArrayView name, QString& value)
{
    const Attribute* attribute = find(attributes, name);
    value = QString();
    if (!attribute)
        return true;
    value = QString(QLatin1String(""));
    if (!attribute->references) {
        if (!attribute->raw.isEmpty())
            value = QString::fromUtf8(attribute->raw);
        return true;
    }
    return appendResolved(value, attribute->raw);
}

bool Scanner::startElement(QByteArrayView name, const Attributes& attributes, qsizetype start, qsizetype end,
                           bool empty)
{
    if (m_open.size() == maxXmlNestingDepth || m_inText || (m_open.isEmpty() && m_rootSeen))
        return false;
    m_open.append(name);
    const int depth = int(m_open.size());
    FirstFileTracker::Start first = FirstFileTracker::Start::Other;
    if (depth == 1) {
        m_rootSeen = true;
        m_rootIsXliff = name == "xliff";
    } else {
        first = m_firstFile.start(depth, QLatin1StringView(name));
        switch (first) {
        case FirstFileTracker::Start::FirstFile:
            if (!valueOf(attributes, "source-language", m_result.sourceLanguage)
                || !valueOf(attributes, "target-language", m_result.targetLanguage))
                return false;
            break;
        case FirstFileTracker::Start::FirstFileBody:
            m_hasBody = true;
            break;
        case FirstFileTracker::Start::Other:
            break;
        }
    }
    if (name == "trans-unit") {
        if (m_unit)
            return false;
        QString id;
        if (!valueOf(attributes, "id", id))
            return false;
        if (m_spans)
            spanStart(name, attributes, id, start, end, empty, first);
        if (!id.isEmpty()) {
            startUnit(id, end);
            QString translate;
            m_unit->untranslatable = valueOf(attributes, "translate", translate) && translate == u"no";
        }
        return true;
    }
    if (m_spans)
        spanStart(name, attributes, QString(), start, end, empty, first);
    return startUnitContent(name, attributes);
}

void Scanner::spanStart(QByteArrayView name, const Attributes& attributes, const QString& id, qsizetype start,
                        qsizetype end, bool empty, FirstFileTracker::Start first)
{
    // Everything inside a unit is the unit's.
    if (m_spanDepth > 0) {
        m_spansSure &= name != "trans-unit";
        return;
    }
    const int depth = int(m_open.size());
    if (name == "trans-unit") {
        m_span = UnitSpan();
        m_spanId = id;
        const Attribute* idAttribute = find(attributes, "id");
        const qsizetype idAt = idAttribute ? idAttribute->raw.data() - (m_bytes + start) : 0;
        // Places within a unit are kept in 32 bits.
        if (start - m_lead > maxSpanSize || idAt > maxSpanSize)
            m_spansSure = false;
        m_span.start = start;
        m_span.leadSize = quint32(start - m_lead);
        m_span.idAt = quint32(idAt);
        m_span.idHash = SpanTable::idHash(id);
        if (!id.isEmpty()) {
            m_span.plainId = !idAttribute->references;
            m_span.idSize = quint16(std::min(idAttribute->raw.size(), qsizetype(UnitSpan::noIdSize)));
        }
        m_span.group = m_groups.isEmpty() ? -1 : m_groups.last();
        QString translate;
        m_span.untranslatable = valueOf(attributes, "translate", translate) && translate == u"no";
        if (id.isEmpty() && m_span.group >= 0)
            m_spans->groups[m_span.group].keeps = true;
        if (!id.isEmpty() && m_spans->unitSpace.isNull()) {
            QString space;
            valueOf(attributes, "xml:space", space);
            m_spans->unitSpace = space.isNull() ? QString(QLatin1String("")) : space;
        }
        if (!empty)
            m_spanDepth = depth;
        else if (!id.isEmpty())
            addSpan(end);
    } else if (name == "group" && !empty) {
        GroupSpan group;
        group.lead = m_lead;
        group.start = start;
        group.parent = m_groups.isEmpty() ? -1 : m_groups.last();
        m_groups.append(qint32(m_spans->groups.size()));
        m_spans->groups.append(group);
    } else if (name == "bin-unit" && !m_groups.isEmpty()) {
        m_spans->groups[m_groups.last()].keeps = true;
    } else if (first == FirstFileTracker::Start::FirstFileBody) {
        m_spans->bodyLead = view(m_lead, start).toByteArray();
        if (empty) {
            m_spans->bodyOpenEnd = start;
            m_spans->bodyEmptyEnd = end;
        } else {
            m_spans->bodyOpenEnd = end;
            m_bodyDepth = depth;
        }
    }
}

void Scanner::spanEnd(QByteArrayView name, qsizetype start, qsizetype end)
{
    const int depth = int(m_open.size());
    if (m_spanDepth > 0 && depth == m_spanDepth) {
        m_spanDepth = 0;
        if (!m_spanId.isEmpty())
            addSpan(end);
    } else if (m_spanDepth == 0 && name == "group" && !m_groups.isEmpty()) {
        m_spans->groups[m_groups.last()].end = end;
        m_groups.removeLast();
    } else if (depth == m_bodyDepth) {
        m_spans->bodyCloseLead = m_lead;
        m_spans->bodyClose = start;
        m_bodyDepth = -1;
    }
}

void Scanner::addSpan(qsizetype end)
{
    if (end - m_span.start > maxSpanSize || m_spans->units.size() >= std::numeric_limits<qint32>::max() - 1) {
        m_spansSure = false;
        return;
    }
    m_span.size = quint32(end - m_span.start);
    if (!m_span.plainId)
        m_spans->spelledIds.insert(qint32(m_spans->units.size()), m_spanId);
    m_spans->units.append(m_span);
}

void Scanner::startUnit(const QString& id, qsizetype end)
{
    m_unit = &m_result.units.emplace_back();
    m_unit->id = id;
    m_unit->line = lineAt(end);
    m_unitDepth = int(m_open.size());
    m_sourceSeen = m_targetSeen = m_descriptionSeen = false;
}

bool Scanner::startUnitContent(QByteArrayView name, const Attributes& attributes)
{
    if (!m_unit)
        return true;
    const int depth = int(m_open.size());
    if (depth == m_unitDepth + 1 && name == "source" && !m_sourceSeen) {
        m_sourceSeen = m_inText = true;
        m_text = m_keepSources ? &m_unit->source : nullptr;
        if (m_text)
            *m_text = QString(QLatin1String(""));
    } else if (depth == m_unitDepth + 1 && name == "target" && !m_targetSeen) {
        m_targetSeen = m_inText = true;
        m_text = &m_unit->target;
        *m_text = QString(QLatin1String(""));
    } else if (!m_descriptionSeen && name == "note") {
        const Attribute* from = find(attributes, "from");
        bool description = false;
        if (from && !from->references) {
            description = sameBytes(from->raw, "description");
        } else if (from) {
            QString value;
            if (!appendResolved(value, from->raw))
                return false;
            description = value == u"description";
        }
        if (description) {
            m_description = m_descriptionSeen = true;
            m_descriptionDepth = depth;
        }
    }
    return true;
}

bool Scanner::endElement(qsizetype end)
{
    const int depth = int(m_open.size());
    // The text holds only characters XML can store, which StreamReader checks here: the file's
    // characters were checked, and references resolve to no others.
    if (m_inText && depth == m_unitDepth + 1) {
        m_inText = false;
        m_text = nullptr;
    }
    if (m_description && depth == m_descriptionDepth)
        m_description = false;
    if (m_unit && depth == m_unitDepth)
        m_unit = nullptr;
    m_firstFile.end(depth);
    m_open.removeLast();
    return true;
}

} // namespace

bool scanStreamed(const QByteArray& data, StreamedFile& result, bool keepSources, SpanTable* spans, bool* spansRead)
{
    Scanner scanner(data, result, keepSources, spans);
    const bool read = scanner.read();
    const bool sure = read && scanner.spansRead() && spans->bodyOpenEnd >= 0;
    if (sure) {
        spans->bytes = data;
        completeSpans(*spans);
    }
    if (spansRead)
        *spansRead = sure;
    return read;
}

} // namespace xliff
