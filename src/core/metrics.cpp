/*
 * Turns reported events into small JSON records and posts them to the telemetry service. track
 * emits a signal on the caller's thread, and submit runs on the client's own, where it checks
 * consent, stamps the record and passes it to post. Until startSending creates the network
 * manager, post queues; from then on it sends at once. Posts without an answer stay in
 * m_pendingReplies until replyFinished takes them out, which is what waitForPendingReplies
 * watches. Consent and the user's id are read from the settings at creation.
 */
#include "core/metrics.h"

#include "core/glogstream.h"
#include "core/gsettings.h"
#include "core/serviceaddress.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

Metrics* Metrics::s_instance = nullptr;

Metrics* Metrics::instance()
{
    return s_instance;
}

Metrics* Metrics::create(const QString& siteId)
{
    if (!s_instance)
        s_instance = new Metrics(siteId);
    return s_instance;
}

void Metrics::destroyGlobal()
{
    delete s_instance;
    // Null again, so that track drops events and create can make a new client.
    s_instance = nullptr;
}

Metrics::Metrics(const QString& siteId)
    : m_trackingId(siteId)
    , m_postUrl(serviceBaseAddress("LX_TELEMETRY_URL") + QStringLiteral("/p"), QUrl::TolerantMode)
{
    // An emit on the client's thread calls submit at once; one from another thread is queued to
    // the client's event loop.
    connect(this, &Metrics::threadSafeSubmit, this, &Metrics::submit, Qt::AutoConnection);
    GSettings settings;
    m_userId = settings.statisticsUUID();
    m_enabled = settings.sendStatisticsEnabled();
    if (m_userId.isEmpty()) {
        // The braced form has 38 characters; without its 4 dashes and 2 braces, 32 hexadecimal
        // digits are left.
        m_userId = QUuid::createUuid()
                       .toString(QUuid::WithBraces)
                       .remove(QLatin1Char('-'))
                       .remove(QLatin1Char('{'))
                       .remove(QLatin1Char('}'));
        settings.setStatisticsUUID(m_userId);
        settings.setSendStatisticsEnabled(m_enabled);
    }
}

Metrics::~Metrics()
{
    // The manager is a child and takes its running replies with it.
    m_pendingReplies.clear();
    // Records still waiting for startSending are dropped, not sent.
    m_queuedPosts.clear();
}

void Metrics::track(const QString& event, const QVariantHash& properties)
{
    Metrics* client = s_instance;
    if (!client)
        return;
    // Consent is not looked at here but in submit, so what counts is its state when the event
    // arrives there.
    emit client->threadSafeSubmit(event, QJsonObject::fromVariantHash(properties));
}

void Metrics::setUserProperty(const QString& key, const QJsonValue& value)
{
    // The empty name makes submit leave out "e", which marks a record about the user.
    track(QString(), QVariantHash{{key, QVariant::fromValue(value)}});
}

void Metrics::setUserProperties(const QVariantHash& properties)
{
    track(QString(), properties);
}

// Walks the bounds upwards, each range starting one above the bound before. With bounds 0, 1, 5
// and 10, the value 3 passes 0 and 1, so lower is 2 and the label "2-5"; 0 gives "0" and 12 gives
// ">10". A negative value falls into the first range. Bounds out of order would give wrong ranges.
QString Metrics::bucketLabel(int value, const QList<int>& bounds)
{
    if (bounds.isEmpty())
        return QString::number(value);
    int lower = 0;
    for (int bound : bounds) {
        if (bound >= value) {
            return lower == bound ? QString::number(lower) : QStringLiteral("%1-%2").arg(lower).arg(bound);
        }
        lower = bound + 1;
    }
    return QStringLiteral(">%1").arg(bounds.last());
}

void Metrics::applyTrackingArguments(const QStringList& arguments)
{
    Metrics* client = s_instance;
    if (!client)
        return;
    if (arguments.contains(QStringLiteral("--enable-tracking")))
        client->setTrackingEnabled(true);
    if (arguments.contains(QStringLiteral("--disable-tracking")))
        client->setTrackingEnabled(false);
}

void Metrics::submit(const QString& event, const QJsonObject& properties)
{
    // Checked before timestamp is called, so a dropped event does not use up a stamp.
    if (!m_enabled)
        return;
    QJsonObject record;
    record.insert(QStringLiteral("c"), m_trackingId);
    record.insert(QStringLiteral("u"), m_userId);
    record.insert(QStringLiteral("ts"), timestamp());
    if (!event.isEmpty())
        record.insert(QStringLiteral("e"), event);
    if (!properties.isEmpty())
        record.insert(QStringLiteral("p"), properties);
    post(record);
}

