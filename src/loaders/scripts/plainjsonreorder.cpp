// The plain JSON road's reorderer and merger: a file that holds just the saved texts, whatever
// their order, put in the order saved; and one whose texts the save changes (texts dropped,
// texts added at new keys), as the document's merge writes it.

#include "loaders/scripts/plainjsonkeys.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace PlainJson {

using namespace detail;

namespace {

// Puts a file that holds just the saved texts, each a string at the keys of its segments, in
// the order saved, in its own units: each object's entries go in the order of the first text
// saved below them, each with its key as the file spells it and, where the text stayed, its
// value as the file spells it; new texts are quoted as the file's escapes have them.
//
// Given where new keys go (a merge), the file's texts need not be the saved ones: a text that
// is not saved is dropped, and so is an object left empty; a saved text the file lacks is put
// where the document's merge puts it (found through keys that join segments, else at new keys
// in the deepest object on its way), appended to its object and then ordered like the others.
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

    Reorderer(const Unit* p, qsizetype n, const std::vector<SavedText>& saved, const Placement* placement = nullptr)
        : Base(p, n)
        , m_saved(saved)
        , m_placement(placement)
    {
    }

    /// False where the script must decide.
    bool reorder()
    {
        if (m_placement && std::all_of(m_p, m_p + m_n, [](Unit c) { return isJsonSpace(c); }))
            return fresh();
        if (!this->readBounds())
            return false;
        if (m_n >= qsizetype(Entry::kCreated))
            return false;
        // Every entry has a key, two quotes: the entries are made as many as there may be at
        // once, rather than grown and copied (what is not used of them is never touched).
        m_entries.reserve(size_t(std::count(m_p, m_p + m_n, Unit(u'"'))) / 2 + 1);
        m_pos = this->m_start;
        m_entries.emplace_back();
        if (!object(0, 0) || m_pos != this->m_end || (!m_placement && m_leaves != m_saved.size()))
            return false;
        m_fileEntries = m_entries.size();
        // The document's separator for new keys where the file has none to tell.
        if (!this->m_sepKnown) {
            m_sep = ascii<Unit>(": ");
            this->m_sepKnown = true;
        }
        if (!indexKeys() || !order() || !changesKept())
            return false;
        m_orderOnly = !m_created && m_fileEntriesKept + 1 >= m_fileEntries && textsKept();
        keepGroupsInPlace();
        // Entries the save adds take about as much as the file's own each: a copy of many IDs
        // would otherwise grow the output, and copy it, on the way.
        const qsizetype added = qsizetype(m_entries.size() - m_fileEntries);
        const qsizetype perEntry = m_n / qsizetype(std::max<size_t>(1, m_fileEntries));
        m_out.resize(m_n + m_n / 16 + added * perEntry + added * perEntry / 4);
        put(m_p, this->m_start);
        write(0, 0);
        put(m_p + this->m_end, m_n - this->m_end);
        m_out.resize(m_used);
        return true;
    }

    /// The file in the saved order, once reorder() made it.
    Output takeOutput() { return std::move(m_out); }
    /// Whether the file holds every saved text, and nothing else, as it is: reorder() then
    /// changed only the order of its entries.
    bool orderOnly() const { return m_orderOnly; }

private:
    // A file that is new, or holds nothing: the saved texts at new keys, laid out as the
    // writer lays out a new file.
    bool fresh()
    {
        m_spacing.emplace(false, ascii<Unit>(","), unitsOf<Unit>(m_placement->indent));
        m_sep = ascii<Unit>(": ");
        this->m_sepKnown = true;
        m_entries.reserve(1 + expectedAdditions());
        m_entries.emplace_back();
        m_fileEntries = 1;
        if (!indexKeys() || !order())
            return false;
        write(0, 0);
        static const Unit lineFeed[] = {Unit(u'\n')};
        put(lineFeed, 1);
        m_out.resize(m_used);
        return true;
    }

    // One entry of the file (0 is the root object): where its key literal and, for a text, its
    // value literal are (an object has no value literal), their values where they have escapes
    // (an index into m_escaped, or -1), the hash of its key, and its place in the saved order.
    // Places in the file fit 32 bits: reorder() declines larger files. Kept small: a file has
    // as many entries as keys, and fresh memory is dear.
    struct Entry
    {
        static constexpr quint32 kObject = 0xFFFFFFFF;
        // The key and value places of an entry the save adds: its key is in m_escaped.
        static constexpr quint32 kCreated = 0xFFFFFFFE;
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
        bool isCreated() const { return keyFrom == kCreated; }
    };

