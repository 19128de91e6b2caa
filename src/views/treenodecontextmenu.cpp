/*
 * Fills a menu for a clicked node or for the empty area and carries out its clipboard entries. The
 * node's type and the project's permission to edit IDs decide which entries appear; most just emit
 * a signal, while copy and paste go directly to m_clipboard. Two free functions wrap the clipboard
 * calls and turn thrown errors into message boxes. The filling methods append and do not clear the
 * menu, so fill it once and then call exec.
 */
#include "views/treenodecontextmenu.h"

#include "core/error.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "views/concepttreeviewrules.h"
#include "views/copyconceptidshortcuts.h"
#include "views/notesleftbehindquestion.h"
#include "views/projectformat.h"
#include "widgets/gmessagebox.h"

#include <QAction>
#include <QSet>

// Returns null without a message when the user declines the question, and null after a warning
// when the paste fails. A thrown Error is put into the same result form as a returned one, so a
// single branch reports both.
FolderNode* pasteFromClipboard(TreeNodeClipboard& clipboard, TreeNode* node)
{
    TreeNodeClipboard::PasteResult pasted;
    try {
        // IDs cut from another file leave what their files hold beside them: the user decides.
        if (!NotesLeftBehindQuestion::accept(clipboard.notesLeftBehindByPaste(node)))
            return nullptr;
        pasted = clipboard.paste(node);
    } catch (const Error& e) {
        pasted = {nullptr, LexonError::fromError(e)};
    }
    // A result that carries both a folder and an error counts as failed.
    if (!pasted.folder || pasted.error.isSet()) {
        // Nothing pasted without a reason leaves the message empty, as before.
        GMessageBox::warning(TreeNodeContextMenu::tr("Cannot paste clipboard content"),
                             pasted.error.isSet() ? pasted.error.text() : QString());
        return nullptr;
    }
    return pasted.folder;
}

bool copyToClipboard(TreeNodeClipboard& clipboard, const QList<TreeNode*>& nodes)
{
    try {
        clipboard.copyNodesWithIds(nodes);
    } catch (const Error& e) {
        GMessageBox::warning(TreeNodeContextMenu::tr("Cannot copy to the clipboard"), LexonError::fromError(e).text());
        return false;
    }
    return true;
}

// m_project is declared before m_editable and so is already set when the check reads it; the
// parameter has been moved from by then. The permission is read once and does not follow later
// changes of the project.
TreeNodeContextMenu::TreeNodeContextMenu(QSharedPointer<Project> project)
    : m_project(std::move(project))
    , m_editable(projectAllowsIdEditing(m_project.data()))
{
    m_clipboard.setProject(m_project);
}

TreeNodeContextMenu::~TreeNodeContextMenu() = default;

