/*
 * Finds or builds the ID nodes of a load while the real tree stays untouched until commit. A
 * lookup tries the optional cache, then walks tree and pending children together, and only a path
 * that leads to no ID is checked and created. New children are kept by parent folder, whether that
 * parent stands in the tree or is itself pending. The set of pending nodes tells the two kinds of
 * parent apart, which decides how commit attaches the children.
 */
#include "project/pendingidtree.h"

#include "model/conceptnode.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/project.h"
#include "model/translation.h"

#include <algorithm>

namespace {

// The sorts and the merge in commit must share this order, since a merge needs both inputs sorted
// alike.
bool nodeLessThan(const QSharedPointer<Property>& a, const QSharedPointer<Property>& b)
{
    return a->sortsBefore(b->sortKey());
}

} // namespace

PendingIdTree::PendingIdTree(Project* project, QHash<QStringList, ConceptNode*>* found)
    : m_project(project)
    , m_found(found)
{
}

PendingIdTree::~PendingIdTree() = default;

bool PendingIdTree::isPending(const ConceptNode* conceptNode) const
{
    return m_pendingNodes.contains(conceptNode);
}

TreeNode* PendingIdTree::findChild(FolderNode* folder, const QString& name) const
{
    // A child in the tree wins over a pending one; a name found in neither gives null.
    if (TreeNode* child = folder->findChild(name))
        return child;
    const auto it = m_added.constFind(folder);
    if (it == m_added.constEnd())
        return nullptr;
    return it->byName.value(name).data();
}

void PendingIdTree::addChild(FolderNode* folder, const QSharedPointer<TreeNode>& node)
{
    auto it = m_added.find(folder);
    if (it == m_added.end()) {
        it = m_added.insert(folder, AddedChildren());
        // Only a folder already in the tree is listed, and only at its first new child; a pending
        // folder reaches the tree through its own parent.
        if (!m_pendingNodes.contains(folder))
            m_treeFolders.append(folder);
    }
    it->byName.insert(node->name(), node);
    it->nodes.append(node);
    m_pendingNodes.insert(node.data());
}

// Creates nothing, so a refusal leaves the pending state as it was.
LexonError PendingIdTree::checkPath(const QStringList& path) const
{
    const PathCheck code = m_project->validatePath(path);
    if (!IsValidPathVisitor::isAcceptableResult(code)) {
        return invalidTranslationIdError(m_project, path, code);
    }
    FolderNode* folder = m_project->folderNode();
    const qsizetype last = path.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        TreeNode* child = findChild(folder, path.at(i));
        if (!child) {
            if (i == 0)
                return LexonError(LexonErrorCode::PackageNotFound, tr("Package %1 not found"), {path.at(i)});
            return LexonError::noError; // the rest of the path is created, so the name is free
        }
        if (!child->isFolder()) {
            return LexonError(
                LexonErrorCode::InvalidId,
                tr("Failed to create translation '%2': There is already a translation ID '%1'."),
                {child->translationId(PackageWhenSeveral), m_project->translationIdForPath(path, PackageWhenSeveral)});
        }
        folder = static_cast<FolderNode*>(child);
    }
    // An ID already at the last segment is no conflict, but a folder is: with main/a/b present,
    // main/a cannot become an ID.
    if (TreeNode* existing = findChild(folder, path.at(last)); existing && existing->isFolder()) {
        const QString folderId = existing->translationId(PackageWhenSeveral);
        return LexonError(LexonErrorCode::InvalidId,
                          tr("Failed to create translation '%2': There are already other "
                             "translation IDs starting with '%1'"),
                          {folderId + QStringLiteral(".*"), folderId});
    }
    return LexonError::noError;
}

TreeManipulator::ConceptResult PendingIdTree::findOrAddConcept(const QStringList& path)
{
    if (!m_found)
        return findOrAddUnknownConcept(path);
    if (ConceptNode* known = m_found->value(path))
        return {known, LexonError::noError};
    TreeManipulator::ConceptResult result = findOrAddUnknownConcept(path);
    // Only successes are remembered, so a refused path is checked again and gives its reason each
    // time.
    if (result.first)
        m_found->insert(path, result.first);
    return result;
}

