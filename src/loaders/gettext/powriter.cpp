/*
 * Turns parsed PO entries into lines of text. writeFile passes the header and each live entry to
 * writeEntry, then copies the obsolete lines as they stand; writeEntry sends each string through
 * writeKeyword, which escapes it, picks a one-line or multi-line form and has wrapSegment cut it.
 * Every line passes through beginLine, append and endLine, which alone know where it goes: a list
 * of lines, one text, or UTF-8 bytes encoded in pieces. The output has to be chosen before the
 * first line, and UTF-8 output needs finishOutput after the last.
 */
#include "loaders/gettext/powriter.h"

#include "core/filetools.h"
#include "loaders/gettext/linebreaking.h"
#include "loaders/gettext/pofile.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// What must not be split across two lines, matched against text that is already escaped.
// markUnbreakable picks the directive patterns by the entry's flags, but looks for escapes in
// every entry.
struct Patterns
{
    QRegularExpression escape{QStringLiteral("\\\\[abfnrtv\"\\\\]")};
    QRegularExpression percent{QStringLiteral("%%")};
    QRegularExpression c{
        QStringLiteral("%[-+ #0]?(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?(?:hh|h|ll|l|j|z|t|L)?[diouxXfFeEgGcspn]")};
    // An argument number may come first, as in "%1$s", which the C pattern does not take.
    QRegularExpression php{QStringLiteral("%(\\d+\\$)?[-+0 ']?\\d*(\\.\\d+)?[lL]?[bcdeEfFgGhHosuxX]")};
    // Takes "{}", "{0}" and "{0:*>8.2f}", for instance.
    QRegularExpression brace{QStringLiteral("\\{\\d*(?::(?:[^{}][<>^])?[-+ ]?#?0?\\d*(?:\\.\\d+)?L?[a-zA-Z]?)?\\}")};
    QRegularExpression other{QStringLiteral("%\\d*(?:\\.\\d+)?[lhL]?[diouxXfFeEgGcspn]|%\\(\\w+\\)")};
};

const Patterns& patterns()
{
    // Built at the first call and shared by all writers, so the expressions are not set up again
    // for each string.
    static const Patterns p;
    return p;
}

// Length of a match that starts exactly at \a pos, or 0.
qsizetype matchAt(const QRegularExpression& rx, const QString& text, qsizetype pos)
{
    // Without the anchor the search would run on and report the length of a directive further
    // along as if it stood at pos.
    const QRegularExpressionMatch m =
        rx.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() ? m.capturedLength() : 0;
}

// The string cut after each line feed; a string whose only line feed ends it is one segment.
QStringList segments(const QString& text)
{
    // "a\n" stays whole, while "a\nb" gives "a\n" and "b", and "\n\n" gives two segments of one
    // line feed each.
    const qsizetype firstFeed = text.indexOf(u'\n');
    if (text.isEmpty() || firstFeed < 0 || firstFeed == text.size() - 1)
        return {text};
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            result.append(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    // Text that ends in a line feed has start at its size here, so no empty segment follows the
    // last one.
    if (start < text.size())
        result.append(text.mid(start));
    return result;
}

/// Printable ASCII only: one column per character, and no place where a line must break.
bool isPlainAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

/// The text as a PO string; the text itself when nothing in it needs a backslash.
QString escaped(const QString& text)
{
    // Codes 7 to 13 are the control characters with a letter escape, \a to \r.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 7 && u <= 13) || u == u'"' || u == u'\\';
    });
    return plain ? text : FileTools::escapeString(text);
}

} // namespace

POWriter::POWriter(const QString& charset)
    : m_charset(charset)
{
}

// The writer keeps the pointer without owning it, so the text has to outlive the writing.
void POWriter::setTextOutput(QString* text, const QString& lineEnd)
{
    m_text = text;
    m_lineEnd = lineEnd;
    m_firstLine = true;
}

void POWriter::setUtf8Output(QByteArray* bytes, const QString& lineEnd)
{
    // The lines gather in the writer's own m_piece, so the line methods work the same for both
    // outputs; beginLine and finishOutput move them on to bytes.
    setTextOutput(&m_piece, lineEnd);
    m_utf8 = bytes;
}

void POWriter::finishOutput()
{
    // Does nothing for the other outputs. The last piece is encoded only here, so utf8Failed gives
    // its full answer only afterwards.
    if (m_utf8) {
        m_utf8->append(m_encoder.encode(m_piece));
        m_piece.clear();
    }
}

void POWriter::setFlags(const QStringList& flags)
{
    // The flags hold until the next call, so they have to be set before the strings they govern
    // are written.
    m_flags = flags;
    m_noWrap = flags.contains(QStringLiteral("no-wrap"));
}

