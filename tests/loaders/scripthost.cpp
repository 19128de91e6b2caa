/*
 * Runs a loader script for a test and records what the script reports. The host's constructor
 * loads the script once; inspecting, importing and saving then work on that loaded script, and an
 * Error thrown there leaves as a ScriptFailure, so a test has one type to catch. During an import
 * the script calls the importer's slots: translations are appended as entries, while descriptions,
 * comments and parameters go to the newest entry, so the order of the script's calls decides where
 * they land. Reading and encoding a file's text are static and need no loaded script.
 */
#include "scripthost.h"

#include "core/error.h"
#include "core/gjsengine.h"
#include "loaders/loaderscript.h"

#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QJsonParseError>
#include <QStringConverter>

QString ScriptFailure::toString() const
{
    // A negative line stands for "no line known" and is left out: "a.mjs:12: text" against "a.mjs:
    // text".
    return line >= 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                     : QStringLiteral("%1: %2").arg(file, message);
}

// ---------------------------------------------------------------- FakeImporter

void FakeImporter::setFileFormat(const QString &format)
{
    fileFormat = format;
}

void FakeImporter::addTranslation(const QStringList &path, const QString &translation,
                                  const QString &pluralForm)
{
    ImportedEntry e;
    e.path = path;
    e.text = translation;
    e.pluralForm = pluralForm;
    entries.append(e);
}

static QString escapeCompositePart(QString s)
{
    // The backslash has to be doubled first; done last, it would also double the backslashes put
    // before '|' and '@'. "a|b" becomes "a\|b".
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    s.replace(QLatin1Char('@'), QStringLiteral("\\@"));
    return s;
}

// Folds plural id and context into the last path segment and returns the path as stored, so the
// script can name the entry in later calls. Path menu, file with plural id "count" and context
// "verb" is stored as menu, "file | count @verb". The parts are escaped one by one, which keeps
// the separators distinct from the same characters inside a part.
QStringList FakeImporter::addTranslationWithContextAndPluralization(const QStringList &path,
                                                                    const QString &context,
                                                                    const QString &pluralId,
                                                                    const QString &translation,
                                                                    const QString &pluralForm)
{
    if (path.isEmpty()) {
        addError(QStringLiteral("empty translation path"));
        return path;
    }
    QStringList copy = path;
    QString last = escapeCompositePart(copy.last());
    if (!pluralId.isEmpty())
        last += QStringLiteral(" | ") + escapeCompositePart(pluralId);
    if (!context.isEmpty())
        last += QStringLiteral(" @") + escapeCompositePart(context);
    copy.last() = last;
    addTranslation(copy, translation, pluralForm);
    return copy;
}

// Takes the call so that a script can make it, but records nothing.
void FakeImporter::setSourceText(const QStringList &, const QString &, const QString &,
                                 const QString &)
{
}

void FakeImporter::setSourceChanged(const QStringList &path)
{
    // Searches from the newest entry back past the plural forms to the first entry without one.
    // The search ends there whether or not its path matches, so an older entry is not marked.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->pluralForm.isEmpty()) {
            if (it->path == path)
                it->sourceChanged = true;
            return;
        }
    }
}

void FakeImporter::setDescription(const QStringList &, const QString &description)
{
    // The path is ignored and the newest entry is amended; before the first entry the call has no
    // effect. The flag tells an empty description from one never set.
    if (entries.isEmpty())
        return;
    entries.last().hasDescription = true;
    entries.last().description = description;
}

void FakeImporter::setComment(const QStringList &, const QString &comment)
{
    if (entries.isEmpty())
        return;
    entries.last().hasComment = true;
    entries.last().comment = comment;
}

void FakeImporter::setParameters(const QStringList &, const QJsonObject &params,
                                 const QStringList &orderedParamNames)
{
    if (entries.isEmpty())
        return;
    // A QJsonObject does not keep insertion order, so the order comes from the name list. Names
    // without an object value are dropped, and the entry counts as having parameters even when the
    // list ends up empty.
    QList<QPair<QString, QJsonObject>> list;
    for (const QString &name : orderedParamNames) {
        const QJsonValue v = params.value(name);
        if (v.isObject())
            list.append({name, v.toObject()});
    }
    entries.last().hasParameters = true;
    entries.last().parameters = list;
}

void FakeImporter::addError(const QString &error, int lineNumber)
{
    errors.append({error, lineNumber});
}

