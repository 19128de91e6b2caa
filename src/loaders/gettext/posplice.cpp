/*
 * Saves changes to a PO file by replacing spans of its bytes and copying what lies between them.
 * The editing calls (changeEntry, leaveOutObsolete, insert, append and the header ones) render
 * their new bytes at once and keep them aside; result() then turns them into edits at offsets of
 * the loaded bytes, sorts these and joins them with the copied gaps. Offsets and entry indexes
 * come from the table, so it must describe exactly these bytes. Kept bytes are in the table's
 * charset and new ones in the target charset; where the two differ, copied spans are decoded and
 * encoded again.
 */
#include "loaders/gettext/posplice.h"

#include "core/error.h"
#include "core/gstringconverter.h"
#include "loaders/gettext/lineends.h"
#include "loaders/gettext/poentry.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/polinereader.h"
#include "loaders/gettext/poparser.h"
#include "loaders/gettext/powriter.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace {

bool isUtf8(const QString& charset)
{
    return charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

/// The flags of a "#," line, without its empty ones.
QStringList flagsOfLine(QByteArrayView line)
{
    // The first two bytes are dropped unseen, so the caller must have matched "#," before. "#,
    // fuzzy,, c-format" gives "fuzzy" and "c-format".
    QStringList flags;
    for (const QString& flag : QString::fromLatin1(line.sliced(2)).split(u',')) {
        const QString trimmed = flag.trimmed();
        if (!trimmed.isEmpty())
            flags.append(trimmed);
    }
    return flags;
}

QByteArray flagLine(const QStringList& flags)
{
    return "#, " + flags.join(QStringLiteral(", ")).toLatin1();
}

} // namespace

// Charset names are compared as text, ignoring case: "utf-8" and "UTF-8" copy the bytes as they
// are, while two different names for one charset still go through decoding and encoding.
POSplice::POSplice(const POEntryTable& table, const QByteArray& bytes, const QString& path, const QString& charset)
    : m_table(table)
    , m_bytes(bytes)
    , m_path(path)
    , m_charset(charset)
    , m_transcode(charset.compare(table.charset, Qt::CaseInsensitive) != 0)
    , m_lineEnd(lineEndBytes(table.lineEnds))
{
}

// Splits a span into lines whose offsets count from the start of the file, not of the span. With
// "ab\r\nc" at offset 10, the first line has begin 10, textEnd 12 and end 14, and the second runs
// from 14 to 15 with no line end. An empty span gives no lines.
QList<POSplice::Line> POSplice::linesOf(qsizetype begin, qsizetype end) const
{
    QList<Line> lines;
    const char* data = m_bytes.constData();
    const QByteArrayView span = QByteArrayView(m_bytes).sliced(begin, end - begin);
    // A line ends at a line feed (a CR before it with it). A CR alone ends one where the parse
    // ends one there, as its line numbers count them: the lines are found the same way.
    QList<qsizetype> starts;
    if (span.contains('\r')) {
        // The normalising rewrites its argument, so it works on a copy; the starts it reports are
        // used as offsets into the unchanged span.
        QByteArray copy = span.toByteArray();
        POLineReader::normaliseLineEnds(&copy, &starts);
    } else {
        starts.append(0);
        for (qsizetype at = span.indexOf('\n'); at >= 0; at = span.indexOf('\n', at + 1))
            starts.append(at + 1);
    }
    for (qsizetype i = 0; i < starts.size(); ++i) {
        Line line;
        line.begin = begin + starts.at(i);
        line.end = i + 1 < starts.size() ? begin + starts.at(i + 1) : end;
        // A span that ends in a line end has a last start at its own end. Stopping there keeps an
        // empty line from being added after the real ones.
        if (line.begin >= end)
            break;
        line.textEnd = line.end;
        // A line followed by another start was closed by a line end, which is taken off here. The
        // last start has none after it, so its text runs to the end of the span.
        if (i + 1 < starts.size()) {
            if (data[line.textEnd - 1] == '\n')
                --line.textEnd;
            if (line.textEnd > line.begin && data[line.textEnd - 1] == '\r'
                && (line.textEnd == line.end || data[line.textEnd] == '\n'))
                --line.textEnd;
        }
        lines.append(line);
    }
    return lines;
}

QByteArrayView POSplice::text(const Line& line) const
{
    return QByteArrayView(m_bytes).sliced(line.begin, line.textEnd - line.begin);
}

