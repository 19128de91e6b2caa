#pragma once

#include "core/gjsengine.h"
#include "exchange/scriptbytes.h"

#include <QByteArray>
#include <QJSValue>
#include <QString>
#include <QStringList>

/// The bridge to the spreadsheet script "scripts/excel-exporter.mjs" of the data folder,
/// which turns tables into .xlsx workbooks and back. Each bridge runs the script in an
/// engine of its own, without the global Uint8Array; workbook bytes cross as Base64 text.
class ExcelScript
{
public:
    /// Loads the script and looks up its functions. Problems are logged (critical) and kept:
    /// every later call then fails with an Error instead.
    ExcelScript();
    ~ExcelScript();

    ExcelScript(const ExcelScript&) = delete;
    ExcelScript& operator=(const ExcelScript&) = delete;

    /// The workbook the script makes of the table (an array of rows of strings, header first).
    /// Throws Error when the script fails (its reason on the message's second line) or returns
    /// no workbook.
    /// `texts`, when given, are the table's texts, which the program's own sheet writer then
    /// need not read back from the script values.
    QByteArray exportSheet(const QJSValue& table, const ScriptBytes::TableTexts* texts = nullptr);
    /// The sheet the script reads from the workbook bytes: an array of rows of cell values.
    /// Throws Error when the script fails (its reason, such as what is wrong with the workbook,
    /// on the message's second line) or returns no array.
    QJSValue importSheet(const QByteArray& bytes);

    /// Throws Error "Excel import/export failed: <context>", with the script's message on the
    /// next line, when the value is an Error object, after logging the script's details.
    static void checkResult(const QJSValue& value, const QString& context);

    /// The engine the script runs in; tables handed to exportSheet are made in it.
    GJSEngine& engine() { return m_engine; }
    /// The rows of a sheet importSheet returned as the program read them, when the script
    /// returned the program's reading unchanged (see ScriptBytes::takeRowsRead).
    bool takeRowsRead(const QJSValue& sheet, QList<QStringList>& rows) { return m_bytes.takeRowsRead(sheet, rows); }
    /// Hears how far importSheet has come, in thousandths (the library's parse of the table's
    /// sheet among it); false stops it: it then throws Error with readCancelledMessage().
    void setProgress(workbook::ReadProgress progress) { m_bytes.setProgress(std::move(progress)); }
    /// The data folder's path of the script.
    static QString scriptPath();

private:
    /// Calls the function with one argument; a thrown value comes back as the result.
    QJSValue guardedCall(const QJSValue& function, const QJSValue& argument, bool& threw);
    [[noreturn]] static void fail(const QString& context);

    /// The script's byte work (global NativeBytes); it outlives the engine that calls it.
    ScriptBytes m_bytes;
    GJSEngine m_engine;
    QJSValue m_guard;
    QJSValue m_importFunction;
    QJSValue m_exportFunction;
    /// Why the script cannot be used, empty when it loaded.
    QString m_loadError;
};
