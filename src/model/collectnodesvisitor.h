#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QList>
#include <QStringList>

class ConceptNode;
class FolderNode;
class TreeNode;

/// Collects the folder-kind nodes and the concepts at and below a start node, depth first,
/// a folder before everything inside it. Complete once constructed.
class CollectNodesVisitor : public LexonPropertyVisitor
{
public:
    explicit CollectNodesVisitor(TreeNode* start);
    ~CollectNodesVisitor() override;

    void visitFolderNode(FolderNode* node) override;
    void visitConceptNode(ConceptNode* node) override;

    QList<FolderNode*> folderNodes() const { return m_folders; }
    QList<ConceptNode*> conceptNodes() const { return m_concepts; }
    QList<TreeNode*> nodes() const { return m_nodes; }
    /// The stored tree paths of the collected concepts, in collection order, as they are.
    QList<QStringList> conceptTreePaths() const;

private:
    friend QList<ConceptNode*> collectConceptNodesInParallel(TreeNode* start);

    QList<FolderNode*> m_folders;
    QList<ConceptNode*> m_concepts;
    QList<TreeNode*> m_nodes;
};

QList<ConceptNode*> collectConceptNodes(TreeNode* start);
/// The same IDs in the same order, the start's children walked in runs on several threads:
/// for a walk over a large tree, which waits on memory at every node.
QList<ConceptNode*> collectConceptNodesInParallel(TreeNode* start);
