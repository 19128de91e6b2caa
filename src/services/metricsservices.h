#pragma once

#include <QString>
#include <QVariantHash>

/// The parts of the usage-statistics client (Metrics) that need the user interface, the
/// application object or the system inquiry: opening decorated links, the consent text,
/// and the records sent at start-up.
namespace MetricsServices {

/// Opens the link, with the user's statistics id while consent is given, in the desktop's
/// default handler.
void openDecoratedLink(const QString& link);

/// Whether the running application offers usage statistics at all.
bool isTrackingOffered();

/// The consent text in the interface language (HTML, or plain text when asked); empty
/// when statistics are not offered. Throws Error when the text is not installed.
QString agreementText(bool plainText);

/// Adds the eight system properties: os type, cpu, cpu name, cpu cores, system memory,
/// form factor, screen width and height.
void systemInfo(QVariantHash& properties);

/// The start event ("<prefix> start") and a record of the user with the same properties
/// and "mm user id". Needs the client.
void trackStart();

/// The "first start" event and the record of a new user. Needs the client.
void trackFirstStart();

} // namespace MetricsServices
