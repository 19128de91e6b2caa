/*
 * Offers one button per candidate framework and turns the chosen one into a project. enterPage
 * stores the dropped files and rebuilds the button row; a button's frameworkSelected signal then
 * reaches createNewProject, which emits the project, the files and the end of the page in that
 * order.
 */
#include "setup/frameworkrefinementpage.h"

#include "model/project.h"
#include "setup/frameworkbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrameworkRefinementPage::FrameworkRefinementPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("FrameworkRefinement"))
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(100);
    auto* title = new QLabel(QStringLiteral("Please select a framework type"), this);
    title->setProperty("type", QStringLiteral("title"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("LexonEdit is not sure which files you want to translate"), this);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    layout->addSpacing(30);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(20);
    layout->addLayout(m_buttonRow);
    layout->addStretch(100);
    auto* back = new QPushButton(QStringLiteral("<< back"), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setProperty("type", QStringLiteral("noBorder"));
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addSpacing(30);
    connect(back, &QPushButton::clicked, this, &ProjectWizardPage::previousPage);
}

FrameworkRefinementPage::~FrameworkRefinementPage() = default;

// A key missing from the parameter gives an empty list, so without "frameworks" the row has no
// buttons.
void FrameworkRefinementPage::enterPage(ProjectController* controller, const QVariant& parameter)
{
    m_controller = controller;
    const QVariantMap map = parameter.toMap();
    m_files = map.value(QStringLiteral("files")).toStringList();
    setFrameworks(map.value(QStringLiteral("frameworks")).toStringList());
    applyWizardPageStyle(this);
}

void FrameworkRefinementPage::setFrameworks(const QStringList& frameworks)
{
    clearFrameworkButtons();
    m_buttonRow->addStretch(100);
    for (const QString& id : frameworks) {
        auto* button = new FrameworkButton(this, id);
        // Top alignment keeps the main buttons level when a group among them unfolds its variants.
        m_buttonRow->addWidget(button, 0, Qt::AlignTop);
        connect(button, &FrameworkButton::frameworkSelected, this, &FrameworkRefinementPage::createNewProject);
        m_candidates.append(button);
    }
    m_buttonRow->addStretch(100);
}

// Deleting a layout item does not delete its widget, so the buttons go separately. The row is
// emptied from the back, which also removes the stretches that setFrameworks adds again.
void FrameworkRefinementPage::clearFrameworkButtons()
{
    qDeleteAll(m_candidates);
    m_candidates.clear();
    for (int i = m_buttonRow->count() - 1; i >= 0; --i)
        delete m_buttonRow->takeAt(i);
}

void FrameworkRefinementPage::createNewProject(const QString& framework)
{
    const QSharedPointer<Project> project = createProject(framework);
    if (!project)
        return;
    // The project is announced before the files, so that it is known when they arrive. Without a
    // project nothing is emitted.
    emit newProject(project);
    emit filesDropped(m_files);
    emit done(false);
}
