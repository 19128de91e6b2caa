/*
 * Builds the exchange table as rows of text, turns it into a script array and has the spreadsheet
 * script make a workbook of it. Preparing reads the model, checks the cell lengths and stores the
 * texts indexed, each distinct one once; writing needs only that store. The script engine is
 * created on demand and must be used in the thread that created it, so a write that had to create
 * it also destroys it.
 */
#include "exchange/exporterexcel.h"

#include "core/error.h"
#include "core/filetools.h"
#include "model/conceptnode.h"

#include <QScopeGuard>

namespace {

// The most characters a workbook cell holds.
constexpr qsizetype kMaxCellText = 32767;

} // namespace

ExporterExcel::ExporterExcel() = default;

ExporterExcel::~ExporterExcel() = default;

ExcelScript& ExporterExcel::script()
{
    if (!m_script)
        m_script = std::make_unique<ExcelScript>();
    return *m_script;
}

void ExporterExcel::readTable(const QStringList& languageCodes)
{
    QList<QStringList> rows = tableRows(writeHeaderRow(languageCodes), languageCodes);
    // Comes before the rows are moved away, and while preparing, so an oversized cell stops the
    // export before a script is loaded or a file written.
    checkCellSizes(rows);
    m_texts = ScriptBytes::indexTexts(std::move(rows));
}

void ExporterExcel::writeTable(const QString& fileName)
{
    // A script engine belongs to the thread that made it: one made here goes when the write
    // ends.
    const bool madeHere = !m_script;
    // Also runs when the script or the file write throws. A script that existed before, for
    // instance because engine() was called, is kept.
    const auto release = qScopeGuard([this, madeHere] {
        if (madeHere)
            m_script.reset();
    });
    // The script table is a temporary that is gone at the end of this statement, before the guard
    // can destroy its engine; the bytes do not depend on the engine.
    const QByteArray bytes = script().exportSheet(scriptTable(m_texts), &m_texts);
    FileTools::writeFile(fileName, bytes, false);
}

QJSValue ExporterExcel::buildTable(const QStringList& header, const QStringList& languageCodes)
{
    return scriptTable(ScriptBytes::indexTexts(tableRows(header, languageCodes)));
}

QList<QStringList> ExporterExcel::tableRows(const QStringList& header, const QStringList& languageCodes) const
{
    QList<QStringList> rows;
    rows.reserve(m_concepts.size() + 1);
    // The header takes row 0, so the concept at index i is in row i + 1; checkCellSizes counts on
    // this.
    rows.append(header);
    const auto asStored = [](const QString& text) { return text; };
    for (const ConceptNode* node : m_concepts)
        rows.append(dataRow(node, languageCodes, asStored));
    return rows;
}

void ExporterExcel::checkCellSizes(const QList<QStringList>& rows) const
{
    const QStringList& header = rows.first();
    // With a description, one language, flags and a comment the columns are 0 and 1 for the ID, 2
    // for the description, 3 and 4 for the language and 5 for the comment. The value -1 matches no
    // column.
    const qsizetype commentColumn = m_includeComments ? header.size() - 1 : -1;
    const qsizetype descriptionColumn = m_includeDescription ? 2 : -1;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            const qsizetype size = row.at(c).size();
            if (size <= kMaxCellText)
                continue;
            QString id = m_concepts.at(r - 1)->translationId(FullId);
            // The ID may itself be the oversized cell, so the message shows at most its first 80
            // characters.
            if (id.size() > 80)
                id = id.left(80) + QStringLiteral("...");
            QString what;
            if (c < 2)
                what = QStringLiteral("the translation ID '%1'").arg(id);
            else if (c == descriptionColumn)
                what = QStringLiteral("the description of '%1'").arg(id);
            else if (c == commentColumn)
                what = QStringLiteral("the comment of '%1'").arg(id);
            else
                what = QStringLiteral("the text of '%1' in %2").arg(id, header.value(c));
            // Throws unconditionally: only the first oversized cell, row by row, is named.
            throwIfFailed(true,
                          QStringLiteral("%1 has %2 characters, more than the %3 a workbook cell holds.")
                              .arg(what)
                              .arg(size)
                              .arg(kMaxCellText));
        }
    }
}

// The cells hold positions in the list of distinct texts. With the distinct texts TRUE and Open,
// the cells (0, 1) and (1, 0) give the rows TRUE, Open and Open, TRUE from two script strings
// instead of four.
QJSValue ExporterExcel::scriptTable(const ScriptBytes::TableTexts& texts)
{
    // One script string per distinct text (approved flags, empty cells and repeated texts
    // are most of a table's cells), shared by the rows that hold it.
    GJSEngine& engine = script().engine();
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
