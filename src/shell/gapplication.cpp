/*
 * Runs the application around a registry of main windows. Paths that arrive while the launch is
 * pending wait in a queue; openQueuedFiles ends that state, and from then on openFile finds a
 * window for each path: one that shows it already, a free one or a new one. Windows enter and
 * leave the registry through registerWindow and unregisterWindow, and the last one to leave can
 * end the program. The paths gathered for the next start are written to the settings in the
 * destructor, so they have to be complete before the application object goes.
 */
#include "shell/gapplication.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "core/gsettings.h"
#include "core/metrics.h"
#include "services/about.h"
#include "services/autoupdater.h"
#include "services/desktopinteraction.h"
#include "services/feedbackdialog.h"
#include "services/gfileassociationhandler.h"
#include "services/gurlprovider.h"
#include "services/metricsservices.h"
#include "services/uilanguage.h"
#include "shell/gmainwindow.h"
#include "shell/gmainwindowfactory.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gaction.h"
#include "widgets/gfiledialog.h"
#include "widgets/gmessagebox.h"
#include "widgets/grecentfileprovider.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <exception>

namespace {

// Starts at 1 because argv[0] holds the program's name. The match is exact: "--report-crash=1"
// does not count as "--report-crash".
bool hasArgument(int argc, char** argv, const char* wanted)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], wanted) == 0)
            return true;
    }
    return false;
}

} // namespace

GApplication::GApplication(int& argc, char** argv, const QByteArray& applicationName,
                           const QByteArray& organisationName, const QString& shortName)
    : QApplication(argc, argv)
    , GApplicationAddons(QString::fromUtf8(applicationName), shortName)
{
    // Qt builds its default settings and data locations from these names, so they are set before
    // the objects made further down.
    setApplicationName(QString::fromUtf8(applicationName));
    setApplicationVersion(QStringLiteral("5.7.0"));
    setApplicationDisplayName(QString::fromUtf8(applicationName));
    setOrganizationName(QString::fromUtf8(organisationName));
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
    UiLanguage::instance()->installTranslators(this);
    installNativeEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/full@2x.png")));
    // notify and showUnhandledError only emit the signal; this connection turns it into a box.
    // Emitted from another thread, the signal is queued, so the box still opens in the thread of
    // the application object.
    connect(this, &GApplication::criticalError, this, &GApplication::displayCriticalError);

    // std::exit does not unwind the stack: the destructor does not run here, so it does not
    // overwrite the stored list of open files.
    if (hasArgument(argc, argv, "--report-crash")) {
        FeedbackDialog::reportCrashes();
        std::exit(1);
    }
    m_updater.reset(new AutoUpdater());

    // Relative paths of the command line are resolved against the start directory later.
    m_startDirectory = QDir::currentPath();
    // The start directory has to be read before this change; afterwards currentPath would give the
    // home folder.
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    if (!homes.isEmpty())
        QDir::setCurrent(homes.first());
    // Ending the program is left to unregisterWindow and closeAllWindowsAndQuit, which go by the
    // registry and not by what is visible.
    setQuitOnLastWindowClosed(false);
    createActions();

    GRecentFileProvider* recentFiles = GRecentFileProvider::instance();
    connect(recentFiles, &GRecentFileProvider::loadFile, this, &GApplication::openFile);
    connect(recentFiles, &GRecentFileProvider::fileListRefreshed, this, &GApplication::recentFileListRefreshed);

    // A QMenu takes only a widget as parent, which the application is not, so the destructor
    // deletes it.
    m_windowMenu = new QMenu(tr("&Window"));
    // Rebuilt each time it opens, so the entries and the check mark follow the present paths and
    // the active window.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &GApplication::updateWindowMenu);
}

GApplication::~GApplication()
{
    removeNativeEventFilter(this);
    // The menu is a widget and has to go while the QApplication part of this object still exists.
    delete m_windowMenu;
    m_windowMenu = nullptr;
    // unregisterWindow stores an empty path when the last window held an untitled document; it
    // must not reach the settings.
    m_openFilesAtQuit.removeAll(QString());
    GSettings settings;
    settings.setOpenFileList(m_openFilesAtQuit);
}

GApplication* GApplication::instance()
{
    return qobject_cast<GApplication*>(QCoreApplication::instance());
}

