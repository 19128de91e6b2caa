#include "exchange/importerexcel.h"

#include "core/error.h"
#include "core/filetools.h"

#include <cmath>

ImporterExcel::ImporterExcel() = default;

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
                m_rowLines.clear();
                m_refusedCells.clear();
                m_firstColumn = 0;
            } else {
                setRows(sheet);
            }
        } catch (const Error& error) {
            // The script's messages do not know the file: name it.
            throw Error(error.message(), filePath, -1);
        }
    });
}

void ImporterExcel::setRows(const QJSValue& value)
{
    m_rows.clear();
    m_rowLines.clear();
    m_refusedCells.clear();
    const QString lengthName = QStringLiteral("length");
    const int rowCount = value.property(lengthName).toInt();
    // Where the sheet's range starts, so that messages name rows and cells as the sheet does.
    const int firstRow = qMax(0, value.property(QStringLiteral("firstRow")).toInt());
    m_firstColumn = qMax(0, value.property(QStringLiteral("firstColumn")).toInt());
    m_rows.reserve(rowCount);
    if (firstRow > 0) {
        m_rowLines.reserve(rowCount);
        for (int i = 0; i < rowCount; ++i)
            m_rowLines.append(firstRow + i + 1);
    }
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
                    // As the script writes the number.
                    row.append(rowValue.property(quint32(j)).toString());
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
            // No text: an error cell ({ error: "#N/A" }) or a value of another kind. Kept as
            // what the sheet shows, refused when the import would use it.
            const QString error = cell.typeId() == QMetaType::QVariantMap
                ? cell.toMap().value(QStringLiteral("error")).toString()
                : QString();
            row.append(error);
            m_refusedCells.append({m_rows.size(), j,
                                   error.isEmpty() ? QStringLiteral("a value that is not a text")
                                                   : QStringLiteral("the error %1 instead of a text").arg(error)});
        }
        m_rows.append(row);
    }
}
