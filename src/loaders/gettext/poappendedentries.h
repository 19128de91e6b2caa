#pragma once

#include "loaders/gettext/poentry.h"
#include "loaders/gettext/polinereader.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <optional>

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
    };

    /// What was kept for an entry equal to this one (its line aside) at this width.
    std::optional<Written> find(const POEntry& entry, int wrapWidth) const;
    /// Keeps what the entry came to, unless the store is full.
    void keep(const POEntry& entry, int wrapWidth, const Written& written);
    void clear();

private:
    struct Known
    {
        POEntry entry;
        int wrapWidth;
        Written written;
    };
    /// The width the entry is kept at: -1 where the writer writes it at wrapWidth as it writes
    /// it unwrapped (every string plain ASCII without a character it escapes, on its keyword's
    /// line within the width), so that files wrapped at other widths share it.
    static int keyWidth(const POEntry& entry, int wrapWidth);
    static size_t hashOf(const POEntry& entry, int wrapWidth);
    static bool same(const POEntry& a, const POEntry& b);
    /// The entry kept for this one at this width, with the mutex held; null where none is.
    const Known* lookUp(size_t hash, const POEntry& entry, int wrapWidth) const;

    mutable QMutex m_mutex;
    QMultiHash<size_t, Known> m_known;
};
