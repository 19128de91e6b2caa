/*
 * Builds the application's service addresses in three ways: API calls from the base and token held
 * since construction, dictionary files from the release server's base, and page links through the
 * inherited redirectUrl with a page key and its parameters.
 */
#include "services/urlprovider.h"

#include "core/serviceaddress.h"
#include "services/networkfailure.h"

#include <QUrlQuery>

UrlProvider::UrlProvider()
    : UrlProvider(QStringLiteral("LexonEdit"))
{
}

// The name of the base's variable is taken from translationService(), so the address and what the
// user is told of the service share one definition.
UrlProvider::UrlProvider(const QString& productName)
    : GUrlProvider(productName)
    , m_serviceBase(serviceBaseAddress(translationService().variable))
    , m_token(qEnvironmentVariable(tokenVariable()))
{
}

QUrl UrlProvider::apiUrl(const QString& path, const Parameters& parameters) const
{
    // With base B, token T, path "items" and parameters b=2 and a=1, the result is
    // B/api/v1/items?token=T&a=1&b=2.
    QString address = m_serviceBase + QStringLiteral("/api/v1");
    if (!path.isEmpty())
        address += u'/' + path;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), m_token);
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value());
    QUrl url(address, QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

QUrl UrlProvider::dictionaryUrl(const QString& name) const
{
    QString file = name;
    // Turns a language code into the file's spelling: "pt-BR" asks for pt_BR.zip.
    file.replace(u'-', u'_');
    return QUrl(QStringLiteral("%1/public/lexonedit/dictionaries/%2.zip").arg(releaseServerBaseUrl(), file),
                QUrl::TolerantMode);
}

QUrl UrlProvider::translationServicePrivacyPolicyUrl() const
{
    return redirectUrl(QStringLiteral("translationServicePrivacyPolicy"), {});
}

QUrl UrlProvider::externalUrl(const QString& target) const
{
    return redirectUrl(QStringLiteral("external"), {{QStringLiteral("target"), target}});
}

QUrl UrlProvider::documentationUrl(const QString& feature) const
{
    return redirectUrl(QStringLiteral("documentation"), {{QStringLiteral("feature"), feature}});
}

OnlineService UrlProvider::translationService()
{
    return {QCoreApplication::translate("UrlProvider", "the translation service"), "LX_SERVICE_URL"};
}
