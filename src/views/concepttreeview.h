#pragma once

#include "project/treenodeclipboard.h"
#include "views/filteroptions.h"
#include "widgets/copypasteinterface.h"

#include <QItemSelection>
#include <QList>
#include <QSharedPointer>
#include <QTreeView>

class ConceptSortFilterProxy;
class ConceptTreeViewModel;
class ConceptTreeViewRenderer;
class ConceptTreeViewRules;
class DragDropHelper;
class FolderNode;
class ItemSelectionModel;
class IXrefCheck;
class Project;
class Property;
class TreeModelSortTrigger;
class TreeNode;

Q_MOC_INCLUDE("model/foldernode.h")
Q_MOC_INCLUDE("model/project.h")
Q_MOC_INCLUDE("properties/property.h")

/// The sidebar's view of the translation IDs: the folder tree, or (flat) one row per ID.
/// Keeps its selection in step with the window's ItemSelectionModel both ways, offers
/// rename, duplicate, expand and collapse, cut, copy and paste, the context menu and
/// dropped files, and paints a hint when it shows no rows. It changes the project only
/// through duplicate and paste; everything else leaves as signals.
class ConceptTreeView : public QTreeView, public CopyPasteInterface
{
    Q_OBJECT

public:
    /// Neither the selection model nor the xref check is owned.
    ConceptTreeView(QWidget* parent, ItemSelectionModel* selection, IXrefCheck* xrefCheck, bool flat);
    ~ConceptTreeView() override;

    void setFilter(const FilterOptions& filter);
    FilterOptions filter() const;
    bool isWaitingForScan() const;

    bool isFlat() const { return m_flat; }
    ConceptSortFilterProxy* proxy() const { return m_proxy; }
    ConceptTreeViewModel* conceptModel() const { return m_model; }
    /// The hint painted while no row is shown; empty when rows are shown.
    QString emptyStateText() const;
    /// The proxy index of the node; invalid when it is not shown.
    QModelIndex indexOfNode(TreeNode* node) const;

    void cut() override;
    void copy() override;
    void paste() override;

signals:
    void filesDropped(const QStringList& filePaths);
    void addConcept(FolderNode* clickedFolder);
    void removeSelectedConcepts();
    void moveSelectedConcepts(bool copy);
    void deleteUnusedConcepts();
    void renameTreeNode(TreeNode* node, const QString& newName);

public slots:
    void projectChanged(QSharedPointer<Project> project);
    void expandSelectedItems(bool recursive);
    void collapseSelectedItems(bool recursive);
    void duplicateSelectedItem();
    void itemSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void nodeSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void onCustomContextMenu(const QPoint& point);
    void renameItem(Property* prop, const QString& newName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void rebuildModel();
    void revealSelection();
    void setExpandedRecursively(const QModelIndex& index, bool expanded, bool recursive);
    void expandNode(TreeNode* node);
    TreeNode* nodeAt(const QModelIndex& proxyIndex) const;

    bool m_flat;
    QSharedPointer<Project> m_project;
    ConceptTreeViewModel* m_model = nullptr;
    ConceptTreeViewRules* m_rules = nullptr;
    TreeNodeClipboard m_clipboard;
    TreeModelSortTrigger* m_sortTrigger;
    ConceptSortFilterProxy* m_proxy = nullptr;
    ConceptTreeViewRenderer* m_renderer;
    ItemSelectionModel* m_selection;
    bool m_applyingNodeSelection = false;
    bool m_publishingSelection = false;
    DragDropHelper* m_dropHelper;
};
