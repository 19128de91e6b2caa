#pragma once

#include "core/observer.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class ConceptNode;
class Observable;
class Project;
class Translation;
class TreeNode;

Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/project.h")

/// What the user has selected in the ID tree of one open project, and where the editing
/// focus is. Shared by the views, dialogs and editing operations of one main window.
/// Selecting is undoable (one merged "selection changed" step that leaves the document
/// unmodified); a selected or focused object that is destroyed leaves the model at once,
/// so the model never hands out a pointer to a destroyed object.
class ItemSelectionModel : public QObject, public Observer
{
    Q_OBJECT
public:
    ItemSelectionModel();
    ~ItemSelectionModel() override;

    /// Selects the nodes as one undo step; ignored without a project or when nothing changes.
    void setSelection(const QList<TreeNode*>& nodes);
    void clearSelection();
    /// Selects every child of the project's root folder.
    void selectAll();
    /// Applies a selection without an undo step; the setter of the selection command.
    void setSelectionNoUndo(const QList<TreeNode*>& nodes);
    /// Tells the views to refresh what the unchanged selection shows.
    void emitSelectionChanged();

    QList<TreeNode*> selectedNodes() const { return m_selection; }
    TreeNode* firstSelectedNode() const;
    /// The first ID reached from the first selected node by descending into first children;
    /// null when that leads to an empty folder.
    ConceptNode* firstSelectedConcept() const;
    /// Every selected ID and every ID below another selected node, once each, in the
    /// order the tree shows them.
    QList<ConceptNode*> selectedNodesInTreeOrder() const;

    /// Positions alone change silently; a new ID or translation emits focusChanged.
    void setFocus(ConceptNode* conceptNode, Translation* translation, int cursorPos, int anchorPos);
    ConceptNode* focusedNode() const { return m_focusedConcept; }
    Translation* focusedTranslation() const { return m_focusedTranslation; }
    int focusCursorPosition() const { return m_cursorPosition; }
    /// The part of the focused translation's text between cursor and anchor; null when none.
    QString selectedText() const;

    /// Whether every node belongs to the current project; logs the first one that does not.
    bool nodesArePartOfProject(const QList<TreeNode*>& nodes) const;

    void observableDestroyed(Observable* observable) override;
    /// The IDs below a selected folder changed: the same selection is reported again, so that
    /// whoever lists the selected IDs lists them anew.
    void observableChanged(Observable* observable) override;

public slots:
    /// Switches to another project; the selection is emptied without an undo step or a signal.
    void setProject(Project* project);

signals:
    void selectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void focusChanged(ConceptNode* oldConcept, Translation* oldTranslation, ConceptNode* newConcept,
                      Translation* newTranslation);

private:
    void pushSelectionCommand(const QList<TreeNode*>& nodes);
    /// Re-registers with exactly the selected and focused objects; excluded is being destroyed
    /// and must not be called back.
    void updateObservedNodes(Observable* excluded = nullptr);

    Project* m_project = nullptr;
    QList<TreeNode*> m_selection;
    /// The children lists of the selected folders and every folder below them.
    QSet<Observable*> m_observedLists;
    ConceptNode* m_focusedConcept = nullptr;
    Translation* m_focusedTranslation = nullptr;
    int m_cursorPosition = 0;
    int m_anchorPosition = 0;
    QSet<Observable*> m_observed;
};
