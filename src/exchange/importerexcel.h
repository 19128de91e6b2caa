#pragma once

#include "exchange/excelscript.h"
#include "exchange/importer.h"

/// Reads .xlsx workbooks through the spreadsheet script: the first sheet is the table.
/// Creating the importer loads the script.
class ImporterExcel : public Importer
{
public:
    ImporterExcel();
    ~ImporterExcel() override;

    LexonError read(const QSharedPointer<Project>& project, const QString& filePath) override;

    /// Takes the script's rows: texts as they are, numbers in the script's spelling, booleans as
    /// a spreadsheet shows them (TRUE, FALSE), null and missing cells empty; any other cell (an
    /// error { error: "#N/A" }, an object, a number that is no value) is refused when the
    /// import would use it. The value's "firstRow" and "firstColumn" (from 0) tell where the
    /// sheet's rows start, for messages. A value without "length" gives no rows.
    void setRows(const QJSValue& value);

private:
    ExcelScript m_script;
};
