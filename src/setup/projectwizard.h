#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QVariant>

class IProjectUiActions;
class Project;
class ProjectController;
class ProjectWizardPage;

/// The start screen of a window without a project and the flow that makes a new one: a
/// stack of pages ("NewProject", "FrameworkRefinement", "ProjectInfo", "ReactRefinement")
/// that ask for each other by name. The wizard keeps the history for going back and tells
/// its owner about the project (`newProject`) and the end of the flow (`done`); files
/// dropped on a page go to the project commands.
class ProjectWizard : public QStackedWidget
{
    Q_OBJECT
public:
    ProjectWizard(QWidget* parent, ProjectController* controller, IProjectUiActions* projectActions);
    ~ProjectWizard() override;

    /// Enters the page in the table under its page name and joins its signals.
    void addPage(ProjectWizardPage* page);
    ProjectWizardPage* page(const QString& name) const { return m_pages.value(name); }

    /// True after `restart` until the flow has ended.
    bool isAtStart() const { return m_atStart; }
    const QStringList& history() const { return m_history; }
    QString currentPageName() const { return m_history.value(m_history.size() - 1); }

public slots:
    /// Shows and enters the page of that name; an unknown name is ignored.
    void nextPage(const QString& name, const QVariant& parameter = QVariant());
    void previousPage();
    /// Raises the start flag and shows the start page.
    void restart();
    /// Ends the flow (shows the project information) when it is still at its start.
    void wizardDone(bool emptyProject);
    /// With the start flag set: clears it and shows the project information page.
    void showProjectInfo();

signals:
    void newProject(QSharedPointer<Project> project);
    /// The flow ended; true when the project has no translation files yet.
    void done(bool emptyProject);

private:
    QHash<QString, ProjectWizardPage*> m_pages;
    QStringList m_history;
    bool m_atStart = false;
    ProjectController* m_controller;
    IProjectUiActions* m_projectActions;
};
