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
    /// Takes out the live entries at the positions where `dropped` is true (as many as there
    /// are entries, or fewer: those after count as kept), in one pass.
    void removeEntries(const QList<bool>& dropped);

    /// The bytes the live entry at index was read from (its lines, without the line feed after
    /// the last), where the parse kept them (Keep::SavedEntries); empty otherwise.
    QByteArrayView entrySource(int index) const
    {
        if (index >= m_sourceSpans.size() || m_sourceSpans.at(index).first < 0)
            return {};
        const auto& [begin, end] = m_sourceSpans.at(index);
        return QByteArrayView(m_source).sliced(begin, end - begin);
    }
    /// What a parse for a save may leave out of an entry, to be read again from its bytes
    /// where it is needed.
    enum Omitted : quint8 {
        /// Translator comments, references and previous strings.
        OmittedComments = 1,
        /// Texts of one line without escapes: null strings stand for them.
        OmittedTexts = 2,
    };
    /// What the parse left out of the entry at index (Omitted flags); 0 for none.
    quint8 entryOmitted(int index) const { return index < m_omitted.size() ? m_omitted.at(index) : 0; }
    /// The entry at index was given all its texts: null ones no longer stand for left-out ones.
    void setTextsGiven(int index)
    {
        if (index < m_omitted.size())
            m_omitted[index] &= quint8(~OmittedTexts);
    }
    /// The entry at index as a whole parse would have given it, with the texts and flags it has
    /// now: what the parse left out read again from its bytes.
    POEntry completedEntry(int index) const;

    /// Each obsolete entry as the lines to write back: its comments, then its "#~" lines.
    const QList<QStringList>& obsoleteEntries() const { return m_obsoleteEntries; }
    int obsoleteEntryCount() const { return int(m_obsoleteEntries.size()); }
    const QStringList& obsoleteEntry(int index) const { return m_obsoleteEntries.at(index); }
    void appendObsoleteEntry(const QStringList& lines) { m_obsoleteEntries.append(lines); }
    void removeObsoleteEntry(int index) { m_obsoleteEntries.removeAt(index); }
    /// The message an obsolete entry holds, its comments and flags with it, as a live entry;
    /// false when its lines hold no message (or only the header's).
    bool obsoleteMessage(int index, POEntry* entry) const;
    /// The same for an obsolete entry's lines.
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
    /// translator comments or previous strings), which is parsed and checked all the same;
    /// or, for a save that writes the file again, the bytes of each live entry of a UTF-8 file
    /// with line feeds, which the save copies where writing the entry would give them again.
    /// Those entries leave out (entryOmitted) their comments and plain texts of one line,
    /// unless the file keeps obsolete entries; completedEntry reads them again. TextsAndSpans
    /// keeps what Texts keeps and the bytes of each live entry as SavedEntries does.
    enum class Keep { All, Texts, SavedEntries, TextsAndSpans };
    /// Takes the live entries of a parse one at a time, in the file's order, instead of the
    /// file: a reader that copies what it needs of each entry at once holds none of the
    /// others meanwhile. Header and obsolete entries stay the file's.
    class EntrySink
    {
    public:
        virtual ~EntrySink() = default;
        /// Where the parse keeps each entry's bytes (Keep::SavedEntries, Keep::TextsAndSpans
        /// and a UTF-8 file with line feeds), before the first entry: the bytes as entrySource
        /// gives them, which the line numbers of takeEntry count.
        virtual void takeSource(const QByteArray& source) { Q_UNUSED(source); }
        /// The entry as the parse ends it (it may be taken over; it is cleared after), the
        /// parse so far (its header once read), and the numbers of the entry's first and last
        /// line, counted from 1. May throw: the parse stops with the exception.
        virtual void takeEntry(const POFile& parsed, POEntry& entry, int firstLine, int lastLine) = 0;
        /// An obsolete entry's lines, its comments first, counted from 1.
        virtual void takeObsolete(int firstLine, int lastLine)
        {
            Q_UNUSED(firstLine);
            Q_UNUSED(lastLine);
        }
    };
    /// The bytes the file was parsed from as entrySource gives them (line feeds only, no
    /// byte-order mark); empty where the parse kept no entry's bytes.
    const QByteArray& source() const { return m_source; }
    /// Forgets the bytes of the entries.
    void releaseSource();
    /// As fromBytes, telling the layout found in \a found. With a sink, the live entries go
    /// to it (the file returned has none) and none leaves anything out.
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
    /// Turns the parse's line spans of the entries into spans of bytes.
    void keepSources(const QByteArray& bytes, const QList<QPair<int, int>>& lineSpans, QList<quint8> omitted);

    POHeader m_header;
    QList<POEntry> m_entries;
    QList<QStringList> m_obsoleteEntries;
    /// The bytes the file was parsed from (line feeds only, no byte-order mark) and where
    /// each live entry stood in them: from its first byte to the end of its last line.
    QByteArray m_source;
    QList<QPair<qsizetype, qsizetype>> m_sourceSpans;
    QList<quint8> m_omitted;
    int m_wrapWidth = -1;
    LineEnds m_lineEnds = LineEnds::None;
    bool m_byteOrderMark = false;
    bool m_utf8DeclaredOtherwise = false;
    QPair<int, int> m_headerLines{0, 0};
};
