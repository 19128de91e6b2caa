#include "views/helpzone.h"

#include "model/project.h"
#include "widgets/glinkdispatcher.h"

HelpZone::HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher)
    : GHelpZone(parent)
    , m_linkDispatcher(linkDispatcher)
{
}

HelpZone::~HelpZone() = default;

void HelpZone::setProject(QSharedPointer<Project> project)
{
    m_project = std::move(project);
}

void HelpZone::showSourceLanguageHint() {}
void HelpZone::showMachineTranslationHints() {}
void HelpZone::checkAll() {}
