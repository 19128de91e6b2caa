#include "loaders/gettext/powriter.h"

#include "core/filetools.h"
#include "loaders/gettext/linebreaking.h"
#include "loaders/gettext/pofile.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

struct Patterns
{
    QRegularExpression escape{QStringLiteral("\\\\[abfnrtv\"\\\\]")};
    QRegularExpression percent{QStringLiteral("%%")};
    QRegularExpression c{
        QStringLiteral("%[-+ #0]?(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?(?:hh|h|ll|l|j|z|t|L)?[diouxXfFeEgGcspn]")};
    QRegularExpression php{QStringLiteral("%(\\d+\\$)?[-+0 ']?\\d*(\\.\\d+)?[lL]?[bcdeEfFgGhHosuxX]")};
    QRegularExpression brace{QStringLiteral("\\{\\d*(?::(?:[^{}][<>^])?[-+ ]?#?0?\\d*(?:\\.\\d+)?L?[a-zA-Z]?)?\\}")};
    QRegularExpression other{QStringLiteral("%\\d*(?:\\.\\d+)?[lhL]?[diouxXfFeEgGcspn]|%\\(\\w+\\)")};
};

const Patterns& patterns()
{
    static const Patterns p;
    return p;
}

// Length of a match that starts exactly at \a pos, or 0.
qsizetype matchAt(const QRegularExpression& rx, const QString& text, qsizetype pos)
{
    const QRegularExpressionMatch m =
        rx.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() ? m.capturedLength() : 0;
}

// The string cut after each line feed; a string whose only line feed ends it is one segment.
QStringList segments(const QString& text)
{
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
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 7 && u <= 13) || u == u'"' || u == u'\\';
    });
    return plain ? text : FileTools::escapeString(text);
}

/// Whether the UTF-8 bytes hold the text, read a character at a time; false for bytes that
/// are not UTF-8.
bool sameUtf8Text(QStringView text, QByteArrayView utf8)
{
    qsizetype unit = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        const uchar lead = uchar(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > utf8.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const uchar next = uchar(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        i += length;
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || QChar::isSurrogate(code))
            return false;
        if (QChar::requiresSurrogates(code)) {
            if (unit + 1 >= text.size() || text[unit] != QChar::highSurrogate(code)
                || text[unit + 1] != QChar::lowSurrogate(code))
                return false;
            unit += 2;
        } else {
            if (unit >= text.size() || text[unit].unicode() != code)
                return false;
            ++unit;
        }
    }
    return unit == text.size();
}

/// Whether the UTF-8 bytes hold the text; ascii tells that they are all ASCII.
bool sameText(const QString& text, QByteArrayView utf8, bool ascii)
{
    if (ascii)
        return text.size() == utf8.size() && text == QLatin1StringView(utf8.data(), utf8.size());
    return sameUtf8Text(text, utf8);
}

bool sameText(const QString& text, QByteArrayView utf8)
{
    return sameText(text, utf8, std::all_of(utf8.cbegin(), utf8.cend(), [](char c) { return uchar(c) < 0x80; }));
}

/// Whether commentLine writes the text after the marker as this line.
bool commentWritesAsIs(QByteArrayView marker, const QString& text, QByteArrayView line)
{
    if (line.size() == marker.size())
        return line == marker && text.isEmpty();
    return line.startsWith(marker) && line.at(marker.size()) == ' ' && !text.isEmpty()
        && sameText(text, line.sliced(marker.size() + 1));
}

} // namespace

POWriter::POWriter(const QString& charset)
    : m_charset(charset)
{
}

void POWriter::setTextOutput(QString* text, const QString& lineEnd)
{
    m_text = text;
    m_lineEnd = lineEnd;
    m_firstLine = true;
}

void POWriter::setUtf8Output(QByteArray* bytes, const QString& lineEnd)
{
    setTextOutput(&m_piece, lineEnd);
    m_utf8 = bytes;
}

