#include "setup/projectconfigurationdialog.h"

#include "widgets/dialoganswerer.h"

ProjectConfigurationDialog::ProjectConfigurationDialog(QWidget* parent, QSharedPointer<Project> project)
    : PendingDialog(parent, tr("Project configuration"))
    , m_project(std::move(project))
{
}

ProjectConfigurationDialog::~ProjectConfigurationDialog() = default;

void ProjectConfigurationDialog::highlightSetting(const QString& name)
{
    m_highlighted = name;
}

int ProjectConfigurationDialog::exec()
{
    if (DialogAnswerer::current())
        return DialogAnswerer::runModal(*this);
    return PendingDialog::exec();
}
