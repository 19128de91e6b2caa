#include "loaders/gettext/powriter.h"

#include "core/filetools.h"
#include "loaders/gettext/linebreaking.h"
#include "loaders/gettext/pofile.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

using EntryLines = QVarLengthArray<QByteArrayView, 16>;

/// The lines of an entry, without their line feeds.
EntryLines splitLines(QByteArrayView lines)
{
    EntryLines split;
    const char* end = lines.data() + lines.size();
    for (const char* start = lines.data();;) {
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
        if (!feed) {
            split.append(QByteArrayView(start, end));
            return split;
        }
        split.append(QByteArrayView(start, feed));
        start = feed + 1;
    }
}

/// The kinds of comment in the order writeEntry writes them.
enum CommentKind { Translator, Extracted, Reference, Flags, Previous };

/// The kind of a comment line as writeEntry writes it (a marker alone, or a blank after it
/// for translator comments); -1 for a line it never writes.
int commentKind(QByteArrayView line)
{
    static constexpr char markers[] = {' ', '.', ':', ',', '|'};
    for (int k = Translator; k <= Previous; ++k) {
        if (k == Translator ? (line.size() == 1 || line.at(1) == ' ') : (line.size() >= 2 && line.at(1) == markers[k]))
            return k;
    }
    return -1;
}

