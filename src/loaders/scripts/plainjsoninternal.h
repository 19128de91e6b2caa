#pragma once

// What the plain JSON reader, rewriter and reorderer share: the JSON the script's reader
// takes, read as it reads it. Used by src/loaders/scripts/plainjson*.cpp only.
//
// The reader and the writers follow the script's reader and writer (common/json-doc.mjs:
// parseJson, serialize, quote) step by step; where the script would fail, or
// where a rule of the script engine is not certain here, they decline, and the script decides.

#include "loaders/scripts/plainjson.h"

#include "core/textutils.h"

#include <QSet>

#include <algorithm>
#include <type_traits>

namespace PlainJson::detail {

// As deep as the script's reader goes (MAX_NESTING).
constexpr int kMaxNesting = 200;
// The translations the script sends to the importer at once (IMPORT_BATCH).
constexpr qsizetype kImportBatch = 4096;
// Past this many keys an object's keys are looked up through a set.
constexpr qsizetype kKeysSearchedOneByOne = 16;

inline bool isJsonSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A character the script engine's expressions take for white space (\s), and the one whose
// class differs between versions of the engines' tables: the caller declines on it.
inline bool isScriptSpace(char32_t c)
{
    if (c <= 0x7F)
        return isJsonSpace(char16_t(c)) || c == 0x0B || c == 0x0C;
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

inline bool isUncertainSpace(char32_t c)
{
    return c == 0x180E;
}

// Characters of a text as UTF-16 code units (a QString's) or as UTF-8 bytes.
inline void appendUnits(QString* out, const char16_t* p, qsizetype n)
{
    out->append(QStringView(p, n));
}

inline void appendUnits(QString* out, const uchar* p, qsizetype n)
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

} // namespace PlainJson::detail
