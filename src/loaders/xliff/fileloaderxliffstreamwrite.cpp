// The XLIFF loader: a file written while the file it is written from is read as a stream,
// each unit in a document of its own; runs of units are read and written on several threads.

#include "loaders/xliff/fileloaderxliff.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/parallelruns.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xmlcontent.h"
#include "loaders/xliff/fileloaderxliffkeptunits.h"
#include "model/conceptnode.h"
#include "model/project.h"

#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <deque>
#include <optional>

using namespace xliff;

/// What a streamed save puts into the file besides its layout.
struct FileLoaderXLIFF::StreamedPlan
{
    /// Per ID of the tree (in the order of the IDs), what its unit gets: no node for an ID
    /// the file leaves out.
    QList<WrittenUnit> written;
    /// The IDs the file lacks, as indexes into the IDs in the order of the tree: they go at
    /// the end of the body.
    QList<qsizetype> created;
    /// The IDs left out that the file lacks: the language's old file may have units of them.
    QList<qsizetype> leftOutWithoutUnit;
};

/// Units of the file a save writes from that follow each other in the output, read and
/// written apart from the rest of the file (see writeStreamed).
struct FileLoaderXLIFF::UnitRun
{
    std::unique_ptr<FileLoaderXLIFF> loader;
    /// Of the units' parent.
    int depth = 0;
    struct Unit
    {
        const StreamedUnit* unit;
        /// Null for a unit written as it is.
        const WrittenUnit* written;
        /// Where the ID is left out (see keepLeftOutUnit): the unit of the language's file
        /// as it was, written in place of this one, and the bytes it is in. Null for none.
        const StreamedUnit* kept = nullptr;
        const QByteArray* keptData = nullptr;
        ConceptNode* keptNode = nullptr;
    };
    QList<Unit> units;
    /// The units of the base's layout, which the run's units are among.
    const StreamedUnit* layoutUnits = nullptr;
    /// Where each unit went in the output, for the next save (see KeptUnits).
    QList<KeptUnitSpan> kept;
    /// Where the output of the whole has the run's placeholder.
    qsizetype placeholder = -1;
    QByteArray output;
    bool written = false;
};

/// One streamed save's pass over the file it writes from (or the skeleton of it).
class FileLoaderXLIFF::StreamWriter
{
public:
    /// Reads the base's skeleton where units were cut out of it, else the base itself.
    StreamWriter(FileLoaderXLIFF& loader, const QByteArray& base, const TemplateLayout& layout, const TreeMatch& match,
                 const StreamedPlan& plan, const NodeIds& ids, QByteArray* output);
    /// Writes what is read from the input; false as writeStreamed. The runs of units are
    /// left to writeRuns.
    bool write();
    /// Writes the runs of units on several threads and puts them into the output in place
    /// of their placeholders; false as writeStreamed.
    bool writeRuns();

private:
    /// Each false for what only the document handles.
    bool startElement();
    /// A placeholder of units cut out of the base: each joins a run.
    bool placeholder();
    bool placeholderUnit();
    /// What the save puts into the unit at this position among the base's units: null for a
    /// unit without an ID of the tree that has a text here.
    const WrittenUnit* writtenOf(qsizetype unit) const;
    /// Whether the unit at this position has an ID of the tree that the save leaves out.
    bool leftOut(qsizetype unit) const;
    /// The unit of the ID in the language's old file, written in place of the template's
    /// unit of an ID left out; null for none.
    const StreamedUnit* oldUnitOf(const QString& id) const;
    /// Whether the unit at this position, of an ID left out, stays as the language's file
    /// had it: the file's own unit, or the old file's unit of its ID.
    bool keeps(qsizetype unit, const QString& id) const;
    /// A unit read from the input itself.
    bool inputUnit();
    /// An element other than a unit, with its start tag's attributes.
    void element(const QString& name);
    bool endElement();

