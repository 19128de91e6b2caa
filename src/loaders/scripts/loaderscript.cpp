/*
 * Runs a loader script module in its own engine and turns its failures into LexonError.
 * initLoaderScript imports the module and keeps its functions; until then those members are
 * undefined and calls through them do nothing. The import, export and save methods convert their
 * arguments to script values and go through `call`, which runs the function inside a guard written
 * in script and passes any failure to throwFailure. Saving one file translation by translation
 * shares the path that scriptPrepareExport stores, so that call has to come first. scriptSaveFile
 * instead hands over a whole file at once, through a helper script that builds the items inside
 * the engine.
 */
#include "loaders/scripts/loaderscript.h"

#include <QObject>
#include <QScopeGuard>

#include "core/gjsengine.h"
#include "core/glogstream.h"
#include "loaders/scripts/importerscriptcallbacks.h"
#include "model/lexonerror.h"

namespace {

// The facility of every log entry made here, so an entry under this name may also come from a
// later import or save, through throwFailure.
const char kFacility[] = "LoaderScript::initLoaderScript";
const LexonErrorCode kLoaderUnusable = LexonErrorCode::Unusable;

const QString kMissingExports = QStringLiteral("Loader script does not define fileio/info");

// Every value handed into the engine on its own costs a wrapper and leaves garbage behind;
// saving hands over three flat lists per file instead, and the items are made here. The
// number of segments of each ID is one character of `counts`, which makes no value at all.
const QString kSaveFileFromLists =
    QStringLiteral("(function (saveFile, path, config, language, segments, counts, texts, existing,\n"
                   "                   folders) {\n"
                   "    var fileMeta = folders ? { folders: folders } : {};\n"
                   "    var items = new Array(texts.length);\n"
                   "    var at = 0;\n"
                   "    for (var i = 0; i < texts.length; ++i) {\n"
                   "        var n = counts.charCodeAt(i);\n"
                   "        items[i] = { segments: segments.slice(at, at + n), text: texts[i], meta: {} };\n"
                   "        at += n;\n"
                   "    }\n"
                   "    return saveFile.call(this, path, config, language, items, existing, fileMeta);\n"
                   "})");

} // namespace

// Both helper scripts are evaluated once here, before any module is imported. The parentheses
// around each function make it an expression, so evaluate gives back the function itself.
LoaderScript::LoaderScript()
    : m_engine(std::make_unique<GJSEngine>())
{
    // The outcome is always a fresh wrapper: { value } after a normal return, { failed, error }
    // after a throw. The separate flag matters because a script may throw anything, even
    // undefined, which could not be told from a result by looking at `error` alone.
    m_guardedCall = m_engine->evaluate(QStringLiteral("(function (f, self, args) {\n"
                                                      "    try { return { value: f.apply(self, args) }; }\n"
                                                      "    catch (e) { return { failed: true, error: e }; }\n"
                                                      "})"));
    m_saveFileFromLists = m_engine->evaluate(kSaveFileFromLists);
}

// Defined here and not in the header, where GJSEngine is only declared: destroying the unique_ptr
// needs the complete type.
LoaderScript::~LoaderScript() = default;

// Members are assigned only after every check has passed, so a module that is refused leaves the
// object as it was, and isLoaded stays false on a fresh one.
void LoaderScript::initLoaderScript(const QString& scriptPath)
{
    const QJSValue module = m_engine->importModule(scriptPath);
    // The import does not run through `call`, so its result and the engine's pending exception
    // have to be checked here before any export is read.
    scriptErrorToLexonError(module, QStringLiteral("Failed to initialize loader script"), scriptPath);

    const QJSValue fileio = module.property(QStringLiteral("fileio"));
    const QJSValue info = module.property(QStringLiteral("info"));
    if (!fileio.isObject() || !info.isObject()) {
        GLogStream(kFacility, CRIT) << scriptPath << "exports no fileio or info object";
        throw LexonError(kLoaderUnusable, kMissingExports, scriptPath, -1);
    }
    const QJSValue importData = fileio.property(QStringLiteral("importData"));
    const QJSValue prepareExport = fileio.property(QStringLiteral("prepareExport"));
    const QJSValue saveTranslation = fileio.property(QStringLiteral("saveTranslation"));
    const QJSValue getSaveFile = fileio.property(QStringLiteral("getSaveFile"));
    for (const QJSValue* required : {&importData, &prepareExport, &saveTranslation, &getSaveFile}) {
        if (!required->isCallable()) {
            GLogStream(kFacility, CRIT) << scriptPath << "lacks one of the fileio functions importData,"
                                        << "prepareExport, saveTranslation and getSaveFile";
            throw LexonError(kLoaderUnusable, kMissingExports, scriptPath, -1);
        }
    }
    m_fileio = fileio;
    m_info = info;
    // inspectFile, setMetadata, saveFile and saveWarnings are stored unchecked. Where the script
    // lacks one the member is undefined, and isCallable decides at the time of use.
    m_inspectFile = fileio.property(QStringLiteral("inspectFile"));
    m_importData = importData;
    m_prepareExport = prepareExport;
    m_saveTranslation = saveTranslation;
    m_setMetadata = fileio.property(QStringLiteral("setMetadata"));
    m_getSaveFile = getSaveFile;
    m_saveFile = fileio.property(QStringLiteral("saveFile"));
    m_saveWarnings = fileio.property(QStringLiteral("saveWarnings"));
}

