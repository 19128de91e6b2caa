#pragma once

#include "setup/pendingdialog.h"

#include <QSharedPointer>

class Project;

/// The translation statistics of the project.
class StatisticsDialog : public PendingDialog
{
    Q_OBJECT
public:
    StatisticsDialog(QWidget* parent, QSharedPointer<Project> project);
    ~StatisticsDialog() override;

private:
    QSharedPointer<Project> m_project;
};
