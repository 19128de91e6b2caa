#include "loaders/scripts/fileloader.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QObject>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QStringDecoder>
#include <QStringEncoder>

#include "core/error.h"
#include "core/filetools.h"
#include "core/gjsengine.h"
#include "core/gstringconverter.h"
#include "core/strictutf8.h"
#include "loaders/scripts/plainjson.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/lineends.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/conceptparameters.h"
#include "model/editorconfiguration.h"
#include "model/encodingchangedwarning.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationimporterobject.h"
#include "model/translationorigin.h"
#include "model/translationsbylanguage.h"
#include "properties/propertybool.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

namespace {

// An empty name and every spelling of UTF-8 go through Qt's own UTF-8 codec.
bool isUtf8(const QString& encoding)
{
    const QString name = encoding.trimmed().toLower();
    return name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8");
}

// ISO-8859-1 by one of the names converters know it by: each byte is the code point of its
// value, so the text needs no converter and no byte can fail.
bool isLatin1(const QString& encoding)
{
    QString name = encoding.trimmed().toLower();
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char('_'));
    return name == QLatin1String("iso88591") || name == QLatin1String("latin1");
}

[[noreturn]] void unknownEncoding(const QString& encoding, const QString& path)
{
    throw Error(QCoreApplication::translate("FileLoader", "Unknown encoding '%1'").arg(encoding), path);
}

// What a byte-order mark at the start of a file says about its encoding. A mark outweighs the
// project's encoding: read as Latin-1, it would become part of the first key.
enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE, Utf32 };

ByteOrderMark byteOrderMark(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark::Utf8;
    if (head.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || head.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return ByteOrderMark::Utf32;
    if (head.startsWith("\xFF\xFE"))
        return ByteOrderMark::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return ByteOrderMark::Utf16BE;
    return ByteOrderMark::None;
}

qsizetype markLength(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::Utf8:
        return 3;
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE:
        return 2;
    default:
        return 0;
    }
}

QStringConverter::Encoding utf16Encoding(ByteOrderMark mark)
{
    return mark == ByteOrderMark::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

[[noreturn]] void notValidText(const QString& path, const QString& encoding)
{
    throw Error(
        FileTools::errorText(QCoreApplication::translate("FileLoader", "Failed to read %1: %2"), path,
                             QCoreApplication::translate("FileLoader", "the file is not valid %1 text").arg(encoding)),
        path);
}

// The bytes as text, given the byte-order mark they start with.
QString decode(const QByteArray& bytes, ByteOrderMark mark, const QString& encoding, const QString& path)
{
    if (mark == ByteOrderMark::Utf32)
        throw Error(FileTools::errorText(QCoreApplication::translate("FileLoader", "Failed to read %1: %2"), path,
                                         QCoreApplication::translate(
                                             "FileLoader", "UTF-32 text is not supported; save the file as UTF-8")),
                    path);
    const QByteArray body = bytes.mid(markLength(mark));
    if (mark == ByteOrderMark::Utf8)
        return decodeUtf8Strictly(body, path);
    if (mark != ByteOrderMark::None) {
        QStringDecoder decoder(utf16Encoding(mark), QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(body);
        if (decoder.hasError() || body.size() % 2 != 0)
            notValidText(path, QStringLiteral("UTF-16"));
        return text;
    }
    if (isUtf8(encoding))
        return decodeUtf8Strictly(bytes, path);
    if (isLatin1(encoding))
        return QString::fromLatin1(bytes);
    GStringConverter converter(encoding, QStringLiteral("UTF-8"));
    if (!converter.isValid())
        unknownEncoding(encoding, path);
    bool failed = false;
    const QByteArray utf8 = converter.convert(bytes, &failed);
    // Bytes left out now would be missing from the file after the next save.
    if (failed)
        notValidText(path, encoding);
    return QString::fromUtf8(utf8);
}

// A file's bytes as a script sees them: decoded, with every line end a LF. A CR alone ends a
// line as a CR LF does, as Java's properties and YAML read it; a save gives the lines the
// file's own line ends again.
QString textForScript(const QByteArray& bytes, ByteOrderMark mark, const QString& encoding, const QString& path)
{
    QString text = decode(bytes, mark, encoding, path);
    normaliseLineEnds(&text);
    return text;
}

QString textForScript(const QByteArray& bytes, const QString& encoding, const QString& path)
{
    return textForScript(bytes, byteOrderMark(bytes), encoding, path);
}

QByteArray encode(const QString& text, const QString& encoding, const QString& path)
{
    if (isUtf8(encoding))
        return text.toUtf8();
    GStringEncoder encoder(encoding);
    if (!encoder.isValid())
        unknownEncoding(encoding, path);
    bool failed = false;
    const QByteArray bytes = encoder.encode(text, &failed);
    if (failed)
        throw Error(FileTools::errorText(
                        QCoreApplication::translate("FileLoader", "Failed to write %1: %2"), path,
                        QCoreApplication::translate("FileLoader", "the text holds characters that %1 cannot represent")
                            .arg(encoding)),
                    path);
    return bytes;
}

// How a file is laid out, so that a save keeps it: its byte-order mark and its line ends. Worked
// out once from the bytes a save reads, and applied once to what it writes.
struct FileShape
{
    ByteOrderMark mark = ByteOrderMark::None;
    LineEnds ends = LineEnds::None;

    // Whether the bytes past the mark are the text a script sees, in UTF-8: read as UTF-8 and
    // without a line end that the script would see otherwise. A text worked out on them keeps
    // the mark and gets no CR LF.
    bool holdsScriptTextInUtf8(const QString& encoding) const
    {
        const bool utf8 = mark == ByteOrderMark::Utf8 || (mark == ByteOrderMark::None && isUtf8(encoding));
        return utf8 && (ends == LineEnds::None || ends == LineEnds::Lf);
    }
};

FileShape shapeOfBytes(const QByteArray& bytes)
{
    FileShape shape;
    shape.mark = byteOrderMark(bytes);
    if (shape.mark == ByteOrderMark::Utf16LE || shape.mark == ByteOrderMark::Utf16BE) {
        QString text = QStringDecoder(utf16Encoding(shape.mark)).decode(bytes);
        shape.ends = normaliseLineEnds(&text);
        return shape;
    }
    // The bytes of CR and LF are those characters in every other encoding a script's file has.
    shape.ends = lineEndsIn(bytes);
    return shape;
}

// The shape of the file at the path; that of a new file where it cannot be read.
FileShape shapeOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return shapeOfBytes(file.readAll());
}

// The script's text (lines ended by LF) with the line ends of the file.
QString withFileLineEnds(const QString& text, LineEnds ends)
{
    if (ends != LineEnds::CrLf && ends != LineEnds::Cr)
        return text;
    QString content = text;
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return withLineEnds(content, ends);
}

QByteArray encodeLike(const QString& text, const FileShape& shape, const QString& encoding, const QString& path)
{
    switch (shape.mark) {
    case ByteOrderMark::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE:
        return QStringEncoder(utf16Encoding(shape.mark), QStringConverter::Flag::WriteBom).encode(text);
    default:
        return encode(text, encoding, path);
    }
}

// The bytes of the script's text (lines ended by LF) as a file of that shape holds them: with
// its line ends, and with its byte-order mark, which the script never saw (and with it its
// encoding).
QByteArray bytesLike(const QString& text, const FileShape& shape, const QString& encoding, const QString& path)
{
    return encodeLike(withFileLineEnds(text, shape.ends), shape, encoding, path);
}

// Tells the threads apart for as long as the program runs; a thread's address may be
// taken again by a later one, which must not get an engine made on another's stack.
quint64 currentThreadToken()
{
    static std::atomic<quint64> next{1};
    thread_local const quint64 token = next++;
    return token;
}

} // namespace

