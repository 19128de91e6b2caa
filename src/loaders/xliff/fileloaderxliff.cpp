// The XLIFF loader: its framework definitions and the load of a file.

#include "loaders/xliff/fileloaderxliff.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffspans.h"
#include "loaders/xmlcontent.h"
#include "loaders/xmltext.h"
#include "model/frameworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/translationimporterobject.h"
#include "model/translationsbylanguage.h"

#include <QCoreApplication>
#include <QObject>

using namespace xliff;

namespace {

QString definitionScript(bool angular)
{
    const QString name = angular ? QStringLiteral("ng-xliff") : QStringLiteral("xliff");
    const QString description =
        angular ? QStringLiteral("Angular, XLIFF 1.2 format") : QStringLiteral("Generic XLIFF format");
    const QString canEditIds = angular ? QStringLiteral("false") : QStringLiteral("true");
    // Angular projects take their IDs and source texts from the extraction tool, never from here.
    const QString angularKeys = angular ? QStringLiteral(R"js(
    "source-language-is-readonly": true,
    "modifies-existing-files": true,
    "sources-to-scan": ["*.ts", "*.html"],
    "sources-to-exclude": [],
    "source-scanner-rx": "@@%ID%['\":]",)js")
                                        : QString();
    const QString templates = angular ? QStringLiteral(R"js(["i18n=\"@@%1\""])js") : QStringLiteral("[]");
    return QStringLiteral(R"js(info = {
    "name": "%1",
    "version": "1.0.0",
    "description": "%2",
    "file-mode": "language-file",
    "file-extensions": ["xlf", "xliff"],
    "delimiter": ".",
    "save-empty-translations-default": false,
    "source-language-is-mandatory": true,
    "requires-reload-on-source-language-change": true,%3
    "copy-template-defaults": %4,
    "exclude-dirs": ["node_modules", "vendor", "dist"],
    "configuration": [
        {
            "name": "format",
            "displayName": "Format",
            "type": "enum",
            "default": "xliff-1.2",
            "values": {
                "xliff-1.2": "XLIFF 1.2 files (hierarchical IDs, tree view)",
                "xliff-1.2-flat": "XLIFF 1.2 files (flat IDs)"
            }
        }
    ],
    "formats": {
        "xliff-1.2": {
            "flags": { "nested-keys": true, "split-join-keys": true, "display-text-in-treeview": true,
                       "add-remove-rename-concepts": %5 },
            "list-fallback-format": "xliff-1.2-flat"
        },
        "xliff-1.2-flat": {
            "flags": { "nested-keys": false, "split-join-keys": false, "display-text-in-treeview": true,
                       "add-remove-rename-concepts": %5 }
        }
    }
};)js")
        .arg(name, description, angularKeys, templates, canEditIds);
}

void reportDuplicate(TranslationImporterObject* importer, const QString& id, int line, int firstLine)
{
    importer->addWarning(QCoreApplication::translate("FileLoaderXLIFF",
                                                     "The translation unit id '%1' is used more than once (first "
                                                     "on line %2); only the last of these units is read.")
                             .arg(id, QString::number(firstLine)),
                         line);
}

/// Reports the units of a file read without a document. fromSource: the texts are the
/// sources; textsInTargets: the targets, or the source of a unit without target;
/// sourceTexts: the sources are reported as the project's source texts besides.
/// What a load reported of each ID: the digests of its text and its source text.
using ReportedDigests = QHash<QString, std::pair<size_t, size_t>>;

void reportStreamedUnits(StreamedFile& streamed, TranslationImporterObject* importer, bool fromSource,
                         bool textsInTargets, bool sourceTexts, bool split, const QString& delimiter,
                         ReportedDigests* digests)
{
    // The unit read of each ID is the last one, reported where the first one stands: for each
    // unit that is the first of its ID, the last unit of the ID.
    QHash<QString, qsizetype> firstPlusOne;
    firstPlusOne.reserve(streamed.units.size());
    QList<qsizetype> lastOfFirst(streamed.units.size(), -1);
    qsizetype ids = 0;
    for (qsizetype i = 0; i < streamed.units.size(); ++i) {
        const StreamedUnit& unit = streamed.units.at(i);
        qsizetype& first = firstPlusOne[unit.id];
        if (first == 0) {
            first = i + 1;
            lastOfFirst[i] = i;
            ++ids;
            continue;
        }
        reportDuplicate(importer, unit.id, unit.line, streamed.units.at(first - 1).line);
        lastOfFirst[first - 1] = i;
    }
    importer->expectTranslations(ids);
    for (const qsizetype last : std::as_const(lastOfFirst)) {
        if (last < 0)
            continue;
        StreamedUnit& unit = streamed.units[last];
        const QString& raw = fromSource || (textsInTargets && unit.target.isNull()) ? unit.source : unit.target;
        const QString text = raw.isNull() ? QString(QLatin1String(""))
                                          : xmltext::shownTextOfCharacters(raw, xmltext::Markup::XliffInline);
        const QStringList idPath = importer->addTranslationOfId(unit.id, split, delimiter, text);
        importer->setDescription(idPath, unit.description);
        // An empty source gives no source text: one the user may still type.
        QString source(QLatin1String(""));
        if (sourceTexts && !unit.source.isEmpty()) {
            source = xmltext::shownTextOfCharacters(unit.source, xmltext::Markup::XliffInline);
            importer->setSourceText(idPath, QString(), source, QString());
        }
        if (digests)
            digests->insert(unit.id, {textDigest(text), textDigest(source)});
        // Reported once: its texts make room for the next units' records.
        unit.source = unit.target = unit.description = QString();
    }
}

} // namespace

