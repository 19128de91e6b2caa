#include "project/datamodelwriter.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/parallelruns.h"
#include "model/conceptnode.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/projectwriteformat.h"
#include "model/translation.h"
#include "model/treenode.h"
#include "model/treenodelist.h"
#include "model/treewalkahead.h"
#include "project/datamodelreader.h"
#include "project/projectfileformat.h"
#include "project/projectptfwriter.h"
#include "project/workahead.h"
#include "properties/io/propertyfilesinkxmlstream.h"
#include "properties/propertyfilename.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

/// What a piece of a project file's ID tree came to: its bytes, or what stopped them.
struct WrittenPiece
{
    QByteArray bytes;
    std::exception_ptr error;
};

/// The bytes handed on to the file at once, as the sink gathers them.
constexpr qsizetype handOnSize = 1 << 20;
/// Bytes fewer than these are gathered before they go on to the file; more go on as they are.
constexpr qsizetype gatherSize = 1 << 16;

/// A folder of more children than these has them weighed on several threads.
constexpr int childrenWeighedInParallel = 8;
constexpr qsizetype maxWeighingRuns = 64;
using KeptWeights = std::vector<std::pair<const FolderNode*, qsizetype>>;

qsizetype nodeWeight(const TreeNode* node, qsizetype keptAbove, KeptWeights& kept);

/// The weight of the children [begin, end) of a list; the weights of those that are folders
/// go into kept.
qsizetype childrenWeight(const TreeNodeList* children, int begin, int end, qsizetype keptAbove, KeptWeights& kept)
{
    const TreeWalkAhead ahead(children, begin);
    qsizetype result = 0;
    for (int i = begin; i < end; ++i) {
        ahead.reach(i);
        const TreeNode* child = children->at(i);
        const qsizetype weight = nodeWeight(child, keptAbove, kept);
        result += weight;
        if (child->nodeKind() != NodeKind::Concept)
            kept.emplace_back(static_cast<const FolderNode*>(child), weight);
    }
    return result;
}

/// The weight of node; the weights of the folders below it whose folder weighs more than
/// keptAbove go into kept.
qsizetype nodeWeight(const TreeNode* node, qsizetype keptAbove, KeptWeights& kept)
{
    // Every node but an ID is a folder.
    if (node->nodeKind() == NodeKind::Concept)
        return 1 + static_cast<const ConceptNode*>(node)->translations()->count();
    const TreeNodeList* children = static_cast<const FolderNode*>(node)->children();
    const size_t keptBefore = kept.size();
    const qsizetype result = 1 + childrenWeight(children, 0, children->count(), keptAbove, kept);
    // Below a folder this light, every folder is as light: none of them is kept.
    if (result <= keptAbove)
        kept.resize(keptBefore);
    return result;
}

/// As nodeWeight, into weights; a folder of many children has them weighed on several
/// threads.
qsizetype weighInParallel(const TreeNode* node, qsizetype keptAbove, TreeWeights& weights)
{
    if (node->nodeKind() == NodeKind::Concept)
        return 1 + static_cast<const ConceptNode*>(node)->translations()->count();
    const auto* folder = static_cast<const FolderNode*>(node);
    const TreeNodeList* children = folder->children();
    const int n = children->count();
    qsizetype result = 1;
    if (n < childrenWeighedInParallel) {
        for (int i = 0; i < n; ++i)
            result += weighInParallel(children->at(i), keptAbove, weights);
    } else {
        const qsizetype runs = std::min<qsizetype>(n, maxWeighingRuns);
        std::vector<KeptWeights> kept(static_cast<size_t>(runs));
        std::vector<qsizetype> sums(static_cast<size_t>(runs), 0);
        forEachRunInParallel(runs, [&](qsizetype run) {
            sums[size_t(run)] =
                childrenWeight(children, int(run * n / runs), int((run + 1) * n / runs), keptAbove, kept[size_t(run)]);
        });
        for (size_t run = 0; run < kept.size(); ++run) {
            result += sums[run];
            for (const auto& [below, weight] : kept[run])
                weights.folders.insert(below, weight);
        }
    }
    weights.folders.insert(folder, result);
    return result;
}

} // namespace

TreeWeights weighTree(const TreeNode* root, qsizetype keptAbove)
{
    TreeWeights weights;
    weights.total = weighInParallel(root, keptAbove, weights);
    return weights;
}