    FileLoaderXLIFF& m_loader;
    const QByteArray& m_base;
    const TemplateLayout& m_layout;
    const TreeMatch& m_match;
    /// Whether the input is the skeleton.
    const bool m_cut;
    const QList<StreamedUnit>& m_units;
    const StreamedPlan& m_plan;
    const NodeIds& m_ids;
    QByteArray* m_output;
    XmlLayoutWriter m_writer;
    QXmlStreamReader m_reader;
    int m_depth = 0;
    FirstFileTracker m_firstFile;
    bool m_bodySeen = false;
    bool m_inBody = false;
    /// Their references stay valid as more are added.
    std::deque<UnitRun> m_runs;
    qsizetype m_runSize;
    /// Where the output stood after the last placeholder of the last run.
    qsizetype m_runEnd = -1;
    qsizetype m_nextUnit = 0;
    qsizetype m_nextPlaceholder = 0;
};

namespace {

/// IDs per run of a walk over a save's IDs made on several threads.
constexpr qsizetype idsPerPlanRun = 2048;

/// Whether the bytes are white space that a reader reports as it is (no carriage returns).
bool isSpaceOnly(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\n')
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const FileLoaderXLIFF::TemplateLayout> FileLoaderXLIFF::makeTemplateLayout(const QByteArray& base)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->streamed = readStreamed(base, layout->file, StreamedFor::Template);
    if (!layout->streamed)
        return layout;
    layout->digest = KeptUnits::digestOf(base);
    const QList<StreamedUnit>& units = layout->file.units;
    layout->unitOfId.reserve(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (layout->unitOfId.contains(units.at(i).id))
            layout->uniqueIds = false;
        layout->unitOfId.insert(units.at(i).id, i);
    }
    // Where the bytes of the units with an ID are known, they are cut out: units with only
    // white space between them (which the layout mostly leaves out) go in one placeholder.
    if (!layout->file.unitBytesKnown || units.isEmpty())
        return layout;
    layout->pieces = std::make_unique<UnitPiece[]>(size_t(units.size()));
    static const QByteArray placeholder = '<' + unitPlaceholderTag.toLatin1() + "/>";
    QByteArray& skeleton = layout->skeleton;
    qsizetype at = 0;
    for (const StreamedUnit& unit : units) {
        const QByteArrayView gap(base.constData() + at, unit.start - at);
        if (!layout->placeholderUnits.isEmpty() && isSpaceOnly(gap)) {
            ++layout->placeholderUnits.last();
        } else {
            skeleton.append(gap);
            skeleton.append(placeholder);
            layout->placeholderUnits.append(1);
        }
        at = unit.end;
    }
    skeleton.append(base.constData() + at, base.size() - at);
    return layout;
}

std::shared_ptr<const FileLoaderXLIFF::TreeMatch> FileLoaderXLIFF::TemplateLayout::match(const NodeIds& ids) const
{
    const QMutexLocker lock(&m_matchMutex);
    // The IDs of a save's files are one list, shared.
    if (m_match && m_match->ids.constData() == ids.constData() && m_match->ids.size() == ids.size())
        return m_match;
    auto match = std::make_shared<TreeMatch>();
    match->ids = ids;
    match->unitOfTree.fill(-1, ids.size());
    match->treeOfUnit.fill(-1, file.units.size());
    // The units of the IDs looked up on several threads; then an ID twice with a unit finds
    // its unit taken, and only the IDs without one need a set.
    qsizetype* unitOfTree = match->unitOfTree.data();
    forEachRunInParallel((ids.size() + idsPerPlanRun - 1) / idsPerPlanRun, [&](qsizetype run) {
        const qsizetype end = std::min(ids.size(), (run + 1) * idsPerPlanRun);
        for (qsizetype i = run * idsPerPlanRun; i < end; ++i)
            unitOfTree[i] = unitOfId.value(ids.at(i).second, -1);
    });
    QSet<QString> idsWithoutUnit;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString& id = ids.at(i).second;
        const qsizetype unit = unitOfTree[i];
        if (unit >= 0) {
            if (match->treeOfUnit.at(unit) >= 0)
                match->uniqueTreeIds = false;
            match->treeOfUnit[unit] = i;
        } else {
            if (idsWithoutUnit.contains(id))
                match->uniqueTreeIds = false;
            idsWithoutUnit.insert(id);
        }
    }
    m_match = match;
    return match;
}