void POWriter::finishOutput()
{
    if (m_utf8) {
        m_utf8->append(m_encoder.encode(m_piece));
        m_piece.clear();
    }
}

void POWriter::setFlags(const QStringList& flags)
{
    m_flags = flags;
    m_noWrap = flags.contains(QStringLiteral("no-wrap"));
}

void POWriter::beginLine()
{
    // Pieces end after a line; the encoder would carry a surrogate pair across pieces too.
    constexpr qsizetype pieceSize = 32 * 1024;
    if (m_utf8 && m_piece.size() >= pieceSize) {
        m_utf8->append(m_encoder.encode(m_piece));
        m_piece.resize(0);
    }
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
    // A save mostly changes a few texts of a file of thousands: an entry read from the file
    // is copied from its bytes where writing it would give those bytes again.
    const bool copying = m_utf8 && m_lineEnd == QLatin1String("\n");
    for (int i = 0; i < file.entryCount(); ++i) {
        const POEntry& entry = file.entryAt(i);
        const quint8 omitted = file.entryOmitted(i);
        const QByteArrayView source = copying ? file.entrySource(i) : QByteArrayView();
        if (!source.isEmpty() && !(omitted & POFile::OmittedTexts)
            && writesAsIs(entry, source, file.wrapWidth(), omitted & POFile::OmittedComments))
            copyEntry(source);
        else if (omitted != 0)
            writeEntry(file.completedEntry(i), file.wrapWidth());
        else
            writeEntry(entry, file.wrapWidth());
    }
    for (const QStringList& obsolete : file.obsoleteEntries()) {
        for (const QString& line : obsolete) {
            beginLine();
            append(line);
            endLine();
        }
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
        writeKeyword(QStringLiteral("msgstr "), entry.msgstr().value(0), wrapWidth);
    }
    beginLine();
    endLine();
}

bool POWriter::writesAsIs(const POEntry& entry, QByteArrayView lines, int wrapWidth, bool commentsOmitted)
{
    QVarLengthArray<QByteArrayView, 16> split;
    for (qsizetype start = 0;;) {
        const qsizetype feed = lines.indexOf('\n', start);
        if (feed < 0) {
            split.append(lines.sliced(start));
            break;
        }
        split.append(lines.sliced(start, feed - start));
        start = feed + 1;
    }
    setFlags(entry.flags());
    qsizetype at = 0;

    // The comments in the order writeEntry writes their kinds, each text on a line of its
    // own: the marker alone for an empty text, else the marker, a blank and the text. Those
    // a parse left out are told by their marker; the parse gives each the rest of its line.
    enum Kind { Translator, Extracted, Reference, Flags, Previous };
    const QStringList* lists[] = {&entry.translatorComments(), &entry.extractedComments(), &entry.references(), nullptr,
                                  &entry.previous()};
    static constexpr char markers[] = {' ', '.', ':', ',', '|'};
    qsizetype counts[5] = {};
    int kind = Translator;
    for (; at < split.size() && split[at].startsWith('#'); ++at) {
        const QByteArrayView line = split[at];
        int lineKind = -1;
        for (int k = Translator; k <= Previous && lineKind < 0; ++k) {
            if (k == Translator ? (line.size() == 1 || line.at(1) == ' ')
                                : (line.size() >= 2 && line.at(1) == markers[k]))
                lineKind = k;
        }
        if (lineKind < kind || (lineKind == Flags && counts[Flags] > 0))
            return false;
        kind = lineKind;
        ++counts[kind];
        const QByteArrayView marker = line.first(kind == Translator ? 1 : 2);
        if (kind == Flags) {
            if (!commentWritesAsIs(marker, entry.flags().join(QStringLiteral(", ")), line))
                return false;
            continue;
        }
        const QStringList& list = *lists[kind];
        if (kind != Extracted && commentsOmitted) {
            if (line.size() != marker.size() && (line.at(marker.size()) != ' ' || line.size() == marker.size() + 1))
                return false;
            continue;
        }
        if (counts[kind] > list.size() || !commentWritesAsIs(marker, list.at(counts[kind] - 1), line))
            return false;
    }
    if (counts[Extracted] != entry.extractedComments().size() || counts[Flags] != (entry.flags().isEmpty() ? 0 : 1))
        return false;
    if (!commentsOmitted
        && (counts[Translator] != entry.translatorComments().size() || counts[Reference] != entry.references().size()
            || counts[Previous] != entry.previous().size()))
        return false;

    // Then the strings, each on one line here.
    const QStringList& texts = entry.msgstr();
    const qsizetype keywords =
        (entry.msgctxt().isNull() ? 0 : 1) + 1 + (entry.hasPlural() ? 1 + std::max<qsizetype>(1, texts.size()) : 1);
    if (split.size() - at != keywords)
        return false;
    if (!entry.msgctxt().isNull()
        && !keywordWritesAsIs(QLatin1StringView("msgctxt "), entry.msgctxt(), split[at++], wrapWidth))
        return false;
    if (!keywordWritesAsIs(QLatin1StringView("msgid "), entry.msgid(), split[at++], wrapWidth))
        return false;
    // The texts are read where they stand: a copy would write to each string's count, a line
    // of memory per text that the comparison reads anyway.
    static const QString none;
    if (!entry.hasPlural())
        return keywordWritesAsIs(QLatin1StringView("msgstr "), texts.isEmpty() ? none : texts.front(), split[at],
                                 wrapWidth);
    if (!keywordWritesAsIs(QLatin1StringView("msgid_plural "), entry.msgidPlural(), split[at++], wrapWidth))
        return false;
    for (qsizetype i = 0; i < std::max<qsizetype>(1, texts.size()); ++i) {
        const QByteArray prefix = "msgstr[" + QByteArray::number(i) + "] ";
        if (!keywordWritesAsIs(QLatin1StringView(prefix), i < texts.size() ? texts.at(i) : none, split[at++],
                               wrapWidth))
            return false;
    }
    return true;
}