// The bytes that end this line, or the file's usual line end where the line has none, as the last
// line of a file may.
QByteArray POSplice::lineEnd(const Line& line) const
{
    return line.end > line.textEnd ? m_bytes.sliced(line.textEnd, line.end - line.textEnd) : m_lineEnd;
}

QString POSplice::decoded(qsizetype begin, qsizetype end) const
{
    const QByteArray bytes = m_bytes.sliced(begin, end - begin);
    if (isUtf8(m_table.charset))
        return QString::fromUtf8(bytes);
    GStringDecoder decoder(m_table.charset);
    return decoder.decode(bytes);
}

void POSplice::appendCopied(QByteArray& out, qsizetype begin, qsizetype end) const
{
    // result() may ask for a gap that ends before it begins, where edits touch or overlap; nothing
    // is copied then.
    if (end <= begin)
        return;
    if (!m_transcode) {
        out.append(QByteArrayView(m_bytes).sliced(begin, end - begin));
        return;
    }
    out.append(encode(decoded(begin, end)));
}

// Throws where the charset cannot hold the text, so that a save fails instead of writing
// replacement characters. Text is encoded piece by piece and joined, which works because the UTF-8
// encoder, as set up here, writes no byte order mark.
QByteArray POSplice::encode(const QString& text) const
{
    if (isUtf8(m_charset)) {
        QStringEncoder encoder(QStringConverter::Utf8);
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            throw POFile::encodeFailure(m_path, m_charset);
        return bytes;
    }
    GStringEncoder encoder(m_charset);
    bool failed = false;
    QByteArray bytes = encoder.encode(text, &failed);
    if (failed || !encoder.isValid())
        throw POFile::encodeFailure(m_path, m_charset);
    return bytes;
}

// Parses the entry's bytes again on their own, without a sink, so that the entry ends up in the
// parser's file. Throws where they do not give exactly one entry; a header does not count as one,
// since the parser keeps it apart.
POEntry POSplice::entryAt(qsizetype index) const
{
    const POEntryTable::Entry& kept = m_table.entries.at(index);
    QByteArray lines = m_bytes.sliced(kept.begin, kept.end - kept.begin);
    if (kept.begin == 0 && lines.startsWith("\xEF\xBB\xBF"))
        lines.remove(0, 3);
    POLineReader::normaliseLineEnds(&lines);
    POParser parser(m_path);
    parser.parse(lines, m_table.charset);
    const POFile file = parser.takeFile();
    if (file.entryCount() != 1)
        throw Error(QStringLiteral("The entry of line %1 of %2 could not be read again.").arg(kept.line).arg(m_path));
    POEntry entry = file.entryAt(0);
    // The parser counted lines from the start of the slice; the line in the whole file is put
    // back.
    entry.setLine(kept.line);
    return entry;
}

bool POSplice::obsoleteAt(qsizetype index, POEntry* entry) const
{
    const POEntryTable::Span& span = m_table.obsolete.at(index);
    QString text = decoded(span.begin, span.end);
    normaliseLineEnds(&text);
    QStringList lines = text.split(u'\n');
    // Splitting "a\n" at line feeds gives "a" and an empty string, so the empty ones at the end
    // are removed before the lines are read as a message.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return POFile::obsoleteMessageOf(lines, entry);
}

