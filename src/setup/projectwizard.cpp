#include "setup/projectwizard.h"

#include "model/project.h"
#include "project/projectcontroller.h"

#include <QLabel>
#include <QVBoxLayout>

ProjectWizard::ProjectWizard(QWidget* parent, ProjectController* controller, IProjectUiActions* projectUiActions)
    : QWidget(parent)
    , m_controller(controller)
    , m_projectUiActions(projectUiActions)
    , m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    layout->addStretch(1);
}

ProjectWizard::~ProjectWizard() = default;

void ProjectWizard::restart()
{
    m_atStart = true;
    m_pageName = QStringLiteral("NewProject");
    m_label->setText(tr("Open a project with File > Open project..."));
}

void ProjectWizard::showProjectInfo()
{
    if (!m_atStart)
        return;
    m_atStart = false;
    m_pageName = QStringLiteral("ProjectInfo");
}
