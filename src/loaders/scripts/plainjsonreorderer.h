#pragma once

// The plain JSON road's reorderer and merger, in the file's own units (UTF-8 bytes or UTF-16).
// Its members are defined by what they do, each group in a file of its own, for both units:
// plainjsonreorder.cpp the front (and the functions of plainjson.h it serves),
// plainjsonreorderread.cpp the reading of the file's entries, plainjsonreorderkeys.cpp the
// table of their keys, plainjsonreorderorder.cpp the saved texts matched to the entries and
// each object's order, plainjsonreorderplace.cpp the keys a merge adds,
// plainjsonreorderchecks.cpp what the document's merge would do otherwise (where the script
// decides), plainjsonreorderwrite.cpp the output. Used by those files only.

#include "loaders/scripts/plainjsonkeys.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace PlainJson::detail {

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
    bool reorder();

    /// The file in the saved order, once reorder() made it.
    Output takeOutput() { return std::move(m_out); }
    /// Whether the file holds every saved text, and nothing else, as it is: reorder() then
    /// changed only the order of its entries.
    bool orderOnly() const { return m_orderOnly; }

private:
    // A file that is new, or holds nothing: the saved texts at new keys, laid out as the
    // writer lays out a new file.
    bool fresh();

    // --- The file's entries (plainjsonreorderread.cpp)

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
    bool object(qint32 node, int depth);

    QString keyText(const Entry& e) const
    {
        if (e.escapedKey >= 0)
            return m_escaped[size_t(e.escapedKey)];
        return toQString(m_p + e.keyFrom + 1, e.keyTo - e.keyFrom - 2);
    }

    // Whether the entry's key holds the text.
    bool keyHolds(const Entry& e, const QString& part) const;

    bool keyIs(const Entry& e, const QString& segment) const
    {
        if (e.escapedKey >= 0)
            return m_escaped[size_t(e.escapedKey)] == segment;
        return sameCharacters(m_p + e.keyFrom + 1, e.keyTo - e.keyFrom - 2, segment);
    }

    // --- The table of their keys (plainjsonreorderkeys.cpp)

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
    size_t expectedAdditions() const;

    // Enters the keys of all entries; false where an object has a key twice.
    bool indexKeys();

    // Enters the key of one entry, given `twice` false where the key is known to be new to
    // its object; false where the object has the key already.
    bool enterKey(qint32 entry, bool twice);

    // The entry of the object `parent` whose key is the segment; 0 where there is none. Asked
    // for most segments of the saved texts: inline in the matching and the placing.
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

    // --- The saved texts at the entries, each object's order (plainjsonreorderorder.cpp)

    // Each object's entries as a list in the order of the first text saved below them, and the
    // saved text of each text entry; false where a text is not the file's (and no merge puts it
    // elsewhere) or is saved twice.
    bool order();

    // Appends the child to its parent's list, unless it is there already.
    void link(qint32 node, qint32 child);

    bool isLinked(qint32 entry) const
    {
        const Entry& e = m_entries[size_t(entry)];
        const Entry& parent = m_entries[size_t(e.parent)];
        return e.nextSibling != 0 || parent.firstChild == entry || parent.lastChild == entry;
    }

    // A key copied or moved into a group of the file goes into the group, and the group stays
    // where the keys it held put it: each object's entries go in the order of the first text
    // saved below them that the file held, or, for an entry of new keys only, of those.
    void keepGroupsInPlace();

    // Orders the object's entries by their places; returns the object's place.
    qint32 placeGroups(qint32 node);

    // --- The keys a merge adds (plainjsonreorderplace.cpp)

    // Whether the merge puts a saved text, whose keys the file holds one by one up to the
    // path's end, at new keys below that end: where no key the file holds (or the save adds)
    // holds the delimiter and no segment still to place does, no key that joins segments can
    // be found, and the deepest object on the way is the path's last entry when every entry
    // on it is an object. Most added texts (a copy or move of IDs) go this way, without
    // looking the keys up again through every way of joining them.
    bool goesBelowPath(const QStringList& segments, qsizetype skipped, const std::vector<qint32>& path) const;

    // The entries of the segments beyond the path, new keys each below the last.
    bool createBelowPath(const QStringList& segments, qsizetype skipped, std::vector<qint32>* path);

    // The entries of a saved text the file does not hold at the keys of its segments, found or
    // made as the document's merge finds or makes them: at keys that join segments, also of
    // the segments split at the delimiter; else at new keys. False where the file holds a group
    // of texts there, or a new key would be one its object has.
    bool place(const QStringList& segments, std::vector<qint32>* path);

    // The entries from the object on whose keys spell the atoms from `start` on, each key one
    // atom or several joined by the delimiter, appended to the path; with groups, the last one
    // may be an object.
    bool locate(qint32 object, const QStringList& atoms, qsizetype start, bool groups, std::vector<qint32>* path);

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

    bool create(const QStringList& segments, std::vector<qint32>* path);

    // Whether a new key is a string that outlives the merge (a segment of a node's path, which
    // the tree keeps while it is saved): the entry then refers to its characters instead of
    // sharing it. The files of every language are merged at once, each adding the same
    // segments, and a shared string would be counted up and down by all of them.
    enum class KeyStays { No, Yes };

    // A new entry of the object; 0 where there can be no more.
    qint32 add(qint32 parent, const QString& key, bool isObject, KeyStays stays = KeyStays::No);

    // --- What the document's merge would make otherwise (plainjsonreorderchecks.cpp)

    static bool holdsLineFeed(const SavedText& saved);

    // Whether a text of the file holds a line separator, as it stands or escaped.
    bool fileHoldsLineSeparators();

    // Whether a key or a text of the file is spelled otherwise than the writer spells it: an
    // escape the file's escapes do not call for, a slash left plain where they escape slashes.
    bool fileHoldsOwnSpellings();

    // Asked of every literal of the file: a byte search where the file is UTF-8.
    static bool holdsSlash(const Unit* p, qsizetype n);

    // Whether the literal from `from` to `to` (quotes included) is not the writer's literal of
    // its value, which is m_escaped[escaped] where it has escapes.
    bool ownSpelling(quint32 from, quint32 to, qint32 escaped);

    // Whether every text of the file is the one saved at its keys.
    bool textsKept() const;

    // Whether the text entry e of the file holds the saved text, however the file spells it.
    bool textStays(const Entry& e, const SavedText& saved) const
    {
        return e.escapedValue >= 0 ? sameText(saved, m_escaped[size_t(e.escapedValue)])
                                   : sameText(saved, m_p + e.valueFrom + 1, e.valueTo - e.valueFrom - 2);
    }

    // Whether the document's merge drops what the save leaves out, as the writing drops it:
    // not where a key the project cannot hold stays as it is, nor where two keys of the file
    // may spell one ID (a dotted key beside nested objects), which the merge keeps apart.
    bool changesKept() const;

    // --- The output (plainjsonreorderwrite.cpp)

    void write(qint32 node, int depth);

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
    bool putPlainLiteral(const Char* p, qsizetype n);

    void putQuoted(const QString& text);

    void putSavedLiteral(const SavedText& saved);

    void putLiteral(const QString& literal);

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

} // namespace PlainJson::detail
