/*
 * Builds the document window, takes it down again and moves it from one project to the next. The
 * constructor creates the controller first, then the pages and panels, then the actions that refer
 * to them, and at last attaches a blank project. Every later project comes in through
 * setNewProject, which passes it to the panels in attachProject and starts observing its
 * languages. The show methods decide whether a panel may be visible and keep the action, the
 * widget and the stored setting in step. The clipboard slots pass the command to the focused
 * widget.
 */
#include "app/mainwindow.h"

#include "app/projectuiactions.h"
#include "core/metrics.h"
#include "model/iframeworkinfo.h"
#include "model/language.h"
#include "model/project.h"
#include "model/treenode.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "setup/projectwizard.h"
#include "setup/projectwizardpage.h"
#include "shell/errorreporter.h"
#include "shell/gapplication.h"
#include "shell/globalsettings.h"
#include "shell/statusbar.h"
#include "translation/ui/machinetranslationwidget.h"
#include "translation/ui/similarphraseswidget.h"
#include "views/conceptsidebar.h"
#include "views/copyconceptidshortcuts.h"
#include "views/helpzone.h"
#include "views/translationeditor.h"
#include "views/xrefview.h"
#include "widgets/copypasteinterface.h"
#include "widgets/gaction.h"
#include "widgets/glinkdispatcher.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"
#include "xref/xrefdatabase.h"

#include <QApplication>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

MainWindow::MainWindow()
    : GMainWindow(nullptr)
{
    m_linkDispatcher = new GLinkDispatcher(this);
    m_errorReporter = new ErrorReporter(this);
    m_projectController = new ProjectController(m_errorReporter, this);
    connect(m_projectController, &ProjectController::modifiedChanged, this, &QWidget::setWindowModified);
    // The action is made much later, in createMenus, and the signal may come before that;
    // createMenus reads the controller's current state itself, so nothing is lost.
    connect(m_projectController, &ProjectController::undoStartsAtSetUpChanged, this, [this](bool atSetUp) {
        if (m_undoLimitAction)
            m_undoLimitAction->setVisible(atSetUp);
    });
    // A save whose project file another program changed may open it again, at the user's word.
    connect(m_projectController, &ProjectController::projectReopened, this, &MainWindow::setNewProject);
    const QSharedPointer<ItemSelectionModel> selectionModel = m_projectController->selectionModel();
    m_projectUiActions = new ProjectUiActions(this, m_projectController);

    // Holds the two pages, the wizard and the editor splitter; updateProjectState chooses which
    // one is shown.
    m_pages = new QStackedWidget(this);
    createCentralFrame(m_pages, 1);

    m_projectWizard = new ProjectWizard(this, m_projectController, m_projectUiActions);
    m_pages->addWidget(m_projectWizard);
    connect(m_projectWizard, &ProjectWizard::newProject, this, &MainWindow::setNewProject);
    connect(m_projectWizard, &ProjectWizard::done, this, &MainWindow::wizardFinished);

    m_mainWindowSplitter = new QSplitter(Qt::Horizontal, m_pages);
    m_mainWindowSplitter->setObjectName(QStringLiteral("mainWindowSplitter"));
    m_pages->addWidget(m_mainWindowSplitter);
    m_mainWindowSplitter->setChildrenCollapsible(false);
    setThemeAwareStyleSheet(m_mainWindowSplitter, splitterStyleSheet);

    const QSharedPointer<XrefDatabase> xrefDatabase = m_projectController->xrefDatabase();
    m_conceptSidebar = new ConceptSidebar(this, selectionModel, m_projectUiActions, xrefDatabase);
    m_mainWindowSplitter->addWidget(m_conceptSidebar);
    connect(m_conceptSidebar, &ConceptSidebar::showFilterDialog, this, &MainWindow::filterConcepts);

    createEditorPage(selectionModel);

    m_xrefView = new XrefView(m_mainWindowSplitter, true);
    m_xrefView->setItemSelectionModel(selectionModel);
    connect(m_xrefView, &XrefView::configureXrefViewClicked, this, &MainWindow::configureProject);
    // The action does not exist yet; the lambda reads the member when the link is clicked.
    // Unchecking it emits toggled, which runs showSourceCodeReferences(false) and so hides the
    // view and stores the choice.
    connect(m_xrefView, &XrefView::hideViewClicked, this, [this] { m_showSourceReferencesAction->setChecked(false); });
    m_mainWindowSplitter->addWidget(m_xrefView);

    m_projectStatusBar = new StatusBar(this);
    setStatusBar(m_projectStatusBar);

    // The order from here is fixed. The actions connect to the sidebar, the editor and the
    // reference view and set panel visibility, so those widgets must exist; the menus and the tool
    // bar then insert the finished actions.
    createProjectActions();
    createMenus();
    createToolBar();

    m_projectStatusBar->bindToggleActions(m_showMachineTranslationsAction, m_showSimilarPhrasesAction);

    // The links trigger the same actions as the user interface, so these lines must come after
    // createProjectActions.
    m_linkDispatcher->addLink(QStringLiteral("lexonedit://show-language-dialog"), m_languagesAction);
    m_linkDispatcher->addLink(QStringLiteral("lexonedit://show-source-language-dialog"), m_sourceLanguageAction);

    connect(selectionModel.data(), &ItemSelectionModel::selectionChanged, this, &MainWindow::itemSelectionChanged);

    resize(1024, 700);
    // The default sizes, 400 + 624 = 1024 for the full width, are set before the restore so that
    // restored settings can replace them.
    m_mainWindowSplitter->setSizes({400, 624});
    restoreWindowSettings(QString());

    // The window has a project from here on, though a blank one. setNewProject already updates the
    // state, but restart comes after it and can change the page to show, so the state is updated
    // once more.
    setNewProject(ProjectWizardPage::createProject(m_projectController, QString()));
    m_projectWizard->restart();
    updateProjectState();

    if (GApplication* application = GApplication::instance())
        connect(application, &GApplication::activate, this, &MainWindow::detectChangesOnDisk);
}

