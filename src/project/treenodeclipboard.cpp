#include "project/treenodeclipboard.h"

#include "model/isvalidpathvisitor.h"

#include "core/clipboard.h"
#include "core/error.h"
#include "core/glogstream.h"
#include "core/textutils.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "project/datamodelreader.h"
#include "project/datamodelwriter.h"
#include "properties/io/detectfileformat.h"
#include "properties/gundomacroguard.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QObject>
#include <QSet>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

bool childrenAreConcepts(const TreeNode* node)
{
    const TreeNodeList* children = static_cast<const FolderNode*>(node)->children();
    for (int i = 0; i < children->count(); ++i) {
        const auto* child = dynamic_cast<const TreeNode*>(children->PropertyList::at(i));
        if (!child || !child->isConcept())
            return false;
    }
    return true;
}

// The payload's root carries where the copied IDs' texts stand in the translation files, so
// that a cut and paste within the project moves an ID with its entries instead of making a
// new one. One item per ID in collectConceptNodes order: null, or [unit serial, copied (0/1),
// tree path...]; the run token keeps serials of another run of the program (a payload left
// on the desktop's clipboard) from matching this run's nodes.
const QString originsAttribute = QStringLiteral("lx_origins");

/// The origins of the IDs below the nodes, in collectConceptNodes order (an unset origin for
/// an ID no file holds); empty when no ID has one.
QList<TranslationOrigin> originsOfNodes(const QList<TreeNode*>& nodes)
{
    QList<TranslationOrigin> origins;
    bool any = false;
    for (TreeNode* node : nodes) {
        const QList<ConceptNode*> concepts = collectConceptNodes(node);
        for (const ConceptNode* idNode : concepts) {
            origins.append(idNode->origin());
            any = any || idNode->origin().isSet();
        }
    }
    if (!any)
        return {};
    return origins;
}

/// The origins as the payload's root carries them.
QByteArray originsText(const QList<TranslationOrigin>& origins)
{
    QJsonArray items;
    for (const TranslationOrigin& origin : origins) {
        if (!origin.isSet()) {
            items.append(QJsonValue());
            continue;
        }
        QJsonArray item{double(origin.unit), origin.copied ? 1 : 0};
        for (const QString& segment : origin.treePath)
            item.append(segment);
        items.append(item);
    }
    QJsonArray all{TreeNode::runToken(), items};
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

/// The origins the payload's root carries; empty when it carries none of this run.
QList<TranslationOrigin> originsOfPayload(const QByteArray& payload)
{
    // Only the root's start tag is read: the payload may be megabytes. Its attributes are
    // escaped, so the first '>' after its name ends it.
    const qsizetype root = payload.indexOf("<properties");
    const qsizetype tagEnd = root < 0 ? -1 : payload.indexOf('>', root);
    if (tagEnd < 0)
        return {};
    QXmlStreamReader reader(payload.left(tagEnd + 1));
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return {};
    const QString text = reader.attributes().value(originsAttribute).toString();
    if (text.isEmpty())
        return {};
    const QJsonArray all = QJsonDocument::fromJson(text.toUtf8()).array();
    if (all.size() != 2 || all.at(0).toString() != TreeNode::runToken())
        return {};
    const QJsonArray items = all.at(1).toArray();
    QList<TranslationOrigin> origins;
    origins.reserve(items.size());
    for (const QJsonValue& value : items) {
        const QJsonArray item = value.toArray();
        TranslationOrigin origin;
        if (item.size() >= 2) {
            origin.unit = quint64(item.at(0).toDouble());
            origin.copied = item.at(1).toInt() != 0;
            for (qsizetype i = 2; i < item.size(); ++i)
                origin.treePath.append(item.at(i).toString());
        }
        origins.append(origin);
    }
    return origins;
}

/// Gives the pasted IDs the origins the payload carries. An ID whose entries another ID
/// still stands on (a copy, not a cut, or a second paste) becomes a copy of it.
void applyPayloadOrigins(const QList<TranslationOrigin>& origins, const QList<QSharedPointer<TreeNode>>& nodes,
                         Project* project)
{
    if (origins.isEmpty())
        return;
    // Origins name the project's packages (or their file nodes); another project's never match.
    QSet<quint64> units;
    const TreeNodeList* packages = project->folderNode()->children();
    for (int i = 0; i < packages->count(); ++i) {
        units.insert(packages->at(i)->serial());
        if (const auto* package = dynamic_cast<const FolderNode*>(packages->at(i))) {
            for (int j = 0; j < package->children()->count(); ++j)
                units.insert(package->children()->at(j)->serial());
        }
    }
    // Which of the payload's entries an ID of the project still stands on; only those are
    // looked for among the project's IDs.
    QSet<QPair<quint64, QStringList>> standing;
    QSet<QPair<quint64, QStringList>> wanted;
    for (const TranslationOrigin& origin : origins) {
        if (origin.isSet() && !origin.copied && units.contains(origin.unit))
            wanted.insert({origin.unit, origin.treePath});
    }
    if (!wanted.isEmpty()) {
        const QList<ConceptNode*> existing = collectConceptNodes(project->folderNode());
        for (const ConceptNode* idNode : existing) {
            const TranslationOrigin& origin = idNode->origin();
            if (!origin.isSet() || origin.copied)
                continue;
            const QPair<quint64, QStringList> key{origin.unit, origin.treePath};
            if (wanted.contains(key))
                standing.insert(key);
        }
    }
    qsizetype at = 0;
    for (const QSharedPointer<TreeNode>& node : nodes) {
        if (!node)
            continue;
        const QList<ConceptNode*> concepts = collectConceptNodes(node.data());
        for (ConceptNode* idNode : concepts) {
            if (at >= origins.size())
                return;
            TranslationOrigin origin = origins.at(at++);
            if (!origin.isSet() || !units.contains(origin.unit))
                continue;
            const QPair<quint64, QStringList> key{origin.unit, origin.treePath};
            if (!origin.copied && standing.contains(key))
                origin.copied = true;
            else if (!origin.copied)
                standing.insert(key);
            idNode->setOrigin(origin);
        }
    }
}

} // namespace

