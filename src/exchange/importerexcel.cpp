#include "exchange/importerexcel.h"

#include "core/error.h"
#include "core/filetools.h"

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
            if (cell.typeId() == QMetaType::QString) {
                row.append(cell.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")));
                continue;
            }
            if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int) {
                // As the script writes the number.
                row.append(rowValue.property(quint32(j)).toString());
                continue;
            }
            row.append(QString());
        }
        m_rows.append(row);
    }
}
