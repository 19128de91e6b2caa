#include "project/projecttools.h"

#include "model/isvalidpathvisitor.h"

#include "core/clipboard.h"
#include "core/glogstream.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/createfolderpathvisitor.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "project/itemselectionmodel.h"
#include "project/treenodeclipboard.h"
#include "properties/gundomacroguard.h"

#include <QObject>
#include <QQueue>
#include <QSet>

namespace {

/// The nodes a removal of the selection takes out of the tree: every selected node with
/// everything below it, except that a selected package node itself stays.
QSet<const TreeNode*> nodesRemovedWith(const QList<TreeNode*>& selection)
{
    QSet<const TreeNode*> removed;
    for (TreeNode* node : selection) {
        if (!node)
            continue;
        const QList<TreeNode*> below = CollectNodesVisitor(node).nodes();
        for (const TreeNode* n : below) {
            if (n != node || !node->isPackage())
                removed.insert(n);
        }
    }
    return removed;
}

} // namespace

ProjectTools::ProjectTools(QSharedPointer<Project> project, IErrorReporter* errorReporter)
    : m_project(std::move(project))
    , m_errorReporter(errorReporter)
{
}

ConceptNode* ProjectTools::addTranslationId(const QStringList& path)
{
    TreeManipulator manipulator(m_project);
    const TreeManipulator::ConceptResult result = manipulator.findOrAddConcept(path);
    if (result.second.isSet()) {
        m_errorReporter->reportError(result.second);
        return nullptr;
    }
    return result.first;
}

void ProjectTools::removeIds(ItemSelectionModel* selection)
{
    const QList<TreeNode*> nodes = selection->selectedNodes();
    if (nodes.isEmpty())
        return;
    const bool several = nodes.size() > 1 || (nodes.first() && nodes.first()->isFolder());
    GUndoMacroGuard guard(m_project->undoStack(), several ? tr("remove translation ids") : tr("remove translation id"),
                          true);
    // Cleared inside the step, so that undoing the removal brings the selection back too.
    selection->clearSelection();
    QList<TreeNode*> removed;
    QQueue<TreeNode*> queue;
    for (TreeNode* node : nodes)
        queue.enqueue(node);
    while (!queue.isEmpty()) {
        TreeNode* node = queue.dequeue();
        if (!node)
            continue;
        if (node->isPackage()) {
            // A package node belongs to its translation package: only its content goes.
            const TreeNodeList* children = static_cast<FolderNode*>(node)->children();
            for (int i = 0; i < children->count(); ++i)
                queue.enqueue(children->at(i));
            continue;
        }
        removed.append(node);
    }
    TreeManipulator(m_project).removeNodes(removed, true);
}

