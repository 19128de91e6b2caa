// What the reorderer asks of the file before it writes: where the document's merge would make
// other bytes (its own spellings, line separators, keys the project cannot hold), the script
// decides.

#include "loaders/scripts/plainjsonreorderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace PlainJson::detail {

template<typename Unit>
bool Reorderer<Unit>::holdsLineFeed(const SavedText& saved)
{
    if (!saved.compact)
        return saved.text->contains(u'\n');
    const QByteArrayView kept = saved.compact->keptBytes();
    if (!saved.compact->isWide())
        return kept.contains('\n');
    // The units stand as a QString holds them, but not aligned.
    for (qsizetype i = 0; i + 1 < kept.size(); i += 2) {
        char16_t unit;
        std::memcpy(&unit, kept.data() + i, sizeof unit);
        if (unit == u'\n')
            return true;
    }
    return false;
}

template<typename Unit>
bool Reorderer<Unit>::fileHoldsLineSeparators()
{
    if (!m_separatorsKnown) {
        m_separators =
            holdsLineSeparator(m_p, m_n) || std::any_of(m_escaped.begin(), m_escaped.end(), [](const QString& value) {
                return holdsLineSeparator(reinterpret_cast<const char16_t*>(value.constData()), value.size());
            });
        m_separatorsKnown = true;
    }
    return m_separators;
}

template<typename Unit>
bool Reorderer<Unit>::fileHoldsOwnSpellings()
{
    if (!m_spellingsKnown) {
        m_spellings = false;
        for (size_t entry = 1; entry < m_fileEntries && !m_spellings; ++entry) {
            const Entry& e = m_entries[entry];
            m_spellings = ownSpelling(e.keyFrom, e.keyTo, e.escapedKey)
                || (!e.isObject() && ownSpelling(e.valueFrom, e.valueTo, e.escapedValue));
        }
        m_spellingsKnown = true;
    }
    return m_spellings;
}

template<typename Unit>
bool Reorderer<Unit>::holdsSlash(const Unit* p, qsizetype n)
{
    if constexpr (std::is_same_v<Unit, uchar>)
        return n > 0 && std::memchr(p, '/', size_t(n)) != nullptr;
    else
        return std::find(p, p + n, Unit(u'/')) != p + n;
}

template<typename Unit>
bool Reorderer<Unit>::ownSpelling(quint32 from, quint32 to, qint32 escaped)
{
    const Unit* p = m_p + from;
    const qsizetype n = qsizetype(to - from);
    // Without escapes, the writer spells a value as it stands but for the slashes the
    // file's escapes escape and the line separators it always escapes. The file's escapes
    // are looked for only where a slash is, a literal's separators only where the file
    // holds one (each asked of the whole file once).
    if (escaped < 0) {
        return (holdsSlash(p + 1, n - 2) && this->quoteStyle().escapeSlash)
            || (fileHoldsLineSeparators() && holdsLineSeparator(p + 1, n - 2));
    }
    return toQString(p, n) != this->quoted(m_escaped[size_t(escaped)]);
}

template<typename Unit>
bool Reorderer<Unit>::textsKept() const
{
    for (size_t entry = 1; entry < m_fileEntries; ++entry) {
        const Entry& e = m_entries[entry];
        if (e.isObject())
            continue;
        if (e.savedAs < 0)
            return false;
        if (!textStays(e, m_saved[size_t(e.savedAs)]))
            return false;
    }
    return true;
}

template<typename Unit>
bool Reorderer<Unit>::changesKept() const
{
    const bool dropped = m_fileEntriesKept + 1 < m_fileEntries;
    if (!m_placement || (!dropped && !m_created))
        return true;
    const QString& delimiter = m_placement->delimiter;
    bool dotted = false;
    bool nested = false;
    for (size_t entry = 1; entry < m_fileEntries; ++entry) {
        const Entry& e = m_entries[entry];
        nested = nested || e.isObject();
        dotted = dotted || keyHolds(e, delimiter);
        if (dotted && nested)
            return false;
        if (dropped && !isLinked(qint32(entry)) && unheldKey(keyText(e), delimiter))
            return false;
    }
    return true;
}

template bool Reorderer<uchar>::holdsLineFeed(const SavedText&);
template bool Reorderer<char16_t>::holdsLineFeed(const SavedText&);
template bool Reorderer<uchar>::fileHoldsLineSeparators();
template bool Reorderer<char16_t>::fileHoldsLineSeparators();
template bool Reorderer<uchar>::fileHoldsOwnSpellings();
template bool Reorderer<char16_t>::fileHoldsOwnSpellings();
template bool Reorderer<uchar>::holdsSlash(const uchar*, qsizetype);
template bool Reorderer<char16_t>::holdsSlash(const char16_t*, qsizetype);
template bool Reorderer<uchar>::ownSpelling(quint32, quint32, qint32);
template bool Reorderer<char16_t>::ownSpelling(quint32, quint32, qint32);
template bool Reorderer<uchar>::textsKept() const;
template bool Reorderer<char16_t>::textsKept() const;
template bool Reorderer<uchar>::changesKept() const;
template bool Reorderer<char16_t>::changesKept() const;

} // namespace PlainJson::detail
