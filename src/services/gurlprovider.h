#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

class QUrlQuery;

/// Forms every address of the maker's web site and release server that the services open
/// or talk to, and the file addresses of two installed documents. The base addresses come
/// from LX_WEBSITE_URL and LX_RELEASE_URL (read when the provider is made); while one is
/// unset, its addresses have no host and a request to them fails without leaving the
/// machine. Every operation is virtual, so a product can move any address.
class GUrlProvider
{
public:
    using Parameters = QMap<QString, QString>;

    explicit GUrlProvider(const QString& productName);
    virtual ~GUrlProvider();

    /// webSiteBaseUrl + "/api/redirect" with s=<target>, the product items and the
    /// parameters in ascending key order.
    virtual QUrl redirectUrl(const QString& target, const Parameters& parameters) const;
    virtual QUrl downloadPageUrl() const;
    virtual QUrl feedbackApiUrl() const;
    virtual QUrl updateCheckUrl(bool beta) const;
    virtual QUrl documentationPageUrl() const;
    virtual QUrl supportPageUrl() const;
    /// "getting-started" on first use, else "tutorials"; the exporter given, else the
    /// active main window's.
    virtual QUrl tutorialsUrl(bool firstUse, const QString& exporter) const;
    virtual QUrl sharePageUrl(const QString& service) const;
    /// The news of the message feed; "exporter" is sent even when empty.
    virtual QUrl newsUrl(const QString& exporter, int apiVersion) const;
    /// The installed licence agreement, in the interface language when that variant exists.
    virtual QUrl licenseAgreementUrl() const;
    virtual QUrl acknowledgementsUrl() const;
    /// Without a trailing slash; empty while LX_RELEASE_URL is unset.
    virtual QString releaseServerBaseUrl() const;
    /// Without a trailing slash; empty while LX_WEBSITE_URL is unset.
    virtual QString webSiteBaseUrl() const;

    QString productName() const { return m_productName; }

    /// The environment variable that holds the web site's base address.
    static const char* webSiteVariable() { return "LX_WEBSITE_URL"; }
    /// The environment variable that holds the release server's base address.
    static const char* releaseServerVariable() { return "LX_RELEASE_URL"; }

protected:
    /// p and utm_source (the product name), then lang (the interface language).
    void addProductQueryItems(QUrlQuery& query) const;
    /// The "exporter" parameter: the given one, else the active main window's exporter name
    /// (a window that offers an invokable exporterName()), else none.
    void addExporterParameter(Parameters& parameters, const QString& exporter) const;

private:
    QString m_productName;
    QString m_webSiteBase;
    QString m_releaseServerBase;
};
