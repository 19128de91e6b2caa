#include "model/collectnodesvisitor.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"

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