TreeNodeClipboard::TreeNodeClipboard(IClipboard* clipboard)
    : m_clipboard(clipboard ? clipboard : IClipboard::instance())
{
}

void TreeNodeClipboard::setProject(const QSharedPointer<Project>& project)
{
    m_project = project;
}

QString TreeNodeClipboard::mimeType()
{
    return QStringLiteral("application/lexonedit-treenodes");
}

bool TreeNodeClipboard::canPaste() const
{
    const QMimeData* data = m_clipboard->mimeData();
    return data && data->hasFormat(mimeType());
}

void TreeNodeClipboard::copyNodes(const QList<TreeNode*>& nodes, const QString& text)
{
    if (nodes.isEmpty()) {
        m_clipboard->clear();
        return;
    }
    const QList<TreeNode*> outermost = outermostNodes(nodes);
    QList<Property*> properties;
    for (TreeNode* node : outermost)
        properties.append(node);
    DataModelWriter writer(m_project.data());
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    QByteArray payload = writePropertiesFragmentUtf8(writer, properties);
    QList<TranslationOrigin> origins = originsOfNodes(outermost);
    // A payload of this clipboard alone keeps them beside it; one on the desktop's clipboard
    // carries them in its root.
    m_ownOrigins.clear();
    if (m_ownPayload) {
        m_ownOrigins = std::move(origins);
    } else if (!origins.isEmpty()) {
        static const QByteArray root = QByteArrayLiteral("<properties");
        if (payload.startsWith(root)) {
            payload.insert(root.size(),
                           " " + originsAttribute.toUtf8() + "=\""
                               + QString::fromUtf8(originsText(origins)).toHtmlEscaped().toUtf8() + '"');
        }
    }
    data->setData(mimeType(), payload);
    m_clipboard->setMimeData(std::move(data));
}

void TreeNodeClipboard::copyNode(TreeNode* node, const QString& text)
{
    copyNodes({node}, text);
}

void TreeNodeClipboard::copyNodesWithIds(const QList<TreeNode*>& nodes)
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    const TranslationIdMode mode = info && info->copyWithoutNamespace() ? WithoutPackageAndFile : WithoutPackage;
    QStringList ids;
    for (TreeNode* node : nodes) {
        if (!node)
            continue;
        const QList<ConceptNode*> concepts = CollectNodesVisitor(node).conceptNodes();
        for (const ConceptNode* conceptNode : concepts)
            ids.append(conceptNode->translationId(mode));
    }
    ids.sort(Qt::CaseSensitive);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QString text = ids.join(QLatin1Char('\n'));
    if (ids.size() >= 2)
        text += QLatin1Char('\n');
    copyNodes(nodes, text);
}

QList<TreeNode*> TreeNodeClipboard::outermostNodes(const QList<TreeNode*>& nodes)
{
    QList<TreeNode*> sorted;
    for (TreeNode* node : nodes) {
        if (node)
            sorted.append(node);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const TreeNode* a, const TreeNode* b) {
        return pathListLessThan(a->treePath(), b->treePath(), NaturalNameOrder);
    });
    // After sorting, a node comes before everything below it, so one pass suffices.
    QSet<const TreeNode*> covered;
    QList<TreeNode*> kept;
    for (TreeNode* node : std::as_const(sorted)) {
        if (covered.contains(node))
            continue;
        kept.append(node);
        const QList<TreeNode*> below = CollectNodesVisitor(node).nodes();
        for (const TreeNode* n : below)
            covered.insert(n);
    }
    return kept;
}