/// The keywords are a few bytes long: compared where they stand, without a library call.
bool hasPrefix(QByteArrayView line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && std::memcmp(line.data(), prefix.data(), size_t(prefix.size())) == 0;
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
    const EntryLines split = splitLines(lines);
    setFlags(entry.flags());
    qsizetype at = 0;

    // The comments in the order writeEntry writes their kinds, each text on a line of its
    // own: the marker alone for an empty text, else the marker, a blank and the text. Those
    // a parse left out are told by their marker; the parse gives each the rest of its line.
    const QStringList* lists[] = {&entry.translatorComments(), &entry.extractedComments(), &entry.references(), nullptr,
                                  &entry.previous()};
    qsizetype counts[5] = {};
    int kind = Translator;
    for (; at < split.size() && split[at].startsWith('#'); ++at) {
        const QByteArrayView line = split[at];
        const int lineKind = commentKind(line);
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

std::optional<bool> POWriter::linesWriteAsIs(QByteArrayView lines, int wrapWidth)
{
    return linesWriteAsIs(lines, wrapWidth, false);
}

std::optional<bool> POWriter::linesWrittenAgain(QByteArrayView lines, int wrapWidth)
{
    return linesWriteAsIs(lines, wrapWidth, true);
}

std::optional<bool> POWriter::linesWriteAsIs(QByteArrayView lines, int wrapWidth, bool escapes)
{
    // What writesAsIs would find in the entry a parse of the lines gives, followed line by
    // line: the parse takes each string of one line without escapes as its bytes, so the
    // texts need not be made to be compared. Lines laid out otherwise are left to the parse.
    const EntryLines split = splitLines(lines);

    // The comments as writesAsIs checks them, where translator comments, references and
    // previous strings were left out of the parse: each marker alone or followed by a blank
    // and more. Extracted comments and flags are what their lines hold, where the parse reads
    // them as they stand: an extracted comment's rest of the line, flags of plain characters
    // joined by a comma and a blank.
    int kind = Translator;
    bool flagsSeen = false;
    QStringList flags;
    qsizetype at = 0;
    for (; at < split.size() && split[at].startsWith('#'); ++at) {
        const QByteArrayView line = split[at];
        const int lineKind = commentKind(line);
        if (lineKind < kind || (lineKind == Flags && flagsSeen))
            return false;
        kind = lineKind;
        const qsizetype marker = kind == Translator ? 1 : 2;
        const QByteArrayView rest = line.sliced(std::min(line.size(), marker + 1));
        if (kind == Flags) {
            flagsSeen = true;
            if (line.size() <= marker + 1 || line.at(marker) != ' ')
                return std::nullopt;
            for (qsizetype start = 0; start <= rest.size();) {
                qsizetype end = rest.indexOf(", ", start);
                if (end < 0)
                    end = rest.size();
                const QByteArrayView flag = rest.sliced(start, end - start);
                const bool plain = !flag.isEmpty() && std::all_of(flag.cbegin(), flag.cend(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '_' || c == '+';
                });
                if (!plain)
                    return std::nullopt;
                const QString name = QString::fromLatin1(flag);
                if (flags.contains(name))
                    return std::nullopt;
                flags.append(name);
                start = end + 2;
            }
            continue;
        }
        if (kind != Extracted) {
            if (line.size() != marker && (line.at(marker) != ' ' || line.size() == marker + 1))
                return false;
            continue;
        }
        // An extracted comment: the marker alone, or a blank and a text the parse takes as it stands.
        if (line.size() != marker
            && (line.at(marker) != ' ' || line.size() == marker + 1
                || std::any_of(rest.cbegin(), rest.cend(), [](char c) { return uchar(c) < 0x20 || c == 0x7f; })))
            return std::nullopt;
    }
    if (!flags.isEmpty() || !m_flags.isEmpty())
        setFlags(flags);

    // Then the keywords in the order the writer writes them, each string on its line. A line
    // that continues a string is one more line than writesAsIs counts for the entry's
    // keywords, once the entry has a msgstr line.
    const qsizetype first = at;
    for (qsizetype i = first; i < split.size(); ++i) {
        if (split[i].startsWith('"')) {
            for (qsizetype k = first; k < split.size(); ++k) {
                if (hasPrefix(split[k], "msgstr"))
                    return false;
            }
            return std::nullopt;
        }
    }
    const auto keyword = [&](QLatin1StringView prefix, QByteArrayView line) -> std::optional<bool> {
        if (!hasPrefix(line, QByteArrayView(prefix.data(), prefix.size())))
            return std::nullopt;
        const KeywordLine scanned = scanKeywordLine(prefix, line, escapes);
        if (scanned.refused)
            return false;
        // Control characters, and characters that always end a line or a decoder may drop:
        // left to the parse.
        if (scanned.controls > 0 || scanned.unusual)
            return std::nullopt;
        const qsizetype width = wrapWidth - 2 - prefix.size();
        const bool wrap = wrapWidth != -1 && !m_noWrap;
        // As fitsUnbroken counts: no character is wider than two columns.
        if (!wrap || scanned.plain + 2 * scanned.others <= width)
            return true;
        const QString text = scanned.ascii ? QString::fromLatin1(scanned.inner) : QString::fromUtf8(scanned.inner);
        return staysOneLine(text, scanned, prefix.size(), wrapWidth);
    };
    if (at < split.size() && hasPrefix(split[at], "msgctxt")) {
        const std::optional<bool> written = keyword(QLatin1StringView("msgctxt "), split[at++]);
        if (written != true)
            return written;
    }
    if (at >= split.size())
        return std::nullopt;
    std::optional<bool> written = keyword(QLatin1StringView("msgid "), split[at++]);
    if (written != true || at >= split.size())
        return written == true ? std::nullopt : written;
    if (hasPrefix(split[at], "msgstr ")) {
        written = keyword(QLatin1StringView("msgstr "), split[at++]);
        return at == split.size() ? written : std::nullopt;
    }
    written = keyword(QLatin1StringView("msgid_plural "), split[at++]);
    if (written != true || at >= split.size())
        return written == true ? std::nullopt : written;
    for (int form = 0; at < split.size(); ++form) {
        char prefix[32];
        const int size = std::snprintf(prefix, sizeof prefix, "msgstr[%d] ", form);
        written = keyword(QLatin1StringView(prefix, size), split[at++]);
        if (written != true)
            return written;
    }
    return true;
}

bool POWriter::keywordWritesAsIs(QLatin1StringView prefix, const QString& text, QByteArrayView line,
                                 int wrapWidth) const
{
    const KeywordLine scanned = scanKeywordLine(prefix, line);
    if (scanned.refused || !sameText(text, scanned.inner, scanned.ascii))
        return false;
    return staysOneLine(text, scanned, prefix.size(), wrapWidth);
}

POWriter::KeywordLine POWriter::scanKeywordLine(QLatin1StringView prefix, QByteArrayView line, bool escapes)
{
    // writeKeyword writes a string without a line feed on one line with the keyword, where it
    // is short and plain or where it is not wrapped: the prefix, the escaped text in quotes.
    KeywordLine scanned;
    if (!hasPrefix(line, QByteArrayView(prefix.data(), prefix.size())))
        return scanned;
    const QByteArrayView quoted = line.sliced(prefix.size());
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return scanned;
    const QByteArrayView inner = quoted.sliced(1, quoted.size() - 2);
    const char* bytes = inner.data();
    const qsizetype size = inner.size();
    qsizetype highBytes = 0;
    qsizetype leads = 0;
    bool unusual = false;
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time while none is a quote, a backslash or a control character, as
    // in most strings; the first block that holds one, and the rest, a byte at a time.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i highestControl = _mm_set1_epi8(0x1f);
    const __m128i del = _mm_set1_epi8(0x7f);
    const __m128i lowestLead = _mm_set1_epi8(char(0xC0));
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(block, highestControl), block);
        const __m128i refused =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                         _mm_or_si128(controls, _mm_cmpeq_epi8(block, del)));
        if (_mm_movemask_epi8(refused) != 0)
            break;
        const auto high = unsigned(_mm_movemask_epi8(block));
        if (high == 0)
            continue;
        highBytes += __builtin_popcount(high);
        const __m128i leadBytes = _mm_cmpeq_epi8(_mm_max_epu8(block, lowestLead), block);
        leads += __builtin_popcount(unsigned(_mm_movemask_epi8(leadBytes)));
        // The first bytes of the characters that always end a line, and of a byte-order mark.
        const __m128i firsts = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(char(0xC2))),
                                            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(char(0xE2))),
                                                         _mm_cmpeq_epi8(block, _mm_set1_epi8(char(0xEF)))));
        unusual = unusual || _mm_movemask_epi8(firsts) != 0;
    }
