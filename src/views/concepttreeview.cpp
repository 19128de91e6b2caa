/*
 * Shows a project's nodes through a chain of rules, source model and sorting proxy, and mirrors
 * the selection between the rows and the shared selection model. A new project replaces the chain
 * at once or, in an explicitly hidden view, when the view is shown or something needs its rows.
 * Until then selections are only noted as pending nodes, which are replayed once the rows exist.
 * Two flags keep the two selection handlers from answering each other. Duplicate and paste act on
 * the project directly, while adding, removing, moving and renaming are announced as signals.
 */
#include "views/concepttreeview.h"

#include "core/error.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/iframeworkinfo.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/treemanipulator.h"
#include "model/treeorder.h"
#include "project/itemselectionmodel.h"
#include "properties/propertystring.h"
#include "project/nodetextcodec.h"
#include "shell/themecolors.h"
#include "views/concepttableviewhelper.h"
#include "views/concepttreeviewmodel.h"
#include "views/concepttreeviewrules.h"
#include "views/conceptsortfilterproxy.h"
#include "views/copyconceptidshortcuts.h"
#include "views/projectformat.h"
#include "views/treenodecontextmenu.h"
#include "widgets/dragdrophelper.h"
#include "widgets/gmessagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include <utility>

namespace {

void paintHint(QWidget* viewport, const QString& text)
{
    QPainter painter(viewport);
    painter.setPen(hintColor());
    QFont font = QApplication::font();
    // Scales with the application font: 10 points give a hint of 14 points.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    // Without a vertical flag the text starts at the top edge; the line breaks at the start of the
    // hints push it down.
    painter.drawText(painter.viewport(), Qt::AlignHCenter, text);
}

} // namespace

ConceptTreeView::ConceptTreeView(QWidget* parent, ItemSelectionModel* selection, IXrefCheck* xrefCheck, bool flat)
    : QTreeView(parent)
    , m_flat(flat)
    , m_sortTrigger(new TreeModelSortTrigger)
    , m_renderer(new ConceptTreeViewRenderer(this))
    , m_selection(selection)
    , m_dropHelper(new DragDropHelper(this, DragDropHelper::AnyPath))
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameStyle(0);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(m_renderer);

    m_proxy = new ConceptSortFilterProxy(this, xrefCheck);
    setModel(m_proxy);
    // Gives the still empty proxy its sort column. Rows of a later source model are then sorted as
    // they are mapped, which rebuildModel() relies on.
    sortByColumn(0, Qt::AscendingOrder);
    // The view takes one row's height for all of them, so the delegate must not give rows
    // different heights.
    setUniformRowHeights(true);

    if (m_selection)
        connect(m_selection, &ItemSelectionModel::selectionChanged, this, &ConceptTreeView::nodeSelectionChanged);
    // Has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the wrong one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ConceptTreeView::itemSelectionChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ConceptTreeView::onCustomContextMenu);
    connect(m_dropHelper, &DragDropHelper::filesDropped, this, &ConceptTreeView::filesDropped);

    const auto addShortcut = [this](const QKeySequence& keys, bool expand, bool recursive) {
        auto* shortcut = new QShortcut(keys, this);
        // Limits the keys to the time when the view itself has the focus, so Left and Right still
        // move the cursor inside a rename editor.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, expand, recursive] {
            if (expand)
                expandSelectedItems(recursive);
            else
                collapseSelectedItems(recursive);
        });
    };
    addShortcut(QKeySequence(Qt::Key_Right), true, false);
    addShortcut(QKeySequence(Qt::Key_Left), false, false);
    addShortcut(TreeKeySequences::expandAll(), true, true);
    addShortcut(TreeKeySequences::collapseAll(), false, true);
}

ConceptTreeView::~ConceptTreeView()
{
    // The proxy (a child) must not keep a source model that is deleted before it.
    m_proxy->setSourceModel(nullptr);
    // The model was built on the rules, so it goes first; the other places that delete the pair
    // keep the same order.
    delete m_model;
    delete m_rules;
    delete m_sortTrigger;
}

