#pragma once

#include "setup/pendingdialog.h"

#include <QStringList>

class ProjectController;

/// The languages and packages of the project.
class ConfigureLanguagesDialog : public PendingDialog
{
    Q_OBJECT
public:
    ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller, bool changeSourceLanguage);
    ~ConfigureLanguagesDialog() override;

    bool startsWithSourceLanguage() const { return m_changeSourceLanguage; }

signals:
    void filesDropped(const QStringList& paths, const QString& packageName);

private:
    ProjectController* m_controller;
    bool m_changeSourceLanguage;
};
