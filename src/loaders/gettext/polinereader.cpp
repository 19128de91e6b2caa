#include "loaders/gettext/polinereader.h"

#include "core/gstringconverter.h"
#include "loaders/gettext/linebreaking.h"
#include "model/lexonerror.h"

#include <QStringDecoder>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

/// Decodes bytes of the charset into text; false when some byte is not valid in it.
bool decodeBytes(const QByteArray& bytes, const QString& charset, QString* text)
{
    // Every byte is a character of its own in ISO-8859-1 (the header pass reads every
    // file so): no converter is needed, and no byte can be invalid.
    if (charset == QLatin1String("ISO-8859-1")) {
        *text = QString::fromLatin1(bytes);
        return true;
    }
    GStringDecoder decoder(charset);
    bool failed = false;
    const QByteArray utf8 = decoder.convert(bytes, &failed);
    // For UTF-8 itself the converter passes the bytes through unchecked; this decoder checks
    // them. A U+FEFF is text here: the file's own byte-order mark is gone already.
    // Stateless: a character cut off at the end is an error, not kept back for more bytes.
    QStringDecoder toUtf16(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *text = toUtf16(utf8);
    return !failed && !toUtf16.hasError();
}

/// Appends the position after each line feed. Lines are short: a block of 16 bytes is
/// looked at in one step rather than each line searched for its line feed.
template<typename Unit>
void appendFeeds(const Unit* units, qsizetype size, QList<qsizetype>* starts)
{
    qsizetype i = 0;
#ifdef __SSE2__
    constexpr qsizetype step = 16 / sizeof(Unit);
    for (; i + step <= size; i += step) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        __m128i feeds;
        if constexpr (sizeof(Unit) == 1)
            feeds = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
        else
            feeds = _mm_cmpeq_epi16(block, _mm_set1_epi16(u'\n'));
        // A bit for each byte of a unit that is a line feed.
        unsigned mask = unsigned(_mm_movemask_epi8(feeds));
        while (mask != 0) {
            starts->append(i + qsizetype(unsigned(__builtin_ctz(mask)) / sizeof(Unit)) + 1);
            for (size_t byte = 0; byte < sizeof(Unit); ++byte)
                mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == Unit('\n'))
            starts->append(i + 1);
    }
}

} // namespace

LineEnds POLineReader::normaliseLineEnds(QByteArray* bytes, QList<qsizetype>* rawLineStarts)
{
    const qsizetype carriageReturns = bytes->count('\r');
    if (carriageReturns == 0)
        return bytes->contains('\n') ? LineEnds::Lf : LineEnds::None;
    const qsizetype lineFeeds = bytes->count('\n');
    const qsizetype crLfs = QByteArrayView(*bytes).count("\r\n");
    if (crLfs == carriageReturns && !rawLineStarts) {
        // Each carriage return ends a line with the line feed after it.
        bytes->replace("\r\n", "\n");
        return lineEndsOf(lineFeeds - crLfs, crLfs, 0);
    }
    // A CR alone ends a line where gettext reads it as white space between the keyword lines:
    // not within a quoted string, nor in a comment line, which gettext ends at a line feed
    // alone (comment lines hold no strings; "#~" and "#|" lines do). A file without line
    // feeds has its lines ended by CRs alone.
    const bool crEndsEveryLine = lineFeeds == 0;
    qsizetype alone = 0;
    const qsizetype size = bytes->size();
    char* const units = bytes->data();
    qsizetype out = 0;
    bool lineStart = true;
    bool comment = false;
    bool quoted = false;
    if (rawLineStarts)
        rawLineStarts->append(0);
    // i: the last byte of the line end.
    const auto endLine = [&](qsizetype i) {
        units[out++] = '\n';
        lineStart = true;
        comment = false;
        quoted = false;
        if (rawLineStarts)
            rawLineStarts->append(i + 1);
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char c = units[i];
        if (c == '\n') {
            endLine(i);
            continue;
        }
        if (c == '\r') {
            if (i + 1 < size && units[i + 1] == '\n') {
                ++i;
                endLine(i);
            } else if (crEndsEveryLine || (!quoted && !comment)) {
                ++alone;
                endLine(i);
            } else {
                units[out++] = c;
            }
            continue;
        }
        if (lineStart && c != ' ' && c != '\t') {
            lineStart = false;
            const char next = i + 1 < size ? units[i + 1] : '\0';
            comment = c == '#' && next != '~' && next != '|';
        }
        units[out++] = c;
        if (comment)
            continue;
        if (quoted && c == '\\' && i + 1 < size && units[i + 1] != '\r' && units[i + 1] != '\n')
            units[out++] = units[++i];
        else if (c == '"')
            quoted = !quoted;
    }
    bytes->truncate(out);
    return lineEndsOf(lineFeeds - crLfs, crLfs, alone);
}