// Copies the entry's lines up to its first msgstr, apart from an edit to the fuzzy flag, and
// replaces all from there to the end of the span with newly written texts. The old entry must be
// the one these bytes hold: its flags decide whether the flag changes at all, and its plural
// whether the msgstr lines are indexed.
void POSplice::changeEntry(qsizetype index, const POEntry& old, const QStringList& texts, bool fuzzy)
{
    const POEntryTable::Entry& kept = m_table.entries.at(index);
    const QList<Line> lines = linesOf(kept.begin, kept.end);
    const QByteArray end = lines.isEmpty() ? m_lineEnd : lineEnd(lines.first());
    // Stays past the last line where the entry has no msgstr: every line is then copied and the
    // new msgstr follows them.
    qsizetype msgstrAt = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (text(lines.at(i)).startsWith("msgstr")) {
            msgstrAt = i;
            break;
        }
    }
    // The fuzzy flag goes onto the end of the entry's first flag line, or onto a line of its own where the
    // writer puts flags (before the previous strings and keywords); it leaves the line that
    // holds it, which goes where no flag is left.
    QStringList flags = old.flags();
    // New bytes by line index. An empty value drops the line together with its line end: without
    // "fuzzy", "#, fuzzy, c-format" becomes "#, c-format", while "#, fuzzy" goes altogether.
    QMap<qsizetype, QByteArray> replaced;
    qsizetype insertAt = -1;
    const bool wasFuzzy = old.hasFlag(POEntry::fuzzyFlag());
    if (fuzzy != wasFuzzy) {
        if (fuzzy)
            flags.append(POEntry::fuzzyFlag());
        else
            flags.removeOne(POEntry::fuzzyFlag());
        for (qsizetype i = 0; i < msgstrAt; ++i) {
            const QByteArrayView line = text(lines.at(i));
            if (!line.startsWith("#,"))
                continue;
            QStringList ofLine = flagsOfLine(line);
            // Setting the flag stops at the first flag line, whatever it holds; clearing it passes
            // over flag lines without it until one gives it up.
            if (fuzzy) {
                ofLine.append(POEntry::fuzzyFlag());
            } else if (!ofLine.removeOne(POEntry::fuzzyFlag())) {
                continue;
            }
            replaced.insert(i, ofLine.isEmpty() ? QByteArray() : flagLine(ofLine));
            break;
        }
        if (fuzzy && replaced.isEmpty()) {
            insertAt = msgstrAt;
            for (qsizetype i = 0; i < msgstrAt; ++i) {
                const QByteArrayView line = text(lines.at(i));
                if (line.startsWith("#|") || line.startsWith("msgctxt") || line.startsWith("msgid")) {
                    insertAt = i;
                    break;
                }
            }
        }
    }

    QByteArray out;
    out.reserve(kept.end - kept.begin + 64);
    // Each line ends as before; one that ended the file without a line end gets one where
    // lines follow it.
    const auto endLine = [&](const Line& line) {
        if (line.end > line.textEnd)
            appendCopied(out, line.textEnd, line.end);
        else
            out.append(end);
    };
    for (qsizetype i = 0; i < msgstrAt; ++i) {
        const Line& line = lines.at(i);
        if (i == insertAt)
            out.append(flagLine({POEntry::fuzzyFlag()}) + end);
        const auto edited = replaced.constFind(i);
        if (edited == replaced.constEnd()) {
            appendCopied(out, line.begin, line.textEnd);
            endLine(line);
        } else if (!edited.value().isEmpty()) {
            out.append(edited.value());
            endLine(line);
        }
    }
    // The loop stops short of msgstrAt, so a flag line that belongs right before the msgstr is
    // written here.
    if (insertAt == msgstrAt)
        out.append(flagLine({POEntry::fuzzyFlag()}) + end);

    POWriter writer(m_charset);
    writer.setFlags(flags);
    if (old.hasPlural()) {
        // Forms are numbered from 0 in list order. An empty list still gives one msgstr[0] with an
        // empty text, as an entry with an ID needs a msgstr line.
        for (qsizetype i = 0; i < std::max<qsizetype>(1, texts.size()); ++i)
            writer.writeKeyword(QStringLiteral("msgstr[%1] ").arg(i), texts.value(i), m_table.wrapWidth);
    } else {
        writer.writeKeyword(QStringLiteral("msgstr "), texts.value(0), m_table.wrapWidth);
    }
    // An entry that closed the file without a line end keeps it that way: its last written line
    // gets none.
    const bool endsWithLineEnd = lines.isEmpty() || lines.last().end > lines.last().textEnd;
    const QStringList& written = writer.lines();
    // The last line ends as the entry's last did.
    const QByteArray lastEnd = lines.isEmpty() ? end : lineEnd(lines.last());
    for (qsizetype i = 0; i < written.size(); ++i) {
        out.append(encode(written.at(i)));
        if (i + 1 < written.size())
            out.append(end);
        else if (endsWithLineEnd)
            out.append(lastEnd);
    }
    m_changed.insert(index, std::move(out));
}

void POSplice::leaveOutObsolete(qsizetype index)
{
    m_leftOut.insert(index);
}

void POSplice::insert(const POEntry& entry, qsizetype index, bool before)
{
    // append() does the rendering, and its result is taken off the list again at once; left there,
    // the entry would be written a second time after the last one.
    append(entry);
    m_inserted.append({index, before, m_appended.takeLast()});
}