void ConceptTreeView::projectChanged(QSharedPointer<Project> project)
{
    m_project = std::move(project);
    m_clipboard.setProject(m_project);
    m_renderer->setProject(m_project);
    // Pending nodes point into the former project's tree and must not be looked up in the new one.
    m_pendingCurrent = nullptr;
    m_pendingExpanded.clear();
    // Explicitly hidden (the stack's other page), not merely inside a window not shown yet.
    m_rowsPending = m_project && isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (m_rowsPending) {
        // The former project's rows go now; the new ones are made when they are needed.
        ConceptTreeViewModel* oldModel = std::exchange(m_model, nullptr);
        ConceptTreeViewRules* oldRules = std::exchange(m_rules, nullptr);
        // Both members are already null here, so a handler that runs while the proxy resets finds
        // no model. The old objects are deleted only after the proxy has let go of them.
        m_proxy->setSourceModel(nullptr);
        delete oldModel;
        delete oldRules;
        if (!m_flat)
            selectFirstRowWithoutRows();
        return;
    }
    rebuildModel();

    // Only the tree picks a first row; the flat list leaves the window's selection as it is.
    // Selecting the row runs itemSelectionChanged(), which passes its node on to that selection.
    if (!m_flat) {
        const QModelIndex first = m_proxy->index(0, 0);
        if (first.isValid()) {
            if (m_proxy->rowCount() == 1)
                expand(first);
            selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
        }
    }
}

// Works on nodes alone: takes the top folder's children, finds the one that would come first and
// publishes it. It mirrors what projectChanged() does with made rows, so a change to one has to be
// carried over to the other.
void ConceptTreeView::selectFirstRowWithoutRows()
{
    // The first row as the proxy would order the top level (the tree is never filtered).
    auto* top = dynamic_cast<FolderNode*>(ConceptTreeViewModel::topProperty(m_project->folderNode()));
    if (!top)
        return;
    const TreeNodeList* children = top->children();
    QList<TreeNode*> rows;
    rows.reserve(children->count());
    for (int i = 0; i < children->count(); ++i) {
        if (TreeNode* child = children->at(i))
            rows.append(child);
    }
    TreeNode* first = nullptr;
    try {
        first = firstSibling(rows, CollatorNameOrder);
    } catch (const Error&) {
        // Some shown names are unknown: compare as the proxy does, pair by pair.
        for (TreeNode* row : std::as_const(rows)) {
            if (!first || ConceptSortFilterProxy::nodeLessThan(row, first))
                first = row;
        }
    }
    if (!first)
        return;
    // Stands in for expanding a lone top-level row; makePendingRows() opens it later.
    if (rows.size() == 1)
        m_pendingExpanded.insert(first);
    if (!m_selection)
        return;
    // While the flag is set nodeSelectionChanged() returns at once, so this choice of the view's
    // own is not noted as the pending current row.
    m_publishingSelection = true;
    m_selection->setSelection({first});
    m_publishingSelection = false;
}

// Makes the new rules and model, gives the model to the proxy and only then deletes the old pair,
// so the proxy never refers to a deleted model. Without a project or a folder tree the proxy ends
// up with no source and the view is empty.
void ConceptTreeView::rebuildModel()
{
    ConceptTreeViewModel* oldModel = m_model;
    ConceptTreeViewRules* oldRules = m_rules;
    m_model = nullptr;
    m_rules = nullptr;
    if (m_project && m_project->folderNode()) {
        if (m_flat)
            m_rules = new ConceptTableViewHelper(m_project);
        else
            m_rules = new ConceptTreeViewRules(m_project);
        m_model = new ConceptTreeViewModel(m_project->folderNode(), m_rules);
        connect(m_model, &PropertyTreeViewModel::rename, this, &ConceptTreeView::renameItem);
        m_sortTrigger->attach(m_project.data(), m_proxy);
    }
    m_proxy->setSourceModel(m_model);
    // The proxy sorts each parent's rows as it first maps them (its sort column is set):
    // sorting the whole again here would only repeat that.
    delete oldModel;
    delete oldRules;
}

