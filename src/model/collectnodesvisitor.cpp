#include "model/collectnodesvisitor.h"

#include "core/parallelruns.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/treenodelist.h"
#include "model/treewalkahead.h"

#include <algorithm>

CollectNodesVisitor::CollectNodesVisitor(TreeNode* start)
{
    if (start)
        start->accept(this);
}

CollectNodesVisitor::~CollectNodesVisitor() = default;

void CollectNodesVisitor::visitFolderNode(FolderNode* node)
{
    m_folders.append(node);
    m_nodes.append(node);
    // Of a folder's own members only the children hold nodes: they are visited straight,
    // without the walk over every member (a save collects the IDs of every file, and a
    // nested project has as many folders as IDs). A folder kind with members of its own
    // goes the generic way.
    if (node->schema() != FolderNode::staticSchema()) {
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
    if (!folder || folder->schema() != FolderNode::staticSchema())
        return collectConceptNodes(start);
    // Runs of the children: enough for every thread when their subtrees differ in size.
    constexpr qsizetype maxRuns = 64;
    const TreeNodeList* children = folder->children();
    const qsizetype n = children->count();
    const qsizetype runs = std::min(n, maxRuns);
    if (runs <= 1)
        return collectConceptNodes(start);
    QList<QList<ConceptNode*>> parts(runs);
    forEachRunInParallel(runs, [&](qsizetype run) {
        CollectNodesVisitor visitor(nullptr);
        const qsizetype end = (run + 1) * n / runs;
        for (qsizetype i = run * n / runs; i < end; ++i)
            children->PropertyList::at(int(i))->accept(&visitor);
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
