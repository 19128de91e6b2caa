/*
 * Prepares a script engine with a start-up script and turns script failures into C++ errors. The
 * outcome of a script goes to reportError, which has checkError look for a failure, then logs it
 * and throws it. A pending exception belongs to the engine and not to the value at hand, so an
 * outcome has to be checked before the next script runs.
 */
#include "core/gjsengine.h"

#include "core/error.h"
#include "core/glogstream.h"

#include <QJSValueIterator>
#include <QUrl>

namespace {

const char kFacility[] = "GJSEngine";

// Evaluated once in every engine before any other script.
const QString kStartupScript =
    QStringLiteral("// Scripts written for Node reach the global object as `global`; a loader script\n"
                   "// installs a buffer module through it for the PHP parser library it contains.\n"
                   "global = this;\n"
                   "// required by 'path': the path library the scripts use reads the platform.\n"
                   "var process = { platform: \"macOS\" };\n");

// The engine names script files by URL ("file:///home/u/loader.mjs"); errors name the file as
// a path so that they can be shown and opened as such.
QString scriptFileName(const QString& name)
{
    if (!name.startsWith(QLatin1String("file:")))
        return name;
    return QUrl(name).toLocalFile();
}

} // namespace

GJSEngine::GJSEngine()
{
    installExtensions(QJSEngine::ConsoleExtension);
    QStringList stackTrace;
    const QJSValue result = evaluate(kStartupScript, QStringLiteral("GJsEngine"), 1, &stackTrace);
    // The stack trace also reveals a throw whose value is not an error object. The process ends
    // when the FATAL record is written, at the end of the statement below.
    if (!stackTrace.isEmpty() || result.isError() || hasError()) {
        // The start-up script is part of the installation: if it fails, the installation is broken.
        GLogStream(kFacility, FATAL) << result.toString() << "\n" << stackTrace.join(QLatin1Char('\n'));
    }
}

GJSEngine::~GJSEngine() = default;

std::optional<Error> GJSEngine::checkError(const QJSValue& value)
{
    QJSValue candidate;
    if (hasError()) {
        // Even `throw undefined` is an error: the pending exception alone decides.
        candidate = catchError();
    } else if (value.isError() || isErrorObject(value)) {
        candidate = value;
    } else {
        return std::nullopt;
    }
    QString fileName;
    // Stays -1 when the script error has no line number.
    int lineNumber = -1;
    if (candidate.hasProperty(QStringLiteral("fileName")))
        fileName = scriptFileName(candidate.property(QStringLiteral("fileName")).toString());
    if (candidate.hasProperty(QStringLiteral("lineNumber")))
        lineNumber = candidate.property(QStringLiteral("lineNumber")).toInt();
    return Error(candidate.toString(), fileName.isEmpty() ? QString() : fileName, lineNumber);
}

bool GJSEngine::isErrorObject(const QJSValue& value)
{
    if (value.isError())
        return true;
    // Compares constructor names up the prototype chain. An instance of `class MyError extends
    // Error` gives "MyError" and then "Error"; a plain object gives "Object", and its null
    // prototype ends the loop.
    for (QJSValue proto = value.prototype(); proto.isObject(); proto = proto.prototype()) {
        const QJSValue name = proto.property(QStringLiteral("constructor")).property(QStringLiteral("name"));
        if (name.toString() == QLatin1String("Error"))
            return true;
    }
    return false;
}

void GJSEngine::reportError(const QJSValue& value, const QString& context)
{
    // Takes a pending exception out of the engine, so it is not found again after the throw below.
    const std::optional<Error> error = checkError(value);
    if (!error)
        return;
    // Passed as const char* because the log puts quotes round a QString. The temporary byte array
    // lives until the statement ends.
    GLogStream(kFacility, CRIT) << QStringLiteral("%1: %2 (%3:%4)")
                                       .arg(context, error->message(), error->fileName())
                                       .arg(error->lineNumber())
                                       .toUtf8()
                                       .constData();
    throw Error(QStringLiteral("%1: %2").arg(context, error->message()), error->fileName(), error->lineNumber());
}

QString GJSEngine::stringify(const QJSValue& value)
{
    // Evaluating the bare name yields the function itself, which is then called with the value. A
    // value without JSON form, such as undefined, gives the text "undefined".
    const QJSValue function = evaluate(QStringLiteral("JSON.stringify"), QString(), 1);
    return function.call({value}).toString();
}

void GJSEngine::printChildProps(const QJSValue& value)
{
    QJSValueIterator it(value);
    while (it.hasNext()) {
        // The iterator starts before the first property, so it has to step before name and value
        // are read.
        it.next();
        GLogStream(Q_FUNC_INFO, WARN) << it.name() << ": " << it.value().toString();
    }
}
