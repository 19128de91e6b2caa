#include "widgets/linkopening.h"

#include "core/glogstream.h"
#include "widgets/gmessagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {

RefusedLinkNotice& refusedLinkNotice()
{
    static RefusedLinkNotice notice;
    return notice;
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
    return QDesktopServices::openUrl(url);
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