/// Writes a project file's ID tree a piece at a time: runs of a folder's children go to
/// worker threads, each run into bytes of its own; a child too heavy for one piece is
/// opened on the caller's thread and its children are cut likewise. The bytes go on to the
/// file in their order, a window of pieces ahead, so that the file is never held whole.
class DataModelWriter::Pieces
{
public:
    Pieces(DataModelWriter* walker, PropertyFileSinkXmlStream* sink, QByteArray* output, ProvenProjectFileWriter* file,
           const QString& baseDirectory)
        : m_project(walker->project())
        , m_sink(sink)
        , m_output(output)
        , m_file(file)
        , m_baseDirectory(baseDirectory)
        , m_threads(std::max(1, QThreadPool::globalInstance()->maxThreadCount()))
        , m_size(walker->m_pieceSize)
        , m_writesNodesDirectly(walker->m_writesNodesDirectly)
        // Threads of their own: the global pool may be busy with the translation files.
        , m_ahead(0, std::max(1, m_threads - 1))
    {
    }

    /// Whether the tree below root is heavy enough to be cut (always, for a size given).
    bool cuts(const TreeNode* root)
    {
        if (m_size > 0)
            return true;
        // A small tree is written faster in one go than handed around.
        TreeWeights weights = weighTree(root, minSize);
        m_weights = std::move(weights.folders);
        const qsizetype total = weights.total;
        m_size = std::max<qsizetype>(minSize, total / (8 * m_threads));
        return total > 2 * m_size;
    }
    /// The weight of a piece, in elements.
    qsizetype size() const { return m_size; }
    /// The smallest weight of a piece worked out by cuts.
    static constexpr qsizetype minSize = 2048;

    /// The elements of a node and everything below it, about: a folder and its children's,
    /// an ID and its translations.
    qsizetype weight(const TreeNode* node)
    {
        if (node->nodeKind() == NodeKind::Concept)
            return nodeWeight(node, 0, m_kept);
        const auto* folder = static_cast<const FolderNode*>(node);
        if (const auto known = m_weights.constFind(folder); known != m_weights.constEnd())
            return *known;
        // Every folder below is kept too: the walk may open any of them.
        m_kept.clear();
        const qsizetype result = nodeWeight(folder, 0, m_kept);
        for (const auto& [below, belowWeight] : m_kept)
            m_weights.insert(below, belowWeight);
        m_weights.insert(folder, result);
        return result;
    }

    /// The children [begin, end) of the list, as the walker would write them there; the
    /// first of them is saved.
    void send(TreeNodeList* list, int begin, int end)
    {
        auto output = std::make_shared<QByteArray>(takeSpare());
        std::shared_ptr<PropertyFileSinkXmlStream> branch = m_sink->branch(output.get());
        handOn(*m_output);
        std::function<WrittenPiece()> job = [project = m_project, base = m_baseDirectory, list, begin, end, output,
                                             branch, direct = m_writesNodesDirectly] {
            WrittenPiece piece;
            try {
                DataModelWriter writer(project);
                writer.setOmitTextFields(true);
                writer.setWritesNodesDirectly(direct);
                writer.setBaseDirectory(base);
                for (int i = begin; i < end; ++i)
                    writer.write(branch.get(), list->at(i), list->itemTagFor(list->at(i)));
                piece.bytes = std::move(*output);
            } catch (...) {
                piece.error = std::current_exception();
            }
            return piece;
        };
        const qsizetype index = m_sent++;
        // The proof reads runs below the top level on threads of their own.
        const bool apart = list != m_project->folderNode()->children();
        QStringList names;
        if (apart) {
            names.reserve(end - begin);
            for (int i = begin; i < end; ++i)
                names.append(list->at(i)->name());
        }
        m_segments.push_back({QByteArray(), index, job, apart, std::move(names)});
        m_ahead.add(index, [job] { return job; });
        m_ahead.start();
        // A window of pieces ahead of the file: one for each thread that makes them, and one
        // more that the file takes next. A wider one held more pieces' fresh memory at once,
        // and took time from the translation files prepared beside it, for no faster file.
        if (m_sent - m_taken >= m_threads)
            takeOldestPiece();
    }

