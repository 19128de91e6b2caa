#include "loaders/scripts/fileloader.h"

#include <QFileInfo>
#include <QScopeGuard>

#include "core/filetools.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/scripts/fileloaderinternal.h"
#include "loaders/scripts/scriptfiletext.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationimporterobject.h"

using namespace scriptfiletext;

FileLoader::FileLoader()
    : m_threadScripts(std::make_unique<ThreadScripts>())
{
}

FileLoader::~FileLoader() = default;

void FileLoader::loadScript(const QString& scriptPath)
{
    m_script.initLoaderScript(scriptPath);
    m_frameworkInfo.readInfo(m_script.info(), scriptPath);
    m_scriptPath = scriptPath;
    const QJSValue plainJson = m_script.fileio().property(QStringLiteral("plainJson"));
    m_plainJson.reset();
    if (plainJson.isObject() && plainJson.property(QStringLiteral("delimiter")).isString()) {
        const auto format = [&plainJson](const char* name) {
            const QJSValue value = plainJson.property(QLatin1String(name));
            return value.isString() ? value.toString() : QString();
        };
        // The shortcut stands for the script's saveFile: without it, files are saved otherwise.
        if (m_script.hasSaveFile()) {
            m_plainJson = PlainJson::Framework{plainJson.property(QStringLiteral("delimiter")).toString(),
                                               format("nestedFormat"), format("flatFormat")};
            if (const QString indent = format("indent"); !indent.isEmpty())
                m_plainJson->indent = indent;
            m_plainJson->flatFile = plainJson.property(QStringLiteral("flatFile")).toBool();
        }
    }
}

bool FileLoader::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                        QString& targetLanguage, QString& format, bool& textIds)
{
    const QString content = readFileForScript(path, encoding);
    QVariantMap answer;
    try {
        answer = m_script.scriptInspectFile(path, content);
    } catch (const LexonError&) {
        // A file the script cannot make sense of is simply not inspectable.
        return false;
    }
    const LanguageCodes codes;
    sourceLanguage = codes.normalizeCode(answer.value(QStringLiteral("sourceLanguage")).toString());
    targetLanguage = codes.normalizeCode(answer.value(QStringLiteral("targetLanguage")).toString());
    format = answer.value(QStringLiteral("format")).toString();
    textIds = answer.value(QStringLiteral("idType")).toString() == QLatin1String("text");
    return true;
}

void FileLoader::loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                                     const QString& encoding)
{
    // Read as bytes: Qt's text mode would also drop a carriage return that stands alone.
    const QByteArray bytes = FileTools::readFile(path, false);
    const QString content = textForScript(bytes, encoding, path);
    m_fileEncodings.setRead(path, encoding);
    if (const int line = utf8LineReadOtherwise(bytes, encoding))
        importer->addWarning(utf8ReadOtherwise(path, encoding, false), line);
    // A file of a known format that holds nothing unusual is read here as the script reads it.
    if (m_plainJson && !scriptRoadForced && !format.isEmpty() && !content.trimmed().isEmpty()) {
        const auto send = [importer](const PlainJson::ImportBatch& batch) {
            importer->addTranslations(batch.segments, batch.counts, batch.texts, QStringList(), batch.lines);
        };
        if (PlainJson::readTexts(content, m_plainJson->delimiter, m_plainJson->splits(format), send)) {
            ++programRoadReads;
            setLoaded(path, bytes, encoding);
            return;
        }
    }
    ThreadScriptUse use(*this);
    LoaderScript& script = use.script();
    script.exposeImporterToScript(importer);
    // The importer belongs to the caller's load; the script must not reach it afterwards.
    const auto hide = qScopeGuard([&script] {
        script.exposeImporterToScript(nullptr);
        // What the script made of the file is garbage now. Left to the engine, it piles up
        // over the files of a load and stays after it, with the file's text.
        script.collectGarbage();
    });
    script.scriptImportData(path, content, format);
    // Every save of the file is made from what this load read.
    setLoaded(path, bytes, encoding);
}

void FileLoader::setLoaded(const QString& path, const QByteArray& bytes, const QString& encoding)
{
    if (!m_loadedFiles.keepsFirstRead(path))
        m_loadedFiles.set(path, bytes, encoding);
}

QList<qsizetype> FileLoader::idsWithNotes(const Project& project, const QString& language, const QString& path,
                                          const QList<QStringList>& treePaths)
{
    if (!m_script.isLoaded() || m_frameworkInfo.usesCompositeNames() || treePaths.isEmpty() || !QFileInfo::exists(path))
        return {};
    QList<QStringList> keys;
    keys.reserve(treePaths.size());
    for (const QStringList& treePath : treePaths)
        keys.append(treePath.mid(segmentsSkipped(treePath)));
    const QByteArray bytes = FileTools::readFile(path, false);
    const QString encoding = project.encoding();
    const QString readEncoding =
        byteOrderMark(bytes) == ByteOrderMark::None ? m_fileEncodings.of(path, bytes, encoding) : encoding;
    const QString content = textForScript(bytes, readEncoding, path);
    ThreadScriptUse use(*this);
    return use.script().scriptNotedKeys(path, content, keys, savesMetadata(project.isPrimaryLanguage(language)));
}

qsizetype FileLoader::segmentsSkipped(const QStringList& treePath) const
{
    qsizetype skip = treePath.isEmpty() ? 0 : 1; // the package
    if (m_frameworkInfo.fileMode() == FileMode::LanguageDir && treePath.size() > skip)
        ++skip; // the file of a language folder
    return skip;
}

QString FileLoader::readFileForScript(const QString& path, const QString& encoding)
{
    // Read as bytes: Qt's text mode would also drop a carriage return that stands alone.
    return textForScript(FileTools::readFile(path, false), encoding, path);
}