std::shared_ptr<const FileLoaderXLIFF::TemplateLayout>
FileLoaderXLIFF::TemplateLayouts::layoutOf(const QByteArray& base, const std::function<void()>& whileWaiting)
{
    QMutexLocker lock(&m_mutex);
    bool waited = false;
    for (;;) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&base](const Entry& entry) {
            // The template's bytes are most often the very bytes the entry holds.
            return (entry.bytes.constData() == base.constData() && entry.bytes.size() == base.size())
                || entry.bytes == base;
        });
        if (found == m_entries.end())
            break;
        found->used = true;
        if (found->layout)
            return found->layout;
        // Another file's thread makes it.
        if (whileWaiting && !waited) {
            waited = true;
            lock.unlock();
            whileWaiting();
            lock.relock();
            continue;
        }
        m_made.wait(&m_mutex);
    }
    // Few templates at once: a project's packages, each for all of its languages.
    constexpr qsizetype kept = 32;
    while (m_entries.size() >= kept && m_entries.front().layout)
        m_entries.pop_front();
    m_entries.push_back({base, nullptr});
    lock.unlock();
    std::shared_ptr<const TemplateLayout> layout;
    try {
        layout = makeTemplateLayout(base);
    } catch (...) {
        lock.relock();
        m_entries.remove_if([&base](const Entry& entry) { return !entry.layout && entry.bytes == base; });
        m_made.wakeAll();
        throw;
    }
    lock.relock();
    for (Entry& entry : m_entries) {
        if (!entry.layout && entry.bytes == base) {
            entry.layout = layout;
            break;
        }
    }
    m_made.wakeAll();
    return layout;
}

QByteArray FileLoaderXLIFF::TemplateLayouts::templateBytes(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        const auto found =
            std::find_if(m_reads.begin(), m_reads.end(), [&path](const Read& read) { return read.path == path; });
        if (found == m_reads.end())
            break;
        if (found->done)
            return found->bytes;
        // Another file's thread reads it.
        m_made.wait(&m_mutex);
    }
    m_reads.push_back({path, QByteArray(), false});
    lock.unlock();
    QByteArray bytes;
    try {
        // The writers read and write UTF-8 (see XmlFileEncoding::latin1).
        bytes = XmlFileEncoding::utf8Of(FileTools::readFile(path, true));
    } catch (...) {
        // Each file that asks again reads it and fails on its own.
        lock.relock();
        m_reads.remove_if([&path](const Read& read) { return !read.done && read.path == path; });
        m_made.wakeAll();
        throw;
    }
    lock.relock();
    for (Read& read : m_reads) {
        if (!read.done && read.path == path) {
            read.bytes = bytes;
            read.done = true;
            break;
        }
    }
    m_made.wakeAll();
    return bytes;
}

void FileLoaderXLIFF::TemplateLayouts::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_entries.remove_if([](const Entry& entry) { return entry.layout != nullptr; });
    m_reads.remove_if([](const Read& read) { return read.done; });
}

void FileLoaderXLIFF::TemplateLayouts::endSave()
{
    const QMutexLocker lock(&m_mutex);
    // The next save reads the templates as they are then.
    m_reads.remove_if([](const Read& read) { return read.done; });
    m_entries.remove_if([](const Entry& entry) { return entry.layout && !entry.used; });
    // With their matches: the next save's IDs are the same list where the tree's IDs did not
    // change (see KeptConceptIds).
    for (Entry& entry : m_entries)
        entry.used = false;
}

