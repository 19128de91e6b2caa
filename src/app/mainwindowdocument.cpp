// The main window's document hooks (load, write, save, Save As) and its command slots.

#include "app/mainwindow.h"

#include "app/projectuiactions.h"
#include "core/metrics.h"
#include "core/programversion.h"
#include "editing/icumessages.h"
#include "exchange/ui/changeapprovedflagsdialog.h"
#include "exchange/ui/exportdialog.h"
#include "exchange/ui/importdialog.h"
#include "exchange/ui/infoonsavedialog.h"
#include "exchange/ui/installdictionarydialog.h"
#include "exchange/ui/statisticsdialog.h"
#include "loaders/frameworkdetector.h"
#include "loaders/gettext/fileloaderpo.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "project/arbupgrade.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/propertybool.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "setup/conceptfilterdialog.h"
#include "setup/projectconfigurationdialog.h"
#include "setup/projectwizard.h"
#include "shell/globalsettings.h"
#include "views/conceptsidebar.h"
#include "views/xrefview.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gmessagebox.h"
#include "xref/xrefdatabase.h"

#include <QFileInfo>
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

QString MainWindow::exporterName() const
{
    if (!m_project)
        return QString();
    const IFrameworkInfo* info = m_project->frameworkInfo();
    return info ? info->name() : QString();
}

bool MainWindow::isDocumentModified() const
{
    return m_projectController && m_projectController->isModified();
}

void MainWindow::saveCustomWindowSettings(GSettings&)
{
}
void MainWindow::restoreCustomWindowSettings(GSettings&)
{
}

bool MainWindow::reportUpgrade(const QString& notice)
{
    GMessageBox box(GMessageBox::Warning);
    box.setTexts(tr("Project has been upgraded"), notice);
    box.setButtons(QMessageBox::Save | QMessageBox::Abort, QMessageBox::Save);
    return box.exec() == QMessageBox::Save;
}

bool MainWindow::acceptArbUpgrade(const QString& notice)
{
    return reportUpgrade(notice);
}

bool MainWindow::loadDocument(const QString& path)
{
    const QSharedPointer<Project> loaded = m_projectController->loadProject(path);
    if (!loaded)
        return false;
    if (m_projectWizard->isAtStart()) {
        m_projectWizard->setMinimumSize(100, 200);
        m_projectWizard->showProjectInfo();
    }
    setNewProject(loaded);
    GlobalSettings().setShowInfoOnSave(false);
    return true;
}

bool MainWindow::reportMissingFilePaths()
{
    if (!m_projectController->hasTranslationUrlWithoutFile())
        return false;
    GMessageBox::critical(tr("Failed to save project!"),
                          tr("File paths are not set for all languages, please set them and try again."));
    m_projectUiActions->configureLanguages(false);
    return true;
}

bool MainWindow::writeDocument(const QString& path)
{
    // Save and Save As stop before this point when file paths are missing; a write that
    // reaches here without them is refused as not written.
    if (reportMissingFilePaths())
        return false;
    const bool saved = m_projectController->saveProject(path);
    if (saved)
        m_projectUiActions->addLanguagesToMetrics(QStringLiteral("lx saved project"));
    return saved;
}

QPair<QString, QString> MainWindow::detectedFrameworkForMetrics() const
{
    if (!documentPath().isEmpty())
        return {QStringLiteral("skipped"), QStringLiteral("skipped")};
    const QStringList paths = m_project ? m_project->translationUrlPaths() : QStringList();
    if (paths.isEmpty())
        return {QStringLiteral("no paths"), QStringLiteral("no paths")};
    QStringList extractors;
    FrameworkDetector detector;
    const QStringList frameworks = detector.detectFramework(paths, &extractors);
    return {frameworks.isEmpty() ? QStringLiteral("none") : frameworks.join(QLatin1Char(',')),
            extractors.isEmpty() ? QStringLiteral("none") : extractors.join(QLatin1Char(','))};
}

