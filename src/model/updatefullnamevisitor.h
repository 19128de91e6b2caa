#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QCoreApplication>
#include <QStringList>

/// Rewrites the stored tree path of a node and of every node below it from their names.
class UpdateFullNameVisitor : public LexonPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(UpdateFullNameVisitor)
public:
    /// The running path starts as the start node's stored path without its own segment.
    UpdateFullNameVisitor(TreeNode* start, TreeNode* root, bool undoable);
    ~UpdateFullNameVisitor() override;

    void visitTreeNode(TreeNode* node) override;
    void visitConceptNode(ConceptNode* node) override;

private:
    /// Sets the node's stored path, and those below it when walkMembers.
    void visitNode(TreeNode* node, bool walkMembers);

    QStringList m_path;
    TreeNode* m_root;
    bool m_undoable;
};