const QString xliffInfoScript = definitionScript(false);
const QString ngXliffInfoScript = definitionScript(true);

FileLoaderXLIFF::FileLoaderXLIFF(const QString& frameworkId)
    : m_frameworkInfo(std::make_shared<FrameworkInfo>())
    , m_keptIds(std::make_shared<KeptConceptIds>())
    , m_spanTables(std::make_shared<SpanTables>())
{
    QString script;
    if (frameworkId == QLatin1String("xliff"))
        script = xliffInfoScript;
    else if (frameworkId == QLatin1String("ng-xliff"))
        script = ngXliffInfoScript;
    else
        throw Error(tr("Unknown framework '%1'").arg(frameworkId));
    m_frameworkInfo->readBuiltInInfo(script);
}

FileLoaderXLIFF::FileLoaderXLIFF(const FileLoaderXLIFF& other, Worker)
    : m_frameworkInfo(other.m_frameworkInfo)
    , m_shortcuts(other.m_shortcuts)
    , m_keptIds(other.m_keptIds)
    , m_spanTables(other.m_spanTables)
{
}

FileLoaderXLIFF::~FileLoaderXLIFF() = default;

IFrameworkInfo* FileLoaderXLIFF::frameworkInfo()
{
    return m_frameworkInfo.get();
}

void FileLoaderXLIFF::loadTranslationFile(const QString& path, const QString& format,
                                          TranslationImporterObject* importer, const QString& encoding)
{
    const QString key = tableKey(path);
    QByteArray onDisk;
    // Read again as the session left it, the file is still written from its first load.
    if (m_spanTables->keepsFirstRead(key)) {
        readFile(path, format, importer, &onDisk);
        return;
    }
    // A file read again replaces what its last load read; one that fails to read has none.
    m_spanTables->remove(key);
    if (std::shared_ptr<SpanTable> table = readFile(path, format, importer, &onDisk))
        m_spanTables->set(key, std::move(table), onDisk);
}

void FileLoaderXLIFF::setUnchangedFilesReadAgain(const QSet<QString>& keys)
{
    m_spanTables->setUnchangedReadAgain(keys);
}

