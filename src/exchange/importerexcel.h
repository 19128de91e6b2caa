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

    /// Takes the script's rows: string and number cells as text (CR LF made LF), any other
    /// cell empty; a value without "length" gives no rows.
    void setRows(const QJSValue& value);

private:
    ExcelScript m_script;
};
