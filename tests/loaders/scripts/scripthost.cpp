/*
 * Runs a loader script for tests and records what it reports. ScriptHost owns a FileLoader whose
 * script is loaded on construction; inspecting and importing go to the loader's LoaderScript,
 * saving to exportToScript, and a core Error from these calls is rethrown as ScriptFailure. During
 * an import the script reports to the object inside RecordingImporter, which appends an entry per
 * translation and attaches later metadata to the latest entry with the same path. Metadata for a
 * path with no recorded translation is therefore dropped.
 */
#include "scripthost.h"

#include "core/error.h"
#include "core/gjsengine.h"
#include "loaders/scripts/loaderscript.h"

#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QJsonParseError>
#include <QStringConverter>

// A negative line means that no line is known, so the result is "file: message" instead of
// "file:3: message".
QString ScriptFailure::toString() const
{
    return line >= 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                     : QStringLiteral("%1: %2").arg(file, message);
}

// ---------------------------------------------------------------- RecordingImporter

RecordingImporter::RecordingImporter(const QString& language, bool sourceLanguage)
    : m_object(this)
{
    m_object.setLanguage(language, sourceLanguage);
}

RecordingImporter::~RecordingImporter() = default;

QList<ImportedError> RecordingImporter::errors() const
{
    QList<ImportedError> list;
    for (const LexonError& error : m_object.errors())
        list.append({error.message(), error.lineNumber()});
    return list;
}

// Searches backwards because a path can be recorded more than once, for instance once per plural
// form; the latest match wins. The pointer leads into `entries` and must not be kept past the next
// append. Returns nullptr when nothing matches.
ImportedEntry* RecordingImporter::lastEntry(const QStringList& path, bool singularOnly)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->path == path && (!singularOnly || it->pluralForm.isEmpty()))
            return &*it;
    }
    return nullptr;
}

void RecordingImporter::addTranslation(const QStringList& path, const QString&, const QString& pluralForm,
                                       const QString& text)
{
    ImportedEntry e;
    e.path = path;
    e.text = text;
    e.pluralForm = pluralForm;
    entries.append(e);
}

void RecordingImporter::setDescription(const QStringList& path, const QString& description)
{
    if (ImportedEntry* entry = lastEntry(path)) {
        entry->hasDescription = true;
        entry->description = description;
    }
}

void RecordingImporter::setComment(const QStringList& path, const QString& comment)
{
    if (ImportedEntry* entry = lastEntry(path)) {
        entry->hasComment = true;
        entry->comment = comment;
    }
}

void RecordingImporter::setParameters(const QStringList& path, const Parameters& parameters)
{
    if (ImportedEntry* entry = lastEntry(path)) {
        entry->hasParameters = true;
        entry->parameters = parameters;
    }
}

// Skips entries with a plural form, so the flag lands on the singular entry even when plural forms
// of the same path were recorded after it.
void RecordingImporter::setSourceChanged(const QStringList& path)
{
    if (ImportedEntry* entry = lastEntry(path, true))
        entry->sourceChanged = true;
}

QString FakeCallbacks::guessLanguage(const QString& sampleText)
{
    samples.append(sampleText);
    return answer;
}

// ---------------------------------------------------------------- ScriptHost

namespace {

// Line numbers below 1 become -1, the value toString() takes as "no line".
ScriptFailure failureOf(const Error& error)
{
    return ScriptFailure{error.message(), error.fileName(), error.lineNumber() >= 1 ? error.lineNumber() : -1};
}

} // namespace

ScriptHost::ScriptHost(const QString& scriptPath)
    : m_loader(std::make_unique<FileLoader>())
    , m_path(scriptPath)
{
    try {
        m_loader->loadScript(scriptPath);
    } catch (const Error& error) {
        throw failureOf(error);
    }
}

QJSEngine& ScriptHost::engine()
{
    return m_loader->script().engine();
}

QVariantMap ScriptHost::inspect(const QString& text, FakeCallbacks* callbacks)
{
    try {
        return m_loader->script().scriptInspectFile(QString(), text, callbacks);
    } catch (const Error& error) {
        throw failureOf(error);
    }
}

void ScriptHost::importData(const QString& text, const QString& format, QObject* importer)
{
    LoaderScript& script = m_loader->script();
    script.exposeImporterToScript(importer);
    // The guard takes the importer away from the script on return and on a throw alike, so the
    // engine keeps no pointer to an object the caller may destroy next.
    const auto hide = qScopeGuard([&script] { script.exposeImporterToScript(nullptr); });
    try {
        script.scriptImportData(QString(), text, format);
    } catch (const Error& error) {
        throw failureOf(error);
    }
}

QString ScriptHost::save(const QString& path, const QVariantMap& configuration, const QString& language,
                         const QList<SaveItem>& items, const QString& existing, bool sendArbMetadata)
{
    QList<LoaderScript::ConfigurationMember> members;
    for (auto it = configuration.cbegin(); it != configuration.cend(); ++it)
        members.append({it.key(), it.value()});
    QList<FileLoader::ExportItem> exportItems;
    for (const SaveItem& item : items) {
        FileLoader::ExportItem exportItem;
        exportItem.segments = item.segments;
        exportItem.text = item.text;
        exportItem.comment = item.comment;
        // A QJsonObject iterates its keys sorted, so the order comes from `parameterOrder`. A name
        // without an object in `parameters` is passed with an empty one.
        for (const QString& name : item.parameterOrder)
            exportItem.parameters.append({name, item.parameters.value(name).toObject()});
        exportItems.append(exportItem);
    }
    try {
        return m_loader->exportToScript(members, path, language, sendArbMetadata, exportItems, existing);
    } catch (const Error& error) {
        throw failureOf(error);
    }
}

QString ScriptHost::readText(const QString& path, const QString& encoding)
{
    try {
        return FileLoader::readFileForScript(path, encoding);
    } catch (const Error&) {
        return QString();
    }
}

// An empty or unknown encoding name falls back to UTF-8 instead of failing.
QByteArray ScriptHost::encode(const QString& text, const QString& encoding)
{
    if (!encoding.isEmpty()) {
        QStringEncoder encoder(encoding.toUtf8().constData());
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return text.toUtf8();
}
