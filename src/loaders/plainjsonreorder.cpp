// The plain JSON road's reorderer: a file that holds just the saved texts, whatever their
// order, put in the order saved.

#include "loaders/plainjsonlayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace PlainJson {

using namespace detail;

namespace {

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

} // namespace

namespace detail {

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

} // namespace PlainJson