GMainWindow* GApplication::activeMainWindow()
{
    return qobject_cast<GMainWindow*>(QApplication::activeWindow());
}

// The actions are children of the application and are deleted with it. Their lambdas call the
// virtual slots when triggered, so a derived class's override is reached although this runs in the
// base constructor, where a direct virtual call would stay in this class.
void GApplication::createActions()
{
    m_newProjectAction = new GAction(createSvgIcon(IconPaths::ToolbarNew), tr("&New project"), this);
    m_newProjectAction->setShortcuts(QKeySequence::New);
    m_newProjectAction->setStatusTip(tr("Create a new project"));
    connect(m_newProjectAction, &QAction::triggered, this, [this] { newDocument(); });

    m_openProjectAction = new GAction(createSvgIcon(IconPaths::ToolbarOpen), tr("&Open project..."), this);
    m_openProjectAction->setShortcuts(QKeySequence::Open);
    m_openProjectAction->setStatusTip(tr("Open an existing project"));
    connect(m_openProjectAction, &QAction::triggered, this, [this] { openDocument(); });

    m_preferencesAction = new GAction(tr("Preferences..."), this);
    m_preferencesAction->setStatusTip(tr("Preferences"));
    // The role, not the text, tells Qt which entry to move into the application menu on macOS;
    // this also holds when the text is translated.
    m_preferencesAction->setMenuRole(QAction::PreferencesRole);
    connect(m_preferencesAction, &QAction::triggered, this, [this] { showPreferences(); });

    m_exitAction = new GAction(tr("E&xit"), this);
    m_exitAction->setShortcuts(QKeySequence::Quit);
    m_exitAction->setStatusTip(tr("Exit the application"));
    m_exitAction->setMenuRole(QAction::QuitRole);
    connect(m_exitAction, &QAction::triggered, this, [this] { closeAllWindowsAndQuit(); });

    m_aboutAction = new GAction(tr("&About %1").arg(applicationName()), this);
    m_aboutAction->setStatusTip(tr("Show the application's About box"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, [this] { showAbout(); });

    m_documentationAction = new GAction(tr("Documentation..."), this);
    m_documentationAction->setStatusTip(tr("Documentation"));
    m_documentationAction->setObjectName(QStringLiteral("documentation"));
    connect(m_documentationAction, &QAction::triggered, this, [this] { showDocumentation(); });

    m_tutorialsAction = new GAction(createSvgIcon(IconPaths::ToolbarTutorials), tr("Tutorials..."), this);
    m_tutorialsAction->setStatusTip(tr("Tutorials"));
    connect(m_tutorialsAction, &QAction::triggered, this, [this] { showTutorials(); });

    m_licenseAgreementsAction = new GAction(tr("License Agreements..."), this);
    m_licenseAgreementsAction->setStatusTip(tr("License Agreements"));
    connect(m_licenseAgreementsAction, &QAction::triggered, this, [this] { showLicenseAgreements(); });

    m_acknowledgementsAction = new GAction(tr("Acknowledgements..."), this);
    m_acknowledgementsAction->setStatusTip(tr("Acknowledgements"));
    connect(m_acknowledgementsAction, &QAction::triggered, this, [this] { showAcknowledgements(); });

    m_feedbackAction = new GAction(createSvgIcon(IconPaths::ToolbarComments), tr("Send feedback ..."), this);
    m_feedbackAction->setStatusTip(tr("Send feedback, feature requests, bug reports"));
    m_feedbackAction->setIconText(tr("Feedback"));
    m_feedbackAction->setObjectName(QStringLiteral("feedback"));
    connect(m_feedbackAction, &QAction::triggered, this, [this] { showFeedbackDialog(); });

    m_updateCheckAction = new GAction(tr("Check for updates ..."), this);
    m_updateCheckAction->setStatusTip(tr("Check for updates"));
    connect(m_updateCheckAction, &QAction::triggered, this, [this] { updateCheck(); });
}

QAction* GApplication::newProjectAction() const
{
    return m_newProjectAction;
}
QAction* GApplication::openProjectAction() const
{
    return m_openProjectAction;
}
QAction* GApplication::preferencesAction() const
{
    return m_preferencesAction;
}
QAction* GApplication::exitAction() const
{
    return m_exitAction;
}
QAction* GApplication::aboutAction() const
{
    return m_aboutAction;
}
QAction* GApplication::tutorialsAction() const
{
    return m_tutorialsAction;
}
QAction* GApplication::feedbackAction() const
{
    return m_feedbackAction;
}
QAction* GApplication::updateCheckAction() const
{
    return m_updateCheckAction;
}

QList<QAction*> GApplication::applicationMenuActions()
{
    return {m_aboutAction, m_preferencesAction, m_exitAction};
}

QList<QAction*> GApplication::fileMenuActions()
{
    return {m_newProjectAction, m_openProjectAction};
}

QList<QAction*> GApplication::helpMenuActions()
{
    return {m_documentationAction,    m_tutorialsAction, m_licenseAgreementsAction,
            m_acknowledgementsAction, m_feedbackAction,  m_updateCheckAction};
}

// Goes through the virtual fileMenuActions, so an override of that changes the tool bar as well.
QList<QAction*> GApplication::toolBarFileActions()
{
    return fileMenuActions();
}

// ---- events ----

bool GApplication::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        closeAllWindowsAndQuit();
        // Ignored whatever the windows answer: when they all close, closeAllWindowsAndQuit and
        // unregisterWindow end the program themselves.
        event->ignore();
        return true;
    case QEvent::ApplicationPaletteChange:
        emit paletteChanged();
        return QApplication::event(event);
    case QEvent::FileOpen:
        m_openFileQueue.clear();
        openFile(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    case QEvent::ApplicationActivate:
        emit activate();
        return QApplication::event(event);
    default:
        return QApplication::event(event);
    }
}

