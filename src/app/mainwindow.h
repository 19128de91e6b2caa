/*
 * Declares the window that ties one project to its views and commands. The constructor builds the
 * pages, fills the action members and attaches a first, blank project; later ones come in through
 * setNewProject. updateProjectState turns the shown page, the project's languages and the
 * framework's abilities into enabled or disabled actions. Changes reach the window in two ways: as
 * Observer it hears from the language list, and through slots it hears from the controller, the
 * panels and the application. Widgets and actions are held by plain pointers, the project by a
 * shared one.
 */
#pragma once

#include "core/observer.h"
#include "project/arbupgrade.h"
#include "shell/gmainwindow.h"

#include <QPair>
#include <QSharedPointer>

class ConceptSidebar;
class CopyConceptIdShortcuts;
class ErrorReporter;
class FolderNode;
class GAction;
class GLinkDispatcher;
class GToolBar;
class HelpZone;
class ItemSelectionModel;
class MachineTranslationWidget;
class Project;
class ProjectController;
class ProjectUiActions;
class ProjectWizard;
class QSplitter;
class QStackedWidget;
class SimilarPhrasesWidget;
class StatusBar;
class TranslationEditor;
class TreeNode;
class XrefView;

// The slots below take these types by pointer or shared pointer, and the code moc generates needs
// their full definitions. Including them there leaves forward declarations enough for this header.
Q_MOC_INCLUDE("model/foldernode.h")
Q_MOC_INCLUDE("model/treenode.h")
Q_MOC_INCLUDE("model/project.h")

/// The document window of one project: the start page or the editor page with the ID
/// sidebar, the translation editor with its suggestion panels and hints, and the
/// source-reference panel; its menus, tool bar and the project's commands.
class MainWindow : public GMainWindow, public Observer, public IArbUpgradeQuestion
{
    Q_OBJECT
public:
    // The application registers this class by its meta-object, and Qt can construct an object
    // through a meta-object just by an invokable constructor.
    Q_INVOKABLE MainWindow();
    ~MainWindow() override;

    QString exporterName() const override;
    bool loadDocument(const QString& path) override;
    bool writeDocument(const QString& path) override;
    bool documentFileWritten() const override;
    bool writeCancelled() const override;
    bool isDocumentModified() const override;

    void observableChanged(Observable* observable) override;
    /// Asked by the controller while an old ARB project is opened.
    bool acceptArbUpgrade(const QString& notice) override;

    // Spreads the project already held in m_project over the panels; setNewProject sets the member
    // and then calls this.
    void attachProject();
    // Must run again whenever the page shown, the languages or the framework may have changed,
    // since the actions do not follow these by themselves.
    void updateProjectState();

    // Returns a shared reference, so the caller keeps the project alive even if the window moves
    // on to another one meanwhile.
    QSharedPointer<Project> currentProject() const { return m_project; }
    ProjectController* controller() const { return m_projectController; }
    ProjectUiActions* projectUiActions() const { return m_projectUiActions; }
    ProjectWizard* projectWizard() const { return m_projectWizard; }
    QStackedWidget* pages() const { return m_pages; }
    QSplitter* mainSplitter() const { return m_mainWindowSplitter; }
    ConceptSidebar* conceptSidebar() const { return m_conceptSidebar; }
    TranslationEditor* translationEditor() const { return m_translationEditor; }
    HelpZone* helpZone() const { return m_helpZone; }
    XrefView* xrefView() const { return m_xrefView; }
    MachineTranslationWidget* machineTranslationWidget() const { return m_machineTranslationWidget; }
    SimilarPhrasesWidget* similarPhrasesWidget() const { return m_similarPhrasesWidget; }
    StatusBar* projectStatusBar() const { return m_projectStatusBar; }
    GToolBar* projectToolBar() const { return m_toolBar; }
    QMenu* projectEditMenu() const { return m_projectEditMenu; }
    // Deleted and made again with each project, as is redoAction, so callers should ask for it
    // anew instead of keeping the pointer.
    QAction* undoAction() const { return m_undoAction; }
    // One action for the window's whole life, unlike undo and redo; it is shown or hidden as the
    // controller reports.
    QAction* undoLimitAction() const { return m_undoLimitAction; }
    QAction* redoAction() const { return m_redoAction; }
    GLinkDispatcher* linkDispatcher() const { return m_linkDispatcher; }
    /// The window's own action of the given object name (its member's name, e.g.
    /// "removeIdsAction"); null when none.
    QAction* findProjectAction(const QString& name) const;

public slots:
    void save() override;

