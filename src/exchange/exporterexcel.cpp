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
        const QStringList header = writeHeaderRow(languageCodes);
        const QByteArray bytes = m_script.exportSheet(buildTable(header, languageCodes));
        FileTools::writeFile(fileName, bytes, false);
    } catch (const Error& error) {
        return LexonError::fromError(error);
    }
    return LexonError::noError;
}

QJSValue ExporterExcel::buildTable(const QStringList& header, const QStringList& languageCodes)
{
    GJSEngine& engine = m_script.engine();
    QJSValue table = engine.newArray(uint(m_concepts.size() + 1));
    table.setProperty(0, stringArray(engine, header));
    const auto asStored = [](const QString& text) { return text; };
    for (qsizetype i = 0; i < m_concepts.size(); ++i)
        table.setProperty(quint32(i + 1), stringArray(engine, dataRow(m_concepts.at(i), languageCodes, asStored)));
    return table;
}