QString GApplication::supportAddress()
{
    return QStringLiteral("support@lexonedit.invalid");
}

QString GApplication::supportLine()
{
    return tr("Please report to ") + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(supportAddress());
}

// Qt's event loop does not support exceptions passing through it, so each dispatch is wrapped
// here. The first matching handler wins, so Error has to stay ahead of std::exception should it
// derive from it. After an exception the sender gets false, as for an event nobody handled.
bool GApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& error) {
        showUnhandledError(error);
    } catch (const std::exception& exception) {
        // The exception's text is escaped because the box shows rich text: "vector<int>" would
        // otherwise lose "<int>" as an unknown tag. The support line is added unescaped, since its
        // link is meant as markup.
        emit criticalError(
            tr("Caught unhandled exception:<br/>%1<br/>").arg(QString::fromLocal8Bit(exception.what()).toHtmlEscaped())
            + supportLine());
    } catch (...) {
        gLog(metaObject()->className(), CRIT)
            << tr("Caught unhandled exception of unknown type. Please report to ") + supportAddress();
    }
    return false;
}

void GApplication::showUnhandledError(const Error& error)
{
    emit criticalError(tr("Caught unhandled error:<br/>%1<br/>").arg(error.text().toHtmlEscaped()) + supportLine());
}

// False lets Qt go on and handle the message itself.
bool GApplication::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    // This platform keeps its file associations in desktop files: nothing arrives here.
    return false;
}

void GApplication::displayCriticalError(const QString& message)
{
    GMessageBox box(GMessageBox::Critical);
    if (QMessageBox* messageBox = box.box()) {
        // Without a parent the box does not depend on the state of a main window. setParent
        // replaces the window flags, so Qt::Dialog has to be given again.
        messageBox->setParent(nullptr, Qt::Dialog);
        messageBox->setWindowTitle(tr("Critical Exception"));
        // The messages carry line breaks and a mailto link as markup, so the format is fixed
        // instead of left to Qt's detection.
        messageBox->setTextFormat(Qt::RichText);
        messageBox->setText(message);
    }
    box.exec();
}

// ---- launch ----

void GApplication::delayedLaunchAsync()
{
    // A zero timer fires once the event loop runs, when the caller has finished its setup. With
    // this as context the call is dropped if the application goes first.
    QTimer::singleShot(0, this, [this] { launchAsync(); });
}

// The queue is not opened here: until openQueuedFiles is called, openFile goes on adding paths to
// it.
void GApplication::launchAsync()
{
    GSettings settings;
    settings.consumeFirstStart();
    if (Metrics::instance())
        MetricsServices::trackStart();
    FeedbackDialog::reportCrashes();
}

