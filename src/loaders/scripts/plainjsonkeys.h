#pragma once

// The keys of a file as the plain JSON reorderer and merger look them up, and what the
// document's merge makes of them: hashes of their characters, the keys a project cannot hold,
// the segments split at the delimiter. Used by the reorderer (plainjsonreorderer.h) only.

#include "loaders/scripts/plainjsonlayout.h"

#include <QStringList>

#include <algorithm>

namespace PlainJson::detail {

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

inline quint32 hashOf(const char16_t* p, qsizetype n)
{
    KeyHash hash;
    for (qsizetype i = 0; i < n; ++i)
        hash.add(p[i]);
    return hash.value();
}

inline quint32 hashOf(const uchar* p, qsizetype n)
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

inline quint32 hashOf(const QString& text)
{
    return hashOf(reinterpret_cast<const char16_t*>(text.constData()), text.size());
}

// Whether the text is empty once the script engine trims its white space; a character whose
// class the engines' tables disagree on counts as space (the caller then declines).
inline bool blankForScript(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return isScriptSpace(c.unicode()) || isUncertainSpace(c.unicode()); });
}

// Whether the text holds a character a project file cannot store: a control character (other
// than tab, line feed and carriage return), U+FFFE, U+FFFF or half of a surrogate pair alone.
inline bool holdsUnstorable(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            return true;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && text.at(i + 1).unicode() >= 0xDC00 && text.at(i + 1).unicode() <= 0xDFFF) {
                ++i;
                continue;
            }
            return true;
        }
        if (c >= 0xDC00 && c <= 0xDFFF)
            return true;
    }
    return false;
}

// Whether a project cannot hold an ID with the key: a load skips it, so a save keeps its entry
// as it stands (blank, a character the project file cannot store, a blank part between
// delimiters).
inline bool unheldKey(const QString& key, const QString& delimiter)
{
    if (blankForScript(key) || holdsUnstorable(key))
        return true;
    if (delimiter.isEmpty() || !key.contains(delimiter))
        return false;
    const QStringList parts = key.split(delimiter);
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.isEmpty(); })
        && std::any_of(parts.cbegin(), parts.cend(), blankForScript);
}

// The segments with each split at the delimiter, unless that would make empty parts.
inline QStringList splitAll(const QStringList& segments, const QString& delimiter)
{
    QStringList atoms;
    for (const QString& segment : segments) {
        if (delimiter.isEmpty() || !segment.contains(delimiter)) {
            atoms.append(segment);
            continue;
        }
        const QStringList parts = segment.split(delimiter);
        if (std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.isEmpty(); }))
            atoms.append(segment);
        else
            atoms.append(parts);
    }
    return atoms;
}

} // namespace PlainJson::detail
