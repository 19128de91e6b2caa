#include "loaders/plainjson.h"

#include "core/strictutf8.h"
#include "core/textutils.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

// Both halves follow the script's reader and writer (common/json-doc.mjs: parseJson with
// texts, rewriteTexts, quote) step by step; where the script would fail, or where a rule of
// the script engine is not certain here, they decline, and the script decides.

namespace PlainJson {

namespace {

// As deep as the script's reader goes (MAX_NESTING).
constexpr int kMaxNesting = 200;
// The translations the script sends to the importer at once (IMPORT_BATCH).
constexpr qsizetype kImportBatch = 4096;
// Past this many keys an object's keys are looked up through a set.
constexpr qsizetype kKeysSearchedOneByOne = 16;

bool isJsonSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A character the script engine's expressions take for white space (\s), and the one whose
// class differs between versions of the engines' tables: the caller declines on it.
bool isScriptSpace(char32_t c)
{
    if (c <= 0x7F)
        return isJsonSpace(char16_t(c)) || c == 0x0B || c == 0x0C;
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isUncertainSpace(char32_t c)
{
    return c == 0x180E;
}

// Characters of a text as UTF-16 code units (a QString's) or as UTF-8 bytes.
void appendUnits(QString* out, const char16_t* p, qsizetype n)
{
    out->append(QStringView(p, n));
}

void appendUnits(QString* out, const uchar* p, qsizetype n)
{
    out->append(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
}

// The value of the string literal whose opening quote is at `at` and that has escapes, as
// JSON.parse gives it, and in `end` the index past its closing quote; false where JSON.parse
// would refuse it or the literal has no end.
template<typename Unit>
bool decodeLiteral(const Unit* p, qsizetype n, qsizetype at, QString* value, qsizetype* end)
{
    value->clear();
    qsizetype run = at + 1;
    qsizetype i = run;
    while (i < n) {
        const Unit c = p[i];
        if (c == u'"') {
            appendUnits(value, p + run, i - run);
            *end = i + 1;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c != u'\\') {
            ++i;
            continue;
        }
        appendUnits(value, p + run, i - run);
        if (i + 1 >= n)
            return false;
        char16_t decoded = 0;
        qsizetype length = 2;
        switch (p[i + 1]) {
        case u'"':
        case u'\\':
        case u'/':
            decoded = p[i + 1];
            break;
        case u'b':
            decoded = 0x08;
            break;
        case u'f':
            decoded = 0x0C;
            break;
        case u'n':
            decoded = 0x0A;
            break;
        case u'r':
            decoded = 0x0D;
            break;
        case u't':
            decoded = 0x09;
            break;
        case u'u': {
            if (i + 6 > n)
                return false;
            int code = 0;
            for (qsizetype k = i + 2; k < i + 6; ++k) {
                const int digit = hexDigitValue(p[k]);
                if (digit < 0)
                    return false;
                code = code * 16 + digit;
            }
            decoded = char16_t(code);
            length = 6;
            break;
        }
        default:
            return false;
        }
        value->append(QChar(decoded));
        i += length;
        run = i;
    }
    return false;
}

// Whether the characters start with the ASCII word.
template<typename Unit>
bool startsWith(const Unit* p, qsizetype n, QLatin1StringView word)
{
    return n >= word.size() && std::equal(word.begin(), word.end(), p, [](char a, Unit c) { return Unit(a) == c; });
}

// The end of the number, true, false or null at `at` as the script's expression for
// scalars matches it; -1 where it matches nothing.
template<typename Unit>
qsizetype scalarEnd(const Unit* p, qsizetype n, qsizetype at)
{
    const auto digit = [&](qsizetype i) { return i < n && p[i] >= u'0' && p[i] <= u'9'; };
    qsizetype i = at;
    if (i < n && p[i] == u'-')
        ++i;
    if (i < n && p[i] == u'0') {
        ++i;
    } else if (i < n && p[i] >= u'1' && p[i] <= u'9') {
        while (digit(i))
            ++i;
    } else {
        for (const QLatin1StringView word :
             {QLatin1StringView("true"), QLatin1StringView("false"), QLatin1StringView("null")}) {
            if (startsWith(p + at, n - at, word))
                return at + word.size();
        }
        return -1;
    }
    if (i + 1 < n && p[i] == u'.' && digit(i + 1)) {
        i += 2;
        while (digit(i))
            ++i;
    }
    if (i + 1 < n && (p[i] == u'e' || p[i] == u'E')) {
        qsizetype j = i + 1;
        if (p[j] == u'+' || p[j] == u'-')
            ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    return i;
}

// The keys of one object, to find a second one: one by one while few.
class KeySet
{
public:
    /// False where the key is there already.
    bool insert(const QString& key)
    {
        if (!m_set.isEmpty()) {
            const qsizetype before = m_set.size();
            m_set.insert(key);
            return m_set.size() != before;
        }
        if (std::find(m_keys.cbegin(), m_keys.cend(), key) != m_keys.cend())
            return false;
        m_keys.append(key);
        if (m_keys.size() >= kKeysSearchedOneByOne) {
            for (const QString& k : std::as_const(m_keys))
                m_set.insert(k);
            m_keys.clear();
        }
        return true;
    }

private:
    QStringList m_keys;
    QSet<QString> m_set;
};

// Reads a file's texts as the script's import does. A reader that sends nothing only checks
// that the file holds nothing unusual, making no string of a text; the one that sends hands
// each batch on as soon as it is full, as the script does.
template<bool Sends>
class TextReader
{
public:
    TextReader(const QString& text, const QString& delimiter, bool split,
               const std::function<void(const ImportBatch&)>* send)
        : m_p(reinterpret_cast<const char16_t*>(text.constData()))
        , m_n(text.size())
        , m_delimiter(delimiter)
        , m_split(split)
        , m_send(send)
    {
    }

    bool read()
    {
        ws();
        if (m_pos >= m_n || m_p[m_pos] != u'{' || !object(0))
            return false;
        ws();
        if (m_pos != m_n)
            return false;
        if constexpr (Sends) {
            if (!m_batch.texts.isEmpty())
                (*m_send)(m_batch);
        }
        return true;
    }

    /// Whether two keys of the file read may spell one ID ("a.b" beside "a": {"b": ...}): one
    /// key holds the delimiter and another object is nested.
    bool maySpellAnIdTwice() const { return m_dottedKey && m_nested; }
    /// Makes the reading decline a file where two keys spell the ID of a text: the script
    /// reads it and tells where.
    void declineIdsSpelledTwice() { m_ids.emplace(); }

private:
    void ws()
    {
        while (m_pos < m_n && isJsonSpace(m_p[m_pos]))
            ++m_pos;
    }

    // The literal at m_pos, which opens with a quote; its value where `value` is given.
    bool string(QString* value)
    {
        qsizetype i = m_pos + 1;
        while (i < m_n) {
            const char16_t c = m_p[i];
            if (c == u'"') {
                if (value)
                    *value = QString(reinterpret_cast<const QChar*>(m_p + m_pos + 1), i - m_pos - 1);
                m_pos = i + 1;
                return true;
            }
            if (c == u'\\' || c < 0x20)
                break;
            ++i;
        }
        QString decoded;
        qsizetype end = 0;
        if (!decodeLiteral(m_p, m_n, m_pos, value ? value : &decoded, &end))
            return false;
        m_pos = end;
        return true;
    }

    int lineOf(qsizetype at)
    {
        for (; m_counted < at; ++m_counted) {
            if (m_p[m_counted] == u'\n')
                ++m_line;
        }
        return m_line;
    }

    bool object(int depth)
    {
        if (depth >= kMaxNesting)
            return false;
        ++m_pos;
        ws();
        if (m_pos < m_n && m_p[m_pos] == u'}') {
            ++m_pos;
            return true;
        }
        KeySet seen;
        QString key;
        for (;;) {
            ws();
            if (m_pos >= m_n || m_p[m_pos] != u'"')
                return false;
            const qsizetype keyStart = m_pos;
            if (!string(&key) || !seen.insert(key))
                return false;
            if (!m_dottedKey && key.contains(m_delimiter))
                m_dottedKey = true;
            ws();
            if (m_pos >= m_n || m_p[m_pos] != u':')
                return false;
            ++m_pos;
            ws();
            if (m_pos >= m_n)
                return false;
            const char16_t c = m_p[m_pos];
            if (c == u'"') {
                if constexpr (Sends) {
                    QString value;
                    if (!string(&value) || !add(key, value, lineOf(keyStart)))
                        return false;
                } else {
                    if (!string(nullptr) || !countable(key) || (m_ids && !isNewId(key)))
                        return false;
                }
            } else if (c == u'{') {
                m_nested = true;
                m_keys.append(key);
                if (!object(depth + 1))
                    return false;
                m_keys.removeLast();
            } else if (c == u'[') {
                // Lists hold no texts, but objects in them are read on other terms.
                return false;
            } else {
                const qsizetype end = scalarEnd(m_p, m_n, m_pos);
                if (end < 0)
                    return false;
                m_pos = end;
            }
            ws();
            if (m_pos < m_n && m_p[m_pos] == u',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_n && m_p[m_pos] == u'}') {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    // The segments a key makes: split at the delimiter, unless that makes empty segments.
    QStringList splitKey(const QString& key) const
    {
        if (!key.contains(m_delimiter))
            return {key};
        const QStringList parts = key.split(m_delimiter);
        if (std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.isEmpty(); }))
            return {key};
        return parts;
    }

    bool splitsAny(const QString& key) const
    {
        return key.contains(m_delimiter) || std::any_of(m_keys.cbegin(), m_keys.cend(), [this](const QString& k) {
                   return k.contains(m_delimiter);
               });
    }

    // Whether the ID of the text at the key goes to the importer in a batch: a longer one
    // goes on its own in the script.
    bool countable(const QString& key) const
    {
        if (!m_split || !splitsAny(key))
            return m_split ? m_keys.size() + 1 < 0xFFFF : true;
        qsizetype count = splitKey(key).size();
        for (const QString& k : m_keys)
            count += splitKey(k).size();
        return count < 0xFFFF;
    }

    // Whether no text read before had the ID of the text at the key.
    bool isNewId(const QString& key)
    {
        QString id;
        for (const QString& k : std::as_const(m_keys)) {
            id += k;
            id += m_delimiter;
        }
        id += key;
        const qsizetype known = m_ids->size();
        m_ids->insert(id);
        return m_ids->size() != known;
    }

    bool add(const QString& key, const QString& value, int line)
    {
        ImportBatch& batch = m_batch;
        const qsizetype before = batch.segments.size();
        if (!m_split) {
            QString id;
            for (const QString& k : std::as_const(m_keys)) {
                id += k;
                id += m_delimiter;
            }
            batch.segments.append(id + key);
        } else if (!splitsAny(key)) {
            batch.segments.append(m_keys);
            batch.segments.append(key);
        } else {
            for (const QString& k : std::as_const(m_keys))
                batch.segments.append(splitKey(k));
            batch.segments.append(splitKey(key));
        }
        const qsizetype count = batch.segments.size() - before;
        if (count >= 0xFFFF)
            return false;
        batch.counts.append(QChar(char16_t(count)));
        batch.texts.append(value);
        batch.lines.append(line);
        if (batch.texts.size() >= kImportBatch) {
            (*m_send)(batch);
            batch = ImportBatch();
        }
        return true;
    }

    const char16_t* m_p;
    qsizetype m_n;
    qsizetype m_pos = 0;
    qsizetype m_counted = 0;
    int m_line = 1;
    QString m_delimiter;
    bool m_split;
    bool m_dottedKey = false;
    bool m_nested = false;
    std::optional<QSet<QString>> m_ids;
    QStringList m_keys;
    const std::function<void(const ImportBatch&)>* m_send;
    ImportBatch m_batch;
};

// The code point of the well-formed UTF-8 sequence at `*i`, which moves past it.
char32_t decodeUtf8(const uchar* p, qsizetype* i)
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
char32_t characterAt(const char16_t* p, qsizetype i)
{
    return p[i];
}

char32_t characterAt(const uchar* p, qsizetype i)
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
bool sameCharacters(const char16_t* p, qsizetype n, const QString& text)
{
    return QStringView(p, n) == text;
}

bool sameCharacters(const uchar* p, qsizetype n, const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    return utf8Equals(p, n, text.size(), [units](qsizetype j) { return char32_t(units[j]); });
}

bool sameCharacters(const char16_t* p, qsizetype n, const CompactText& text)
{
    return text == QStringView(p, n);
}

bool sameCharacters(const uchar* p, qsizetype n, const CompactText& text)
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

QString toQString(const char16_t* p, qsizetype n)
{
    return QString(reinterpret_cast<const QChar*>(p), n);
}

QString toQString(const uchar* p, qsizetype n)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(p), n);
}

// The rewritten file: its characters copied as they are, new literals in its encoding.
void appendUnits(QByteArray* out, const uchar* p, qsizetype n)
{
    out->append(reinterpret_cast<const char*>(p), n);
}

void appendLiteral(QString* out, const QString& literal)
{
    out->append(literal);
}

void appendLiteral(QByteArray* out, const QString& literal)
{
    out->append(literal.toUtf8());
}

// Whether the saved text is the one whose characters are given, or whose value is given.
template<typename Unit>
bool sameText(const SavedText& saved, const Unit* p, qsizetype n)
{
    return saved.compact ? sameCharacters(p, n, *saved.compact) : sameCharacters(p, n, *saved.text);
}

bool sameText(const SavedText& saved, const QString& value)
{
    return sameText(saved, reinterpret_cast<const char16_t*>(value.constData()), value.size());
}

QString textOf(const SavedText& saved)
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

template<typename Unit>
QuoteStyle quoteStyleOf(const Unit* p, qsizetype n)
{
    QuoteStyle style;
    bool asciiEscape = false;
    bool onlyAscii = true;
    for (qsizetype i = 0; i < n; ++i) {
        const Unit c = p[i];
        if (c > 0x7F) {
            if constexpr (std::is_same_v<Unit, uchar>) {
                // U+FEFF, the only character beyond ASCII such a file may hold.
                if (c == 0xEF && i + 2 < n && p[i + 1] == 0xBB && p[i + 2] == 0xBF)
                    i += 2;
                else
                    onlyAscii = false;
            } else if (c != 0xFEFF) {
                onlyAscii = false;
            }
        }
        if (c != u'\\' || i + 1 >= n)
            continue;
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
    style.asciiOnly = asciiEscape && onlyAscii;
    return style;
}

const char16_t kHex[] = u"0123456789abcdef";

void appendEscape(QString* out, char16_t c)
{
    char16_t escape[6] = {u'\\', u'u'};
    for (int digit = 0; digit < 4; ++digit)
        escape[2 + digit] = kHex[(c >> (12 - 4 * digit)) & 0xF];
    out->append(QStringView(escape, 6));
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
    QString literalOf(const SavedText& saved)
    {
        if (!m_styleKnown) {
            m_style = quoteStyleOf(m_p, m_n);
            m_styleKnown = true;
        }
        return quote(textOf(saved), m_style.asciiOnly, m_style.escapeSlash);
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

// Rewrites a file that holds the saved texts in their order, in its own units.
template<typename Unit>
class Rewriter : public LayoutReader<Unit>
{
    using Base = LayoutReader<Unit>;
    using Base::m_literalEnd;
    using Base::m_literalEscaped;
    using Base::m_literalValue;
    using Base::m_n;
    using Base::m_p;
    using Base::m_pos;
    using Base::m_spacing;

public:
    using typename Base::Output;
    enum class Outcome { Declined, Unchanged, Changed };

    Rewriter(const Unit* p, qsizetype n, const std::vector<SavedText>& saved)
        : Base(p, n)
        , m_saved(saved)
    {
    }

    Outcome rewrite()
    {
        if (!this->readBounds())
            return Outcome::Declined;
        m_pos = this->m_start;
        if (!object(0) || m_pos != this->m_end || m_next != m_saved.size())
            return Outcome::Declined;
        if (!m_changed)
            return Outcome::Unchanged;
        appendUnits(&m_out, m_p + m_copied, m_n - m_copied);
        return Outcome::Changed;
    }

    /// The rewritten file, once rewrite() changed it.
    Output takeOutput() { return std::move(m_out); }

private:
    bool sameKey(int level, const QString& segment)
    {
        Key& key = m_keys[level];
        // The IDs of one object share its key's segment, mostly the very string: compared
        // once, it need not be read again for every ID below it.
        if (key.matched && key.matched == segment.constData() && key.matchedSize == segment.size())
            return true;
        const bool same =
            key.escaped ? key.value == segment : sameCharacters(m_p + key.start + 1, key.end - key.start - 2, segment);
        if (same) {
            key.matched = segment.constData();
            key.matchedSize = segment.size();
        }
        return same;
    }

    QString keyText(int level) const
    {
        const Key& key = m_keys[level];
        if (key.escaped)
            return key.value;
        return toQString(m_p + key.start + 1, key.end - key.start - 2);
    }

    bool leaf(int depth)
    {
        if (m_next >= m_saved.size())
            return false;
        prefetchAhead(m_saved, m_next, kSegments | kTexts);
        const SavedText& saved = m_saved[m_next];
        const QStringList& segments = *saved.segments;
        const qsizetype skipped = saved.skipped;
        if (segments.size() - skipped != depth + 1)
            return false;
        for (int i = 0; i <= depth; ++i) {
            if (!sameKey(i, segments.at(skipped + i)))
                return false;
        }
        const qsizetype start = m_pos;
        if (!this->literal(start))
            return false;
        const bool same = m_literalEscaped ? sameText(saved, m_literalValue)
                                           : sameText(saved, m_p + start + 1, m_literalEnd - start - 2);
        if (!same) {
            if (!m_changed)
                m_out.reserve(m_n + m_n / 16);
            appendUnits(&m_out, m_p + m_copied, start - m_copied);
            appendLiteral(&m_out, this->literalOf(saved));
            m_copied = m_literalEnd;
            m_changed = true;
        }
        m_pos = m_literalEnd;
        ++m_next;
        return true;
    }

    bool object(int depth)
    {
        if (depth >= kMaxNesting)
            return false;
        ++m_pos;
        m_spacing->at(depth);
        if (!this->gap(m_spacing->opens[depth], u'"')) {
            // An empty object stays as it is, unless the space inside breaks the line.
            while (m_pos < m_n && (m_p[m_pos] == u' ' || m_p[m_pos] == u'\t' || m_p[m_pos] == u'\r'))
                ++m_pos;
            if (m_pos >= m_n || m_p[m_pos] != u'}')
                return false;
            ++m_pos;
            return true;
        }
        if (qsizetype(m_keys.size()) <= depth)
            m_keys.resize(depth + 1);
        KeySet objectKeys;
        for (;;) {
            Key& key = m_keys[depth];
            key.start = m_pos;
            key.matched = nullptr;
            if (!this->literal(m_pos))
                return false;
            key.end = m_literalEnd;
            key.escaped = m_literalEscaped;
            if (m_literalEscaped)
                key.value = m_literalValue;
            m_pos = m_literalEnd;
            if (!this->separator())
                return false;
            const Unit c = m_pos < m_n ? m_p[m_pos] : Unit(0);
            if (c == u'"') {
                if (!leaf(depth))
                    return false;
            } else if (c == u'{') {
                // Keys of objects must not repeat: the document would refuse the file.
                if (!objectKeys.insert(keyText(depth)) || !object(depth + 1))
                    return false;
            } else {
                // Lists hold no texts, but what the writer makes of them is the document's.
                if (c == u'[')
                    return false;
                const qsizetype end = scalarEnd(m_p, m_n, m_pos);
                if (end < 0)
                    return false;
                m_pos = end;
            }
            if (this->gap(m_spacing->betweens[depth], u'"'))
                continue;
            if (!this->gap(m_spacing->closes[depth], u'}'))
                return false;
            ++m_pos;
            return true;
        }
    }

    struct Key
    {
        qsizetype start = 0;
        qsizetype end = 0;
        bool escaped = false;
        QString value;
        /// The characters of a segment found equal to the key, which the key's IDs share.
        const QChar* matched = nullptr;
        qsizetype matchedSize = 0;
    };

    const std::vector<SavedText>& m_saved;
    size_t m_next = 0;
    std::vector<Key> m_keys;
    Output m_out;
    qsizetype m_copied = 0;
    bool m_changed = false;
};

// A hash of a key's characters as UTF-16 code units, the same for the file's units (UTF-16
// or UTF-8) and for a segment's.
class KeyHash
{
public:
    void add(char16_t unit) { m_hash = (m_hash ^ unit) * 0x100000001b3ULL; }
    quint32 value() const { return quint32(m_hash ^ (m_hash >> 32)); }

private:
    quint64 m_hash = 0xcbf29ce484222325ULL;
};

quint32 hashOf(const char16_t* p, qsizetype n)
{
    KeyHash hash;
    for (qsizetype i = 0; i < n; ++i)
        hash.add(p[i]);
    return hash.value();
}

quint32 hashOf(const uchar* p, qsizetype n)
{
    KeyHash hash;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            hash.add(p[i++]);
            continue;
        }
        const char32_t code = decodeUtf8(p, &i);
        if (code < 0x10000) {
            hash.add(char16_t(code));
        } else {
            hash.add(char16_t(0xD7C0 + (code >> 10)));
            hash.add(char16_t(0xDC00 | (code & 0x3FF)));
        }
    }
    return hash.value();
}

quint32 hashOf(const QString& text)
{
    return hashOf(reinterpret_cast<const char16_t*>(text.constData()), text.size());
}

// Puts a file that holds just the saved texts, each a string at the keys of its segments, in
// the order saved, in its own units: each object's entries go in the order of the first text
// saved below them, each with its key as the file spells it and, where the text stayed, its
// value as the file spells it; new texts are quoted as the file's escapes have them.
template<typename Unit>
class Reorderer : public LayoutReader<Unit>
{
    using Base = LayoutReader<Unit>;
    using Base::m_literalEnd;
    using Base::m_literalEscaped;
    using Base::m_literalValue;
    using Base::m_n;
    using Base::m_p;
    using Base::m_pos;
    using Base::m_sep;
    using Base::m_spacing;

public:
    using typename Base::Output;

    Reorderer(const Unit* p, qsizetype n, const std::vector<SavedText>& saved)
        : Base(p, n)
        , m_saved(saved)
    {
    }

    /// False where the script must decide.
    bool reorder()
    {
        if (!this->readBounds())
            return false;
        if (m_n >= qsizetype(Entry::kObject))
            return false;
        // Every entry has a key, two quotes: the entries are made as many as there may be at
        // once, rather than grown and copied (what is not used of them is never touched).
        m_entries.reserve(size_t(std::count(m_p, m_p + m_n, Unit(u'"'))) / 2 + 1);
        m_pos = this->m_start;
        m_entries.emplace_back();
        if (!object(0, 0) || m_pos != this->m_end || m_leaves != m_saved.size())
            return false;
        if (!indexKeys() || !order())
            return false;
        m_out.resize(m_n + m_n / 16);
        put(m_p, this->m_start);
        write(0, 0);
        put(m_p + this->m_end, m_n - this->m_end);
        m_out.resize(m_used);
        return true;
    }

    /// The file in the saved order, once reorder() made it.
    Output takeOutput() { return std::move(m_out); }

private:
    // One entry of the file (0 is the root object): where its key literal and, for a text, its
    // value literal are (an object has no value literal), their values where they have escapes
    // (an index into m_escaped, or -1), the hash of its key, and its place in the saved order.
    // Places in the file fit 32 bits: reorder() declines larger files. Kept small: a file has
    // as many entries as keys, and fresh memory is dear.
    struct Entry
    {
        static constexpr quint32 kObject = 0xFFFFFFFF;
        quint32 keyFrom = 0;
        quint32 keyTo = 0;
        quint32 valueFrom = kObject;
        quint32 valueTo = kObject;
        quint32 hash = 0;
        qint32 parent = -1;
        qint32 escapedKey = -1;
        qint32 escapedValue = -1;
        qint32 firstChild = 0;
        qint32 lastChild = 0;
        qint32 nextSibling = 0;
        qint32 savedAs = -1;

        bool isObject() const { return valueFrom == kObject; }
    };

    // The object at m_pos, the entry `node`, at depth: only strings and objects that hold them,
    // each key once, every entry after the same blanks, so that a moved entry keeps its own.
    bool object(qint32 node, int depth)
    {
        if (depth >= kMaxNesting)
            return false;
        ++m_pos;
        m_spacing->at(depth);
        // Deeper objects add the spaces of their depths, which may move these: read again below.
        const Units<Unit>& opens = m_spacing->opens[depth];
        const Units<Unit>& between = m_spacing->betweens[depth];
        if (between.size() != opens.size() + 1 || !std::equal(opens.begin(), opens.end(), between.begin() + 1)
            || !this->gap(opens, u'"'))
            return false;
        for (;;) {
            const qsizetype from = m_pos;
            if (!this->literal(m_pos))
                return false;
            m_pos = m_literalEnd;
            if (!this->separator())
                return false;
            if (m_entries.size() >= size_t(std::numeric_limits<qint32>::max()))
                return false;
            const qint32 entry = qint32(m_entries.size());
            Entry e;
            e.keyFrom = quint32(from);
            e.keyTo = quint32(m_literalEnd);
            e.parent = node;
            if (m_literalEscaped) {
                e.escapedKey = qint32(m_escaped.size());
                m_escaped.push_back(m_literalValue);
                e.hash = hashOf(m_literalValue);
            } else {
                e.hash = hashOf(m_p + from + 1, m_literalEnd - from - 2);
            }
            m_entries.push_back(e);
            const Unit c = m_pos < m_n ? m_p[m_pos] : Unit(0);
            if (c == u'"') {
                if (!this->literal(m_pos))
                    return false;
                Entry& text = m_entries[size_t(entry)];
                text.valueFrom = quint32(m_pos);
                text.valueTo = quint32(m_literalEnd);
                if (m_literalEscaped) {
                    text.escapedValue = qint32(m_escaped.size());
                    m_escaped.push_back(m_literalValue);
                }
                m_pos = m_literalEnd;
                ++m_leaves;
            } else if (c == u'{') {
                if (!object(entry, depth + 1))
                    return false;
            } else {
                return false;
            }
            if (this->gap(m_spacing->betweens[depth], u'"'))
                continue;
            if (!this->gap(m_spacing->closes[depth], u'}'))
                return false;
            ++m_pos;
            return true;
        }
    }

    QString keyText(const Entry& e) const
    {
        if (e.escapedKey >= 0)
            return m_escaped[size_t(e.escapedKey)];
        return toQString(m_p + e.keyFrom + 1, e.keyTo - e.keyFrom - 2);
    }

    bool keyIs(const Entry& e, const QString& segment) const
    {
        if (e.escapedKey >= 0)
            return m_escaped[size_t(e.escapedKey)] == segment;
        return sameCharacters(m_p + e.keyFrom + 1, e.keyTo - e.keyFrom - 2, segment);
    }

    // The keys of every object in one table, open addressing, at most two thirds full (a
    // fresh table costs its pages): each slot the hash of an entry's key and the entry (0 is
    // none: the root is no object's key). Probes mostly stay in one cache line.
    struct Slot
    {
        quint32 hash = 0;
        qint32 entry = 0;
    };

    size_t slotOf(quint32 hash, qint32 parent) const
    {
        const quint64 mixed = ((quint64(quint32(parent)) << 32) | hash) * 0x9E3779B97F4A7C15ULL;
        return size_t(mixed >> 32) & (m_keyTable.size() - 1);
    }

    // Enters the keys of all entries; false where an object has a key twice.
    bool indexKeys()
    {
        size_t size = 64;
        while (2 * size < 3 * m_entries.size())
            size *= 2;
        m_keyTable.assign(size, Slot());
        const size_t mask = size - 1;
        for (size_t entry = 1; entry < m_entries.size(); ++entry) {
            const Entry& e = m_entries[entry];
            size_t i = slotOf(e.hash, e.parent);
            for (; m_keyTable[i].entry != 0; i = (i + 1) & mask) {
                if (m_keyTable[i].hash != e.hash)
                    continue;
                const Entry& other = m_entries[size_t(m_keyTable[i].entry)];
                if (other.parent == e.parent && keyText(other) == keyText(e))
                    return false;
            }
            m_keyTable[i] = {e.hash, qint32(entry)};
        }
        return true;
    }

    // The entry of the object `parent` whose key is the segment; 0 where there is none.
    qint32 find(qint32 parent, const QString& segment) const
    {
        const quint32 hash = hashOf(segment);
        const size_t mask = m_keyTable.size() - 1;
        for (size_t i = slotOf(hash, parent); m_keyTable[i].entry != 0; i = (i + 1) & mask) {
            if (m_keyTable[i].hash != hash)
                continue;
            const Entry& e = m_entries[size_t(m_keyTable[i].entry)];
            if (e.parent == parent && keyIs(e, segment))
                return m_keyTable[i].entry;
        }
        return 0;
    }

    // Each object's entries as a list in the order of the first text saved below them, and the
    // saved text of each text entry; false where a text is not the file's or is saved twice.
    bool order()
    {
        // The IDs of one object share its key's segment, mostly the very string: found once,
        // the entry need not be looked up again for every ID below it.
        struct Found
        {
            qint32 parent = -1;
            const QChar* segment = nullptr;
            qsizetype size = 0;
            qint32 entry = 0;
        };
        std::vector<Found> found;
        for (size_t i = 0; i < m_saved.size(); ++i) {
            prefetchAhead(m_saved, i, kSegments);
            const QStringList& segments = *m_saved[i].segments;
            const qsizetype skipped = m_saved[i].skipped;
            const qsizetype depth = segments.size() - skipped;
            if (depth <= 0)
                return false;
            if (found.size() < size_t(depth))
                found.resize(size_t(depth));
            qint32 node = 0;
            for (qsizetype j = 0; j < depth; ++j) {
                const QString& segment = segments.at(skipped + j);
                Found& last = found[size_t(j)];
                qint32 child = 0;
                if (last.parent == node && last.segment == segment.constData() && last.size == segment.size()) {
                    child = last.entry;
                } else {
                    child = find(node, segment);
                    if (child == 0)
                        return false;
                    last = {node, segment.constData(), segment.size(), child};
                }
                Entry& parent = m_entries[size_t(node)];
                if (child != parent.firstChild && m_entries[size_t(child)].nextSibling == 0
                    && parent.lastChild != child) {
                    if (parent.firstChild == 0)
                        parent.firstChild = child;
                    else
                        m_entries[size_t(parent.lastChild)].nextSibling = child;
                    parent.lastChild = child;
                }
                node = child;
            }
            // A text saved twice, or where the file holds a group of texts.
            Entry& text = m_entries[size_t(node)];
            if (text.isObject() || text.savedAs >= 0)
                return false;
            text.savedAs = qint32(i);
        }
        return true;
    }

    void write(qint32 node, int depth)
    {
        static const Unit open[] = {Unit(u'{')};
        static const Unit close[] = {Unit(u'}')};
        put(open, 1);
        const Entry& parent = m_entries[size_t(node)];
        for (qint32 entry = parent.firstChild; entry != 0; entry = m_entries[size_t(entry)].nextSibling) {
            const Entry& e = m_entries[size_t(entry)];
            const Units<Unit>& space =
                entry == parent.firstChild ? m_spacing->opens[depth] : m_spacing->betweens[depth];
            put(space.data(), qsizetype(space.size()));
            put(m_p + e.keyFrom, e.keyTo - e.keyFrom);
            put(m_sep.data(), qsizetype(m_sep.size()));
            if (e.isObject()) {
                write(entry, depth + 1);
                continue;
            }
            // Mostly the texts come in the saved order here too.
            prefetchAhead(m_saved, size_t(e.savedAs), kTexts);
            const SavedText& saved = m_saved[size_t(e.savedAs)];
            const bool same = e.escapedValue >= 0 ? sameText(saved, m_escaped[size_t(e.escapedValue)])
                                                  : sameText(saved, m_p + e.valueFrom + 1, e.valueTo - e.valueFrom - 2);
            if (same)
                put(m_p + e.valueFrom, e.valueTo - e.valueFrom);
            else
                putLiteral(this->literalOf(saved));
        }
        const Units<Unit>& closes = m_spacing->closes[depth];
        put(closes.data(), qsizetype(closes.size()));
        put(close, 1);
    }

    // The output is written into a buffer of its units, grown where the new texts need more.
    void put(const Unit* p, qsizetype n)
    {
        if (m_used + n > m_out.size())
            m_out.resize(std::max(m_used + n, 2 * m_out.size()));
        std::memcpy(reinterpret_cast<Unit*>(m_out.data()) + m_used, p, size_t(n) * sizeof(Unit));
        m_used += n;
    }

    void putLiteral(const QString& literal)
    {
        if constexpr (std::is_same_v<Unit, char16_t>) {
            put(reinterpret_cast<const char16_t*>(literal.constData()), literal.size());
        } else {
            const QByteArray utf8 = literal.toUtf8();
            put(reinterpret_cast<const uchar*>(utf8.constData()), utf8.size());
        }
    }

    const std::vector<SavedText>& m_saved;
    std::vector<Entry> m_entries;
    std::vector<QString> m_escaped;
    std::vector<Slot> m_keyTable;
    size_t m_leaves = 0;
    Output m_out;
    qsizetype m_used = 0;
};

bool isUtf8(QByteArrayView bytes)
{
    return firstInvalidUtf8Byte(QByteArray::fromRawData(bytes.data(), bytes.size())) < 0;
}

// The rewrite and the reorder of bytes known to be well-formed UTF-8.
RewrittenBytes rewriteValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    RewrittenBytes result;
    Rewriter<uchar> rewriter(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), saved);
    switch (rewriter.rewrite()) {
    case Rewriter<uchar>::Outcome::Unchanged:
        result.outcome = RewrittenBytes::Outcome::Unchanged;
        break;
    case Rewriter<uchar>::Outcome::Changed:
        result.outcome = RewrittenBytes::Outcome::Changed;
        result.bytes = rewriter.takeOutput();
        break;
    default:
        break;
    }
    return result;
}

RewrittenBytes reorderValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    RewrittenBytes result;
    Reorderer<uchar> reorderer(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), saved);
    if (!reorderer.reorder())
        return result;
    result.bytes = reorderer.takeOutput();
    result.outcome = result.bytes == bytes ? RewrittenBytes::Outcome::Unchanged : RewrittenBytes::Outcome::Changed;
    return result;
}

} // namespace

