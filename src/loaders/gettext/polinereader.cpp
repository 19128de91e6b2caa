#include "loaders/gettext/polinereader.h"

#include "core/gstringconverter.h"
#include "loaders/gettext/linebreaking.h"
#include "model/lexonerror.h"

#include <QStringDecoder>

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
    QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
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

void POLineReader::appendLineStarts(QStringView text, QList<qsizetype>* starts)
{
    appendFeeds(text.utf16(), text.size(), starts);
}

void POLineReader::appendLineStarts(QByteArrayView bytes, QList<qsizetype>* starts)
{
    appendFeeds(bytes.data(), bytes.size(), starts);
}

void POLineReader::decode(const QByteArray& bytes, const QString& charset, const QString& path)
{
    if (!GStringDecoder(charset).isValid())
        throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("Unsupported encoding: ") + charset, path, -1);

    QString text;
    if (!decodeBytes(bytes, charset, &text)) {
        // Text that cannot be decoded would be lost by the next save: the file is refused,
        // naming the first line that holds such bytes.
        int line = -1;
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString ignored;
            if (!decodeBytes(lines.at(i), charset, &ignored)) {
                line = int(i) + 1;
                break;
            }
        }
        throw LexonError(LexonErrorCode::UnreadableFile,
                         QStringLiteral("invalid ") + charset
                             + QStringLiteral(" (bytes that are not valid in the file's charset)"),
                         path, line);
    }

    m_text = std::move(text);
    m_lineStarts.clear();
    m_lineStarts.append(0);
    appendLineStarts(m_text, &m_lineStarts);
    // As the text split at its line feeds: one more line than line feeds, the last maybe empty.
    m_lineStarts.append(m_text.size() + 1);
    m_index = 0;
    m_maxWidth = 0;
    m_atMaxWidth = 0;
    m_wrappedLines = 0;
    m_cjk = isSpecialMultibyteCharset(charset);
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
    // writer when another one follows it or when the keyword line held an empty first string.
    if (continuation) {
        const bool nextContinues = !atEnd() && lineAt(m_index).startsWith(u'"');
        const QStringView previous = m_index >= 2 ? trimmedLine(lineAt(m_index - 2)) : QStringView();
        const bool afterEmptyFirst = endsWithAscii(previous, "\"\"");
        const bool cut = !endsWithAscii(trimmed, "\\n\"")
            ? nextContinues || afterEmptyFirst
            // A string whose only line feed ends it is one segment; a writer puts it below an
            // empty first string only because it did not fit beside the keyword. Such a file is
            // wrapped even when none of its strings needed a second continuation line.
            : afterEmptyFirst && !nextContinues && startsWithAscii(previous, "msg");
        if (cut)
            ++m_wrappedLines;
    }
    return line;
}

QStringView POLineReader::lineAt(qsizetype index) const
{
    const qsizetype start = m_lineStarts.at(index);
    return QStringView(m_text).mid(start, m_lineStarts.at(index + 1) - 1 - start);
}

QStringView POLineReader::peekLine() const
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
