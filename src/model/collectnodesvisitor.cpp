#include "model/collectnodesvisitor.h"

#include "model/conceptnode.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/packagenode.h"
#include "model/treenodelist.h"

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
    if (holdsNodesInChildrenOnly(node)) {
        visitList(node->children());
        return;
    }
    LexonPropertyVisitor::visitTreeNode(node);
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
