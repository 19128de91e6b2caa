#include "model/updatefullnamevisitor.h"

#include "model/conceptnode.h"
#include "model/treenode.h"

#include <QObject>

UpdateFullNameVisitor::UpdateFullNameVisitor(TreeNode* start, TreeNode* root, bool undoable)
    : m_path(start->treePath())
    , m_root(root)
    , m_undoable(undoable)
{
    if (!m_path.isEmpty())
        m_path.removeLast();
}

UpdateFullNameVisitor::~UpdateFullNameVisitor() = default;

void UpdateFullNameVisitor::visitTreeNode(TreeNode* node)
{
    visitNode(node, true);
}

void UpdateFullNameVisitor::visitConceptNode(ConceptNode* node)
{
    // A concept holds no nodes: its members (every translation) are not walked.
    visitNode(node, false);
}

void UpdateFullNameVisitor::visitNode(TreeNode* node, bool walkMembers)
{
    const bool isRoot = node == m_root;
    if (!isRoot)
        m_path.append(node->sortKey());
    if (node->treePath() != m_path) {
        // Unchanged paths stay off the undo stack so that a rename pushes only real changes.
        if (m_undoable)
            node->setTreePath(m_path, tr("update tree path"));
        else
            node->treePathProperty()->setValueWithoutUndo(m_path);
    }
    if (walkMembers)
        LexonPropertyVisitor::visitTreeNode(node);
    if (!isRoot)
        m_path.removeLast();
}
