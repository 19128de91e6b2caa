// The XLIFF loader: the save of a file, from what is read to the bytes to write, the
// stream's way where it can and the document's way where it cannot.

#include "loaders/xliff/fileloaderxliff.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/keptfiles.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffkeptunits.h"
#include "loaders/xliff/fileloaderxliffspans.h"
#include "loaders/xmlcontent.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationsbylanguage.h"
#include "properties/io/xmlhelpers.h"
#include "properties/propertybool.h"
#include "properties/propertystring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QXmlStreamReader>

#include <exception>

using namespace xliff;

/// The language's old file read as a stream on another thread, while the template's layout
/// is read, which comes first.
class xliff::PreviousFileRead
{
public:
    /// kept: the units kept for the file, if any; fromUnitBytes: the save takes what it needs of
    /// most units from their bytes (see writeUnitBytes).
    void start(const QString& path, const QByteArray& data, std::shared_ptr<const KeptUnits> kept, bool fromUnitBytes)
    {
        m_read = QtConcurrent::run([path, data, kept = std::move(kept), fromUnitBytes] {
            auto read = std::make_shared<Read>();
            try {
                auto previous = std::make_shared<PreviousFile>();
                previous->path = path;
                previous->data = data;
                if (kept)
                    previous->digest = KeptUnits::digestOf(data);
                // A save that copies most units takes over from few of the old file's units;
                // the others ask for most of them (see PreviousFile::makeIndex).
                const bool copiesKeptUnits = kept && kept->digest == previous->digest;
                if (previous->read(copiesKeptUnits || fromUnitBytes)) {
                    if (!copiesKeptUnits)
                        previous->makeIndex();
                    read->file = std::move(previous);
                }
            } catch (...) {
                read->error = std::current_exception();
            }
            return read;
        });
    }
    bool started() const { return m_read.isValid(); }
    /// Waits for the read, once: null when none was started, it was taken already or the
    /// stream cannot handle the file. Throws what the read threw.
    std::shared_ptr<PreviousFile> take()
    {
        if (!m_read.isValid())
            return nullptr;
        const std::shared_ptr<Read> read = m_read.result();
        m_read = QFuture<std::shared_ptr<Read>>();
        if (read->error)
            std::rethrow_exception(read->error);
        return std::move(read->file);
    }

private:
    struct Read
    {
        std::shared_ptr<PreviousFile> file;
        std::exception_ptr error;
    };
    QFuture<std::shared_ptr<Read>> m_read;
};

namespace {

/// Searches for an ID among the old file's units before they get a table of IDs.
constexpr int searchesBeforeIndex = 64;
/// Units of an old file read without details that are read alone for them before the whole
/// file is read with every detail.
constexpr int unitsReadAloneBeforeWhole = 256;

} // namespace

qsizetype PreviousFile::lastUnitOf(const QString& id) const
{
    if (const Index* table = index())
        return table->units.value(id, -1);
    const QList<StreamedUnit>& units = streamed.units;
    for (qsizetype i = units.size() - 1; i >= 0; --i) {
        if (units.at(i).id == id)
            return i;
    }
    return -1;
}

bool PreviousFile::isLastUnitOfId(qsizetype at) const
{
    const QList<StreamedUnit>& units = streamed.units;
    const QString& id = units.at(at).id;
    if (const Index* table = index())
        return table->unique || table->units.value(id, -1) == at;
    for (qsizetype i = units.size() - 1; i > at; --i) {
        if (units.at(i).id == id)
            return false;
    }
    return true;
}

bool PreviousFile::read(bool deferDetails)
{
    m_detailsDeferred = deferDetails && scanOldFileDeferringDetails(data, streamed);
    if (m_detailsDeferred)
        return true;
    streamed = StreamedFile();
    return readStreamed(data, streamed, StreamedFor::OldFile);
}

