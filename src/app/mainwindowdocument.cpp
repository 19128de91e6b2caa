// The main window's document hooks (load, write, save, Save As) and its command slots.

#include "app/mainwindow.h"

#include "app/projectuiactions.h"
#include "exchange/ui/changeapprovedflagsdialog.h"
#include "exchange/ui/exportdialog.h"
#include "exchange/ui/importdialog.h"
#include "exchange/ui/infoonsavedialog.h"
#include "exchange/ui/installdictionarydialog.h"
#include "exchange/ui/statisticsdialog.h"
#include "model/conceptnode.h"
#include "model/frameworkabilities.h"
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
#include "services/projectusage.h"
#include "setup/conceptfilterdialog.h"
#include "setup/projectconfigurationdialog.h"
#include "setup/projectwizard.h"
#include "shell/globalsettings.h"
#include "shell/statusbar.h"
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
    // Both the project and its framework info can be absent. Either gap gives a null string, so a
    // caller has to cope with an empty name.
    if (!m_project)
        return QString();
    const IFrameworkInfo* info = m_project->frameworkInfo();
    return info ? info->name() : QString();
}

bool MainWindow::isDocumentModified() const
{
    // Without a controller there is nothing that could be modified, and the short circuit keeps
    // the null pointer from being used.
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
    // Any result but Save counts as refusal, so closing the box is not taken as consent. Save is
    // also the default button, so Enter accepts the upgrade.
    return box.exec() == QMessageBox::Save;
}

bool MainWindow::acceptArbUpgrade(const QString& notice)
{
    return reportUpgrade(notice);
}

bool MainWindow::loadDocument(const QString& path)
{
    const QSharedPointer<Project> loaded = m_projectController->loadProject(path);
    // A null result ends the load here. The wizard page, the current project and the settings are
    // touched only once the controller has returned a project, so a failed load leaves them as
    // they were.
    if (!loaded)
        return false;
    if (m_projectWizard->isAtStart()) {
        m_projectWizard->setMinimumSize(100, 200);
        m_projectWizard->showProjectInfo();
    }
    setNewProject(loaded);
    // A successful load turns this setting off whatever it was before. It is a global setting, not
    // a value kept by this window.
    GlobalSettings().setShowInfoOnSave(false);
    return true;
}

bool MainWindow::canSaveDocument()
{
    // Missing file paths: nothing is written, no path is recorded and no file dialog opens.
    if (!m_projectController->hasTranslationUrlWithoutFile())
        return true;
    GMessageBox::critical(tr("Failed to save project!"),
                          tr("File paths are not set for all languages, please set them and try again."));
    // The dialog gives the user the chance to set the paths at once, but the answer stays false
    // even if that is done there. The save has to be started again.
    m_projectUiActions->configureLanguages(false);
    return false;
}

bool MainWindow::confirmSaveDialog()
{
    // The project is used unchecked, so this hook needs an open one. The framework info, in
    // contrast, may be null.
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const QStringList extensions = info ? info->fileExtensions() : QStringList();
    // QStringList::value(0) returns an empty string for an empty list, where at(0) would be out of
    // range. That covers a framework without extensions as well as no framework at all.
    return InfoOnSaveDialog::showIfEnabled(this, extensions.value(0)) != QDialog::Rejected;
}

QString MainWindow::newDocumentLocation() const
{
    // The folder recorded by the controller takes precedence. An empty one, or no controller yet,
    // falls back to the base class's location.
    const QString dropped = m_projectController ? m_projectController->newProjectFolder() : QString();
    return dropped.isEmpty() ? GMainWindow::newDocumentLocation() : dropped;
}

bool MainWindow::writeDocument(const QString& path)
{
    // The usage event follows the write and depends on its result, so a failed or cancelled save
    // is not counted as a saved project.
    const bool saved = m_projectController->saveProject(path);
    if (saved)
        m_projectUiActions->addLanguagesToMetrics(QStringLiteral("lx saved project"));
    return saved;
}

bool MainWindow::documentFileWritten() const
{
    return m_projectController->projectFileWritten();
}

bool MainWindow::writeCancelled() const
{
    return m_projectController->saveCancelled();
}

