/*
 * Holds the selected nodes and the editing focus of one project and emits a signal when either
 * changes. The undoable calls push a command on the project's undo stack, and the command's
 * setter, setSelectionNoUndo, is what stores the list. After a change of selection or focus,
 * updateObservedNodes matches the model's registrations to the objects it now refers to. The
 * observer callbacks rely on those registrations: one repeats the selection signal when a list
 * below a selected folder changes, the other drops pointers to objects being destroyed. The
 * undoable calls do nothing until setProject has supplied a project.
 */
#include "project/itemselectionmodel.h"

#include "core/glogstream.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treeorder.h"
#include "properties/collectpropertiesvisitor.h"
#include "properties/genericundocommand.h"
#include "properties/gundostack.h"

#include <QHash>

#include <algorithm>

namespace {

using SelectionSetter = void (ItemSelectionModel::*)(const QList<TreeNode*>&);
using SelectionCommand = GenericUndoCommand<ItemSelectionModel, SelectionSetter, QList<TreeNode*>>;

} // namespace

ItemSelectionModel::ItemSelectionModel() = default;

ItemSelectionModel::~ItemSelectionModel() = default;

void ItemSelectionModel::setProject(Project* project)
{
    // The old project's nodes stay observed until they go, so a focus on one of them
    // still clears itself when it is destroyed.
    m_selection.clear();
    m_project = project;
}

void ItemSelectionModel::pushSelectionCommand(const QList<TreeNode*>& nodes)
{
    // One merge id per model, so that a run of selection changes is one undo step.
    const int mergeId = int(qHash(static_cast<const void*>(this), 0));
    // The current selection goes in as the old value, so undo can hand it back to the same setter
    // that applies the new one.
    m_project->undoStack()->pushCommand(new SelectionCommand(this, &ItemSelectionModel::setSelectionNoUndo, m_selection,
                                                             nodes, tr("selection changed"), mergeId, false));
}

void ItemSelectionModel::setSelection(const QList<TreeNode*>& nodes)
{
    // The comparison depends on order: going from {a, b} to {b, a} is a change, because
    // firstSelectedNode then gives another node.
    if (!m_project || nodes == m_selection)
        return;
    pushSelectionCommand(nodes);
}

void ItemSelectionModel::clearSelection()
{
    if (!m_project || m_selection.isEmpty())
        return;
    pushSelectionCommand({});
}

void ItemSelectionModel::selectAll()
{
    if (!m_project)
        return;
    QList<TreeNode*> nodes;
    const TreeNodeList* children = m_project->folderNode()->children();
    // Takes only the root's direct children, since a selected folder already stands for what lies
    // below it. An entry that is not a tree node is skipped.
    for (int i = 0; i < children->count(); ++i) {
        if (auto* node = dynamic_cast<TreeNode*>(children->PropertyList::at(i)))
            nodes.append(node);
    }
    setSelection(nodes);
}

void ItemSelectionModel::setSelectionNoUndo(const QList<TreeNode*>& nodes)
{
    // Tested again here because the undo command calls this method without passing through
    // setSelection.
    if (nodes == m_selection)
        return;
    const QList<TreeNode*> old = m_selection;
    m_selection = nodes;
    // Registrations are brought up to date before the signal, so a listener that selects again or
    // deletes a node meets a consistent model.
    updateObservedNodes();
    emit selectionChanged(old, m_selection);
}

void ItemSelectionModel::emitSelectionChanged()
{
    emit selectionChanged(m_selection, m_selection);
}

TreeNode* ItemSelectionModel::firstSelectedNode() const
{
    return m_selection.isEmpty() ? nullptr : m_selection.first();
}

ConceptNode* ItemSelectionModel::firstSelectedConcept() const
{
    TreeNode* node = firstSelectedNode();
    // Goes down without backtracking: if the first child of a folder is an empty folder, the
    // result is null even when the second child is an ID.
    while (node && node->isFolder()) {
        const TreeNodeList* children = static_cast<FolderNode*>(node)->children();
        node = children->isEmpty() ? nullptr : dynamic_cast<TreeNode*>(children->PropertyList::at(0));
    }
    return dynamic_cast<ConceptNode*>(node);
}

QList<ConceptNode*> ItemSelectionModel::selectedNodesInTreeOrder() const
{
    // A set, because an ID may be selected itself and also lie below a selected folder.
    QSet<ConceptNode*> concepts;
    const QList<TreeNode*> selection = m_selection;
    for (TreeNode* node : selection) {
        if (!node)
            continue;
        if (node->isConcept()) {
            concepts.insert(static_cast<ConceptNode*>(node));
            continue;
        }
        const QList<ConceptNode*> below = CollectNodesVisitor(node).conceptNodes();
        QSet<ConceptNode*> collected(below.begin(), below.end());
        // The smaller set is merged into the larger: with 3 IDs gathered so far and 5000 below the
        // next folder, the swap means 3 insertions instead of 5000.
        if (collected.size() > concepts.size())
            std::swap(collected, concepts);
        concepts.unite(collected);
    }
    QList<ConceptNode*> result(concepts.begin(), concepts.end());
    // The set has no useful order, so the tree's order is restored by sorting.
    std::sort(result.begin(), result.end(),
              [](const ConceptNode* a, const ConceptNode* b) { return treeNodeLessThan(a, b, CollatorNameOrder); });
    return result;
}