ConceptTreeViewModel* ConceptTreeView::conceptModel() const
{
    ensureRows();
    return m_model;
}

void ConceptTreeView::ensureRows() const
{
    // The rows are a cache of what the view shows: making them changes nothing anybody saw.
    if (m_rowsPending)
        const_cast<ConceptTreeView*>(this)->makePendingRows();
}

namespace {

// Adds the given folder and, by recursion, the folders below it, so that a remembered pointer can
// be checked by address alone.
void collectFolders(FolderNode* folder, QSet<TreeNode*>& into)
{
    into.insert(folder);
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        if (auto* child = dynamic_cast<FolderNode*>(children->at(i)))
            collectFolders(child, into);
    }
}

} // namespace

void ConceptTreeView::makePendingRows()
{
    // Cleared before anything else: indexOfNode() calls ensureRows(), which would otherwise enter
    // this method again without end, and nodeSelectionChanged() would go on noting instead of
    // selecting.
    m_rowsPending = false;
    rebuildModel();
    // What the view would have followed meanwhile: the folders its selections opened, the
    // window's selection, and the row last selected alone as the current one.
    TreeNode* current = std::exchange(m_pendingCurrent, nullptr);
    const QSet<TreeNode*> expanded = std::exchange(m_pendingExpanded, {});
    if (!m_model)
        return;
    if (!expanded.isEmpty()) {
        QSet<TreeNode*> folders;
        collectFolders(m_project->folderNode(), folders);
        for (TreeNode* folder : expanded) {
            // A folder deleted while the view was hidden leaves a dangling address, which has to
            // be dropped before indexOfNode() sees it.
            if (!folders.contains(folder))
                continue;
            const QModelIndex index = indexOfNode(folder);
            if (index.isValid())
                expand(index);
        }
    }
    if (!m_selection)
        return;
    const QList<TreeNode*> nodes = m_selection->selectedNodes();
    if (nodes.isEmpty())
        return;
    nodeSelectionChanged({}, nodes);
    // nodeSelectionChanged() has already made a lone node current, so only a larger selection
    // needs the remembered one. If A was selected alone and then A, B and C together, A becomes
    // the current row; if A has left the selection, nothing does.
    if (nodes.size() > 1 && current && nodes.contains(current)) {
        const QModelIndex index = indexOfNode(current);
        if (index.isValid()) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            scrollTo(index);
        }
    }
}

void ConceptTreeView::showEvent(QShowEvent* event)
{
    // Made before the base class handles the event, so the view has its rows by the time it first
    // paints.
    ensureRows();
    QTreeView::showEvent(event);
}

void ConceptTreeView::setFilter(const FilterOptions& filter)
{
    // A filter may select the first row, which the window's selection follows.
    ensureRows();
    const QString source = m_project ? m_project->primaryLanguageProperty()->value() : QString();
    // Becomes the proxy's skipSourceLanguage: with embedded source texts the source language does
    // not count in the "set" and "empty" tests.
    const bool embedded = m_project && m_project->hasEmbeddedSourceTexts();
    m_proxy->setFilter(filter, source, embedded);
    if (!m_model || !m_selection)
        return;
    const QList<TreeNode*> nodes = m_selection->selectedNodes();
    // Fewer selected rows than selected nodes, say one row for three nodes, means that some nodes
    // lack a selected row. Applying the selection again picks up those that the new filter shows.
    if (selectionModel()->selectedRows(0).size() < nodes.size())
        nodeSelectionChanged({}, nodes);
    // With no row selected the first visible one is taken, in the flat list too, and
    // itemSelectionChanged() publishes it. If the filter hides everything, there is no first row
    // and nothing is selected.
    if (!selectionModel()->hasSelection()) {
        const QModelIndex first = m_proxy->index(0, 0);
        if (first.isValid())
            selectionModel()->select(first, QItemSelectionModel::Select);
    }
}

FilterOptions ConceptTreeView::filter() const
{
    return m_proxy->filter();
}

bool ConceptTreeView::isWaitingForScan() const
{
    return m_proxy->isWaitingForScan();
}