    /// What the walker wrote: on to the file, after the pieces before it.
    void handOn(QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_segments.empty()) {
            toFile(bytes);
            return;
        }
        m_segments.push_back({std::exchange(bytes, QByteArray()), -1, {}, false, {}});
    }

    /// Every piece in order, then what is left, to the file.
    void finish()
    {
        while (!m_segments.empty())
            takeOldestPiece();
        if (!m_out.isEmpty())
            m_file->add(m_out);
    }

    /// Throws the first error in the file's order: a piece's before the walker's, which
    /// came after every piece sent.
    [[noreturn]] void throwFirst(std::exception_ptr walkerError)
    {
        if (!m_failed) {
            while (!m_segments.empty()) {
                Segment segment = std::move(m_segments.front());
                m_segments.pop_front();
                if (segment.piece >= 0) {
                    const WrittenPiece piece = take(segment);
                    if (piece.error)
                        std::rethrow_exception(piece.error);
                }
            }
        }
        std::rethrow_exception(walkerError);
    }

private:
    struct Segment
    {
        /// Bytes the walker wrote, or
        QByteArray bytes;
        /// the piece of this number, made by job.
        qsizetype piece = -1;
        std::function<WrittenPiece()> job;
        /// Whether the piece is told to the file as a run of nodes, and their names.
        bool apart = false;
        QStringList names;
    };

    WrittenPiece take(const Segment& segment)
    {
        ++m_taken;
        std::optional<WrittenPiece> piece = m_ahead.take(segment.piece);
        return piece ? std::move(*piece) : segment.job();
    }

    /// Hands on the segments up to and with the first piece.
    void takeOldestPiece()
    {
        while (!m_segments.empty()) {
            Segment segment = std::move(m_segments.front());
            m_segments.pop_front();
            if (segment.piece < 0) {
                toFile(segment.bytes);
                continue;
            }
            WrittenPiece piece = take(segment);
            if (piece.error) {
                m_failed = true;
                std::rethrow_exception(piece.error);
            }
            if (segment.apart)
                tellRun(piece.bytes, std::move(segment.names));
            toFile(piece.bytes);
            // Its memory serves a later piece: fresh memory costs more than the bytes. As many
            // as the window holds pieces.
            if (piece.bytes.capacity() > 0 && m_spare.size() < size_t(m_threads))
                m_spare.push_back(std::move(piece.bytes));
            return;
        }
    }

    QByteArray takeSpare()
    {
        if (m_spare.empty())
            return QByteArray();
        QByteArray result = std::move(m_spare.back());
        m_spare.pop_back();
        result.resize(0);
        return result;
    }

    /// Tells the file where the nodes of a piece about to go on to it stand, and their names.
    void tellRun(const QByteArray& bytes, QStringList names)
    {
        const qsizetype first = bytes.indexOf('<');
        const qsizetype last = bytes.lastIndexOf('>');
        if (first >= 0 && last > first)
            m_file->addRun(m_handed + first, m_handed + last + 1, std::move(names));
    }

    void toFile(QByteArray& bytes)
    {
        m_handed += bytes.size();
        if (bytes.size() < gatherSize) {
            m_out.append(bytes);
            bytes.resize(0);
            if (m_out.size() >= handOnSize)
                m_file->add(m_out);
            return;
        }
        // Handed on without a copy; what was gathered goes first.
        if (!m_out.isEmpty())
            m_file->add(m_out);
        m_file->add(bytes);
    }

    Project* m_project;
    PropertyFileSinkXmlStream* m_sink;
    QByteArray* m_output;
    ProvenProjectFileWriter* m_file;
    QString m_baseDirectory;
    int m_threads;
    qsizetype m_size = 0;
    bool m_writesNodesDirectly = true;
    QHash<const FolderNode*, qsizetype> m_weights;
    KeptWeights m_kept;
    std::deque<Segment> m_segments;
    qsizetype m_sent = 0;
    qsizetype m_taken = 0;
    bool m_failed = false;
    /// What goes to the file next.
    QByteArray m_out;
    /// How many bytes went on to the file so far, with those gathered.
    qsizetype m_handed = 0;
    /// Memory of pieces handed on, for the next ones.
    std::vector<QByteArray> m_spare;
    /// Declared last, so that it goes first: no piece outlives what it reads.
    WorkAhead<qsizetype, WrittenPiece> m_ahead;
};

DataModelWriter::DataModelWriter(Project* project)
    : PropertyXMLWriter(QStringLiteral("/"), &m_serializer)
    , m_project(project)
{
}

DataModelWriter::~DataModelWriter() = default;

