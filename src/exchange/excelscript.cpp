/*
 * Runs the spreadsheet script in an engine of its own and turns what it returns into workbook
 * bytes or an array of rows, or into a thrown Error. The constructor prepares the engine, loads
 * the module and looks up its two functions; a problem there is only stored, and surfaces when an
 * export or import needs the missing function. Both directions first offer their data to m_bytes,
 * call the script through guardedCall, let checkResult deal with Error objects, and only then test
 * the type of the value.
 */
#include "exchange/excelscript.h"

#include "core/datadirectory.h"
#include "core/error.h"
#include "core/glogstream.h"

namespace {

const QString kExportContext = QStringLiteral("Failed to export translations");
const QString kImportContext = QStringLiteral("Failed to import translations.");

// A property the object lacks comes back as the text "undefined", not as an empty string.
QString property(const QJSValue& value, const char* name)
{
    return value.property(QString::fromLatin1(name)).toString();
}

} // namespace

ExcelScript::ExcelScript()
{
    // Has to run before importModule, so that the module's top-level code already finds no
    // Uint8Array.
    m_engine.evaluate(QStringLiteral("delete Uint8Array"), QString(), 1);
    // m_bytes is a member of this object. Without explicit C++ ownership the engine could take a
    // parentless QObject as its own and delete it when collecting garbage.
    QJSEngine::setObjectOwnership(&m_bytes, QJSEngine::CppOwnership);
    m_engine.globalObject().setProperty(ScriptBytes::globalName(), m_engine.newQObject(&m_bytes));
    // Turns a throw into an ordinary object, so that guardedCall can tell a thrown value from a
    // returned one even when the script throws something that is no Error, such as a string.
    m_guard = m_engine.evaluate(QStringLiteral("(function (f, arg) {\n"
                                               "    try { return { value: f(arg) }; }\n"
                                               "    catch (e) { return { failed: true, error: e }; }\n"
                                               "})"));
    const QString path = scriptPath();
    const QJSValue module = m_engine.importModule(path);
    try {
        m_engine.reportError(module, QStringLiteral("Failed to initialize excel-exporter script"));
    } catch (const Error& error) {
        // Logged by the engine; the export or import that needs the script reports it.
        m_loadError = error.text();
        // Both functions stay undefined here, so the isCallable tests in exportSheet and
        // importSheet fail and pass on the stored text.
        return;
    }
    // Each direction tests only its own function, so a script without importSheet can still
    // export.
    m_importFunction = module.property(QStringLiteral("importSheet"));
    if (!m_importFunction.isCallable()) {
        gLog("ImporterExcel::ImporterExcel", CRIT) << "Importer function not found in script." << path;
        m_loadError = QStringLiteral("Importer function not found in script %1.").arg(path);
    }
    m_exportFunction = module.property(QStringLiteral("exportSheet"));
    if (!m_exportFunction.isCallable()) {
        gLog("ExporterExcel::ExporterExcel", CRIT) << "Exporter function not found in script" << path;
        m_loadError = QStringLiteral("Exporter function not found in script %1.").arg(path);
    }
}

// m_bytes is declared before m_engine and therefore outlives it, which is why its script values
// have to be dropped by hand.
ExcelScript::~ExcelScript()
{
    // The values belong to the engine: release them before it goes.
    m_bytes.forgetScriptValues();
    m_importFunction = QJSValue();
    m_exportFunction = QJSValue();
    m_guard = QJSValue();
}

QString ExcelScript::scriptPath()
{
    return dataDirectory().absoluteFilePath(QStringLiteral("scripts/excel-exporter.mjs"));
}

