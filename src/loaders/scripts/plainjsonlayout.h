#pragma once

// What the plain JSON rewriter and reorderer share: the characters of a file as they are
// compared and copied, and the reader of a file the writer may have laid out. Used by
// plainjsonrewrite.cpp and the reorderer (plainjsonreorderer.h) only.

#include "loaders/scripts/plainjsoninternal.h"

#include "core/strictutf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace PlainJson::detail {

// The code point of the well-formed UTF-8 sequence at `*i`, which moves past it.
inline char32_t decodeUtf8(const uchar* p, qsizetype* i)
{
    const uchar lead = p[*i];
    if (lead < 0x80) {
        *i += 1;
        return lead;
    }
    if (lead < 0xE0) {
        const char32_t code = (char32_t(lead & 0x1F) << 6) | (p[*i + 1] & 0x3F);
        *i += 2;
        return code;
    }
    if (lead < 0xF0) {
        const char32_t code = (char32_t(lead & 0x0F) << 12) | (char32_t(p[*i + 1] & 0x3F) << 6) | (p[*i + 2] & 0x3F);
        *i += 3;
        return code;
    }
    const char32_t code = (char32_t(lead & 0x07) << 18) | (char32_t(p[*i + 1] & 0x3F) << 12)
        | (char32_t(p[*i + 2] & 0x3F) << 6) | (p[*i + 3] & 0x3F);
    *i += 4;
    return code;
}

// The character at `i` as the script engine's expressions see it: a UTF-16 code unit (no
// surrogate is a space), or a code point of the UTF-8 bytes.
inline char32_t characterAt(const char16_t* p, qsizetype i)
{
    return p[i];
}

inline char32_t characterAt(const uchar* p, qsizetype i)
{
    return decodeUtf8(p, &i);
}

// Whether the well-formed UTF-8 bytes are the characters that `unitAt` gives one UTF-16 code
// unit (or one Latin-1 character) at a time, `count` of them.
template<typename UnitAt>
bool utf8Equals(const uchar* p, qsizetype n, qsizetype count, const UnitAt& unitAt)
{
    // Every unit takes one byte at least.
    if (n < count)
        return false;
    qsizetype j = 0;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            if (j >= count || unitAt(j) != p[i])
                return false;
            ++i;
            ++j;
            continue;
        }
        const char32_t code = decodeUtf8(p, &i);
        if (code < 0x10000) {
            if (j >= count || unitAt(j) != code)
                return false;
            ++j;
            continue;
        }
        if (j + 1 >= count || unitAt(j) != 0xD7C0 + (code >> 10) || unitAt(j + 1) != (0xDC00 | (code & 0x3FF)))
            return false;
        j += 2;
    }
    return j == count;
}

// Whether the characters are the text's, as QString compares them (a null text is empty).
inline bool sameCharacters(const char16_t* p, qsizetype n, const QString& text)
{
    return QStringView(p, n) == text;
}

inline bool sameCharacters(const uchar* p, qsizetype n, const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    return utf8Equals(p, n, text.size(), [units](qsizetype j) { return char32_t(units[j]); });
}

inline bool sameCharacters(const char16_t* p, qsizetype n, const CompactText& text)
{
    return text == QStringView(p, n);
}

inline bool sameCharacters(const uchar* p, qsizetype n, const CompactText& text)
{
    const QByteArrayView kept = text.keptBytes();
    const char* bytes = kept.data();
    if (!text.isWide())
        return utf8Equals(p, n, kept.size(), [bytes](qsizetype j) { return char32_t(uchar(bytes[j])); });
    // The units stand as a QString holds them, but not aligned.
    return utf8Equals(p, n, kept.size() / 2, [bytes](qsizetype j) {
        char16_t unit;
        std::memcpy(&unit, bytes + 2 * j, sizeof unit);
        return char32_t(unit);
    });
}

inline QString toQString(const char16_t* p, qsizetype n)
{
    return QString(reinterpret_cast<const QChar*>(p), n);
}

inline QString toQString(const uchar* p, qsizetype n)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(p), n);
}

// The rewritten file: its characters copied as they are, new literals in its encoding.
inline void appendUnits(QByteArray* out, const uchar* p, qsizetype n)
{
    out->append(reinterpret_cast<const char*>(p), n);
}

inline void appendLiteral(QString* out, const QString& literal)
{
    out->append(literal);
}

inline void appendLiteral(QByteArray* out, const QString& literal)
{
    out->append(literal.toUtf8());
}

// Whether the characters hold a line separator (U+2028, U+2029) or U+FDD0, U+FDD1, each of
// which the program loads as a line feed.
inline bool holdsLineSeparator(const char16_t* p, qsizetype n)
{
    return std::any_of(p, p + n, [](char16_t c) { return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1; });
}

