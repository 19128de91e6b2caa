#include "exchange/exporterexcel.h"

#include "core/error.h"
#include "core/filetools.h"

namespace {

QJSValue stringArray(QJSEngine& engine, const QStringList& cells)
{
    // Made by the engine in one go: a property set per cell costs several times as much.
    return engine.toScriptValue(cells);
}

} // namespace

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
    GJSEngine& engine = m_script.engine();
    QJSValue table = engine.newArray(uint(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        table.setProperty(quint32(i), stringArray(engine, rows.at(i)));
    return table;
}
