#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QNetworkReply;
class QUrl;

/// One of the maker's online services as the user is told of it: its name in a sentence and
/// the environment variable that holds its address.
struct OnlineService
{
    QString name; ///< "the web site", "the release server", ...
    const char* variable; ///< "LX_WEBSITE_URL", ...

    static OnlineService webSite();
    static OnlineService releaseServer();
};

/// Words for a request to an online service that failed, for a user who has to act on them:
/// what failed and what to do. Nothing here names the request's query (it may carry a token).
class NetworkFailure
{
    Q_DECLARE_TR_FUNCTIONS(NetworkFailure)

public:
    /// True for an address that has no scheme or host: its service's variable is unset, and
    /// a request to it never leaves the machine.
    static bool addressMissing(const QUrl& url);
    /// The service's address is not configured: which variable to set, and that the program
    /// reads it at start.
    static QString addressNotConfigured(const OnlineService& service);
    /// What an HTTP status above 299 means and what to do, without the number.
    static QString statusSentence(int status, const OnlineService& service);
    /// What to do after a request that got no HTTP answer; empty for a cancelled one.
    static QString connectionAdvice(int networkError);
    /// The server's own message in an answer: "message", "error" (a text, or an object with
    /// a "message") or "detail" of a JSON object, else a short plain-text body; empty when
    /// the answer holds none (an HTML page, nothing).
    static QString serverMessage(const QByteArray& body);
    /// "The server says: ..." for the server's own message, empty without one.
    static QString serverSays(const QByteArray& body);
    /// The whole account of a finished reply that failed (an unset address, no connection,
    /// an HTTP status above 299), with the server's message from `body` where it has one;
    /// empty for a reply that succeeded.
    static QString describe(QNetworkReply* reply, const QByteArray& body, const OnlineService& service);
};