// Three records within second 1000 get 1000, 1000.001 and 1000.002, which keeps their order
// readable. submit and setTrackingEnabled share the counter.
double Metrics::timestamp()
{
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second == m_lastStampSecond) {
        ++m_stampsInSameSecond;
    } else {
        m_lastStampSecond = second;
        m_stampsInSameSecond = 0;
    }
    return double(second) + m_stampsInSameSecond * 0.001;
}

QNetworkRequest Metrics::telemetryRequest() const
{
    QNetworkRequest request(m_postUrl);
    request.setRawHeader("User-Agent", "mm-qt");
    // The service takes this type although the body is JSON.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

// Does not ask for consent: submit has done so, and setTrackingEnabled needs its "out" record to
// pass. Without a site id nothing is sent or queued.
void Metrics::post(const QJsonObject& record)
{
    if (m_trackingId.isEmpty())
        return;
    // QJsonObject keeps its keys sorted, so the record reads "c", "e", "p", "ts", "u".
    const QByteArray body = QJsonDocument(record).toJson(QJsonDocument::Compact);
    const QNetworkRequest request = telemetryRequest();
    // A null manager means that sending has not started. The body is already built, so a queued
    // record keeps the time it was made, not the time it leaves.
    if (m_manager)
        m_pendingReplies.insert(m_manager->post(request, body));
    else
        m_queuedPosts.append({request, body});
}

void Metrics::startSending()
{
    if (m_manager)
        return;
    m_manager = new QNetworkAccessManager(this);
    // Connected before the first post, so that each reply is taken out of the set when it
    // finishes.
    connect(m_manager, &QNetworkAccessManager::finished, this, &Metrics::replyFinished);
    connect(m_manager, &QNetworkAccessManager::sslErrors, this, &Metrics::sslErrors);
    while (!m_queuedPosts.isEmpty()) {
        const auto [request, body] = m_queuedPosts.takeFirst();
        m_pendingReplies.insert(m_manager->post(request, body));
    }
}

void Metrics::waitForPendingReplies()
{
    // Replies enter the set only once m_manager exists, so the connect below never meets a null
    // manager. Posts unanswered after the 20 rounds, about 2 seconds, stay in the set.
    for (int round = 0; round < 20 && !m_pendingReplies.isEmpty(); ++round) {
        QEventLoop loop;
        // Ends the round even if no reply comes; the lambda below ends it sooner once the last one
        // is in.
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        // replyFinished was connected first, so the set is up to date here.
        const QMetaObject::Connection done = connect(m_manager, &QNetworkAccessManager::finished, &loop, [&] {
            if (m_pendingReplies.isEmpty())
                loop.quit();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        disconnect(done);
    }
}

// Qt emits finished for failed posts too, so they leave the set as well and are not tried again.
void Metrics::replyFinished(QNetworkReply* reply)
{
    m_pendingReplies.remove(reply);
    // Not deleted at once, as the reply may still be in use by the code that emitted the signal.
    reply->deleteLater();
}

void Metrics::sslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    // A record is never sent over a connection that cannot be trusted: the post fails.
    for (const QSslError& error : errors)
        gWarning() << reply->url().toString() << error.errorString();
}

void Metrics::setTrackingEnabled(bool on)
{
    m_enabled = on;
    GSettings().setSendStatisticsEnabled(on);
    QJsonObject record;
    record.insert(QStringLiteral("c"), m_trackingId);
    record.insert(QStringLiteral("u"), m_userId);
    record.insert(QStringLiteral("ts"), timestamp());
    record.insert(QStringLiteral("opt"), on ? QStringLiteral("in") : QStringLiteral("out"));
    // Straight to post, since submit would drop the "out" record now that m_enabled is false.
    post(record);
}

QString Metrics::currentAgreementText()
{
    // The plain text wins over the HTML; where neither resource opens, the result is empty.
    for (const QString& path : {QStringLiteral(":/tracking.txt"), QStringLiteral(":/tracking.html")}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return QString();
}

bool Metrics::isAgreementPresented() const
{
    return GSettings().trackingAgreementPresented(currentAgreementText());
}

void Metrics::setAgreementPresented()
{
    GSettings().setTrackingAgreementPresented(currentAgreementText());
}

QString Metrics::linkUserId() const
{
    return m_enabled ? m_userId : QString();
}

QString Metrics::decorateLink(const QString& link) const
{
    if (!m_enabled)
        return link;
    // The parameter belongs to the query: after a fragment the server would never see it.
    const qsizetype hash = link.indexOf(QLatin1Char('#'));
    const QString address = hash < 0 ? link : link.left(hash);
    const QString fragment = hash < 0 ? QString() : link.mid(hash);
    // Looks for "?" before the fragment only: "page?a=1#top" becomes "page?a=1&_mm=ID#top", while
    // "page#a?b" becomes "page?_mm=ID#a?b".
    const QChar separator = address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return address + separator + QStringLiteral("_mm=") + linkUserId() + fragment;
}