void POSplice::append(const POEntry& entry)
{
    POWriter writer(m_charset);
    writer.writeEntry(entry, m_table.wrapWidth);
    QStringList lines = writer.lines();
    // The writer ends an entry with a blank line; the splice puts those between entries.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (const QString& line : std::as_const(lines))
        out.append(encode(line) + m_lineEnd);
    m_appended.append(std::move(out));
}

// Builds the header on the first call, from the file's own or as a minimal new one, and returns it
// for editing in place. Any call marks the header as edited, so result() writes it even if nothing
// is altered after that. A copied header still names its old charset until setHeaderCharset is
// called.
QByteArray& POSplice::header()
{
    if (!m_headerEdited) {
        m_headerEdited = true;
        if (m_table.header.isSet()) {
            appendCopied(m_header, m_table.header.begin, m_table.header.end);
        } else {
            m_header = "msgid \"\"" + m_lineEnd + "msgstr \"\"" + m_lineEnd;
            m_header.append("\"Content-Type: text/plain; charset=" + m_charset.toLatin1() + "\\n\"" + m_lineEnd);
        }
    }
    return m_header;
}

void POSplice::setHeaderCharset(const QString& charset)
{
    QByteArray& bytes = header();
    static const QByteArray marker = "charset=";
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0) {
        addHeaderField(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=") + charset);
        return;
    }
    qsizetype end = at + marker.size();
    // The value ends at whichever of these comes first. In "charset=ISO-8859-1\n" as a header
    // writes it, that is the backslash of the escape, so ten bytes are replaced. The size less one
    // leaves out the terminating zero of the array.
    static const char stops[] = "\\\"; \r\n";
    while (end < bytes.size() && !std::memchr(stops, bytes.at(end), sizeof(stops) - 1))
        ++end;
    bytes.replace(at + marker.size(), end - at - marker.size(), charset.toLatin1());
}

void POSplice::addHeaderField(const QString& name, const QString& value)
{
    QByteArray& bytes = header();
    // The field is a line of the header's text: after a line feed, and ending in one.
    qsizetype textEnd = bytes.size();
    while (textEnd > 0 && (bytes.at(textEnd - 1) == '\n' || bytes.at(textEnd - 1) == '\r'))
        --textEnd;
    // Looks for the written escape \n before the closing quote, not for a real line feed. Where it
    // is missing, the new line starts with that escape, or the field would run on from the text
    // before it.
    const bool endsInLineFeed = QByteArrayView(bytes).first(textEnd).endsWith("\\n\"");
    if (textEnd == bytes.size())
        bytes.append(m_lineEnd);
    QString field = name + QStringLiteral(": ") + value;
    // Backslashes go first: done after the quotes, this would double the backslashes just added,
    // and a"b would end up with two before its quote.
    field.replace(u'\\', QStringLiteral("\\\\"));
    field.replace(u'"', QStringLiteral("\\\""));
    bytes.append('"' + QByteArray(endsInLineFeed ? "" : "\\n") + encode(field) + "\\n\"" + m_lineEnd);
}

// Tells whether an editing call was made, not whether the bytes differ: nothing is compared, so
// changing an entry to the texts it has counts too.
bool POSplice::changesAnything() const
{
    return !m_changed.isEmpty() || !m_leftOut.isEmpty() || !m_appended.isEmpty() || !m_inserted.isEmpty()
        || m_headerEdited;
}