// The two tasks are independent: with automatic updates off, metrics are still sent when a Metrics
// object exists.
void GApplication::launchAsyncNetworkTasks()
{
    if (GSettings().autoUpdatesEnabled())
        m_updater->checkForUpdatesSilently();
    if (Metrics* metrics = Metrics::instance())
        metrics->startSending();
}

void GApplication::newDocument()
{
    GMainWindowFactory& factory = GMainWindowFactory::instance();
    // The empty path stands for a document without a file. When the factory has neither a type for
    // it nor a default type, no window is made.
    const GDocumentType* type = factory.typeForFile(QString());
    if (!type)
        type = factory.defaultType();
    if (!type)
        return;
    if (GMainWindow* window = factory.createWindow(type))
        window->show();
}

// The choice goes through openFile, so a file that is already open comes forward instead of being
// loaded twice. An empty path means the chooser was cancelled.
void GApplication::openDocument()
{
    const QString start = QFileInfo(GRecentFileProvider::instance()->mostRecentFile()).absoluteFilePath();
    const QString path = GFileDialog::getOpenFileName(activeMainWindow(), tr("Open file"), start,
                                                      GMainWindowFactory::instance().allTypes(), false, false);
    if (!path.isEmpty())
        openFile(path);
}

void GApplication::showFeedbackDialog()
{
}
void GApplication::showPreferences()
{
}
void GApplication::updateCheck()
{
}
void GApplication::showAbout()
{
    About about(nullptr);
    DialogAnswerer::runModal(about);
}

void GApplication::showDocumentation()
{
    DesktopInteraction::openPage(urlProvider()->documentationPageUrl());
}

void GApplication::showTutorials()
{
    DesktopInteraction::openPage(urlProvider()->tutorialsUrl(false, QString()));
}

void GApplication::showLicenseAgreements()
{
    DesktopInteraction::openPage(urlProvider()->licenseAgreementUrl());
}

void GApplication::showAcknowledgements()
{
    DesktopInteraction::openPage(urlProvider()->acknowledgementsUrl());
}

void GApplication::recentFileListRefreshed()
{
}
void GApplication::createApplicationLevelMenuBar()
{
}

// ---- documents and windows ----

void GApplication::registerWindow(GMainWindow* window)
{
    m_windows.append(window);
    updateWindowMenu();
    // A new window shows that the program goes on, so paths gathered for a quit that some window
    // refused no longer hold.
    m_openFilesAtQuit.clear();
    // From the first registration on, the last window to leave ends the program.
    m_quitWhenLastWindowCloses = true;
}

void GApplication::unregisterWindow(GMainWindow* window)
{
    const QString path = window->documentPath();
    // A window dropped already (its load failed) leaves the registry as it is.
    if (m_windows.removeAll(window) == 0 || !m_windows.isEmpty())
        return;
    // During closeAllWindowsAndQuit the list is filled already and stays. When the user closes
    // windows one by one, only the last counts: closing a.txt and then b.txt leaves just b.txt for
    // the next start.
    if (m_openFilesAtQuit.isEmpty())
        m_openFilesAtQuit = QStringList{path};
    if (m_quitWhenLastWindowCloses)
        QCoreApplication::quit();
}

// The path is kept as given; openFile converts its separators when the queue is opened.
void GApplication::queueOpenFile(const QString& path)
{
    m_openFileQueue.append(path);
}

void GApplication::openQueuedFiles()
{
    // Has to be cleared first, or openFile would append each path to the queue again instead of
    // opening it.
    m_launchPending = false;
    // The loop walks a copy because a FileOpen event handled during a load clears the member.
    const QStringList queue = m_openFileQueue;
    for (const QString& path : queue)
        openFile(path);
}

