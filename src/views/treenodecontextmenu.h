#pragma once

#include "project/treenodeclipboard.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QSharedPointer>

class ConceptNode;
class FolderNode;
class Project;
class QAction;
class TreeNode;

Q_MOC_INCLUDE("model/foldernode.h")

/// The context menu of the ID views: filled for a clicked node and the selection, or for
/// the empty area, then run modally. Apart from paste and the clipboard entries it changes
/// nothing itself: its entries emit signals that the view turns into operations.
class TreeNodeContextMenu : public QObject
{
    Q_OBJECT

public:
    explicit TreeNodeContextMenu(QSharedPointer<Project> project);
    ~TreeNodeContextMenu() override;

    void addNodeEntries(TreeNode* node, const QList<TreeNode*>& selectedNodes);
    void addEmptyAreaEntries();
    /// "Copy  " entries for the plain ID and each non-empty copy template.
    void addCopyIdEntries(ConceptNode* node);
    void exec(const QPoint& globalPosition);

    QMenu* menu() { return &m_menu; }
    /// Pastes the clipboard into the node's folder (null: the project's choice).
    void pasteInto(TreeNode* node);

signals:
    void renameClickedNode();
    void addConcept(FolderNode* clickedFolder);
    void removeSelectedConcepts();
    void moveSelectedConcepts(bool copy);
    void duplicateNode();
    void deleteUnusedConcepts();
    void expandSelectedItems();
    void collapseSelectedItems();
    void expandFolder(FolderNode* node);

private:
    QAction* addEntry(const QString& text, const QKeySequence& shortcut = QKeySequence());
    void addEditingBlock(TreeNode* node);
    void addExpandEntries();

    QSharedPointer<Project> m_project;
    QMenu m_menu;
    QList<TreeNode*> m_selectedNodes;
    TreeNodeClipboard m_clipboard;
    bool m_editable = false;
    QList<QAction*> m_singleNodeActions;
};

/// Pastes through the clipboard into the node's folder; on failure shows "Cannot paste
/// clipboard content" with the reason and returns null.
FolderNode* pasteFromClipboard(TreeNodeClipboard& clipboard, TreeNode* node);
/// Copies the nodes with their translation IDs to the clipboard; where it cannot (a text
/// holds a character the clipboard's XML cannot store) shows "Cannot copy to the clipboard"
/// with the reason and returns false, the clipboard as it was.
bool copyToClipboard(TreeNodeClipboard& clipboard, const QList<TreeNode*>& nodes);