/// The script engines of the worker threads. An engine checks the depth of its calls
/// against the stack of the thread that made it, so each thread has one of its own and
/// only that thread uses it. Between uses an engine belongs to no thread, so that the
/// loader may delete it from its own.
class FileLoader::ThreadScripts
{
public:
    std::unique_ptr<LoaderScript> take(quint64 thread)
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_scripts.find(thread);
        if (it == m_scripts.end())
            return nullptr;
        std::unique_ptr<LoaderScript> script = std::move(it->second);
        m_scripts.erase(it);
        return script;
    }

    void put(quint64 thread, std::unique_ptr<LoaderScript> script)
    {
        const QMutexLocker lock(&m_mutex);
        m_scripts[thread] = std::move(script);
    }

    std::vector<std::unique_ptr<LoaderScript>> takeAll()
    {
        std::vector<std::unique_ptr<LoaderScript>> scripts;
        const QMutexLocker lock(&m_mutex);
        for (auto& [thread, script] : m_scripts)
            scripts.push_back(std::move(script));
        m_scripts.clear();
        return scripts;
    }

private:
    QMutex m_mutex;
    std::unordered_map<quint64, std::unique_ptr<LoaderScript>> m_scripts;
};

/// The script for one call on the calling thread: the loader's own on the thread that
/// made the loader, else the thread's engine, made on its first use.
class FileLoader::ThreadScriptUse
{
public:
    explicit ThreadScriptUse(FileLoader& loader)
        : m_loader(loader)
    {
        if (QThread::currentThread() == loader.m_script.engine().thread()) {
            m_script = &loader.m_script;
            return;
        }
        m_thread = currentThreadToken();
        m_own = loader.m_threadScripts->take(m_thread);
        if (!m_own) {
            m_own = std::make_unique<LoaderScript>();
            m_own->initLoaderScript(loader.m_scriptPath);
        } else {
            m_own->engine().moveToThread(QThread::currentThread());
        }
        m_script = m_own.get();
    }

    ~ThreadScriptUse()
    {
        if (!m_own)
            return;
        m_own->engine().moveToThread(nullptr);
        m_loader.m_threadScripts->put(m_thread, std::move(m_own));
    }

    ThreadScriptUse(const ThreadScriptUse&) = delete;
    ThreadScriptUse& operator=(const ThreadScriptUse&) = delete;