void DataModelWriter::visitStruct(PropertyStruct* s)
{
    if (!m_omitTextFields || !s) {
        PropertyFileWriteVisitor::visitStruct(s);
        return;
    }
    // A project file keeps the shape of the tree; texts and their states live in the
    // translation files, tree paths and parameters are derived on loading.
    if (m_writesNodesDirectly && typeid(*s) == typeid(ConceptNode) && writesConceptMembers()) {
        writeConcept(static_cast<ConceptNode*>(s));
    } else if (m_writesNodesDirectly && isFolderNodeClass(s) && writesFolderMembers()) {
        writeFolder(static_cast<FolderNode*>(s));
    } else if (const auto* translation = dynamic_cast<const Translation*>(s)) {
        writeTranslation(translation);
    } else if (dynamic_cast<const ConceptNode*>(s)) {
        static const QStringList excludes{QStringLiteral("tree_path"), QStringLiteral("parameters")};
        visitStructWithExcludes(s, excludes);
    } else if (dynamic_cast<const TreeNode*>(s)) {
        static const QStringList excludes{QStringLiteral("tree_path")};
        visitStructWithExcludes(s, excludes);
    } else {
        PropertyFileWriteVisitor::visitStruct(s);
    }
}

namespace {

/// The member names of a schema, in their order.
QStringList fieldNames(const PropertyStructSchema* schema)
{
    QStringList names;
    for (const PropertyStructSchema::Entry& entry : schema->fields())
        names.append(entry.name);
    return names;
}

/// The tags of the members an ID or a folder writes.
const QString& nameTag()
{
    static const QString tag = QStringLiteral("name");
    return tag;
}

} // namespace

bool DataModelWriter::isFolderNodeClass(const PropertyStruct* s)
{
    const std::type_info& type = typeid(*s);
    return (type == typeid(FolderNode) || type == typeid(PackageNode) || type == typeid(FileNode))
        && static_cast<const FolderNode*>(s)->schema() == FolderNode::staticSchema();
}

bool DataModelWriter::writesConceptMembers()
{
    // The members below, written straight from the ID: the generic walk (a call through a
    // function object, a look-up among the members left out and a virtual call for each
    // member) costs more than the elements. A member added later goes the generic way.
    static const bool known = fieldNames(ConceptNode::staticSchema())
        == QStringList{QStringLiteral("name"),         QStringLiteral("tree_path"),
                       QStringLiteral("description"),  QStringLiteral("comment"),
                       QStringLiteral("translations"), QStringLiteral("concept_display_name"),
                       QStringLiteral("parameters")};
    return known;
}

bool DataModelWriter::writesFolderMembers()
{
    static const bool known = fieldNames(FolderNode::staticSchema())
        == QStringList{QStringLiteral("name"), QStringLiteral("tree_path"), QStringLiteral("children"),
                       QStringLiteral("is_pluralization_folder")};
    return known;
}

void DataModelWriter::writeConcept(ConceptNode* id)
{
    // What visitStructWithExcludes writes: the tree path and the parameters are left out,
    // the display name is computed and never saved.
    static const QString descriptionTag = QStringLiteral("description");
    static const QString commentTag = QStringLiteral("comment");
    static const QString translationsTag = QStringLiteral("translations");
    PropertyFileSink* out = sink();
    out->addTextElement(nameTag(), id->nameProperty()->valueRef());
    out->addTextElement(descriptionTag, id->descriptionProperty()->valueRef());
    out->addTextElement(commentTag, id->commentProperty()->valueRef());
    out->beginElement(translationsTag);
    visitList(id->translations());
    out->endElement();
}

void DataModelWriter::writeFolder(FolderNode* folder)
{
    // As visitStructWithExcludes: the tree path left out, whether it holds plural forms
    // computed and never saved.
    static const QString childrenTag = QStringLiteral("children");
    PropertyFileSink* out = sink();
    out->addTextElement(nameTag(), folder->nameProperty()->valueRef());
    out->beginElement(childrenTag);
    visitList(folder->children());
    out->endElement();
}

namespace {

/// What is left of a translation's members in a project file, in their order: the language,
/// then the approval of a singular or the form of a plural.
/// The element names of a translation's members, and how a flag is written.
struct TranslationTags
{
    QString language = QStringLiteral("language");
    QString text = QStringLiteral("text");
    QString approved = QStringLiteral("approved");
    QString sourceChanged = QStringLiteral("source_changed");
    QString sortId = QStringLiteral("sort_id");
    QString pluralForm = QStringLiteral("plural_form");
    QString yes = QStringLiteral("true");
    QString no = QStringLiteral("false");
};

const TranslationTags& translationTags()
{
    static const TranslationTags tags;
    return tags;
}

std::array<PropertyFileSink::TextElement, 2> savedMembers(const Translation* translation)
{
    const TranslationTags& tags = translationTags();
    if (translation->pluralFormRef().isEmpty())
        return {{{tags.language, translation->languageRef()},
                 {tags.approved, translation->isApproved() ? tags.yes : tags.no}}};
    return {{{tags.language, translation->languageRef()}, {tags.pluralForm, translation->pluralFormRef()}}};
}

} // namespace