MainWindow::~MainWindow()
{
    // The views and the model die after this body; nothing they announce may reach the
    // half-destroyed window.
    const QList<QObject*> senders{m_projectController->selectionModel().data(),
                                  m_projectWizard,
                                  m_conceptSidebar,
                                  m_translationEditor,
                                  m_helpZone,
                                  m_xrefView,
                                  GApplication::instance()};
    // With null for signal and method this cuts every connection from the sender to the window,
    // including lambdas that have the window as their context. The application object may be null
    // and outlives the window otherwise.
    for (QObject* sender : senders) {
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    }
    // The controller was given the error reporter, so it goes first. The undo and redo actions
    // came from the project's undo stack and are deleted before the window lets go of the project.
    // A deleted child leaves its parent's list, so Qt does not delete it a second time.
    delete m_projectController;
    m_projectController = nullptr;
    delete m_undoAction;
    m_undoAction = nullptr;
    delete m_redoAction;
    m_redoAction = nullptr;
    delete m_errorReporter;
    m_errorReporter = nullptr;
    delete m_copyConceptIdShortcuts;
    m_copyConceptIdShortcuts = nullptr;
    m_project.reset();
}

void MainWindow::createEditorPage(const QSharedPointer<ItemSelectionModel>& selectionModel)
{
    auto* page = new QWidget(m_mainWindowSplitter);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mainWindowSplitter->addWidget(page);

    m_suggestionsSplitter = new QSplitter(Qt::Vertical, page);
    m_suggestionsSplitter->setObjectName(QStringLiteral("suggestionsSplitter3"));
    setThemeAwareStyleSheet(m_suggestionsSplitter, splitterStyleSheet);

    m_translationEditor = new TranslationEditor(m_suggestionsSplitter, selectionModel);
    connect(m_translationEditor, &TranslationEditor::configureLanguages, this,
            [this] { m_projectUiActions->configureLanguages(false); });
    connect(m_translationEditor, &TranslationEditor::addConcept, this, [this] { addConcept(nullptr); });
    m_suggestionsSplitter->addWidget(m_translationEditor);
    // The editor, at index 0, takes the extra height when the window grows; the suggestion panels
    // below it have no stretch of their own.
    m_suggestionsSplitter->setStretchFactor(0, 100);
    m_suggestionsSplitter->setChildrenCollapsible(false);

    m_machineTranslationWidget = new MachineTranslationWidget(this, selectionModel, m_linkDispatcher);
    m_similarPhrasesWidget = new SimilarPhrasesWidget(this, selectionModel);
    m_suggestionsSplitter->addWidget(m_machineTranslationWidget);
    m_suggestionsSplitter->addWidget(m_similarPhrasesWidget);
    layout->addWidget(m_suggestionsSplitter, 100);

    m_helpZone = new HelpZone(page, m_linkDispatcher);
    connect(m_helpZone, &HelpZone::projectStateChanged, this, &MainWindow::updateViewVisibilities);
    // The request passes through the same checks as the menu action, so the panel can still be
    // refused and a new hint shown.
    connect(m_helpZone, &HelpZone::showMachineTranslations, this, [this] { showMachineTranslations(true); });
    connect(m_helpZone, &HelpZone::showSimilarPhrases, this, [this] { showSimilarPhrases(true); });
    connect(m_helpZone, &HelpZone::showDictionaryInstaller, this, &MainWindow::showDictionaryInstaller);
    // Stretch 0 against 100 for the splitter: the hints take the height they need and the splitter
    // gets the rest.
    layout->addWidget(m_helpZone, 0);
}

