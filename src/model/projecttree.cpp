// The members of Project and TreeNode that check, update and clean up the ID tree.

#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/project.h"
#include "model/removeemptyfoldersvisitor.h"
#include "model/removetranslationsforlanguagevisitor.h"
#include "model/updatefullnamevisitor.h"
#include "properties/gundomacroguard.h"
#include "properties/io/xmlhelpers.h"

#include <QObject>

// The order of the checks decides which result a path with several faults gets: its length first,
// then the namespace, then the names, and the tree last. A bad name is thus reported even where
// the path also meets an existing ID.
PathCheck Project::validatePath(const QStringList& path) const
{
    const qsizetype n = path.size();
    if (n < 2)
        return PathCheck::EmptyId;
    if (n == 2 && isBlankSegment(path.at(1)))
        return PathCheck::EmptyId;
    // An ID in a framework of language folders names its namespace and its key.
    const IFrameworkInfo* info = frameworkInfo();
    // With language folders, both {"p", "ns"} and {"p", "ns", ""} end here, so the blank third
    // segment is not left for the later checks. {"p", ""} has already returned EmptyId.
    if (info && info->fileMode() == FileMode::LanguageDir && (n == 2 || (n == 3 && isBlankSegment(path.at(2)))))
        return PathCheck::NamespaceRequired;
    if (const PathCheck names = checkNames(this, path); names != PathCheck::Ok)
        return names;
    IsValidPathVisitor visitor(path);
    folderNode()->accept(&visitor);
    return visitor.result();
}

void Project::removeTranslationsForLanguage(const QString& languageCode)
{
    RemoveTranslationsForLanguageVisitor visitor(languageCode);
    folderNode()->accept(&visitor);
}

void Project::removeEmptyFolders()
{
    RemoveEmptyFoldersVisitor visitor;
    folderNode()->accept(&visitor);
}

// The walk starts at this node; the root folder is only handed to the visitor. The last argument
// is what sets this apart from updateTreePathsUndoable.
void TreeNode::updateTreePaths(Project* project)
{
    UpdateFullNameVisitor visitor(this, project->folderNode(), false);
    accept(&visitor);
}

void TreeNode::updateTreePathsUndoable(Project* project)
{
    // Created before the visitor and kept until the function ends, so the guard spans the whole
    // walk.
    GUndoMacroGuard guard(project->undoStack(), tr("update full name"), true);
    UpdateFullNameVisitor visitor(this, project->folderNode(), true);
    accept(&visitor);
}
