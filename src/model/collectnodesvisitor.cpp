#include "model/collectnodesvisitor.h"

#include "core/parallelruns.h"
#include "model/conceptnode.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/packagenode.h"
#include "model/treenodelist.h"
#include "model/treewalkahead.h"

#include <algorithm>
#include <typeinfo>

CollectNodesVisitor::CollectNodesVisitor(TreeNode* start)
{
    if (start)
        start->accept(this);
}

CollectNodesVisitor::~CollectNodesVisitor() = default;

namespace {

/// Whether the folder's nodes are all among its children: its class and members are the
/// folder's own.
bool holdsNodesInChildrenOnly(const FolderNode* node)
{
    const std::type_info& type = typeid(*node);
    return (type == typeid(FolderNode) || type == typeid(PackageNode) || type == typeid(FileNode))
        && node->schema() == FolderNode::staticSchema();
}

} // namespace

void CollectNodesVisitor::visitFolderNode(FolderNode* node)
{
    m_folders.append(node);
    m_nodes.append(node);
    // A tree of IDs in folders has about as many folders as IDs: a walk of every member of
    // each would cost more than the rest of the walk.
    if (!holdsNodesInChildrenOnly(node)) {
        LexonPropertyVisitor::visitTreeNode(node);
        return;
    }
    const TreeNodeList* children = node->children();
    const int n = children->count();
    const TreeWalkAhead ahead(children);
    for (int i = 0; i < n; ++i) {
        ahead.reach(i);
        children->PropertyList::at(i)->accept(this);
    }
}

void CollectNodesVisitor::visitConceptNode(ConceptNode* node)
{
    // A concept holds no nodes: its members (every translation) are not walked.
    m_concepts.append(node);
    m_nodes.append(node);
}

QList<QStringList> CollectNodesVisitor::conceptTreePaths() const
{
    QList<QStringList> paths;
    paths.reserve(m_concepts.size());
    for (const ConceptNode* conceptNode : m_concepts)
        paths.append(conceptNode->treePath());
    return paths;
}

QList<ConceptNode*> collectConceptNodes(TreeNode* start)
{
    return CollectNodesVisitor(start).conceptNodes();
}

QList<ConceptNode*> collectConceptNodesInParallel(TreeNode* start)
{
    auto* folder = start && start->isFolder() ? static_cast<FolderNode*>(start) : nullptr;
    if (!folder || !holdsNodesInChildrenOnly(folder))
        return collectConceptNodes(start);
    // A folder of few children (a package holding one file node, a file node of a few large
    // folders) is opened a level further, in place, until there are enough subtrees: their
    // IDs, one subtree after the other, are still the start's in the order of one walk.
    constexpr qsizetype enoughSubtrees = 64;
    // Runs of a few subtrees each, taken by the threads as they come free: the subtrees differ
    // in size (a folder copied into another is as large as a whole folder beside it), and a
    // run of many would hold several of the large ones.
    constexpr qsizetype maxRuns = 1024;
    QList<Property*> subtrees;
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i)
        subtrees.append(children->PropertyList::at(i));
    bool opened = true;
    while (opened && subtrees.size() < enoughSubtrees) {
        opened = false;
        QList<Property*> below;
        for (Property* subtree : std::as_const(subtrees)) {
            auto* inner = dynamic_cast<FolderNode*>(subtree);
            if (!inner || !holdsNodesInChildrenOnly(inner) || inner->children()->count() == 0) {
                below.append(subtree);
                continue;
            }
            const TreeNodeList* innerChildren = inner->children();
            for (int i = 0; i < innerChildren->count(); ++i)
                below.append(innerChildren->PropertyList::at(i));
            opened = true;
        }
        subtrees = std::move(below);
    }
    const qsizetype n = subtrees.size();
    const qsizetype runs = std::min(n, maxRuns);
    if (runs <= 1)
        return collectConceptNodes(start);
    QList<QList<ConceptNode*>> parts(runs);
    forEachRunInParallel(runs, [&](qsizetype run) {
        CollectNodesVisitor visitor(nullptr);
        const qsizetype end = (run + 1) * n / runs;
        for (qsizetype i = run * n / runs; i < end; ++i)
            subtrees.at(i)->accept(&visitor);
        parts[run] = std::move(visitor.m_concepts);
    });
    qsizetype total = 0;
    for (const QList<ConceptNode*>& part : std::as_const(parts))
        total += part.size();
    QList<ConceptNode*> result;
    result.reserve(total);
    for (const QList<ConceptNode*>& part : std::as_const(parts))
        result.append(part);
    return result;
}
