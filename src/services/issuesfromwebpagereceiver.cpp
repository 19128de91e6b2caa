/*
 * Fetches a JSON feed of hints and passes the usable ones on as help items. requestFeed starts the
 * download and replyFinished does the rest: it parses the body, drops the issues that are not
 * accepted, records the split tests among those left and emits the list. The order matters, since
 * a test whose message was dropped must not be recorded. A failed download or unreadable JSON
 * emits nothing, so listeners keep the list they had.
 */
#include "services/issuesfromwebpagereceiver.h"

#include "core/glogstream.h"
#include "services/gapplicationaddons.h"
#include "services/gurlprovider.h"
#include "services/splittests.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>
#include <limits>

namespace {

const char* const kFacility = "IssuesFromWebpageReceiver";
// Every feed goes out under this one category, so a new list replaces the previous feed in a help
// zone.
const QString kCategory = QStringLiteral("server feed");
// An unreadable body is logged only this far: the record is for a person, not an archive.
constexpr qsizetype kLoggedBodyLength = 300;

QString stringValue(const QJsonObject& object, const QString& key, const QString& fallback)
{
    // A value of another type counts as absent, so the number 5 gives the fallback, not "5".
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

// Only a whole number that fits 32 bits counts; anything else (also digits in a string) is
// taken as absent.
qint32 intValue(const QJsonObject& object, const QString& key, qint32 fallback)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The range is checked before the cast, because converting a double outside it is undefined.
    // 7.0 gives 7, while 7.5 and 2147483648 give the fallback.
    if (!std::isfinite(number) || std::trunc(number) != number || number < double(std::numeric_limits<qint32>::min())
        || number > double(std::numeric_limits<qint32>::max()))
        return fallback;
    return qint32(number);
}

} // namespace

IssuesFromWebpageReceiver::IssuesFromWebpageReceiver()
    : m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &IssuesFromWebpageReceiver::replyFinished);
}

IssuesFromWebpageReceiver::~IssuesFromWebpageReceiver() = default;

void IssuesFromWebpageReceiver::requestFeed(const QString& exporter, int apiVersion)
{
    GApplicationAddons* addons = GApplicationAddons::instance();
    if (!addons || !addons->urlProvider()) {
        gLog(kFacility, WARN) << "no URL provider: the feed is not requested";
        return;
    }
    // This shared pointer keeps the provider alive while the request is built.
    const QSharedPointer<GUrlProvider> urls = addons->urlProvider();
    QNetworkRequest request(urls->newsUrl(exporter, apiVersion));
    request.setRawHeader("User-Agent", urls->productName().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Only the newest request counts. An earlier one still running is not aborted; its reply is
    // dropped when it finishes.
    m_pendingReply = m_manager->get(request);
}

void IssuesFromWebpageReceiver::replyFinished(QNetworkReply* reply)
{
    // Placed before the early returns so that every path releases the reply. It must not be
    // deleted directly, since its manager is still emitting the signal.
    reply->deleteLater();
    if (reply != m_pendingReply.data())
        return; // the reply to an earlier request
    m_pendingReply.clear();

    if (reply->error() != QNetworkReply::NoError) {
        if (GApplicationAddons::isUnitTestRun())
            gLog(kFacility, WARN) << QStringLiteral("connection error: %1 (%2)")
                                         .arg(reply->errorString())
                                         .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                                         .toUtf8()
                                         .constData();
        return;
    }

    const QByteArray body = reply->readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        QString shown = QString::fromUtf8(body);
        // The body is decoded before it is cut, so the limit counts UTF-16 units, not bytes: 300
        // are logged whole, 301 become the first 300 and "...".
        if (shown.size() > kLoggedBodyLength)
            shown = shown.left(kLoggedBodyLength) + QStringLiteral("...");
        gLog(kFacility, WARN) << "JSON parser error:" << error.errorString() << shown;
        return;
    }

    QList<WebpageIssue> items = parseDocument(document);
    removeRejected(items);
    recordSplitTests(items);

    QList<GHelpItem> helpItems;
    helpItems.reserve(items.size());
    for (const WebpageIssue& item : std::as_const(items))
        helpItems.append(item);
    // An empty list is emitted too, which clears the category for its listeners.
    emit updateHelpItems(kCategory, helpItems);
}