void POWriter::beginLine()
{
    // Pieces end after a line; the encoder would carry a surrogate pair across pieces too.
    constexpr qsizetype pieceSize = 32 * 1024;
    // Checked before the line end is added, so a piece holds whole lines and the line end that
    // joins them opens the next piece. A piece may exceed the limit by its last line.
    if (m_utf8 && m_piece.size() >= pieceSize) {
        m_utf8->append(m_encoder.encode(m_piece));
        m_piece.resize(0);
    }
    // Line ends go before each line but the first, so the last line gets none of its own.
    if (m_text && !m_firstLine)
        m_text->append(m_lineEnd);
    m_firstLine = false;
}

void POWriter::append(QStringView text)
{
    (m_text ? *m_text : m_line).append(text);
}

void POWriter::endLine()
{
    if (!m_text)
        m_lines.append(std::exchange(m_line, QString()));
}

void POWriter::writeFile(const POFile& file)
{
    if (!file.header().isEmpty())
        writeEntry(file.header(), file.wrapWidth());
    for (const POEntry& entry : file.entries())
        writeEntry(entry, file.wrapWidth());
    for (const QStringList& obsolete : file.obsoleteEntries()) {
        for (const QString& line : obsolete) {
            beginLine();
            append(line);
            endLine();
        }
        // An empty line closes each obsolete entry, as writeEntry does for live ones.
        beginLine();
        endLine();
    }
}

void POWriter::writeEntry(const POEntry& entry, int wrapWidth)
{
    setFlags(entry.flags());
    commentLines(QStringLiteral("#"), entry.translatorComments());
    commentLines(QStringLiteral("#."), entry.extractedComments());
    commentLines(QStringLiteral("#:"), entry.references());
    if (!entry.flags().isEmpty())
        commentLine(u"#,", entry.flags().join(QStringLiteral(", ")));
    commentLines(QStringLiteral("#|"), entry.previous());
    // A null context means the entry has none; an empty one that is not null is still written, as
    // msgctxt "".
    if (!entry.msgctxt().isNull())
        writeKeyword(QStringLiteral("msgctxt "), entry.msgctxt(), wrapWidth);
    writeKeyword(QStringLiteral("msgid "), entry.msgid(), wrapWidth);
    if (entry.hasPlural()) {
        writeKeyword(QStringLiteral("msgid_plural "), entry.msgidPlural(), wrapWidth);
        const QStringList& texts = entry.msgstr();
        // An entry without any translation still gets one line, so that it is read back.
        if (texts.isEmpty())
            writeKeyword(QStringLiteral("msgstr[0] "), QString(), wrapWidth);
        for (qsizetype i = 0; i < texts.size(); ++i)
            writeKeyword(QStringLiteral("msgstr[%1] ").arg(i), texts.at(i), wrapWidth);
    } else {
        // With no translation, value(0) gives an empty string and the line reads msgstr "".
        writeKeyword(QStringLiteral("msgstr "), entry.msgstr().value(0), wrapWidth);
    }
    // Sets the next entry apart. After the last entry in a joined text, it only adds the line end
    // that closes the msgstr line.
    beginLine();
    endLine();
}

void POWriter::commentLines(const QString& marker, const QStringList& texts)
{
    for (const QString& text : texts)
        commentLine(marker, text);
}

void POWriter::commentLine(QStringView marker, QStringView text)
{
    beginLine();
    append(marker);
    if (!text.isEmpty()) {
        append(u" ");
        append(text);
    }
    endLine();
}

void POWriter::quotedLine(QStringView prefix, QStringView text)
{
    beginLine();
    append(prefix);
    append(u"\"");
    append(text);
    append(u"\"");
    endLine();
}