void MainWindow::setNewProject(QSharedPointer<Project> project)
{
    // A null project means there is nothing to switch to: the present one stays attached.
    if (!project)
        return;
    m_project = std::move(project);
    attachProject();
    // Changes to the language list now arrive in observableChanged.
    m_project->languages()->addObserver(this);
    const QString framework = m_project->frameworkProperty()->value();
    if (!framework.isEmpty())
        Metrics::setUserProperty(QStringLiteral("lx framework"), framework);
}

// Hands m_project to every panel first and settles visibility afterwards, because the show methods
// look at the project's languages. A panel that was visible for a blank project can therefore
// close here when the new one has languages but no primary language.
void MainWindow::attachProject()
{
    m_translationEditor->setProject(m_project);
    m_machineTranslationWidget->setProject(m_project);
    m_similarPhrasesWidget->setProject(m_project);
    m_helpZone->setProject(m_project);
    m_xrefView->setXrefDatabase(m_project, m_projectController->xrefDatabase());
    m_conceptSidebar->setProject(m_project);
    // The shortcuts are bound to one project, so they are rebuilt for the new one. On the first
    // call the pointer is null and the delete does nothing.
    delete m_copyConceptIdShortcuts;
    m_copyConceptIdShortcuts = new CopyConceptIdShortcuts(this, m_project, m_projectController->selectionModel());
    m_machineTranslationWidget->updateInfoAcceptedFlag();
    showMachineTranslations(m_showMachineTranslationsAction->isChecked());
    showSimilarPhrases(m_showSimilarPhrasesAction->isChecked());
    createUndoRedoActions();
    updateProjectState();
}

void MainWindow::observableChanged(Observable* observable)
{
    // The cast is used purely as a type test: a change of the language list can alter which
    // actions make sense, and other observables are ignored.
    if (dynamic_cast<PropertyListT<Language>*>(observable))
        updateProjectState();
}

// Grants or refuses the panel. Without a project or languages it may show; with languages it needs
// the accepted agreement and a primary language. Suppose the user checks the action without the
// agreement: visible becomes false, the hint appears, and setChecked(false) emits toggled and
// enters this method again with false. That inner call finds the action unchecked already, so the
// recursion ends there. The stored setting follows the outcome, not the request.
void MainWindow::showMachineTranslations(bool show)
{
    bool visible = false;
    if (show) {
        const bool hasLanguages = m_project && m_project->hasLanguages();
        visible = !m_project || !hasLanguages
            || (GlobalSettings().translationSuggestionsAgreementAccepted() && m_project->hasPrimaryLanguage());
        if (!visible)
            m_helpZone->showMachineTranslationHints();
    }
    m_showMachineTranslationsAction->setChecked(visible);
    m_machineTranslationWidget->setVisible(visible);
    GlobalSettings().setTranslationSuggestionsVisible(visible);
}

// Works like showMachineTranslations but asks for no agreement: a project with languages needs
// just a primary one, and its absence brings up the source language hint.
void MainWindow::showSimilarPhrases(bool show)
{
    bool visible = false;
    if (show) {
        visible = !m_project || !m_project->hasLanguages() || m_project->hasPrimaryLanguage();
        if (!visible)
            m_helpZone->showSourceLanguageHint();
    }
    m_showSimilarPhrasesAction->setChecked(visible);
    m_similarPhrasesWidget->setVisible(visible);
    GlobalSettings().setSimilarPhrasesVisible(visible);
}

void MainWindow::showSourceCodeReferences(bool show)
{
    // When called from code this emits toggled and enters the method once more with the same
    // value; the second setChecked changes nothing and ends it.
    m_showSourceReferencesAction->setChecked(show);
    m_xrefView->setXrefVisible(show);
    GlobalSettings().setSourceCodeReferencesVisible(show);
}

// Evaluates the panels again after the project's state changed. It starts from the present check
// marks, so a panel that was refused earlier stays hidden until it is asked for again.
void MainWindow::updateViewVisibilities()
{
    m_machineTranslationWidget->updateInfoAcceptedFlag();
    showMachineTranslations(m_showMachineTranslationsAction->isChecked());
    showSimilarPhrases(m_showSimilarPhrasesAction->isChecked());
}

void MainWindow::cut()
{
    // The focused widget takes part if it implements CopyPasteInterface. With no focus, or with
    // another kind of widget, the cast gives null and the command does nothing; copy and paste
    // work alike.
    if (auto* target = dynamic_cast<CopyPasteInterface*>(QApplication::focusWidget()))
        target->cut();
}

void MainWindow::copy()
{
    if (auto* target = dynamic_cast<CopyPasteInterface*>(QApplication::focusWidget()))
        target->copy();
}

void MainWindow::paste()
{
    if (auto* target = dynamic_cast<CopyPasteInterface*>(QApplication::focusWidget()))
        target->paste();
}