void MainWindow::save()
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const QPair<QString, QString> detected = detectedFrameworkForMetrics();
    const QString sourceLanguage = m_project->primaryLanguageProperty()->value();
    const QList<int> bounds{0, 1, 5};
    Metrics::track(
        QStringLiteral("lx save project"),
        {{QStringLiteral("version number"), programVersionNumber()},
         {QStringLiteral("framework"), m_project->frameworkProperty()->value()},
         {QStringLiteral("detected framework"), detected.first},
         {QStringLiteral("detected extractor"), detected.second},
         {QStringLiteral("num icu concepts"), countIcuMessages(m_project)},
         {QStringLiteral("num packages"), Metrics::bucketLabel(m_project->translationPackages()->count(), bounds)},
         {QStringLiteral("num custom languages"),
          Metrics::bucketLabel(m_project->editorConfiguration()->customLanguages()->count(), bounds)},
         {QStringLiteral("source language"), sourceLanguage.isEmpty() ? QStringLiteral("none") : sourceLanguage},
         {QStringLiteral("xref view"),
          m_xrefView->isVisible() ? QStringLiteral("visible") : QStringLiteral("not visible")},
         {QStringLiteral("xref db"), m_xrefView->xrefStateName()},
         {QStringLiteral("id extraction"),
          info && info->enableIdExtraction() ? QStringLiteral("enabled") : QStringLiteral("disabled")}});

    if (auto* poLoader = dynamic_cast<FileLoaderPO*>(m_project->fileLoader().data()))
        poLoader->reportGettextFormatGuess(m_project);

    // Missing file paths: nothing is written, no path is recorded and no file dialog opens.
    if (reportMissingFilePaths())
        return;

    if (m_project->isTemplateProjectProperty()->value()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        setDocumentPath(QDir(documents).absoluteFilePath(QStringLiteral("lexonedit-demo.lexon")));
        saveAs();
        return;
    }
    GMainWindow::save();
}

void MainWindow::saveAs()
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const QStringList extensions = info ? info->fileExtensions() : QStringList();
    if (InfoOnSaveDialog::showIfEnabled(this, extensions.value(0)) == QDialog::Rejected)
        return;
    if (reportMissingFilePaths())
        return;
    GMainWindow::saveAs();
}

void MainWindow::detectChangesOnDisk()
{
    if (QApplication::activeModalWidget())
        return;
    m_projectUiActions->reloadChangedFiles();
    if (const QSharedPointer<XrefDatabase> database = m_projectController->xrefDatabase())
        database->refreshAsync();
}

void MainWindow::wizardFinished(bool configureLanguages)
{
    if (!isVisible())
        return;
    m_projectWizard->setMinimumSize(100, 200);
    // A project file opened on the start page (dropped there) is the window's document now.
    const QString file = m_project ? m_project->filenameProperty()->value().path() : QString();
    if (documentPath().isEmpty() && QFileInfo(file).isAbsolute() && !m_project->isTemplateProjectProperty()->value())
        setDocumentPath(file);
    updateProjectState();
    if (configureLanguages)
        m_projectUiActions->configureLanguages(false);
}

void MainWindow::addConcept(FolderNode* folder)
{
    if (m_projectUiActions->addConcept(folder))
        focusNextPrevChild(true);
}

void MainWindow::filterConcepts()
{
    FilterOptions filter = m_conceptSidebar->currentFilter();
    if (!ConceptFilterDialog::editFilter(this, filter, *m_project, m_projectController->xrefDatabase().data()))
        return;
    m_conceptSidebar->setFilter(filter, true);
    if (!filter.isEmpty())
        GlobalSettings().addLastFilterExpression(filter.toVariant());
}

void MainWindow::configureProject(const QString& settingName)
{
    ProjectConfigurationDialog dialog(this, m_project);
    if (!settingName.isEmpty())
        dialog.highlightSetting(settingName);
    dialog.exec();
}

void MainWindow::showStatistics()
{
    StatisticsDialog dialog(this, m_project);
    DialogAnswerer::runModal(dialog);
}

void MainWindow::importFile()
{
    const QList<TreeNode*> touched = ImportDialog::importFile(this, m_project);
    if (!touched.isEmpty())
        m_projectController->selectionModel()->setSelection(touched);
}

void MainWindow::exportFile()
{
    ExportDialog::exportProject(this, m_project, m_projectController->selectionModel());
}

void MainWindow::changeApprovedFlags()
{
    ChangeApprovedFlagsDialog::changeApprovedFlags(this, m_projectController);
}

void MainWindow::showDictionaryInstaller()
{
    InstallDictionaryDialog::installMissingDictionaries(m_project);
    m_projectController->selectionModel()->emitSelectionChanged();
}