    LoaderScript& script() { return *m_script; }

private:
    FileLoader& m_loader;
    LoaderScript* m_script = nullptr;
    std::unique_ptr<LoaderScript> m_own;
    quint64 m_thread = 0;
};

namespace {
std::atomic<bool> scriptRoadForced{false};
std::atomic<quint64> programRoadReads{0};
std::atomic<quint64> programRoadSaves{0};
} // namespace

void FileLoader::forceScriptRoad(bool forced)
{
    scriptRoadForced = forced;
}

FileLoader::ProgramRoads FileLoader::programRoadsTaken()
{
    return {programRoadReads, programRoadSaves};
}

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

void FileLoader::releaseConcurrentResources()
{
    m_threadScripts->takeAll();
}

void FileLoader::releaseThreadResources()
{
    m_threadScripts->take(currentThreadToken());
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

void FileLoader::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                                     IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareTranslationFile(project, language, node), reporter);
}

PreparedTranslationFile FileLoader::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                           const QString& language, TreeNode* node)
{
    PreparedTranslationFile prepared;
    prepared.write = false;
    // A loader without a script has no getSaveFile and so never writes.
    if (!m_script.isLoaded())
        return prepared;
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty()) {
        qWarning() << "Empty path, won't save language" << language << ", tree node" << node->translationId(FullId);
        return prepared;
    }
    // Within a save the walk over every ID is made once for all languages.
    const TranslationsByLanguage* index = TreeSnapshotScope::translationsByLanguage(project.data(), node);
    // In the file's own order, new IDs where the order setting places them; in the setting's
    // order once the user changed it.
    QList<TranslationToSave> entries = index ? collectTranslationsForFile(*index, node, *project, language, path)
                                             : collectTranslationsForFile(node, *project, language, path);
    return prepareFile(project, language, node, path, std::move(entries));
}

std::optional<PreparedTranslationFile> FileLoader::prepareFileWithoutTexts(const QSharedPointer<Project>& project,
                                                                           const QString& language, const QString& path)
{
    if (!m_script.isLoaded() || !QFileInfo(path).isFile())
        return std::nullopt;
    const QByteArray diskBytes = FileTools::readFile(path, false);
    if (m_frameworkInfo.modifiesExistingFiles()) {
        PreparedTranslationFile prepared = prepareFile(project, language, nullptr, path, {});
        // A file the script leaves as it is stays: nothing it holds is the tree's to take.
        if (!prepared.write || prepared.path != path)
            return prepared;
        // What the writer makes of no texts in a new file is all a file without texts needs:
        // a file that holds more than that (blanks aside) holds what the tree does not show.
        QString skeleton;
        {
            ThreadScriptUse use(*this);
            const auto collect = qScopeGuard([&use] { use.script().collectGarbage(); });
            skeleton = exportToScript(use.script(), configurationMembers(*project), path, language,
                                      project->isPrimaryLanguage(language), {}, QString(), std::nullopt);
            use.script().scriptTakeSaveWarnings(path);
        }
        const auto withoutBlanks = [](QString text) { return text.removeIf([](QChar c) { return c.isSpace(); }); };
        const QString left = textForScript(prepared.bytes, project->encoding(), path);
        if (skeleton.isNull() || withoutBlanks(left) != withoutBlanks(skeleton))
            return prepared;
    }
    m_loadedFiles.keepRemoved(path, diskBytes);
    m_keptFiles.set(path, QByteArray(), false);
    return std::nullopt;
}

