#pragma once

#include "setup/projectwizardpage.h"

class FrameworkButton;
class QHBoxLayout;

/// "FrameworkRefinement": detection found several frameworks for the dropped files; one
/// button per candidate makes the project and hands the dropped files on to it. Rebuilt
/// from its parameter {"frameworks", "files"} on every entry.
class FrameworkRefinementPage : public ProjectWizardPage
{
    Q_OBJECT
public:
    explicit FrameworkRefinementPage(QWidget* parent);
    ~FrameworkRefinementPage() override;

    void enterPage(ProjectController* controller, const QVariant& parameter) override;
    void setFrameworks(const QStringList& frameworks);

    const QList<FrameworkButton*>& candidateButtons() const { return m_candidates; }
    const QStringList& files() const { return m_files; }

public slots:
    void createNewProject(const QString& framework);

private:
    void clearFrameworkButtons();

    QHBoxLayout* m_buttonRow = nullptr;
    QList<FrameworkButton*> m_candidates;
    QStringList m_files;
};