bool readTexts(const QString& text, const QString& delimiter, bool split,
               const std::function<void(const ImportBatch&)>& send)
{
    if (delimiter.isEmpty())
        return false;
    // The file is checked whole first: the script must read a file it would decline
    // partway, and what was sent by then would come twice.
    TextReader<false> check(text, delimiter, split, nullptr);
    if (!check.read())
        return false;
    if (check.maySpellAnIdTwice()) {
        TextReader<false> ids(text, delimiter, split, nullptr);
        ids.declineIdsSpelledTwice();
        if (!ids.read())
            return false;
    }
    const bool read = TextReader<true>(text, delimiter, split, &send).read();
    Q_ASSERT(read);
    return read;
}

QString rewriteTexts(const QString& text, const std::vector<SavedText>& saved)
{
    Rewriter<char16_t> rewriter(reinterpret_cast<const char16_t*>(text.constData()), text.size(), saved);
    switch (rewriter.rewrite()) {
    case Rewriter<char16_t>::Outcome::Unchanged:
        return text;
    case Rewriter<char16_t>::Outcome::Changed:
        return rewriter.takeOutput();
    default:
        return QString();
    }
}

RewrittenBytes rewriteUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    // Bytes that are no UTF-8 are the decoder's to report.
    if (!isUtf8(bytes))
        return RewrittenBytes();
    return rewriteValidUtf8(bytes, saved);
}

