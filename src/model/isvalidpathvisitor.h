#pragma once

#include "model/lexonerror.h"
#include "model/lexonpropertyvisitor.h"
#include "model/pathcheck.h"

#include <QStringList>

class Project;

/// Follows a tree path from the root folder and records how it meets the existing tree
/// (codes of Project::validatePath). Nodes off the path are not visited.
class IsValidPathVisitor : public LexonPropertyVisitor
{
public:
    explicit IsValidPathVisitor(const QStringList& path);
    ~IsValidPathVisitor() override;

    void visitFolderNode(FolderNode* node) override;
    void visitConceptNode(ConceptNode* node) override;

    PathCheck result() const { return m_result; }
    /// True for the results that only report a clash with existing IDs: Ok, BelowExistingId,
    /// ExistingId and ExistingFolder.
    static bool isAcceptableResult(PathCheck code);

private:
    PathCheck m_result = PathCheck::Ok;
    QStringList m_remaining;
};

class TreeNode;

/// The rules every name of a path in the tree keeps, whoever makes it (a load, an edit): Ok,
/// or the first it breaks: a blank name (BlankStart, BlankSegment, BlankEnd), a namespace
/// (the file below a language's folder) that is blank or holds a character no file name may
/// (NamespaceRequired, InvalidNamespace), a character the project file cannot store
/// (UnstorableCharacter). The package's name is not asked.
PathCheck checkNames(const Project* project, const QStringList& path);
/// Whether the project's translation files hold the names of the path so that the next open
/// reads them back as the same path (folder: the path ends at a folder, else at an ID): Ok,
/// or the first thing they cannot hold: what checkNames refuses, a name the files would split
/// into folders, a folder a format of unnested keys would join into its ID's name. Every
/// operation that names a place in the tree (add, rename, move, copy, paste) asks this before
/// it changes anything.
PathCheck checkNamesForFiles(const Project* project, const QStringList& path, bool folder);
/// The one check of a path the user names for an ID (folder: a folder that takes IDs), asked
/// by every road that names one (add, rename, move, copy, paste, import, extraction): the
/// tree's rules (Project::validatePath), then what the files cannot hold (checkNamesForFiles),
/// each reason once; where the names hold, how the path meets the tree (Ok, ExistingId,
/// ExistingFolder, BelowExistingId). A folder may be the package or a namespace itself.
PathCheck checkNamedPath(const Project* project, const QStringList& path, bool folder);
/// checkNamesForFiles for the node and everything below it, placed into the folder at folderPath.
PathCheck checkNodeNamesForFiles(const Project* project, const QStringList& folderPath, const TreeNode* node);

/// The message of a Project::validatePath code, with the values of the project's framework.
QString isValidPathMessage(const Project* project, PathCheck code);
/// The error (code 6) for a path that validatePath rejected with code: "Invalid translation
/// ID: '%1' (" + the code's message + ")", the ID without its package as the argument.
LexonError invalidTranslationIdError(const Project* project, const QStringList& path, PathCheck code);
/// True when the segment is empty after trimming white space.
bool isBlankSegment(QStringView segment);
/// Whether a project cannot hold the ID a file's entry names, so that its load gives the tree
/// no node for it (a blank segment: "app..title", a blank ID, a character the project file
/// cannot store). split: the ID is split at the delimiter into segments, as the load splits it.
bool unheldId(const QString& id, bool split, const QString& delimiter);
