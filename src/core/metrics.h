#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSslError>
#include <QString>
#include <QUrl>
#include <QVariantHash>

#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

/// The process-wide usage-statistics client. Features report what the user does as an
/// event (a name and properties) through `track`; while the user has agreed, each event
/// becomes one compact JSON record posted to the telemetry service (LX_TELEMETRY_URL
/// followed by "/p"). Records made before `startSending` wait in memory and then leave in
/// order. While no client exists, events go nowhere.
///
/// The operations that need the user interface or the application object (opening a
/// decorated link, the consent text, the start-up records) are in MetricsServices.
class Metrics : public QObject
{
    Q_OBJECT

public:
    /// The process-wide client, or null when none exists.
    static Metrics* instance();

    /// Creates the process-wide client for the given site; a second call keeps the first.
    /// Reads the user's statistics id and consent; a first run makes and stores a new id.
    static Metrics* create(const QString& siteId);

    /// Deletes the process-wide client; posts still unanswered are lost.
    static void destroyGlobal();

    /// Hands the event and its properties, as a JSON object, to the client. Callable
    /// from any thread; does nothing while no client exists; raises nothing.
    static void track(const QString& event, const QVariantHash& properties);
    /// A record of the user (no event name) whose one property is key with value.
    static void setUserProperty(const QString& key, const QJsonValue& value);
    /// A record of the user (no event name) with the given properties.
    static void setUserProperties(const QVariantHash& properties);

    /// The range of the ascending bounds in which the value lies: "3", "2-5", ">5".
    /// Without bounds, the value itself.
    static QString bucketLabel(int value, const QList<int>& bounds);

    /// The consent options of the command line: "--enable-tracking" switches consent on,
    /// then "--disable-tracking" off (both given: an "in" and an "out" record, off at the end).
    static void applyTrackingArguments(const QStringList& arguments);

    ~Metrics() override;

    /// Sends the record, or queues it until sending starts.
    void post(const QJsonObject& record);
    /// Starts sending: the queued records leave in the order they were made. Once.
    void startSending();
    /// Waits for the posts still under way, at most 20 times 100 ms, processing no user input.
    void waitForPendingReplies();
    /// Seconds since 1970 (UTC), plus 0.001 for each record already stamped in the same second.
    double timestamp();

    /// Whether the user has agreed to usage statistics.
    bool isTrackingEnabled() const { return m_enabled; }
    /// Stores the consent and posts one opt record ("in" or "out"), even when it did not change.
    void setTrackingEnabled(bool on);
    /// The consent text without localisation: the text whose digest marks it as presented.
    static QString currentAgreementText();
    bool isAgreementPresented() const;
    void setAgreementPresented();
    /// The user's statistics id while consent is given, else empty.
    QString linkUserId() const;
    /// The link with "_mm=" and the user's id added to its query while consent is given,
    /// before a "#" fragment; else the link unchanged.
    QString decorateLink(const QString& link) const;

    /// The user's statistics id (32 hexadecimal digits), whatever the consent.
    QString userId() const { return m_userId; }
    QString trackingId() const { return m_trackingId; }
    /// Number of posts under way.
    int pendingReplyCount() const { return int(m_pendingReplies.size()); }

signals:
    /// Reaches the client on its own thread whichever thread reported the event.
    void threadSafeSubmit(const QString& event, const QJsonObject& properties);

private slots:
    void replyFinished(QNetworkReply* reply);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

public slots:
    /// Makes a record of the event and posts it while consent is given; drops it otherwise.
    void submit(const QString& event, const QJsonObject& properties);

private:
    explicit Metrics(const QString& siteId);
    QNetworkRequest telemetryRequest() const;

    QString m_trackingId;
    QString m_userId;
    qint64 m_lastStampSecond = 0;
    int m_stampsInSameSecond = 0;
    bool m_enabled = false;
    QNetworkAccessManager* m_manager = nullptr;
    QList<QPair<QNetworkRequest, QByteArray>> m_queuedPosts;
    QSet<QNetworkReply*> m_pendingReplies;
    QUrl m_postUrl;

    static Metrics* s_instance;
};