#endif
    // The bytes a block does not hold, and the block that held a byte to look at, by the kind
    // of each byte.
    enum ByteKind : quint8 { Plain, Refused, Control, Follower, Lead, UnusualLead };
    static constexpr auto kinds = [] {
        std::array<quint8, 256> table{};
        for (int u = 0; u < 256; ++u) {
            if (u == '"' || u == '\\' || (u >= 7 && u <= 13))
                table[u] = Refused;
            else if (u < 0x20 || u == 0x7f)
                table[u] = Control;
            else if (u >= 0x80)
                table[u] = u < 0xC0 ? Follower : (u == 0xC2 || u == 0xE2 || u == 0xEF) ? UnusualLead : Lead;
        }
        return table;
    }();
    for (; i < size; ++i) {
        switch (kinds[uchar(bytes[i])]) {
        case Plain:
            break;
        case Refused: {
            // What escaped() would change, and the line feed that would cut the string; or an
            // escape as escaped() writes it, where those are taken.
            const char next = escapes && bytes[i] == '\\' && i + 1 < size ? bytes[i + 1] : '\0';
            if (next == '\0' || !(std::memchr("\"\\abtvfr", next, 8) || (next == 'n' && i + 2 == size)))
                return scanned;
            ++i;
            break;
        }
        case Control:
            ++scanned.controls;
            break;
        case Follower:
            ++highBytes;
            break;
        case UnusualLead:
            unusual = true;
            [[fallthrough]];
        case Lead:
            ++highBytes;
            ++leads;
            break;
        }
    }
    if (unusual) {
        // U+0085, U+2028, U+2029 and U+FEFF.
        for (qsizetype k = 0; k + 1 < size && !scanned.unusual; ++k) {
            const uchar u = uchar(bytes[k]);
            const uchar next = uchar(bytes[k + 1]);
            if (u == 0xC2)
                scanned.unusual = next == 0x85;
            else if ((u == 0xE2 || u == 0xEF) && k + 2 < size)
                scanned.unusual = u == 0xE2 ? next == 0x80 && (uchar(bytes[k + 2]) | 1) == 0xA9
                                            : next == 0xBB && uchar(bytes[k + 2]) == 0xBF;
        }
    }
    scanned.ascii = highBytes == 0;
    scanned.plainAscii = scanned.ascii && scanned.controls == 0;
    scanned.plain = size - highBytes - scanned.controls;
    scanned.others = leads + scanned.controls;
    scanned.refused = false;
    scanned.inner = inner;
    return scanned;
}

bool POWriter::staysOneLine(const QString& text, const KeywordLine& scanned, qsizetype prefixSize, int wrapWidth) const
{
    const QByteArrayView inner = scanned.inner;
    const bool wrap = wrapWidth != -1 && !m_noWrap;
    if (!wrap || inner.isEmpty() || (scanned.plainAscii && inner.size() <= wrapWidth - 2 - prefixSize))
        return true;
    // Else it stays one line where wrapSegment leaves it one piece; the bytes are the text's
    // UTF-8, which wrapSegment would make.
    const int width = wrapWidth - 2 - int(prefixSize);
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
