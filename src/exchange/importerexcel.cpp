#include "exchange/importerexcel.h"

#include "core/error.h"
#include "core/filetools.h"
#include "exchange/workbooksheet.h"

#include <algorithm>

#include <cmath>

ImporterExcel::ImporterExcel()
{
    m_rowWord = QStringLiteral("Row");
}

ImporterExcel::~ImporterExcel() = default;

LexonError ImporterExcel::read(const QSharedPointer<Project>& project, const QString& filePath)
{
    return readWith(project, filePath, [this, &filePath]() {
        // Which files are workbooks is decided by createImporter (tablefile.h).
        const QByteArray bytes = FileTools::readFile(filePath, false);
        m_script.setProgress([this](qint64 done, qint64 total) { return reportProgress(done, total); });
        try {
            const QJSValue sheet = m_script.importSheet(bytes);
            QList<QStringList> rows;
            if (m_script.takeRowsRead(sheet, rows)) {
                m_rows = std::move(rows);
                m_refusedCells.clear();
                takeSheetPlace(sheet);
            } else {
                setRows(sheet);
            }
            takeSheets(sheet);
        } catch (const Error& error) {
            // The script's messages do not know the file: name it.
            throw Error(error.message(), filePath, -1);
        }
    });
}

void ImporterExcel::takeSheets(const QJSValue& value)
{
    const QJSValue sheets = value.property(QStringLiteral("sheets"));
    const int count = sheets.isArray() ? sheets.property(QStringLiteral("length")).toInt() : 0;
    if (count < 2)
        return;
    const QString read = value.property(QStringLiteral("sheet")).toString();
    QStringList others;
    QStringList all;
    for (int i = 0; i < count; ++i) {
        const QString name = sheets.property(quint32(i)).toString();
        all << QLatin1Char('"') + name + QLatin1Char('"');
        if (name != read)
            others << all.last();
    }
    failIf(!value.property(QStringLiteral("tableFound")).toBool(),
           QStringLiteral("No sheet of the workbook (%1) holds the column 'Translation ID' in its first row.")
               .arg(all.join(QStringLiteral(", "))));
    addWarning(QStringLiteral("%1 %2 %3 left out: the table is read from the sheet \"%4\".")
                   .arg(others.size() == 1 ? QStringLiteral("Sheet") : QStringLiteral("Sheets"),
                        others.join(QStringLiteral(", ")),
                        others.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), read));
}

void ImporterExcel::takeMergedCells(const QJSValue& value)
{
    // A merged range shows its first cell's text across the others, which hold none (or one
    // the sheet does not show): each is refused where the import would use it, so that no
    // text the sheet shows is taken for an empty one.
    const QJSValue merges = value.property(QStringLiteral("merges"));
    const int count = merges.isArray() ? merges.property(QStringLiteral("length")).toInt() : 0;
    if (count == 0 || m_rows.isEmpty())
        return;
    const int width = int(m_rows.first().size());
    const qsizetype rowCount = m_rows.size();
    const auto lineOf = [this](qsizetype row) { return row < m_rowLines.size() ? m_rowLines.at(row) : int(row) + 1; };
    // Ranges that overlap (no writer makes them) could repeat cells without end: a table's
    // cells are the most there are.
    qint64 budget = qint64(rowCount) * width;
    for (int m = 0; m < count && budget > 0; ++m) {
        const QJSValue range = merges.property(quint32(m));
        const int firstRow = range.property(0).toInt();
        const int firstColumn = range.property(1).toInt();
        const int lastRow = range.property(2).toInt();
        const int lastColumn = range.property(3).toInt();
        const QString name = workbook::columnName(firstColumn) + QString::number(firstRow + 1) + QLatin1Char(':')
            + workbook::columnName(lastColumn) + QString::number(lastRow + 1);
        const QString holds =
            QStringLiteral("no text of its own, being part of the merged cells %1 (unmerge them to give each cell "
                           "its text)")
                .arg(name);
        // The rows are in the sheet's order.
        qsizetype row = 0;
        if (!m_rowLines.isEmpty())
            row = std::lower_bound(m_rowLines.cbegin(), m_rowLines.cend(), firstRow + 1) - m_rowLines.cbegin();
        else
            row = qMax(0, firstRow);
        for (; row < rowCount && lineOf(row) <= lastRow + 1 && budget > 0; ++row) {
            const int from = qMax(0, firstColumn - m_firstColumn);
            const int to = qMin(width - 1, lastColumn - m_firstColumn);
            for (int column = from; column <= to && budget > 0; ++column, --budget) {
                if (lineOf(row) == firstRow + 1 && column == firstColumn - m_firstColumn)
                    continue;
                m_refusedCells.append({row, column, holds});
            }
        }
    }
}

