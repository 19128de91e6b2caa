#pragma once

#include "project/treenodeclipboard.h"

#include <QKeySequence>
#include <QList>
#include <QSharedPointer>

class ConceptNode;
class ItemSelectionModel;
class Project;
class QShortcut;
class QWidget;

/// The key sequences that the ID context menu shows and the tree view's shortcuts use.
namespace TreeKeySequences {
const QKeySequence& expandAll(); ///< Alt+Right
const QKeySequence& collapseAll(); ///< Alt+Left
const QKeySequence& addConcept(); ///< Ctrl+N
const QKeySequence& rename(); ///< F2
} // namespace TreeKeySequences

/// Nine window-wide shortcuts, Ctrl+Alt+1 to Ctrl+Alt+9, that copy the focused or first
/// selected ID: the first plainly, the others through the project's copy templates.
class CopyConceptIdShortcuts
{
public:
    CopyConceptIdShortcuts(QWidget* parent, QSharedPointer<Project> project,
                           QSharedPointer<ItemSelectionModel> selection);
    virtual ~CopyConceptIdShortcuts();

    /// Copies the ID through template `index` (0: the plain ID).
    void copy(int index);
    /// Ctrl+Alt+1 for 0 up to Ctrl+Alt+9 for 8; empty from 9 on.
    static QKeySequence keySequenceFor(int index);
    /// The ID as the copy entries and shortcuts copy it: plainly (`forTemplate` false), or to
    /// fill a copy template with. Without its package, and for composite names without the
    /// context; where the framework copies IDs without their namespace, only the plain ID
    /// leaves it out: a snippet in code finds the text only through its namespace
    /// (t('checkout:pay')).
    static QString copiedId(const Project& project, const ConceptNode& node, bool forTemplate);

private:
    QSharedPointer<Project> m_project;
    QSharedPointer<ItemSelectionModel> m_selection;
    TreeNodeClipboard m_clipboard;
    QList<QShortcut*> m_shortcuts;
};