PreparedTranslationFile FileLoader::prepareFile(const QSharedPointer<Project>& project, const QString& language,
                                                TreeNode* node, const QString& path, QList<TranslationToSave> entries)
{
    PreparedTranslationFile prepared;
    prepared.write = false;
    const QString encoding = project->encoding();
    QString existingContent;
    // Every save of a file this loader read is made from the bytes that load read (the file's
    // entries as loaded), whatever a save wrote since: an entry nobody changed is copied from
    // them, and after an undo the file gets those bytes back. A file it has not read (one a
    // save of this session made) is made from the bytes on disk; one on neither is new.
    // A file that does not exist yet is simply new, and written whole (also one set aside to
    // be written afresh); one that exists but cannot be read or decoded must stop the save, or
    // the script would write it again from nothing and drop what it held.
    // A file a save of this session removed (its texts went) is written again, once an undo
    // brought them back, from the bytes its load read.
    const bool onDisk = QFileInfo::exists(path);
    std::optional<LoadedFiles::File> loaded =
        m_frameworkInfo.modifiesExistingFiles() ? m_loadedFiles.find(path) : std::nullopt;
    const bool removedBySave = !onDisk && loaded && loaded->removed && loaded->kept();
    if (!onDisk && !removedBySave) {
        m_loadedFiles.forget(path);
        loaded.reset();
    }
    QByteArray diskBytes;
    if (onDisk && m_frameworkInfo.modifiesExistingFiles())
        diskBytes = FileTools::readFile(path, false);
    // Until a save writes over them, the disk holds the loaded bytes; where it holds others
    // that no save of this session wrote (another program's, which the save was told to
    // write over), those are the base.
    const bool diskHoldsLoaded = loaded && LoadedFiles::holdsLoaded(*loaded, diskBytes);
    if (loaded && !loaded->kept() && !diskHoldsLoaded)
        loaded.reset();
    const bool modifies = m_frameworkInfo.modifiesExistingFiles() && (onDisk || removedBySave);
    // Else the base is the loaded bytes a save kept, unpacked only where the save is worked out.
    const bool baseKept = loaded && !diskHoldsLoaded;
    QByteArray existingBytes = baseKept ? QByteArray() : diskBytes;
    // A file read before the project's encoding changed is still in the encoding it was read
    // in: it is decoded in that one and written in the new one (a byte-order mark decides
    // both alike).
    const QString readEncoding = [&] {
        if (!modifies || byteOrderMark(baseKept ? loaded->head : existingBytes) != ByteOrderMark::None)
            return encoding;
        return loaded ? loaded->encoding : m_fileEncodings.of(path, existingBytes, encoding);
    }();
    const bool converts = readEncoding != encoding;
    // Without empty entries saved, no file gains one the user gave no text, the source
    // language's file included: a runtime reads a key that is missing from the file of
    // another language (its default file), and one with an empty value as it stands.
    // Where the runtime falls back to another file's text for a missing key only, a text the
    // user emptied leaves the file too; where it shows an empty value as it is, an empty
    // entry the file holds was written on purpose and stays (the script tells which is which).
    if (!project->editorConfiguration()->saveEmptyTranslationsProperty()->value()) {
        const bool keepsHeldEmpty = m_frameworkInfo.runtimeShowsEmptyTexts();
        entries.removeIf([keepsHeldEmpty](const TranslationToSave& entry) {
            return !entry.translation()->hasText()
                && (!keepsHeldEmpty || entry.translation()->sortId() == Translation::NoSortId);
        });
    } else if (node && modifies) {
        // With them saved, an ID the unit's files gave that this file does not hold gets an
        // empty entry only where this session gave it a translation here (an ID added, pasted,
        // copied or moved in from another unit): one for every ID another language's file holds
        // would change the file for nothing the user did in it, and an undo would not give the
        // file its bytes back. A new file gets one for every ID.
        const quint64 unit = node->serial();
        entries.removeIf([unit](const TranslationToSave& entry) {
            const Translation* translation = entry.translation();
            return !translation->hasText() && translation->sortId() == Translation::NoSortId
                && entry.node()->isConcept() && static_cast<const ConceptNode*>(entry.node())->origin().readFrom(unit);
        });
    }
    // What the script would be told of each translation, made only where the script, or the
    // inputs of the save, need it.
    QList<ExportItem> items;
    bool itemsMade = false;
    const auto makeItems = [&] {
        if (itemsMade)
            return;
        items.reserve(entries.size());
        for (const TranslationToSave& entry : entries)
            items.append(exportItem(entry.node(), entry.translation()));
        if (node)
            addOrigins(*project, node, entries, items);
        itemsMade = true;
    };
    // Where the folders of the file went, for the scripts that take a folder whole with what
    // stands beside its key (its comments) and in it: only where one moved. A folder no ID is
    // left in loses its texts as each of them goes, and keeps what the project does not show.
    // Asked for every language's file of the unit: looked for once within the save.
    const bool moved = node && TreeSnapshotScope::anyFolderMoved(project.data(), node);
    const auto folders = [&] {
        return std::optional<QStringList>(
            node ? folderMovesForScript(TreeSnapshotScope::folderMoves(project.data(), node)) : QStringList());
    };
    QList<LoaderScript::ConfigurationMember> configuration = configurationMembers(*project);
    // Where the file keeps the empty entries it holds, the script tells them from a text the
    // user emptied, which leaves the file when empty entries are not saved: the file's own
    // text decides, so a save with an empty entry goes to the script.
    bool emptyEntries = false;
    if (m_frameworkInfo.runtimeShowsEmptyTexts()
        && !project->editorConfiguration()->saveEmptyTranslationsProperty()->value()) {
        configuration.append({QStringLiteral("emptiedTextsLeave"), true});
        emptyEntries = std::any_of(entries.cbegin(), entries.cend(),
                                   [](const TranslationToSave& entry) { return !entry.translation()->hasText(); });
    }
    const bool primaryLanguage = project->isPrimaryLanguage(language);
    // A file that a save from the same inputs gave back as it was stays as it is. Without
    // inputs kept for the file, they are worked out only for a save that gives its bytes back.
    QByteArray inputs;
    const auto workOutInputs = [&] {
        makeItems();
        return saveInputs(configuration, path, language, encoding, primaryLanguage, items,
                          moved ? folders() : std::nullopt, baseKept ? &loaded->digest : nullptr, diskBytes);
    };
    if (modifies && m_keptFiles.has(path)) {
        inputs = workOutInputs();
        if (m_keptFiles.contains(path, inputs)) {
            prepared.path = path;
            return prepared;
        }
    }
    // A file that holds just the saved texts in the writer's layout needs no script engine.
    // m_plainJson is there only where the script has saveFile; the engines of other
    // threads are not asked here. The rewrite reads the IDs' segments where the nodes keep
    // them and the texts as the translations keep them; no item is made unless it declines.
    // It works on the file's bytes where they are the script's text in UTF-8.
    // A folder moved whole takes what the file holds in it beyond the texts: the script's
    // document does that. A file of texts alone has nothing beyond them but the spelling of
    // its keys and texts, and the rewrite, which declines any other file and one that spells
    // them otherwise than the writer where texts go to new keys, gives what the script gives
    // there, key by key.
    // A test may force the script's road for every file (forceScriptRoad).
    const bool plainRoad = m_plainJson && !emptyEntries && !scriptRoadForced;
    const bool plainFromTree = plainRoad && savesFromTree(primaryLanguage);
    PlainJson::Placement placement;
    if (m_plainJson)
        placement = PlainJson::Placement::of(*m_plainJson, configuredFormat(configuration));
    // The file's shape, read once: what it is written like, whichever road gives its text.
    if (baseKept)
        existingBytes = loaded->unpacked(path);
    const FileShape shape = modifies ? shapeOfBytes(existingBytes) : shapeOf(path);
    // A file that holds nothing but blanks stays as it is while no text goes into it: what the
    // writer makes of no texts is nothing the user asked for.
    if (modifies && entries.isEmpty()
        && QByteArrayView(existingBytes).sliced(markLength(shape.mark)).trimmed().isEmpty()) {
        prepared.path = path;
        return prepared;
    }
    std::optional<QByteArray> bytes;
    // Whether the bytes came without the script engine.
    bool plainMade = false;
    if (plainFromTree && modifies && !converts && shape.holdsScriptTextInUtf8(encoding)) {
        const qsizetype markSize = markLength(shape.mark);
        const PlainJson::RewrittenBytes rewritten =
            plainJsonSaveBytes(entries, QByteArrayView(existingBytes).sliced(markSize), placement);
        // A file that holds just the saved texts, in another order (one of another tool), is
        // left as it is: nothing it stores changed, and the order alone is no reason to write it.
        if (rewritten.outcome == PlainJson::RewrittenBytes::Outcome::Unchanged || rewritten.orderOnly)
            bytes = existingBytes;
        else if (rewritten.outcome == PlainJson::RewrittenBytes::Outcome::Changed)
            bytes = markSize ? existingBytes.left(markSize) + rewritten.bytes : rewritten.bytes;
        plainMade = bytes.has_value();
        programRoadSaves += plainMade ? 1 : 0;
    }
    if (!bytes) {
        // Decoded only for the script: the bytes of a file left alone decoded when it was read.
        if (modifies)
            existingContent = textForScript(existingBytes, shape.mark, readEncoding, path);
        QString text;
        if (plainFromTree) {
            text = plainJsonSave(entries, existingContent, placement);
        } else if (plainRoad) {
            makeItems();
            if (savesFromLists(true, primaryLanguage, items))
                text = plainJsonSave(items, existingContent, placement);
        }
        plainMade = !text.isNull();
        programRoadSaves += plainMade ? 1 : 0;
        if (text.isNull()) {
            makeItems();
            ThreadScriptUse use(*this);
            // What the script made of the file is garbage once its text is back. Left to the
            // engine, it stays with the thread's engine until the save ends, on every thread at once.
            const auto collect = qScopeGuard([&use] { use.script().collectGarbage(); });
            try {
                text = exportToScript(use.script(), configuration, path, language, primaryLanguage, items,
                                      existingContent, moved ? folders() : std::nullopt);
            } catch (...) {
                // What a failed save found must not be told with the next file.
                try {
                    use.script().scriptTakeSaveWarnings(path);
                } catch (const LexonError&) {
                }
                throw;
            }
            // What the script left as it was, where the user changed it, is told before the file.
            // A text written in another form than the file had is told after the write: the
            // file holds it, so the save keeps it as saved.
            for (const LoaderScript::SaveWarning& warning : use.script().scriptTakeSaveWarnings(path)) {
                auto told = std::make_shared<const LexonWarning>(warning.message, path, warning.line);
                (warning.written ? prepared.warningsAfterWrite : prepared.warningsBeforeWrite).append(told);
            }
        }
        if (text.isNull())
            return prepared;
        if (shape.ends == LineEnds::Mixed) {
            keepMixedLineEnds(path, text, modifies ? existingContent : readFileForScript(path, encoding), prepared);
            if (modifies)
                m_keptFiles.set(path, QByteArray(), false);
            return prepared;
        }
        bytes = bytesLike(text, shape, encoding, path);
    }
    prepared.path = path;
    prepared.bytes = *bytes;
    prepared.write = true;
    if (removedBySave)
        m_loadedFiles.setRestored(path);
    // The loaded bytes the disk holds are kept before this save writes over them.
    if (diskHoldsLoaded)
        m_loadedFiles.keepBefore(path, diskBytes, loaded->digest, prepared.bytes);
    // The bytes on disk tell whether the save changes the file's encoding: once a save wrote
    // them in the project's, a later one does not.
    const bool diskConverts = onDisk && byteOrderMark(diskBytes) == ByteOrderMark::None
        && m_fileEncodings.of(path, diskBytes, readEncoding) != encoding;
    if (converts && prepared.bytes != diskBytes)
        m_fileEncodings.setPrepared(path, prepared.bytes, encoding);
    if (converts && diskConverts && prepared.bytes != diskBytes) {
        prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
            tr("'%1' was read in %2 and is written in %3 now, the project's encoding."), QFileInfo(path).fileName(),
            readEncoding, encoding));
    }
    if (modifies) {
        // A save that told of a text it left out is no save to be skipped next time.
        const bool kept = onDisk && prepared.bytes == diskBytes && prepared.warningsBeforeWrite.isEmpty();
        // Without the script, the next save finds the file as it is about as fast as it would
        // work out the inputs (an added language's save kept every other file, and worked them
        // out for each): they are kept for files the script made, whose next save they spare.
        const bool keepInputs = kept && !plainMade;
        if (keepInputs && inputs.isNull())
            inputs = workOutInputs();
        m_keptFiles.set(path, inputs, keepInputs);
    }
    return prepared;
}

