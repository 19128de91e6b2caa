#include "scripthost.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringConverter>

QString ScriptFailure::toString() const
{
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
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    s.replace(QLatin1Char('@'), QStringLiteral("\\@"));
    return s;
}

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

void FakeImporter::setSourceText(const QStringList &, const QString &, const QString &,
                                 const QString &)
{
}

void FakeImporter::setSourceChanged(const QStringList &path)
{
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
    const int lines = int(utf8.left(err.offset).count('\n'));
    addError(QStringLiteral("JSON parse error: ") + err.errorString(), lineOffset + lines + 1);
    return true;
}

QString FakeCallbacks::guessLanguage(const QString &sampleText)
{
    samples.append(sampleText);
    return answer;
}

// ---------------------------------------------------------------- ScriptHost

ScriptHost::ScriptHost(const QString &scriptPath) : m_path(scriptPath)
{
    m_engine.installExtensions(QJSEngine::ConsoleExtension);
    // What the program's engine start-up script provides to every script.
    QJSValue global = m_engine.globalObject();
    global.setProperty(QStringLiteral("global"), global);
    QJSValue process = m_engine.newObject();
    process.setProperty(QStringLiteral("platform"), QStringLiteral("macOS"));
    global.setProperty(QStringLiteral("process"), process);

    const QJSValue module = m_engine.importModule(scriptPath);
    check(module, QStringLiteral("Failed to initialize loader script"), scriptPath);
    m_fileio = module.property(QStringLiteral("fileio"));
    m_info = module.property(QStringLiteral("info"));
    if (!m_fileio.isObject() || !m_info.isObject())
        throw ScriptFailure{QStringLiteral("Loader script does not define fileio/info"), scriptPath};
    for (const char *name : {"importData", "prepareExport", "saveTranslation", "getSaveFile"}) {
        if (!m_fileio.property(QLatin1String(name)).isCallable())
            throw ScriptFailure{QStringLiteral("Loader script does not define fileio/info"),
                                scriptPath};
    }
}

void ScriptHost::check(const QJSValue &result, const QString &context, const QString &file)
{
    QJSValue error;
    if (m_engine.hasError())
        error = m_engine.catchError();
    else if (result.isError())
        error = result;
    else
        return;
    ScriptFailure f;
    f.message = error.toString();
    const QString fileName = error.property(QStringLiteral("fileName")).toString();
    if (error.hasProperty(QStringLiteral("lineNumber")))
        f.line = error.property(QStringLiteral("lineNumber")).toInt();
    if (error.property(QStringLiteral("name")).toString() == QLatin1String("YAMLException")) {
        f.message = error.property(QStringLiteral("reason")).toString();
        f.line = error.property(QStringLiteral("mark")).property(QStringLiteral("line")).toInt() + 1;
    }
    f.file = (fileName.isEmpty() || fileName == file) ? file
                                                       : QStringLiteral("%1 / %2").arg(file, fileName);
    f.message = context + QStringLiteral(": ") + f.message;
    throw f;
}

QJSValue ScriptHost::call(const char *name, const QJSValueList &args, const QString &context,
                          const QString &file)
{
    QJSValue fn = m_fileio.property(QLatin1String(name));
    if (!fn.isCallable())
        return QJSValue();
    const QJSValue result = fn.callWithInstance(m_fileio, args);
    check(result, context, file);
    return result;
}

QVariantMap ScriptHost::inspect(const QString &text, FakeCallbacks *callbacks)
{
    if (text.trimmed().isEmpty() || !m_fileio.property(QStringLiteral("inspectFile")).isCallable())
        return {};
    QJSValue obj = m_engine.newQObject(callbacks);
    QJSEngine::setObjectOwnership(callbacks, QJSEngine::CppOwnership);
    m_engine.globalObject().setProperty(QStringLiteral("lexonedit"), obj);
    const QJSValue result = call("inspectFile", {QJSValue(text)},
                                 QStringLiteral("Failed to inspect translation file"), QString());
    m_engine.globalObject().setProperty(QStringLiteral("lexonedit"), QJSValue());
    return result.isObject() ? result.toVariant().toMap() : QVariantMap();
}

void ScriptHost::importData(const QString &text, const QString &format, QObject *importer)
{
    QJSValue obj = m_engine.newQObject(importer);
    QJSEngine::setObjectOwnership(importer, QJSEngine::CppOwnership);
    m_engine.globalObject().setProperty(QStringLiteral("lexonedit"), obj);
    if (text.trimmed().isEmpty())
        return;
    call("importData", {QJSValue(text), QJSValue(format)},
         QStringLiteral("Failed to import translation file"), QString());
}

static QJSValue toScriptArray(QJSEngine &engine, const QStringList &list)
{
    QJSValue a = engine.newArray(uint(list.size()));
    for (int i = 0; i < list.size(); ++i)
        a.setProperty(quint32(i), list.at(i));
    return a;
}

QString ScriptHost::save(const QString &path, const QVariantMap &configuration,
                         const QString &language, const QList<SaveItem> &items,
                         const QString &existing, bool sendArbMetadata)
{
    QJSValue config = m_engine.newObject();
    for (auto it = configuration.begin(); it != configuration.end(); ++it)
        config.setProperty(it.key(), m_engine.toScriptValue(it.value()));
    call("prepareExport", {QJSValue(path), config, QJSValue(language)},
         QStringLiteral("Failed to prepare saving file"), path);
    for (const SaveItem &item : items) {
        const QString joined = item.segments.join(QLatin1Char('.'));
        call("saveTranslation",
             {toScriptArray(m_engine, item.segments), QJSValue(item.text), QJSValue(QString()),
              QJSValue(QString())},
             QStringLiteral("Failed to save translation ") + joined, QString());
        if (sendArbMetadata) {
            const QString context = QStringLiteral("Failed to save metadata for ") + joined;
            call("setMetadata",
                 {toScriptArray(m_engine, item.segments), QJSValue(QStringLiteral("comment")),
                  QJSValue(item.comment)},
                 context, QString());
            QJSValue params = m_engine.newObject();
            for (const QString &name : item.parameterOrder)
                params.setProperty(name, m_engine.toScriptValue(item.parameters.value(name).toObject()));
            call("setMetadata",
                 {toScriptArray(m_engine, item.segments), QJSValue(QStringLiteral("parameters")),
                  params},
                 context, QString());
        }
    }
    const QJSValue result = call("getSaveFile", {QJSValue(existing)},
                                 QStringLiteral("Failed to save translation file"), path);
    if (result.isUndefined())
        return QString();
    const QString text = result.toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QString ScriptHost::readText(const QString &path, const QString &encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QByteArray bytes = f.readAll();
    if (!encoding.isEmpty()) {
        QStringDecoder decoder(encoding.toUtf8().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

QByteArray ScriptHost::encode(const QString &text, const QString &encoding)
{
    if (!encoding.isEmpty()) {
        QStringEncoder encoder(encoding.toUtf8().constData());
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return text.toUtf8();
}
