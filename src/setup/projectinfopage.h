#pragma once

#include "setup/projectwizardpage.h"

class QLabel;

/// "ProjectInfo", the end of the new-project flow: the project file, the source language and
/// the languages of the controller's project, read afresh on every entry.
class ProjectInfoPage : public ProjectWizardPage
{
    Q_OBJECT
public:
    explicit ProjectInfoPage(QWidget* parent);
    ~ProjectInfoPage() override;

    void enterPage(ProjectController* controller, const QVariant& parameter) override;

    QLabel* projectLabel() const { return m_projectLabel; }
    QLabel* sourceLanguageLabel() const { return m_sourceLanguageLabel; }
    QLabel* languagesLabel() const { return m_languagesLabel; }

private:
    QLabel* m_projectLabel = nullptr;
    QLabel* m_sourceLanguageLabel = nullptr;
    QLabel* m_languagesLabel = nullptr;
};
