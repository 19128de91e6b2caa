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
#include <QRegularExpression>

#include <algorithm>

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

/// Whether a table's units are the units a stream read, in the same order: told by their ids
/// (read from the bytes, which the table holds while the load reports).
bool sameUnits(const SpanTable& table, const StreamedFile& streamed)
{
    if (table.units.size() != streamed.units.size())
        return false;
    for (qsizetype u = 0; u < table.units.size(); ++u) {
        if (!table.unitIdIs(u, streamed.units.at(u).id))
            return false;
    }
    return true;
}

/// Reports the units of a file read without a document. fromSource: the texts are the
/// sources; targetlessInSources: a unit without target has its text in its source;
/// sourceTexts: the sources are reported as the project's source texts besides.
/// table: where given, its units are the streamed ones (see sameUnits); each is given what the
/// load reported of its id. Returns the number of IDs reported.
qsizetype reportStreamedUnits(StreamedFile& streamed, TranslationImporterObject* importer, bool fromSource,
                              bool targetlessInSources, bool sourceTexts, bool split, const QString& delimiter,
                              SpanTable* table)
{
    // The unit read of each ID is the last one, reported where the first one stands: the first
    // unit of each unit's ID (the table knows them by their ids' places), and for each unit
    // that is the first of its ID, the last unit of the ID.
    QList<qint32> first;
    if (table) {
        first = firstUnitsOfIds(*table);
    } else {
        first.resize(streamed.units.size());
        QHash<QString, qint32> firstPlusOne;
        firstPlusOne.reserve(streamed.units.size());
        for (qsizetype i = 0; i < streamed.units.size(); ++i) {
            qint32& found = firstPlusOne[streamed.units.at(i).id];
            if (found == 0)
                found = qint32(i + 1);
            first[i] = found - 1;
        }
    }
    QList<qsizetype> lastOfFirst(streamed.units.size(), -1);
    qsizetype ids = 0;
    for (qsizetype i = 0; i < streamed.units.size(); ++i) {
        const StreamedUnit& unit = streamed.units.at(i);
        if (first.at(i) == i) {
            lastOfFirst[i] = i;
            ++ids;
            continue;
        }
        reportDuplicate(importer, unit.id, unit.line, streamed.units.at(first.at(i)).line);
        lastOfFirst[first.at(i)] = i;
    }
    importer->expectTranslations(ids);
    for (const qsizetype last : std::as_const(lastOfFirst)) {
        if (last < 0)
            continue;
        StreamedUnit& unit = streamed.units[last];
        const QString& raw = fromSource || (targetlessInSources && unit.target.isNull()) ? unit.source : unit.target;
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
        if (table) {
            UnitSpan& span = table->units[last];
            span.text = textDigest(text);
            span.source = textDigest(source);
            span.unheld = unheldId(unit.id, split, delimiter);
        }
        // Reported once: its texts make room for the next units' records.
        unit.source = unit.target = unit.description = QString();
    }
    // The other units of an ID have what its last one reported.
    for (qsizetype i = 0; table && ids < streamed.units.size() && i < streamed.units.size(); ++i) {
        const qsizetype last = lastOfFirst.at(first.at(i));
        if (last == i)
            continue;
        const UnitSpan& reported = table->units.at(last);
        UnitSpan& span = table->units[i];
        span.text = reported.text;
        span.source = reported.source;
        span.unheld = reported.unheld;
    }
    return ids;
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
    const bool carriageReturns = data.contains('\r');
    if (carriageReturns)
        data.removeIf([](char c) { return c == '\r'; });
    // The languages the first file element names: those of its units' sources and targets.
    QString fileSource;
    QString fileTarget;
    firstFileLanguages(raw, &fileSource, &fileTarget);
    // The table, where it knows every unit the load reported (ids of them).
    auto table = std::make_shared<SpanTable>();
    const auto keepTable = [&](qsizetype ids, bool sourceLanguage, bool textsInTargets, bool textsInSources,
                               bool reportsSources) -> std::shared_ptr<SpanTable> {
        if (!table)
            return nullptr;
        const qsizetype lastUnits = std::count_if(table->units.cbegin(), table->units.cend(),
                                                  [](const UnitSpan& unit) { return unit.lastOfId; });
        if (lastUnits != ids)
            return nullptr;
        table->language = importer->language();
        table->sourceLanguage = sourceLanguage;
        table->textsInTargets = textsInTargets;
        table->textsInSources = textsInSources;
        table->reportsSources = reportsSources;
        table->fileSourceLanguage = fileSource;
        table->targetlessInSources =
            textsInTargets && keepsSourcesInOwnLanguage(fileSource, fileTarget, importer->language());
        return std::move(table);
    };
    StreamedFile streamed;
    // A source language without files of its own takes its texts from the other files' sources.
    const bool sourceTexts = importer->takesSourceTexts() && !importer->isSourceLanguage();
    // A translation's file written in its own language holds its texts in its sources, where
    // the project takes no source texts from them: the source language's own file, once the
    // source is switched to another language, still shows its texts.
    const bool ownSources = !importer->isSourceLanguage() && !importer->takesSourceTexts()
        && keepsTextsInSources(fileSource, fileTarget, importer->language());
    // Otherwise only the file of the source language takes its texts from the sources.
    const bool keepSources = importer->isSourceLanguage() || sourceTexts || ownSources;
    // A file as saves write it is read once, for the load and for the table alike; the scanner
    // reads its bytes as they are, and so takes no spans of a file whose line ends it changed.
    bool streamedRead = false;
    bool spansRead = false;
    if (m_shortcuts && !carriageReturns)
        streamedRead = scanStreamed(data, streamed, keepSources, table.get(), &spansRead);
    if (!spansRead) {
        *table = SpanTable();
        SpanRefusal refusal;
        if (!scanSpans(raw, *table, &refusal)) {
            if (!refusal.message.isEmpty())
                throw LexonError(LexonErrorCode::UnreadableFile, refusal.message, path, refusal.line);
            table.reset();
        }
    }
    if (table) {
        table->reencodes = raw.constData() != onDisk.constData() && raw != onDisk;
        table->encoding = XmlFileEncoding::of(onDisk);
    }
    if (m_shortcuts && !streamedRead) {
        streamed = StreamedFile();
        // What the scanner read once it need not read again.
        streamedRead =
            carriageReturns ? readStreamed(data, streamed, keepSources) : readStreamedByQt(data, streamed, keepSources);
    }
    if (streamedRead) {
        // The units hold all that is reported.
        data = QByteArray();
        if (table && !spansRead && !sameUnits(*table, streamed))
            table.reset();
        const bool textsInTargets = importer->isSourceLanguage()
            && keepsTextsInTargets(streamed.sourceLanguage, streamed.targetLanguage, importer->language());
        const bool fromSource = (importer->isSourceLanguage() && !textsInTargets) || ownSources;
        const bool targetlessInSources = textsInTargets
            && keepsSourcesInOwnLanguage(streamed.sourceLanguage, streamed.targetLanguage, importer->language());
        const qsizetype ids = reportStreamedUnits(streamed, importer, fromSource, targetlessInSources, sourceTexts,
                                                  split, delimiter, table.get());
        return keepTable(ids, importer->isSourceLanguage(), textsInTargets, fromSource, sourceTexts);
    }

    // The document is the load's own: loads run on several threads at once.
    const std::unique_ptr<Document> document = parse(path, data);
    const bool textsInTargets = importer->isSourceLanguage() && document->holdsTextsInTargets(importer->language());
    const bool fromSource = (importer->isSourceLanguage() && !textsInTargets) || ownSources;
    const bool targetlessInSources =
        textsInTargets && keepsSourcesInOwnLanguage(fileSource, fileTarget, importer->language());
    const QString& textTag = fromSource ? sourceTag : targetTag;

    for (const Document::Duplicate& duplicate : std::as_const(document->duplicates))
        reportDuplicate(importer, duplicate.id, duplicate.line, duplicate.firstLine);

    // What was reported of each ID: the digests of its text and its source text.
    QHash<QString, std::pair<size_t, size_t>> digests;
    for (const QString& id : std::as_const(document->ids)) {
        const QDomElement unit = document->units.value(id);
        QDomElement textElement = document->child(unit, textTag);
        // A unit without a target keeps its text in the source, where that is in its language.
        if (targetlessInSources && textElement.isNull())
            textElement = document->child(unit, sourceTag);
        const QString text = textElement.isNull() ? QString(QLatin1String("")) : document->innerMarkup(textElement);
        const QStringList idPath = importer->addTranslationOfId(id, split, delimiter, text);
        importer->setDescription(idPath, readNotes(unit, document->plainNames));
        QString sourceText(QLatin1String(""));
        if (const QDomElement source = document->child(unit, sourceTag); sourceTexts && source.hasChildNodes()) {
            sourceText = document->innerMarkup(source);
            importer->setSourceText(idPath, QString(), sourceText, QString());
        }
        if (table)
            digests.insert(id, {textDigest(text), textDigest(sourceText)});
    }
    for (qsizetype u = 0; table && u < table->units.size(); ++u) {
        UnitSpan& unit = table->units[u];
        const QString id = table->unitId(u);
        const auto found = digests.constFind(id);
        if (found == digests.cend())
            return nullptr;
        unit.text = found->first;
        unit.source = found->second;
        unit.unheld = unheldId(id, split, delimiter);
    }
    return keepTable(digests.size(), importer->isSourceLanguage(), textsInTargets, fromSource, sourceTexts);
}

bool FileLoaderXLIFF::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                             QString& targetLanguage, QString& format, bool& textIds)
{
    if (!IFileLoader::inspectTranslationFile(path, encoding, sourceLanguage, targetLanguage, format, textIds))
        return false;
    // The language a file's sources are written in; which language its targets hold is the
    // project's to say, by the file it binds to each language.
    QString fileTarget;
    const QByteArray bytes = FileTools::readFile(path, true);
    firstFileLanguages(bytes, &sourceLanguage, &fileTarget);
    // A file of sources alone, as an extraction writes it (no target language, no target), is
    // the source language's file.
    static const QRegularExpression target(QStringLiteral("<([A-Za-z_][\\w.-]*:)?target[\\s/>]"));
    if (fileTarget.isEmpty() && !sourceLanguage.isEmpty() && !target.match(QString::fromUtf8(bytes)).hasMatch())
        targetLanguage = sourceLanguage;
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