TreeManipulator::ConceptResult PendingIdTree::findOrAddUnknownConcept(const QStringList& path)
{
    FolderNode* folder = m_project->folderNode();
    TreeNode* node = nullptr;
    for (qsizetype i = 0; i < path.size() && folder; ++i) {
        node = findChild(folder, path.at(i));
        folder = node && node->isFolder() ? static_cast<FolderNode*>(node) : nullptr;
        // Stops at a gap or at an ID in mid-path and clears the node, so that it is not taken for
        // the result: for main/a/b with a an ID, the walk ends at a with null.
        if (!node || (!folder && i + 1 < path.size())) {
            node = nullptr;
            break;
        }
    }
    if (node && node->isConcept())
        return {static_cast<ConceptNode*>(node), LexonError::noError};

    // Must come before the first node is created, so that a refused path leaves no folders behind.
    if (LexonError error = checkPath(path); error.isSet())
        return {nullptr, error};

    const IFrameworkInfo* info = m_project->frameworkInfo();
    const bool languageDir = info && info->fileMode() == FileMode::LanguageDir;
    folder = m_project->folderNode();
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        if (TreeNode* child = findChild(folder, path.at(i))) {
            // The cast holds because checkPath has refused any path with a non-folder before its
            // last segment.
            folder = static_cast<FolderNode*>(child);
            continue;
        }
        // In "language-dir" frameworks the level below a package names the file.
        QSharedPointer<FolderNode> created(i == 1 && languageDir ? new FileNode(m_project) : new FolderNode(m_project));
        created->nameProperty()->setValueWithoutUndo(path.at(i));
        // Each folder gets the path down to itself: for main/a/b, the one made at i = 1 gets
        // main/a.
        created->treePathProperty()->setValueWithoutUndo(path.mid(0, i + 1));
        // Registered at once, so later IDs below the same folder find it instead of making a
        // second one.
        addChild(folder, created);
        folder = created.data();
    }

    QSharedPointer<ConceptNode> conceptNode(new ConceptNode(m_project));
    conceptNode->nameProperty()->setValueWithoutUndo(path.last());
    conceptNode->treePathProperty()->setValueWithoutUndo(path);
    PropertyListT<Translation>* translations = conceptNode->translations();
    PropertyList::Items items;
    for (const QString& code : m_project->languageCodes(LanguageSet::All)) {
        const auto translation = QSharedPointer<Translation>::create(m_project);
        translation->setLanguageWithoutUndo(code);
        translations->insertItem(items, translation);
    }
    translations->PropertyList::setItems(items);
    addChild(folder, conceptNode);
    // The raw pointer stays valid after return because the pending list shares ownership of the
    // node.
    return {conceptNode.data(), LexonError::noError};
}

void PendingIdTree::commit(const QString& undoText)
{
    // New folders first: they hang nowhere yet, so their children are set directly; the
    // step that hangs them into the tree brings them back on redo as they are now.
    for (auto it = m_added.begin(); it != m_added.end(); ++it) {
        // Folders of the tree are left to the second loop, which changes them undoably.
        if (!m_pendingNodes.contains(it.key()))
            continue;
        PropertyList::Items items(it->nodes.cbegin(), it->nodes.cend());
        // Stable, so nodes with equal sort keys keep the order they were created in.
        std::stable_sort(items.begin(), items.end(), nodeLessThan);
        it.key()->children()->PropertyList::setItems(items);
    }
    for (FolderNode* folder : std::as_const(m_treeFolders)) {
        const AddedChildren& added = m_added[folder];
        PropertyList::Items fresh(added.nodes.cbegin(), added.nodes.cend());
        std::stable_sort(fresh.begin(), fresh.end(), nodeLessThan);
        const PropertyList::Items present = folder->children()->items();
        // Equal names keep the present child first, as an insertion would.
        PropertyList::Items merged;
        merged.reserve(present.size() + fresh.size());
        // One pass over two sorted lists: present b, d and new a, c give a, b, c, d.
        std::merge(present.cbegin(), present.cend(), fresh.cbegin(), fresh.cend(), std::back_inserter(merged),
                   nodeLessThan);
        folder->children()->setItemsUndoable(merged, undoText);
    }
    // The tree shares ownership of the nodes by now, so dropping these references frees none of
    // them.
    m_added.clear();
    m_treeFolders.clear();
    m_pendingNodes.clear();
}
