#pragma once

#include "exchange/excelscript.h"
#include "exchange/importer.h"

/// Reads .xlsx workbooks through the spreadsheet script: the table is the first sheet whose
/// first row holds the heading "Translation ID" (the others are named as left out). Merged
/// cells other than a range's first are refused where the import would use them. Creating the
/// importer loads the script.
class ImporterExcel : public Importer
{
public:
    ImporterExcel();
    ~ImporterExcel() override;

    LexonError read(const QSharedPointer<Project>& project, const QString& filePath) override;

    /// Takes the script's rows: texts as they are, numbers as a spreadsheet shows them (1E+21,
    /// 1E-07; { number: "50%" } for one of a format of its own), noted as numbers; booleans as a spreadsheet shows them (TRUE, FALSE), null and missing cells empty;
    /// any other cell (an error { error: "#N/A" }, a formula { formula: "=2+2" }, an object, a
    /// number that is no value) is refused when the import would use it. The value's "lines"
    /// (each row's number in the sheet), else "firstRow", and "firstColumn" (from 0) tell
    /// where the rows lie, for messages. A value without "length" gives no rows.
    void setRows(const QJSValue& value);

    /// A number the script writes (JavaScript's spelling) as a spreadsheet shows it.
    static QString spreadsheetNumberText(const QString& scriptText);

private:
    void takeSheetPlace(const QJSValue& value);
    /// The cells of merged ranges but the first of each ("merges": [first row, first column,
    /// last row, last column] of the sheet, from 0), refused where the import would use them.
    void takeMergedCells(const QJSValue& value);
    /// The sheets the table was not read from ("sheets", "sheet", "tableFound"), as warnings.
    void takeSheets(const QJSValue& value);

    ExcelScript m_script;
};
