#pragma once

#include "project/ichangedfilesquestion.h"
#include "views/iprojectuiactions.h"

#include <QObject>
#include <QSharedPointer>
#include <QStringList>

class FolderNode;
class Project;
class ProjectController;
class QWidget;
class TreeNode;

/// The project commands that talk to the user around an editing operation: questions,
/// dialogs and messages, each change one named undo macro. One per main window, which is
/// the parent of every dialog the commands open.
class ProjectUiActions : public QObject, public IProjectUiActions, public IChangedFilesQuestion
{
    Q_OBJECT
public:
    ProjectUiActions(QWidget* parent, ProjectController* controller);
    ~ProjectUiActions() override;

    void renameItem(TreeNode* node, const QString& newName) override;
    bool addConcept(FolderNode* node) override;
    bool moveSelectedConcepts(bool copy) override;
    void removeSelectedIds() override;
    void removeUnusedConcepts() override;
    void reloadChangedFiles();
    /// Asked by a save that would write files another program changed (the controller asks
    /// it from the moment this object exists).
    Answer askAboutChangedFiles(const QStringList& files) override;
    /// Asked by a save whose project file another program changed.
    Answer askAboutChangedProjectFile(const QString& file) override;
    void addIdsFromSource();
    void configureLanguages(bool sourceLanguage) override;
    void fillEmptyTranslations();
    void addDroppedLanguageFiles(const QStringList& paths, const QString& packageName);
    void languageFilesDropped(const QStringList& paths) override;
    /// Makes sure of a source language and a second language, offering the languages
    /// dialog; whether both exist afterwards.
    bool requireSourceAndTargetLanguage(const QString& sourceExplanation, const QString& targetExplanation);
    /// Sends the usage event with the project's language codes, sorted, as "languages".
    void addLanguagesToMetrics(const QString& eventName);

    void preTranslate();
    void runConsistencyCheck();

private:
    QSharedPointer<Project> project() const;

    QWidget* m_parent;
    ProjectController* m_controller;
    /// The dropped files the user left ignored in the language mappings of the project, the
    /// longest ago first: later mappings list them last.
    QStringList m_ignoredDroppedFiles;
    QWeakPointer<Project> m_ignoredFilesProject;
};
