/*
 * Descends from the root folder one path segment at a time, the visitor being accepted again by
 * each child it finds or creates. m_remaining holds the segments still to go and m_currentPath
 * those already taken, from which a new folder gets its path. The folder reached with no segment
 * left is the result, and createFolderPath turns the two kinds of exception into an error result.
 */
#include "model/createfolderpathvisitor.h"

#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"

#include <QObject>

CreateFolderPathVisitor::CreateFolderPathVisitor(Project* project, const QStringList& folderPath)
    : m_project(project)
    , m_remaining(folderPath)
{
}

CreateFolderPathVisitor::~CreateFolderPathVisitor() = default;

void CreateFolderPathVisitor::visit(PropertyStruct* s)
{
    auto* folder = dynamic_cast<FolderNode*>(s);
    if (!folder) {
        PropertyVisitorDefault::visit(s);
        return;
    }
    if (m_remaining.isEmpty()) {
        m_result = folder;
        return;
    }
    const QString segment = m_remaining.takeFirst();
    m_currentPath.append(segment);
    TreeNode* child = folder->findChild(segment);
    if (child && !child->isFolder())
        throw BlockedByConcept{child->translationId(PackageWhenSeveral)};
    if (!child)
        child = createFolder(folder, segment);
    child->accept(this);
    // Only m_currentPath is restored on the way back; m_remaining stays used up, so a visitor
    // serves one walk.
    m_currentPath.removeLast();
}

FolderNode* CreateFolderPathVisitor::createFolder(FolderNode* parent, const QString& name)
{
    const QStringList parentPath = parent->treePath();
    if (parentPath.isEmpty())
        throw LexonError(LexonErrorCode::PackageNotFound, QStringLiteral("Package %1 not found"), {name});
    const IFrameworkInfo* info = m_project->frameworkInfo();
    FolderNode* node = nullptr;
    // In LanguageDir mode a folder whose parent's path has exactly one element becomes a FileNode;
    // deeper ones are plain folders.
    if (parentPath.size() == 1 && info && info->fileMode() == FileMode::LanguageDir)
        node = new FileNode(m_project);
    else
        node = new FolderNode(m_project);
    // Name and path are set before the node joins the tree and without undo, so the append below
    // is the one recorded step.
    node->nameProperty()->setValueWithoutUndo(name);
    node->treePathProperty()->setValueWithoutUndo(m_currentPath);
    parent->children()->append(static_cast<TreeNode*>(node), tr("create folder node"));
    return node;
}

FolderPathResult createFolderPath(Project* project, const QStringList& folderPath, const QString& conceptName)
{
    CreateFolderPathVisitor visitor(project, folderPath);
    try {
        project->folderNode()->accept(&visitor);
    } catch (const CreateFolderPathVisitor::BlockedByConcept& blocked) {
        const QString newId = project->translationIdForPath(QStringList(folderPath) << conceptName, PackageWhenSeveral);
        return {nullptr,
                LexonError(LexonErrorCode::InvalidId,
                           QStringLiteral("Failed to create translation '%2': There is already a translation ID '%1'."),
                           {blocked.translationId, newId})};
    } catch (const LexonError& error) {
        return {nullptr, error};
    }
    return {visitor.resultFolder(), LexonError::noError};
}