TreeNode* ProjectTools::moveSelectedConcepts(ItemSelectionModel* selection, const QStringList& targetPath, bool copy)
{
    const QList<TreeNode*> selected = selection->selectedNodes();
    QList<TreeNode*> nodes = selected;
    const bool folderContent = nodes.size() == 1 && nodes.first() && nodes.first()->isFolder()
        && m_project->validatePath(targetPath) == PathCheck::Ok;
    if (folderContent) {
        // Nothing stands at the target yet: the folder's content goes there, which renames the folder.
        const TreeNodeList* children = static_cast<FolderNode*>(nodes.first())->children();
        nodes.clear();
        for (int i = 0; i < children->count(); ++i)
            nodes.append(children->at(i));
    }
    const QString firstName = nodes.isEmpty() || !nodes.first() ? QString() : nodes.first()->name();

    // Everything that can make the operation fail is checked before anything changes: a
    // move would otherwise leave the user's IDs removed behind an error message.
    const LexonError blocked = checkTargetFolder(selected, targetPath, firstName, !copy);
    if (blocked.isSet()) {
        m_errorReporter->reportError(blocked);
        return nullptr;
    }
    // The nodes travel through a clipboard of this call alone: what the user copied stays
    // on the desktop's clipboard.
    MemoryClipboard carrier;
    TreeNodeClipboard clipboard(&carrier);
    clipboard.setProject(m_project);
    clipboard.setOwnPayload(true);
    for (TreeNode* node : std::as_const(nodes)) {
        if (!node)
            continue;
        if (!clipboard.hasCompatibleLanguages(node)) {
            m_errorReporter->reportError(
                LexonError(LexonErrorCode::Other, tr("Incompatible languages."), QStringList()));
            return nullptr;
        }
        // A node the target cannot take would be left out of the paste: moved, it would be
        // lost, and a copy would be one in part.
        if (LexonError refused = clipboard.placementRefused(node, targetPath.isEmpty(), targetPath.size() == 1);
            refused.isSet()) {
            m_errorReporter->reportError(refused);
            return nullptr;
        }
    }

    if (const PathCheck code = checkNamedPath(m_project.data(), targetPath, true);
        !IsValidPathVisitor::isAcceptableResult(code)) {
        m_errorReporter->reportError(invalidTranslationIdError(m_project.data(), targetPath, code));
        return nullptr;
    }

    // The copy changes nothing in the project, so it goes first: a failure leaves no step.
    try {
        clipboard.copyNodes(nodes, QString());
    } catch (const Error& error) {
        m_errorReporter->reportError(LexonError::fromError(error));
        return nullptr;
    }

    // A paste that cannot be done takes the whole step back: a move would otherwise leave
    // the IDs removed and nowhere else.
    LexonError failure = LexonError::noError;
    FolderNode* target = nullptr;
    {
        GUndoMacroGuard guard(m_project->undoStack(), copy ? tr("copy translation ids") : tr("move translation ids"),
                              true);
        if (!copy)
            removeIds(selection);
        // The folders the move makes for its IDs are no folders of the files that went there
        // (a folder's content moved to a free path is that folder, under its new path).
        qsizetype existing = 0;
        for (const FolderNode* at = m_project->folderNode(); existing < targetPath.size(); ++existing) {
            at = at->findChildFolder(targetPath.at(existing));
            if (!at)
                break;
        }
        const FolderPathResult folder = createFolderPath(m_project.data(), targetPath, firstName);
        if (!folder.folder) {
            failure = folder.error;
        } else {
            FolderNode* made = m_project->folderNode();
            for (qsizetype i = 0; made && i < targetPath.size(); ++i) {
                made = made->findChildFolder(targetPath.at(i));
                if (made && i >= existing && !(folderContent && i + 1 == targetPath.size()))
                    made->setMadeForMovedIds(true);
            }
            const TreeNodeClipboard::PasteResult pasted = clipboard.paste(folder.folder);
            if (pasted.error.isSet())
                failure = pasted.error;
            else if (!pasted.folder)
                failure = LexonError(LexonErrorCode::Other,
                                     tr("The translation IDs could not be placed at the target."), QStringList());
            target = folder.folder;
        }
        if (failure.isSet())
            guard.revert();
    }
    if (failure.isSet()) {
        m_errorReporter->reportError(failure);
        return nullptr;
    }
    return target;
}

QList<NoteLeftBehind> ProjectTools::notesLeftBehindByMove(ItemSelectionModel* selection, const QStringList& targetPath,
                                                          bool copy) const
{
    if (copy)
        return {};
    const QList<TreeNode*> selected = selection->selectedNodes();
    // As the move places them: a single folder moved to a free path gives the path its
    // content, any other node goes below the target under its own name.
    const bool contentOnly = selected.size() == 1 && selected.first() && selected.first()->isFolder()
        && m_project->validatePath(targetPath) == PathCheck::Ok;
    QList<IdDestination> destinations;
    for (TreeNode* node : selected) {
        if (!node)
            continue;
        const qsizetype kept = node->treePath().size() - (contentOnly ? 0 : 1);
        for (ConceptNode* id : collectConceptNodes(node))
            destinations.append({id->origin(), QStringList(targetPath) + id->treePath().mid(kept)});
    }
    return notesLeftBehind(*m_project, destinations, nodesRemovedWith(selected));
}

