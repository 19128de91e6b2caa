#pragma once

#include "core/error.h"
#include "loaders/gettext/poentry.h"
#include "loaders/gettext/poheader.h"
#include "loaders/gettext/polinereader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QStringList>

/// A gettext PO file in memory: header, entries, obsolete entries kept as their lines, and the
/// width the file was wrapped at, so that an unchanged file is written back as it was.
class POFile
{
public:
    POHeader& header() { return m_header; }
    const POHeader& header() const { return m_header; }

    const QList<POEntry>& entries() const { return m_entries; }
    int entryCount() const { return int(m_entries.size()); }
    POEntry& entryAt(int index) { return m_entries[index]; }
    const POEntry& entryAt(int index) const { return m_entries.at(index); }
    void appendEntry(const POEntry& entry) { m_entries.append(entry); }
    void appendEntry(POEntry&& entry) { m_entries.append(std::move(entry)); }

    /// Each obsolete entry as the lines to write back: its comments, then its "#~" lines.
    const QList<QStringList>& obsoleteEntries() const { return m_obsoleteEntries; }
    int obsoleteEntryCount() const { return int(m_obsoleteEntries.size()); }
    const QStringList& obsoleteEntry(int index) const { return m_obsoleteEntries.at(index); }
    void appendObsoleteEntry(const QStringList& lines) { m_obsoleteEntries.append(lines); }
    /// The message an obsolete entry's lines hold, its comments and flags with it, as a live
    /// entry; false when they hold no message (or only the header's).
    static bool obsoleteMessageOf(const QStringList& lines, POEntry* entry);

    /// Display columns at which long strings are wrapped; -1 when the file is not wrapped.
    int wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(int width) { m_wrapWidth = width; }

    /// The charset of the header's "Content-Type"; "UTF-8" when none is named.
    static QString headerCharset(const POHeader& header);
    QString charset() const { return headerCharset(m_header); }
    /// The header's "Language" field; a null string when there is none.
    static QString headerLanguage(const POHeader& header);
    /// The number of plural forms the header's "Plural-Forms" names; -1 when it names none.
    static int headerPluralCount(const POHeader& header);
    void setCharset(const QString& charset) { m_header.setContentType(charset); }

    /// The line ends the file was written with; a save keeps them. The parse reads every kind.
    LineEnds lineEnds() const { return m_lineEnds; }
    void setLineEnds(LineEnds ends) { m_lineEnds = ends; }
    /// What a save ends each line with: the file's line ends, a line feed for a new file. A file
    /// of Mixed line ends cannot keep them: it is written with line feeds, where it is written.
    QString lineEnd() const { return lineEndText(m_lineEnds); }
    /// Whether the file began with a UTF-8 byte-order mark; a save keeps it.
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    void setByteOrderMark(bool mark) { m_byteOrderMark = mark; }
    /// Whether the header names a charset other than UTF-8 while the file's bytes are UTF-8
    /// (with characters beyond ASCII, all well-formed): the text was decoded as UTF-8, what the
    /// bytes are, and the header is to name UTF-8 when the file is written.
    bool isUtf8DeclaredOtherwise() const { return m_utf8DeclaredOtherwise; }
    /// The numbers of the header entry's first and last line in the parsed text, counted from
    /// 1; 0 and 0 where the file has none.
    QPair<int, int> headerLines() const { return m_headerLines; }

    void clear();

    /// Reads and parses a file; throws Error when it cannot be read and LexonError (code 9) when
    /// its text or charset is unusable: a syntax error, a byte not valid in its charset, or a
    /// file in UTF-16 or UTF-32, which PO files cannot be.
    static POFile load(const QString& path);
    /// Parses the bytes of the file at path (named in errors) as load() does.
    static POFile fromBytes(QByteArray bytes, const QString& path);

    /// What a parse learns about the file as a whole before and beside its entries.
    struct Layout
    {
        /// The charset the text was decoded in.
        QString charset;
        /// The bytes are UTF-8 though the header names another charset (charset is UTF-8).
        bool utf8DeclaredOtherwise = false;
        int wrapWidth = -1;
        /// The counts the width was found from.
        POLineReader::Measure measure;
    };
    /// What a parse keeps: everything, or what loading the texts needs (no references,
    /// translator comments or previous strings), which is parsed and checked all the same.
    enum class Keep { All, Texts };
    /// Takes the live entries of a parse one at a time, in the file's order, instead of the
    /// file: a reader that copies what it needs of each entry at once holds none of the
    /// others meanwhile. Header and obsolete entries stay the file's.
    class EntrySink
    {
    public:
        virtual ~EntrySink() = default;
        /// The entry as the parse ends it (it may be taken over; it is cleared after), the
        /// parse so far (its header once read), and the numbers of the entry's first and last
        /// line in the parsed text (line feeds only, no byte-order mark), counted from 1. May
        /// throw: the parse stops with the exception.
        virtual void takeEntry(const POFile& parsed, POEntry& entry, int firstLine, int lastLine) = 0;
        /// An obsolete entry's lines, its comments first, counted from 1.
        virtual void takeObsolete(int firstLine, int lastLine)
        {
            Q_UNUSED(firstLine);
            Q_UNUSED(lastLine);
        }
    };
    /// As fromBytes, telling the layout found in \a found. With a sink, the live entries go
    /// to it (the file returned has none).
    static POFile fromBytes(QByteArray bytes, const QString& path, Layout* found, Keep keep = Keep::All,
                            EntrySink* sink = nullptr);
    /// Parses bytes that were parsed before into \a known: the same bytes give the same
    /// layout, so neither the charset is looked for nor are the lines measured again.
    static POFile fromKnownBytes(QByteArray bytes, const QString& path, const Layout& known, Keep keep = Keep::All,
                                 EntrySink* sink = nullptr);
    /// The charset the parse decodes the bytes in (line feeds only, no byte-order mark): the one
    /// the header names, read from the lines up to the header as ISO-8859-1. Throws LexonError
    /// (code 9) where those lines do not parse, as the parse itself does.
    static QString headerPassCharset(const QByteArray& bytes, const QString& path);
    /// Writes the model in the charset its header names, through a save file. Throws EncoderError
    /// (nothing written) when a text cannot be encoded, Error when the file cannot be written.
    void save(const QString& path) const;
    /// The bytes save writes to path; throws EncoderError as save does. sizeHint: about how
    /// many bytes are expected (the old file's size), or 0.
    QByteArray encoded(const QString& path, qsizetype sizeHint = 0) const;
    /// The error of a text the charset cannot hold, in a file written to path.
    static EncoderError encodeFailure(const QString& path, const QString& charset);

private:
    static POFile parseBytes(QByteArray bytes, const QString& path, Layout* found, const Layout* known, Keep keep,
                             EntrySink* sink);
    POHeader m_header;
    QList<POEntry> m_entries;
    QList<QStringList> m_obsoleteEntries;
    int m_wrapWidth = -1;
    LineEnds m_lineEnds = LineEnds::None;
    bool m_byteOrderMark = false;
    bool m_utf8DeclaredOtherwise = false;
    QPair<int, int> m_headerLines{0, 0};
};