QList<WebpageIssue> IssuesFromWebpageReceiver::parseDocument(const QJsonDocument& document)
{
    QList<WebpageIssue> items;
    // An empty array is a valid feed with no messages, so it passes without a warning. Any other
    // array is logged and also yields no items, and the caller still emits that empty list.
    if (document.isArray() && document.array().isEmpty())
        return items;
    if (!document.isObject()) {
        gLog(kFacility, WARN) << "expected object or empty list";
        return items;
    }
    const QJsonObject messages = document.object();
    // A JSON object iterates in key order.
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it) {
        // Values that are neither object nor array leave this default item as it is, and failed
        // parses return the same; isValid below sorts them out.
        WebpageIssue item;
        if (it.value().isObject())
            item = parseMessage(it.key(), it.value().toObject(), false);
        else if (it.value().isArray())
            item = parseSplitTest(it.key(), it.value().toArray());
        if (item.isValid())
            items.append(item);
    }
    return items;
}

WebpageIssue IssuesFromWebpageReceiver::parseMessage(const QString& id, const QJsonObject& message, bool splitTest)
{
    const QString text = stringValue(message, QStringLiteral("message"), QString());
    if (text.isEmpty())
        return WebpageIssue();

    // A missing type means "info", but an unknown one such as "error" rejects the message. The
    // feed can therefore produce only infos and warnings.
    const QString typeName = stringValue(message, QStringLiteral("type"), QStringLiteral("info"));
    GHelpItem::Type type;
    if (typeName == QLatin1String("info"))
        type = GHelpItem::Info;
    else if (typeName == QLatin1String("warning"))
        type = GHelpItem::Warning;
    else
        return WebpageIssue();

    const QString actionName =
        stringValue(message, QStringLiteral("ignoreAction"), QStringLiteral("IgnoreGloballyOrInProject"));
    // Unlike an unknown type, an unknown action does not reject the message; it keeps this
    // default.
    GHelpItem::IgnoreAction action = GHelpItem::IgnoreGloballyOrInProject;
    if (actionName == QLatin1String("IgnoreGlobally"))
        action = GHelpItem::IgnoreGlobally;
    else if (actionName == QLatin1String("IgnoreGloballyOrRemindMeLater"))
        action = GHelpItem::IgnoreGloballyOrRemindMeLater;

    // Without limits in the message the range runs from 0 to the largest 32-bit number.
    const qint32 minimum = intValue(message, QStringLiteral("minDaysSinceFirstStart"), 0);
    const qint32 maximum =
        intValue(message, QStringLiteral("maxDaysSinceFirstStart"), std::numeric_limits<qint32>::max());
    return WebpageIssue(type, id, text, action, minimum, maximum, splitTest);
}

WebpageIssue IssuesFromWebpageReceiver::parseSplitTest(const QString& id, const QJsonArray& variants)
{
    QHash<QString, QJsonObject> byTreatment;
    for (const QJsonValue& element : variants) {
        // An element that is not an object becomes an empty one here, which the check below treats
        // as broken.
        const QJsonObject variant = element.toObject();
        const QString treatment = stringValue(variant, QStringLiteral("treatment"), QString());
        if (variant.isEmpty() || treatment.isEmpty())
            return WebpageIssue(); // one broken variant spoils the whole test
        // When two variants name the same treatment, the later one wins.
        byTreatment.insert(treatment, variant);
    }
    if (byTreatment.isEmpty())
        return WebpageIssue(); // a test needs at least one treatment

    // The assignment has to come before the question for the treatment. If the answer is not among
    // these variants, the lookup gives an empty object, and parseMessage returns a default item
    // because the text is missing.
    SplitTests::assignTreatment(id, byTreatment.keys());
    const QString chosen = SplitTests::treatment(id, true);
    return parseMessage(id, byTreatment.value(chosen), true);
}

void IssuesFromWebpageReceiver::removeRejected(QList<WebpageIssue>& items)
{
    // Runs from the end so that a removal shifts only items already checked; going forward, the
    // second of two neighbouring rejects would be skipped.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (!items.at(i).isAccepted())
            items.removeAt(i);
    }
}

void IssuesFromWebpageReceiver::recordSplitTests(const QList<WebpageIssue>& items)
{
    for (const WebpageIssue& item : items) {
        // Called for its effect, with the result unused. parseSplitTest passes true for the same
        // id; false is passed only here, for tests that are about to be emitted.
        if (item.isSplitTest())
            SplitTests::treatment(item.id(), false);
    }
}
