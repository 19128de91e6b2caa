#include "loaders/gettext/polinereader.h"

#include "core/gstringconverter.h"
#include "loaders/gettext/linebreaking.h"
#include "model/lexonerror.h"

#include <QStringDecoder>

void POLineReader::decode(const QByteArray &bytes, const QString &charset, const QString &path)
{
    GStringDecoder decoder(charset);
    if (!decoder.isValid())
        throw LexonError(9, QStringLiteral("Unsupported encoding: ") + charset, path, -1);

    bool failed = false;
    const QByteArray utf8 = decoder.convert(bytes, &failed);
    // For UTF-8 itself the converter passes the bytes through unchecked; check them here so
    // that invalid bytes are reported, not silently replaced. A leading byte-order mark is
    // dropped by this decoder.
    QStringDecoder toUtf16(QStringDecoder::Utf8);
    const QString text = toUtf16(utf8);

    m_lines = text.split(u'\n');
    m_index = 0;
    m_maxWidth = 0;
    m_wrapped = false;
    m_cjk = isSpecialMultibyteCharset(charset);
    m_decodingFailed = failed || toUtf16.hasError();
}

QString POLineReader::readLine(bool noWrap)
{
    if (atEnd())
        return QString();
    const QString &line = m_lines.at(m_index);
    ++m_index;
    if (line.isEmpty() || noWrap)
        return line;

    const QString trimmed = line.trimmed();
    const bool continuation = trimmed.startsWith(u'"');
    if (!continuation && !trimmed.startsWith(QLatin1String("msg")))
        return line;

    if (lineCanBreak(line))
        m_maxWidth = std::max(m_maxWidth, displayWidth(line, m_cjk));
    // A continuation line that does not end at an escaped line feed was cut by a wrapping
    // writer when another one follows it or when the keyword line held an empty first string.
    if (continuation) {
        const bool nextContinues = !atEnd() && m_lines.at(m_index).startsWith(u'"');
        const QString previous = m_index >= 2 ? m_lines.at(m_index - 2).trimmed() : QString();
        const bool afterEmptyFirst = previous.endsWith(QLatin1String("\"\""));
        if (!trimmed.endsWith(QLatin1String("\\n\""))) {
            if (nextContinues || afterEmptyFirst)
                m_wrapped = true;
        } else if (afterEmptyFirst && !nextContinues && previous.startsWith(QLatin1String("msg"))) {
            // A string whose only line feed ends it is one segment; a writer puts it below an
            // empty first string only because it did not fit beside the keyword. Such a file is
            // wrapped even when none of its strings needed a second continuation line.
            m_wrapped = true;
        }
    }
    return line;
}

QString POLineReader::peekLine() const
{
    return atEnd() ? QString() : m_lines.at(m_index);
}

bool POLineReader::lineCanBreak(const QString &line) const
{
    const qsizetype first = line.indexOf(u'"');
    const qsizetype last = line.lastIndexOf(u'"');
    if (first < 0 || last <= first)
        return false;
    QString inner = line.mid(first + 1, last - first - 1);
    if (inner.endsWith(QLatin1String("\\n")))
        inner.chop(2);
    return canBreak(inner, m_cjk);
}