QString GApplication::documentIdentity(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. Then "/data/x/../new.txt" becomes
    // "/data/new.txt" by text alone, with no symbolic links resolved.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Tries in order: a window that already shows the file, the active window if it is free and
// accepts the path, another such window, and last a new one of the type the factory names. A
// window in use never has its document replaced here.
void GApplication::openFile(const QString& givenPath)
{
    const QString path = QDir::fromNativeSeparators(givenPath);
    if (m_launchPending) {
        m_openFileQueue.append(path);
        return;
    }
    // A request made while a modal dialog is open is dropped, not queued.
    if (QApplication::activeModalWidget())
        return;

    GMainWindow* active = activeMainWindow();
    const bool reuseActive = active && !active->isInUse() && active->canOpenFile(path);

    // An open file is recognised by its canonical path, so another spelling of it, a path
    // through a symbolic link or with "." and ".." parts brings its window forward.
    const QString identity = documentIdentity(path);
    for (GMainWindow* window : std::as_const(m_windows)) {
        if (window->documentPath().isEmpty() || documentIdentity(window->documentPath()) != identity)
            continue;
        window->showRaiseActivateWindow();
        // The free active window is not needed when the file is open elsewhere, so it closes. The
        // comparison keeps the window just brought forward from being closed itself.
        if (reuseActive && active != window)
            active->closeWindow();
        // Has to leave the loop at once: closing a window can change m_windows, which the loop is
        // walking.
        return;
    }

    GMainWindow* target = reuseActive ? active : nullptr;
    if (!target) {
        for (GMainWindow* window : std::as_const(m_windows)) {
            if (!window->isInUse() && window->canOpenFile(path)) {
                target = window;
                break;
            }
        }
    }
    // Tells a window made for this file from a reused one: if the load fails, the first goes again
    // while the second stays.
    bool created = false;
    if (!target) {
        GMainWindowFactory& factory = GMainWindowFactory::instance();
        const GDocumentType* type = factory.typeForFile(path);
        if (!type)
            type = factory.defaultType();
        if (!type)
            return;
        target = factory.createWindow(type);
        if (!target)
            return;
        created = true;
    }

    target->raise();
    emit fileOpenRequest();
    bool loaded = false;
    try {
        loaded = target->loadDocument(path);
    } catch (...) {
        // A window made for this file goes again before the failure travels on, so no
        // hidden, registered window stays behind.
        if (created) {
            // Taken out by hand so that unregisterWindow, called when the window is destroyed,
            // finds nothing to remove and returns before it could quit the program for want of
            // windows.
            m_windows.removeAll(target);
            target->hide();
            target->deleteLater();
        }
        // When an event led here, the exception travels on to notify, which reports it.
        throw;
    }
    if (loaded) {
        // Set only after a successful load: later openFile calls, the Window menu and the list for
        // the next start all go by this path.
        target->setDocumentPath(path);
        target->restoreWindowSettings(QString());
        target->show();
        target->raise();
        return;
    }
    if (created)
        target->closeWindow();
    else
        target->restoreWindowSettings(QString());
}

void GApplication::updateWindowMenu()
{
    if (!m_windowMenu)
        return;
    // Deleting an action also takes it out of the menu, so no old entry is left beside the new
    // ones.
    qDeleteAll(m_windowMenuActions);
    m_windowMenuActions.clear();
    GMainWindow* active = activeMainWindow();
    for (GMainWindow* window : std::as_const(m_windows)) {
        const QString path = window->documentPath();
        auto* action = new QAction(path.isEmpty() ? tr("untitled document") : path, this);
        if (window == active) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // unregisterWindow does not rebuild the menu, so an entry can outlive its window; the
        // pointer is null then and a click does nothing.
        QPointer<GMainWindow> target(window);
        connect(action, &QAction::triggered, this, [target] {
            if (target)
                target->showRaiseActivateWindow();
        });
        m_windowMenu->addAction(action);
        m_windowMenuActions.append(action);
    }
}

void GApplication::collectOpenFiles()
{
    // Starts afresh at each call; untitled documents have no path to reopen and are left out.
    m_openFilesAtQuit.clear();
    for (GMainWindow* window : std::as_const(m_windows)) {
        if (!window->documentPath().isEmpty())
            m_openFilesAtQuit.append(window->documentPath());
    }
}

bool GApplication::closeAllWindowsAndQuit()
{
    // Has to come before the closing, since a window that has gone is no longer in the registry.
    collectOpenFiles();
    // A copy, because closing windows removes them from m_windows during the loop.
    const QList<GMainWindow*> windows = m_windows;
    for (GMainWindow* window : windows) {
        // Closing one window may have taken another with it; its pointer in the copy must not be
        // used any more.
        if (!m_windows.contains(window))
            continue;
        if (!window->closeWindow())
            return false;
    }
    m_quitWhenLastWindowCloses = true;
    // Windows that have closed but are not destroyed yet are still registered here; in that case
    // unregisterWindow quits when the last one leaves.
    if (m_windows.isEmpty())
        QCoreApplication::quit();
    return true;
}