void MainWindow::save()
{
    // Tracked before anything is written: the first value tells whether the document already had a
    // path, and the demo branch below sets one. Saves that are later refused or cancelled are
    // therefore tracked too.
    ProjectUsage::trackSave(m_project,
                            {!documentPath().isEmpty(), m_xrefView->isVisible(), m_xrefView->xrefStateName()});

    if (!m_project->isTemplateProjectProperty()->value()) {
        GMainWindow::save();
        return;
    }
    // The demo is saved under a path the user chooses, proposed in the documents folder.
    if (!canSaveDocument())
        return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // saveUnderChosenPath takes no argument, so the proposal travels through the document path and
    // must be set before the call.
    setDocumentPath(QDir(documents).absoluteFilePath(QStringLiteral("lexonedit-demo.lexon")));
    saveUnderChosenPath();
}

void MainWindow::detectChangesOnDisk()
{
    // While a modal dialog is open, a reload could exchange texts beneath it, and
    // reloadChangedFiles may open a question of its own. The check is skipped, not queued: the
    // change waits for a later call.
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
    // Without a project the file is empty, and an empty path is not absolute, so this test also
    // keeps the null project from being used after it. A template project gets no document path,
    // because save() has the user choose one.
    if (documentPath().isEmpty() && QFileInfo(file).isAbsolute() && !m_project->isTemplateProjectProperty()->value())
        setDocumentPath(file);
    updateProjectState();
    if (configureLanguages)
        m_projectUiActions->configureLanguages(false);
}

void MainWindow::addConcept(FolderNode* folder)
{
    // False covers a cancelled dialog and an ID that existed already. In both cases the focus
    // stays where it is.
    if (!m_projectUiActions->addConcept(folder))
        return;
    // What the user types next is the new ID's source text: the cursor goes to the source
    // language's row, whichever row the editor shows first.
    ItemSelectionModel* selection = m_projectController->selectionModel().data();
    const QList<ConceptNode*> selected = selection->selectedNodesInTreeOrder();
    // A successful add selects exactly the new node, so a single selected node is taken as the
    // created one. Any other count leaves the pointer null and leads to the fallback below.
    ConceptNode* created = selected.size() == 1 ? selected.first() : nullptr;
    Translation* source = created && m_project->hasPrimaryLanguage()
        ? created->findTranslation(m_project->primaryLanguageProperty()->value(), QString())
        : nullptr;
    // With no source language, no source translation or a read-only source text there is no row to
    // type into, so the focus simply moves on to the next widget.
    if (source && !sourceTextIsReadOnly(m_project.data(), created))
        selection->setFocus(created, source, 0, 0);
    else
        focusNextPrevChild(true);
}

void MainWindow::filterConcepts()
{
    // The dialog edits this local copy. If the user cancels, the sidebar keeps its filter.
    FilterOptions filter = m_conceptSidebar->currentFilter();
    if (!ConceptFilterDialog::editFilter(this, filter, *m_project, m_projectController->xrefDatabase().data()))
        return;
    m_conceptSidebar->setFilter(filter, true);
    // An empty filter is still handed to the sidebar above, but it is not worth remembering among
    // the last expressions.
    if (!filter.isEmpty())
        GlobalSettings().addLastFilterExpression(filter.toVariant());
}

void MainWindow::configureProject(const QString& settingName)
{
    ProjectConfigurationDialog dialog(this, m_project);
    // Has to come before exec(), which returns only when the dialog is closed.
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
    // The selection stays the user's: an import of a whole table would show every ID it
    // touched in the editor at once. The status bar says what was imported.
    QString imported;
    // The import reports through this string. If it stays empty, the status bar keeps its present
    // message.
    ImportDialog::importFile(this, m_project, &imported);
    if (!imported.isEmpty())
        m_projectStatusBar->showMessage(imported);
}

void MainWindow::exportFile()
{
    const QString written = ExportDialog::exportProject(this, m_project, m_projectController->selectionModel());
    if (!written.isEmpty())
        m_projectStatusBar->showMessage(written);
}

void MainWindow::changeApprovedFlags()
{
    ChangeApprovedFlagsDialog::changeApprovedFlags(this, m_projectController);
}

void MainWindow::showDictionaryInstaller()
{
    InstallDictionaryDialog::installMissingDictionaries(m_project);
    // The selection itself is unchanged. The signal is sent by hand so that whatever listens to it
    // runs again after the dictionaries were installed.
    m_projectController->selectionModel()->emitSelectionChanged();
}
