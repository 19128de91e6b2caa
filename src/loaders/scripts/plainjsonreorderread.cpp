// The reorderer's reading of a file: its entries, each key and text where the file holds it.

#include "loaders/scripts/plainjsonreorderer.h"

#include <algorithm>

namespace PlainJson::detail {

// Reads an object and all below it into m_entries, in file order, with keys and texts kept mostly
// as offsets into the file. object() is called with m_pos on the opening brace, leaves it after
// the closing one and calls itself for nested objects. Anything it cannot give back in a new
// order, such as uneven spacing, a list or number, or an empty nested object, ends the whole
// reading with false. Along the way keyHolds() notes whether keys contain the placement's
// delimiter.
template<typename Unit>
bool Reorderer<Unit>::object(qint32 node, int depth)
{
    if (depth >= kMaxNesting)
        return false;
    ++m_pos;
    m_spacing->at(depth);
    if (depth == 0 && m_placement) {
        // An empty file object gets the saved texts; one left empty is written as it was.
        qsizetype i = m_pos;
        while (i < m_n && isJsonSpace(m_p[i]))
            ++i;
        if (i < m_n && m_p[i] == u'}') {
            m_emptyRootFrom = m_pos;
            m_emptyRootTo = i;
            m_pos = i + 1;
            return true;
        }
    }
    // Deeper objects add the spaces of their depths, which may move these: read again below.
    const Units<Unit>& opens = m_spacing->opens[depth];
    const Units<Unit>& between = m_spacing->betweens[depth];
    // The space between entries must be one unit followed by the opening space, as ",\n  " is to
    // "\n  ", so that any entry can come first. The sizes are compared first, which keeps
    // std::equal inside the vector.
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
        // Offsets include the quotes: a key "id" at 10 runs from 10 to 14, and its hash covers the
        // 2 units from 11.
        e.keyFrom = quint32(from);
        e.keyTo = quint32(m_literalEnd);
        e.parent = node;
        // Kept now, because reading the value overwrites the literal's members. The hash is of the
        // decoded key, whatever its spelling in the file.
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
            if (depth == 0)
                m_rootHasObject = true;
            if (!object(entry, depth + 1))
                return false;
        } else {
            return false;
        }
        // The entry is looked up again, since nested objects have added to m_entries. Scanning
        // stops once a top key with the delimiter is known; deeper keys are scanned only until the
        // first such key at any depth.
        if (m_placement && (!m_keysDotted || (depth == 0 && !m_rootDotted))
            && keyHolds(m_entries[size_t(entry)], m_placement->delimiter)) {
            m_keysDotted = true;
            m_rootDotted = m_rootDotted || depth == 0;
        }
        if (this->gap(m_spacing->betweens[depth], u'"'))
            continue;
        if (!this->gap(m_spacing->closes[depth], u'}'))
            return false;
        ++m_pos;
        return true;
    }
}

// A delimiter of one ASCII character is sought in the file's own units, without making a string;
// in UTF-8 such a byte is not part of a longer character. Escaped keys are compared decoded, as
// their spelling may hide the delimiter.
template<typename Unit>
bool Reorderer<Unit>::keyHolds(const Entry& e, const QString& part) const
{
    if (part.isEmpty())
        return false;
    if (e.escapedKey < 0 && part.size() == 1 && part.at(0).unicode() < 0x80) {
        const Unit c = Unit(part.at(0).unicode());
        return std::find(m_p + e.keyFrom + 1, m_p + e.keyTo - 1, c) != m_p + e.keyTo - 1;
    }
    return keyText(e).contains(part);
}

template bool Reorderer<uchar>::object(qint32, int);
template bool Reorderer<char16_t>::object(qint32, int);
template bool Reorderer<uchar>::keyHolds(const Entry&, const QString&) const;
template bool Reorderer<char16_t>::keyHolds(const Entry&, const QString&) const;

} // namespace PlainJson::detail
