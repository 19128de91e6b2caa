#include "exchange/exporterexcel.h"

#include "core/error.h"
#include "core/filetools.h"

ExporterExcel::ExporterExcel() = default;

ExporterExcel::~ExporterExcel() = default;

LexonError ExporterExcel::exportTranslations(const QStringList& languageCodes, const QString& fileName)
{
    try {
        checkPreconditions(languageCodes);
        const ScriptBytes::TableTexts texts =
            ScriptBytes::indexTexts(tableRows(writeHeaderRow(languageCodes), languageCodes));
        const QByteArray bytes = m_script.exportSheet(scriptTable(texts), &texts);
        FileTools::writeFile(fileName, bytes, false);
    } catch (const Error& error) {
        return LexonError::fromError(error);
    }
    return LexonError::noError;
}

QJSValue ExporterExcel::buildTable(const QStringList& header, const QStringList& languageCodes)
{
    return scriptTable(ScriptBytes::indexTexts(tableRows(header, languageCodes)));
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

QJSValue ExporterExcel::scriptTable(const ScriptBytes::TableTexts& texts)
{
    // One script string per distinct text (approved flags, empty cells and repeated texts
    // are most of a table's cells), shared by the rows that hold it.
    GJSEngine& engine = m_script.engine();
    QList<QJSValue> strings;
    strings.reserve(texts.distinct.size());
    for (const QString& text : texts.distinct)
        strings.append(engine.toScriptValue(text));
    QJSValue table = engine.newArray(uint(texts.cells.size()));
    for (qsizetype i = 0; i < texts.cells.size(); ++i) {
        const QList<int>& cells = texts.cells.at(i);
        QJSValue row = engine.newArray(uint(cells.size()));
        for (qsizetype j = 0; j < cells.size(); ++j)
            row.setProperty(quint32(j), strings.at(cells.at(j)));
        table.setProperty(quint32(i), row);
    }
    return table;
}