QVariantMap LoaderScript::scriptInspectFile(const QString& path, const QString& content, QObject* callbacks)
{
    if (!m_inspectFile.isCallable() || content.trimmed().isEmpty())
        return {};
    // Declared outside the inner block so that it outlives the scope guard there: the global is
    // taken away before this object is destroyed, also when the call throws.
    ImporterScriptCallbacks ownCallbacks;
    exposeImporterToScript(callbacks ? callbacks : &ownCallbacks);
    QJSValue result;
    {
        // The callbacks die with this call; the script must not keep reaching them.
        const auto hide = qScopeGuard([this] { exposeImporterToScript(nullptr); });
        // The guard clears the global rather than restoring an earlier one. An importer exposed
        // before this call has to be exposed again afterwards.
        result = call(m_inspectFile, {QJSValue(content)}, QStringLiteral("Failed to inspect translation file"), path);
    }
    if (!result.isObject())
        return {};
    // An array also passes the isObject check, but it converts to a list variant, whose toMap is
    // empty.
    return result.toVariant().toMap();
}

void LoaderScript::collectGarbage()
{
    m_engine->collectGarbage();
}

void LoaderScript::exposeImporterToScript(QObject* importer)
{
    QJSValue global = m_engine->globalObject();
    if (!importer) {
        // The property stays on the global object with the value undefined; it is not deleted.
        global.setProperty(QStringLiteral("lexonedit"), QJSValue());
        return;
    }
    // The program owns what it exposes; the engine must never delete it.
    QJSEngine::setObjectOwnership(importer, QJSEngine::CppOwnership);
    // Ownership has to be set before this line: newQObject gives an object without explicit
    // ownership to the engine, whose garbage collector could then delete one that has no parent.
    global.setProperty(QStringLiteral("lexonedit"), m_engine->newQObject(importer));
}

// The script's return value is dropped and nothing is exposed here, so a script that reports
// through `lexonedit` needs exposeImporterToScript called first.
void LoaderScript::scriptImportData(const QString& path, const QString& content, const QString& format)
{
    if (content.trimmed().isEmpty())
        return;
    call(m_importData, {QJSValue(content), QJSValue(format)}, QStringLiteral("Failed to import translation file"),
         path);
}

void LoaderScript::scriptPrepareExport(const QJSValue& configuration, const QString& path, const QString& language)
{
    // Stored before the call, since the later calls per translation get no path of their own and
    // name this one in their errors.
    m_exportPath = path;
    call(m_prepareExport, {QJSValue(path), configuration, QJSValue(language)},
         QStringLiteral("Failed to prepare saving file"), path);
}

void LoaderScript::scriptSaveTranslation(const QStringList& segments, const QString& text, const QString& pluralId,
                                         const QString& context)
{
    // The segments are passed a second time for the error text: with {"menu", "open"} a failure
    // reads "Failed to save translation menu.open: ...".
    call(m_saveTranslation, {segmentsToScript(segments), QJSValue(text), QJSValue(pluralId), QJSValue(context)},
         QStringLiteral("Failed to save translation"), m_exportPath, &segments);
}

void LoaderScript::scriptSetMetadata(const QStringList& segments, const QString& key, const QJSValue& value)
{
    // `call` would skip a missing function as well; returning here saves building the segment
    // array for every ID.
    if (!m_setMetadata.isCallable())
        return;
    call(m_setMetadata, {segmentsToScript(segments), QJSValue(key), value},
         QStringLiteral("Failed to save metadata for"), m_exportPath, &segments);
}