std::shared_ptr<SpanTable> FileLoaderXLIFF::readFile(const QString& path, const QString& format,
                                                     TranslationImporterObject* importer, QByteArray* bytes,
                                                     const QByteArray* from) const
{
    const bool split = m_frameworkInfo->splitsJoinKeys(format, true);
    const QString delimiter = m_frameworkInfo->delimiter();
    // Read as bytes for the table a save splices; the readers take them as text mode gives them.
    // A file in Latin-1 or UTF-16 is read as its text in UTF-8 (a save writes it back as it was).
    const QByteArray onDisk = from ? *from : FileTools::readFile(path, false);
    if (bytes)
        *bytes = onDisk;
    const QByteArray raw = XmlFileEncoding::utf8Of(onDisk);
    QByteArray data = raw;
    if (data.contains('\r'))
        data.removeIf([](char c) { return c == '\r'; });
    auto table = std::make_shared<SpanTable>();
    SpanRefusal refusal;
    if (!scanSpans(raw, *table, &refusal)) {
        if (!refusal.message.isEmpty())
            throw LexonError(LexonErrorCode::UnreadableFile, refusal.message, path, refusal.line);
        table.reset();
    } else if (raw.size() != onDisk.size() || raw != onDisk)
        table->reencodes = true;
    if (table)
        table->encoding = XmlFileEncoding::of(onDisk);
    ReportedDigests digests;
    ReportedDigests* reported = table ? &digests : nullptr;
    // The table, where it knows every unit the load reported.
    const auto keepTable = [&](bool sourceLanguage, bool textsInTargets, bool textsInSources,
                               bool reportsSources) -> std::shared_ptr<SpanTable> {
        if (!table)
            return nullptr;
        qsizetype lastUnits = 0;
        for (qsizetype u = 0; u < table->units.size(); ++u) {
            UnitSpan& unit = table->units[u];
            // Read from the bytes, which the table holds while the load reports.
            const QString id = table->unitId(u);
            const auto found = digests.constFind(id);
            if (found == digests.cend())
                return nullptr;
            unit.text = found->first;
            unit.source = found->second;
            unit.unheld = unheldId(id, split, delimiter);
            lastUnits += unit.lastOfId ? 1 : 0;
        }
        if (lastUnits != digests.size())
            return nullptr;
        table->language = importer->language();
        table->sourceLanguage = sourceLanguage;
        table->textsInTargets = textsInTargets;
        table->textsInSources = textsInSources;
        table->reportsSources = reportsSources;
        QString fileTarget;
        firstFileLanguages(raw, &table->fileSourceLanguage, &fileTarget);
        return std::move(table);
    };
    StreamedFile streamed;
    // A source language without files of its own takes its texts from the other files' sources.
    const bool sourceTexts = importer->takesSourceTexts() && !importer->isSourceLanguage();
    // A translation's file written in its own language holds its texts in its sources, where
    // the project takes no source texts from them: the source language's own file, once the
    // source is switched to another language, still shows its texts.
    bool ownSources = false;
    if (!importer->isSourceLanguage() && !importer->takesSourceTexts()) {
        QString fileSource;
        QString fileTarget;
        firstFileLanguages(data, &fileSource, &fileTarget);
        ownSources = keepsTextsInSources(fileSource, fileTarget, importer->language());
    }
    // Otherwise only the file of the source language takes its texts from the sources.
    if (m_shortcuts && readStreamed(data, streamed, importer->isSourceLanguage() || sourceTexts || ownSources)) {
        // The units hold all that is reported.
        data = QByteArray();
        const bool textsInTargets = importer->isSourceLanguage()
            && keepsTextsInTargets(streamed.sourceLanguage, streamed.targetLanguage, importer->language());
        const bool fromSource = (importer->isSourceLanguage() && !textsInTargets) || ownSources;
        reportStreamedUnits(streamed, importer, fromSource, textsInTargets, sourceTexts, split, delimiter, reported);
        return keepTable(importer->isSourceLanguage(), textsInTargets, fromSource, sourceTexts);
    }

    // The document is the load's own: loads run on several threads at once.
    const std::unique_ptr<Document> document = parse(path, data);
    const bool textsInTargets = importer->isSourceLanguage() && document->holdsTextsInTargets(importer->language());
    const bool fromSource = (importer->isSourceLanguage() && !textsInTargets) || ownSources;
    const QString& textTag = fromSource ? sourceTag : targetTag;

    for (const Document::Duplicate& duplicate : std::as_const(document->duplicates))
        reportDuplicate(importer, duplicate.id, duplicate.line, duplicate.firstLine);

    for (const QString& id : std::as_const(document->ids)) {
        const QDomElement unit = document->units.value(id);
        QDomElement textElement = document->child(unit, textTag);
        // A unit without a target keeps its text in the source.
        if (textsInTargets && textElement.isNull())
            textElement = document->child(unit, sourceTag);
        const QString text = textElement.isNull() ? QString(QLatin1String("")) : document->innerMarkup(textElement);
        const QStringList idPath = importer->addTranslationOfId(id, split, delimiter, text);
        importer->setDescription(idPath, readNotes(unit, document->plainNames));
        QString sourceText(QLatin1String(""));
        if (const QDomElement source = document->child(unit, sourceTag); sourceTexts && source.hasChildNodes()) {
            sourceText = document->innerMarkup(source);
            importer->setSourceText(idPath, QString(), sourceText, QString());
        }
        if (reported)
            reported->insert(id, {textDigest(text), textDigest(sourceText)});
    }
    return keepTable(importer->isSourceLanguage(), textsInTargets, fromSource, sourceTexts);
}

bool FileLoaderXLIFF::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                             QString& targetLanguage, QString& format, bool& textIds)
{
    if (!IFileLoader::inspectTranslationFile(path, encoding, sourceLanguage, targetLanguage, format, textIds))
        return false;
    // The language a file's sources are written in; which language its targets hold is the
    // project's to say, by the file it binds to each language.
    QString fileTarget;
    firstFileLanguages(FileTools::readFile(path, true), &sourceLanguage, &fileTarget);
    return true;
}

void FileLoaderXLIFF::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                          TreeNode* node, IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareHere(project, language, node), reporter);
}

PreparedTranslationFile FileLoaderXLIFF::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                                const QString& language, TreeNode* node)
{
    FileLoaderXLIFF worker(*this, Worker{});
    return worker.prepareHere(project, language, node);
}