QList<NoteLeftBehind> ProjectTools::notesLeftBehindByRename(TreeNode* node, const QString& newName) const
{
    // A package's files keep their paths whatever its name.
    if (!node || node->isPackage() || newName.isEmpty() || newName == node->name())
        return {};
    const qsizetype at = node->treePath().size() - 1;
    QList<IdDestination> destinations;
    for (ConceptNode* id : collectConceptNodes(node)) {
        QStringList path = id->treePath();
        path[at] = newName;
        destinations.append({id->origin(), path});
    }
    return notesLeftBehind(*m_project, destinations);
}

LexonError ProjectTools::checkTargetFolder(const QList<TreeNode*>& selection, const QStringList& targetPath,
                                           const QString& firstName, bool move) const
{
    // The nodes a move removes first no longer stand in the target's way.
    const QSet<const TreeNode*> removed = move ? nodesRemovedWith(selection) : QSet<const TreeNode*>();
    FolderNode* folder = m_project->folderNode();
    for (qsizetype i = 0; i < targetPath.size(); ++i) {
        TreeNode* child = folder->findChild(targetPath.at(i));
        if (!child || removed.contains(child)) {
            if (i == 0)
                return LexonError(LexonErrorCode::PackageNotFound, QStringLiteral("Package %1 not found"),
                                  {targetPath.at(i)});
            return LexonError::noError; // the rest of the path is created
        }
        if (!child->isFolder()) {
            const QString newId =
                m_project->translationIdForPath(QStringList(targetPath) << firstName, PackageWhenSeveral);
            return LexonError(LexonErrorCode::InvalidId,
                              tr("Failed to create translation '%2': There is already a translation ID '%1'."),
                              {child->translationId(PackageWhenSeveral), newId});
        }
        folder = static_cast<FolderNode*>(child);
    }
    return LexonError::noError;
}

QList<ConceptNode*> ProjectTools::collectUnusedTranslations() const
{
    QList<ConceptNode*> unused;
    if (!m_project->hasPrimaryLanguage())
        return unused;
    const QString source = m_project->primaryLanguageProperty()->value();
    const QList<ConceptNode*> concepts = CollectNodesVisitor(m_project->folderNode()).conceptNodes();
    for (ConceptNode* conceptNode : concepts) {
        bool hasText = false;
        const QList<Translation*> translations = conceptNode->translationsForLanguage(source);
        for (const Translation* t : translations)
            hasText = hasText || t->hasText();
        if (!hasText)
            unused.append(conceptNode);
    }
    return unused;
}

LexonError ProjectTools::deleteUnusedTranslations()
{
    if (projectIdsComeFromSourceCode(m_project.data()))
        return LexonError(LexonErrorCode::Other, idEditingRefusal(m_project.data()), QStringList());
    const QList<ConceptNode*> unused = collectUnusedTranslations();
    GUndoMacroGuard guard(m_project->undoStack(), tr("Delete unused translations"), true);
    TreeManipulator(m_project).removeNodes(QList<TreeNode*>(unused.cbegin(), unused.cend()), true);
    return LexonError::noError;
}

void ProjectTools::fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                                         const QList<ConceptNode*>& ids)
{
    if (sourceLanguage.isEmpty() || targetLanguages.isEmpty() || ids.isEmpty())
        return;
    GUndoMacroGuard guard(m_project->undoStack(), tr("Fill empty translations"), true);
    for (ConceptNode* conceptNode : ids) {
        for (const QString& language : targetLanguages) {
            const QList<Translation*> translations = conceptNode->translationsForLanguage(language);
            for (Translation* translation : translations) {
                if (!translation->hasText())
                    translation->setText(conceptNode->translationText(translation->pluralForm(), sourceLanguage),
                                         QString());
            }
        }
    }
}

void ProjectTools::changeApprovedFlags(const QStringList& languages, bool approved, const QList<ConceptNode*>& ids)
{
    if (languages.isEmpty() || ids.isEmpty())
        return;
    GUndoMacroGuard guard(m_project->undoStack(), tr("Change approved flags"), true);
    const QString undoText = tr("Change approved flag");
    for (ConceptNode* conceptNode : ids) {
        for (const QString& language : languages) {
            const QList<Translation*> translations = conceptNode->translationsForLanguage(language);
            for (Translation* translation : translations)
                translation->setApproved(approved, undoText);
        }
    }
}