const StreamedUnit& PreviousFile::unitDetails(qsizetype at, StreamedUnit& room) const
{
    const StreamedUnit& held = streamed.units.at(at);
    if (!m_detailsDeferred)
        return held;
    if (const StreamedFile* detailed = m_detailedReady.load(std::memory_order_acquire))
        return detailed->units.at(at);
    // Read alone while few are asked for; beyond, the whole file once costs less.
    if (m_unitsReadAlone.fetch_add(1, std::memory_order_relaxed) < unitsReadAloneBeforeWhole) {
        room = held;
        if (scanUnitDetails(data, room))
            return room;
    }
    // The whole file read with details gives the same units in the same order.
    const QMutexLocker lock(&m_indexMutex);
    if (!m_detailed) {
        auto detailed = std::make_unique<StreamedFile>();
        if (!readStreamed(data, *detailed, StreamedFor::OldFile) || detailed->units.size() != streamed.units.size())
            throw Error(QCoreApplication::translate("FileLoaderXLIFF", "The file %1 could not be read again.")
                            .arg(QDir::toNativeSeparators(path)));
        m_detailed = std::move(detailed);
        m_detailedReady.store(m_detailed.get(), std::memory_order_release);
    }
    return m_detailed->units.at(at);
}

const PreviousFile::Index* PreviousFile::index(bool now) const
{
    if (const Index* table = m_ready.load(std::memory_order_acquire))
        return table;
    if (!now && m_searches.fetch_add(1, std::memory_order_relaxed) < searchesBeforeIndex)
        return nullptr;
    const QMutexLocker lock(&m_indexMutex);
    if (!m_index) {
        auto table = std::make_unique<Index>();
        table->units.reserve(streamed.units.size());
        for (qsizetype i = 0; i < streamed.units.size(); ++i)
            table->units.insert(streamed.units.at(i).id, i);
        table->unique = table->units.size() == streamed.units.size();
        m_index = std::move(table);
        m_ready.store(m_index.get(), std::memory_order_release);
    }
    return m_index.get();
}

/// What a save of a file works from, read before anything is written.
struct FileLoaderXLIFF::SaveFiles
{
    QString targetPath;
    QString sourcePath;
    bool targetExists = false;
    bool templateExists = false;
    bool templateIsOwnFile = true;
    QByteArray templateBytes;
    QByteArray targetBytes;
    NodeIds ids;
    /// The digest of all of it (see saveInputs), when inputs are kept for the file: else it
    /// is worked out only for a save that gives the file's bytes back (see keep).
    QByteArray inputs;

    /// The language's old file, when the template is another file: most of what its units
    /// hold comes from the template, a stream gives the rest (unless a unit turns out to
    /// need its document, see usePreviousDocument).
    bool readsPrevious() const { return templateExists && targetExists && !templateIsOwnFile; }
};

PreparedTranslationFile FileLoaderXLIFF::prepareHere(const QSharedPointer<Project>& project, const QString& language,
                                                     TreeNode* node)
{
    m_project = project.data();
    m_node = node;
    m_sourceLanguage = project->primaryLanguageProperty()->value();
    m_fileLanguage = language;
    m_saveEmpty = project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
    m_sourcesElsewhere.reset();
    m_warnings.clear();
    m_emptySourceIds.clear();

    m_targetPath = project->translationFilePath(language, node);
    if (m_targetPath.isEmpty())
        throw Error(QCoreApplication::translate("FileLoaderXLIFF", "No translation file is set for language '%1'.")
                        .arg(language));
    const QString sourcePath =
        m_sourceLanguage.isEmpty() ? QString() : project->translationFilePath(m_sourceLanguage, node);

    // A file the session read is written from what its load read.
    if (const QString key = tableKey(m_targetPath);
        m_splices && node && m_spanTables->has(key) && QFileInfo::exists(m_targetPath)) {
        const QByteArray onDisk = FileTools::readFile(m_targetPath, false);
        bool diskHoldsLoaded = false;
        if (const std::optional<SpanTable> table = m_spanTables->find(key, onDisk, &diskHoldsLoaded)) {
            if (std::optional<PreparedTranslationFile> prepared = prepareSpliced(*table)) {
                if (prepared->write && diskHoldsLoaded && prepared->bytes != onDisk)
                    m_spanTables->keep(key, onDisk);
                return *std::move(prepared);
            }
        }
    }

    // Everything that has to be read is read before anything is written, so that a broken
    // file stops the save with the old files intact.
    m_previous.reset();
    m_previousFile.reset();
    m_textsInTargets = false;
    m_templateIsOwnFile = true;
    m_unitRunsOfLastSave = 0;
    m_unitsCopiedOfLastSave = 0;
    m_unitsFromPiecesOfLastSave = 0;
    m_keptUnitsSave.reset();
    PreviousFileRead previousRead;
    const SaveFiles files = readSaveFiles(m_targetPath, sourcePath, previousRead);
    findMoves(files.ids);
    if (files.targetExists && !files.inputs.isNull() && m_moves.isEmpty()
        && m_keptFiles->contains(files.targetPath, files.inputs)) {
        // Worked out again, it would be the bytes the file holds.
        PreparedTranslationFile kept;
        kept.path = files.targetPath;
        kept.write = false;
        return kept;
    }
    m_ownTargetLanguage.clear();
    if (files.targetExists && !files.templateIsOwnFile) {
        QString ownSourceLanguage;
        firstFileLanguages(files.targetBytes, &ownSourceLanguage, &m_ownTargetLanguage);
    }
    if (files.readsPrevious() && m_shortcuts && !previousRead.started())
        previousRead.start(files.targetPath, files.targetBytes, m_keptUnitFiles->find(files.targetPath),
                           takesOldUnitsFromBytes(files));
    // Stays null when the stream cannot handle the old file.
    std::shared_ptr<PreviousFile> previousStream;
    // The writers write UTF-8; the file keeps the encoding and byte-order mark it had (a new
    // file those of its template).
    // Read in text mode (and from Latin-1 in UTF-8), the bytes no longer tell their line ends
    // and encoding: the file's do.
    const XmlFileEncoding encoding = XmlFileEncoding::ofFile(files.targetExists ? files.targetPath : files.sourcePath);
    // A file the stream can handle is written as it is read, without a document of the whole
    // file; what it cannot handle goes the document's way, which gives the same bytes.
    // Units that change their ids are found by the document's way only.
    if (m_shortcuts && node && m_moves.isEmpty() && (files.templateExists || files.targetExists)) {
        if (std::optional<PreparedTranslationFile> prepared = prepareStreamed(files, previousRead, previousStream)) {
            encoding.encode(*prepared);
            return *std::move(prepared);
        }
    }
    if (std::shared_ptr<PreviousFile> read = previousRead.take())
        previousStream = std::move(read);
    PreparedTranslationFile prepared = prepareFromDocument(files, std::move(previousStream));
    encoding.encode(prepared);
    return prepared;
}