bool POWriter::keywordWritesAsIs(QLatin1StringView prefix, const QString& text, QByteArrayView line,
                                 int wrapWidth) const
{
    // writeKeyword writes a string without a line feed on one line with the keyword, where it
    // is short and plain or where it is not wrapped: the prefix, the escaped text in quotes.
    if (!line.startsWith(QByteArrayView(prefix.data(), prefix.size())))
        return false;
    const QByteArrayView quoted = line.sliced(prefix.size());
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    const QByteArrayView inner = quoted.sliced(1, quoted.size() - 2);
    bool plainAscii = true;
    bool ascii = true;
    // Eight bytes at a time while they are printable ASCII without a quote or a backslash,
    // as most strings are; the first word that is not, and the rest, a byte at a time.
    qsizetype plainBytes = 0;
    for (; plainBytes + 8 <= inner.size(); plainBytes += 8) {
        quint64 word;
        std::memcpy(&word, inner.data() + plainBytes, sizeof word);
        constexpr quint64 ones = 0x0101010101010101;
        constexpr quint64 highs = 0x8080808080808080;
        const quint64 quotes = word ^ (ones * '"');
        const quint64 backslashes = word ^ (ones * '\\');
        // A byte below 0x20, one above 0x7e, and a byte equal to zero after the xor.
        const quint64 special = ((word - ones * 0x20) & ~word) | ((word + ones) | word) | ((quotes - ones) & ~quotes)
            | ((backslashes - ones) & ~backslashes);
        if (special & highs)
            break;
    }
    for (const char c : inner.sliced(plainBytes)) {
        const uchar u = uchar(c);
        // What escaped() would change, and the line feed that would cut the string.
        if (c == '"' || c == '\\' || (u >= 7 && u <= 13))
            return false;
        if (u < 0x20 || u >= 0x7f) {
            plainAscii = false;
            ascii = ascii && u < 0x80;
        }
    }
    if (!sameText(text, inner, ascii))
        return false;
    const bool wrap = wrapWidth != -1 && !m_noWrap;
    if (!wrap || inner.isEmpty() || (plainAscii && inner.size() <= wrapWidth - 2 - prefix.size()))
        return true;
    // Else it stays one line where wrapSegment leaves it one piece; the bytes are the text's
    // UTF-8, which wrapSegment would make.
    const int width = wrapWidth - 2 - int(prefix.size());
    if (plainAscii && inner.size() <= width)
        return true;
    const bool cjk = isSpecialMultibyteCharset(m_charset);
    if (fitsUnbroken(text, width, cjk))
        return true;
    QByteArray marks(text.size(), ' ');
    markUnbreakable(text, marks);
    const QByteArray breaks =
        lineBreaks(QByteArray::fromRawData(inner.data(), inner.size()), text, width, 0, 0, marks, cjk);
    return std::none_of(breaks.cbegin() + std::min<qsizetype>(1, breaks.size()), breaks.cend(),
                        [](char c) { return c == '!' || c == '|'; });
}

