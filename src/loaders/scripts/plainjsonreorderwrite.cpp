// The reorderer's output: the entries in their new order, each as the file spells it where it
// stayed, new texts as the file's escapes have them.

#include "loaders/scripts/plainjsonreorderer.h"

#include <algorithm>
#include <type_traits>

namespace PlainJson::detail {

// Writes the entries as a tree, following firstChild and nextSibling, which must hold the new
// order by then. write() copies keys and unchanged texts straight from the file, so their escapes
// survive, and calls itself for nested objects. Other texts go through putQuoted() or
// putSavedLiteral(), which try putPlainLiteral() first and build an escaped literal for
// putLiteral() only when that declines.
template<typename Unit>
void Reorderer<Unit>::write(qint32 node, int depth)
{
    static const Unit open[] = {Unit(u'{')};
    static const Unit close[] = {Unit(u'}')};
    put(open, 1);
    const Entry& parent = m_entries[size_t(node)];
    // Index 0 is the top object, which is nobody's child, so it can mark the end of a list.
    if (parent.firstChild == 0) {
        // Only the top object is written empty: with the inside of the empty one it was.
        if (m_emptyRootTo > m_emptyRootFrom)
            put(m_p + m_emptyRootFrom, m_emptyRootTo - m_emptyRootFrom);
        put(close, 1);
        return;
    }
    // Created objects may lie deeper than the file's own, so the spaces of this depth are asked
    // for before they are read.
    m_spacing->at(depth);
    for (qint32 entry = parent.firstChild; entry != 0; entry = m_entries[size_t(entry)].nextSibling) {
        const Entry& e = m_entries[size_t(entry)];
        // Taken anew for each entry: writing a nested object may add spaces and move these. The
        // first entry in the new order gets the opening space, wherever it stood before.
        const Units<Unit>& space = entry == parent.firstChild ? m_spacing->opens[depth] : m_spacing->betweens[depth];
        put(space.data(), qsizetype(space.size()));
        if (e.isCreated())
            putQuoted(m_escaped[size_t(e.escapedKey)]);
        else
            put(m_p + e.keyFrom, e.keyTo - e.keyFrom);
        put(m_sep.data(), qsizetype(m_sep.size()));
        if (e.isObject()) {
            write(entry, depth + 1);
            continue;
        }
        // Mostly the texts come in the saved order here too.
        prefetchAhead(m_saved, size_t(e.savedAs), kTexts);
        const SavedText& saved = m_saved[size_t(e.savedAs)];
        // A created entry has no text in the file to compare, so that is checked first.
        if (!e.isCreated() && textStays(e, saved))
            put(m_p + e.valueFrom, e.valueTo - e.valueFrom);
        else
            putSavedLiteral(saved);
    }
    const Units<Unit>& closes = m_spacing->closes[depth];
    put(closes.data(), qsizetype(closes.size()));
    put(close, 1);
}

// Writes the characters between quotes, one unit each, or returns false with nothing written.
// isPlainLiteral() must therefore refuse what needs an escape or, in UTF-8, more than one byte,
// such as a Latin-1 "ü".
template<typename Unit>
template<typename Char>
bool Reorderer<Unit>::putPlainLiteral(const Char* p, qsizetype n)
{
    if (!this->isPlainLiteral(p, n))
        return false;
    // m_out is longer than what is used and at least doubles: with 95 used of 100, 10 characters
    // need 107, and it grows to 200. The pointer is taken afterwards, as growing may move the
    // buffer.
    if (m_used + n + 2 > m_out.size())
        m_out.resize(std::max(m_used + n + 2, 2 * m_out.size()));
    Unit* out = reinterpret_cast<Unit*>(m_out.data()) + m_used;
    *out++ = Unit(u'"');
    for (qsizetype i = 0; i < n; ++i)
        *out++ = Unit(p[i]);
    *out = Unit(u'"');
    m_used += n + 2;
    return true;
}

template<typename Unit>
void Reorderer<Unit>::putQuoted(const QString& text)
{
    if (!putPlainLiteral(reinterpret_cast<const char16_t*>(text.constData()), text.size()))
        putLiteral(this->quoted(text));
}

template<typename Unit>
void Reorderer<Unit>::putSavedLiteral(const SavedText& saved)
{
    if (!saved.compact) {
        putQuoted(*saved.text);
        return;
    }
    // A text kept in UTF-16 holds a character beyond Latin-1: never a plain literal.
    const QByteArrayView kept = saved.compact->keptBytes();
    // The width is checked first, because the kept bytes are read here as one character each.
    if (saved.compact->isWide() || !putPlainLiteral(reinterpret_cast<const uchar*>(kept.data()), kept.size()))
        putLiteral(this->literalOf(saved));
}

// Takes a finished literal, quotes and escapes included. The branch is chosen at compile time, as
// put() takes only pointers to the file's own unit.
template<typename Unit>
void Reorderer<Unit>::putLiteral(const QString& literal)
{
    if constexpr (std::is_same_v<Unit, char16_t>) {
        put(reinterpret_cast<const char16_t*>(literal.constData()), literal.size());
    } else {
        const QByteArray utf8 = literal.toUtf8();
        put(reinterpret_cast<const uchar*>(utf8.constData()), utf8.size());
    }
}

// putPlainLiteral() needs no line here: the calls above instantiate it for the character types
// they pass.
template void Reorderer<uchar>::write(qint32, int);
template void Reorderer<char16_t>::write(qint32, int);
template void Reorderer<uchar>::putQuoted(const QString&);
template void Reorderer<char16_t>::putQuoted(const QString&);
template void Reorderer<uchar>::putSavedLiteral(const SavedText&);
template void Reorderer<char16_t>::putSavedLiteral(const SavedText&);
template void Reorderer<uchar>::putLiteral(const QString&);
template void Reorderer<char16_t>::putLiteral(const QString&);

} // namespace PlainJson::detail
