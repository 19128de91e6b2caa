/*
 * Builds each address from a base, a path and a query. Most pages go through redirectUrl, which
 * names the target in the query and leaves the path the same; feedback, update check and news have
 * paths of their own, and the two documents are local files. The bases are read once in the
 * constructor, but the methods fetch them through the virtual getters, so overriding a getter
 * moves every address built on it.
 */
#include "services/gurlprovider.h"

#include "core/datadirectory.h"
#include "core/serviceaddress.h"
#include "services/systeminquiry.h"
#include "services/uilanguage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QUrlQuery>
#include <QWidget>

namespace {

QString language()
{
    return UiLanguage::instance()->language();
}

QUrl addressWithQuery(const QString& address, const QUrlQuery& query)
{
    QUrl url(address, QUrl::TolerantMode);
    // Replaces any query the address already carries, so all items must be in the query object
    // before this call.
    url.setQuery(query);
    return url;
}

} // namespace

// A later change of the environment variables does not reach an existing provider.
GUrlProvider::GUrlProvider(const QString& productName)
    : m_productName(productName)
    , m_webSiteBase(serviceBaseAddress(webSiteVariable()))
    , m_releaseServerBase(serviceBaseAddress(releaseServerVariable()))
{
}

GUrlProvider::~GUrlProvider() = default;

QString GUrlProvider::releaseServerBaseUrl() const
{
    return m_releaseServerBase;
}

QString GUrlProvider::webSiteBaseUrl() const
{
    return m_webSiteBase;
}

void GUrlProvider::addProductQueryItems(QUrlQuery& query) const
{
    query.addQueryItem(QStringLiteral("p"), m_productName);
    query.addQueryItem(QStringLiteral("utm_source"), m_productName);
    query.addQueryItem(QStringLiteral("lang"), language());
}

// Leaves the parameters untouched when no name is found, so the key is then missing rather than
// empty. It may ask for the active window, so it belongs on the GUI thread.
void GUrlProvider::addExporterParameter(Parameters& parameters, const QString& exporter) const
{
    if (!exporter.isEmpty()) {
        parameters.insert(QStringLiteral("exporter"), exporter);
        return;
    }
    // The shell's main window offers its project's framework through the meta-object;
    // dialogs and other windows have no such method.
    QWidget* window = QApplication::activeWindow();
    // The lookup compares the exact signature, so the method must be invokable, take no arguments
    // and keep this name.
    if (!window || window->metaObject()->indexOfMethod("exporterName()") < 0)
        return;
    QString name;
    // The direct connection runs the method before the call returns, which the return value needs.
    if (QMetaObject::invokeMethod(window, "exporterName", Qt::DirectConnection, Q_RETURN_ARG(QString, name))
        && !name.isEmpty())
        parameters.insert(QStringLiteral("exporter"), name);
}

QUrl GUrlProvider::redirectUrl(const QString& target, const Parameters& parameters) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("s"), target);
    addProductQueryItems(query);
    // The map yields its keys in order, after the fixed items: a share page with service x and
    // exporter y ends in "exporter=y&service=x". Items are appended, not replaced, so a parameter
    // named "lang" would appear twice.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value());
    return addressWithQuery(webSiteBaseUrl() + QStringLiteral("/api/redirect"), query);
}

QUrl GUrlProvider::downloadPageUrl() const
{
    return redirectUrl(QStringLiteral("download"), {});
}

QUrl GUrlProvider::feedbackApiUrl() const
{
    QUrlQuery query;
    addProductQueryItems(query);
    return addressWithQuery(webSiteBaseUrl() + QStringLiteral("/api/feedback"), query);
}

QUrl GUrlProvider::updateCheckUrl(bool beta) const
{
    QUrlQuery query;
    // The product is named in the path here, so the query carries no "p" item.
    query.addQueryItem(QStringLiteral("v"), QCoreApplication::applicationVersion());
    query.addQueryItem(QStringLiteral("b"), beta ? QStringLiteral("yes") : QStringLiteral("no"));
    query.addQueryItem(QStringLiteral("o"), QStringLiteral("linux"));
    query.addQueryItem(QStringLiteral("ov"), SystemInquiry::instance()->osVersion());
    query.addQueryItem(QStringLiteral("lang"), language());
    // The path takes the name in lower case, while the "p" item of the other addresses keeps it as
    // given: "Lx" gives "/releases/lx/updatecheck.php".
    return addressWithQuery(
        QStringLiteral("%1/releases/%2/updatecheck.php").arg(releaseServerBaseUrl(), m_productName.toLower()), query);
}

QUrl GUrlProvider::documentationPageUrl() const
{
    Parameters parameters;
    addExporterParameter(parameters, QString());
    return redirectUrl(QStringLiteral("documentation"), parameters);
}

QUrl GUrlProvider::supportPageUrl() const
{
    // The empty name makes the active window the only source of the exporter.
    Parameters parameters;
    addExporterParameter(parameters, QString());
    return redirectUrl(QStringLiteral("support"), parameters);
}

QUrl GUrlProvider::tutorialsUrl(bool firstUse, const QString& exporter) const
{
    Parameters parameters;
    addExporterParameter(parameters, exporter);
    return redirectUrl(firstUse ? QStringLiteral("getting-started") : QStringLiteral("tutorials"), parameters);
}

QUrl GUrlProvider::sharePageUrl(const QString& service) const
{
    Parameters parameters;
    parameters.insert(QStringLiteral("service"), service);
    addExporterParameter(parameters, QString());
    return redirectUrl(QStringLiteral("share"), parameters);
}

QUrl GUrlProvider::newsUrl(const QString& exporter, int apiVersion) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), QCoreApplication::applicationVersion());
    // Sent as given; the active window is not consulted, unlike for the pages above.
    query.addQueryItem(QStringLiteral("exporter"), exporter);
    query.addQueryItem(QStringLiteral("lang"), language());
    query.addQueryItem(QStringLiteral("api"), QString::number(apiVersion));
    return addressWithQuery(QStringLiteral("%1/api/%2/news").arg(webSiteBaseUrl(), m_productName.toLower()), query);
}

QUrl GUrlProvider::licenseAgreementUrl() const
{
    // The plain path is the starting point from which UiLanguage derives the path to open.
    const QString plain = dataDirectory().absoluteFilePath(QStringLiteral("documents/LicenseAgreement.html"));
    return QUrl::fromLocalFile(UiLanguage::instance()->localizedFilePath(plain));
}

QUrl GUrlProvider::acknowledgementsUrl() const
{
    return QUrl::fromLocalFile(dataDirectory().absoluteFilePath(QStringLiteral("documents/Acknowledgements.html")));
}
