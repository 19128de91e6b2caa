// libFuzzer target of the workbook reader: the archive (central directory, local headers,
// inflating, CRC-32), the plain sheet's reading with its limits, and the bridge's readSheet and
// unzipBase64 as the spreadsheet script calls them on import. Built and run by run.sh, never by
// the project's build.

#include "exchange/scriptbytes.h"
#include "exchange/workbookarchive.h"
#include "exchange/workbooksheet.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <cstddef>
#include <cstdint>

namespace {

struct Bridge
{
    QJSEngine engine;
    ScriptBytes bytes;

    Bridge()
    {
        QJSEngine::setObjectOwnership(&bytes, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(ScriptBytes::globalName(), engine.newQObject(&bytes));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    QList<workbook::Part> parts;
    QString error;
    if (workbook::readArchive(input, parts, error)) {
        workbook::PlainSheet sheet;
        workbook::readPlainSheet(parts, sheet, error);
    }

    // The importer's road: the archive offered with its Base64 text, readSheet, then (when it
    // leaves the workbook to the library) unzipBase64.
    static Bridge bridge;
    static int calls = 0;
    const QString base64 = QString::fromLatin1(input.toBase64());
    bridge.bytes.offerArchive(base64, input);
    const QJSValue rows = bridge.bytes.readSheet(base64);
    QList<QStringList> read;
    bridge.bytes.takeRowsRead(rows, read);
    if (bridge.engine.hasError())
        bridge.engine.catchError();
    else if (rows.isNull())
        bridge.bytes.unzipBase64(base64);
    if (bridge.engine.hasError())
        bridge.engine.catchError();
    bridge.bytes.release();
    bridge.bytes.forgetScriptValues();
    if (++calls % 256 == 0)
        bridge.engine.collectGarbage();
    return 0;
}
