#pragma once

#include "services/updatefeed.h"

#include <QObject>

/// The application's one entry to updates: runs the checks, offers a newer release in an
/// updater dialog, downloads and verifies the package the user chose to install, and after
/// a saved package asks the application to close and shows the command that installs it
/// (also put on the clipboard). It never installs anything itself.
class AutoUpdater : public QObject
{
    Q_OBJECT
public:
    /// The base64 Ed25519 public key that verifies the program's update packages.
    static QString updatePublicKey();

    /// `publicKey` verifies the packages (the program's own key unless a caller says otherwise).
    explicit AutoUpdater(const QString& publicKey = updatePublicKey());
    ~AutoUpdater() override;

    void checkForUpdates();
    void checkForUpdatesSilently();

    /// Opens an updater dialog for the feed's chosen release (one per call).
    void onUpdateAvailable(bool interactive);
    /// Opens a download dialog for the package.
    void onInstallUpdateClicked(const QString& downloadUrl, const QString& signature);
    /// Asks the application to close all windows and quit ("closeAllWindowsAndQuit", reached
    /// through its meta-object); unless it refuses, puts the install command on the clipboard
    /// and shows it.
    void onDownloadFinished(const QString& path);

    /// The shell command that installs the package at `path` (quoted for the shell).
    static QString installCommand(const QString& path);

    const UpdateFeed& feed() const { return m_feed; }

private:
    UpdateFeed m_feed;
    QString m_publicKey;
};