// Gives null for an invalid index and for a row whose property is no tree node, so callers have to
// test the result. Unlike indexOfNode() it makes no pending rows.
TreeNode* ConceptTreeView::nodeAt(const QModelIndex& proxyIndex) const
{
    if (!m_model || !proxyIndex.isValid())
        return nullptr;
    return dynamic_cast<TreeNode*>(m_model->propertyForIndex(m_proxy->mapToSource(proxyIndex)));
}

QModelIndex ConceptTreeView::indexOfNode(TreeNode* node) const
{
    ensureRows();
    if (!m_model || !node)
        return {};
    return m_proxy->mapFromSource(m_model->indexOfProperty(node));
}

void ConceptTreeView::itemSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    // A change that came from the window's selection must not be sent back. With A and B selected
    // there and B hidden by the filter, only A has a row, and publishing the rows would drop B
    // from the window's selection.
    if (m_applyingNodeSelection || !m_selection || !m_model)
        return;
    QList<TreeNode*> nodes;
    // Reads the whole row selection instead of the two differences, because setSelection() is
    // given the complete list of nodes.
    const QModelIndexList indexes = selectedIndexes();
    for (const QModelIndex& index : indexes) {
        if (TreeNode* node = nodeAt(index))
            nodes.append(node);
    }
    m_publishingSelection = true;
    m_selection->setSelection(nodes);
    m_publishingSelection = false;
}

void ConceptTreeView::nodeSelectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>& newSelection)
{
    // Only notes what the selection would have done. Asking for an index here would make the very
    // rows that are being put off.
    if (m_rowsPending) {
        if (m_publishingSelection)
            return;
        // A larger selection leaves the earlier node in place, just as it leaves the current row
        // alone once the rows are made.
        if (newSelection.size() == 1)
            m_pendingCurrent = newSelection.first();
        // The folders above a selected row open as it is selected.
        for (TreeNode* node : newSelection) {
            for (FolderNode* folder = node->parentFolder(); folder; folder = folder->parentFolder()) {
                // A folder noted by this loop already has those above it noted, so the climb can
                // end: a second ID of the same folder costs a single lookup.
                if (m_pendingExpanded.contains(folder))
                    break;
                m_pendingExpanded.insert(folder);
            }
        }
        return;
    }
    // A selection that this view publishes itself needs no answer, since its rows already show it.
    if (m_publishingSelection || !m_model)
        return;
    QItemSelection selection;
    for (TreeNode* node : newSelection) {
        const QModelIndex index = indexOfNode(node);
        // A node without a row, for instance one hidden by the filter, is left out here but stays
        // in the window's selection.
        if (index.isValid())
            selection.select(index, index);
    }
    m_applyingNodeSelection = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_applyingNodeSelection = false;
    if (newSelection.size() == 1) {
        const QModelIndex index = indexOfNode(newSelection.first());
        if (index.isValid()) {
            // NoUpdate moves the current row, from which keyboard navigation continues, without
            // changing the selection just applied.
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            scrollTo(index);
        }
    }
    revealSelection();
}

void ConceptTreeView::revealSelection()
{
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes) {
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            // Gives up for the whole selection, not just this row, while the view is being edited,
            // dragged over or is otherwise busy, so that no folder opens in the middle of it.
            if (state() != QAbstractItemView::NoState)
                return;
            if (!isExpanded(parent))
                expand(parent);
        }
    }
}

void ConceptTreeView::renameItem(Property* prop, const QString& newName)
{
    auto* node = dynamic_cast<TreeNode*>(prop);
    // An empty or unchanged name ends here without a signal. Any other name is only announced, so
    // the node still has its old name when the signal goes out.
    if (!node || newName.isEmpty() || newName == node->name())
        return;
    emit renameTreeNode(node, newName);
}

void ConceptTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab in an editor end with these hints, for which the base class would open the
    // editor of a neighbouring row. The replacement closes the editor without moving on.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    QTreeView::closeEditor(editor, hint);
}

