#include "widgets/linkopening.h"

#include "core/glogstream.h"
#include "widgets/gmessagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {

RefusedLinkNotice& refusedLinkNotice()
{
    static RefusedLinkNotice notice;
    return notice;
}

DesktopOpener& desktopOpener()
{
    static DesktopOpener opener;
    return opener;
}

// The desktop's refusal would otherwise pass in silence (only Qt's log names it): the user
// gets the address to open it himself.
void showDesktopRefused(const QUrl& url)
{
    QString text;
    QString informative;
    if (url.isLocalFile()) {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        text = QFileInfo(url.toLocalFile()).isDir()
            ? QCoreApplication::translate("LinkOpening", "The desktop could not open the folder.")
            : QCoreApplication::translate("LinkOpening", "The desktop could not open the file.");
        informative = QCoreApplication::translate("LinkOpening",
                                                  "No program of the desktop is set up to open it. Its path, to "
                                                  "open it yourself:\n%1")
                          .arg(path);
    } else {
        text = QCoreApplication::translate("LinkOpening", "The desktop could not open the link.");
        informative = QCoreApplication::translate("LinkOpening",
                                                  "No web browser or mail program of the desktop is set up to "
                                                  "open it. Its address, to open it yourself:\n%1")
                          .arg(url.toString(QUrl::FullyEncoded));
    }
    GMessageBox box(GMessageBox::Warning);
    box.setTexts(text, informative);
    box.setTextsSelectable();
    box.exec();
}

} // namespace

bool isOpenableLink(const QUrl& url, LinkScope scope)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("lx") || scheme == QLatin1String("lexonedit"))
        return true;
    if (scheme == QLatin1String("file"))
        return scope == LinkScope::WebProgramAndLocalFile && url.isLocalFile() && url.host().isEmpty();
    return false;
}

bool openClickedLink(const QUrl& url, LinkScope scope)
{
    if (!isOpenableLink(url, scope)) {
        gWarning() << "refused to open the link" << url.toString(QUrl::FullyEncoded);
        // A click that does nothing would leave the user guessing.
        if (const RefusedLinkNotice& notice = refusedLinkNotice())
            notice(url);
        else
            showRefusedLink(url);
        return false;
    }
    return openWithDesktop(url);
}

QString hrefValue(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

DesktopOpener setDesktopOpener(DesktopOpener opener)
{
    return std::exchange(desktopOpener(), std::move(opener));
}

bool openWithDesktop(const QUrl& url)
{
    const DesktopOpener& opener = desktopOpener();
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return true;
    gWarning() << "the desktop did not open" << url.toString(QUrl::FullyEncoded);
    showDesktopRefused(url);
    return false;
}

RefusedLinkNotice setRefusedLinkNotice(RefusedLinkNotice notice)
{
    return std::exchange(refusedLinkNotice(), std::move(notice));
}

void showRefusedLink(const QUrl& url)
{
    // The encoded form holds no "<" or ">": the box cannot take a link from a file or a
    // server for markup.
    GMessageBox::warning(
        QCoreApplication::translate("LinkOpening", "The link cannot be opened."),
        QCoreApplication::translate("LinkOpening", "LexonEdit opens only web and mail links, and \"%1\" is neither.")
            .arg(url.toString(QUrl::FullyEncoded)));
}
