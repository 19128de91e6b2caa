// The reorderer's matching of the saved texts to the file's entries, and the order of each
// object's entries it gives.

#include "loaders/scripts/plainjsonreorderer.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace PlainJson::detail {

template<typename Unit>
bool Reorderer<Unit>::order()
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
    std::vector<qint32> path;
    for (size_t i = 0; i < m_saved.size(); ++i) {
        prefetchAhead(m_saved, i, kSegments);
        const QStringList& segments = *m_saved[i].segments;
        const qsizetype skipped = m_saved[i].skipped;
        const qsizetype depth = segments.size() - skipped;
        if (depth <= 0)
            return false;
        if (found.size() < size_t(depth))
            found.resize(size_t(depth));
        path.clear();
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
                    break;
                last = {node, segment.constData(), segment.size(), child};
            }
            path.push_back(child);
            node = child;
        }
        // Not at the keys of its segments one by one: where the document's merge puts it.
        if (qsizetype(path.size()) != depth) {
            if (!m_placement)
                return false;
            if (goesBelowPath(segments, skipped, path)) {
                if (!createBelowPath(segments, skipped, &path))
                    return false;
            } else if (!place(segments.mid(skipped), &path)) {
                return false;
            }
        }
        // A text saved twice, or where the file holds a group of texts.
        Entry& text = m_entries[size_t(path.back())];
        if (text.isObject() || text.savedAs >= 0)
            return false;
        // A text at new keys may be one the file holds elsewhere with line separators,
        // which the project has as line feeds (a moved or copied key): the script's merge
        // takes it over as the file holds it.
        if (text.isCreated() && holdsLineFeed(m_saved[i]) && fileHoldsLineSeparators())
            return false;
        // Likewise a text, or a key on its way, that the file spells in its own way (an
        // escape the writer would not make): a folder moved whole keeps its entries as the
        // file spells them, which the merge cannot tell from a text moved alone.
        if (text.isCreated() && fileHoldsOwnSpellings())
            return false;
        text.savedAs = qint32(i);
        qint32 parent = 0;
        for (const qint32 child : path) {
            link(parent, child);
            parent = child;
        }
    }
    return true;
}

template<typename Unit>
void Reorderer<Unit>::keepGroupsInPlace()
{
    if (m_created)
        placeGroups(0);
}

template<typename Unit>
qint32 Reorderer<Unit>::placeGroups(qint32 node)
{
    struct Placed
    {
        qint32 place;
        qint32 entry;
    };
    std::vector<Placed> children;
    qint32 first = std::numeric_limits<qint32>::max();
    qint32 firstHeld = first;
    for (qint32 child = m_entries[size_t(node)].firstChild; child != 0; child = m_entries[size_t(child)].nextSibling) {
        const Entry& e = m_entries[size_t(child)];
        const qint32 place = e.isObject() ? placeGroups(child) : e.savedAs;
        children.push_back({place, child});
        first = std::min(first, place);
        if (!e.isCreated())
            firstHeld = std::min(firstHeld, place);
    }
    const auto byPlace = [](const Placed& a, const Placed& b) { return a.place < b.place; };
    if (!std::is_sorted(children.cbegin(), children.cend(), byPlace)) {
        std::sort(children.begin(), children.end(), byPlace);
        Entry& parent = m_entries[size_t(node)];
        parent.firstChild = children.front().entry;
        parent.lastChild = children.back().entry;
        for (size_t i = 0; i < children.size(); ++i)
            m_entries[size_t(children[i].entry)].nextSibling = i + 1 < children.size() ? children[i + 1].entry : 0;
    }
    return firstHeld != std::numeric_limits<qint32>::max() ? firstHeld : first;
}

template<typename Unit>
void Reorderer<Unit>::link(qint32 node, qint32 child)
{
    Entry& parent = m_entries[size_t(node)];
    if (child == parent.firstChild || m_entries[size_t(child)].nextSibling != 0 || parent.lastChild == child)
        return;
    if (parent.firstChild == 0)
        parent.firstChild = child;
    else
        m_entries[size_t(parent.lastChild)].nextSibling = child;
    parent.lastChild = child;
    if (size_t(child) < m_fileEntries)
        ++m_fileEntriesKept;
}

template bool Reorderer<uchar>::order();
template bool Reorderer<char16_t>::order();
template void Reorderer<uchar>::keepGroupsInPlace();
template void Reorderer<char16_t>::keepGroupsInPlace();
template qint32 Reorderer<uchar>::placeGroups(qint32);
template qint32 Reorderer<char16_t>::placeGroups(qint32);
template void Reorderer<uchar>::link(qint32, qint32);
template void Reorderer<char16_t>::link(qint32, qint32);

} // namespace PlainJson::detail
