/*
 * Passes files, pages and links to desktop programs and tells the user when a page or link cannot
 * be opened. Revealing a file and opening one in an editor try the specific program first and fall
 * back to the desktop's default handler. openPage checks an address before handing it over, and
 * explainRefusedLink picks the message for a link that was refused elsewhere; both share the
 * notice about the unconfigured web site. The only state kept is the pair of editor paths.
 */
#include "services/desktopinteraction.h"

#include "core/glogstream.h"
#include "services/gapplicationaddons.h"
#include "services/gurlprovider.h"
#include "widgets/gmessagebox.h"
#include "widgets/linkopening.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// Returns a reference to the static text, so setEditorPaths can replace it by plain assignment.
QString& geditPath()
{
    static QString path = QStringLiteral("/usr/bin/gedit");
    return path;
}

QString& katePath()
{
    static QString path = QStringLiteral("/usr/bin/kate");
    return path;
}

// The address of a page is formed in front of its path: while the web site's base address is
// not configured, the page has no scheme and no host.
void tellWebSiteNotConfigured()
{
    GMessageBox::warning(
        QCoreApplication::translate("DesktopInteraction", "The web site address is not configured."),
        QCoreApplication::translate("DesktopInteraction",
                                    "Set the environment variable %1 to the address of the web site "
                                    "(for example https://www.example.com) and start the program again.")
            .arg(QString::fromLatin1(GUrlProvider::webSiteVariable())));
}

// Counts as not configured when there is no application add-ons object, no URL provider, or an
// empty base address.
bool webSiteConfigured()
{
    const GApplicationAddons* addons = GApplicationAddons::instance();
    const QSharedPointer<GUrlProvider> provider = addons ? addons->urlProvider() : nullptr;
    return provider && !provider->webSiteBaseUrl().isEmpty();
}

} // namespace

namespace DesktopInteraction {

QString showInFileManagerLabel()
{
    return QCoreApplication::translate("DesktopInteraction", "Show in File Manager");
}

void showInFileManager(QWidget* parent, QString path)
{
    Q_UNUSED(parent);
    QFileInfo info(path);
    // For a missing file the containing folder takes its place, and info is renewed with it
    // because the address and the fallback below are both read from info.
    if (!info.exists()) {
        const QDir folder = info.absoluteDir();
        if (!folder.exists())
            return;
        path = folder.absolutePath();
        info = QFileInfo(path);
    }
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded(QUrl::FullyEncoded));
    const QStringList arguments{QStringLiteral("call"),
                                QStringLiteral("--session"),
                                QStringLiteral("--dest"),
                                QStringLiteral("org.freedesktop.FileManager1"),
                                QStringLiteral("--object-path"),
                                QStringLiteral("/org/freedesktop/FileManager1"),
                                QStringLiteral("--method"),
                                QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                QStringLiteral("[\"%1\"]").arg(uri),
                                QString()};
    QProcess process;
    process.start(QStringLiteral("gdbus"), arguments, QIODevice::ReadWrite);
    // Blocks the calling thread until gdbus ends or five seconds have passed. It is also false
    // when gdbus could not be started.
    const bool finished = process.waitForFinished(5000);
    // An exit code other than 0 means that gdbus ran but the call failed, which leads to the
    // fallback too.
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return;
    // Ends a gdbus that is still waiting, and gives it up to a second to go before the process
    // object is destroyed. For a process that has already ended this does nothing.
    process.kill();
    process.waitForFinished(1000);
    // A folder is opened itself, a file through the folder that holds it; the fallback cannot
    // select the file.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool openInTextEditor(const QString& path, int line, QString* editorName)
{
    if (line == -1)
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (QFileInfo::exists(geditPath())) {
        QProcess::startDetached(geditPath(), {path, QStringLiteral("+%1").arg(line)}, QString());
        if (editorName)
            *editorName = QStringLiteral("gedit");
        return true;
    }
    if (QFileInfo::exists(katePath())) {
        QProcess::startDetached(katePath(), {path, QStringLiteral("-l %1").arg(line)}, QString());
        if (editorName)
            *editorName = QStringLiteral("kate");
        return true;
    }
    if (editorName)
        *editorName = QStringLiteral("default");
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setEditorPaths(const QString& gedit, const QString& kate)
{
    geditPath() = gedit.isEmpty() ? QStringLiteral("/usr/bin/gedit") : gedit;
    katePath() = kate.isEmpty() ? QStringLiteral("/usr/bin/kate") : kate;
}

bool openPage(const QUrl& url)
{
    // A URL is relative when it has no scheme. This test comes first, as such an address is not a
    // local file either and would pass the next check.
    if (url.isRelative()) {
        // The desktop would try the address as a file name and show nothing.
        gWarning() << "Not opening" << url.toString() << ": the web site address is not configured";
        tellWebSiteNotConfigured();
        return false;
    }
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        gWarning() << "Not opening" << url.toLocalFile() << ": the file does not exist";
        GMessageBox::warning(
            QCoreApplication::translate("DesktopInteraction", "The document cannot be found."),
            QCoreApplication::translate("DesktopInteraction", "The file %1 is missing from the installation.")
                .arg(QDir::toNativeSeparators(url.toLocalFile())));
        return false;
    }
    return openWithDesktop(url);
}

void explainRefusedLink(const QUrl& url)
{
    // Both conditions are needed: with a configured site, a relative link has some other cause,
    // and naming the variable would mislead.
    if (url.isRelative() && !webSiteConfigured())
        tellWebSiteNotConfigured();
    else
        showRefusedLink(url);
}

} // namespace DesktopInteraction
