#pragma once

#include "services/gurlprovider.h"

struct OnlineService;

/// The application's URL provider: the addresses of the online translation service's API,
/// the dictionary downloads and the page links of the machine-translation features.
/// The API base (the address in front of "/api/v1") comes from LX_SERVICE_URL and the
/// access token from LX_SERVICE_TOKEN, both read when the provider is made; while the base
/// is unset, API addresses have no host and every request fails without leaving the machine.
class UrlProvider : public GUrlProvider
{
public:
    UrlProvider();
    /// The provider for the product name; the dependency registry's factory makes it so.
    explicit UrlProvider(const QString& productName);

    /// The API base and "/api/v1", then "/" and the path unless it is empty; the query holds
    /// "token" first, then the parameters in ascending key order.
    QUrl apiUrl(const QString& path, const Parameters& parameters) const;
    /// "<release server>/public/lexonedit/dictionaries/<name>.zip", every "-" of the name
    /// made "_".
    QUrl dictionaryUrl(const QString& name) const;
    QUrl translationServicePrivacyPolicyUrl() const;
    QUrl externalUrl(const QString& target) const;
    QUrl documentationUrl(const QString& feature) const;

    /// The translation service as the user is told of it, with its variable LX_SERVICE_URL.
    static OnlineService translationService();
    /// The environment variable that holds the access token.
    static const char* tokenVariable() { return "LX_SERVICE_TOKEN"; }

private:
    QString m_serviceBase;
    QString m_token;
};
