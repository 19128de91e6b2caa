#include "widgets/linkopening.h"

#include "core/glogstream.h"

#include <QDesktopServices>
#include <QUrl>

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
        return false;
    }
    return QDesktopServices::openUrl(url);
}
