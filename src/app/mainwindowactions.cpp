// The main window's actions, menus, tool bar and their enabling.

#include "app/mainwindow.h"

#include "app/projectuiactions.h"
#include "model/frameworkabilities.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "setup/projectwizard.h"
#include "shell/gapplication.h"
#include "shell/globalsettings.h"
#include "shell/statusbar.h"
#include "views/conceptsidebar.h"
#include "views/translationeditor.h"
#include "views/xrefview.h"
#include "widgets/gaction.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/gtoolbar.h"
#include "widgets/iconpaths.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>

// Makes an action as a child of the window, which thereby owns it and finds it again through
// findChild and findChildren. An empty icon path gives an action without an icon, and an empty
// status tip leaves the default untouched. The name is the member's name without its prefix:
// m_removeIdsAction is "removeIdsAction".
GAction* MainWindow::newAction(const char* name, const QString& text, const QString& icon, const QString& statusTip)
{
    GAction* action = icon.isEmpty() ? new GAction(text, this) : new GAction(createSvgIcon(icon), text, this);
    action->setObjectName(QLatin1String(name));
    if (!statusTip.isEmpty())
        action->setStatusTip(statusTip);
    return action;
}

QAction* MainWindow::findProjectAction(const QString& name) const
{
    // Searches direct children alone, so an action of the same name inside a panel or dialog is
    // not returned by mistake.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// Makes all the window's actions except undo, redo and the undo limit note. The widgets they
// connect to must exist already, and the clean-up of the Delete keys has to stay at the end: it
// compares against shortcuts the three helper methods have set by then. An action given a key
// after this point is not taken into account.
void MainWindow::createProjectActions()
{
    m_languagesAction =
        newAction("languagesAction", tr("&Languages..."), IconPaths::ToolbarLanguages, tr("Configure languages"));
    connect(m_languagesAction, &QAction::triggered, this, [this] { m_projectUiActions->configureLanguages(false); });
    m_sourceLanguageAction = newAction("sourceLanguageAction", tr("&Source Language..."), QString(), QString());
    connect(m_sourceLanguageAction, &QAction::triggered, this,
            [this] { m_projectUiActions->configureLanguages(true); });
    m_configurationAction = newAction("configurationAction", tr("&Configuration"), IconPaths::ToolbarSettings,
                                      tr("Configure project settings"));
    // The empty name asks for no particular setting. The lambda also keeps the checked argument of
    // triggered away from the QString parameter.
    connect(m_configurationAction, &QAction::triggered, this, [this] { configureProject(QString()); });
    m_importAction = newAction("importAction", tr("Import..."), IconPaths::ToolbarImportPlain, tr("Import CSV file"));
    connect(m_importAction, &QAction::triggered, this, &MainWindow::importFile);
    m_exportAction = newAction("exportAction", tr("Export..."), IconPaths::ToolbarExportPlain, tr("Export CSV file"));
    connect(m_exportAction, &QAction::triggered, this, &MainWindow::exportFile);

    createEditActions();
    createToolsActions();
    createViewActions();

    // The platform's Delete keys may hold one that the window gives another command (Ctrl+D
    // under X11 belongs to "Filter by ID..."). Inside the sidebar both would answer it, and
    // Qt runs neither: the other command keeps its key.
    QList<QKeySequence> removeKeys = m_removeIdsAction->shortcuts();
    // Take keys Del, Ctrl+D and Ctrl+Backspace. The "Filter by ID..." action among the children
    // has Ctrl+D, so Del and Ctrl+Backspace remain. The action itself is skipped, or it would
    // strip all its own keys.
    for (const QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        if (action != m_removeIdsAction) {
            for (const QKeySequence& key : action->shortcuts())
                removeKeys.removeAll(key);
        }
    }
    m_removeIdsAction->setShortcuts(removeKeys);
}

// Makes the actions that change IDs and texts. Several start disabled because no project is
// attached yet; updateProjectState enables them once the editor page is shown and the project
// allows it.
void MainWindow::createEditActions()
{
    m_addIdAction =
        newAction("addIdAction", tr("Add &ID..."), IconPaths::ToolbarAddTranslation, tr("Add a new translation ID"));
    // The platform's "New" key, Ctrl+N on common desktops, adds an ID in this program; the
    // application gives "New project" Shift+Ctrl+N, so the two do not collide.
    m_addIdAction->setShortcuts(QKeySequence::New);
    connect(m_addIdAction, &QAction::triggered, this, [this] { addConcept(nullptr); });

    m_removeIdsAction = newAction("removeIdsAction", tr("&Remove IDs"), IconPaths::ToolbarRemoveTranslation,
                                  tr("Remove selected translation IDs"));
    m_removeIdsAction->setEnabled(false);
    // Starts from every key the platform binds to Delete, not just the first, and adds
    // Ctrl+Backspace. createProjectActions later removes those that another action uses.
    QList<QKeySequence> removeKeys = QKeySequence::keyBindings(QKeySequence::Delete);
    removeKeys.append(QKeySequence(Qt::ControlModifier | Qt::Key_Backspace));
    m_removeIdsAction->setShortcuts(removeKeys);
    // Together with addAction on the sidebar this limits the keys to focus inside the sidebar.
    // With a window-wide context, pressing Delete while editing a translation would compete with
    // this command. Without the addAction call the sidebar would not count as a place where the
    // keys work.
    m_removeIdsAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_conceptSidebar->addAction(m_removeIdsAction);
    connect(m_removeIdsAction, &QAction::triggered, this, [this] { m_projectController->removeSelectedIds(); });

    m_fillEmptyTranslationsAction = newAction("fillEmptyTranslationsAction", tr("&Fill empty translations..."),
                                              QString(), tr("Fill empty translations with source language texts"));
    m_fillEmptyTranslationsAction->setEnabled(false);
    connect(m_fillEmptyTranslationsAction, &QAction::triggered, this,
            [this] { m_projectUiActions->fillEmptyTranslations(); });
    m_removeUnusedIdsAction = newAction("removeUnusedIdsAction", tr("Remove unused IDs..."), QString(),
                                        tr("Deletes translation IDs with empty source language texts"));
    m_removeUnusedIdsAction->setEnabled(false);
    connect(m_removeUnusedIdsAction, &QAction::triggered, this, [this] { m_projectUiActions->removeUnusedConcepts(); });
    m_changeApprovedFlagsAction =
        newAction("changeApprovedFlagsAction", tr("Change approved flags..."), QString(), QString());
    m_changeApprovedFlagsAction->setEnabled(false);
    connect(m_changeApprovedFlagsAction, &QAction::triggered, this, &MainWindow::changeApprovedFlags);

    m_cutAction = newAction("cutAction", tr("Cut"), QString(), QString());
    m_cutAction->setShortcuts(QKeySequence::Cut);
    // The window's slot passes the command to whichever widget has the focus, so one action serves
    // the different panels; the same holds for copy and paste.
    connect(m_cutAction, &QAction::triggered, this, &MainWindow::cut);
    m_copyAction = newAction("copyAction", tr("Copy"), QString(), QString());
    m_copyAction->setShortcuts(QKeySequence::Copy);
    connect(m_copyAction, &QAction::triggered, this, &MainWindow::copy);
    m_pasteAction = newAction("pasteAction", tr("Paste"), QString(), QString());
    m_pasteAction->setShortcuts(QKeySequence::Paste);
    connect(m_pasteAction, &QAction::triggered, this, &MainWindow::paste);
    m_duplicateAction = newAction("duplicateAction", tr("Duplicate"), QString(), QString());
    // Goes straight to the sidebar whatever has the focus, unlike the clipboard actions above.
    connect(m_duplicateAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::duplicateSelectedItem);
}

// Makes the actions that work on the whole project through m_projectUiActions. They start
// disabled, as no project exists at this point.
void MainWindow::createToolsActions()
{
    m_preTranslateAction = newAction("preTranslateAction", tr("&Pre-Translate..."), IconPaths::ToolbarMagicWand,
                                     tr("Fill empty IDs with machine translations"));
    m_preTranslateAction->setEnabled(false);
    // The lambda reads m_projectUiActions when triggered and drops the checked argument that the
    // signal carries.
    connect(m_preTranslateAction, &QAction::triggered, this, [this] { m_projectUiActions->preTranslate(); });
    m_consistencyCheckAction = newAction("consistencyCheckAction", tr("Verilux..."), IconPaths::ToolbarAiCheck,
                                         tr("Try to find errors/inconsistencies in existing translation texts"));
    m_consistencyCheckAction->setEnabled(false);
    connect(m_consistencyCheckAction, &QAction::triggered, this, [this] { m_projectUiActions->runConsistencyCheck(); });
    m_addIdsFromSourceAction =
        newAction("addIdsFromSourceAction", tr("Add IDs from source code..."), QString(),
                  tr("Try to find IDs in source code which are not yet part of the current lexon project"));
    // A third variant of the N key: Ctrl+N adds one ID, Shift+Ctrl+N starts a project and
    // Alt+Ctrl+N scans the source code.
    m_addIdsFromSourceAction->setShortcut(QKeySequence(QStringLiteral("Alt+Ctrl+N")));
    m_addIdsFromSourceAction->setEnabled(false);
    connect(m_addIdsFromSourceAction, &QAction::triggered, this, [this] { m_projectUiActions->addIdsFromSource(); });
}

// Makes the find, filter and view actions and brings the three optional panels to their stored
// state. This has effects at once: the show methods called here use the suggestion widgets and
// write the settings, so createEditorPage must have run and m_xrefView must exist.
void MainWindow::createViewActions()
{
    m_treeViewAction =
        newAction("treeViewAction", tr("Tree view"), IconPaths::SmallTree, tr("Show translation IDs as tree"));
    m_treeViewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    connect(m_treeViewAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::showTreeView);
    m_listViewAction =
        newAction("listViewAction", tr("List view"), IconPaths::SmallList, tr("Show translation IDs as list"));
    m_listViewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    connect(m_listViewAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::showTableView);
    m_findAction = newAction("findAction", tr("Find..."), QString(), QString());
    m_findAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    // Find and find next belong to the translation editor, while the filter actions further down
    // act on the sidebar's list of IDs.
    connect(m_findAction, &QAction::triggered, m_translationEditor, &TranslationEditor::find);
    m_findNextAction = newAction("findNextAction", tr("Find next"), QString(), QString());
    m_findNextAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    connect(m_findNextAction, &QAction::triggered, m_translationEditor, &TranslationEditor::findNext);
    m_setFilterAction =
        newAction("setFilterAction", tr("Set Filter..."), IconPaths::ToolbarFilter, tr("Filter translation IDs"));
    m_setFilterAction->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+D")));
    connect(m_setFilterAction, &QAction::triggered, this, &MainWindow::filterConcepts);
    m_filterByIdAction =
        newAction("filterByIdAction", tr("Filter by ID..."), QString(), tr("Filter by translation ID"));
    // This key is also a platform Delete key under X11; createProjectActions takes it away from
    // the remove action so that it works here even inside the sidebar.
    m_filterByIdAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(m_filterByIdAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::showQuickFilterWidget);
    m_showUntranslatedAction = newAction("showUntranslatedAction", tr("Show untranslated"), QString(),
                                         tr("Show only IDs with missing translations"));
    connect(m_showUntranslatedAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::setUntranslatedFilter);
    m_showUnapprovedAction = newAction("showUnapprovedAction", tr("Show unapproved"), QString(),
                                       tr("Show only IDs with missing approval flags"));
    connect(m_showUnapprovedAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::setUnapprovedFilter);
    m_clearFilterAction = newAction("clearFilterAction", tr("Clear filter"), QString(),
                                    tr("Disables filter and shows all translation IDs"));
    connect(m_clearFilterAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::clearFilter);

    GlobalSettings settings;
    m_showMachineTranslationsAction = newAction("showMachineTranslationsAction", tr("Show machine translations"),
                                                QString(), tr("Display translation suggestions fetched from server"));
    // Has to come before the first setChecked, which has no effect on an action that is not
    // checkable.
    m_showMachineTranslationsAction->setCheckable(true);
    connect(m_showMachineTranslationsAction, &QAction::toggled, this, &MainWindow::showMachineTranslations);
    // m_project is still null, so the check for languages and agreement does not apply and the
    // stored choice passes unchanged: true shows the panel, false hides it. The real check follows
    // when attachProject calls the method again. The member must be assigned by now because the
    // method sets its check mark.
    showMachineTranslations(settings.translationSuggestionsVisible());

    m_showSimilarPhrasesAction =
        newAction("showSimilarPhrasesAction", tr("Show similar phrases"), QString(), QString());
    m_showSimilarPhrasesAction->setCheckable(true);
    connect(m_showSimilarPhrasesAction, &QAction::toggled, this, &MainWindow::showSimilarPhrases);
    // As with machine translations, the stored choice is taken over as it is until a project is
    // attached.
    showSimilarPhrases(settings.similarPhrasesVisible());

    m_statisticsAction =
        newAction("statisticsAction", tr("Statistics"), QString(), tr("Display translation statistics"));
    m_statisticsAction->setShortcut(QKeySequence(QStringLiteral("Shift+F1")));
    connect(m_statisticsAction, &QAction::triggered, this, &MainWindow::showStatistics);

    m_showSourceReferencesAction =
        newAction("showSourceReferencesAction", tr("Show source references"), IconPaths::ToolbarXref,
                  tr("Display source code that uses the translation ID"));
    m_showSourceReferencesAction->setCheckable(true);
    connect(m_showSourceReferencesAction, &QAction::toggled, this, &MainWindow::showSourceCodeReferences);
    const bool showReferences = settings.sourceCodeReferencesVisible();
    // setChecked emits toggled just when the state changes. With a stored false the new action is
    // unchecked already, no slot runs, and the view would keep its initial visibility; the two
    // lines below therefore apply the value directly.
    m_showSourceReferencesAction->setChecked(showReferences);
    m_xrefView->setXrefVisible(showReferences);
    GlobalSettings().setSourceCodeReferencesVisible(showReferences);
}

// Fills the menu bar, which needs the actions of createProjectActions. Menus do not own the
// actions added to them, so the same action can also sit in the tool bar, and enabling it once
// changes both. Without an application object the shared file and help entries and the window menu
// are left out.
void MainWindow::createMenus()
{
    GApplication* application = GApplication::instance();

    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    if (application)
        m_fileMenu->addActions(application->fileMenuActions());
    createRecentFileMenu(m_fileMenu);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(saveAction());
    m_fileMenu->addAction(saveAsAction());
    m_fileMenu->addAction(closeAction());
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_importAction);
    m_fileMenu->addAction(m_exportAction);

    m_projectEditMenu = menuBar()->addMenu(tr("&Edit"));
    m_projectEditMenu->setObjectName(QStringLiteral("projectEditMenu"));
    // Undo and redo do not exist before a project is attached. This separator keeps their place at
    // the top of the menu: createUndoRedoActions inserts them before it.
    m_undoRedoAnchor = m_projectEditMenu->addSeparator();
    // Undo and Redo come before it: the undo history ends at a change of the languages and
    // files, whose files were bound and read at once.
    m_undoLimitAction = new QAction(tr("Undo stops at the last change of languages and files"), this);
    m_undoLimitAction->setObjectName(QStringLiteral("undoLimitAction"));
    // Stays disabled for good, as it is a note to read and not a command; its visibility alone
    // changes.
    m_undoLimitAction->setEnabled(false);
    // Takes the controller's state at this moment; later changes come through
    // undoStartsAtSetUpChanged, whose handler in the constructor needs this action to exist.
    m_undoLimitAction->setVisible(m_projectController->undoStartsAtSetUp());
    m_projectEditMenu->insertAction(m_undoRedoAnchor, m_undoLimitAction);
    m_projectEditMenu->addAction(m_addIdAction);
    m_projectEditMenu->addAction(m_addIdsFromSourceAction);
    m_projectEditMenu->addAction(m_removeIdsAction);
    m_projectEditMenu->addAction(m_removeUnusedIdsAction);
    m_projectEditMenu->addSeparator();
    QMenu* caseMenu = m_projectEditMenu->addMenu(tr("Convert case"));
    // These actions belong to the editor's text tools; the menu merely shows them, as does the
    // whitespace menu below.
    caseMenu->addActions(m_translationEditor->textEditTools().caseActions());
    QMenu* trimMenu = m_projectEditMenu->addMenu(tr("Remove whitespace"));
    trimMenu->addActions(m_translationEditor->textEditTools().trimActions());
    m_projectEditMenu->addSeparator();
    m_projectEditMenu->addAction(m_cutAction);
    m_projectEditMenu->addAction(m_copyAction);
    m_projectEditMenu->addAction(m_pasteAction);
    m_projectEditMenu->addAction(m_duplicateAction);
    m_projectEditMenu->addSeparator();

    m_findMenu = menuBar()->addMenu(tr("&Find"));
    m_findMenu->setObjectName(QStringLiteral("findMenu"));
    m_findMenu->addAction(m_findAction);
    m_findMenu->addAction(m_findNextAction);
    m_findMenu->addSeparator();
    m_findMenu->addAction(m_setFilterAction);
    m_findMenu->addAction(m_filterByIdAction);
    m_findMenu->addAction(m_showUntranslatedAction);
    m_findMenu->addAction(m_showUnapprovedAction);
    m_findMenu->addAction(m_clearFilterAction);

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_viewMenu->addAction(m_treeViewAction);
    m_viewMenu->addAction(m_listViewAction);
    m_viewMenu->addAction(m_showMachineTranslationsAction);
    m_viewMenu->addAction(m_showSimilarPhrasesAction);
    m_viewMenu->addAction(m_showSourceReferencesAction);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_statisticsAction);
    m_viewMenu->addSeparator();

    m_toolsMenu = menuBar()->addMenu(tr("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    m_toolsMenu->addAction(m_preTranslateAction);
    m_toolsMenu->addAction(m_consistencyCheckAction);
    m_toolsMenu->addAction(m_fillEmptyTranslationsAction);
    m_toolsMenu->addAction(m_changeApprovedFlagsAction);

    // The window menu belongs to the application and is shared, so it is added as it is and not
    // built here; it may be null.
    if (application && application->windowMenu())
        menuBar()->addMenu(application->windowMenu());

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    if (application)
        m_helpMenu->addActions(application->helpMenuActions());

    // On the constructor's path both pointers are still null and nothing is deleted. The pair for
    // a project is made in createUndoRedoActions.
    delete m_undoAction;
    m_undoAction = nullptr;
    delete m_redoAction;
    m_redoAction = nullptr;
    addApplicationActions(m_fileMenu, m_helpMenu);
}

// Places existing actions in the tool bar. Their enabled state and check marks are those of the
// menu entries, because they are the same objects, so updateProjectState needs no separate
// handling for the buttons.
void MainWindow::createToolBar()
{
    m_toolBar = new GToolBar(tr("Toolbar"), this);
    if (GApplication* application = GApplication::instance()) {
        // Virtual: LexonEditApplication returns the file actions without the first one, so "New
        // project" is in the File menu but gets no button.
        const QList<QAction*> fileActions = application->toolBarFileActions();
        for (QAction* action : fileActions)
            m_toolBar->addAction(action);
    }
    m_toolBar->addAction(saveAction());
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_addIdAction);
    m_toolBar->addAction(m_removeIdsAction);
    m_toolBar->addAction(m_setFilterAction);
    m_toolBar->addAction(m_preTranslateAction);
    m_toolBar->addAction(m_consistencyCheckAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_languagesAction);
    m_toolBar->addAction(m_configurationAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_showSourceReferencesAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_importAction);
    m_toolBar->addAction(m_exportAction);
    m_toolBar->addSpacer(true);
    if (GApplication* application = GApplication::instance()) {
        m_toolBar->addAction(application->tutorialsAction());
        m_toolBar->addAction(application->feedbackAction());
    }
    m_toolBar->addTo(this);
}

