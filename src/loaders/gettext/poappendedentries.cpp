/*
 * Shares the written form of equal appended entries between threads, in two hash tables behind one
 * mutex: one for full entries, one for blank ones, which need no POEntry to be looked up. A
 * look-up hashes its entries before it takes the lock, then settles each hash match with a
 * comparison and copies the result out. What is worked out after a miss comes in through keep,
 * where the first result for a key stays. The width in the key becomes -1 when wrapping cannot
 * change the entry, so files of different widths meet at one record.
 */
#include "loaders/gettext/poappendedentries.h"

#include "loaders/gettext/pokeptentries.h"

#include <algorithm>
#include <limits>

#include <QMutexLocker>

namespace {

/// Entries kept at most: a few times the messages of a large catalogue.
constexpr qsizetype maxKnown = 1 << 16;

// The writer tells an absent string from an empty one.
bool sameString(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool sameStrings(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameString(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

size_t hashString(const QString& text, size_t seed)
{
    // A null string changes the seed in its own way, as sameString keeps absent and empty apart.
    return text.isNull() ? qHash(seed, size_t(0x9e3779b9)) : qHash(text, seed);
}

size_t hashStrings(const QStringList& texts, size_t seed)
{
    // The size goes in first, so that a string moved from the end of one list to the start of the
    // next changes what is hashed.
    seed = qHash(texts.size(), seed);
    for (const QString& text : texts)
        seed = hashString(text, seed);
    return seed;
}

/// Two strings alike, without a look at their characters where they share them: the entries
/// of one message mostly hold the strings of one name.
bool sameShared(const QString& a, const QString& b)
{
    // The sizes must agree before the pointers are compared: only then does shared data mean equal
    // text.
    if (a.isNull() != b.isNull() || a.size() != b.size())
        return false;
    return a.constData() == b.constData() || a == b;
}

} // namespace

POAppendedEntry::POAppendedEntry(POEntry entry)
    : m_entry(std::move(entry))
{
}

POAppendedEntry POAppendedEntry::blank(const QString& msgid, const QString& msgidPlural, const QString& msgctxt,
                                       qsizetype texts, quint64 nullTexts, bool fuzzy, quint64 messageHash)
{
    Q_ASSERT(texts <= maxBlankTexts);
    POAppendedEntry made;
    made.m_blank = true;
    made.m_msgid = msgid;
    made.m_msgidPlural = msgidPlural;
    made.m_msgctxt = msgctxt;
    made.m_texts = texts;
    // Bits past the last text are cleared, because hashOf and sameBlank take the mask whole: with
    // 3 texts, 0b11010 becomes 0b010. With 64 texts the mask stays as it is, since a shift by 64
    // is undefined.
    made.m_nullTexts = texts < 64 ? nullTexts & ((quint64(1) << texts) - 1) : nullTexts;
    made.m_fuzzy = fuzzy;
    made.m_messageHash = messageHash;
    return made;
}

POEntry POAppendedEntry::entry() const
{
    if (!m_blank)
        return m_entry;
    static const QString empty(QLatin1String(""));
    QStringList texts;
    texts.reserve(m_texts);
    // Bit i decides text i: 2 texts with a mask of 0b10 give an empty first text and an absent
    // second one.
    for (qsizetype i = 0; i < m_texts; ++i)
        texts.append((m_nullTexts >> i) & 1 ? QString() : empty);
    return POEntry(m_msgid, m_msgidPlural, m_msgctxt, texts,
                   m_fuzzy ? QStringList{POEntry::fuzzyFlag()} : QStringList());
}

quint64 POAppendedEntry::messageHash() const
{
    return m_blank ? m_messageHash : POKeptEntries::messageHash(m_entry.msgctxt(), m_entry.msgid());
}

size_t POAppendedEntries::hashOf(const POEntry& entry, int wrapWidth)
{
    // The fields hashed are those that same compares. One hashed here but not compared there would
    // make equal entries miss each other; the line number is in neither.
    size_t seed = qHash(wrapWidth, size_t(1));
    seed = hashString(entry.msgid(), seed);
    seed = hashString(entry.msgidPlural(), seed);
    seed = hashString(entry.msgctxt(), seed);
    seed = hashStrings(entry.msgstr(), seed);
    seed = hashStrings(entry.flags(), seed);
    seed = hashStrings(entry.references(), seed);
    seed = hashStrings(entry.translatorComments(), seed);
    seed = hashStrings(entry.extractedComments(), seed);
    return hashStrings(entry.previous(), seed);
}

bool POAppendedEntries::same(const POEntry& a, const POEntry& b)
{
    return sameString(a.msgid(), b.msgid()) && sameString(a.msgidPlural(), b.msgidPlural())
        && sameString(a.msgctxt(), b.msgctxt()) && sameStrings(a.msgstr(), b.msgstr())
        && sameStrings(a.flags(), b.flags()) && sameStrings(a.references(), b.references())
        && sameStrings(a.translatorComments(), b.translatorComments())
        && sameStrings(a.extractedComments(), b.extractedComments()) && sameStrings(a.previous(), b.previous());
}

const POAppendedEntries::Known* POAppendedEntries::lookUp(size_t hash, const POEntry& entry, int wrapWidth) const
{
    // Equal keys stand next to each other in a QMultiHash, so the walk ends at the first other
    // key. The pointer returned is good only while the mutex is held, as an insert or a clear may
    // invalidate it.
    for (auto it = m_known.constFind(hash); it != m_known.constEnd() && it.key() == hash; ++it) {
        if (it->wrapWidth == wrapWidth && same(it->entry, entry))
            return &*it;
    }
    return nullptr;
}

int POAppendedEntries::plainWidth(const POEntry& entry)
{
    // As writeKeyword writes a short plain string whether or not the file is wrapped.
    constexpr int never = std::numeric_limits<int>::max();
    int width = 0;
    bool plain = true;
    // A string takes its text, two quotes and its keyword with the space: the msgid "Open" needs 4
    // + 2 + 6 = 12 columns and an empty msgstr 0 + 2 + 7 = 9, so that entry's width is 12. One
    // quote, backslash or character outside printable ASCII makes the whole result never, however
    // short the strings.
    const auto need = [&](qsizetype prefix, const QString& text) {
        plain = plain && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                    const char16_t u = c.unicode();
                    return u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\';
                });
        // The limit is applied before the cast to int, so a huge text cannot wrap round to a small
        // width.
        width = int(std::min<qsizetype>(never, std::max<qsizetype>(width, text.size() + 2 + prefix)));
    };
    static constexpr qsizetype msgctxt = 8, msgid = 6, msgidPlural = 13, msgstr = 7;
    if (!entry.msgctxt().isNull())
        need(msgctxt, entry.msgctxt());
    need(msgid, entry.msgid());
    const QStringList& texts = entry.msgstr();
    if (!entry.hasPlural()) {
        // An entry without texts is measured as one with an empty text, since value(0) gives a
        // null string there.
        need(msgstr, texts.value(0));
    } else {
        need(msgidPlural, entry.msgidPlural());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // "msgstr[i] "
            need(9 + QString::number(i).size(), texts.at(i));
        }
    }
    return plain ? width : never;
}