void POLineReader::appendLineStarts(QStringView text, QList<qsizetype>* starts)
{
    appendFeeds(text.utf16(), text.size(), starts);
}

struct POLineReader::Decoder
{
    // A piece ends at a line feed, so no character of valid text spans two pieces: decoded
    // without state, a character cut off at the file's end is an error instead of bytes kept
    // back for a piece that never comes (and left out of the text a save writes).
    explicit Decoder(bool latin1)
        : toUtf16(latin1 ? QStringDecoder::Latin1 : QStringDecoder::Utf8,
                  QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
    {
    }
    QStringDecoder toUtf16;
};

POLineReader::POLineReader() = default;
POLineReader::~POLineReader() = default;

void POLineReader::decode(const QByteArray& bytes, const QString& charset, const QString& path)
{
    if (!GStringDecoder(charset).isValid())
        throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("Unsupported encoding: ") + charset, path, -1);

    m_bytes = bytes;
    m_charset = charset;
    m_path = path;
    // Every byte is a character of its own in ISO-8859-1 (the header pass reads every file so):
    // no converter is needed, and no byte can be invalid.
    m_latin1 = charset == QLatin1String("ISO-8859-1");
    if (m_latin1) {
        m_utf8 = bytes;
    } else {
        // For UTF-8 itself the converter passes the bytes through unchecked; the pieces' decoder
        // checks them.
        bool failed = false;
        m_utf8 = GStringDecoder(charset).convert(bytes, &failed);
        if (failed)
            throwUndecodable();
    }
    // A U+FEFF is text here: the file's own byte-order mark is gone already.
    m_decoder = std::make_unique<Decoder>(m_latin1);
    m_decodedBytes = 0;
    m_lineStarts.clear();
    m_bufferFirstLine = 0;
    m_pieceEndLine = 0;
    m_finalPiece = false;
    m_index = 0;
    m_maxWidth = 0;
    m_atMaxWidth = 0;
    m_wrappedLines = 0;
    m_belowKeyword = 0;
    m_narrowestBesideKeyword = std::numeric_limits<int>::max();
    m_inHeaderText = false;
    m_cjk = isSpecialMultibyteCharset(charset);
    decodeNextPiece();
}

void POLineReader::decodeNextPiece()
{
    // The piece ends after the first line feed at or past its size; the last one at the end of
    // the text, after the line that follows the last line feed (maybe empty).
    const qsizetype from = m_decodedBytes;
    const qsizetype size = m_utf8.size();
    qsizetype to = size;
    if (from + m_pieceSize < size) {
        const void* feed =
            std::memchr(m_utf8.constData() + from + m_pieceSize - 1, '\n', size_t(size - (from + m_pieceSize - 1)));
        if (feed)
            to = static_cast<const char*>(feed) - m_utf8.constData() + 1;
    }

    // The last two lines come first, copied: views of them in the buffers before stay valid.
    const QString& previous = m_buffers[m_current];
    m_current = (m_current + 1) % 3;
    QString& buffer = m_buffers[m_current];
    const qsizetype lines = std::max<qsizetype>(0, m_lineStarts.size() - 1);
    const qsizetype kept = std::min<qsizetype>(2, lines);
    const qsizetype keptFrom = kept > 0 ? m_lineStarts.at(lines - kept) : 0;
    const qsizetype keptSize = kept > 0 ? m_lineStarts.at(lines) - keptFrom : 0;
    const qsizetype bytes = to - from;
    buffer.resize(keptSize + m_decoder->toUtf16.requiredSpace(bytes));
    char16_t* const out = reinterpret_cast<char16_t*>(buffer.data());
    if (keptSize > 0)
        std::memcpy(out, previous.constData() + keptFrom, size_t(keptSize) * sizeof(char16_t));
    const QChar* const end = m_decoder->toUtf16.appendToBuffer(reinterpret_cast<QChar*>(out + keptSize),
                                                               QByteArrayView(m_utf8).sliced(from, bytes));
    if (m_decoder->toUtf16.hasError())
        throwUndecodable();
    const qsizetype textSize = end - reinterpret_cast<const QChar*>(out);
    buffer.resize(textSize);

    const qsizetype firstNew = m_pieceEndLine;
    if (m_lineStarts.isEmpty())
        m_lineStarts.append(0);
    m_lineStarts.remove(0, lines - kept);
    for (qsizetype& start : m_lineStarts)
        start -= keptFrom;
    appendFeeds(out + keptSize, textSize - keptSize, &m_lineStarts);
    for (qsizetype i = kept + 1; i < m_lineStarts.size(); ++i)
        m_lineStarts[i] += keptSize;
    m_decodedBytes = to;
    m_finalPiece = to == size;
    // A piece before the last ends at a line feed: the line after it starts the next piece.
    if (m_finalPiece)
        m_lineStarts.append(textSize + 1);
    m_bufferFirstLine = firstNew - kept;
    m_pieceEndLine = m_bufferFirstLine + m_lineStarts.size() - 1;
}