void ConceptTreeView::duplicateSelectedItem()
{
    if (!m_project || !m_selection || !projectAllowsIdEditing(m_project.data()))
        return;
    const QList<TreeNode*> nodes = m_selection->selectedNodes();
    // Duplicating needs exactly one selected node, and a package node is refused.
    if (nodes.size() != 1 || dynamic_cast<PackageNode*>(nodes.first()))
        return;
    NodeTextCodec codec;
    TreeNode* copy = TreeManipulator(m_project).duplicate(nodes.first(), codec);
    if (!copy)
        return;
    // Runs nodeSelectionChanged(), which selects the copy and opens the folders above it, before
    // the editor is asked for.
    m_selection->setSelection({copy});
    const QModelIndex index = indexOfNode(copy);
    // The copy exists even if it has no row here, for instance because the filter hides it; then
    // no editor opens.
    if (index.isValid()) {
        setCurrentIndex(index);
        edit(index);
    }
}

bool ConceptTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only the edit key gets the explanation. Calls of edit(index), as in duplicateSelectedItem()
    // and the context menu, arrive with a different trigger and go straight to the base class, as
    // does the key on a package node.
    if (trigger == EditKeyPressed && m_project && !projectAllowsIdEditing(m_project.data())) {
        TreeNode* node = nodeAt(index);
        if (node && !dynamic_cast<PackageNode*>(node)) {
            const IFrameworkInfo* info = m_project->frameworkInfo();
            GMessageBox::information(tr("The IDs of this project cannot be renamed."),
                                     tr("In a project of the framework \"%1\" the IDs come from the source code: "
                                        "rename the ID there and update the translation files from it.")
                                         .arg(info ? info->name() : m_project->frameworkProperty()->value()));
            return false;
        }
    }
    return QTreeView::edit(index, trigger, event);
}

void ConceptTreeView::keyPressEvent(QKeyEvent* event)
{
    if (m_project && m_selection && !projectAllowsIdEditing(m_project.data())) {
        const bool removes = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::Cut)
            || event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace);
        const bool adds = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::New);
        QString headline;
        if (removes && !m_selection->selectedNodes().isEmpty())
            headline = tr("The IDs of this project cannot be removed.");
        else if (adds)
            headline = tr("IDs cannot be added to this project.");
        // Without a headline the key goes on to the base class, for example Delete while nothing
        // is selected.
        if (!headline.isEmpty()) {
            event->accept();
            GMessageBox::information(headline, idEditingRefusal(m_project.data()));
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void ConceptTreeView::setExpandedRecursively(const QModelIndex& index, bool expanded, bool recursive)
{
    setExpanded(index, expanded);
    if (!recursive)
        return;
    // Counts the proxy's rows, so children hidden by the filter are not touched. A row without
    // children ends the recursion.
    for (int row = 0; row < m_proxy->rowCount(index); ++row)
        setExpandedRecursively(m_proxy->index(row, 0, index), expanded, true);
}

void ConceptTreeView::expandSelectedItems(bool recursive)
{
    // Until the rows are made there are no selected indexes, and the command would do nothing.
    ensureRows();
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes)
        setExpandedRecursively(index, true, recursive);
}

void ConceptTreeView::collapseSelectedItems(bool recursive)
{
    ensureRows();
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes)
        setExpandedRecursively(index, false, recursive);
}

void ConceptTreeView::expandNode(TreeNode* node)
{
    const QModelIndex index = indexOfNode(node);
    if (index.isValid())
        expand(index);
}

void ConceptTreeView::copy()
{
    if (!m_project || !m_selection)
        return;
    copyToClipboard(m_clipboard, m_selection->selectedNodes());
}

void ConceptTreeView::cut()
{
    if (!m_project || !m_selection)
        return;
    // A cut whose copy fails deletes nothing.
    if (copyToClipboard(m_clipboard, m_selection->selectedNodes()))
        emit removeSelectedConcepts();
}

void ConceptTreeView::paste()
{
    if (!m_project || !m_selection)
        return;
    const QList<TreeNode*> nodes = m_selection->selectedNodes();
    // Several selected nodes give no single target, so nothing is pasted; with no selection a null
    // target is passed on.
    if (nodes.size() > 1)
        return;
    if (FolderNode* target = pasteFromClipboard(m_clipboard, nodes.isEmpty() ? nullptr : nodes.first()))
        expandNode(target);
}