bool FileLoaderXLIFF::writeStreamed(const QByteArray& base, bool baseIsTemplate, const NodeIds& ids, QByteArray* output,
                                    const std::function<bool()>& previousReady)
{
    // While another file's thread reads the template, this one reads the language's old file.
    bool previousOk = true;
    bool previousAsked = false;
    const std::shared_ptr<const TemplateLayout> layout = m_templateLayouts->layoutOf(base, [&] {
        if (!previousAsked) {
            previousAsked = true;
            previousOk = previousReady();
        }
    });
    if (!layout->streamed)
        return false;
    // The IDs are matched and their texts taken while the old file is still being read.
    const std::shared_ptr<const TreeMatch> match = layout->match(ids);
    StreamedPlan plan;
    if (!planStreamedSave(*layout, *match, ids, plan))
        return false;
    if (!(previousAsked ? previousOk : previousReady()) || !createsOnlyNewUnits(plan, ids))
        return false;
    m_keptUnitsSave = std::make_shared<KeptUnitsSave>();
    m_keptUnitsSave->templateDigest = layout->digest;

    const StreamedFile& file = layout->file;
    m_textsInTargets =
        baseIsTemplate && keepsTextsInTargets(file.sourceLanguage, file.targetLanguage, m_sourceLanguage);
    // The units are read one at a time into this document and written from it.
    m_document = std::make_unique<Document>();
    m_document->shortcuts = m_shortcuts;
    m_document->attributeOrder = file.attributeOrder;
    m_document->unitSpace = file.unitSpace;
    if (m_previousFile)
        mergeAttributeOrder(m_document->attributeOrder, m_previousFile->streamed.attributeOrder);
    m_orderDependsOnUnits = false;

    try {
        // Where the bytes of the units with an ID are known, they were cut out of the base:
        // the skeleton left is read here, and the units are read and written in runs on
        // several threads at the end, which the output gets in place of placeholders.
        StreamWriter writer(*this, base, *layout, *match, plan, ids, output);
        return writer.write() && writer.writeRuns();
    } catch (const Error&) {
        // The document's way reports it.
        return false;
    }
}

bool FileLoaderXLIFF::planStreamedSave(const TemplateLayout& layout, const TreeMatch& match, const NodeIds& ids,
                                       StreamedPlan& plan)
{
    // With every ID in one unit and one node, the document's way and this one do the same
    // work on each unit, whatever the order.
    if (!layout.uniqueIds || !match.uniqueTreeIds)
        return false;
    plan.written.resize(ids.size());
    // The texts are made on several threads: each ID's translation stands apart in memory.
    WrittenUnit* written = plan.written.data();
    const qsizetype runs = (ids.size() + idsPerPlanRun - 1) / idsPerPlanRun;
    forEachRunInParallel(runs, [&](qsizetype run) {
        int hint = m_fileLanguageHint;
        const qsizetype end = std::min(ids.size(), (run + 1) * idsPerPlanRun);
        for (qsizetype i = run * idsPerPlanRun; i < end; ++i) {
            ConceptNode* conceptNode = ids.at(i).first;
            QString text = fileText(conceptNode, hint);
            if (!leavesOut(text))
                written[i] = {conceptNode, std::move(text)};
        }
    });
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (match.unitOfTree.at(i) < 0)
            (written[i].node ? plan.created : plan.leftOutWithoutUnit).append(i);
    }
    return true;
}

bool FileLoaderXLIFF::createsOnlyNewUnits(const StreamedPlan& plan, const NodeIds& ids) const
{
    // A unit of the old file for an ID the template lacks is copied from its document, also
    // where the ID is left out.
    if (!m_previousFile)
        return true;
    const auto inOldFile = [&](qsizetype i) { return m_previousFile->lastUnitOf(ids.at(i).second) >= 0; };
    return std::none_of(plan.created.cbegin(), plan.created.cend(), inOldFile)
        && std::none_of(plan.leftOutWithoutUnit.cbegin(), plan.leftOutWithoutUnit.cend(), inOldFile);
}

FileLoaderXLIFF::StreamWriter::StreamWriter(FileLoaderXLIFF& loader, const QByteArray& base,
                                            const TemplateLayout& layout, const TreeMatch& match,
                                            const StreamedPlan& plan, const NodeIds& ids, QByteArray* output)
    : m_loader(loader)
    , m_base(base)
    , m_layout(layout)
    , m_match(match)
    , m_cut(!layout.skeleton.isEmpty())
    , m_units(layout.file.units)
    , m_plan(plan)
    , m_ids(ids)
    , m_output(output)
    , m_writer(output, loader.m_document->attributeOrder, contentTags, layoutIndent)
    , m_reader(m_cut ? layout.skeleton : base)
    , m_runSize(loader.m_unitRunSize > 0
                    ? loader.m_unitRunSize
                    : std::max<qsizetype>(64, m_units.size() / (4 * std::max(1, QThread::idealThreadCount()))))
{
}

