#pragma once

#include "services/ghelpitemprovider.h"
#include "services/webpageissue.h"

#include <QList>
#include <QPointer>

class QJsonArray;
class QJsonDocument;
class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;

/// The maker's message feed: fetches the JSON document of short messages from the web
/// site's news address and reports the messages that apply to this user as help items
/// under the category "server feed". Each readable document yields the complete list
/// again (also an empty one); a failed request yields nothing, so a zone keeps the items
/// it had.
class IssuesFromWebpageReceiver : public GHelpItemProvider
{
    Q_OBJECT

public:
    IssuesFromWebpageReceiver();
    ~IssuesFromWebpageReceiver() override;

    /// Asks for the feed of the framework `exporter`. Only the reply to the latest request
    /// counts; an earlier one is left to finish and then dropped.
    void requestFeed(const QString& exporter, int apiVersion);

    /// The valid messages of a document, in key order. An object holds the messages; an
    /// empty array means none; anything else is refused (logged) and gives none.
    static QList<WebpageIssue> parseDocument(const QJsonDocument& document);
    /// One message; an invalid item when it is skipped.
    static WebpageIssue parseMessage(const QString& id, const QJsonObject& message, bool splitTest);
    /// The variant of this user's treatment among the variants of the split test `id`;
    /// an invalid item when none applies.
    static WebpageIssue parseSplitTest(const QString& id, const QJsonArray& variants);
    /// Drops the items whose day range excludes today.
    static void removeRejected(QList<WebpageIssue>& items);
    /// Records (once) the treatment of every split-test item, i.e. of what is delivered.
    static void recordSplitTests(const QList<WebpageIssue>& items);

public slots:
    void replyFinished(QNetworkReply* reply);

private:
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_pendingReply;
};