void ItemSelectionModel::setFocus(ConceptNode* conceptNode, Translation* translation, int cursorPos, int anchorPos)
{
    // Stored before the early return, so that moving the cursor within the same translation is
    // still recorded.
    m_cursorPosition = cursorPos;
    m_anchorPosition = anchorPos;
    if (conceptNode == m_focusedConcept && translation == m_focusedTranslation)
        return;
    ConceptNode* oldConcept = m_focusedConcept;
    Translation* oldTranslation = m_focusedTranslation;
    m_focusedConcept = conceptNode;
    m_focusedTranslation = translation;
    updateObservedNodes();
    emit focusChanged(oldConcept, oldTranslation, m_focusedConcept, m_focusedTranslation);
}

QString ItemSelectionModel::selectedText() const
{
    if (!m_focusedTranslation || m_cursorPosition == m_anchorPosition)
        return QString();
    // The cursor may stand before or after the anchor: cursor 7 and anchor 3 give start 3 and
    // length 4. QString::mid cuts off a range that reaches past the end of the text.
    const int start = std::min(m_cursorPosition, m_anchorPosition);
    return m_focusedTranslation->text().mid(start, std::abs(m_cursorPosition - m_anchorPosition));
}

bool ItemSelectionModel::nodesArePartOfProject(const QList<TreeNode*>& nodes) const
{
    if (nodes.isEmpty())
        return true;
    // Membership is decided by address against everything collected from the project. Without a
    // project the set is empty, so a list with entries fails.
    const QList<Property*> all = m_project ? CollectPropertiesVisitor::collect(m_project) : QList<Property*>();
    const QSet<const Property*> known(all.begin(), all.end());
    for (const TreeNode* node : nodes) {
        if (!known.contains(node)) {
            // A node that was not found is dereferenced for the log, so callers must pass null or
            // living objects.
            const QString description = node ? node->itemTag() + QStringLiteral(" '") + node->name() + QLatin1Char('\'')
                                             : QStringLiteral("null");
            GLogStream("SelectionModel", CRIT) << "Property" << description << "is not part of current project";
            return false;
        }
    }
    return true;
}

// Works out the full set of objects to observe, then registers and unregisters only the
// differences from m_observed. The pointers in m_observed must be alive here, apart from excluded,
// because removeObserver is called on those that drop out.
void ItemSelectionModel::updateObservedNodes(Observable* excluded)
{
    QSet<Observable*> observed;
    QSet<Observable*> lists;
    for (TreeNode* node : std::as_const(m_selection)) {
        if (!node)
            continue;
        observed.insert(node);
        if (node->isConcept())
            continue;
        // A selected folder stands for every ID below it: a change anywhere down there
        // changes what the selection lists.
        if (auto* folder = dynamic_cast<FolderNode*>(node))
            lists.insert(folder->children());
        for (FolderNode* below : CollectNodesVisitor(node).folderNodes())
            lists.insert(below->children());
    }
    // Taken out of both sets, since the object being destroyed may itself be a children list.
    lists.remove(excluded);
    observed.unite(lists);
    if (m_focusedConcept)
        observed.insert(m_focusedConcept);
    if (m_focusedTranslation)
        observed.insert(m_focusedTranslation);
    observed.remove(excluded);

    for (Observable* object : std::as_const(m_observed)) {
        if (object != excluded && !observed.contains(object))
            object->removeObserver(this);
    }
    for (Observable* object : std::as_const(observed)) {
        if (!m_observed.contains(object))
            object->addObserver(this);
    }
    m_observed = observed;
    m_observedLists = lists;
}

void ItemSelectionModel::observableChanged(Observable* observable)
{
    // Selected nodes and focused objects report here too, but only a change in a children list
    // alters which IDs the selection covers.
    if (!m_observedLists.contains(observable))
        return;
    // The change may have brought in or taken away folders, whose own lists must now be observed
    // or released.
    updateObservedNodes();
    emit selectionChanged(m_selection, m_selection);
}

void ItemSelectionModel::observableDestroyed(Observable* observable)
{
    // Only the address is used: the object is half destroyed already.
    const auto selected = std::find_if(m_selection.begin(), m_selection.end(), [observable](TreeNode* node) {
        return static_cast<Observable*>(node) == observable;
    });
    if (selected != m_selection.end()) {
        const QList<TreeNode*> old = m_selection;
        // Must come before updateObservedNodes, which calls methods on each selected node and
        // would otherwise use the half destroyed one.
        m_selection.erase(selected);
        updateObservedNodes(observable);
        // The old list still contains the dying node, so listeners may compare that pointer but
        // not follow it.
        emit selectionChanged(old, m_selection);
    }

    const bool isConcept = m_focusedConcept && static_cast<Observable*>(m_focusedConcept) == observable;
    const bool isTranslation = m_focusedTranslation && static_cast<Observable*>(m_focusedTranslation) == observable;
    // ID and translation are cleared independently: when only one of them is destroyed, the other
    // keeps its place in the focus.
    if (isConcept || isTranslation) {
        ConceptNode* oldConcept = m_focusedConcept;
        Translation* oldTranslation = m_focusedTranslation;
        if (isConcept)
            m_focusedConcept = nullptr;
        if (isTranslation)
            m_focusedTranslation = nullptr;
        updateObservedNodes(observable);
        emit focusChanged(oldConcept, oldTranslation, m_focusedConcept, m_focusedTranslation);
    }

    // A destroyed children list matches neither the selection nor the focus, so this is where it
    // is forgotten. Otherwise a later update would call removeObserver on a dead object.
    m_observed.remove(observable);
    m_observedLists.remove(observable);
}
