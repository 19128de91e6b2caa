#pragma once

#include "services/gapplicationaddons.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

class AutoUpdater;
class Error;
class GAction;
class GMainWindow;
class QAction;
class QMenu;

/// The framework's application object: identity, the application-wide actions, the launch
/// on the first turn of the event loop, exceptions that escape an event handler turned into
/// a "Critical Exception" box, the registry of main windows with the queue of files that
/// arrive before the launch, and the Window menu. The program's application class derives
/// from it and fills the open virtual operations.
class GApplication : public QApplication, public GApplicationAddons, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    /// Ends the process with status 1 when an argument is "--report-crash".
    GApplication(int& argc, char** argv, const QByteArray& applicationName, const QByteArray& organisationName,
                 const QString& shortName);
    ~GApplication() override;

    /// The application object as a GApplication, or null.
    static GApplication* instance();
    /// The active window when it is a main window, else null; dialogs take it as parent.
    static GMainWindow* activeMainWindow();

    bool event(QEvent* event) override;
    /// The one sink of exceptions that escape an event handler: an `Error` goes to
    /// showUnhandledError, another exception to criticalError, anything else to the log.
    bool notify(QObject* receiver, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    virtual QList<QAction*> applicationMenuActions();
    virtual QList<QAction*> fileMenuActions();
    virtual QList<QAction*> helpMenuActions();
    virtual QList<QAction*> toolBarFileActions();

    QAction* newProjectAction() const;
    QAction* openProjectAction() const;
    QAction* preferencesAction() const;
    QAction* exitAction() const;
    QAction* aboutAction() const;
    QAction* tutorialsAction() const;
    QAction* feedbackAction() const;
    QAction* updateCheckAction() const;
    QMenu* windowMenu() const { return m_windowMenu; }
    /// The update checker, made by the constructor.
    AutoUpdater* updater() const { return m_updater.data(); }

    /// Called by the GMainWindow constructor and destructor.
    void registerWindow(GMainWindow* window);
    void unregisterWindow(GMainWindow* window);
    int windowCount() const { return int(m_windows.size()); }
    QList<GMainWindow*> windows() const { return m_windows; }

    /// Opens every queued path in order; from then on files open at once.
    void openQueuedFiles();
    QStringList openFileQueue() const { return m_openFileQueue; }
    bool isLaunchPending() const { return m_launchPending; }
    /// Rebuilds the list of documents to reopen at the next start.
    void collectOpenFiles();
    QStringList openFilesAtQuit() const { return m_openFilesAtQuit; }

    /// The directory the process was started in (the constructor then changes to home).
    QString startDirectory() const { return m_startDirectory; }

    /// How an open file is recognised: its canonical path, or the cleaned absolute path while
    /// it does not exist.
    static QString documentIdentity(const QString& path);

signals:
    void activate();
    void fileOpenRequest();
    void paletteChanged();
    void criticalError(const QString& message);

public slots:
    void openFile(const QString& path);
    void queueOpenFile(const QString& path);
    /// Closes every window in order; false when one refused (it and the later ones stay).
    bool closeAllWindowsAndQuit();
    void updateWindowMenu();
    void delayedLaunchAsync();
    void displayCriticalError(const QString& message);
    void recentFileListRefreshed();
    void createApplicationLevelMenuBar();

    virtual void newDocument();
    virtual void openDocument();
    virtual void showFeedbackDialog();
    virtual void launchAsync();
    virtual void launchAsyncNetworkTasks();
    virtual void showPreferences();
    virtual void updateCheck();
    virtual void showAbout();
    virtual void showDocumentation();
    virtual void showTutorials();
    virtual void showLicenseAgreements();
    virtual void showAcknowledgements();

protected:
    /// The message the dispatch shows for an exception (with the support line).
    static QString supportLine();
    static QString supportAddress();
    /// An `Error` no handler caught: by default the "Critical Exception" box's message.
    virtual void showUnhandledError(const Error& error);

private:
    void createActions();

    QStringList m_openFileQueue;
    QSharedPointer<AutoUpdater> m_updater;
    bool m_launchPending = true;
    GAction* m_newProjectAction = nullptr;
    GAction* m_openProjectAction = nullptr;
    GAction* m_preferencesAction = nullptr;
    GAction* m_exitAction = nullptr;
    GAction* m_aboutAction = nullptr;
    GAction* m_documentationAction = nullptr;
    GAction* m_tutorialsAction = nullptr;
    GAction* m_licenseAgreementsAction = nullptr;
    GAction* m_acknowledgementsAction = nullptr;
    GAction* m_feedbackAction = nullptr;
    GAction* m_updateCheckAction = nullptr;
    QList<QAction*> m_windowMenuActions;
    QMenu* m_windowMenu = nullptr;
    bool m_quitWhenLastWindowCloses = false;
    QList<GMainWindow*> m_windows;
    QStringList m_openFilesAtQuit;
    QString m_startDirectory;
};
