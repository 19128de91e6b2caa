#pragma once

#include "loaders/gettext/poentry.h"
#include "loaders/gettext/polinereader.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVarLengthArray>

#include <optional>

/// An entry a save appends to a file. In a binding's first save most are the empty texts of
/// a message the file lacks, the same in every file that lacks it: such an entry is given
/// by its message (blank), and made only where no other file of the save appended its like.
class POAppendedEntry
{
public:
    /// The entry as it is.
    POAppendedEntry(POEntry entry);
    /// An entry of the message without flags or comments, with `texts` texts, each empty, or
    /// null (absent) where the bit of its index is set in nullTexts; fuzzy gives it the fuzzy
    /// flag. messageHash: POKeptEntries::messageHash of msgctxt and msgid. At most 64 texts.
    static POAppendedEntry blank(const QString& msgid, const QString& msgidPlural, const QString& msgctxt,
                                 qsizetype texts, quint64 nullTexts, bool fuzzy, quint64 messageHash);
    /// The most texts a blank entry has.
    static constexpr qsizetype maxBlankTexts = 64;

    bool isBlank() const { return m_blank; }
    /// The entry, made for a blank one.
    POEntry entry() const;
    qsizetype textCount() const { return m_blank ? m_texts : m_entry.msgstr().size(); }
    bool hasPlural() const { return m_blank ? !m_msgidPlural.isNull() : m_entry.hasPlural(); }
    bool isFuzzy() const { return m_blank ? m_fuzzy : m_entry.hasFlag(POEntry::fuzzyFlag()); }
    /// POKeptEntries::messageHash of its context and msgid.
    quint64 messageHash() const;

private:
    friend class POAppendedEntries;
    POAppendedEntry() = default;

    bool m_blank = false;
    POEntry m_entry;
    QString m_msgid;
    QString m_msgidPlural;
    QString m_msgctxt;
    qsizetype m_texts = 0;
    quint64 m_nullTexts = 0;
    bool m_fuzzy = false;
    quint64 m_messageHash = 0;
};

/// What a save worked out for entries it appended to a file written from its kept entries
/// (POKeptEntries::rewrite): their bytes, the counts their lines measure to and whether the
/// writer gives those bytes back. The same entry at the same width comes to the same, so the
/// files of one save share it: a binding's first save appends the messages of every other
/// file to each file, empty, mostly the same in each. Used by the preparations of a save at
/// once, on any thread; emptied once they end.
class POAppendedEntries
{
public:
    struct Written
    {
        QByteArray bytes;
        POLineReader::Measure measure;
        bool copied = false;
        /// POKeptEntries::textsHash of the entry's texts and fuzzy flag.
        quint64 textsHash = 0;
    };

    /// What was kept for an entry equal to each of these (its line aside) at this width; the
    /// lock taken once for all of them: the preparations of a save look up thousands of
    /// entries each, at once on every thread.
    QList<std::optional<Written>> find(const QList<POAppendedEntry>& entries, int wrapWidth) const;
    /// Keeps what the entry came to, unless the store is full.
    void keep(const POEntry& entry, int wrapWidth, const Written& written);
    /// made: the entry, as entry.entry() makes it.
    void keep(const POAppendedEntry& entry, const POEntry& made, int wrapWidth, const Written& written);
    void clear();

private:
    struct Known
    {
        POEntry entry;
        int wrapWidth;
        Written written;
    };
    /// A blank entry's message and texts (an entry without its made POEntry), the width from
    /// which on the writer writes it as unwrapped (see keyWidth), and what it came to at each
    /// width it was kept at.
    struct WrittenAt
    {
        int width = -1;
        Written written;
    };
    struct KnownBlank
    {
        POAppendedEntry entry;
        int plainWidth;
        QVarLengthArray<WrittenAt, 2> written;
    };
    /// The width the entry is kept at: -1 where the writer writes it at wrapWidth as it writes
    /// it unwrapped (every string plain ASCII without a character it escapes, on its keyword's
    /// line within the width), so that files wrapped at other widths share it.
    static int keyWidth(const POEntry& entry, int wrapWidth);
    /// keyWidth of an entry whose plainWidth is known.
    static int keyWidthAt(int wrapWidth, int plainWidth);
    /// The narrowest width at which each of the entry's strings stays on its keyword's line as
    /// plain ASCII; past any width where one cannot.
    static int plainWidth(const POEntry& entry);
    static size_t hashOf(const POEntry& entry, int wrapWidth);
    static size_t hashOf(const POAppendedEntry& blank);
    static bool same(const POEntry& a, const POEntry& b);
    static bool sameBlank(const POAppendedEntry& a, const POAppendedEntry& b);
    /// The entry kept for this one at this width, with the mutex held; null where none is.
    const Known* lookUp(size_t hash, const POEntry& entry, int wrapWidth) const;
    /// The blank kept for this one, with the mutex held; null where none is.
    const KnownBlank* lookUpBlank(size_t hash, const POAppendedEntry& blank) const;
    /// What a look-up of the entry asks of the tables, worked out without the mutex.
    struct Probe
    {
        size_t hash = 0;
        int width = -1;
    };
    static Probe probeOf(const POAppendedEntry& entry, int wrapWidth);
    /// find of a probed entry, with the mutex held.
    std::optional<Written> findProbed(const POAppendedEntry& entry, int wrapWidth, const Probe& probe) const;

    mutable QMutex m_mutex;
    QMultiHash<size_t, Known> m_known;
    QMultiHash<size_t, KnownBlank> m_blanks;
};