QByteArray ExcelScript::exportSheet(const QJSValue& table, const ScriptBytes::TableTexts* texts)
{
    if (!m_exportFunction.isCallable())
        fail(kExportContext + QLatin1Char('\n') + m_loadError);
    bool threw = false;
    if (texts)
        m_bytes.offerTable(table, *texts);
    const QJSValue result = guardedCall(m_exportFunction, table, threw);
    // Takes care of Error objects, whether thrown or returned. What gets past it with threw set is
    // another kind of value: after throw "no sheet" the message ends with "no sheet" on its second
    // line.
    checkResult(result, kExportContext);
    if (threw || !result.isString()) {
        gLog("ExcelScript", WARN) << "exportSheet returned no workbook text:" << result.toString();
        // A thrown value that is no Error object is the script's reason all the same.
        fail(threw ? kExportContext + QLatin1Char('\n') + result.toString() : kExportContext);
    }
    const QString text = result.toString();
    QByteArray bytes;
    // Base64 is decoded only when m_bytes does not take the text for an archive of its own. The
    // decoding reports no error, so the test for emptiness below is what catches a text that
    // yields no bytes.
    if (!m_bytes.takeArchive(text, bytes))
        bytes = QByteArray::fromBase64(text.toUtf8());
    if (bytes.isEmpty()) {
        gLog("ExcelScript", WARN) << "exportSheet returned an empty workbook";
        fail(kExportContext);
    }
    return bytes;
}

QJSValue ExcelScript::importSheet(const QByteArray& bytes)
{
    if (!m_importFunction.isCallable())
        fail(kImportContext + QLatin1Char('\n') + m_loadError);
    bool threw = false;
    const QString data = QString::fromLatin1(bytes.toBase64());
    // Pairs the Base64 text the script is about to receive with the bytes it was made from; it has
    // to happen before the call.
    m_bytes.offerArchive(data, bytes);
    const QJSValue result = guardedCall(m_importFunction, QJSValue(data), threw);
    // Stopped, whatever the library made of it (it may take the stop for a sheet it cannot read).
    if (m_bytes.readCancelled())
        fail(kImportContext + QLatin1Char('\n') + workbook::readCancelledMessage());
    checkResult(result, kImportContext);
    if (threw || !result.isArray()) {
        gLog("ExcelScript", WARN) << "importSheet returned no array of rows:" << result.toString();
        fail(threw ? kImportContext + QLatin1Char('\n') + result.toString() : kImportContext);
    }
    return result;
}

// Returns quietly for a value that is no Error object, undefined included, so callers still have
// to test the type. A TypeError with the message "x is null" is shown as "TypeError: x is null", a
// plain Error by its message alone.
void ExcelScript::checkResult(const QJSValue& value, const QString& context)
{
    if (!GJSEngine::isErrorObject(value))
        return;
    const QString name = property(value, "name");
    const QString message = property(value, "message");
    gLog("ExcelScript", WARN) << name + QStringLiteral(": ") + message + QStringLiteral(" (")
            + property(value, "fileName") + QLatin1Char(':') + property(value, "lineNumber") + QStringLiteral(")\n")
            + property(value, "stack");
    // The script's message is what the reader found wrong with the workbook: the user sees
    // it under the context. A plain Error needs no name before it.
    fail(context + QLatin1Char('\n')
         + (name == QLatin1String("Error") || name.isEmpty() ? message : name + QStringLiteral(": ") + message));
}

QJSValue ExcelScript::guardedCall(const QJSValue& function, const QJSValue& argument, bool& threw)
{
    const QJSValue outcome = m_guard.call({function, argument});
    // Comes before both ways out, so it also happens after an interrupted call.
    m_bytes.release();
    if (m_engine.hasError()) {
        // Only an interrupted engine gets past the guard.
        threw = true;
        return m_engine.catchError();
    }
    // A normal return has no "failed" property; the undefined value then converts to false.
    threw = outcome.property(QStringLiteral("failed")).toBool();
    return outcome.property(threw ? QStringLiteral("error") : QStringLiteral("value"));
}

// The context may already carry a reason after a line break; only the common prefix is added here.
void ExcelScript::fail(const QString& context)
{
    throw Error(QStringLiteral("Excel import/export failed: ") + context);
}
