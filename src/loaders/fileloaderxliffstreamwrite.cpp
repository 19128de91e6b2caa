// The XLIFF loader: a file written while the file it is written from is read as a stream,
// each unit in a document of its own; runs of units are read and written on several threads.

#include "loaders/fileloaderxliff.h"

#include "core/error.h"
#include "core/parallelruns.h"
#include "loaders/fileloaderxliffinternal.h"
#include "model/conceptnode.h"
#include "model/project.h"

#include <QSet>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <deque>

using namespace xliff;

/// What a streamed save puts into the file besides its layout.
struct FileLoaderXLIFF::StreamedPlan
{
    /// The units of the IDs the save writes, by ID.
    QHash<QString, WrittenUnit> written;
    /// The IDs the file lacks, as indexes into the IDs in the order of the tree: they go at
    /// the end of the body.
    QList<qsizetype> created;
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
    };
    QList<Unit> units;
    /// Where the output of the whole has the run's placeholder.
    qsizetype placeholder = -1;
    QByteArray output;
    bool written = false;
};

/// One streamed save's pass over the file it writes from (or the skeleton of it).
class FileLoaderXLIFF::StreamWriter
{
public:
    /// input: the base, or its skeleton when units were cut out of it.
    StreamWriter(FileLoaderXLIFF& loader, const QByteArray& base, const QByteArray& input,
                 const QList<StreamedUnit>& units, const StreamedPlan& plan, const NodeIds& ids, QByteArray* output);
    /// Writes what is read from the input; false as writeStreamed. The runs of units are
    /// left to writeRuns.
    bool write();
    /// Writes the runs of units on several threads and puts them into the output in place
    /// of their placeholders; false as writeStreamed.
    bool writeRuns();

private:
    /// Each false for what only the document handles.
    bool startElement();
    /// A placeholder of a unit cut out of the base: the unit joins a run.
    bool placeholder();
    /// A unit read from the input itself.
    bool inputUnit();
    /// An element other than a unit, with its start tag's attributes.
    void element(const QString& name);
    bool endElement();
    /// Whether the element just read stands right in the body of the first file.
    bool inBodyItself() const { return m_inBody && m_depth == 4; }

    FileLoaderXLIFF& m_loader;
    const QByteArray& m_base;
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
};

namespace {

/// The base with a placeholder in place of each of the units (none without units).
QByteArray skeletonOf(const QByteArray& base, const QList<StreamedUnit>& units)
{
    QByteArray skeleton;
    if (units.isEmpty())
        return skeleton;
    static const QByteArray placeholder = '<' + unitPlaceholderTag.toLatin1() + "/>";
    qsizetype at = 0;
    for (const StreamedUnit& unit : units) {
        skeleton.append(base.constData() + at, unit.start - at);
        skeleton.append(placeholder);
        at = unit.end;
    }
    skeleton.append(base.constData() + at, base.size() - at);
    return skeleton;
}

} // namespace

bool FileLoaderXLIFF::writeStreamed(const QByteArray& base, bool baseIsTemplate, const NodeIds& ids, QByteArray* output,
                                    const std::function<bool()>& previousReady)
{
    StreamedFile layout;
    if (!readStreamed(base, layout, StreamedFor::Template) || !previousReady())
        return false;
    StreamedPlan plan;
    if (!planStreamedSave(layout, ids, plan))
        return false;

    m_textsInTargets =
        baseIsTemplate && keepsTextsInTargets(layout.sourceLanguage, layout.targetLanguage, m_sourceLanguage);
    // The units are read one at a time into this document and written from it.
    m_document = std::make_unique<Document>();
    m_document->shortcuts = m_shortcuts;
    m_document->attributeOrder = std::move(layout.attributeOrder);
    m_document->unitSpace = layout.unitSpace;
    // Where the bytes of the units with an ID are known, they are cut out of the base: the
    // skeleton left is read here, and the units are read and written in runs on several
    // threads at the end, which the output gets in place of placeholders.
    const QList<StreamedUnit> units = layout.unitBytesKnown ? std::move(layout.units) : QList<StreamedUnit>();
    const QByteArray skeleton = skeletonOf(base, units);
    layout = StreamedFile();
    if (m_previousFile)
        mergeAttributeOrder(m_document->attributeOrder, m_previousFile->streamed.attributeOrder);
    m_orderDependsOnUnits = false;

    try {
        StreamWriter writer(*this, base, units.isEmpty() ? base : skeleton, units, plan, ids, output);
        return writer.write() && writer.writeRuns();
    } catch (const Error&) {
        // The document's way reports it.
        return false;
    }
}