    void addConcept(FolderNode* folder = nullptr);
    void changeApprovedFlags();
    void filterConcepts();
    void configureProject(const QString& settingName = QString());
    void showMachineTranslations(bool show);
    void showSimilarPhrases(bool show);
    void showSourceCodeReferences(bool show);
    void showDictionaryInstaller();
    void cut();
    void copy();
    void paste();
    void wizardFinished(bool configureLanguages);
    // Connected to the selection model's signal of the same form; the lists hold plain node
    // pointers.
    void itemSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void detectChangesOnDisk();
    // Also the target of the wizard's newProject and the controller's projectReopened signals. A
    // null project is ignored.
    void setNewProject(QSharedPointer<Project> project);
    void importFile();
    void exportFile();
    void updateViewVisibilities();
    bool reportUpgrade(const QString& notice);

protected:
    /// Shows the box about translation files without path and opens the languages dialog
    /// when there are such files: nothing may be written then.
    bool canSaveDocument() override;
    /// The information about saving, while the setting asks for it.
    bool confirmSaveDialog() override;
    /// The folder of the translation files dropped on a new project, else the most recent file's.
    QString newDocumentLocation() const override;
    void saveCustomWindowSettings(GSettings& settings) override;
    void restoreCustomWindowSettings(GSettings& settings) override;

private:
    // Needs m_mainWindowSplitter and m_linkDispatcher, and must run before createProjectActions,
    // which connects to the editor made here.
    void createEditorPage(const QSharedPointer<ItemSelectionModel>& selectionModel);
    void createProjectActions();
    void createEditActions();
    void createToolsActions();
    void createViewActions();
    void createMenus();
    void createToolBar();
    // Called for each attached project, whereas the other create methods run once, from the
    // constructor.
    void createUndoRedoActions();
    void showStatistics();

    // The name becomes the object name by which findProjectAction finds the action, so it has to
    // be unique among the window's direct children.
    GAction* newAction(const char* name, const QString& text, const QString& icon, const QString& statusTip);

    // The actions down to m_exportAction are null until createProjectActions has run; slots that
    // can be called earlier have to allow for that.
    GAction* m_addIdAction = nullptr;
    GAction* m_removeIdsAction = nullptr;
    GAction* m_fillEmptyTranslationsAction = nullptr;
    GAction* m_removeUnusedIdsAction = nullptr;
    GAction* m_changeApprovedFlagsAction = nullptr;
    GAction* m_cutAction = nullptr;
    GAction* m_copyAction = nullptr;
    GAction* m_pasteAction = nullptr;
    GAction* m_duplicateAction = nullptr;
    GAction* m_languagesAction = nullptr;
    GAction* m_sourceLanguageAction = nullptr;
    GAction* m_configurationAction = nullptr;
    GAction* m_findAction = nullptr;
    GAction* m_findNextAction = nullptr;
    GAction* m_setFilterAction = nullptr;
    GAction* m_filterByIdAction = nullptr;
    GAction* m_showUntranslatedAction = nullptr;
    GAction* m_showUnapprovedAction = nullptr;
    GAction* m_clearFilterAction = nullptr;
    GAction* m_listViewAction = nullptr;
    GAction* m_treeViewAction = nullptr;
    GAction* m_showMachineTranslationsAction = nullptr;
    GAction* m_showSimilarPhrasesAction = nullptr;
    GAction* m_statisticsAction = nullptr;
    GAction* m_showSourceReferencesAction = nullptr;
    GAction* m_preTranslateAction = nullptr;
    GAction* m_consistencyCheckAction = nullptr;
    GAction* m_addIdsFromSourceAction = nullptr;
    GAction* m_importAction = nullptr;
    GAction* m_exportAction = nullptr;
    // The separator in the Edit menu before which undo, redo and the limit note are inserted. It
    // marks their place while undo and redo are replaced.
    QAction* m_undoRedoAnchor = nullptr;
    // Made by the current project's undo stack and therefore tied to that project.
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    /// Says, while it is so, that the undo history begins at a set-up step.
    QAction* m_undoLimitAction = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_projectEditMenu = nullptr;
    QMenu* m_findMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    GToolBar* m_toolBar = nullptr;
    StatusBar* m_projectStatusBar = nullptr;
    // The editor page itself, holding the sidebar, the editor with its hints, and the reference
    // view side by side.
    QSplitter* m_mainWindowSplitter = nullptr;
    QSplitter* m_suggestionsSplitter = nullptr;
    ConceptSidebar* m_conceptSidebar = nullptr;
    TranslationEditor* m_translationEditor = nullptr;
    MachineTranslationWidget* m_machineTranslationWidget = nullptr;
    SimilarPhrasesWidget* m_similarPhrasesWidget = nullptr;
    HelpZone* m_helpZone = nullptr;
    // Null during the first part of the constructor, when the actions are already being made; the
    // show methods and updateProjectState check for it.
    QSharedPointer<Project> m_project;
    ProjectController* m_projectController = nullptr;
    QStackedWidget* m_pages = nullptr;
    ProjectWizard* m_projectWizard = nullptr;
    // Bound to one project; attachProject replaces it.
    CopyConceptIdShortcuts* m_copyConceptIdShortcuts = nullptr;
    GLinkDispatcher* m_linkDispatcher = nullptr;
    XrefView* m_xrefView = nullptr;
    ProjectUiActions* m_projectUiActions = nullptr;
    // Shared with the controller, which must be deleted before it.
    ErrorReporter* m_errorReporter = nullptr;
};