void POWriter::copyEntry(QByteArrayView lines)
{
    // What was written before goes out first, in whole lines as beginLine sends it.
    if (!m_piece.isEmpty()) {
        m_utf8->append(m_encoder.encode(m_piece));
        m_piece.resize(0);
    }
    if (!m_firstLine)
        m_utf8->append('\n');
    m_firstLine = false;
    m_utf8->append(lines);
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
        if (!wrap || escapedText.isEmpty()
            || (escapedText.size() <= wrapWidth - 2 - prefix.size() && isPlainAscii(escapedText))) {
            quotedLine(prefix, escapedText);
            return;
        }
    }

    QStringList escaped = segments(text);
    for (QString& segment : escaped)
        segment = ::escaped(segment);

    if (!wrap) {
        if (escaped.size() == 1)
            quotedLine(prefix, escaped.first());
        else
            multiLineForm(prefix, escaped);
        return;
    }
    if (escaped.size() == 1) {
        const QStringList pieces = wrapSegment(escaped.first(), wrapWidth - 2 - int(prefix.size()));
        if (pieces.size() <= 1) {
            quotedLine(prefix, escaped.first());
            return;
        }
    }
    const int width = std::max(wrapWidth, 10) - 2;
    QStringList pieces;
    for (const QString& segment : std::as_const(escaped))
        pieces.append(wrapSegment(segment, width));
    multiLineForm(prefix, pieces);
}

void POWriter::multiLineForm(const QString& prefix, const QStringList& pieces)
{
    quotedLine(prefix, QStringView());
    for (const QString& piece : pieces)
        quotedLine(QStringView(), piece);
}

QStringList POWriter::wrapSegment(const QString& segment, int width) const
{
    // A short line of plain characters stays whole; most strings are such lines.
    if (!segment.isEmpty() && segment.size() <= width && isPlainAscii(segment))
        return {segment};
    const bool cjk = isSpecialMultibyteCharset(m_charset);
    if (!segment.isEmpty() && fitsUnbroken(segment, width, cjk))
        return {segment};
    QByteArray marks(segment.size(), ' ');
    markUnbreakable(segment, marks);
    return lineBreakPieces(segment, width, 0, 0, marks, cjk);
}

void POWriter::markUnbreakable(const QString& segment, QByteArray& marks) const
{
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
            for (qsizetype i = pos + 1; i < pos + length; ++i)
                marks[i] = 'x';
            pos += length;
        } else {
            ++pos;
        }
    }
    // An escaped line feed that ends the segment stays on the line of the character before it.
    if (segment.endsWith(QLatin1String("\\n"))) {
        qsizetype backslashes = 0;
        for (qsizetype i = segment.size() - 2; i >= 0 && segment.at(i) == u'\\'; --i)
            ++backslashes;
        if (backslashes % 2 == 0)
            return; // an escaped backslash followed by the letter n
        marks[segment.size() - 1] = 'x';
        marks[segment.size() - 2] = 'x';
    }
}