FileLoaderXLIFF::SaveFiles FileLoaderXLIFF::readSaveFiles(const QString& targetPath, const QString& sourcePath,
                                                          PreviousFileRead& previousRead) const
{
    SaveFiles files;
    files.targetPath = targetPath;
    files.sourcePath = sourcePath;
    files.targetExists = QFileInfo::exists(targetPath);
    files.templateExists = !sourcePath.isEmpty() && QFileInfo::exists(sourcePath);
    files.templateIsOwnFile = !files.templateExists || QFileInfo(targetPath) == QFileInfo(sourcePath);
    // Every language's file of a save is written from the same template: read once for them.
    if (files.templateExists)
        files.templateBytes = m_templateLayouts->templateBytes(sourcePath);
    if (files.targetExists) {
        files.targetBytes = files.templateExists && files.templateIsOwnFile
            ? files.templateBytes
            : XmlFileEncoding::utf8Of(FileTools::readFile(targetPath, true));
    }
    const bool mayBeKept = m_keptFiles->has(targetPath);
    // Without kept inputs the old file is needed: it is read while the tree's IDs are found.
    if (!mayBeKept && files.readsPrevious() && m_shortcuts)
        previousRead.start(files.targetPath, files.targetBytes, m_keptUnitFiles->find(files.targetPath),
                           takesOldUnitsFromBytes(files));
    // Found once for the digest and the writers.
    if (m_node)
        files.ids = nodeIds(m_project, m_node);
    if (mayBeKept)
        files.inputs = inputsOf(files);
    return files;
}

bool FileLoaderXLIFF::takesOldUnitsFromBytes(const SaveFiles& files) const
{
    // Where the template keeps its texts in targets, another language's units are mostly
    // written with the pieces the files share (see sharedUnitPieces); the languages of the
    // template's first file element tell, read without the rest.
    if (!m_sharesTemplateUnits || m_sourceLanguage.isEmpty() || m_sourceLanguage == m_fileLanguage)
        return false;
    QString sourceLanguage;
    QString targetLanguage;
    firstFileLanguages(files.templateBytes, &sourceLanguage, &targetLanguage);
    return keepsTextsInTargets(sourceLanguage, targetLanguage, m_sourceLanguage);
}

QByteArray FileLoaderXLIFF::inputsOf(const SaveFiles& files) const
{
    return saveInputs(files.targetPath, files.sourcePath, files.templateIsOwnFile,
                      files.templateExists ? &files.templateBytes : nullptr,
                      files.targetExists ? &files.targetBytes : nullptr, m_node ? &files.ids : nullptr);
}