    // The object at m_pos, the entry `node`, at depth: only strings and objects that hold them,
    // each key once, every entry after the same blanks, so that a moved entry keeps its own.
    bool object(qint32 node, int depth)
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
                if (depth == 0)
                    m_rootHasObject = true;
                if (!object(entry, depth + 1))
                    return false;
            } else {
                return false;
            }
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

    QString keyText(const Entry& e) const
    {
        if (e.escapedKey >= 0)
            return m_escaped[size_t(e.escapedKey)];
        return toQString(m_p + e.keyFrom + 1, e.keyTo - e.keyFrom - 2);
    }

    // Whether the entry's key holds the text.
    bool keyHolds(const Entry& e, const QString& part) const
    {
        if (part.isEmpty())
            return false;
        if (e.escapedKey < 0 && part.size() == 1 && part.at(0).unicode() < 0x80) {
            const Unit c = Unit(part.at(0).unicode());
            return std::find(m_p + e.keyFrom + 1, m_p + e.keyTo - 1, c) != m_p + e.keyTo - 1;
        }
        return keyText(e).contains(part);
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

    // About as many entries as the save adds to the file: a new key for each saved text the
    // file does not hold, and about one new object beside it. Made room for at once, the key
    // table need not grow, and be entered again, while they are added.
    size_t expectedAdditions() const
    {
        return m_placement && m_saved.size() > m_leaves ? 2 * (m_saved.size() - m_leaves) : 0;
    }

    // Enters the keys of all entries; false where an object has a key twice.
    bool indexKeys()
    {
        const size_t expected = m_entries.size() + expectedAdditions();
        m_escaped.reserve(m_escaped.size() + expectedAdditions());
        size_t size = 64;
        while (2 * size < 3 * expected)
            size *= 2;
        m_keyTable.assign(size, Slot());
        for (size_t entry = 1; entry < m_entries.size(); ++entry) {
            if (!enterKey(qint32(entry), true))
                return false;
        }
        return true;
    }

    // Enters the key of one entry, given `twice` false where the key is known to be new to
    // its object; false where the object has the key already.
    bool enterKey(qint32 entry, bool twice)
    {
        if (3 * (m_keysEntered + 1) > 2 * m_keyTable.size()) {
            // Keys the save adds: the table grows, every key entered again.
            std::vector<Slot> old(2 * m_keyTable.size(), Slot());
            std::swap(old, m_keyTable);
            const size_t mask = m_keyTable.size() - 1;
            for (const Slot& slot : old) {
                if (slot.entry == 0)
                    continue;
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
            if (other.parent == e.parent && keyText(other) == keyText(e))
                return false;
        }
        m_keyTable[i] = {e.hash, entry};
        ++m_keysEntered;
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
    // saved text of each text entry; false where a text is not the file's (and no merge puts it
    // elsewhere) or is saved twice.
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

    static bool holdsLineFeed(const SavedText& saved)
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

    // Whether a text of the file holds a line separator, as it stands or escaped.
    bool fileHoldsLineSeparators()
    {
        if (!m_separatorsKnown) {
            m_separators =
                holdsLineSeparator(m_p, m_n)
                || std::any_of(m_escaped.begin(), m_escaped.end(), [](const QString& value) {
                       return holdsLineSeparator(reinterpret_cast<const char16_t*>(value.constData()), value.size());
                   });
            m_separatorsKnown = true;
        }
        return m_separators;
    }

    // Whether a key or a text of the file is spelled otherwise than the writer spells it: an
    // escape the file's escapes do not call for, a slash left plain where they escape slashes.
    bool fileHoldsOwnSpellings()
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

    // Asked of every literal of the file: a byte search where the file is UTF-8.
    static bool holdsSlash(const Unit* p, qsizetype n)
    {
        if constexpr (std::is_same_v<Unit, uchar>)
            return n > 0 && std::memchr(p, '/', size_t(n)) != nullptr;
        else
            return std::find(p, p + n, Unit(u'/')) != p + n;
    }

    // Whether the literal from `from` to `to` (quotes included) is not the writer's literal of
    // its value, which is m_escaped[escaped] where it has escapes.
    bool ownSpelling(quint32 from, quint32 to, qint32 escaped)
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

    // A key copied or moved into a group of the file goes into the group, and the group stays
    // where the keys it held put it: each object's entries go in the order of the first text
    // saved below them that the file held, or, for an entry of new keys only, of those.
    void keepGroupsInPlace()
    {
        if (m_created)
            placeGroups(0);
    }

    // Orders the object's entries by their places; returns the object's place.
    qint32 placeGroups(qint32 node)
    {
        struct Placed
        {
            qint32 place;
            qint32 entry;
        };
        std::vector<Placed> children;
        qint32 first = std::numeric_limits<qint32>::max();
        qint32 firstHeld = first;
        for (qint32 child = m_entries[size_t(node)].firstChild; child != 0;
             child = m_entries[size_t(child)].nextSibling) {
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

    // Whether the merge puts a saved text, whose keys the file holds one by one up to the
    // path's end, at new keys below that end: where no key the file holds (or the save adds)
    // holds the delimiter and no segment still to place does, no key that joins segments can
    // be found, and the deepest object on the way is the path's last entry when every entry
    // on it is an object. Most added texts (a copy or move of IDs) go this way, without
    // looking the keys up again through every way of joining them.
    bool goesBelowPath(const QStringList& segments, qsizetype skipped, const std::vector<qint32>& path) const
    {
        const QString& delimiter = m_placement->delimiter;
        if (delimiter.isEmpty() || m_keysDotted || !nestsNew())
            return false;
        for (qsizetype j = skipped + qsizetype(path.size()); j < segments.size(); ++j) {
            if (segments.at(j).contains(delimiter))
                return false;
        }
        return std::all_of(path.begin(), path.end(), [&](qint32 entry) { return m_entries[size_t(entry)].isObject(); });
    }

    // The entries of the segments beyond the path, new keys each below the last.
    bool createBelowPath(const QStringList& segments, qsizetype skipped, std::vector<qint32>* path)
    {
        qint32 object = path->empty() ? 0 : path->back();
        for (qsizetype j = skipped + qsizetype(path->size()); j < segments.size(); ++j) {
            object = add(object, segments.at(j), j < segments.size() - 1, KeyStays::Yes);
            if (object == 0)
                return false;
            path->push_back(object);
        }
        return true;
    }

    // Appends the child to its parent's list, unless it is there already.
    void link(qint32 node, qint32 child)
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

    bool isLinked(qint32 entry) const
    {
        const Entry& e = m_entries[size_t(entry)];
        const Entry& parent = m_entries[size_t(e.parent)];
        return e.nextSibling != 0 || parent.firstChild == entry || parent.lastChild == entry;
    }

    // The entries of a saved text the file does not hold at the keys of its segments, found or
    // made as the document's merge finds or makes them: at keys that join segments, also of
    // the segments split at the delimiter; else at new keys. False where the file holds a group
    // of texts there, or a new key would be one its object has.
    bool place(const QStringList& segments, std::vector<qint32>* path)
    {
        path->clear();
        if (locate(0, segments, 0, false, path))
            return true;
        const QStringList atoms = splitAll(segments, m_placement->delimiter);
        const bool split = atoms.size() != segments.size();
        if (split && locate(0, atoms, 0, false, path))
            return true;
        if (locate(0, segments, 0, true, path) || (split && locate(0, atoms, 0, true, path)))
            return false;
        return create(segments, path);
    }

    // The entries from the object on whose keys spell the atoms from `start` on, each key one
    // atom or several joined by the delimiter, appended to the path; with groups, the last one
    // may be an object.
    bool locate(qint32 object, const QStringList& atoms, qsizetype start, bool groups, std::vector<qint32>* path)
    {
        QString key;
        for (qsizetype end = start; end < atoms.size(); ++end) {
            key = end == start ? atoms.at(start) : key + m_placement->delimiter + atoms.at(end);
            const qint32 entry = find(object, key);
            if (entry == 0)
                continue;
            const bool isObject = m_entries[size_t(entry)].isObject();
            if (end == atoms.size() - 1) {
                if (groups || !isObject) {
                    path->push_back(entry);
                    return true;
                }
            } else if (isObject) {
                path->push_back(entry);
                if (locate(entry, atoms, end + 1, groups, path))
                    return true;
                path->pop_back();
            }
        }
        return false;
    }

    // Whether new keys nest: as the file's top level does, else as the format says unless the
    // file's top level has dotted keys.
    bool nestsNew() const
    {
        if (m_rootHasObject)
            return true;
        if (m_placement->flatFile)
            return false;
        return m_placement->splitsFormat && !m_rootDotted;
    }

    bool create(const QStringList& segments, std::vector<qint32>* path)
    {
        path->clear();
        const QString& delimiter = m_placement->delimiter;
        if (!nestsNew()) {
            const QString key = segments.join(delimiter);
            if (find(0, key) != 0)
                return false;
            const qint32 entry = add(0, key, false);
            path->push_back(entry);
            return entry != 0;
        }
        const QStringList atoms = splitAll(segments, delimiter);
        // Into the deepest object the file holds on the way, also under a key that joins atoms.
        qint32 object = 0;
        qsizetype next = 0;
        for (qsizetype end = 0; end < atoms.size() - 1; ++end) {
            if (end > next && delimiter.isEmpty())
                break;
            const QString key = QStringList(atoms.mid(next, end - next + 1)).join(delimiter);
            const qint32 entry = find(object, key);
            if (entry != 0 && m_entries[size_t(entry)].isObject()) {
                path->push_back(entry);
                object = entry;
                next = end + 1;
            }
        }
        for (qsizetype i = next; i < atoms.size(); ++i) {
            // A second entry of a key would be a second definition of it.
            if (find(object, atoms.at(i)) != 0)
                return false;
            object = add(object, atoms.at(i), i < atoms.size() - 1);
            if (object == 0)
                return false;
            path->push_back(object);
        }
        return true;
    }

    // Whether a new key is a string that outlives the merge (a segment of a node's path, which
    // the tree keeps while it is saved): the entry then refers to its characters instead of
    // sharing it. The files of every language are merged at once, each adding the same
    // segments, and a shared string would be counted up and down by all of them.
    enum class KeyStays { No, Yes };

    // A new entry of the object; 0 where there can be no more.
    qint32 add(qint32 parent, const QString& key, bool isObject, KeyStays stays = KeyStays::No)
    {
        if (m_entries.size() >= size_t(std::numeric_limits<qint32>::max()))
            return 0;
        Entry e;
        e.keyFrom = Entry::kCreated;
        e.keyTo = Entry::kCreated;
        e.valueFrom = isObject ? Entry::kObject : Entry::kCreated;
        e.valueTo = e.valueFrom;
        e.parent = parent;
        e.escapedKey = qint32(m_escaped.size());
        m_escaped.push_back(stays == KeyStays::Yes ? QString::fromRawData(key.constData(), key.size()) : key);
        e.hash = hashOf(key);
        m_keysDotted = m_keysDotted || key.contains(m_placement->delimiter);
        const qint32 entry = qint32(m_entries.size());
        m_entries.push_back(e);
        enterKey(entry, false);
        m_created = true;
        return entry;
    }

    // Whether the document's merge drops what the save leaves out, as the writing drops it:
    // not where a key the project cannot hold stays as it is, nor where two keys of the file
    // may spell one ID (a dotted key beside nested objects), which the merge keeps apart.
    // Whether every text of the file is the one saved at its keys.
    bool textsKept() const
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

    // Whether the text entry e of the file holds the saved text, however the file spells it.
    bool textStays(const Entry& e, const SavedText& saved) const
    {
        return e.escapedValue >= 0 ? sameText(saved, m_escaped[size_t(e.escapedValue)])
                                   : sameText(saved, m_p + e.valueFrom + 1, e.valueTo - e.valueFrom - 2);
    }

    bool changesKept() const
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

    void write(qint32 node, int depth)
    {
        static const Unit open[] = {Unit(u'{')};
        static const Unit close[] = {Unit(u'}')};
        put(open, 1);
        const Entry& parent = m_entries[size_t(node)];
        if (parent.firstChild == 0) {
            // Only the top object is written empty: with the inside of the empty one it was.
            if (m_emptyRootTo > m_emptyRootFrom)
                put(m_p + m_emptyRootFrom, m_emptyRootTo - m_emptyRootFrom);
            put(close, 1);
            return;
        }
        m_spacing->at(depth);
        for (qint32 entry = parent.firstChild; entry != 0; entry = m_entries[size_t(entry)].nextSibling) {
            const Entry& e = m_entries[size_t(entry)];
            const Units<Unit>& space =
                entry == parent.firstChild ? m_spacing->opens[depth] : m_spacing->betweens[depth];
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
            if (!e.isCreated() && textStays(e, saved))
                put(m_p + e.valueFrom, e.valueTo - e.valueFrom);
            else
                putSavedLiteral(saved);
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

    // The literal of a text as the file's escapes have it: put as it is where no escape
    // changes it, without the quoting's copies of it.
    template<typename Char>
    bool putPlainLiteral(const Char* p, qsizetype n)
    {
        if (!this->isPlainLiteral(p, n))
            return false;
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

    void putQuoted(const QString& text)
    {
        if (!putPlainLiteral(reinterpret_cast<const char16_t*>(text.constData()), text.size()))
            putLiteral(this->quoted(text));
    }

    void putSavedLiteral(const SavedText& saved)
    {
        if (!saved.compact) {
            putQuoted(*saved.text);
            return;
        }
        // A text kept in UTF-16 holds a character beyond Latin-1: never a plain literal.
        const QByteArrayView kept = saved.compact->keptBytes();
        if (saved.compact->isWide() || !putPlainLiteral(reinterpret_cast<const uchar*>(kept.data()), kept.size()))
            putLiteral(this->literalOf(saved));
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
    // Where new keys go; none for a reorder alone.
    const Placement* m_placement;
    std::vector<Entry> m_entries;
    // The entries read from the file come first, this many with the root; how many of them
    // the saved texts keep.
    size_t m_fileEntries = 0;
    size_t m_fileEntriesKept = 0;
    size_t m_keysEntered = 0;
    bool m_created = false;
    bool m_orderOnly = false;
    // Whether the file holds a line separator, once asked.
    bool m_separatorsKnown = false;
    bool m_separators = false;
    // Whether the file spells a key or a text in its own way, once asked.
    bool m_spellingsKnown = false;
    bool m_spellings = false;
    // What the file's top level holds: an object, a key with the delimiter.
    bool m_rootHasObject = false;
    bool m_rootDotted = false;
    // Whether any key of the file, or one the save adds, holds the delimiter.
    bool m_keysDotted = false;
    // The inside of an empty top object.
    qsizetype m_emptyRootFrom = 0;
    qsizetype m_emptyRootTo = 0;
    std::vector<QString> m_escaped;
    std::vector<Slot> m_keyTable;
    size_t m_leaves = 0;
    Output m_out;
    qsizetype m_used = 0;
};

} // namespace

namespace detail {

namespace {

RewrittenBytes reorderOrMerge(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement* placement)
{
    RewrittenBytes result;
    Reorderer<uchar> reorderer(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), saved, placement);
    if (!reorderer.reorder())
        return result;
    result.bytes = reorderer.takeOutput();
    result.outcome = result.bytes == bytes ? RewrittenBytes::Outcome::Unchanged : RewrittenBytes::Outcome::Changed;
    result.orderOnly = result.outcome == RewrittenBytes::Outcome::Changed && reorderer.orderOnly();
    return result;
}

} // namespace

RewrittenBytes reorderValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    return reorderOrMerge(bytes, saved, nullptr);
}

RewrittenBytes mergeValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement)
{
    return reorderOrMerge(bytes, saved, &placement);
}

} // namespace detail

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

QString mergeTexts(const QString& text, const std::vector<SavedText>& saved, const Placement& placement)
{
    Reorderer<char16_t> merger(reinterpret_cast<const char16_t*>(text.constData()), text.size(), saved, &placement);
    if (!merger.reorder())
        return QString();
    return merger.takeOutput();
}

RewrittenBytes mergeUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement)
{
    if (!isUtf8(bytes))
        return RewrittenBytes();
    return mergeValidUtf8(bytes, saved, placement);
}

} // namespace PlainJson
