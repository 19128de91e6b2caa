#pragma once

#include "exchange/excelscript.h"
#include "exchange/exporter.h"

#include <memory>

/// Writes the exchange table as an .xlsx workbook, made by the spreadsheet script. The script
/// is loaded on first use, in the thread that uses it (the write's, which lets it go when it
/// ends); one exporter serves one export.
class ExporterExcel : public Exporter
{
public:
    ExporterExcel();
    ~ExporterExcel() override;

    /// The table as a script array made in the script's engine: the header row, then one row
    /// of strings per ID (no single-quote fix).
    QJSValue buildTable(const QStringList& header, const QStringList& languageCodes);
    /// The script's engine, which the table is made in.
    GJSEngine& engine() { return script().engine(); }

protected:
    void readTable(const QStringList& languageCodes) override;
    void writeTable(const QString& fileName) override;

private:
    ExcelScript& script();
    /// The table's texts: the header row, then one row per ID.
    QList<QStringList> tableRows(const QStringList& header, const QStringList& languageCodes) const;
    /// Throws "Export failed: ..." naming the ID, the column (the language) and the limit at
    /// the first cell longer than a workbook cell holds.
    void checkCellSizes(const QList<QStringList>& rows) const;
    /// The rows as a script array made in the script's engine.
    QJSValue scriptTable(const ScriptBytes::TableTexts& texts);

    std::unique_ptr<ExcelScript> m_script;
    /// The table prepare read.
    ScriptBytes::TableTexts m_texts;
};