QByteArray FileLoader::saveInputs(const QList<LoaderScript::ConfigurationMember>& configuration, const QString& path,
                                  const QString& language, const QString& encoding, bool primaryLanguage,
                                  const QList<ExportItem>& items, const std::optional<QStringList>& folders,
                                  const QByteArray* keptDigest, const QByteArray& diskBytes) const
{
    // Everything the script is handed, and the bytes its text is written like.
    SaveInputs inputs;
    inputs.addText(m_scriptPath);
    inputs.addText(path);
    inputs.addText(language);
    inputs.addText(encoding);
    inputs.addFlag(primaryLanguage);
    // The bytes the save is made from: the disk's, or the loaded ones a save kept, which their
    // digest tells; the disk's are what the bytes made are compared with.
    inputs.addFlag(keptDigest != nullptr);
    if (keptDigest)
        inputs.addBytes(keptDigest);
    inputs.addBytes(&diskBytes);
    inputs.addText(QString::number(configuration.size()));
    for (const auto& [name, value] : configuration) {
        inputs.addText(name);
        inputs.addText(QString::fromLatin1(value.typeName()));
        inputs.addText(value.toString());
    }
    inputs.addText(QString::number(items.size()));
    for (const ExportItem& item : items) {
        inputs.addFlag(item.sourceChanged);
        inputs.addFlag(item.sendsComment);
        inputs.addFlag(item.sendsParameters);
        for (const QString* text : {&item.text, &item.pluralId, &item.context, &item.pluralForm, &item.comment})
            inputs.addText(*text);
        inputs.addText(QString::number(item.segments.size()));
        for (const QString& segment : item.segments)
            inputs.addText(segment);
        inputs.addText(QString::number(item.origin.size()));
        for (const QString& segment : item.origin)
            inputs.addText(segment);
        inputs.addText(QString::number(item.parameters.size()));
        for (const auto& [name, attributes] : item.parameters) {
            inputs.addText(name);
            const QByteArray json = QJsonDocument(attributes).toJson(QJsonDocument::Compact);
            inputs.addBytes(&json);
        }
    }
    inputs.addFlag(folders.has_value());
    if (folders) {
        inputs.addText(QString::number(folders->size()));
        for (const QString& folder : *folders)
            inputs.addText(folder);
    }
    return inputs.result();
}

