#include "exchange/importerexcel.h"

#include "core/error.h"
#include "core/filetools.h"

#include <cmath>

ImporterExcel::ImporterExcel()
{
    m_rowWord = QStringLiteral("Row");
}

ImporterExcel::~ImporterExcel() = default;

LexonError ImporterExcel::read(const QSharedPointer<Project>& project, const QString& filePath)
{
    return readWith(project, filePath, [this, &filePath]() {
        const QByteArray bytes = FileTools::readFile(filePath, false);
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
        } catch (const Error& error) {
            // The script's messages do not know the file: name it.
            throw Error(error.message(), filePath, -1);
        }
    });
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
                    continue;
                }
                break;
            case QMetaType::Bool:
                // As a spreadsheet shows it.
                row.append(cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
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
}