inline bool holdsLineSeparator(const uchar* p, qsizetype n)
{
    // E2 80 A8, E2 80 A9, EF B7 90, EF B7 91: looked at where a byte E2 or EF stands (a whole
    // file is asked at times).
    const uchar* end = p + n;
    for (const auto& [lead, second, third] : {std::array<uchar, 3>{0xE2, 0x80, 0xA8}, {0xEF, 0xB7, 0x90}}) {
        for (const uchar* at = p; at < end; ++at) {
            at = static_cast<const uchar*>(std::memchr(at, lead, size_t(end - at)));
            if (!at)
                break;
            if (end - at >= 3 && at[1] == second && (at[2] == third || at[2] == third + 1))
                return true;
        }
    }
    return false;
}

// Whether the saved text is the one whose characters are given, or whose value is given.
template<typename Unit>
bool sameText(const SavedText& saved, const Unit* p, qsizetype n)
{
    return saved.compact ? sameCharacters(p, n, *saved.compact) : sameCharacters(p, n, *saved.text);
}

inline bool sameText(const SavedText& saved, const QString& value)
{
    return sameText(saved, reinterpret_cast<const char16_t*>(value.constData()), value.size());
}

inline QString textOf(const SavedText& saved)
{
    return saved.compact ? saved.compact->toString() : *saved.text;
}

// Whether the text holds a \uXXXX escape of a character beyond ASCII and nothing but ASCII
// (and byte-order marks): new texts then get such escapes too. And whether it escapes slashes.
struct QuoteStyle
{
    bool asciiOnly = false;
    bool escapeSlash = false;
};

// The first backslash from p on, or end.
template<typename Unit>
const Unit* nextBackslash(const Unit* p, const Unit* end)
{
    if constexpr (std::is_same_v<Unit, uchar>) {
        const void* found = std::memchr(p, '\\', size_t(end - p));
        return found ? static_cast<const Unit*>(found) : end;
    } else {
        return std::find(p, end, Unit(u'\\'));
    }
}

// Whether the text holds nothing beyond ASCII but byte-order marks.
template<typename Unit>
bool onlyAsciiOf(const Unit* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const Unit c = p[i];
        if (c <= 0x7F)
            continue;
        if constexpr (std::is_same_v<Unit, uchar>) {
            // U+FEFF, the only character beyond ASCII such a file may hold.
            if (c == 0xEF && i + 2 < n && p[i + 1] == 0xBB && p[i + 2] == 0xBF)
                i += 2;
            else
                return false;
        } else if (c != 0xFEFF) {
            return false;
        }
    }
    return true;
}

// Every save of a file with a new text asks this of the whole file: the escapes are found
// from backslash to backslash (a search, not a look at every unit), and the characters beyond
// ASCII are looked for only where an escape of one makes them matter.
template<typename Unit>
QuoteStyle quoteStyleOf(const Unit* p, qsizetype n)
{
    QuoteStyle style;
    bool asciiEscape = false;
    const Unit* const end = p + n;
    for (const Unit* q = nextBackslash(p, end); q < end && !(style.escapeSlash && asciiEscape);
         q = nextBackslash(q + 1, end)) {
        const qsizetype i = q - p;
        if (i + 1 >= n)
            break;
        if (p[i + 1] == u'/')
            style.escapeSlash = true;
        if (p[i + 1] == u'u' && i + 6 <= n && !asciiEscape) {
            int code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int digit = hexDigitValue(p[k]);
                hex = digit >= 0;
                code = code * 16 + digit;
            }
            asciiEscape = hex && code >= 0x80;
        }
    }
    style.asciiOnly = asciiEscape && onlyAsciiOf(p, n);
    return style;
}

// A run of the file's characters, such as its spaces, in its units.
template<typename Unit>
using Units = std::vector<Unit>;

template<typename Unit>
Units<Unit> ascii(const char* text)
{
    return Units<Unit>(text, text + std::strlen(text));
}

