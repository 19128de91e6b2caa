#include "exchange/ui/statisticsdialog.h"

StatisticsDialog::StatisticsDialog(QWidget* parent, QSharedPointer<Project> project)
    : PendingDialog(parent, tr("Statistics"))
    , m_project(std::move(project))
{
}

StatisticsDialog::~StatisticsDialog() = default;