bool FakeImporter::isSourceLanguage()
{
    return sourceLanguage;
}

void FakeImporter::proposeAsSourceLanguage()
{
    // A proposal is recorded only while the language is not the source language already.
    if (!sourceLanguage)
        proposedSourceLanguages.append(language);
}

bool FakeImporter::checkAndReportJsonError(const QString &jsonData, int lineOffset)
{
    const QByteArray utf8 = jsonData.toUtf8();
    QJsonParseError err;
    QJsonDocument::fromJson(utf8, &err);
    if (err.error == QJsonParseError::NoError)
        return false;
    // The parser gives a byte offset, so line feeds are counted in the UTF-8 bytes and not in the
    // QString. With two line feeds before the fault and a lineOffset of 10, the line reported is
    // 10 + 2 + 1 = 13.
    const int lines = int(utf8.left(err.offset).count('\n'));
    addError(QStringLiteral("JSON parse error: ") + err.errorString(), lineOffset + lines + 1);
    return true;
}

QString FakeCallbacks::guessLanguage(const QString &sampleText)
{
    // Keeps each sample asked about, so a test can check what the script sent; the answer is the
    // one the test set beforehand.
    samples.append(sampleText);
    return answer;
}

// ---------------------------------------------------------------- ScriptHost

namespace {

ScriptFailure failureOf(const Error &error)
{
    // Line numbers start at 1; anything lower becomes the -1 that ScriptFailure::toString takes as
    // no line.
    return ScriptFailure{error.message(), error.fileName(), error.lineNumber() >= 1 ? error.lineNumber() : -1};
}

} // namespace

ScriptHost::ScriptHost(const QString &scriptPath)
    : m_loader(std::make_unique<FileLoader>())
    , m_path(scriptPath)
{
    try {
        m_loader->loadScript(scriptPath);
    } catch (const Error &error) {
        throw failureOf(error);
    }
}

QJSEngine &ScriptHost::engine()
{
    return m_loader->script().engine();
}

QVariantMap ScriptHost::inspect(const QString &text, FakeCallbacks *callbacks)
{
    try {
        return m_loader->script().scriptInspectFile(QString(), text, callbacks);
    } catch (const Error &error) {
        throw failureOf(error);
    }
}

void ScriptHost::importData(const QString &text, const QString &format, QObject *importer)
{
    LoaderScript &script = m_loader->script();
    script.exposeImporterToScript(importer);
    // Withdraws the importer on every way out, a throw included, so the script is not left with an
    // importer that the caller may destroy after this call.
    const auto hide = qScopeGuard([&script] { script.exposeImporterToScript(nullptr); });
    try {
        script.scriptImportData(QString(), text, format);
    } catch (const Error &error) {
        throw failureOf(error);
    }
}

QString ScriptHost::save(const QString &path, const QVariantMap &configuration, const QString &language,
                         const QList<SaveItem> &items, const QString &existing, bool sendArbMetadata)
{
    QList<LoaderScript::ConfigurationMember> members;
    for (auto it = configuration.cbegin(); it != configuration.cend(); ++it)
        members.append({it.key(), it.value()});
    QList<FileLoader::ExportItem> exportItems;
    for (const SaveItem &item : items) {
        FileLoader::ExportItem exportItem;
        exportItem.segments = item.segments;
        exportItem.text = item.text;
        exportItem.comment = item.comment;
        // Walks parameterOrder because the JSON object has lost the order; a name without an
        // object value is exported with empty attributes.
        for (const QString &name : item.parameterOrder)
            exportItem.parameters.append({name, item.parameters.value(name).toObject()});
        exportItems.append(exportItem);
    }
    try {
        return m_loader->exportToScript(members, path, language, sendArbMetadata, exportItems, existing);
    } catch (const Error &error) {
        throw failureOf(error);
    }
}

QString ScriptHost::readText(const QString &path, const QString &encoding)
{
    try {
        return FileLoader::readFileForScript(path, encoding);
    } catch (const Error &) {
        // The reason for the failure is dropped here; callers see just the null string.
        return QString();
    }
}

QByteArray ScriptHost::encode(const QString &text, const QString &encoding)
{
    // An empty encoding name, or one QStringEncoder does not know, falls through to UTF-8.
    if (!encoding.isEmpty()) {
        QStringEncoder encoder(encoding.toUtf8().constData());
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return text.toUtf8();
}
