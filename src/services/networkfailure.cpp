/*
 * Turns a finished network reply into sentences a user can act on. The full account is put
 * together in a fixed order of cases: an unset address, an HTTP status above 299, success,
 * cancellation, and last a connection failure. Smaller functions supply the parts, namely the
 * host, the meaning of a status, the advice and the server's own message, and each returns an
 * empty text when it has nothing to add, so the caller can leave that part out. No state is kept,
 * and the body is passed in by the caller, not read from the reply.
 */
#include "services/networkfailure.h"

#include "services/gurlprovider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// A plain-text answer longer than this is a page, not a message.
constexpr int longestPlainMessage = 500;

QString hostText(const QUrl& url)
{
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

QString withStop(const QString& text)
{
    // An empty text stays empty instead of turning into a lone full stop.
    if (text.isEmpty() || text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?'))
        return text;
    return text + u'.';
}

} // namespace

OnlineService OnlineService::webSite()
{
    return {NetworkFailure::tr("the web site"), GUrlProvider::webSiteVariable()};
}

OnlineService OnlineService::releaseServer()
{
    return {NetworkFailure::tr("the release server"), GUrlProvider::releaseServerVariable()};
}

bool NetworkFailure::addressMissing(const QUrl& url)
{
    return url.isRelative() || url.host().isEmpty();
}

QString NetworkFailure::addressNotConfigured(const OnlineService& service)
{
    return tr("The address of %1 is not configured: set the environment variable %2 to it (for example "
              "https://www.example.com) and start the program again.")
        .arg(service.name, QString::fromLatin1(service.variable));
}

QString NetworkFailure::statusSentence(int status, const OnlineService& service)
{
    switch (status) {
    case 400:
        return tr("The server did not understand the request.");
    case 401:
    case 403:
        return tr("The server refused access.");
    case 404:
    case 410:
        return tr("The server has nothing at this address: check the environment variable %1.")
            .arg(QString::fromLatin1(service.variable));
    case 408:
    case 504:
        return tr("The server did not answer in time. Please try again later.");
    case 429:
        return tr("The server received too many requests. Please wait a moment and try again.");
    case 503:
        return tr("The service is not available at the moment. Please try again later.");
    default:
        break;
    }
    // Reached only by codes without a case of their own: 502 gets the general server sentence, 422
    // the general refusal, and 302 falls through to the redirect sentence. The 500 test has to
    // come first, since those codes also pass the 400 test.
    if (status >= 500)
        return tr("The server failed to handle the request. Please try again later.");
    if (status >= 400)
        return tr("The server refused the request.");
    return tr("The server sent the request elsewhere, and the program did not follow.");
}

QString NetworkFailure::connectionAdvice(int networkError)
{
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::OperationCanceledError:
        return QString();
    case QNetworkReply::SslHandshakeFailedError:
        return tr("The server's identity could not be verified, so nothing was sent. Check the service's address "
                  "and the date of this computer.");
    case QNetworkReply::HostNotFoundError:
        return tr("Please check your internet connection and the service's address.");
    default:
        return tr("Please check your internet connection and try again later.");
    }
}

QString NetworkFailure::serverMessage(const QByteArray& body)
{
    // Trimmed first, so that a body of white space counts as empty and the test for a leading '<'
    // sees the first real character.
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QJsonDocument document = QJsonDocument::fromJson(trimmed);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        // The keys are tried in this order and a blank value passes on to the next one. For
        // {"message": "", "error": {"message": "Quota exceeded"}} the result is "Quota exceeded".
        for (const char* key : {"message", "error", "detail"}) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.isString() && !value.toString().trimmed().isEmpty())
                return value.toString().trimmed();
            if (value.isObject()) {
                const QString inner = value.toObject().value(QStringLiteral("message")).toString().trimmed();
                if (!inner.isEmpty())
                    return inner;
            }
        }
        // An object without a usable key gives nothing; its raw JSON is not shown to the user.
        return QString();
    }
    // A document that is not null here is JSON other than an object, such as an array. The length
    // is counted in bytes, before decoding.
    if (!document.isNull() || trimmed.startsWith('<') || trimmed.size() > longestPlainMessage)
        return QString();
    const QString text = QString::fromUtf8(trimmed);
    // Bytes that are no UTF-8 text are no message either.
    return text.contains(QChar::ReplacementCharacter) ? QString() : text;
}

QString NetworkFailure::serverSays(const QByteArray& body)
{
    const QString message = serverMessage(body);
    return message.isEmpty() ? QString() : tr("The server says: %1").arg(withStop(message));
}

QString NetworkFailure::describe(QNetworkReply* reply, const QByteArray& body, const OnlineService& service)
{
    const QUrl url = reply->url();
    // Comes first because the texts below name the host, which may be empty for such an address.
    if (addressMissing(url))
        return addressNotConfigured(service);
    const QString host = hostText(url);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    // Tested before the reply's error, because a redirect that was not followed can end with
    // NoError and an HTTP error also sets an error code. A connection lost after a 200 header
    // passes this test and is described further down.
    if (statusAttribute.isValid() && status > 299) {
        QStringList parts{tr("The server %1 answered with HTTP status %2.").arg(host).arg(status),
                          statusSentence(status, service)};
        if (const QString says = serverSays(body); !says.isEmpty())
            parts.append(says);
        return parts.join(u' ');
    }
    if (reply->error() == QNetworkReply::NoError)
        return QString();
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return tr("The request to %1 was cancelled.").arg(host);
    // Qt's texts of some errors hold the whole address, query included.
    QString reason = reply->errorString();
    // The address may appear decoded or percent-encoded, so both spellings are replaced by the
    // host.
    reason.replace(url.toString(), host);
    reason.replace(url.toString(QUrl::FullyEncoded), host);
    QStringList parts{tr("No answer from the server %1: %2").arg(host, withStop(reason))};
    if (const QString advice = connectionAdvice(reply->error()); !advice.isEmpty())
        parts.append(advice);
    return parts.join(u' ');
}
