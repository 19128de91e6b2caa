/*
 * Owns the pages as a widget stack and moves between them by name. Each page's signals are joined
 * in addPage, so a page's request arrives at nextPage, which shows the page, records it and hands
 * it the controller. The start flag is raised by restart and lowered by whichever of wizardDone
 * and showProjectInfo comes first, so one flow reports its end once.
 */
#include "setup/projectwizard.h"

#include "model/project.h"
#include "project/projectcontroller.h"
#include "setup/frameworkrefinementpage.h"
#include "setup/newprojectpage.h"
#include "setup/projectinfopage.h"
#include "setup/reactrefinementpage.h"
#include "views/iprojectuiactions.h"

namespace {
// These must equal the names the pages pass to their base constructor; nextPage silently ignores a
// name that is not in the table.
const QString startPage = QStringLiteral("NewProject");
const QString infoPage = QStringLiteral("ProjectInfo");
} // namespace

ProjectWizard::ProjectWizard(QWidget* parent, ProjectController* controller, IProjectUiActions* projectActions)
    : QStackedWidget(parent)
    , m_controller(controller)
    , m_projectActions(projectActions)
{
    addPage(new NewProjectPage(this));
    addPage(new FrameworkRefinementPage(this));
    addPage(new ProjectInfoPage(this));
    addPage(new ReactRefinementPage(this));
}

ProjectWizard::~ProjectWizard() = default;

void ProjectWizard::addPage(ProjectWizardPage* page)
{
    m_pages.insert(page->pageName(), page);
    addWidget(page);
    connect(page, &ProjectWizardPage::newProject, this, &ProjectWizard::newProject);
    connect(page, &ProjectWizardPage::nextPage, this, &ProjectWizard::nextPage);
    connect(page, &ProjectWizardPage::previousPage, this, &ProjectWizard::previousPage);
    connect(page, &ProjectWizardPage::done, this, &ProjectWizard::wizardDone);
    connect(page, &ProjectWizardPage::filesDropped, this, [this](const QStringList& paths) {
        if (m_projectActions)
            m_projectActions->languageFilesDropped(paths);
    });
}

void ProjectWizard::nextPage(const QString& name, const QVariant& parameter)
{
    ProjectWizardPage* page = m_pages.value(name);
    if (!page)
        return;
    setCurrentWidget(page);
    // Recorded before the page is entered, so currentPageName already names this page while
    // enterPage runs.
    m_history.append(name);
    page->enterPage(m_controller, parameter);
}

void ProjectWizard::previousPage()
{
    if (m_history.size() < 2)
        return;
    // Drops the current page and takes out the one before it, because nextPage appends it again.
    // From A, B, C the list shrinks to A, then grows to A, B with B shown. B is entered with an
    // invalid parameter, since the first one is not kept.
    m_history.removeLast();
    const QString previous = m_history.takeLast();
    nextPage(previous);
}

void ProjectWizard::restart()
{
    m_atStart = true;
    nextPage(startPage);
}

void ProjectWizard::wizardDone(bool emptyProject)
{
    if (!m_atStart)
        return;
    // Lowered before anything else runs, so a second end signal from a page has no effect.
    m_atStart = false;
    nextPage(infoPage);
    emit done(emptyProject);
}

void ProjectWizard::showProjectInfo()
{
    if (!m_atStart)
        return;
    m_atStart = false;
    nextPage(infoPage);
    emit done(false);
}