int POAppendedEntries::keyWidth(const POEntry& entry, int wrapWidth)
{
    return wrapWidth == -1 ? -1 : keyWidthAt(wrapWidth, plainWidth(entry));
}

int POAppendedEntries::keyWidthAt(int wrapWidth, int plainWidth)
{
    // For a plainWidth of 12, wrap widths of 80 and 12 both become -1, while 10 stays 10 and gets
    // a record of its own.
    return wrapWidth == -1 || wrapWidth >= plainWidth ? -1 : wrapWidth;
}

size_t POAppendedEntries::hashOf(const POAppendedEntry& blank)
{
    // The msgid and context enter through messageHash, and the plural only by its presence and
    // length, so no characters are read here. Blanks that collide are told apart by sameBlank.
    size_t seed = qHash(blank.m_messageHash, size_t(2));
    seed = qHash(blank.m_texts, seed);
    seed = qHash(blank.m_nullTexts, seed);
    seed =
        qHash(int(blank.m_fuzzy) | (blank.m_msgidPlural.isNull() ? 2 : 0) | (blank.m_msgctxt.isNull() ? 4 : 0), seed);
    return qHash(blank.m_msgidPlural.size(), seed);
}

bool POAppendedEntries::sameBlank(const POAppendedEntry& a, const POAppendedEntry& b)
{
    return a.m_messageHash == b.m_messageHash && a.m_texts == b.m_texts && a.m_nullTexts == b.m_nullTexts
        && a.m_fuzzy == b.m_fuzzy && sameShared(a.m_msgid, b.m_msgid) && sameShared(a.m_msgidPlural, b.m_msgidPlural)
        && sameShared(a.m_msgctxt, b.m_msgctxt);
}