void POLineReader::throwUndecodable() const
{
    // Text that cannot be decoded would be lost by the next save: the file is refused, naming
    // the first line that holds such bytes.
    int line = -1;
    const QList<QByteArray> lines = m_bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString ignored;
        if (!decodeBytes(lines.at(i), m_charset, &ignored)) {
            line = int(i) + 1;
            break;
        }
    }
    throw LexonError(LexonErrorCode::UnreadableFile,
                     QStringLiteral("invalid ") + m_charset
                         + QStringLiteral(" (bytes that are not valid in the file's charset)"),
                     m_path, line);
}

void POLineReader::checkDecodable() const
{
    if (m_latin1 || (m_finalPiece && !m_decoder->toUtf16.hasError()))
        return;
    QStringDecoder rest(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = rest.decode(QByteArrayView(m_utf8).sliced(m_decodedBytes));
    if (rest.hasError())
        throwUndecodable();
}

QStringView POLineReader::readLine(bool noWrap)
{
    if (atEnd())
        return QStringView();
    const QStringView line = lineAt(m_index);
    ++m_index;
    if (line.isEmpty() || noWrap || !m_measuring)
        return line;

    const QStringView trimmed = trimmedLine(line);
    const bool continuation = trimmed.startsWith(u'"');
    if (!continuation && !startsWithAscii(trimmed, "msg"))
        return line;

    // Only a line at least as wide as every one before can change the measure; asking whether
    // it could have been broken is what costs, so that comes second.
    // No code unit is wider than two columns.
    if (2 * line.size() >= m_maxWidth) {
        const int width = displayWidth(line, m_cjk);
        if (width >= m_maxWidth && lineCanBreak(line)) {
            if (width > m_maxWidth)
                m_atMaxWidth = 0;
            m_maxWidth = width;
            ++m_atMaxWidth;
        }
    }
    // A continuation line that does not end at an escaped line feed was cut by a wrapping
    // writer when another one follows it. A header's text is written below an empty first
    // string whatever its length, so there only a line cut before the next one shows wrapping.
    if (continuation) {
        const bool nextContinues = !atEnd() && lineAt(m_index).startsWith(u'"');
        const QStringView previous = m_index >= 2 ? trimmedLine(lineAt(m_index - 2)) : QStringView();
        const bool afterEmptyFirst = !m_inHeaderText && endsWithAscii(previous, "\"\"");
        if (nextContinues && !endsWithAscii(trimmed, "\\n\"")) {
            ++m_wrappedLines;
        } else if (afterEmptyFirst && !nextContinues && startsWithAscii(previous, "msg")) {
            // A string of one segment (without line feed, or with one that ends it), alone below
            // an empty first string, was put there by a wrapping writer only where it could
            // have been broken and is too wide beside its keyword; other writers put it there
            // whatever its length: whether it was is known once the width is.
            ++m_belowKeyword;
            const int beside = lineCanBreak(line) ? int(previous.size()) - 2 + displayWidth(line, m_cjk) : 0;
            m_narrowestBesideKeyword = std::min(m_narrowestBesideKeyword, beside);
        }
    }
    return line;
}

QStringView POLineReader::lineAt(qsizetype index)
{
    while (index >= m_pieceEndLine && !m_finalPiece)
        decodeNextPiece();
    const qsizetype at = index - m_bufferFirstLine;
    const qsizetype start = m_lineStarts.at(at);
    return QStringView(m_buffers[m_current]).mid(start, m_lineStarts.at(at + 1) - 1 - start);
}

QStringView POLineReader::peekLine()
{
    return atEnd() ? QStringView() : lineAt(m_index);
}

bool POLineReader::lineCanBreak(QStringView line) const
{
    const qsizetype first = line.indexOf(u'"');
    const qsizetype last = line.lastIndexOf(u'"');
    if (first < 0 || last <= first)
        return false;
    QStringView inner = line.mid(first + 1, last - first - 1);
    if (inner.endsWith(QLatin1String("\\n")))
        inner.chop(2);
    return canBreak(inner, m_cjk);
}