FileLoader::ExportItem FileLoader::exportItem(const TreeNode* node, const Translation* translation) const
{
    ExportItem item;
    // Copied once from the node's own list, which other threads read at the same time.
    const QStringList& treePath = node->treePathProperty()->valueRef();
    const qsizetype skip = segmentsSkipped(treePath);
    QStringList segments;
    segments.reserve(treePath.size() - skip);
    for (qsizetype i = skip; i < treePath.size(); ++i)
        segments.append(treePath.at(i));
    if (m_frameworkInfo.usesCompositeNames() && !segments.isEmpty()) {
        const CompositeNameParts parts = splitCompositeName(segments.last());
        segments.last() = parts.id;
        item.pluralId = parts.pluralId;
        item.context = parts.context;
    }
    item.segments = segments;
    item.text = translation->text();
    item.pluralForm = translation->pluralForm();
    item.sourceChanged = translation->isSourceChanged();
    if (const auto* conceptNode = dynamic_cast<const ConceptNode*>(node)) {
        item.comment = conceptNode->comment();
        for (const ConceptParameter& parameter : conceptNode->parametersProperty()->parameters())
            item.parameters.append({parameter.name(), parameter.attributes()});
        // What the load gave the ID stays as the files hold it: the template's metadata is not
        // replaced by another file's (the source language switched), only by an edit.
        const TranslationOrigin& origin = conceptNode->origin();
        if (origin.isSet() && !origin.copied) {
            const TranslationNotesDigests& read = origin.notes;
            item.sendsComment = !read.commentKnown || read.comment != commentDigest(item.comment);
            item.sendsParameters = !read.parametersKnown || read.parameters != parametersDigest(*conceptNode);
        }
    }
    return item;
}