// Replaces the undo and redo actions with those of the current project's stack. The old pair is
// deleted first: a deleted action disappears from the menu by itself, and two actions with the
// same window-wide key would be ambiguous, so that Qt would trigger neither. Without a project the
// menu is left with no undo or redo.
void MainWindow::createUndoRedoActions()
{
    delete m_undoAction;
    m_undoAction = nullptr;
    delete m_redoAction;
    m_redoAction = nullptr;
    if (!m_project)
        return;
    // The stack belongs to the project, and the actions made from it speak for that project alone;
    // this is why a switch of projects needs new ones.
    GUndoStack* stack = m_project->undoStack();
    m_undoAction = stack->createUndoAction(this, QString());
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = stack->createRedoAction(this, QString());
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_redoAction->setShortcuts(QKeySequence::Redo);
    // Each insertion goes directly before the separator, so the calls give the order undo, redo,
    // limit note, separator.
    m_projectEditMenu->insertAction(m_undoRedoAnchor, m_undoAction);
    m_projectEditMenu->insertAction(m_undoRedoAnchor, m_redoAction);
    // The note is in the menu since createMenus. Inserting it again moves it behind the new pair;
    // left alone, it would stand above Undo.
    m_projectEditMenu->insertAction(m_undoRedoAnchor, m_undoLimitAction);
}