// The action belongs to m_menu; callers use the returned pointer to connect or disable it and must
// not delete it.
QAction* TreeNodeContextMenu::addEntry(const QString& text, const QKeySequence& shortcut)
{
    QAction* action = m_menu.addAction(text);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void TreeNodeContextMenu::addNodeEntries(TreeNode* node, const QList<TreeNode*>& selectedNodes)
{
    // Stored before the null test because the Cut and Copy entries read the selection when
    // triggered, not when they are built.
    m_selectedNodes = selectedNodes;
    if (!node)
        return;
    auto* folder = dynamic_cast<FolderNode*>(node);
    auto* conceptNode = dynamic_cast<ConceptNode*>(node);
    // The package test stands before the folder test: a package gets no rename, delete or
    // clipboard entries, which it would get from the next branch if it also passes as a folder.
    if (m_editable && dynamic_cast<PackageNode*>(node)) {
        connect(addEntry(QStringLiteral("Add translation..."), TreeKeySequences::addConcept()), &QAction::triggered,
                this, [this, folder] { emit addConcept(folder); });
        m_menu.addSeparator();
        addExpandEntries();
    } else if (m_editable && folder) {
        connect(addEntry(QStringLiteral("Add translation..."), TreeKeySequences::addConcept()), &QAction::triggered,
                this, [this, folder] { emit addConcept(folder); });
        m_menu.addSeparator();
        addEditingBlock(node);
        addExpandEntries();
    } else if (m_editable && conceptNode) {
        addEditingBlock(node);
        addCopyIdEntries(conceptNode);
    } else {
        // With editing allowed, a ConceptNode is handled by an earlier branch. The entry for
        // unused translations therefore shows up where IDs cannot be edited.
        if (conceptNode && isUnusedConcept(conceptNode, m_project.data())) {
            connect(addEntry(QStringLiteral("Delete all unused translations...")), &QAction::triggered, this,
                    &TreeNodeContextMenu::deleteUnusedConcepts);
            m_menu.addSeparator();
        }
        if (folder)
            addExpandEntries();
        else if (conceptNode)
            addCopyIdEntries(conceptNode);
    }
    // With two or more nodes selected, the entries that work on one node stay visible but are
    // disabled. The list is empty when no editing block was added.
    if (m_selectedNodes.size() > 1) {
        for (QAction* action : std::as_const(m_singleNodeActions))
            action->setEnabled(false);
    }
}

void TreeNodeContextMenu::addEditingBlock(TreeNode* node)
{
    QAction* rename = addEntry(QStringLiteral("Rename..."), TreeKeySequences::rename());
    connect(rename, &QAction::triggered, this, &TreeNodeContextMenu::renameClickedNode);
    connect(addEntry(QStringLiteral("Delete"), QKeySequence::Delete), &QAction::triggered, this,
            &TreeNodeContextMenu::removeSelectedConcepts);
    m_menu.addSeparator();
    QAction* duplicate = addEntry(QStringLiteral("Duplicate"));
    connect(duplicate, &QAction::triggered, this, &TreeNodeContextMenu::duplicateNode);
    // One signal serves both entries; its argument tells a move (false) from a copy (true).
    if (projectHasNestedKeys(m_project.data())) {
        connect(addEntry(QStringLiteral("Move to...")), &QAction::triggered, this,
                [this] { emit moveSelectedConcepts(false); });
        connect(addEntry(QStringLiteral("Copy to...")), &QAction::triggered, this,
                [this] { emit moveSelectedConcepts(true); });
        m_menu.addSeparator();
    }
    // A cut whose copy fails deletes nothing.
    connect(addEntry(QStringLiteral("Cut"), QKeySequence::Cut), &QAction::triggered, this, [this] {
        if (copyToClipboard(m_clipboard, m_selectedNodes))
            emit removeSelectedConcepts();
    });
    // The result can be ignored here: a failed copy has already shown its message, and nothing
    // else depends on it.
    connect(addEntry(QStringLiteral("Copy"), QKeySequence::Copy), &QAction::triggered, this,
            [this] { copyToClipboard(m_clipboard, m_selectedNodes); });
    QAction* paste = addEntry(QStringLiteral("Paste"), QKeySequence::Paste);
    // Asked once while the menu is being filled, so a clipboard change while the menu is open does
    // not alter the entry.
    paste->setEnabled(m_clipboard.canPaste());
    // Paste goes to the clicked node, whereas Cut and Copy take the whole selection.
    connect(paste, &QAction::triggered, this, [this, node] { pasteInto(node); });
    m_menu.addSeparator();
    // Delete, Cut, Copy and the two "to..." entries are left out, so they stay enabled for a
    // multiple selection.
    m_singleNodeActions << rename << duplicate << paste;
}

void TreeNodeContextMenu::addExpandEntries()
{
    connect(addEntry(QStringLiteral("Expand all"), TreeKeySequences::expandAll()), &QAction::triggered, this,
            &TreeNodeContextMenu::expandSelectedItems);
    connect(addEntry(QStringLiteral("Collapse all"), TreeKeySequences::collapseAll()), &QAction::triggered, this,
            &TreeNodeContextMenu::collapseSelectedItems);
}

void TreeNodeContextMenu::addEmptyAreaEntries()
{
    if (!m_editable)
        return;
    // The null folder tells the receiver that no node was clicked.
    connect(addEntry(QStringLiteral("Add translation"), TreeKeySequences::addConcept()), &QAction::triggered, this,
            [this] { emit addConcept(nullptr); });
    QAction* paste = addEntry(QStringLiteral("Paste"), QKeySequence::Paste);
    paste->setEnabled(m_clipboard.canPaste());
    connect(paste, &QAction::triggered, this, [this] { pasteInto(nullptr); });
}

void TreeNodeContextMenu::addCopyIdEntries(ConceptNode* node)
{
    if (!node || !m_project)
        return;
    // Shapes the label only; the copied text keeps its full form. Line breaks and runs of spaces
    // become single spaces, and an ID of 70 characters shows its first 64 followed by an ellipsis.
    const auto labelOf = [](const QString& id) {
        QString label = id.simplified();
        if (label.size() > 64)
            label = label.left(64) + QChar(0x2026);
        return label;
    };
    // The last argument asks for the ID as copied alone (false) or as inserted into a template
    // (true); the two may differ, so each is fetched separately.
    const QString id = CopyConceptIdShortcuts::copiedId(*m_project, *node, false);
    const QString templateId = CopyConceptIdShortcuts::copiedId(*m_project, *node, true);

    // A template that copies what an entry above copies (the plain "%1" of many frameworks'
    // defaults) adds no entry of its own; its shortcut copies the same.
    QSet<QString> copied;
    // The set is captured by reference because addCopy runs only during this call. The triggered
    // lambda runs later and so holds the node and the text by value.
    const auto addCopy = [this, node, &copied](const QString& entryLabel, const QString& text, int shortcutIndex) {
        if (copied.contains(text))
            return;
        copied.insert(text);
        QAction* action =
            addEntry(QStringLiteral("Copy  ") + entryLabel, CopyConceptIdShortcuts::keySequenceFor(shortcutIndex));
        connect(action, &QAction::triggered, this, [this, node, text] { m_clipboard.copyNode(node, text); });
    };
    addCopy(labelOf(id), id, 0);

    const PropertyListT<PropertyString>* templates = m_project->editorConfiguration()->copyTemplates();
    // Shortcut 0 belongs to the plain ID, so template d takes d + 1. Skipped templates keep their
    // number: with an empty first and a filled second template, the second still gets shortcut 2.
    for (int d = 0; d < templates->count(); ++d) {
        // A null list element is treated like an empty template.
        const QString copyTemplate = templates->at(d) ? templates->at(d)->value() : QString();
        if (copyTemplate.isEmpty())
            continue;
        // arg() replaces the lowest-numbered marker, so a template holding only "%2" would have it
        // overwritten; without "%1" the text is used unchanged. With "%1", a template t('%1') and
        // the ID home.title copy t('home.title').
        if (copyTemplate.contains(QLatin1String("%1")))
            addCopy(copyTemplate.arg(labelOf(templateId)), copyTemplate.arg(templateId), d + 1);
        else
            addCopy(copyTemplate, copyTemplate, d + 1);
    }
}

void TreeNodeContextMenu::exec(const QPoint& globalPosition)
{
    m_menu.exec(globalPosition);
}

void TreeNodeContextMenu::pasteInto(TreeNode* node)
{
    // A declined or failed paste gives null, and then no folder is expanded.
    if (FolderNode* target = pasteFromClipboard(m_clipboard, node))
        emit expandFolder(target);
}
