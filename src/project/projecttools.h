#pragma once

#include "model/lexonerror.h"
#include "project/notesleftbehind.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

class ConceptNode;
class IErrorReporter;
class ItemSelectionModel;
class FolderNode;
class Project;
class TreeNode;

/// The controller's operations on translation IDs as a whole: adding, removing, copying
/// and moving, deleting IDs without source text and filling empty translations. Each
/// change is one named undo step; failures go to the error reporter, never to the caller,
/// and leave the tree and the undo stack as they were.
class ProjectTools
{
    Q_DECLARE_TR_FUNCTIONS(ProjectTools)

public:
    ProjectTools(QSharedPointer<Project> project, IErrorReporter* errorReporter);

    /// The ID at the path, created with its folders when missing; null after a reported error.
    ConceptNode* addTranslationId(const QStringList& path);
    /// Removes the selected nodes; a selected package keeps its node and loses its content.
    void removeIds(ItemSelectionModel* selection);
    /// Copies (copy set) or moves the selected nodes into the folder at targetPath, as a copy
    /// and paste would, without touching the desktop's clipboard; returns that folder, or null
    /// after a reported error.
    TreeNode* moveSelectedConcepts(ItemSelectionModel* selection, const QStringList& targetPath, bool copy);
    /// What moving the selected nodes into the folder at targetPath would leave in the
    /// translation files (see notesLeftBehind); nothing for a copy, which leaves the originals.
    QList<NoteLeftBehind> notesLeftBehindByMove(ItemSelectionModel* selection, const QStringList& targetPath,
                                                bool copy) const;
    /// What renaming the node would leave in the translation files: a renamed ID stays in its
    /// file, a renamed file node of a "language-dir" framework takes its IDs into another file.
    QList<NoteLeftBehind> notesLeftBehindByRename(TreeNode* node, const QString& newName) const;
    /// The IDs without a source text, in tree walk order; empty without a source language.
    QList<ConceptNode*> collectUnusedTranslations() const;
    /// Removes them in one undo step; where the framework fixes the IDs (see
    /// projectAllowsIdEditing) the next open would bring them back, so nothing is removed and
    /// the refusal is returned.
    [[nodiscard]] LexonError deleteUnusedTranslations();
    /// Fills each empty translation of the target languages from the source language's text.
    void fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                               const QList<ConceptNode*>& ids);
    /// Sets or clears the approved flag of every translation of the IDs in the languages, as
    /// one step; plural forms and flags that already have the value are left alone.
    void changeApprovedFlags(const QStringList& languages, bool approved, const QList<ConceptNode*>& ids);

private:
    /// The error that making the target folder would meet, found without changing anything.
    LexonError checkTargetFolder(const QList<TreeNode*>& selection, const QStringList& targetPath,
                                 const QString& firstName, bool move) const;

    QSharedPointer<Project> m_project;
    IErrorReporter* m_errorReporter;
};
