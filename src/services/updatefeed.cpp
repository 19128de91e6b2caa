/*
 * Posts a check to the release server and reduces the answer to the newest release above the
 * running version. A reply travels from the network manager through replyFinished to parseXML,
 * which fills the members and then emits updateAvailable, so a receiver can read the getters while
 * it handles the signal. Whether the user hears of failures travels with each request rather than
 * in a member, so overlapping checks keep their own modes.
 */
#include "services/updatefeed.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "core/gsettings.h"
#include "properties/io/xmlhelpers.h"
#include "services/gapplicationaddons.h"
#include "services/gurlprovider.h"
#include "services/networkfailure.h"
#include "widgets/gmessagebox.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

// A log record shows this much of a body that came from the server.
constexpr int loggedBodyLimit = 300;

// Splits at every run of other characters: "1.2.0-beta3" gives 1, 2, 0, 3. Text without digits
// gives an empty list.
QList<int> versionParts(const QString& version)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    QList<int> parts;
    const QStringList texts = version.split(separators, Qt::SkipEmptyParts);
    for (const QString& text : texts) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // A run that overflows still takes its place as 0, so the parts after it keep their
        // positions.
        parts.append(ok ? value : 0);
    }
    return parts;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QList<int> left = versionParts(a);
    const QList<int> right = versionParts(b);
    const qsizetype common = qMin(left.size(), right.size());
    // The first differing part decides, as a number: "1.10" is newer than "1.9" because 10 > 9.
    // Only when the common parts are equal does the length count, which makes "2.0.0" newer than
    // "2.0".
    for (qsizetype i = 0; i < common; ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    if (left.size() > common)
        return 1;
    if (right.size() > common)
        return -1;
    return 0;
}

UpdateFeed::UpdateFeed()
    : m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &UpdateFeed::replyFinished);
}

// The disconnect must come first: deleting the manager also deletes its replies, and none of them
// may call back into an object that is being destroyed.
UpdateFeed::~UpdateFeed()
{
    // Pending checks end with the feed, unreported.
    disconnect(m_manager, nullptr, this, nullptr);
    delete m_manager;
}

void UpdateFeed::requestFeed(bool silent)
{
    const bool beta = GSettings().enableBetaUpdates();
    // Without an addons instance the address stays empty, but the request is still posted.
    QUrl url;
    if (GApplicationAddons* addons = GApplicationAddons::instance())
        url = addons->urlProvider()->updateCheckUrl(beta);
    QNetworkRequest request(url);
    // Stored inverted: the attribute means interactive. replyFinished reads it back from the
    // reply's request, and a missing attribute would read as false, that is, silent.
    request.setAttribute(QNetworkRequest::Attribute(ModeAttribute), !silent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    m_manager->post(request, QByteArray());
}

void UpdateFeed::replyFinished(QNetworkReply* reply)
{
    const bool interactive = reply->request().attribute(QNetworkRequest::Attribute(ModeAttribute)).toBool();
    // The body can be read only once, so it is kept for both the failure description and the
    // parser. deleteLater leaves the reply usable until control returns to the event loop; it is
    // still needed below.
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    // A failed transfer is told as what it is: its body (an error page, nothing) is no feed.
    const QString failure = NetworkFailure::describe(reply, data, OnlineService::releaseServer());
    if (!failure.isEmpty()) {
        if (interactive) {
            gWarning() << "Update check failed:" << failure;
            GMessageBox::critical(tr("Update check failed"), tr("Can't read app cast feed.") + u' ' + failure);
        }
        return;
    }
    parseXML(data, interactive);
}

// The returns before the channel is found leave the result of an earlier parse untouched; from
// there on the old result is replaced.
void UpdateFeed::parseXML(const QByteArray& data, bool interactive)
{
    QDomDocument document;
    try {
        parseXml(document, data, nullptr, XmlEncoding::AsDeclared);
    } catch (const Error&) {
        if (interactive) {
            GMessageBox::critical(tr("Update check failed"), tr("Can't read app cast feed. (No XML)"));
            gWarning() << "Update check failed, can't parse XML:" << data.left(loggedBodyLimit);
        }
        return;
    }
    const QDomElement rss = document.firstChildElement(QStringLiteral("rss"));
    if (rss.isNull()) {
        if (interactive)
            GMessageBox::critical(tr("Update check failed"), tr("Can't read app cast feed. (Not RSS)"));
        return;
    }
    const QDomElement channel = rss.firstChildElement(QStringLiteral("channel"));
    if (channel.isNull()) {
        if (interactive)
            GMessageBox::critical(tr("Update check failed"), tr("Can't read app cast feed. (No channel found)"));
        return;
    }

    // The running version is the starting maximum, so only a strictly newer item can replace it,
    // whatever the order of the feed. Running 2.1 with items 2.0, 2.3 and 2.2 ends at 2.3; of two
    // equal versions the first is kept.
    const QString runningVersion = QCoreApplication::applicationVersion();
    m_latestVersion = runningVersion;
    m_releaseNotesLink.clear();
    m_downloadUrl.clear();
    m_edSignature.clear();

    // Only the channel's items are releases; comments and other elements among them are not.
    for (QDomElement item = channel.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        const QDomElement enclosure = item.firstChildElement(QStringLiteral("enclosure"));
        // An item without an enclosure gives an empty version here. That has no parts, can't
        // compare as newer, and so the item is passed over.
        const QString version = enclosure.attribute(QStringLiteral("sparkle:version"));
        if (compareVersions(version, m_latestVersion) != 1)
            continue;
        m_latestVersion = version;
        m_releaseNotesLink = item.firstChildElement(QStringLiteral("sparkle:releaseNotesLink")).text();
        m_downloadUrl = enclosure.attribute(QStringLiteral("url"));
        m_edSignature = enclosure.attribute(QStringLiteral("sparkle:edSignature"));
    }

    // Comparing the text is enough: m_latestVersion differs from the running version only if the
    // loop accepted a newer item.
    if (m_latestVersion == runningVersion) {
        if (interactive) {
            GMessageBox::information(
                tr("No new updates available"),
                tr("There are no new updates available for %1").arg(QGuiApplication::applicationDisplayName()));
        }
        return;
    }
    // The skip list is matched by exact text and only for the newest release. When that one is
    // skipped, a silent check does not fall back to an older release that is also newer than the
    // running one.
    if (interactive || !GSettings().skippedVersions().contains(m_latestVersion))
        emit updateAvailable(interactive);
}
