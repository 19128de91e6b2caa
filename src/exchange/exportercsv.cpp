/*
 * Collects the exchange table as QtCSV data while the export prepares and writes it out as
 * separated text afterwards. Header and rows wait in members between the halves. The single-quote
 * fix is applied while reading, so it has to be set before prepare; the separator matters only
 * when writing.
 */
#include "exchange/exportercsv.h"

#include "csv/stringdata.h"
#include "csv/writer.h"

#include <QSaveFile>

ExporterCSV::ExporterCSV() = default;

ExporterCSV::~ExporterCSV() = default;

void ExporterCSV::setSemicolonSeparator(bool semicolon)
{
    m_separator = semicolon ? QStringLiteral(";") : QStringLiteral(",");
}

// "=A1" becomes "'=A1" and "'tis" becomes "''tis"; an empty text stays empty. Header and approved
// cells do not pass through here.
QString ExporterCSV::applySingleQuoteFix(const QString& text) const
{
    if (m_singleQuoteFix && (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('='))))
        return QLatin1Char('\'') + text;
    return text;
}

void ExporterCSV::readTable(const QStringList& languageCodes)
{
    m_header = writeHeaderRow(languageCodes);
    m_data = std::make_unique<QtCSV::StringData>();
    addRows(*m_data, languageCodes);
}

void ExporterCSV::writeTable(const QString& fileName)
{
    // Without a successful prepare there is no data, which counts as a failed write instead of
    // dereferencing null.
    throwIfFailed(!m_data || !writeFile(fileName, *m_data, m_header),
                  QStringLiteral("cannot write file '%1'").arg(fileName));
}

void ExporterCSV::addRows(QtCSV::StringData& data, const QStringList& languageCodes) const
{
    const auto textCell = [this](const QString& text) { return applySingleQuoteFix(text); };
    for (const ConceptNode* node : m_concepts)
        data.addRow(dataRow(node, languageCodes, textCell));
}

bool ExporterCSV::writeFile(const QString& fileName, const QtCSV::StringData& data, const QStringList& header) const
{
    // QSaveFile collects the output in a temporary file. Each early return below skips commit, so
    // an existing file keeps its old content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (m_encoding == QStringConverter::Utf8 && file.write("\xEF\xBB\xBF", 3) != 3)
        return false;
    if (!QtCSV::Writer::write(file, data, m_separator, QStringLiteral("\""), header, {}, m_encoding))
        return false;
    return file.commit();
}