QString ImporterExcel::spreadsheetNumberText(const QString& scriptText)
{
    // The script writes 1e+21 and 1e-7 where a spreadsheet shows 1E+21 and 1E-07.
    const qsizetype e = scriptText.indexOf(QLatin1Char('e'));
    if (e < 0 || e + 2 >= scriptText.size())
        return scriptText;
    const QStringView digits = QStringView(scriptText).mid(e + 2);
    return scriptText.left(e) + QLatin1Char('E') + scriptText.at(e + 1)
        + (digits.size() < 2 ? QStringLiteral("0") : QString()) + digits;
}

void ImporterExcel::takeSheetPlace(const QJSValue& value)
{
    // Where the sheet's rows lie, so that messages name rows and cells as the sheet does: each
    // row's number where the script gives them, else counted from the first row.
    const qsizetype rowCount = m_rows.size();
    const int firstRow = qMax(0, value.property(QStringLiteral("firstRow")).toInt());
    m_firstColumn = qMax(0, value.property(QStringLiteral("firstColumn")).toInt());
    m_rowLines.clear();
    const QJSValue lines = value.property(QStringLiteral("lines"));
    if (lines.isArray() && lines.property(QStringLiteral("length")).toInt() == rowCount) {
        m_rowLines.reserve(rowCount);
        for (qsizetype i = 0; i < rowCount; ++i)
            m_rowLines.append(lines.property(quint32(i)).toInt());
    } else if (firstRow > 0) {
        m_rowLines.reserve(rowCount);
        for (qsizetype i = 0; i < rowCount; ++i)
            m_rowLines.append(firstRow + int(i) + 1);
    }
}

void ImporterExcel::setRows(const QJSValue& value)
{
    m_rows.clear();
    m_refusedCells.clear();
    m_numberCells.clear();
    m_booleanCells.clear();
    const QString lengthName = QStringLiteral("length");
    const int rowCount = value.property(lengthName).toInt();
    m_rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const QJSValue rowValue = value.property(quint32(i));
        // A row's values are converted in one go; a number keeps the script's spelling.
        const QVariantList cells = rowValue.isArray() ? rowValue.toVariant().toList() : QVariantList();
        const int cellCount = rowValue.property(lengthName).toInt();
        QStringList row;
        row.reserve(cellCount);
        for (int j = 0; j < cellCount; ++j) {
            const QVariant cell = cells.value(j);
            switch (cell.typeId()) {
            case QMetaType::QString:
                // As the cell holds it: a CR LF stays, as in a CSV cell.
                row.append(cell.toString());
                continue;
            case QMetaType::Double:
            case QMetaType::Int:
                if (std::isfinite(cell.toDouble())) {
                    row.append(spreadsheetNumberText(rowValue.property(quint32(j)).toString()));
                    m_numberCells.insert({m_rows.size(), j});
                    continue;
                }
                break;
            case QMetaType::Bool:
                // As a spreadsheet shows it; noted, as a spreadsheet program makes one of a
                // typed "true".
                row.append(cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                m_booleanCells.insert({m_rows.size(), j});
                continue;
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                // An empty cell.
                row.append(QString());
                continue;
            default:
                break;
            }
            // No text: an error cell ({ error: "#N/A" }), a formula ({ formula: "=2+2" }) or a
            // value of another kind. Kept as what the sheet shows, refused when the import would
            // use it.
            const QVariantMap map = cell.typeId() == QMetaType::QVariantMap ? cell.toMap() : QVariantMap();
            // A number of a format of its own (a percentage, a date), as the sheet shows it.
            if (const auto number = map.constFind(QStringLiteral("number"));
                number != map.cend() && number->typeId() == QMetaType::QString) {
                row.append(number->toString());
                m_numberCells.insert({m_rows.size(), j});
                continue;
            }
            const QString error = map.value(QStringLiteral("error")).toString();
            const QString formula = map.value(QStringLiteral("formula")).toString();
            QString holds = QStringLiteral("a value that is not a text");
            if (!error.isEmpty())
                holds = QStringLiteral("the error %1 instead of a text").arg(error);
            else if (!formula.isEmpty())
                holds = QStringLiteral("the formula %1 instead of a text").arg(formula);
            row.append(error.isEmpty() ? formula : error);
            m_refusedCells.append({m_rows.size(), j, holds});
        }
        m_rows.append(row);
    }
    takeSheetPlace(value);
    takeMergedCells(value);
}