void FileLoaderXLIFF::keep(const SaveFiles& files, bool kept)
{
    m_keptFiles->set(files.targetPath, kept && files.inputs.isNull() ? inputsOf(files) : files.inputs, kept);
}

std::optional<PreparedTranslationFile> FileLoaderXLIFF::prepareStreamed(const SaveFiles& files,
                                                                        PreviousFileRead& previousRead,
                                                                        std::shared_ptr<PreviousFile>& previousStream)
{
    m_templateIsOwnFile = files.templateIsOwnFile;
    // Units the old file keeps may need prefixes it declares outside them: the document's way
    // declares them on the units.
    if (files.readsPrevious()) {
        const Prefixes old = outerPrefixes(files.targetBytes);
        const Prefixes present = outerPrefixes(files.templateBytes);
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            if (!present.contains(it.key()) || present.value(it.key()) != it.value())
                return std::nullopt;
        }
    }
    QByteArray bytes;
    // The old file is needed once the template's layout is known.
    const auto previousReady = [&] {
        if (std::shared_ptr<PreviousFile> read = previousRead.take())
            previousStream = std::move(read);
        if (files.readsPrevious() && !previousStream)
            return false;
        m_previousFile = std::move(previousStream);
        return true;
    };
    const bool streamed = writeStreamed(files.templateExists ? files.templateBytes : files.targetBytes,
                                        files.templateExists, files.ids, &bytes, previousReady);
    if (std::shared_ptr<PreviousFile> read = previousRead.take())
        previousStream = std::move(read);
    m_document.reset();
    if (m_previousFile)
        previousStream = std::move(m_previousFile);
    m_textsInTargets = false;
    if (!streamed)
        return std::nullopt;
    PreparedTranslationFile prepared;
    prepared.path = files.targetPath;
    prepared.bytes = std::move(bytes);
    prepared.textMode = true;
    noteEmptySources(prepared);
    keep(files, files.targetExists && prepared.bytes == files.targetBytes && prepared.warningsAfterWrite.isEmpty());
    finishKeptUnits(&prepared.bytes);
    return prepared;
}

PreparedTranslationFile FileLoaderXLIFF::prepareFromDocument(const SaveFiles& files,
                                                             std::shared_ptr<PreviousFile> previousStream)
{
    if (files.templateExists) {
        m_document = parse(files.sourcePath, files.templateBytes);
        m_textsInTargets = m_document->holdsTextsInTargets(m_sourceLanguage);
        m_templateIsOwnFile = files.templateIsOwnFile;
        // The template knows nothing of what a translator wrote into this language's file.
        if (files.readsPrevious()) {
            const XmlAttributeOrder* previousOrder = nullptr;
            if (previousStream) {
                m_previousFile = std::move(previousStream);
                previousOrder = &m_previousFile->streamed.attributeOrder;
            } else {
                m_previous = parse(files.targetPath, files.targetBytes);
                previousOrder = &m_previous->attributeOrder;
            }
            mergeAttributeOrder(m_document->attributeOrder, *previousOrder);
        }
    } else if (files.targetExists) {
        // Without a template the file itself is the best one: its header, groups and notes stay.
        m_document = parse(files.targetPath, files.targetBytes);
    } else {
        m_document = newDocument(m_sourceLanguage, files.targetPath);
    }

    Document* own = m_templateIsOwnFile ? m_document.get() : nullptr;
    if (!m_templateIsOwnFile && files.readsPrevious() && !m_moves.isEmpty()) {
        if (!m_previous)
            usePreviousDocument();
        own = m_previous.get();
    }
    followMoves(own);

    m_oldBytes = files.targetExists ? files.targetBytes : QByteArray();
    m_oldUnitSpans.reset();
    m_keptUnits.clear();
    writeDocument(m_node ? &files.ids : nullptr);
    m_previous.reset();
    m_previousFile.reset();

    PreparedTranslationFile prepared;
    prepared.path = files.targetPath;
    prepared.bytes = domToByteArray(m_document->document, m_document->attributeOrder, contentTags, 2);
    putInKeptUnits(prepared.bytes);
    m_oldBytes.clear();
    prepared.textMode = true;
    prepared.warningsBeforeWrite = std::exchange(m_warnings, {});
    noteEmptySources(prepared);
    m_document.reset();
    finishKeptUnits(nullptr);
    // Warnings are the user's to hear at every save: a file that gave some is worked out again.
    keep(files,
         files.targetExists && prepared.bytes == files.targetBytes && prepared.warningsBeforeWrite.isEmpty()
             && prepared.warningsAfterWrite.isEmpty() && m_moves.isEmpty());
    return prepared;
}

