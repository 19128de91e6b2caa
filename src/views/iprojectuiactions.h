#pragma once

#include <QString>
#include <QStringList>

class FolderNode;
class TreeNode;

/// The project commands that need the user (questions, dialogs, messages), as the ID
/// views reach them. The composition root implements it, one object per main window.
class IProjectUiActions
{
public:
    virtual ~IProjectUiActions() = default;

    virtual void renameItem(TreeNode* node, const QString& newName) = 0;
    /// Asks for a new ID below the node (or the selection when null); true when one was added.
    virtual bool addConcept(FolderNode* node) = 0;
    /// Asks where to and moves or copies the selected IDs; true when it happened.
    virtual bool moveSelectedConcepts(bool copy) = 0;
    virtual void removeSelectedIds() = 0;
    virtual void removeUnusedConcepts() = 0;
    /// Translation files dropped on a view: maps them to languages and adds them.
    virtual void languageFilesDropped(const QStringList& paths) = 0;
    virtual void configureLanguages(bool sourceLanguage) = 0;
};