QList<qsizetype> LoaderScript::scriptNotedKeys(const QString& path, const QString& content,
                                               const QList<QStringList>& keys, bool metadataSent)
{
    // Looked up on each call, unlike the functions kept by initLoaderScript, so a script that
    // replaces this property does change what runs.
    const QJSValue function = m_fileio.property(QStringLiteral("notedKeys"));
    if (!function.isCallable() || content.trimmed().isEmpty())
        return {};
    QJSValue array = m_engine->newArray(uint(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        array.setProperty(quint32(i), segmentsToScript(keys.at(i)));
    const QJSValue result = call(function, {QJSValue(content), array, QJSValue(metadataSent)},
                                 QStringLiteral("Failed to read the comments of"), path);
    QList<qsizetype> found;
    const qsizetype length = result.isArray() ? result.property(QStringLiteral("length")).toInt() : 0;
    for (qsizetype i = 0; i < length; ++i) {
        const int index = result.property(quint32(i)).toInt();
        // The indexes come from the script, so those outside `keys` are dropped: with three keys,
        // an answer of [0, 2, 5] gives 0 and 2. Callers can index `keys` with the result.
        if (index >= 0 && index < keys.size())
            found.append(index);
    }
    collectGarbage();
    return found;
}

void LoaderScript::scriptSetSegmentsMetadata(const QStringList& segments, const QString& key, const QStringList& value)
{
    scriptSetMetadata(segments, key, segmentsToScript(value));
}

void LoaderScript::scriptSetParametersMetadata(const QStringList& segments, const QString& key,
                                               const QList<Parameter>& parameters)
{
    scriptSetMetadata(segments, key, parametersToScript(parameters));
}

QString LoaderScript::scriptGetSaveFile(const QString& path, const QString& existingContent)
{
    return saveFileAnswer(
        call(m_getSaveFile, {QJSValue(existingContent)}, QStringLiteral("Failed to save translation file"), path));
}

// Needs a script with saveFile, so ask hasSaveFile first: `call` checks only the helper, which is
// always callable, and a missing saveFile would surface as a thrown type error. The counts must
// add up to the size of `segments`, with one count per text.
QString LoaderScript::scriptSaveFile(const QJSValue& configuration, const QString& path, const QString& language,
                                     const QStringList& segments, const QList<int>& segmentCounts,
                                     const QStringList& texts, const QString& existingContent,
                                     const QStringList* folders)
{
    QString counts;
    counts.reserve(segmentCounts.size());
    // Each count becomes one UTF-16 unit, so it must not exceed 65535. For segments a, b, c and
    // counts 2, 1 the helper reads 2 and slices [a, b], then reads 1 and slices [c].
    for (const int count : segmentCounts)
        counts.append(QChar(char16_t(count)));
    // `call` makes `fileio` the helper's `this`, which the helper passes on to saveFile. A null
    // `folders` becomes script null and gives an empty fileMeta, while an empty list is still an
    // array, so "folders" is then present and empty.
    return saveFileAnswer(
        call(m_saveFileFromLists,
             {m_saveFile, QJSValue(path), configuration, QJSValue(language), m_engine->toScriptValue(segments),
              QJSValue(counts), m_engine->toScriptValue(texts), QJSValue(existingContent),
              folders ? m_engine->toScriptValue(*folders) : QJSValue(QJSValue::NullValue)},
             QStringLiteral("Failed to save translation file"), path));
}

QList<LoaderScript::SaveWarning> LoaderScript::scriptTakeSaveWarnings(const QString& path)
{
    QList<SaveWarning> warnings;
    // Without a saveWarnings function this is undefined, the count below is 0 and the list comes
    // back empty.
    const QJSValue list = call(m_saveWarnings, {}, QStringLiteral("Failed to save translation file"), path);
    const int count = list.isArray() ? list.property(QStringLiteral("length")).toInt() : 0;
    for (int i = 0; i < count; ++i) {
        const QJSValue warning = list.property(quint32(i));
        const QJSValue line = warning.property(QStringLiteral("line"));
        // Only a number of at least 1 counts as a line; a missing line, 0 or a string gives -1.
        warnings.append({warning.property(QStringLiteral("message")).toString(),
                         line.isNumber() && line.toInt() > 0 ? line.toInt() : -1,
                         warning.property(QStringLiteral("written")).toBool()});
    }
    return warnings;
}

// Callers have to test the answer with isNull, not isEmpty: null means that nothing is to be
// written.
QString LoaderScript::saveFileAnswer(const QJSValue& result)
{
    if (result.isUndefined())
        return QString();
    QString text = result.toString();
    // An empty answer still means "write this": an empty file.
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

// A pending exception takes precedence over `value`. Returns normally only where there is neither
// an exception nor an error object.
void LoaderScript::scriptErrorToLexonError(const QJSValue& value, const QString& context, const QString& file)
{
    QJSValue failure = value;
    if (m_engine->hasError())
        failure = m_engine->catchError();
    else if (!GJSEngine::isErrorObject(value))
        return;
    throwFailure(failure, context, file);
}

// Never returns normally, which `call` relies on when it goes on to read the result.
void LoaderScript::throwFailure(const QJSValue& failure, const QString& context, const QString& file)
{
    // A thrown string or number is as much a failure as an error object; it only names no place.
    const Error error = m_engine->checkError(failure).value_or(Error(failure.toString()));
    QString message = error.message();
    // The place a failure names is the file the script read, and its line where the fault is
    // one of that file's (js-yaml's mark, the script's FileFault); a failure elsewhere names
    // the place in the program's own script, which is logged, not shown.
    int line = -1;
    if (failure.property(QStringLiteral("name")).toString() == QLatin1String("YAMLException")) {
        message = failure.property(QStringLiteral("reason")).toString();
        const QJSValue mark = failure.property(QStringLiteral("mark")).property(QStringLiteral("line"));
        line = mark.isNumber() ? mark.toInt() + 1 : -1;
    } else if (!failure.isError() && failure.property(QStringLiteral("line")).isNumber()) {
        // Taken as it stands, so such an object has to count its lines from 1.
        line = failure.property(QStringLiteral("line")).toInt();
    } else if (!error.fileName().isEmpty()) {
        GLogStream(kFacility, WARN) << context << "failed in" << error.fileName() << "line" << error.lineNumber()
                                    << "for" << file << ":" << message;
    }
    throw LexonError(kLoaderUnusable, context + QStringLiteral(": ") + message, file.isEmpty() ? QString() : file,
                     line < 1 ? -1 : line);
}

QJSValue LoaderScript::call(const QJSValue& function, const QJSValueList& arguments, const QString& context,
                            const QString& file, const QStringList* segments)
{
    if (!function.isCallable())
        return QJSValue();
    // Runs only on the failure paths. It captures by reference, which is fine because it is not
    // used after this call ends.
    const auto fullContext = [&]() -> QString {
        if (!segments)
            return context;
        return context + QLatin1Char(' ') + segments->join(QLatin1Char('.'));
    };
    QJSValue argumentArray = m_engine->newArray(uint(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i)
        argumentArray.setProperty(quint32(i), arguments.at(i));
    // The arguments match the guard's (f, self, args): the function, its `this` and the array that
    // apply spreads out.
    const QJSValue outcome = m_guardedCall.call({function, m_fileio, argumentArray});
    if (m_engine->hasError()) {
        // Only an interrupted engine gets past the guard.
        throwFailure(m_engine->catchError(), fullContext(), file);
    }
    if (outcome.property(QStringLiteral("failed")).toBool())
        throwFailure(outcome.property(QStringLiteral("error")), fullContext(), file);
    const QJSValue result = outcome.property(QStringLiteral("value"));
    // A function may also return an error object instead of throwing it; that counts as a failure
    // too.
    if (m_engine->hasError() || GJSEngine::isErrorObject(result))
        scriptErrorToLexonError(result, fullContext(), file);
    return result;
}

QJSValue LoaderScript::segmentsToScript(const QStringList& segments)
{
    QJSValue array = m_engine->newArray(uint(segments.size()));
    for (int i = 0; i < segments.size(); ++i)
        array.setProperty(quint32(i), segments.at(i));
    return array;
}

// The type has to match exactly: a member holding the integer 1 is left out, not turned into true
// or "1". Where a name occurs twice, the later value that is kept wins.
QJSValue LoaderScript::configurationToScript(const QList<ConfigurationMember>& members)
{
    QJSValue object = m_engine->newObject();
    for (const auto& [name, value] : members) {
        if (value.typeId() == QMetaType::Bool)
            object.setProperty(name, value.toBool());
        else if (value.typeId() == QMetaType::QString)
            object.setProperty(name, value.toString());
    }
    return object;
}

// A repeated parameter name keeps only the attributes of its last occurrence.
QJSValue LoaderScript::parametersToScript(const QList<Parameter>& parameters)
{
    QJSValue object = m_engine->newObject();
    for (const auto& [name, attributes] : parameters)
        object.setProperty(name, m_engine->toScriptValue(attributes));
    return object;
}