bool FileLoaderXLIFF::StreamWriter::write()
{
    m_writer.startDocument();
    m_reader.setNamespaceProcessing(false);
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!startElement())
                return false;
            break;
        case QXmlStreamReader::EndElement:
            if (!endElement())
                return false;
            break;
        case QXmlStreamReader::Characters:
            // What stands outside the document element has no place in the document.
            if (m_depth == 0)
                break;
            if (m_reader.isCDATA())
                m_writer.cdata(m_reader.text().toString());
            else
                m_writer.text(m_reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            if (m_depth > 0)
                m_writer.comment(m_reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (m_depth > 0) {
                m_writer.processingInstruction(m_reader.processingInstructionTarget().toString(),
                                               m_reader.processingInstructionData().toString());
            }
            break;
        default:
            break;
        }
    }
    if (m_reader.hasError() || (m_cut && m_nextUnit != m_units.size()))
        return false;
    m_writer.endDocument();
    return true;
}

bool FileLoaderXLIFF::StreamWriter::startElement()
{
    ++m_depth;
    const QString name = m_reader.qualifiedName().toString();
    if (m_cut && name == unitPlaceholderTag)
        return placeholder();
    if (name == unitTag)
        return inputUnit();
    element(name);
    return true;
}

const FileLoaderXLIFF::WrittenUnit* FileLoaderXLIFF::StreamWriter::writtenOf(qsizetype unit) const
{
    const qsizetype tree = unit < 0 ? -1 : m_match.treeOfUnit.at(unit);
    if (tree < 0 || !m_plan.written.at(tree).node)
        return nullptr;
    return &m_plan.written.at(tree);
}

bool FileLoaderXLIFF::StreamWriter::leftOut(qsizetype unit) const
{
    const qsizetype tree = unit < 0 ? -1 : m_match.treeOfUnit.at(unit);
    return tree >= 0 && !m_plan.written.at(tree).node;
}

bool FileLoaderXLIFF::StreamWriter::keeps(qsizetype unit, const QString& id) const
{
    return leftOut(unit) && (m_loader.m_templateIsOwnFile || oldUnitOf(id));
}

const StreamedUnit* FileLoaderXLIFF::StreamWriter::oldUnitOf(const QString& id) const
{
    const std::shared_ptr<PreviousFile>& previous = m_loader.m_previousFile;
    if (m_loader.m_templateIsOwnFile || !previous)
        return nullptr;
    const qsizetype found = previous->lastUnitOf(id);
    return found < 0 ? nullptr : &previous->streamed.units.at(found);
}

bool FileLoaderXLIFF::StreamWriter::placeholder()
{
    m_reader.skipCurrentElement();
    --m_depth;
    if (m_nextPlaceholder >= m_layout.placeholderUnits.size())
        return false;
    const qsizetype units = m_layout.placeholderUnits.at(m_nextPlaceholder++);
    for (qsizetype i = 0; i < units; ++i) {
        // The white space between the units, which the layout leaves out, unless it is text
        // kept as it is.
        if (i > 0 && !m_writer.laysOut() && m_nextUnit < m_units.size()) {
            const StreamedUnit& before = m_units.at(m_nextUnit - 1);
            m_writer.text(
                QString::fromLatin1(m_base.constData() + before.end, m_units.at(m_nextUnit).start - before.end));
        }
        if (!placeholderUnit())
            return false;
    }
    return true;
}

