#pragma once

#include "setup/pendingdialog.h"

#include <QSharedPointer>

class Project;

/// The project's settings.
class ProjectConfigurationDialog : public PendingDialog
{
    Q_OBJECT
public:
    ProjectConfigurationDialog(QWidget* parent, QSharedPointer<Project> project);
    ~ProjectConfigurationDialog() override;

    /// Marks the widget of the setting and its label.
    void highlightSetting(const QString& name);
    QString highlightedSetting() const { return m_highlighted; }
    /// Runs the dialog modally; the result code.
    int exec() override;

private:
    QSharedPointer<Project> m_project;
    QString m_highlighted;
};