void FileLoader::addOrigins(const Project& project, const TreeNode* unit, const QList<TranslationToSave>& entries,
                            QList<ExportItem>& items) const
{
    if (m_frameworkInfo.usesCompositeNames())
        return;
    QList<ConceptNode*> ids;
    QSet<const ConceptNode*> seen;
    for (const TranslationToSave& entry : entries) {
        auto* idNode = dynamic_cast<ConceptNode*>(entry.node());
        if (idNode && !seen.contains(idNode)) {
            seen.insert(idNode);
            ids.append(idNode);
        }
    }
    const TranslationIdOrigins origins(project, unit, ids);
    if (!origins.anyMoved())
        return;
    for (qsizetype i = 0; i < entries.size() && i < items.size(); ++i) {
        const auto* idNode = dynamic_cast<const ConceptNode*>(entries.at(i).node());
        if (!idNode)
            continue;
        const QString previous = origins.previousId(idNode);
        if (previous.isEmpty() || previous == idNode->translationId(WithoutPackageAndFile))
            continue;
        // The script finds the entry under the segments it had, and takes it along with what
        // the file holds around it.
        const QStringList& path = idNode->origin().treePath;
        items[i].origin = path.mid(segmentsSkipped(path));
    }
}

QStringList FileLoader::folderMovesForScript(const QList<FolderMove>& moves)
{
    // Each folder's path and where it went, the segments joined by a character no key holds
    // in a file the project reads.
    QStringList folders;
    const QChar separator(0);
    for (const FolderMove& move : moves)
        folders << move.from.join(separator) << move.to.join(separator);
    return folders;
}

QList<LoaderScript::ConfigurationMember> FileLoader::configurationMembers(const Project& project)
{
    QList<LoaderScript::ConfigurationMember> members;
    const PropertyStructDynamic* configuration = project.configuration();
    if (!configuration)
        return members;
    for (const QString& name : configuration->memberNames()) {
        const Property* member = configuration->member(name);
        if (!member)
            throw ErrorDoesNotExist(tr("requested undefined property '%1'").arg(name));
        if (const auto* option = dynamic_cast<const PropertyEnum*>(member))
            members.append({name, option->value().name()});
        else if (const auto* text = dynamic_cast<const PropertyString*>(member))
            members.append({name, text->value()});
        else if (const auto* file = dynamic_cast<const PropertyFilename*>(member))
            members.append({name, file->value().path()});
        else if (const auto* flag = dynamic_cast<const PropertyBool*>(member))
            members.append({name, flag->value()});
    }
    return members;
}

QString FileLoader::exportToScript(const QList<LoaderScript::ConfigurationMember>& configuration, const QString& path,
                                   const QString& language, bool primaryLanguage, const QList<ExportItem>& items,
                                   const QString& existingContent, const std::optional<QStringList>& folders)
{
    return exportToScript(m_script, configuration, path, language, primaryLanguage, items, existingContent, folders);
}

QString FileLoader::exportToScript(LoaderScript& script, const QList<LoaderScript::ConfigurationMember>& configuration,
                                   const QString& path, const QString& language, bool primaryLanguage,
                                   const QList<ExportItem>& items, const QString& existingContent,
                                   const std::optional<QStringList>& folders)
{
    const QString framework = m_frameworkInfo.name();
    const bool arbMetadata = framework == QLatin1String("arb") && primaryLanguage;
    const bool gettextMetadata = framework == QLatin1String("gettext");
    if (savesFromLists(script.hasSaveFile(), primaryLanguage, items)) {
        QStringList segments;
        QList<int> segmentCounts;
        QStringList texts;
        segmentCounts.reserve(items.size());
        texts.reserve(items.size());
        for (const ExportItem& item : items) {
            segments.append(item.segments);
            segmentCounts.append(int(item.segments.size()));
            texts.append(item.text);
        }
        return script.scriptSaveFile(script.configurationToScript(configuration), path, language, segments,
                                     segmentCounts, texts, existingContent, folders ? &*folders : nullptr);
    }
    script.scriptPrepareExport(script.configurationToScript(configuration), path, language);
    // The file's own metadata goes before its first translation.
    if (folders)
        script.scriptSetSegmentsMetadata(QStringList(), QStringLiteral("folders"), *folders);
    for (const ExportItem& item : items) {
        script.scriptSaveTranslation(item.segments, item.text, item.pluralId, item.context);
        if (arbMetadata && item.sendsComment)
            script.scriptSetMetadata(item.segments, QStringLiteral("comment"), QJSValue(item.comment));
        if (arbMetadata && item.sendsParameters)
            script.scriptSetParametersMetadata(item.segments, QStringLiteral("parameters"), item.parameters);
        if (gettextMetadata && item.pluralForm.isEmpty())
            script.scriptSetMetadata(item.segments, QStringLiteral("sourceChanged"), QJSValue(item.sourceChanged));
        if (!item.origin.isEmpty())
            script.scriptSetSegmentsMetadata(item.segments, QStringLiteral("origin"), item.origin);
    }
    return script.scriptGetSaveFile(path, existingContent);
}