template<typename Unit>
Units<Unit> joined(Units<Unit> a, const Units<Unit>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text (an indentation) in the file's units.
template<typename Unit>
Units<Unit> unitsOf(const QString& text)
{
    if constexpr (std::is_same_v<Unit, char16_t>) {
        return Units<Unit>(reinterpret_cast<const char16_t*>(text.constData()),
                           reinterpret_cast<const char16_t*>(text.constData()) + text.size());
    } else {
        const QByteArray bytes = text.toUtf8();
        return Units<Unit>(bytes.cbegin(), bytes.cend());
    }
}

// The writer's spaces at each depth: after an opening brace, between two entries, before
// the closing brace.
template<typename Unit>
class Spacing
{
public:
    Spacing(bool compact, const Units<Unit>& compactComma, const Units<Unit>& indent)
        : m_compact(compact)
        , m_compactComma(compactComma)
        , m_indent(indent)
    {
        closes.push_back(compact ? Units<Unit>() : ascii<Unit>("\n"));
    }

    void at(int depth)
    {
        while (qsizetype(opens.size()) <= depth) {
            const Units<Unit> inner = m_compact ? Units<Unit>() : joined(closes[opens.size()], m_indent);
            opens.push_back(inner);
            betweens.push_back(m_compact ? m_compactComma : joined(ascii<Unit>(","), inner));
            closes.push_back(inner);
        }
    }

    std::vector<Units<Unit>> opens;
    std::vector<Units<Unit>> betweens;
    std::vector<Units<Unit>> closes;

    bool compact() const { return m_compact; }
    const Units<Unit>& indent() const { return m_indent; }

private:
    bool m_compact;
    Units<Unit> m_compactComma;
    Units<Unit> m_indent;
};

// What of the saved texts ahead prefetchAhead asks for.
constexpr int kSegments = 1;
constexpr int kTexts = 2;

// The saved texts' segments and texts lie wherever the IDs and translations are, one cache miss
// after another: the memory of those a few IDs past `next` is asked for early, a level further
// for each step nearer.
[[gnu::always_inline]] inline void prefetchAhead(const std::vector<SavedText>& saved, size_t next, int what)
{
    constexpr size_t distance = 8;
    if (const size_t far = next + 3 * distance; far < saved.size()) {
        const SavedText& ahead = saved[far];
        if (what & kSegments)
            __builtin_prefetch(ahead.segments);
        if (what & kTexts)
            __builtin_prefetch(ahead.compact ? static_cast<const void*>(ahead.compact) : ahead.text);
    }
    if (const size_t middle = next + 2 * distance; middle < saved.size()) {
        const SavedText& ahead = saved[middle];
        if ((what & kSegments) && !ahead.segments->isEmpty())
            __builtin_prefetch(&ahead.segments->constLast());
        if ((what & kTexts) && ahead.compact)
            __builtin_prefetch(ahead.compact->keptBytes().data());
        else if (what & kTexts)
            __builtin_prefetch(ahead.text->constData());
    }
    if (const size_t near = next + distance; near < saved.size()) {
        const SavedText& ahead = saved[near];
        if ((what & kSegments) && !ahead.segments->isEmpty())
            __builtin_prefetch(ahead.segments->constLast().constData());
    }
}

// Reads a file's characters, UTF-16 code units (char16_t) or well-formed UTF-8 bytes (uchar),
// where it may be a file the writer wrote: what the rewrite and the reorder share.
template<typename Unit>
class LayoutReader
{
public:
    using Output = std::conditional_t<std::is_same_v<Unit, char16_t>, QString, QByteArray>;

protected:
    LayoutReader(const Unit* p, qsizetype n)
        : m_p(p)
        , m_n(n)
    {
    }

    // Where the root object starts and ends (m_start, m_end: past its closing brace) and the
    // writer's spaces as the document's reader tells them; false where the file has anything
    // but JSON space around an object, or the engine's idea of white space is not certain.
    bool readBounds()
    {
        qsizetype start = 0;
        while (start < m_n && isJsonSpace(m_p[start]))
            ++start;
        // The writer keeps other leading space (a byte-order mark too) as it is.
        if (start >= m_n || m_p[start] != u'{')
            return false;
        qsizetype end = m_n;
        while (end > 0 && isJsonSpace(m_p[end - 1]))
            --end;
        if (m_p[end - 1] != u'}')
            return false;

        qsizetype inner = start + 1;
        while (inner < m_n && isJsonSpace(m_p[inner]))
            ++inner;
        const bool emptyRoot = inner < m_n && m_p[inner] == u'}';
        // The layout as the document's reader tells it.
        bool compact = false;
        Units<Unit> compactComma = ascii<Unit>(",");
        Units<Unit> indent = ascii<Unit>("  ");
        const qsizetype lineFeed = std::find(m_p + start, m_p + m_n, Unit(u'\n')) - m_p;
        if (lineFeed >= end && !emptyRoot) {
            compact = true;
            const Units<Unit> commaSpace = ascii<Unit>(", ");
            const qsizetype comma = std::search(m_p + start, m_p + m_n, commaSpace.begin(), commaSpace.end()) - m_p;
            if (comma < end)
                compactComma = commaSpace;
        } else {
            const qsizetype found = firstIndent(start, &indent);
            if (found == -2)
                return false;
            if (found < 0 || found >= end)
                indent = ascii<Unit>("  ");
        }
        m_spacing.emplace(compact, compactComma, indent);
        m_start = start;
        m_end = end;
        return true;
    }

    // The literal at `at`, which opens with a quote: m_literalEnd past it, and whether it has
    // escapes (then m_literalValue is its value).
    bool literal(qsizetype at)
    {
        qsizetype i = at + 1;
        while (i < m_n) {
            const Unit c = m_p[i];
            if (c == u'"') {
                m_literalEnd = i + 1;
                m_literalEscaped = false;
                return true;
            }
            if (c == u'\\' || c < 0x20)
                break;
            ++i;
        }
        if (!decodeLiteral(m_p, m_n, at, &m_literalValue, &m_literalEnd))
            return false;
        m_literalEscaped = true;
        return true;
    }

    bool matchesAt(qsizetype at, const Units<Unit>& units) const
    {
        return qsizetype(units.size()) <= m_n - at && std::equal(units.begin(), units.end(), m_p + at);
    }

    // Whether the text at m_pos is the space the writer puts there, followed by the character.
    bool gap(const Units<Unit>& space, char16_t code)
    {
        const qsizetype after = m_pos + qsizetype(space.size());
        if (after >= m_n || m_p[after] != code || !matchesAt(m_pos, space))
            return false;
        m_pos = after;
        return true;
    }

    // Past the separator between a key and its value at m_pos: the first one, as the reader
    // takes it for the writer's, unless it breaks the line; every other one the same.
    bool separator()
    {
        if (!m_sepKnown) {
            qsizetype i = m_pos;
            while (i < m_n && isJsonSpace(m_p[i]))
                ++i;
            if (i >= m_n || m_p[i] != u':')
                return false;
            ++i;
            while (i < m_n && isJsonSpace(m_p[i]))
                ++i;
            m_sep.assign(m_p + m_pos, m_p + i);
            if (std::find(m_sep.begin(), m_sep.end(), Unit(u'\n')) != m_sep.end())
                return false;
            m_sepKnown = true;
        }
        if (!matchesAt(m_pos, m_sep))
            return false;
        m_pos += qsizetype(m_sep.size());
        return true;
    }

    // The literal of a saved text as the file's escapes have it.
    QString literalOf(const SavedText& saved) { return quoted(textOf(saved)); }

    // The escapes the file uses that new texts get too.
    const QuoteStyle& quoteStyle()
    {
        if (!m_styleKnown) {
            m_style = quoteStyleOf(m_p, m_n);
            m_styleKnown = true;
        }
        return m_style;
    }

    // The literal of a text (a new key) as the file's escapes have it.
    QString quoted(const QString& text)
    {
        const QuoteStyle& style = quoteStyle();
        return quote(text, style.asciiOnly, style.escapeSlash);
    }

    // Whether the n characters at p are their literal's inside as the file's escapes have it:
    // printable ASCII that no escape of the file changes. Most texts and keys are; their
    // literals need no quoting, and the file's escapes are looked for only where a slash is.
    template<typename Char>
    bool isPlainLiteral(const Char* p, qsizetype n)
    {
        bool slash = false;
        for (qsizetype i = 0; i < n; ++i) {
            const auto c = p[i];
            if (c < 0x20 || c >= 0x7F || c == u'"' || c == u'\\')
                return false;
            slash = slash || c == u'/';
        }
        return !slash || !quoteStyle().escapeSlash;
    }

    const Unit* m_p;
    qsizetype m_n;
    qsizetype m_pos = 0;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    std::optional<Spacing<Unit>> m_spacing;
    bool m_sepKnown = false;
    Units<Unit> m_sep;
    qsizetype m_literalEnd = 0;
    bool m_literalEscaped = false;
    QString m_literalValue;

private:
    // Where the first line feed from `from` on is followed by spaces or tabs and then a
    // character that is no white space: the spaces and tabs go to `indent`. -1 where there
    // is none, -2 where the engine's idea of white space is not certain.
    qsizetype firstIndent(qsizetype from, Units<Unit>* indent) const
    {
        for (qsizetype i = from; i < m_n; ++i) {
            if (m_p[i] != u'\n')
                continue;
            qsizetype j = i + 1;
            while (j < m_n && (m_p[j] == u' ' || m_p[j] == u'\t'))
                ++j;
            if (j == i + 1 || j >= m_n)
                continue;
            const char32_t c = characterAt(m_p, j);
            if (isUncertainSpace(c))
                return -2;
            if (isScriptSpace(c))
                continue;
            indent->assign(m_p + i + 1, m_p + j);
            return i;
        }
        return -1;
    }

    bool m_styleKnown = false;
    QuoteStyle m_style;
};

inline bool isUtf8(QByteArrayView bytes)
{
    return firstInvalidUtf8Byte(QByteArray::fromRawData(bytes.data(), bytes.size())) < 0;
}

// The rewrite and the reorder of bytes known to be well-formed UTF-8.
RewrittenBytes rewriteValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved);
RewrittenBytes reorderValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved);
RewrittenBytes mergeValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement);

} // namespace PlainJson::detail
