#pragma once

#include "project/treenodeclipboard.h"
#include "views/filteroptions.h"
#include "widgets/copypasteinterface.h"

#include <QItemSelection>
#include <QList>
#include <QSet>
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
    /// The rows' model, made first if the view was hidden when its project came.
    ConceptTreeViewModel* conceptModel() const;
    /// Whether the rows are made; a view hidden when its project came makes them when it is
    /// shown or read.
    bool hasRows() const { return !m_rowsPending; }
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
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    using QTreeView::edit;
    /// F2 on a row of a project whose framework fixes its IDs says why nothing opens.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    /// The keys of the commands that remove or add IDs say why nothing happens where the
    /// framework fixes the IDs (their commands are disabled then, and the keys reach the view).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildModel();
    /// Makes the rows a hidden view put off, with what it would have followed meanwhile.
    void ensureRows() const;
    void makePendingRows();
    /// What a hidden tree does with a new project without its rows: selects the first row.
    void selectFirstRowWithoutRows();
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
    // A view hidden behind the other one makes its rows when it is first shown or read:
    // mapping and sorting every ID of a large project is most of what a view costs.
    bool m_rowsPending = false;
    // While the rows are put off: the node last selected alone (the current row then) and the
    // folders the selections would have opened. Compared with the tree before use, never read.
    TreeNode* m_pendingCurrent = nullptr;
    QSet<TreeNode*> m_pendingExpanded;
    bool m_publishingSelection = false;
    DragDropHelper* m_dropHelper;
};