QByteArray POSplice::result() const
{
    // Replaces the bytes from begin up to, but not including, end; equal offsets make it an
    // insertion. The new bytes are already in the target charset and are not converted again.
    struct Edit
    {
        qsizetype begin;
        qsizetype end;
        QByteArray bytes;
    };
    QList<Edit> edits;
    edits.reserve(m_changed.size() + m_leftOut.size() + 2);
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        edits.append(
            {qsizetype(m_table.entries.at(it.key()).begin), qsizetype(m_table.entries.at(it.key()).end), it.value()});
    for (const qsizetype index : m_leftOut) {
        const POEntryTable::Span& span = m_table.obsolete.at(index);
        qsizetype end = span.end;
        // The blank line after it goes with it.
        if (end < m_bytes.size() && m_bytes.at(end) == '\r')
            ++end;
        // With CRLF both bytes of the blank line go, with LF the one. Where lines end in a CR
        // alone, that CR was the whole blank line.
        if (end < m_bytes.size() && m_bytes.at(end) == '\n' && m_table.lineEnds != LineEnds::Cr)
            ++end;
        edits.append({span.begin, end, QByteArray()});
    }
    // A byte order mark has to stay first, so a new header goes in after it.
    const qsizetype start = m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (m_headerEdited) {
        if (m_table.header.isSet())
            edits.append({m_table.header.begin, m_table.header.end, m_header});
        else
            edits.append({start, start, m_header + (m_bytes.size() > start ? m_lineEnd : QByteArray())});
    }
    if (!m_appended.isEmpty()) {
        // After the last live entry, else after the header, else before the obsolete entries.
        qsizetype at = -1;
        // The greatest end is taken, so this does not rely on the order of the table. From here
        // on, -1 means that no place has been found yet.
        for (const POEntryTable::Entry& entry : m_table.entries)
            at = std::max<qsizetype>(at, entry.end);
        if (at < 0)
            at = m_table.header.isSet() ? m_table.header.end : -1;
        if (at < 0 && m_headerEdited)
            at = start;
        if (at < 0)
            at = m_table.obsolete.isEmpty() ? m_bytes.size() : m_table.obsolete.first().begin;
        // Entries are set apart by a blank line: after the one that follows the last entry,
        // where there is one, else after a line end of their own.
        QByteArray inserted;
        const qsizetype blank = m_bytes.sliced(at).startsWith(m_lineEnd) ? m_lineEnd.size() : 0;
        const bool anythingBefore = at > start || (m_headerEdited && !m_table.header.isSet());
        if (blank > 0) {
            at += blank;
        } else if (anythingBefore) {
            // A file that ends in msgstr "a" without a line end needs two: one to close that line,
            // one for the blank line.
            if (at > start && m_bytes.at(at - 1) != '\n' && m_bytes.at(at - 1) != '\r')
                inserted.append(m_lineEnd);
            inserted.append(m_lineEnd);
        }
        for (qsizetype i = 0; i < m_appended.size(); ++i) {
            if (i > 0)
                inserted.append(m_lineEnd);
            inserted.append(m_appended.at(i));
        }
        // What follows, such as obsolete entries, is set apart as well: the blank line passed over
        // above now stands before the new entries, and this one after them.
        if (at < m_bytes.size())
            inserted.append(m_lineEnd);
        edits.append({at, at, inserted});
    }
    for (const Inserted& inserted : m_inserted) {
        const POEntryTable::Entry& entry = m_table.entries.at(inserted.index);
        if (inserted.before) {
            edits.append({qsizetype(entry.begin), qsizetype(entry.begin), inserted.bytes + m_lineEnd});
            continue;
        }
        // After the entry's last line end; an entry that ends the file without one gets one.
        const qsizetype at = entry.end;
        const bool ended = at > 0 && (m_bytes.at(at - 1) == '\n' || m_bytes.at(at - 1) == '\r');
        // A single line end makes the blank line before the new entry; whatever followed the old
        // entry now follows the new one.
        edits.append({at, at, (ended ? m_lineEnd : m_lineEnd + m_lineEnd) + inserted.bytes});
    }
    // At the same offset the shorter edit goes first, so an entry inserted before a changed one
    // lands ahead of its replacement. Equal insertions must keep the order they were added in, or
    // appended entries could come before a new header at the same place; hence the stable sort.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    QByteArray out;
    out.reserve(m_bytes.size() + m_bytes.size() / 64 + 256);
    qsizetype at = 0;
    for (const Edit& edit : std::as_const(edits)) {
        appendCopied(out, at, edit.begin);
        out.append(edit.bytes);
        // Does not move back where an edit ends before the one already applied, which would copy
        // replaced bytes again.
        at = std::max(at, edit.end);
    }
    appendCopied(out, at, m_bytes.size());
    // What it left out or added does not give a file a blank line at its end.
    const QByteArray blankEnd = m_lineEnd + m_lineEnd;
    // Leaving out the last obsolete entry turns "A\n\n#~ x\n" into "A\n\n"; one line end is cut,
    // which gives "A\n". A file that ended in a blank line before keeps it.
    if (out.endsWith(blankEnd) && !m_bytes.endsWith(blankEnd))
        out.chop(m_lineEnd.size());
    return out;
}