bool FileLoaderXLIFF::StreamWriter::placeholderUnit()
{
    if (m_nextUnit >= m_units.size())
        return false;
    const qsizetype index = m_nextUnit++;
    const StreamedUnit& streamed = m_units.at(index);
    const WrittenUnit* tree = writtenOf(index);
    // A unit of an ID left out stays as the file had it, byte for byte: in a file written
    // from itself, the unit read; else the old file's, where it had one.
    const StreamedUnit* kept = nullptr;
    const QByteArray* keptData = nullptr;
    if (!tree && leftOut(index)) {
        if (m_loader.m_templateIsOwnFile) {
            kept = &streamed;
            keptData = &m_base;
        } else if ((kept = oldUnitOf(streamed.id))) {
            if (!m_loader.m_previousFile->streamed.unitBytesKnown)
                return false;
            keptData = &m_loader.m_previousFile->data;
        }
    }
    // The unit of an ID the project no longer has goes, wherever it stands.
    if (!tree && !kept)
        return true;
    if (!m_writer.laysOut()) {
        // Its bytes go in the document's way.
        if (kept)
            return false;
        // Inside text kept as it is; rare enough to be written here.
        QDomElement unit = readUnitBytes(m_base, streamed, m_loader.m_document->document);
        if (unit.isNull() || (tree && !m_loader.writeTreeUnit(m_writer, unit, streamed.id, *tree)))
            return false;
        if (!tree)
            m_writer.node(unit);
        return true;
    }
    // A run goes on while nothing else was written since its last unit.
    if (m_runs.empty() || m_output->size() != m_runEnd || m_runs.back().units.size() >= m_runSize) {
        UnitRun& run = m_runs.emplace_back();
        run.loader = m_loader.runLoader();
        run.depth = m_depth;
        run.placeholder = m_writer.placeholder();
        run.layoutUnits = m_units.constData();
        m_runEnd = m_output->size();
    }
    ConceptNode* keptNode = kept ? m_ids.at(m_match.treeOfUnit.at(index)).first : nullptr;
    m_runs.back().units.append({&streamed, tree, kept, keptData, keptNode});
    return true;
}

bool FileLoaderXLIFF::StreamWriter::inputUnit()
{
    QDomElement unit = readXmlElement(m_reader, m_loader.m_document->document);
    if (unit.isNull())
        return false;
    --m_depth;
    const QString id = unit.attribute(idAttribute);
    const qsizetype index = id.isEmpty() ? -1 : m_layout.unitOfId.value(id, -1);
    const WrittenUnit* tree = writtenOf(index);
    if (tree)
        return m_loader.writeTreeUnit(m_writer, unit, id, *tree);
    // A unit kept as the file had it goes in the document's way.
    if (keeps(index, id))
        return false;
    // A unit without an id is left as it is; that of an ID the project no longer has goes,
    // wherever it stands.
    if (id.isEmpty())
        m_writer.node(unit);
    return true;
}

void FileLoaderXLIFF::StreamWriter::element(const QString& name)
{
    QList<std::pair<QString, QString>> attributes = attributePairs(m_reader.attributes());
    const auto valueOf = [&attributes](const QString& attribute) -> QString* {
        for (auto& [key, value] : attributes) {
            if (key == attribute)
                return &value;
        }
        return nullptr;
    };
    const auto names = [&attributes] {
        QStringList result;
        result.reserve(attributes.size());
        for (const auto& pair : std::as_const(attributes))
            result.append(pair.first);
        return result;
    };
    const auto set = [&](const QString& attribute, const QString& value) {
        if (QString* existing = valueOf(attribute)) {
            *existing = value;
            return;
        }
        m_loader.recordGainedAttribute(name, names(), attribute);
        attributes.append({attribute, value});
    };
    const FirstFileTracker::Start start = m_firstFile.start(m_depth, name);
    if (m_depth == 2 && name == fileTag) {
        const QString* sourceLanguage = valueOf(sourceLanguageAttribute);
        const QString* targetLanguage = valueOf(targetLanguageAttribute);
        for (const auto& [attribute, value] : m_loader.fileLanguages(sourceLanguage ? *sourceLanguage : QString(),
                                                                     targetLanguage ? *targetLanguage : QString()))
            set(attribute, value);
    } else if (start == FirstFileTracker::Start::FirstFileBody && !m_bodySeen) {
        m_bodySeen = m_inBody = true;
    }
    const QString* space = valueOf(xmlSpaceAttribute);
    m_writer.startElement(name, space && *space == QLatin1String("preserve"));
    for (const QString& attribute : orderedAttributeNames(name, names(), m_loader.m_document->attributeOrder))
        m_writer.attribute(attribute, *valueOf(attribute));
}