QString reorderTexts(const QString& text, const std::vector<SavedText>& saved)
{
    Reorderer<char16_t> reorderer(reinterpret_cast<const char16_t*>(text.constData()), text.size(), saved);
    if (!reorderer.reorder())
        return QString();
    return reorderer.takeOutput();
}

RewrittenBytes reorderUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    if (!isUtf8(bytes))
        return RewrittenBytes();
    return reorderValidUtf8(bytes, saved);
}

QString writeTexts(const QString& text, const std::vector<SavedText>& saved)
{
    const QString rewritten = rewriteTexts(text, saved);
    return rewritten.isNull() ? reorderTexts(text, saved) : rewritten;
}

RewrittenBytes writeUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    if (!isUtf8(bytes))
        return RewrittenBytes();
    RewrittenBytes rewritten = rewriteValidUtf8(bytes, saved);
    if (rewritten.outcome != RewrittenBytes::Outcome::Declined)
        return rewritten;
    return reorderValidUtf8(bytes, saved);
}

QString quote(const QString& text, bool asciiOnly, bool escapeSlash)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\' && c != u'/')
            continue;
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        bool paired = false;
        if (surrogate && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
            paired = true;
        else if (surrogate && c >= 0xDC00 && i > 0 && p[i - 1] >= 0xD800 && p[i - 1] <= 0xDBFF)
            paired = true;
        const bool plain = (c == u'/' && !escapeSlash) || c == 0x7F
            || (c > 0x7F && !asciiOnly && c != 0x2028 && c != 0x2029 && (!surrogate || paired));
        if (plain)
            continue;
        out.append(QStringView(p + run, i - run));
        run = i + 1;
        switch (c) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'/':
            out.append(QLatin1String("\\/"));
            break;
        case 0x08:
            out.append(QLatin1String("\\b"));
            break;
        case 0x0C:
            out.append(QLatin1String("\\f"));
            break;
        case 0x0A:
            out.append(QLatin1String("\\n"));
            break;
        case 0x0D:
            out.append(QLatin1String("\\r"));
            break;
        case 0x09:
            out.append(QLatin1String("\\t"));
            break;
        default:
            appendEscape(&out, c);
        }
    }
    out.append(QStringView(p + run, n - run));
    out.append(u'"');
    return out;
}

} // namespace PlainJson