QList<QSharedPointer<TreeNode>> TreeNodeClipboard::readNodes() const
{
    const QMimeData* data = m_clipboard->mimeData();
    if (!data || !data->hasFormat(mimeType()) || !m_project)
        return {};
    try {
        const QByteArray bytes = data->data(mimeType());
        // Only the XML form is ever put on the clipboard; PTF there came from elsewhere.
        if (detectFileFormat(bytes) == DetectedFormat::Ptf)
            throw Error(tr("Not a valid clipboard payload"));
        ReaderLimits limits = m_limits;
        if (m_ownPayload)
            limits = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
        DataModelReader reader(limits);
        const QList<QSharedPointer<Property>> objects = reader.readNodesFromData(m_project.data(), bytes);
        QList<QSharedPointer<TreeNode>> nodes;
        for (const QSharedPointer<Property>& object : objects)
            nodes.append(object.dynamicCast<TreeNode>());
        return nodes;
    } catch (const Error& error) {
        // A clipboard that holds no usable nodes simply has nothing to paste; the log
        // keeps why, for a payload that should have been usable.
        GLogStream("TreeNodeClipboard", WARN) << "clipboard nodes not readable:" << error.text();
        return {};
    }
}

TreeNodeClipboard::PasteResult TreeNodeClipboard::paste(TreeNode* target)
{
    if (!m_project)
        return {};
    const QList<QSharedPointer<TreeNode>> nodes = readNodes();
    if (!nodes.isEmpty())
        applyPayloadOrigins(payloadOrigins(), nodes, m_project.data());
    if (!target) {
        const TreeNodeList* packages = m_project->folderNode()->children();
        if (packages->count() != 1) {
            return {
                nullptr,
                LexonError(LexonErrorCode::Other, tr("Select a package or folder as target for paste"), QStringList())};
        }
        target = dynamic_cast<TreeNode*>(packages->PropertyList::at(0));
    }
    FolderNode* folder = target->isConcept() ? m_project->parentFolderOf(target) : static_cast<FolderNode*>(target);
    if (!folder)
        return {};
    // Objects of the payload that are no nodes (a language, say) are not pasted; with
    // nothing left there is nothing to paste and no undo step.
    const bool anyNode = std::any_of(nodes.begin(), nodes.end(), [](const auto& node) { return !node.isNull(); });
    if (!anyNode)
        return {};

    // A node the folder cannot take, or a name the files cannot hold, stops the paste before
    // anything changes: left out, a cut node would be lost.
    const QStringList folderPath = folder->treePath();
    const bool intoRoot = folder == m_project->folderNode();
    for (const QSharedPointer<TreeNode>& node : nodes) {
        if (!node)
            continue;
        if (LexonError refused = placementRefused(node.data(), intoRoot, folder->isPackage()); refused.isSet())
            return {nullptr, refused};
        if (const PathCheck code = checkNodeNamesForFiles(m_project.data(), folderPath, node.data());
            code != PathCheck::Ok)
            return {nullptr,
                    invalidTranslationIdError(m_project.data(), QStringList(folderPath) << node->name(), code)};
    }

    PasteResult result{folder, LexonError::noError};
    {
        GUndoMacroGuard guard(m_project->undoStack(), tr("paste from clipboard"), true);
        // Gathered once: a paste of many nodes into a large folder would gather them per node.
        const TreeManipulator manipulator(m_project);
        QSet<QString> names = manipulator.takenNames(folder);
        for (QSharedPointer<TreeNode> node : nodes) {
            if (!node)
                continue;
            // The caller of an own payload checked the nodes it copied.
            if (!m_ownPayload && !hasCompatibleLanguages(node.data())) {
                result.error = LexonError(LexonErrorCode::Other, tr("Incompatible languages."), QStringList());
                break;
            }
            node = fitNodeToTarget(node, folder);
            if (!node)
                continue;
            manipulator.makeNameUnique(node, names);
            manipulator.giveMessageSourceTexts(node.data(), folder->treePath());
            folder->children()->append(node, tr("paste item"));
        }
        folder->updateTreePaths(m_project.data());
    }
    return result;
}