void DataModelWriter::writeTranslation(const Translation* translation)
{
    // Written without a walk over the members: a large project has hundreds of thousands.
    for (const PropertyFileSink::TextElement& member : savedMembers(translation)) {
        sink()->beginElement(member.name);
        sink()->addText(member.text);
        sink()->endElement();
    }
}

bool DataModelWriter::writesTranslationMembers()
{
    // writeWholeTranslation writes these members, in this order.
    const TranslationTags& tags = translationTags();
    static const bool known = fieldNames(Translation::staticSchema())
        == QStringList{tags.language, tags.text, tags.approved, tags.sourceChanged, tags.sortId, tags.pluralForm};
    return known;
}

void DataModelWriter::writeWholeTranslation(const Translation* translation)
{
    // Every member, in the schema's order, as the walk over the members writes them: a
    // payload of many IDs holds hundreds of thousands of translations.
    const TranslationTags& tags = translationTags();
    PropertyFileSink* out = sink();
    out->addTextElement(tags.language, translation->languageRef());
    out->addTextElement(tags.text, translation->text());
    out->addTextElement(tags.approved, translation->isApproved() ? tags.yes : tags.no);
    out->addTextElement(tags.sourceChanged, translation->isSourceChanged() ? tags.yes : tags.no);
    out->addTextElement(tags.sortId, QString::number(translation->sortId()));
    out->addTextElement(tags.pluralForm, translation->pluralFormRef());
}

void DataModelWriter::visitList(PropertyList* list)
{
    if (!m_omitTextFields && m_writesNodesDirectly && writesTranslationMembers()) {
        if (const auto* translations = dynamic_cast<const PropertyListT<Translation>*>(list)) {
            const int n = translations->count();
            for (int i = 0; i < n; ++i) {
                Translation* translation = translations->at(i);
                if (!translation->isSaved())
                    continue;
                sink()->beginElement(translations->itemTagFor(translation));
                if (typeid(*translation) == typeid(Translation))
                    writeWholeTranslation(translation);
                else
                    translation->accept(this);
                sink()->endElement();
            }
            return;
        }
    }
    if (m_omitTextFields) {
        if (const auto* translations = dynamic_cast<const PropertyListT<Translation>*>(list)) {
            // Straight from each translation: a translation without members of its own would
            // otherwise be visited through a copy with them, strings and all.
            // Such a list names every item alike: its tag is taken once, not once per item.
            const int n = translations->count();
            const QString tag = n > 0 ? translations->itemTagFor(translations->at(0)) : QString();
            // Each translation stands apart in memory, and writing one takes far less than
            // waiting for it: the memory of those a few places ahead is asked for early.
            constexpr int ahead = 4;
            const auto prefetch = [translations, n](int i) {
                if (i < n) {
                    const char* translation = reinterpret_cast<const char*>(translations->at(i));
                    __builtin_prefetch(translation);
                    __builtin_prefetch(translation + 64);
                    __builtin_prefetch(translation + 128);
                }
            };
            for (int i = 0; i < ahead; ++i)
                prefetch(i);
            for (int i = 0; i < n; ++i) {
                prefetch(i + ahead);
                const Translation* translation = translations->at(i);
                if (!translation->isSaved())
                    continue;
                const std::array<PropertyFileSink::TextElement, 2> members = savedMembers(translation);
                sink()->addTextElements(tag, {members[0], members[1]});
            }
            return;
        }
    }
    auto* children = m_pieces ? dynamic_cast<TreeNodeList*>(list) : nullptr;
    if (!children) {
        PropertyFileWriteVisitor::visitList(list);
        return;
    }
    // Runs of children that together weigh no more than a piece go to the pieces; a
    // heavier child is written here, and its own children are cut likewise.
    const qsizetype size = m_pieces->size();
    int begin = -1;
    qsizetype gathered = 0;
    const auto sendRun = [&](int end) {
        if (begin >= 0)
            m_pieces->send(children, begin, end);
        begin = -1;
        gathered = 0;
    };
    const int n = children->count();
    for (int i = 0; i < n; ++i) {
        TreeNode* child = children->at(i);
        if (!child->isSaved())
            continue;
        const qsizetype weight = m_pieces->weight(child);
        if (weight > size) {
            sendRun(i);
            sink()->beginElement(children->itemTagFor(child));
            child->accept(this);
            sink()->endElement();
            continue;
        }
        if (begin >= 0 && gathered + weight > size)
            sendRun(i);
        if (begin < 0)
            begin = i;
        gathered += weight;
    }
    sendRun(n);
}

