#include "exchange/exporterexcel.h"

#include "core/error.h"
#include "core/filetools.h"

#include <QHash>

ExporterExcel::ExporterExcel() = default;

ExporterExcel::~ExporterExcel() = default;

LexonError ExporterExcel::exportTranslations(const QStringList& languageCodes, const QString& fileName)
{
    try {
        checkPreconditions(languageCodes);
        const QList<QStringList> rows = tableRows(writeHeaderRow(languageCodes), languageCodes);
        const QByteArray bytes = m_script.exportSheet(scriptTable(rows), &rows);
        FileTools::writeFile(fileName, bytes, false);
    } catch (const Error& error) {
        return LexonError::fromError(error);
    }
    return LexonError::noError;
}

QJSValue ExporterExcel::buildTable(const QStringList& header, const QStringList& languageCodes)
{
    return scriptTable(tableRows(header, languageCodes));
}

QList<QStringList> ExporterExcel::tableRows(const QStringList& header, const QStringList& languageCodes) const
{
    QList<QStringList> rows;
    rows.reserve(m_concepts.size() + 1);
    rows.append(header);
    const auto asStored = [](const QString& text) { return text; };
    for (const ConceptNode* node : m_concepts)
        rows.append(dataRow(node, languageCodes, asStored));
    return rows;
}

QJSValue ExporterExcel::scriptTable(const QList<QStringList>& rows)
{
    // One script string per distinct text (approved flags, empty cells and repeated texts
    // are most of a table's cells), shared by the rows that hold it.
    GJSEngine& engine = m_script.engine();
    QHash<QString, QJSValue> texts;
    QJSValue table = engine.newArray(uint(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& cells = rows.at(i);
        QJSValue row = engine.newArray(uint(cells.size()));
        for (qsizetype j = 0; j < cells.size(); ++j) {
            auto found = texts.find(cells.at(j));
            if (found == texts.end())
                found = texts.insert(cells.at(j), engine.toScriptValue(cells.at(j)));
            row.setProperty(quint32(j), found.value());
        }
        table.setProperty(quint32(i), row);
    }
    return table;
}
