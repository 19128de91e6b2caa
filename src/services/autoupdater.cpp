/*
 * Links the steps of an update through signals. A check asks the feed, whose updateAvailable opens
 * an updater dialog; its install button opens a download dialog, and that one's downloadFinished
 * leads to the closing step with the install command. Each step starts only when the one before it
 * reports, and the dialogs are shown without blocking.
 */
#include "services/autoupdater.h"

#include "core/glogstream.h"
#include "services/downloaddialog.h"
#include "services/updaterdialog.h"
#include "widgets/gmessagebox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

QString AutoUpdater::updatePublicKey()
{
    // The private half stays with whoever signs the release packages.
    return QStringLiteral("Ec6g9vlH6VKzAUiLK2+9af+5kYKmdOhgkny9DhMrJIE=");
}

AutoUpdater::AutoUpdater(const QString& publicKey)
    : m_publicKey(publicKey)
{
    connect(&m_feed, &UpdateFeed::updateAvailable, this, &AutoUpdater::onUpdateAvailable);
}

AutoUpdater::~AutoUpdater() = default;

void AutoUpdater::checkForUpdates()
{
    m_feed.requestFeed(false);
}

void AutoUpdater::checkForUpdatesSilently()
{
    m_feed.requestFeed(true);
}

void AutoUpdater::onUpdateAvailable(bool interactive)
{
    Q_UNUSED(interactive);
    auto* dialog = new UpdaterDialog(m_feed);
    // No pointer to the dialog is kept, so it has to delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &UpdaterDialog::installUpdateClicked, this, &AutoUpdater::onInstallUpdateClicked);
    dialog->show();
}

void AutoUpdater::onInstallUpdateClicked(const QString& downloadUrl, const QString& signature)
{
    // The address and signature come from the updater dialog, the key from this object; the
    // download dialog checks the package against both before it reports a finished download.
    auto* dialog = new DownloadDialog(downloadUrl, m_publicKey, signature);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DownloadDialog::downloadFinished, this, &AutoUpdater::onDownloadFinished);
    dialog->show();
}

QString AutoUpdater::installCommand(const QString& path)
{
    const QString pattern = path.endsWith(QLatin1String(".flatpak")) ? QStringLiteral("flatpak install '%1'")
                                                                     : QStringLiteral("sudo apt install '%1'");
    QString quoted = path;
    // Inside single quotes a shell takes everything literally except the quote itself, so each one
    // closes the text, adds an escaped quote and opens it again: a'b.deb becomes 'a'\''b.deb' in
    // the command.
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return pattern.arg(quoted);
}

void AutoUpdater::onDownloadFinished(const QString& path)
{
    bool quitting = false;
    QObject* application = QCoreApplication::instance();
    // The direct connection runs the method before invokeMethod returns, so its answer is already
    // in quitting on the next line.
    if (!application
        || !QMetaObject::invokeMethod(application, "closeAllWindowsAndQuit", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, quitting))) {
        // The package is saved either way: tell the user how to install it.
        gWarning() << "the application cannot be asked to quit";
        quitting = true;
    }
    // False here means the application was asked and declined to quit; the saved package stays,
    // but no command is shown.
    if (!quitting)
        return;

    const QString command = installCommand(path);
    QGuiApplication::clipboard()->setText(command);
    GMessageBox box(GMessageBox::Information);
    box.setTexts(tr("<b>Successfully downloaded update package!</b>"), tr("Please install with:\n\n") + command);
    box.setButtons(QMessageBox::NoButton, QMessageBox::NoButton);
    box.addButton(tr("Copy to clipboard"), QMessageBox::AcceptRole);
    box.exec();
}
