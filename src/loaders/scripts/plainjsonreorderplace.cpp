// The keys a merge adds for saved texts the file lacks, where the document's merge puts them.

#include "loaders/scripts/plainjsonreorderer.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace PlainJson::detail {

// Finds or makes the entry of a saved text and gives the way to it as a path of entry indexes,
// outermost first. place() searches through locate(), by the segments and then by the atoms they
// split into, and turns to create() only when neither leads anywhere. goesBelowPath() and
// createBelowPath() serve a path partly known: the first tells whether the remaining segments can
// each become a key of their own, the second adds them without looking for a clash. New entries
// come from add(), whose index 0, the top object's, means failure.
template<typename Unit>
bool Reorderer<Unit>::goesBelowPath(const QStringList& segments, qsizetype skipped,
                                    const std::vector<qint32>& path) const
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

// Adds the segments after the skipped ones and those the path covers, all but the last as objects.
// With 4 segments, 1 skipped and 1 entry in the path, j starts at 2: segment 2 becomes an object
// and segment 3 the text. An empty path starts at the top object. The caller must know that the
// first key is not there yet.
template<typename Unit>
bool Reorderer<Unit>::createBelowPath(const QStringList& segments, qsizetype skipped, std::vector<qint32>* path)
{
    qint32 object = path->empty() ? 0 : path->back();
    for (qsizetype j = skipped + qsizetype(path->size()); j < segments.size(); ++j) {
        // The key's characters are shared, not copied, so the segments must outlive the entries
        // made here.
        object = add(object, segments.at(j), j < segments.size() - 1, KeyStays::Yes);
        if (object == 0)
            return false;
        path->push_back(object);
    }
    return true;
}

// True with the path to a text, found or new; false where the text cannot be placed, and then the
// path is of no use.
template<typename Unit>
bool Reorderer<Unit>::place(const QStringList& segments, std::vector<qint32>* path)
{
    path->clear();
    if (locate(0, segments, 0, false, path))
        return true;
    const QStringList atoms = splitAll(segments, m_placement->delimiter);
    const bool split = atoms.size() != segments.size();
    if (split && locate(0, atoms, 0, false, path))
        return true;
    // An object already stands under the text's full key. Adding the text would define that key
    // twice, so the text is refused.
    if (locate(0, segments, 0, true, path) || (split && locate(0, atoms, 0, true, path)))
        return false;
    return create(segments, path);
}

// Tries ever longer joined keys and goes back when one leads nowhere. With "." and the atoms a, b,
// c it looks for "a", then "a.b", then "a.b.c", and inside an object "a" for "b" and "b.c". A text
// found before the last atom is passed over, as nothing lies below it. With groups set, an object
// may also be the end. A failed search leaves the path as it got it.
template<typename Unit>
bool Reorderer<Unit>::locate(qint32 object, const QStringList& atoms, qsizetype start, bool groups,
                             std::vector<qint32>* path)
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

template<typename Unit>
bool Reorderer<Unit>::create(const QStringList& segments, std::vector<qint32>* path)
{
    path->clear();
    const QString& delimiter = m_placement->delimiter;
    // Without nesting the whole ID becomes one key of the top object: a and b give "a.b" where the
    // delimiter is ".".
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
    // The last atom is left out, as it names the text itself. If the file has an object "a.b", the
    // atoms a, b, c, d find nothing at "a", enter "a.b" and set next to 2; with no "c" there, c
    // and d are left to add.
    for (qsizetype end = 0; end < atoms.size() - 1; ++end) {
        // With no delimiter, joined atoms would run together, so only single ones are tried.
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

template<typename Unit>
qint32 Reorderer<Unit>::add(qint32 parent, const QString& key, bool isObject, KeyStays stays)
{
    if (m_entries.size() >= size_t(std::numeric_limits<qint32>::max()))
        return 0;
    Entry e;
    // A created entry has no place in the file, so marks stand where offsets would. write() then
    // takes the key from m_escaped, which is why it is put there even if nothing in it needs an
    // escape.
    e.keyFrom = Entry::kCreated;
    e.keyTo = Entry::kCreated;
    e.valueFrom = isObject ? Entry::kObject : Entry::kCreated;
    e.valueTo = e.valueFrom;
    e.parent = parent;
    e.escapedKey = qint32(m_escaped.size());
    m_escaped.push_back(stays == KeyStays::Yes ? QString::fromRawData(key.constData(), key.size()) : key);
    e.hash = hashOf(key);
    // Once a key holds the delimiter this stays set, and goesBelowPath() refuses from then on.
    m_keysDotted = m_keysDotted || key.contains(m_placement->delimiter);
    const qint32 entry = qint32(m_entries.size());
    m_entries.push_back(e);
    enterKey(entry, false);
    m_created = true;
    return entry;
}

// The definitions are in a source file, so a method called from another one needs its
// instantiation here for both units, UTF-8 bytes and UTF-16.
template bool Reorderer<uchar>::goesBelowPath(const QStringList&, qsizetype, const std::vector<qint32>&) const;
template bool Reorderer<char16_t>::goesBelowPath(const QStringList&, qsizetype, const std::vector<qint32>&) const;
template bool Reorderer<uchar>::createBelowPath(const QStringList&, qsizetype, std::vector<qint32>*);
template bool Reorderer<char16_t>::createBelowPath(const QStringList&, qsizetype, std::vector<qint32>*);
template bool Reorderer<uchar>::place(const QStringList&, std::vector<qint32>*);
template bool Reorderer<char16_t>::place(const QStringList&, std::vector<qint32>*);
template bool Reorderer<uchar>::locate(qint32, const QStringList&, qsizetype, bool, std::vector<qint32>*);
template bool Reorderer<char16_t>::locate(qint32, const QStringList&, qsizetype, bool, std::vector<qint32>*);
template bool Reorderer<uchar>::create(const QStringList&, std::vector<qint32>*);
template bool Reorderer<char16_t>::create(const QStringList&, std::vector<qint32>*);
template qint32 Reorderer<uchar>::add(qint32, const QString&, bool, KeyStays);
template qint32 Reorderer<char16_t>::add(qint32, const QString&, bool, KeyStays);

} // namespace PlainJson::detail
