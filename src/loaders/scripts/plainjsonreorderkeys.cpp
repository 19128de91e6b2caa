// The reorderer's table of keys: every object's keys in one table, by the hash of each key and
// its object.

#include "loaders/scripts/plainjsonreorderer.h"

#include <utility>
#include <vector>

namespace PlainJson::detail {

template<typename Unit>
size_t Reorderer<Unit>::expectedAdditions() const
{
    // The comparison keeps the unsigned difference from wrapping. This is a guess only: 10 saved
    // texts against 7 in the file give 6, but a save that drops as many texts as it adds gives 0,
    // and enterKey() then grows the table.
    return m_placement && m_saved.size() > m_leaves ? 2 * (m_saved.size() - m_leaves) : 0;
}

template<typename Unit>
bool Reorderer<Unit>::indexKeys()
{
    const size_t expected = m_entries.size() + expectedAdditions();
    m_escaped.reserve(m_escaped.size() + expectedAdditions());
    size_t size = 64;
    // The size stays a power of two, since slotOf() and the probes mask with size - 1. For 100
    // expected entries it ends at 256.
    while (2 * size < 3 * expected)
        size *= 2;
    m_keyTable.assign(size, Slot());
    for (size_t entry = 1; entry < m_entries.size(); ++entry) {
        if (!enterKey(qint32(entry), true))
            return false;
    }
    return true;
}

template<typename Unit>
bool Reorderer<Unit>::enterKey(qint32 entry, bool twice)
{
    // Checked before the key goes in, so that empty slots always remain to end the probes here and
    // in find(): 64 slots take 42 keys, the 43rd doubles them.
    if (3 * (m_keysEntered + 1) > 2 * m_keyTable.size()) {
        // Keys the save adds: the table grows, every key entered again.
        std::vector<Slot> old(2 * m_keyTable.size(), Slot());
        std::swap(old, m_keyTable);
        const size_t mask = m_keyTable.size() - 1;
        for (const Slot& slot : old) {
            if (slot.entry == 0)
                continue;
            // The parent is not in the slot, so the slot's entry must still be in m_entries.
            size_t i = slotOf(slot.hash, m_entries[size_t(slot.entry)].parent);
            while (m_keyTable[i].entry != 0)
                i = (i + 1) & mask;
            m_keyTable[i] = slot;
        }
    }
    const size_t mask = m_keyTable.size() - 1;
    const Entry& e = m_entries[size_t(entry)];
    size_t i = slotOf(e.hash, e.parent);
    for (; m_keyTable[i].entry != 0; i = (i + 1) & mask) {
        if (!twice || m_keyTable[i].hash != e.hash)
            continue;
        const Entry& other = m_entries[size_t(m_keyTable[i].entry)];
        // Compared by value, so a key spelled with escapes equals the same key spelled plainly.
        if (other.parent == e.parent && keyText(other) == keyText(e))
            return false;
    }
    m_keyTable[i] = {e.hash, entry};
    ++m_keysEntered;
    return true;
}

template size_t Reorderer<uchar>::expectedAdditions() const;
template size_t Reorderer<char16_t>::expectedAdditions() const;
template bool Reorderer<uchar>::indexKeys();
template bool Reorderer<char16_t>::indexKeys();
template bool Reorderer<uchar>::enterKey(qint32, bool);
template bool Reorderer<char16_t>::enterKey(qint32, bool);

} // namespace PlainJson::detail
