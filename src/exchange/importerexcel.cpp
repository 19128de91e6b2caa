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
            setRows(m_script.importSheet(bytes));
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
        const int cellCount = rowValue.property(lengthName).toInt();
        QStringList row;
        row.reserve(cellCount);
        for (int j = 0; j < cellCount; ++j) {
            const QJSValue cell = rowValue.property(quint32(j));
            if (cell.isString() || cell.isNumber())
                row.append(cell.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")));
            else
                row.append(QString());
        }
        m_rows.append(row);
    }
}
