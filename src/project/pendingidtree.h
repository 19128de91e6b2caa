#pragma once

#include "model/lexonerror.h"
#include "model/treemanipulator.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

class ConceptNode;
class FolderNode;
class Project;
class TreeNode;

/// IDs that a load creates, gathered outside the tree and hung into it at the end.
/// Adding IDs one by one into a sorted folder costs a copy of the folder's children per
/// ID (and an undo step holding two such copies): a load of many new IDs would grow
/// with the square of their number. Here each folder that gains children changes once,
/// in one undo step. Lookups see the tree and the pending IDs alike, so a load meets
/// the same conflicts in the same order as when every ID entered the tree at once.
class PendingIdTree
{
    Q_DECLARE_TR_FUNCTIONS(PendingIdTree)
public:
    /// With found given, IDs are looked up there first and every ID found or created goes
    /// there: a load that meets each ID once per language walks the tree once per ID. It
    /// stays valid while no node leaves the tree.
    explicit PendingIdTree(Project* project, QHash<QStringList, ConceptNode*>* found = nullptr);
    ~PendingIdTree();
    PendingIdTree(const PendingIdTree&) = delete;
    PendingIdTree& operator=(const PendingIdTree&) = delete;

    /// The ID at path, in the tree or pending; otherwise a new pending ID with its missing
    /// folders and an empty translation for every project language. Null with the reason
    /// when the path is invalid or another node stands in the way; nothing is created then.
    [[nodiscard]] TreeManipulator::ConceptResult findOrAddConcept(const QStringList& path);
    /// True for an ID created here and not yet committed: it belongs to no tree, so
    /// changes to it need no undo step of their own.
    bool isPending(const ConceptNode* conceptNode) const;
    bool isEmpty() const { return m_pendingNodes.isEmpty(); }
    /// Hangs every pending node into the tree: one undoable step with undoText per
    /// existing folder that gains children. Afterwards nothing is pending.
    void commit(const QString& undoText);

private:
    struct AddedChildren
    {
        QHash<QString, QSharedPointer<TreeNode>> byName;
        QList<QSharedPointer<TreeNode>> nodes;
    };

    TreeNode* findChild(FolderNode* folder, const QString& name) const;
    void addChild(FolderNode* folder, const QSharedPointer<TreeNode>& node);
    LexonError checkPath(const QStringList& path) const;

    TreeManipulator::ConceptResult findOrAddUnknownConcept(const QStringList& path);

    Project* m_project;
    QHash<QStringList, ConceptNode*>* m_found;
    QHash<FolderNode*, AddedChildren> m_added;
    /// Folders of the tree that gain children, in the order they first did.
    QList<FolderNode*> m_treeFolders;
    QSet<const TreeNode*> m_pendingNodes;
};