void POWriter::writeKeyword(const QString& prefix, const QString& text, int wrapWidth)
{
    const bool wrap = wrapWidth != -1 && !m_noWrap;
    // Most strings have no line feed before their end and fit beside the keyword: a short
    // line of plain characters is never cut.
    const qsizetype firstFeed = text.indexOf(u'\n');
    if (firstFeed < 0 || firstFeed == text.size() - 1) {
        const QString escapedText = escaped(text);
        // At width 79 the prefix "msgid " leaves 79 - 2 - 6 = 71 characters between the quotes.
        // The size is taken after escaping, so a closing line feed counts as two.
        if (!wrap || escapedText.isEmpty()
            || (escapedText.size() <= wrapWidth - 2 - prefix.size() && isPlainAscii(escapedText))) {
            quotedLine(prefix, escapedText);
            return;
        }
    }

    // Cut before escaping, while a line feed is still one character. The list hides the function
    // of the same name, hence ::escaped in the loop.
    QStringList escaped = segments(text);
    for (QString& segment : escaped)
        segment = ::escaped(segment);

    // Even without wrapping, a string with inner line feeds gets a line for each segment.
    if (!wrap) {
        if (escaped.size() == 1)
            quotedLine(prefix, escaped.first());
        else
            multiLineForm(prefix, escaped);
        return;
    }
    // A single segment is first tried in the room beside the keyword. If it needs a cut there,
    // those pieces are dropped and it is wrapped again below at the full width, as its lines then
    // carry no prefix.
    if (escaped.size() == 1) {
        const QStringList pieces = wrapSegment(escaped.first(), wrapWidth - 2 - int(prefix.size()));
        if (pieces.size() <= 1) {
            quotedLine(prefix, escaped.first());
            return;
        }
    }
    // Only the two quotes are taken off: 79 leaves 77. Very small widths count as 10, so at least
    // 8 columns remain.
    const int width = std::max(wrapWidth, 10) - 2;
    QStringList pieces;
    for (const QString& segment : std::as_const(escaped))
        pieces.append(wrapSegment(segment, width));
    multiLineForm(prefix, pieces);
}

void POWriter::multiLineForm(const QString& prefix, const QStringList& pieces)
{
    // The keyword stands beside an empty string, and the text begins on the next line.
    quotedLine(prefix, QStringView());
    for (const QString& piece : pieces)
        quotedLine(QStringView(), piece);
}

QStringList POWriter::wrapSegment(const QString& segment, int width) const
{
    // A short line of plain characters stays whole; most strings are such lines.
    if (!segment.isEmpty() && segment.size() <= width && isPlainAscii(segment))
        return {segment};
    // The charset only affects where lines may break; nothing is converted to it here.
    const bool cjk = isSpecialMultibyteCharset(m_charset);
    if (!segment.isEmpty() && fitsUnbroken(segment, width, cjk))
        return {segment};
    // One mark per UTF-16 unit of the escaped segment, at the same index.
    QByteArray marks(segment.size(), ' ');
    markUnbreakable(segment, marks);
    return lineBreakPieces(segment, width, 0, 0, marks, cjk);
}

void POWriter::markUnbreakable(const QString& segment, QByteArray& marks) const
{
    // A c++-format entry has both kinds of directive protected, percent and brace.
    const bool cLike = m_flags.contains(QStringLiteral("c-format")) || m_flags.contains(QStringLiteral("c++-format"));
    const bool braces = m_flags.contains(QStringLiteral("c++-format"));
    const bool php = m_flags.contains(QStringLiteral("php-format"));
    bool other = false;
    if (!cLike && !php) {
        for (const QString& flag : m_flags) {
            if (flag.contains(QLatin1String("-format"))) {
                other = true;
                break;
            }
        }
    }
    const bool percent = cLike || php || other;
    const Patterns& p = patterns();

    qsizetype pos = 0;
    while (pos < segment.size()) {
        const QChar c = segment.at(pos);
        qsizetype length = 0;
        if (c == u'%' && percent) {
            // Tried first so that "%%d" is taken as an escaped percent sign and a plain d;
            // otherwise the second % would begin a directive "%d".
            length = matchAt(p.percent, segment, pos);
            if (length == 0) {
                if (cLike)
                    length = matchAt(p.c, segment, pos);
                else if (php)
                    length = matchAt(p.php, segment, pos);
                else if (other)
                    length = matchAt(p.other, segment, pos);
            }
        } else if (c == u'{' && braces) {
            length = matchAt(p.brace, segment, pos);
        } else if (c == u'\\') {
            length = matchAt(p.escape, segment, pos);
        }
        if (length > 0) {
            // The first position stays unmarked, so a line may begin with the directive but not
            // inside it: "%5d" at 10 marks 11 and 12.
            for (qsizetype i = pos + 1; i < pos + length; ++i)
                marks[i] = 'x';
            // Skipping the whole match keeps its characters from being read as the start of
            // another, such as the second backslash of an escaped pair.
            pos += length;
        } else {
            ++pos;
        }
    }
    // An escaped line feed that ends the segment stays on the line of the character before it.
    if (segment.endsWith(QLatin1String("\\n"))) {
        // An odd run of backslashes before the n means the last one belongs to it: a\n has one and
        // is a line feed, a\\n has two and is not.
        qsizetype backslashes = 0;
        for (qsizetype i = segment.size() - 2; i >= 0 && segment.at(i) == u'\\'; --i)
            ++backslashes;
        if (backslashes % 2 == 0)
            return; // an escaped backslash followed by the letter n
        marks[segment.size() - 1] = 'x';
        // The loop above marked only the n; marking the backslash too keeps the pair from moving
        // to a line of its own.
        marks[segment.size() - 2] = 'x';
    }
}