// Chooses the page and sets the enabled state of the project's actions from scratch, without
// relying on the previous state, so it can be called at any time after the actions, pages and
// status bar exist. The constructor, attachProject and observableChanged call it.
void MainWindow::updateProjectState()
{
    const bool editorShown = !m_projectWizard->isAtStart();
    // The casts give both branches the common type QWidget*; the conditional operator cannot
    // combine the two unrelated pointer types by itself.
    m_pages->setCurrentWidget(editorShown ? static_cast<QWidget*>(m_mainWindowSplitter)
                                          : static_cast<QWidget*>(m_projectWizard));

    // The short names are the conditions used below: e means the editor page is shown, l that the
    // project has at least one language set up, f that IDs may be added, removed and renamed, x
    // that IDs can be extracted while the editor is shown, and s that the framework has a source
    // scanner. On the start page, for instance, e is false, so saving, importing and the filters
    // are off even if l is true.
    const bool e = editorShown;
    const bool l = m_project && m_project->hasLanguages();
    const FrameworkAbilities abilities = FrameworkAbilities::of(m_project.data());
    const bool f = abilities.addRemoveRename;
    const bool x = e && abilities.idExtraction;
    const bool s = abilities.sourceScanner;

    saveAction()->setEnabled(e);
    saveAsAction()->setEnabled(e);
    m_languagesAction->setEnabled(e);
    m_sourceLanguageAction->setEnabled(e);
    m_configurationAction->setEnabled(e);
    m_importAction->setEnabled(e && l);
    m_exportAction->setEnabled(e && l);
    m_addIdAction->setEnabled(e && l && f);
    m_removeIdsAction->setEnabled(e && l && f);
    m_fillEmptyTranslationsAction->setEnabled(e && l);
    // Also off where the IDs come from the source code, on top of the usual need for the editor
    // page and languages.
    m_removeUnusedIdsAction->setEnabled(e && l && !projectIdsComeFromSourceCode(m_project.data()));
    m_changeApprovedFlagsAction->setEnabled(e && l);
    // Changing texts by cut and paste asks for f as well, while copying needs just languages
    // because it alters nothing.
    m_cutAction->setEnabled(l && f);
    m_copyAction->setEnabled(l);
    m_pasteAction->setEnabled(l && f);
    // A duplicate is a new ID: where the framework fixes the IDs it would do nothing.
    m_duplicateAction->setEnabled(l && f);
    m_preTranslateAction->setEnabled(e && l);
    m_consistencyCheckAction->setEnabled(e && l);
    m_addIdsFromSourceAction->setEnabled(e && x);
    m_treeViewAction->setEnabled(e);
    m_listViewAction->setEnabled(e);
    m_findAction->setEnabled(e && l);
    m_findNextAction->setEnabled(e && l);
    m_setFilterAction->setEnabled(e && l);
    // Needs the editor page alone, as do the untranslated, unapproved and clear filter actions,
    // while the filter dialog above also asks for languages.
    m_filterByIdAction->setEnabled(e);
    m_showUntranslatedAction->setEnabled(e);
    m_showUnapprovedAction->setEnabled(e);
    m_clearFilterAction->setEnabled(e);
    m_showMachineTranslationsAction->setEnabled(e);
    m_showSimilarPhrasesAction->setEnabled(e);
    m_showSourceReferencesAction->setEnabled(e && s);

    // Both a missing project and a project without framework information end in an empty name,
    // which clears the message, so the name of an earlier framework does not stay in the status
    // bar.
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    const QString name = info ? info->name() : QString();
    if (!name.isEmpty())
        m_projectStatusBar->showMessage(QStringLiteral("Framework: ") + name);
    else
        m_projectStatusBar->clearMessage();
}

// Runs at each selection change and sets the remove action anew: with two IDs selected it is
// enabled if the framework lets IDs be removed, and with an empty selection it is disabled
// whatever the framework.
void MainWindow::itemSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection)
{
    Q_UNUSED(oldSelection)
    m_removeIdsAction->setEnabled(!newSelection.isEmpty() && FrameworkAbilities::of(m_project.data()).addRemoveRename);
}