bool FileLoaderXLIFF::StreamWriter::endElement()
{
    if (m_inBody && m_depth == 3) {
        m_inBody = false;
        for (const qsizetype i : std::as_const(m_plan.created)) {
            const QString& id = m_ids.at(i).second;
            QDomElement unit = m_loader.newUnit(id);
            if (!m_loader.writeTreeUnit(m_writer, unit, id, m_plan.written.at(i), true))
                return false;
        }
    }
    m_firstFile.end(m_depth);
    m_writer.endElement();
    --m_depth;
    return true;
}

bool FileLoaderXLIFF::StreamWriter::writeRuns()
{
    // The attribute orders are complete once the file's element has been written.
    m_loader.findKeptUnits();
    UnitPiece* const pieces = m_loader.sharedUnitPieces(m_layout);
    for (UnitRun& run : m_runs) {
        run.loader->m_keptUnitsSave = m_loader.m_keptUnitsSave;
        run.loader->m_unitPieces = pieces;
    }
    forEachRunInParallel(qsizetype(m_runs.size()), [this](qsizetype i) {
        UnitRun& run = m_runs[size_t(i)];
        run.written = run.loader->writeUnitRun(m_base, run);
    });
    if (m_runs.empty())
        return true;
    qsizetype size = m_output->size();
    for (const UnitRun& run : m_runs) {
        if (!run.written)
            return false;
        size += run.output.size() - XmlLayoutWriter::placeholderSize;
    }
    // Every unit is written: the old file's units and the runs' loaders are freed before the
    // output is joined, at the height of what the save of the file holds.
    for (UnitRun& run : m_runs) {
        m_loader.m_unitsCopiedOfLastSave += run.loader->m_unitsCopiedOfLastSave;
        m_loader.m_unitsFromPiecesOfLastSave += run.loader->m_unitsFromPiecesOfLastSave;
        run.loader.reset();
    }
    m_loader.m_previousFile.reset();
    QByteArray whole;
    whole.reserve(size);
    qsizetype at = 0;
    for (UnitRun& run : m_runs) {
        whole.append(m_output->constData() + at, run.placeholder - at);
        m_loader.keepUnitSpans(run.kept, whole.size(), m_units.size());
        whole.append(run.output);
        run.output = QByteArray();
        at = run.placeholder + XmlLayoutWriter::placeholderSize;
    }
    whole.append(m_output->constData() + at, m_output->size() - at);
    *m_output = std::move(whole);
    m_loader.m_unitRunsOfLastSave = int(m_runs.size());
    return true;
}

bool FileLoaderXLIFF::writeTreeUnit(XmlLayoutWriter& writer, QDomElement& unit, const QString& id,
                                    const WrittenUnit& written, bool isNew)
{
    PreviousUnit previous;
    const bool hasPrevious = previousUnit(id, &previous);
    if (hasPrevious && needsPreviousDocument(unit, previous, written.text))
        return false;
    const qsizetype warnings = m_warnings.size();
    writeUnitTexts(unit, written.node, written.text, hasPrevious ? &previous : nullptr, isNew);
    // An edit the unit refuses is told by the document's way, which tells the file's warnings.
    if (m_orderDependsOnUnits || m_warnings.size() != warnings)
        return false;
    writer.node(unit);
    return true;
}

std::unique_ptr<FileLoaderXLIFF> FileLoaderXLIFF::runLoader() const
{
    std::unique_ptr<FileLoaderXLIFF> loader(new FileLoaderXLIFF(*this, Worker{}));
    loader->m_project = m_project;
    loader->m_sourceLanguage = m_sourceLanguage;
    loader->m_fileLanguage = m_fileLanguage;
    loader->m_saveEmpty = m_saveEmpty;
    loader->m_textsInTargets = m_textsInTargets;
    loader->m_templateIsOwnFile = m_templateIsOwnFile;
    loader->m_previousFile = m_previousFile;
    loader->m_document = std::make_unique<Document>();
    loader->m_document->shortcuts = m_document->shortcuts;
    loader->m_document->attributeOrder = m_document->attributeOrder;
    return loader;
}