bool FileLoader::savesFromLists(bool hasSaveFile, bool primaryLanguage, const QList<ExportItem>& items) const
{
    // Metadata goes with the calls per translation; so does an ID of more segments than a
    // count of saveFile can tell, which no file has.
    // So does the key a renamed or moved ID had in the file.
    const auto countable = [](const ExportItem& item) {
        return item.segments.size() <= 0xFFFF && item.origin.isEmpty();
    };
    return hasSaveFile && !savesMetadata(primaryLanguage) && std::all_of(items.cbegin(), items.cend(), countable);
}

bool FileLoader::savesMetadata(bool primaryLanguage) const
{
    const QString framework = m_frameworkInfo.name();
    return (framework == QLatin1String("arb") && primaryLanguage) || framework == QLatin1String("gettext");
}

bool FileLoader::savesFromTree(bool primaryLanguage) const
{
    // The items' segments are then the tree path's last ones, as the nodes keep them. An ID
    // of more segments than saveFile's counts tell is one the rewrite declines anyway.
    return !m_frameworkInfo.usesCompositeNames() && !savesMetadata(primaryLanguage);
}

qsizetype FileLoader::segmentsSkipped(const QStringList& treePath) const
{
    qsizetype skip = treePath.isEmpty() ? 0 : 1; // the package
    if (m_frameworkInfo.fileMode() == FileMode::LanguageDir && treePath.size() > skip)
        ++skip; // the file of a language folder
    return skip;
}

QString FileLoader::configuredFormat(const QList<LoaderScript::ConfigurationMember>& configuration)
{
    for (const auto& [name, value] : configuration) {
        if (name == QLatin1String("format"))
            return value.toString();
    }
    return QString();
}

QString FileLoader::plainJsonSave(const QList<ExportItem>& items, const QString& existingContent,
                                  const PlainJson::Placement& placement) const
{
    if (!m_plainJson)
        return QString();
    std::vector<PlainJson::SavedText> saved;
    saved.reserve(items.size());
    for (const ExportItem& item : items)
        saved.push_back({&item.segments, &item.text});
    return PlainJson::writeTexts(existingContent, saved, placement);
}

std::vector<PlainJson::SavedText> FileLoader::savedTexts(const QList<TranslationToSave>& entries,
                                                         std::vector<QString>* texts) const
{
    // The segments stay in the nodes' paths, and texts kept compact stay so; the texts of
    // translations that hold them in properties are taken once, into `texts`, which must
    // not grow beyond what is reserved here while the saved texts point into it.
    texts->clear();
    texts->reserve(size_t(entries.size()));
    std::vector<PlainJson::SavedText> saved;
    saved.reserve(size_t(entries.size()));
    for (const TranslationToSave& entry : entries) {
        const QStringList& treePath = entry.node()->treePathProperty()->valueRef();
        const qsizetype skipped = segmentsSkipped(treePath);
        if (const CompactText* kept = entry.translation()->keptText()) {
            saved.push_back({&treePath, nullptr, skipped, kept});
        } else {
            texts->push_back(entry.translation()->text());
            saved.push_back({&treePath, &texts->back(), skipped});
        }
    }
    return saved;
}

QString FileLoader::plainJsonSave(const QList<TranslationToSave>& entries, const QString& existingContent,
                                  const PlainJson::Placement& placement) const
{
    std::vector<QString> texts;
    return PlainJson::writeTexts(existingContent, savedTexts(entries, &texts), placement);
}

PlainJson::RewrittenBytes FileLoader::plainJsonSaveBytes(const QList<TranslationToSave>& entries,
                                                         QByteArrayView existing,
                                                         const PlainJson::Placement& placement) const
{
    std::vector<QString> texts;
    return PlainJson::writeUtf8Texts(existing, savedTexts(entries, &texts), placement);
}

void FileLoader::keepMixedLineEnds(const QString& path, const QString& text, const QString& existingContent,
                                   PreparedTranslationFile& prepared)
{
    // A file whose lines end in more than one way cannot be written with its line ends. Where
    // the script's text is the file's as the script saw it, the file stays as it is; otherwise
    // it is not written, and the user hears why.
    prepared.path = path;
    prepared.write = false;
    prepared.warningsAfterWrite.clear();
    if (text != existingContent)
        prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(mixedLineEndsNotWritten(), path, -1));
}

QString FileLoader::readFileForScript(const QString& path, const QString& encoding)
{
    // Read as bytes: Qt's text mode would also drop a carriage return that stands alone.
    return textForScript(FileTools::readFile(path, false), encoding, path);
}

void FileLoader::writeSavedFile(const QString& path, const QString& text, const QString& encoding)
{
    if (text.isNull())
        return;
    FileTools::writeFile(path, savedFileBytes(path, text, encoding), false);
}

QByteArray FileLoader::savedFileBytes(const QString& path, const QString& text, const QString& encoding)
{
    const FileShape shape = shapeOf(path);
    if (shape.ends == LineEnds::Mixed)
        throw Error(mixedLineEndsNotWritten(), path);
    return bytesLike(text, shape, encoding, path);
}
