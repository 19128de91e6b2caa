#pragma once

#include "shell/gapplication.h"

/// The program's application class. Panels that need it reach it through `instance` (or,
/// below this library, through the application object's meta-object) and connect to
/// `syncGlobalSettings` only when it exists.
class LexonEditApplication : public GApplication
{
    Q_OBJECT
public:
    /// The organisation name under which the settings are stored; never to change.
    static const char* const organisationName;

    LexonEditApplication(int& argc, char** argv);
    ~LexonEditApplication() override;

    /// The application object as this class; null when there is none or it is of another class.
    static LexonEditApplication* instance();

    /// Installs the application palette and the application-wide style sheet; once per process.
    static void installPalette();

    /// The base's file actions without "New project".
    QList<QAction*> toolBarFileActions() override;

    /// The project files among the arguments (the program path left out), in order.
    static QStringList projectFileArguments(const QStringList& arguments);

public slots:
    /// The preferences dialog on the active main window; the settings are read again afterwards.
    void showPreferences() override;
    /// Opens the projects of the command line, else the ones open at the last exit, and an
    /// empty window when none is open afterwards.
    void launchAsync() override;
    /// "lx://preferences" opens the preferences; other internal links are ignored.
    void handleInternalURLs(const QUrl& url);
    /// The feedback dialog in its ordinary mode, on the active main window.
    void showFeedbackDialog() override;
    /// An update check that reports every outcome.
    void updateCheck() override;

protected:
    /// The error in the error dialog, which shows its details.
    void showUnhandledError(const Error& error) override;

signals:
    /// The user's global settings may have changed: whatever was read from them is read again.
    void syncGlobalSettings();
};