void ConceptTreeView::onCustomContextMenu(const QPoint& point)
{
    if (!m_project)
        return;
    TreeNodeContextMenu menu(m_project);
    const QModelIndex index = indexAt(point);
    TreeNode* node = nodeAt(index);
    if (node)
        menu.addNodeEntries(node, m_selection ? m_selection->selectedNodes() : QList<TreeNode*>());
    else
        menu.addEmptyAreaEntries();

    // The row is looked up again when the entry is chosen, because an index taken before the menu
    // opened may be out of date by then.
    connect(&menu, &TreeNodeContextMenu::renameClickedNode, this, [this, point] {
        const QModelIndex clicked = indexAt(point);
        if (clicked.isValid())
            edit(clicked);
    });
    connect(&menu, &TreeNodeContextMenu::addConcept, this, &ConceptTreeView::addConcept);
    connect(&menu, &TreeNodeContextMenu::removeSelectedConcepts, this, &ConceptTreeView::removeSelectedConcepts);
    connect(&menu, &TreeNodeContextMenu::moveSelectedConcepts, this, &ConceptTreeView::moveSelectedConcepts);
    connect(&menu, &TreeNodeContextMenu::deleteUnusedConcepts, this, &ConceptTreeView::deleteUnusedConcepts);
    // The menu entries work on all levels below the selection, while the plain Right and Left keys
    // open or close one.
    connect(&menu, &TreeNodeContextMenu::expandSelectedItems, this, [this] { expandSelectedItems(true); });
    connect(&menu, &TreeNodeContextMenu::collapseSelectedItems, this, [this] { collapseSelectedItems(true); });
    connect(&menu, &TreeNodeContextMenu::expandFolder, this, [this](FolderNode* folder) { expandNode(folder); });
    connect(&menu, &TreeNodeContextMenu::duplicateNode, this, &ConceptTreeView::duplicateSelectedItem);
    // Blocks until the menu closes, so the menu on the stack and its connections last as long as
    // they are needed. The point is in viewport coordinates, hence the mapping through the
    // viewport.
    menu.exec(viewport()->mapToGlobal(point));
}

// This and the next two handlers pass the drag to the helper alone; the tree view's own drag
// handling is not called. Dropped files come back through the helper's filesDropped signal.
void ConceptTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHelper->dragEnterEvent(event);
}

void ConceptTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dropHelper->dragMoveEvent(event);
}

void ConceptTreeView::dropEvent(QDropEvent* event)
{
    m_dropHelper->dropEvent(event);
}

QString ConceptTreeView::emptyStateText() const
{
    ensureRows();
    if (!m_model)
        return {};
    // The source model's count tells an empty project from one whose rows are all filtered out,
    // which the proxy's count alone could not.
    if (m_model->rowCount() == 0) {
        QString text = tr("\n\nNo translations added yet!");
        if (m_project && !m_project->hasLanguages())
            text += tr("\nDrop your files here.");
        return text;
    }
    if (m_proxy->rowCount() > 0)
        return {};
    // From here on there are rows, but the filter hides them all. The two presets are tested
    // first, so their texts take precedence over the scanning hint.
    const FilterOptions current = m_proxy->filter();
    if (current.isUnapprovedPreset())
        return tr("\n\nFilter is active.\nThere are no unapproved items.");
    if (current.isUntranslatedPreset())
        return tr("\n\nFilter is active.\nThere are no untranslated items.");
    if (isWaitingForScan())
        return tr("\n\nScanning sources...");
    return tr("\n\nFilter is active.\nNo item matches the criteria.");
}

void ConceptTreeView::paintEvent(QPaintEvent* event)
{
    // The base class has to finish first: it paints on the same viewport, which takes one active
    // painter at a time, and would otherwise cover the hint.
    QTreeView::paintEvent(event);
    const QString text = emptyStateText();
    if (!text.isEmpty())
        paintHint(viewport(), text);
}