QList<NoteLeftBehind> TreeNodeClipboard::notesLeftBehindByPaste(TreeNode* target) const
{
    if (!m_project)
        return {};
    const QList<QSharedPointer<TreeNode>> nodes = readNodes();
    if (nodes.isEmpty())
        return {};
    applyPayloadOrigins(payloadOrigins(), nodes, m_project.data());
    // The folder paste would choose.
    if (!target) {
        const TreeNodeList* packages = m_project->folderNode()->children();
        if (packages->count() != 1)
            return {};
        target = dynamic_cast<TreeNode*>(packages->PropertyList::at(0));
    }
    const FolderNode* folder =
        target && target->isConcept() ? m_project->parentFolderOf(target) : dynamic_cast<FolderNode*>(target);
    if (!folder)
        return {};
    QList<IdDestination> destinations;
    for (const QSharedPointer<TreeNode>& node : nodes) {
        if (!node)
            continue;
        for (ConceptNode* id : collectConceptNodes(node.data())) {
            // The names from the pasted node down to the ID.
            QStringList below;
            for (const TreeNode* at = id; at; at = at->parentFolder()) {
                below.prepend(at->name());
                if (at == node.data())
                    break;
            }
            destinations.append({id->origin(), folder->treePath() + below});
        }
    }
    return notesLeftBehind(*m_project, destinations);
}

QList<TranslationOrigin> TreeNodeClipboard::payloadOrigins() const
{
    if (m_ownPayload)
        return m_ownOrigins;
    const QMimeData* data = m_clipboard->mimeData();
    return data ? originsOfPayload(data->data(mimeType())) : QList<TranslationOrigin>();
}

bool TreeNodeClipboard::hasCompatibleLanguages(TreeNode* node) const
{
    // Each ID holds every language of the project and no other; an ID with plural forms
    // holds one translation per form of each language, and one form twice in a language is
    // foreign all the same.
    const QStringList projectLanguages = m_project->languageCodes(LanguageSet::All);
    QHash<QString, qsizetype> places;
    for (const QString& language : projectLanguages)
        places.insert(language, places.size());
    const QList<ConceptNode*> concepts = CollectNodesVisitor(node).conceptNodes();
    // Per translation of an ID: the place of its language and its form.
    QVarLengthArray<std::pair<qsizetype, const QString*>, 32> forms;
    QVarLengthArray<bool, 32> held(places.size());
    for (const ConceptNode* conceptNode : concepts) {
        forms.clear();
        std::fill(held.begin(), held.end(), false);
        qsizetype languages = 0;
        const PropertyListT<Translation>* translations = conceptNode->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* translation = translations->at(i);
            const auto place = places.constFind(translation->languageRef());
            if (place == places.cend())
                return false;
            if (!held[*place]) {
                held[*place] = true;
                ++languages;
            }
            forms.append({*place, &translation->pluralFormRef()});
        }
        if (languages != places.size())
            return false;
        std::sort(forms.begin(), forms.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : *a.second < *b.second;
        });
        for (qsizetype i = 1; i < forms.size(); ++i) {
            if (forms[i].first == forms[i - 1].first && *forms[i].second == *forms[i - 1].second)
                return false;
        }
    }
    return true;
}

TreeNodeClipboard::Fit TreeNodeClipboard::fitFor(const TreeNode* node, bool intoRoot, bool intoPackage) const
{
    if (intoRoot)
        return Fit::Skip;
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const bool languageDir = info && info->fileMode() == FileMode::LanguageDir;
    const FrameworkFileFormat* format = m_project->fileFormat();
    const bool nested = format && format->nestedKeys();

    if (!languageDir || !intoPackage) {
        if (!nested)
            return node->isConcept() ? Fit::Insert : Fit::Skip;
        return node->isFile() ? Fit::ToFolderNode : Fit::Insert;
    }
    // A package of a language-dir project holds file nodes only.
    if (node->isConcept())
        return Fit::Skip;
    if (!nested && !childrenAreConcepts(node))
        return Fit::Skip;
    return node->isFile() ? Fit::Insert : Fit::ToFileNode;
}

LexonError TreeNodeClipboard::placementRefused(const TreeNode* node, bool intoRoot, bool intoPackage) const
{
    if (fitFor(node, intoRoot, intoPackage) != Fit::Skip)
        return LexonError::noError;
    QString why;
    if (intoRoot)
        why = tr("translation IDs and folders go into a package.");
    else if (intoPackage && node->isConcept())
        why = tr("a package of this framework holds files (namespaces) only; place translation IDs in a file.");
    else if (intoPackage)
        why = tr("a package of this framework holds files, and the files hold no folders.");
    else
        why = tr("the files of this framework hold no folders; place the translation IDs themselves.");
    return LexonError(LexonErrorCode::Other, tr("\"%1\" cannot be placed there: %2").arg(node->name(), why),
                      QStringList());
}

QSharedPointer<TreeNode> TreeNodeClipboard::fitNodeToTarget(QSharedPointer<TreeNode> node, FolderNode* folder) const
{
    switch (fitFor(node.data(), folder == m_project->folderNode(), folder->isPackage())) {
    case Fit::Skip:
        return {};
    case Fit::Insert:
        break;
    case Fit::ToFolderNode:
        convertToFolderNode(node, m_project.data());
        break;
    case Fit::ToFileNode:
        convertToFileNode(node, m_project.data());
        break;
    }
    return node;
}