bool FileLoaderXLIFF::writeUnitRun(const QByteArray& base, UnitRun& run)
{
    // Each unit is written after an element that ended, laid out alike: one after the other,
    // the units' bytes are joined by the same line break and indentation, whichever way each
    // was written. Plain units are written from their bytes; the others through their
    // document, with a writer whose output holds only such units.
    QByteArray output;
    QByteArray written;
    std::optional<XmlLayoutWriter> writer;
    UnitBytesOrders orders;
    const auto write = [&](const UnitRun::Unit& item, bool& fromBytes) {
        const WrittenUnit* tree = item.written;
        WrittenUnit emptied;
        if (item.kept) {
            // As it was, unless it holds a text the user emptied: that is written empty.
            const QByteArray& data = *item.keptData;
            const QDomElement old = readUnitBytes(data, *item.kept, m_document->document);
            if (old.isNull())
                return false;
            if (old.firstChildElement(targetTag).hasChildNodes()) {
                emptied = {item.keptNode, QString(QLatin1String(""))};
                tree = &emptied;
            } else {
                output.append(data.constData() + item.kept->start, item.kept->end - item.kept->start);
                return true;
            }
        }
        UnitPiece* const piece = m_unitPieces ? &m_unitPieces[item.unit - run.layoutUnits] : nullptr;
        fromBytes = tree && m_shortcuts && writeUnitBytes(base, *item.unit, *tree, run.depth, orders, output, piece);
        if (fromBytes)
            return true;
        QDomElement unit = readUnitBytes(base, *item.unit, m_document->document);
        if (unit.isNull())
            return false;
        if (!writer)
            writer.emplace(&written, m_document->attributeOrder, contentTags, layoutIndent, run.depth);
        const qsizetype before = written.size();
        if (tree) {
            if (!writeTreeUnit(*writer, unit, item.unit->id, *tree))
                return false;
        } else {
            writer->node(unit);
        }
        // From the unit's start tag: what came before it is the break the output has already.
        const qsizetype start = written.indexOf('<', before);
        if (start < 0)
            return false;
        output.append(written.constData() + start, written.size() - start);
        return true;
    };
    // Kept for the next save of the file where this one keeps its units.
    const bool keeps = m_keptUnitsSave && m_keptUnitsSave->made;
    if (keeps)
        run.kept.reserve(run.units.size());
    for (qsizetype at = 0; at < run.units.size(); ++at) {
        const UnitRun::Unit& item = run.units.at(at);
        if (keeps && m_keptUnitsSave->usable && !m_textsInTargets) {
            const auto ahead = [&run, at](qsizetype places) {
                return at + places < run.units.size() ? run.units.at(at + places).written : nullptr;
            };
            askAheadForInputs(ahead(6), ahead(4), ahead(2));
        }
        if (!output.isEmpty())
            appendLayoutBreak(output, run.depth);
        const qsizetype start = output.size();
        bool fromBytes = false;
        if (!keeps) {
            if (!write(item, fromBytes))
                return false;
            continue;
        }
        KeptUnitSpan span{item.unit - run.layoutUnits};
        span.start = start;
        // A unit kept as the file had it is not the writer's own: never copied.
        if (!item.kept && copyKeptUnit(item.written, span, output)) {
            ++m_unitsCopiedOfLastSave;
        } else {
            if (!write(item, fromBytes))
                return false;
            // A unit written from its bytes keeps the template's source where the template
            // keeps its texts in targets: the source language's text goes into it nowhere.
            span.withSource = !(fromBytes && m_textsInTargets);
            span.inputs = unitInputsHash(item.written, span.withSource);
            span.size = output.size() - start;
            span.copyable = !item.kept && givesBackOldUnit(item.unit->id, QByteArrayView(output).sliced(start));
        }
        run.kept.append(span);
    }
    if (writer)
        writer->finish();
    run.output = std::move(output);
    return true;
}