const POAppendedEntries::KnownBlank* POAppendedEntries::lookUpBlank(size_t hash, const POAppendedEntry& blank) const
{
    for (auto it = m_blanks.constFind(hash); it != m_blanks.constEnd() && it.key() == hash; ++it) {
        if (sameBlank(it->entry, blank))
            return &*it;
    }
    return nullptr;
}

void POAppendedEntries::keep(const POEntry& entry, int wrapWidth, const Written& written)
{
    wrapWidth = keyWidth(entry, wrapWidth);
    const size_t hash = hashOf(entry, wrapWidth);
    const QMutexLocker lock(&m_mutex);
    // Another thread may have kept the same entry since this one's look-up missed. A QMultiHash
    // does not replace on insert, so without the check it would gather duplicates.
    if (m_known.size() >= maxKnown || lookUp(hash, entry, wrapWidth))
        return;
    m_known.insert(hash, Known{entry, wrapWidth, written});
}

POAppendedEntries::Probe POAppendedEntries::probeOf(const POAppendedEntry& entry, int wrapWidth)
{
    // Measuring a blank's plain width would take a made POEntry, so the width stays as asked here
    // and findProbed settles it from the kept record.
    if (entry.isBlank())
        return {hashOf(entry), wrapWidth};
    const int width = keyWidth(entry.m_entry, wrapWidth);
    return {hashOf(entry.m_entry, width), width};
}

std::optional<POAppendedEntries::Written> POAppendedEntries::findProbed(const POAppendedEntry& entry, int wrapWidth,
                                                                        const Probe& probe) const
{
    if (!entry.isBlank()) {
        if (const Known* known = lookUp(probe.hash, entry.m_entry, probe.width))
            return known->written;
        return std::nullopt;
    }
    const KnownBlank* known = lookUpBlank(probe.hash, entry);
    if (!known)
        return std::nullopt;
    // The record remembers the plain width measured when the blank was first kept. A known blank
    // may still have nothing for this width, which counts as a miss.
    const int width = keyWidthAt(wrapWidth, known->plainWidth);
    for (const WrittenAt& kept : known->written) {
        if (kept.width == width)
            return kept.written;
    }
    return std::nullopt;
}

QList<std::optional<POAppendedEntries::Written>> POAppendedEntries::find(const QList<POAppendedEntry>& entries,
                                                                         int wrapWidth) const
{
    QList<Probe> probes;
    probes.reserve(entries.size());
    for (const POAppendedEntry& entry : entries)
        probes.append(probeOf(entry, wrapWidth));
    QList<std::optional<Written>> found;
    found.reserve(entries.size());
    const QMutexLocker lock(&m_mutex);
    // Probe i belongs to entry i, and the result has one slot for each entry in the same order,
    // empty on a miss.
    for (qsizetype i = 0; i < entries.size(); ++i)
        found.append(findProbed(entries.at(i), wrapWidth, probes.at(i)));
    return found;
}

void POAppendedEntries::keep(const POAppendedEntry& entry, const POEntry& made, int wrapWidth, const Written& written)
{
    if (!entry.isBlank()) {
        keep(made, wrapWidth, written);
        return;
    }
    const int plain = plainWidth(made);
    const int width = keyWidthAt(wrapWidth, plain);
    const size_t hash = hashOf(entry);
    const QMutexLocker lock(&m_mutex);
    // A known blank gets a further width in its own record, even when the table is full, as
    // maxKnown counts records and not widths. With a plain width of 12, results for 80 and 100
    // share the slot -1, and one for 10 is added beside it.
    for (auto it = m_blanks.find(hash); it != m_blanks.end() && it.key() == hash; ++it) {
        if (!sameBlank(it->entry, entry))
            continue;
        for (const WrittenAt& kept : std::as_const(it->written)) {
            if (kept.width == width)
                return;
        }
        it->written.append(WrittenAt{width, written});
        return;
    }
    if (m_blanks.size() >= maxKnown)
        return;
    KnownBlank known{entry, plain, {}};
    known.written.append(WrittenAt{width, written});
    m_blanks.insert(hash, std::move(known));
}

void POAppendedEntries::clear()
{
    // Both tables are emptied under one lock, so no look-up finds only one of them cleared.
    // Results handed out earlier are copies and stay usable.
    const QMutexLocker lock(&m_mutex);
    m_known.clear();
    m_blanks.clear();
}