void DataModelWriter::visitStructWithExcludes(PropertyStruct* s, const QStringList& excludes)
{
    s->forEachMember([this, &excludes](const QString& name, Property* member) {
        if (excludes.contains(name) || !member->isSaved())
            return;
        sink()->beginElement(name);
        member->accept(this);
        sink()->endElement();
    });
}

QString DataModelWriter::nodesToText(Project* project, const QList<Property*>& nodes)
{
    if (ptfWriteFormatRequested()) {
        ProjectPtfWriter writer(project);
        return nodesToPtf(writer, nodes);
    }
    DataModelWriter writer(project);
    return writePropertiesFragment(writer, nodes);
}

void writeProjectXml(DataModelWriter& writer, ProvenProjectFile* proven)
{
    writer.setOmitTextFields(true);
    Project* project = writer.project();
    const QString fileName = project->filenameProperty()->value().path();
    if (fileName.isEmpty())
        throw Error(QCoreApplication::translate("DataModelWriter", "No filename set on project"));
    writer.setBaseDirectory(QFileInfo(fileName).absolutePath());

    // Made and compared with the file on disk a piece at a time: a large project's file is
    // held whole only when it changed.
    ProvenProjectFileWriter file(fileName, project->fileLoader(), proven);
    QByteArray bytes;
    PropertyFileSinkXmlStream sink(&bytes, PropertyFileSinkXmlStream::Document, -1);
    // The ID tree, most of a large project's file, is written on worker threads too.
    DataModelWriter::Pieces pieces(&writer, &sink, &bytes, &file, QFileInfo(fileName).absolutePath());
    sink.setFlush(handOnSize, [&pieces](QByteArray& piece) { pieces.handOn(piece); });
    const auto endPieces = qScopeGuard([&writer] { writer.m_pieces = nullptr; });
    writer.m_pieces = pieces.cuts(project->folderNode()) ? &pieces : nullptr;
    try {
        sink.beginElement(QStringLiteral("lexonedit_project"));
        sink.setAttribute(QStringLiteral("version"), projectFormatVersion().toString());
        sink.setAttribute(QStringLiteral("lx_version"), projectFileProgramVersion());
        sink.addComment(projectFileHeaderComment());
        writer.writeContent(&sink, project);
        sink.endElement();
        sink.finish();
    } catch (...) {
        pieces.throwFirst(std::current_exception());
    }
    pieces.finish();
    file.finish();
}

QString writePropertiesFragment(DataModelWriter& writer, const QList<Property*>& nodes)
{
    return QString::fromUtf8(writePropertiesFragmentUtf8(writer, nodes));
}

QByteArray writePropertiesFragmentUtf8(DataModelWriter& writer, const QList<Property*>& nodes)
{
    const QList<TreeNode*> treeNodes = toTreeNodes(nodes);
    writer.setOmitTextFields(false);
    writer.setBaseDirectory(QStringLiteral("/"));
    QByteArray text = QByteArrayLiteral("<properties>");
    for (TreeNode* node : treeNodes) {
        QByteArray element;
        PropertyFileSinkXmlStream sink(&element, PropertyFileSinkXmlStream::Fragment, 1);
        writer.write(&sink, node, node->itemTag());
        sink.finish();
        text += element;
    }
    text += QByteArrayLiteral("</properties>");
    return text;
}

QList<TreeNode*> toTreeNodes(const QList<Property*>& nodes)
{
    QList<TreeNode*> result;
    result.reserve(nodes.size());
    for (Property* property : nodes) {
        auto* node = dynamic_cast<TreeNode*>(property);
        if (!node)
            throw Error(
                QCoreApplication::translate("DataModelWriter", "Cannot serialize a property that is not a tree node"));
        result.append(node);
    }
    return result;
}