bool FileLoaderXLIFF::planStreamedSave(const StreamedFile& layout, const NodeIds& ids, StreamedPlan& plan)
{
    // With every ID in one unit and one node, the document's way and this one do the same
    // work on each unit, whatever the order.
    QSet<QString> fileIds;
    fileIds.reserve(layout.units.size());
    for (const StreamedUnit& unit : std::as_const(layout.units)) {
        if (fileIds.contains(unit.id))
            return false;
        fileIds.insert(unit.id);
    }
    plan.written.reserve(ids.size());
    QSet<QString> treeIds;
    treeIds.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto& [conceptNode, id] = ids.at(i);
        if (treeIds.contains(id))
            return false;
        treeIds.insert(id);
        QString text = fileText(conceptNode);
        if (leavesOut(text))
            continue;
        if (!fileIds.contains(id)) {
            // Such a unit of the old file is copied from its document.
            if (m_previousFile && m_previousFile->units.contains(id))
                return false;
            plan.created.append(i);
        }
        plan.written.insert(id, {conceptNode, std::move(text)});
    }
    return true;
}

FileLoaderXLIFF::StreamWriter::StreamWriter(FileLoaderXLIFF& loader, const QByteArray& base, const QByteArray& input,
                                            const QList<StreamedUnit>& units, const StreamedPlan& plan,
                                            const NodeIds& ids, QByteArray* output)
    : m_loader(loader)
    , m_base(base)
    , m_units(units)
    , m_plan(plan)
    , m_ids(ids)
    , m_output(output)
    , m_writer(output, loader.m_document->attributeOrder, contentTags, 2)
    , m_reader(input)
    , m_runSize(loader.m_unitRunSize > 0
                    ? loader.m_unitRunSize
                    : std::max<qsizetype>(64, units.size() / (4 * std::max(1, QThread::idealThreadCount()))))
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
        default:
            break;
        }
    }
    if (m_reader.hasError() || m_nextUnit != m_units.size())
        return false;
    m_writer.endDocument();
    return true;
}

bool FileLoaderXLIFF::StreamWriter::startElement()
{
    ++m_depth;
    const QString name = m_reader.qualifiedName().toString();
    if (!m_units.isEmpty() && name == unitPlaceholderTag)
        return placeholder();
    if (name == unitTag)
        return inputUnit();
    element(name);
    return true;
}

bool FileLoaderXLIFF::StreamWriter::placeholder()
{
    m_reader.skipCurrentElement();
    const bool inBody = inBodyItself();
    --m_depth;
    if (m_nextUnit >= m_units.size())
        return false;
    const StreamedUnit& streamed = m_units.at(m_nextUnit++);
    const QString& id = streamed.id;
    const auto found = m_plan.written.constFind(id);
    const WrittenUnit* tree = found == m_plan.written.constEnd() ? nullptr : &found.value();
    if (!tree && inBody)
        return true;
    if (!m_writer.laysOut()) {
        // Inside text kept as it is; rare enough to be written here.
        QDomElement unit = readUnitBytes(m_base, streamed, m_loader.m_document->document);
        if (unit.isNull() || (tree && !m_loader.writeTreeUnit(m_writer, unit, id, *tree)))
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
        m_runEnd = m_output->size();
    }
    m_runs.back().units.append({&streamed, tree});
    return true;
}

bool FileLoaderXLIFF::StreamWriter::inputUnit()
{
    QDomElement unit = readXmlElement(m_reader, m_loader.m_document->document);
    if (unit.isNull())
        return false;
    const bool inBody = inBodyItself();
    --m_depth;
    const QString id = unit.attribute(idAttribute);
    const auto found = id.isEmpty() ? m_plan.written.constEnd() : m_plan.written.constFind(id);
    if (found != m_plan.written.constEnd())
        return m_loader.writeTreeUnit(m_writer, unit, id, found.value());
    if (id.isEmpty() || !inBody) {
        // Left as it is; a stale unit inside a group is the group's business.
        m_writer.node(unit);
    }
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
        for (const auto& [attribute, value] : m_loader.fileLanguages(sourceLanguage ? *sourceLanguage : QString()))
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
            if (!m_loader.writeTreeUnit(m_writer, unit, id, m_plan.written.value(id), true))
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
    QByteArray whole;
    whole.reserve(size);
    qsizetype at = 0;
    for (UnitRun& run : m_runs) {
        whole.append(m_output->constData() + at, run.placeholder - at);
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
    if (hasPrevious && needsPreviousDocument(unit, previous))
        return false;
    writeUnitTexts(unit, written.node, written.text, hasPrevious ? &previous : nullptr, isNew);
    if (m_orderDependsOnUnits)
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
    QByteArray output;
    XmlLayoutWriter writer(&output, m_document->attributeOrder, contentTags, 2, run.depth);
    for (const UnitRun::Unit& item : std::as_const(run.units)) {
        QDomElement unit = readUnitBytes(base, *item.unit, m_document->document);
        if (unit.isNull())
            return false;
        if (item.written) {
            if (!writeTreeUnit(writer, unit, item.unit->id, *item.written))
                return false;
        } else {
            writer.node(unit);
        }
    }
    writer.finish();
    run.output = writer.fragment();
    return true;
}
