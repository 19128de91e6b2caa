#include "exchange/importercsv.h"

#include "core/filetools.h"
#include "csv/reader.h"
#include "csv/stringdata.h"

#include <QBuffer>
#include <QStringDecoder>

#include <optional>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// The checks after the byte-order-mark test: no lone high byte, and an unchanged round trip.
bool isUtf8WithoutBomTest(const QByteArray& data)
{
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype run = 0;
        while (i + run < size && quint8(data.at(i + run)) >= 0x80)
            ++run;
        if (run == 1)
            return false;
        i += run + 1;
    }
    return QString::fromUtf8(data).toUtf8() == data;
}

} // namespace

ImporterCSV::ImporterCSV() = default;

ImporterCSV::~ImporterCSV() = default;

LexonError ImporterCSV::read(const QSharedPointer<Project>& project, const QString& filePath)
{
    return readWith(project, filePath, [this, &filePath]() {
        // Which files are text is decided by createImporter (tablefile.h).
        QByteArray bytes = FileTools::readFile(filePath, false);
        // Text saved as "Unicode text" is UTF-16 (or UTF-32) with a byte-order mark that says
        // which: read as such.
        const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        if (marked && *marked != QStringConverter::Utf8) {
            QStringDecoder decoder(*marked, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(bytes);
            const bool wide = *marked == QStringConverter::Utf32LE || *marked == QStringConverter::Utf32BE;
            // A code unit cut short is no error to the decoder.
            failIf(decoder.hasError() || bytes.size() % (wide ? 4 : 2) != 0,
                   QStringLiteral("File does not contain valid %1 text, though its byte-order mark says so.")
                       .arg(QLatin1String(QStringConverter::nameForEncoding(*marked))));
            bytes = text.toUtf8();
        }
        bytes = normalizeLineEnds(bytes);
        if (!isValidUtf8(bytes))
            failIf(true, QStringLiteral("File does not contain valid UTF-8 text: %1").arg(encodingAdvice(bytes)),
                   firstInvalidUtf8Line(bytes));
        const qsizetype lf = bytes.indexOf('\n');
        const QString separator = detectSeparator(QString::fromUtf8(lf < 0 ? bytes : bytes.left(lf)));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QtCSV::StringData data;
        QList<int> rowLines;
        int failedLine = 0;
        const bool parsed = QtCSV::Reader::readToData(buffer, data, separator, QStringLiteral("\""), m_encoding,
                                                      &rowLines, &failedLine);
        failIf(!parsed || data.isEmpty(), QStringLiteral("File does not contain valid CSV."),
               failedLine > 0 ? failedLine : -1);
        m_formShowsFix = separator == QLatin1String(",") && writtenAsExported(bytes, data.rows().first());
        setRows(data, rowLines);
    });
}

bool ImporterCSV::writtenAsExported(const QByteArray& data, const QStringList& header)
{
    // The export writes a byte-order mark and quotes every cell; a spreadsheet program saving
    // CSV quotes the cells that need it (and writes no mark, or no quotes around "Package").
    if (!data.startsWith(kUtf8Bom))
        return false;
    QStringList quoted;
    for (QString cell : header)
        quoted << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const QByteArray line = quoted.join(QLatin1Char(',')).toUtf8() + '\n';
    return QByteArrayView(data).sliced(3).startsWith(line);
}

QString ImporterCSV::encodingAdvice(const QByteArray& data)
{
    const QString howToSave = QStringLiteral("Save it as UTF-8 (a spreadsheet program offers CSV in UTF-8, or "
                                             "\"Unicode text\") and import it again.");
    // UTF-16 without its mark: a zero byte beside most ASCII characters.
    const QByteArray head = data.left(4096);
    if (head.size() >= 2 && head.count('\0') * 3 >= head.size())
        return QStringLiteral("it seems to be UTF-16 without a byte-order mark. ") + howToSave;
    return QStringLiteral("it seems to be in a single-byte encoding such as Windows-1252. ") + howToSave;
}

QString ImporterCSV::detectSeparator(const QString& headerLine)
{
    const auto follows = [&headerLine](const char* separator) {
        const QString s = QString::fromLatin1(separator);
        return headerLine.contains(QStringLiteral("Translation ID") + s)
            || headerLine.contains(QStringLiteral("Translation ID\"") + s);
    };
    if (follows(";"))
        return QStringLiteral(";");
    if (follows(","))
        return QStringLiteral(",");
    if (follows("\t"))
        return QStringLiteral("\t");
    const qsizetype semicolons = headerLine.count(QLatin1Char(';'));
    const qsizetype commas = headerLine.count(QLatin1Char(','));
    const qsizetype tabs = headerLine.count(QLatin1Char('\t'));
    if (tabs > qMax(semicolons, commas))
        return QStringLiteral("\t");
    return semicolons >= commas ? QStringLiteral(";") : QStringLiteral(",");
}

QByteArray ImporterCSV::normalizeLineEnds(const QByteArray& data)
{
    const qsizetype cr = data.indexOf('\r');
    const qsizetype lf = data.indexOf('\n');
    if (data.isEmpty() || cr < 0 || lf < cr || cr + 1 == lf)
        return data;
    QByteArray result = data;
    result.replace('\r', '\n');
    return result;
}

bool ImporterCSV::isValidUtf8(const QByteArray& data)
{
    // A byte-order mark vouches only for itself: the text behind it must be UTF-8 as well.
    if (data.startsWith(kUtf8Bom))
        return isUtf8WithoutBomTest(data.mid(3));
    return isUtf8WithoutBomTest(data);
}

int ImporterCSV::firstInvalidUtf8Line(const QByteArray& data)
{
    // A line feed never lies inside a multi-byte sequence, so lines can be tested one by one.
    const QByteArray text = data.startsWith(kUtf8Bom) ? data.mid(3) : data;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isUtf8WithoutBomTest(lines.at(i)))
            return int(i) + 1;
    }
    return 0;
}

void ImporterCSV::setRows(const QtCSV::StringData& data, const QList<int>& rowLines)
{
    m_rows = data.rows();
    m_rowLines = rowLines;
    m_cellsWereGuessed = true;
    // A spreadsheet program shows each record as a row, and each empty line between records
    // as an empty row; a cell's line breaks are no rows.
    m_sheetRows.clear();
    m_sheetRows.reserve(m_rows.size());
    int sheetRow = 0;
    int nextLine = 1;
    for (qsizetype i = 0; i < m_rows.size() && i < m_rowLines.size(); ++i) {
        sheetRow += 1 + qMax(0, m_rowLines.at(i) - nextLine);
        m_sheetRows.append(sheetRow);
        qsizetype breaks = 0;
        for (const QString& cell : m_rows.at(i))
            breaks += cell.count(QLatin1Char('\n'));
        nextLine = m_rowLines.at(i) + int(breaks) + 1;
    }
    if (m_sheetRows.size() != m_rows.size())
        m_sheetRows.clear();
}
