#pragma once

#include "setup/projectwizardpage.h"

#include <functional>

class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

/// The start page ("NewProject"): framework buttons that make an empty project, the recent
/// projects or the example project, and a drop target for a project file or translation files.
class NewProjectPage : public ProjectWizardPage
{
    Q_OBJECT
public:
    /// The candidate framework ids for dropped paths.
    using FrameworkDetection = std::function<QStringList(const QStringList& paths)>;

    explicit NewProjectPage(QWidget* parent);
    ~NewProjectPage() override;

    /// The start page's framework buttons, in grid order (two rows of seven).
    static const QStringList& frameworkButtonIds();
    /// Replaces the framework detection of dropped files (tests); null restores the real one.
    void setFrameworkDetection(FrameworkDetection detection);

    QGridLayout* frameworkButtonsLayout() const { return m_frameworkButtonsLayout; }

public slots:
    void dropFiles(const QStringList& fileNames) override;

private slots:
    void onFrameworkSelected(const QString& framework);
    void on_openDemoProjectButton_clicked();

private:
    void createFrameworkButtons();
    void createRecentProjectButtons();
    void openProjectFile(const QString& path);

    FrameworkDetection m_detection;
    QGridLayout* m_frameworkButtonsLayout = nullptr;
    QLabel* m_recentProjectsLabel = nullptr;
    QWidget* m_recentProjectsWidget = nullptr;
    QVBoxLayout* m_recentProjectsButtonLayout = nullptr;
    QToolButton* m_openDemoProjectButton = nullptr;
};
