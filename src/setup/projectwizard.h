#pragma once

#include <QSharedPointer>
#include <QWidget>

class IProjectUiActions;
class Project;
class ProjectController;
class QLabel;

/// The start page of an empty window and the flow that makes a new project.
class ProjectWizard : public QWidget
{
    Q_OBJECT
public:
    ProjectWizard(QWidget* parent, ProjectController* controller, IProjectUiActions* projectUiActions);
    ~ProjectWizard() override;

    /// True after `restart` until the wizard leaves its start.
    bool isAtStart() const { return m_atStart; }
    /// Raises the start flag and shows the first page.
    void restart();
    /// With the start flag set: clears it and shows the project information page.
    void showProjectInfo();
    QString currentPageName() const { return m_pageName; }

signals:
    /// A project the wizard made.
    void newProject(QSharedPointer<Project> project);
    /// The wizard is finished; true when the languages dialog should follow.
    void done(bool configureLanguages);

private:
    ProjectController* m_controller;
    IProjectUiActions* m_projectUiActions;
    QLabel* m_label;
    QString m_pageName;
    bool m_atStart = false;
};
