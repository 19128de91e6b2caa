/*
 * Supplies what the wizard's pages share: the common style, the drag and drop wiring and the
 * creation of a project. Drag events go to the drop handler, whose signal leads to the virtual
 * dropFiles; a page that wants the files overrides it. The controller arrives with enterPage and
 * is what the member createProject works with.
 */
#include "setup/projectwizardpage.h"

#include "model/project.h"
#include "project/projectcontroller.h"
#include "shell/themestylesheets.h"
#include "widgets/gmessagebox.h"
#include "widgets/theme.h"

ProjectWizardPage::ProjectWizardPage(QWidget* parent, const QString& name)
    : QFrame(parent)
    , m_name(name)
    , m_dropHandler(this, DragDropHelper::AnyPath)
{
    setObjectName(QStringLiteral("wizardpage"));
    setThemeAwareStyleSheet(this, wizardPageStyleSheet);
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this, &ProjectWizardPage::dropFiles);
}

ProjectWizardPage::~ProjectWizardPage() = default;

void ProjectWizardPage::enterPage(ProjectController* controller, const QVariant& parameter)
{
    Q_UNUSED(parameter)
    m_controller = controller;
}

// Searches the whole tree below the page, not the page itself, which gets its style in the
// constructor. Widgets added after the call are missed, so call it once the page is fully built.
void ProjectWizardPage::applyWizardPageStyle(QWidget* page)
{
    for (QWidget* child : page->findChildren<QWidget*>())
        setThemeAwareStyleSheet(child, wizardPageStyleSheet);
}

void ProjectWizardPage::dropFiles(const QStringList& fileNames)
{
    Q_UNUSED(fileNames)
}

void ProjectWizardPage::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHandler.dragEnterEvent(event);
}

void ProjectWizardPage::dragMoveEvent(QDragMoveEvent* event)
{
    m_dropHandler.dragMoveEvent(event);
}

void ProjectWizardPage::dropEvent(QDropEvent* event)
{
    m_dropHandler.dropEvent(event);
}

QSharedPointer<Project> ProjectWizardPage::createProject(const QString& framework)
{
    return createProject(m_controller, framework);
}

QSharedPointer<Project> ProjectWizardPage::createProject(ProjectController* controller, const QString& framework)
{
    // Returns null without a message; this is also what a page gets when it creates a project
    // before it was first entered.
    if (!controller)
        return {};
    // The start page's UTF-8 variant of the properties framework.
    const bool utf8Properties = framework == QLatin1String("prop-files-utf8");
    // The controller is asked for the plain framework, and the variant is applied to the finished
    // project: "prop-files-utf8" becomes "prop-files" plus the encoding UTF-8. Other names pass
    // through unchanged.
    const NewProjectResult created = controller->newProject(utf8Properties ? QStringLiteral("prop-files") : framework);
    if (!created.project)
        GMessageBox::critical(tr("Failed to create the project!"), created.error.text());
    else if (utf8Properties)
        created.project->setFileEncoding(QStringLiteral("UTF-8"));
    return created.project;
}