void FileLoaderXLIFF::noteEmptySources(PreparedTranslationFile& prepared)
{
    if (m_emptySourceIds.isEmpty())
        return;
    QStringList ids;
    for (const QString& id : std::as_const(m_emptySourceIds))
        ids.append(u'\'' + id + u'\'');
    m_emptySourceIds.clear();
    // The unit is written all the same: its target holds the user's text, and XLIFF asks
    // every unit for a source.
    prepared.warningsAfterWrite.append(std::make_shared<const LexonWarning>(
        QCoreApplication::translate("FileLoaderXLIFF",
                                    "The translation units of %1 were added with an empty source: the project has "
                                    "no source text for them. Type their source texts and save again.")
            .arg(ids.join(QStringLiteral(", "))),
        prepared.path, -1));
}

FileLoaderXLIFF::NodeIds FileLoaderXLIFF::nodeIds(const Project* project, TreeNode* node) const
{
    // Within a save, made once for the files of every language, and given again to the next
    // save while the tree's IDs stay as they are.
    if (std::optional<NodeIds> kept =
            TreeSnapshotScope::conceptIds(project, node, WithoutPackageAndFile, m_keptIds.get()))
        return *std::move(kept);
    NodeIds ids;
    for (ConceptNode* conceptNode : collectConceptNodes(node))
        ids.append({conceptNode, conceptNode->translationId(WithoutPackageAndFile)});
    return ids;
}

QByteArray FileLoaderXLIFF::saveInputs(const QString& targetPath, const QString& sourcePath, bool templateIsOwnFile,
                                       const QByteArray* templateBytes, const QByteArray* targetBytes,
                                       const NodeIds* ids) const
{
    SaveInputs inputs;
    inputs.addText(targetPath);
    inputs.addText(sourcePath);
    inputs.addText(m_sourceLanguage);
    inputs.addText(m_fileLanguage);
    inputs.addFlag(templateIsOwnFile);
    inputs.addFlag(m_shortcuts);
    inputs.addFlag(m_saveEmpty);
    inputs.addBytes(templateBytes);
    inputs.addBytes(targetBytes);
    inputs.addFlag(ids != nullptr);
    if (ids) {
        // What writeDocument takes from the tree. Most IDs hold their languages at the same
        // places: where the last one held a language, the next one is looked at first.
        int hints[2] = {-1, -1};
        // An ID's translations and their texts stand apart in memory: those at the places the
        // last ID held its languages are asked for a few IDs ahead, their texts two IDs ahead,
        // so that they arrive while the IDs before are hashed.
        const qsizetype count = ids->size();
        const auto askAhead = [ids, count, &hints](qsizetype at) {
            if (at + 6 < count)
                __builtin_prefetch(ids->at(at + 6).first->translations());
            if (at + 4 < count) {
                const PropertyList* list = ids->at(at + 4).first->translations();
                for (const int hint : hints) {
                    if (hint >= 0 && hint < list->count())
                        __builtin_prefetch(list->at(hint));
                }
            }
            if (at + 2 < count) {
                const PropertyList* list = ids->at(at + 2).first->translations();
                for (const int hint : hints) {
                    if (hint < 0 || hint >= list->count())
                        continue;
                    if (const CompactText* kept = static_cast<const Translation*>(list->at(hint))->keptText())
                        __builtin_prefetch(kept->keptBytes().data());
                }
            }
        };
        for (qsizetype at = 0; at < count; ++at) {
            askAhead(at);
            const auto& [conceptNode, id] = ids->at(at);
            inputs.addText(id);
            for (int i = 0; i < 2; ++i) {
                const QString& language = i == 0 ? m_fileLanguage : m_sourceLanguage;
                const Translation* translation = conceptNode->findTranslation(language, QString(), hints[i]);
                inputs.addFlag(translation != nullptr);
                if (!translation)
                    continue;
                // The same digest as of the text made a string, without making it.
                if (const CompactText* kept = translation->keptText())
                    inputs.addText(*kept);
                else
                    inputs.addText(translation->text());
            }
        }
    }
    return inputs.result();
}
