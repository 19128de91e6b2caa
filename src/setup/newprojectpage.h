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
    /// What detection found for dropped paths: the candidate framework ids, and whether they
    /// settle the framework (no id, or a guess from file kinds that several frameworks use, does not).
    struct Detection
    {
        QStringList frameworks;
        bool settled = false;
    };
    using FrameworkDetection = std::function<Detection(const QStringList& paths)>;

    explicit NewProjectPage(QWidget* parent);
    ~NewProjectPage() override;

    /// The start page's framework buttons, in grid order (two rows of seven).
    static const QStringList& frameworkButtonIds();
    /// Replaces the framework detection of dropped files (tests); null restores the real one.
    void setFrameworkDetection(FrameworkDetection detection);

    QGridLayout* frameworkButtonsLayout() const { return m_frameworkButtonsLayout; }
    /// The dropped paths waiting for the user to choose their framework.
    const QStringList& pendingFiles() const { return m_pendingFiles; }
    QLabel* dropNotice() const { return m_dropNotice; }

public slots:
    void dropFiles(const QStringList& fileNames) override;

private slots:
    void onFrameworkSelected(const QString& framework);
    void on_openDemoProjectButton_clicked();

private:
    void createFrameworkButtons();
    void createRecentProjectButtons();
    void openProjectFile(const QString& path);
    /// Keeps the dropped paths for the framework the user chooses next and says why.
    void askForFramework(const QStringList& fileNames, bool nothingFound);
    void setPendingFiles(const QStringList& fileNames);

    FrameworkDetection m_detection;
    QGridLayout* m_frameworkButtonsLayout = nullptr;
    QLabel* m_recentProjectsLabel = nullptr;
    QWidget* m_recentProjectsWidget = nullptr;
    QVBoxLayout* m_recentProjectsButtonLayout = nullptr;
    QToolButton* m_openDemoProjectButton = nullptr;
    QLabel* m_dropNotice = nullptr;
    QToolButton* m_forgetDropButton = nullptr;
    QStringList m_pendingFiles;
};
