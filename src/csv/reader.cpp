#include "csv/reader.h"

#include <QIODevice>
#include <QStringDecoder>

namespace QtCSV {

namespace {

/// A parser over the whole decoded text; each step starts at a cell.
class Parser
{
public:
    Parser(QStringView text, QStringView separator, QStringView delimiter)
        : m_text(text)
        , m_separator(separator)
        , m_delimiter(delimiter)
    {
    }

    bool parse(QList<QStringList>& rows, QList<int>& rowLines)
    {
        QStringList row;
        bool lineHasContent = false;
        int rowLine = 1;
        while (m_pos < m_text.size()) {
            QString cell;
            const qsizetype cellStart = m_pos;
            if (row.isEmpty())
                rowLine = lineAt(m_pos);
            if (!m_delimiter.isEmpty() && m_text.mid(m_pos).startsWith(m_delimiter)) {
                if (!readQuoted(cell)) {
                    m_failedLine = lineAt(cellStart);
                    return false;
                }
            }
            readPlain(cell);
            lineHasContent = lineHasContent || m_pos > cellStart;
            row.append(cell);
            if (atSeparator()) {
                m_pos += m_separator.size();
                lineHasContent = true;
                if (m_pos >= m_text.size())
                    row.append(QString()); // "a;" at the end of the text: the last cell is empty
                else
                    continue;
            } else {
                skipLineEnd();
            }
            if (lineHasContent) {
                rows.append(row);
                rowLines.append(rowLine);
            }
            row.clear();
            lineHasContent = false;
        }
        return true;
    }

    int failedLine() const { return m_failedLine; }

private:
    // The 1-based line of a position at or after every position asked for before.
    int lineAt(qsizetype pos)
    {
        for (; m_counted < pos; ++m_counted) {
            if (m_text.at(m_counted) == QLatin1Char('\n'))
                ++m_line;
        }
        return m_line;
    }

    bool atSeparator() const { return m_text.mid(m_pos).startsWith(m_separator); }
    bool atLineEnd() const
    {
        const QChar c = m_text.at(m_pos);
        return c == QLatin1Char('\n')
            || (c == QLatin1Char('\r') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('\n'));
    }
    void skipLineEnd()
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\r'))
            ++m_pos;
        if (m_pos < m_text.size())
            ++m_pos;
    }

    // From an opening delimiter to its closing one; doubled delimiters inside are one.
    bool readQuoted(QString& cell)
    {
        m_pos += m_delimiter.size();
        for (;;) {
            const qsizetype end = m_text.indexOf(m_delimiter, m_pos);
            if (end < 0)
                return false;
            cell += m_text.mid(m_pos, end - m_pos);
            m_pos = end + m_delimiter.size();
            if (!m_text.mid(m_pos).startsWith(m_delimiter))
                break;
            cell += m_delimiter;
            m_pos += m_delimiter.size();
        }
        // Line breaks inside a cell are text: they stay as written, so a CR LF from a
        // Windows-style file survives an export and import unchanged.
        return true;
    }

    // Up to the next separator or line end, taken as it stands.
    void readPlain(QString& cell)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !atSeparator() && !atLineEnd())
            ++m_pos;
        cell += m_text.mid(start, m_pos - start);
    }

    QStringView m_text;
    QStringView m_separator;
    QStringView m_delimiter;
    qsizetype m_pos = 0;
    qsizetype m_counted = 0;
    int m_line = 1;
    int m_failedLine = 0;
};

} // namespace

bool Reader::readToData(QIODevice& device, StringData& data, const QString& separator, const QString& textDelimiter,
                        QStringConverter::Encoding encoding, QList<int>* rowLines, int* failedLine)
{
    if (separator.isEmpty() || !device.isReadable())
        return false;
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(device.readAll());
    if (decoder.hasError())
        return false;
    QList<QStringList> rows;
    QList<int> lines;
    Parser parser(text, separator, textDelimiter);
    if (!parser.parse(rows, lines)) {
        if (failedLine)
            *failedLine = parser.failedLine();
        return false;
    }
    for (const QStringList& row : rows)
        data.addRow(row);
    if (rowLines)
        rowLines->append(lines);
    return true;
}

} // namespace QtCSV
