/*
 * Gathers facts about the program, the system and the user's locale into property hashes and hands
 * them to the usage-statistics client; it also opens links and supplies the consent text. The two
 * start-up functions follow one pattern: leave when there is no client, send a named event, then
 * send a record under an empty name that carries the user id. Nothing is kept between calls. The
 * GUI application object has to exist before the system properties are collected, because the
 * screen is read through it.
 */
#include "services/metricsservices.h"

#include "widgets/colorscheme.h"

#include "core/filetools.h"
#include "core/gsettings.h"
#include "core/metrics.h"
#include "core/programversion.h"
#include "services/desktopinteraction.h"
#include "services/gapplicationaddons.h"
#include "services/systeminquiry.h"
#include "services/uilanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QThread>
#include <QUrl>

namespace MetricsServices {

namespace {

void addVersion(QVariantHash& properties)
{
    properties.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
    properties.insert(QStringLiteral("version number"), programVersionNumber());
}

// Gives the bare language code of the default locale, so pt_BR becomes "pt". Chinese alone keeps
// its script, as in "zh-Hans" or "zh-Hant", because "zh" does not tell the two written forms
// apart.
QString localeLanguage()
{
    const QLocale locale;
    const QString code = QLocale::languageToCode(locale.language(), QLocale::AnyLanguageCode);
    const QString script = QLocale::scriptToCode(locale.script());
    if (code == QLatin1String("zh") && !script.isEmpty())
        return code + QLatin1Char('-') + script;
    return code;
}

} // namespace

void openDecoratedLink(const QString& link)
{
    // Without a client the link is opened as it was given. TolerantMode lets QUrl repair slips
    // such as a stray space.
    const QString decorated = Metrics::instance() ? Metrics::instance()->decorateLink(link) : link;
    DesktopInteraction::openPage(QUrl(decorated, QUrl::TolerantMode));
}

bool isTrackingOffered()
{
    const GApplicationAddons* addons = GApplicationAddons::instance();
    return addons && addons->trackingEnabled();
}

QString agreementText(bool plainText)
{
    // Checked before the file is looked up, so a text that is not installed cannot raise an error
    // where statistics are not offered.
    if (!isTrackingOffered())
        return QString();
    const QString path = plainText ? QStringLiteral(":/tracking.txt") : QStringLiteral(":/tracking.html");
    return QString::fromUtf8(FileTools::readFile(UiLanguage::instance()->localizedFilePath(path), false));
}

void systemInfo(QVariantHash& properties)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const SystemInquiry* inquiry = SystemInquiry::instance();
    properties.insert(QStringLiteral("os type"), inquiry->osType());
    properties.insert(QStringLiteral("cpu"), inquiry->cpu());
    properties.insert(QStringLiteral("cpu name"), inquiry->cpuName());
    properties.insert(QStringLiteral("cpu cores"), QThread::idealThreadCount());
    properties.insert(QStringLiteral("system memory"), inquiry->systemMemory());
    properties.insert(QStringLiteral("form factor"), inquiry->formFactor());
    // A session without a primary screen reports 0 by 0.
    properties.insert(QStringLiteral("screen width"), screen ? screen->size().width() : 0);
    properties.insert(QStringLiteral("screen height"), screen ? screen->size().height() : 0);
}

void trackStart()
{
    const Metrics* metrics = Metrics::instance();
    if (!metrics)
        return;
    const GApplicationAddons* addons = GApplicationAddons::instance();
    const QString event = (addons ? addons->eventPrefix() : QString()) + QStringLiteral(" start");
    const SystemInquiry* inquiry = SystemInquiry::instance();
    const QDate firstStart = GSettings().firstStartDate();

    QVariantHash properties;
    addVersion(properties);
    properties.insert(QStringLiteral("os"), inquiry->osName());
    properties.insert(QStringLiteral("os version"), inquiry->osVersion());
    properties.insert(QStringLiteral("os main version"), inquiry->osMainVersion());
    properties.insert(QStringLiteral("os language"), localeLanguage());
    // The service fills in the country itself: the key and value are its placeholder.
    properties.insert(QStringLiteral("country="), QStringLiteral("country_iso"));
    properties.insert(QStringLiteral("dark mode"), isDarkMode() ? 1 : 0);
    // Whole days: a first start on 1 March seen on 11 March gives 10. An invalid date counts as 0.
    properties.insert(QStringLiteral("days since first start"),
                      firstStart.isValid() ? firstStart.daysTo(QDate::currentDate()) : qint64(0));
    properties.insert(QStringLiteral("environment"), inquiry->environment());
    properties.insert(QStringLiteral("display server"), inquiry->displayServer());
    systemInfo(properties);
    Metrics::track(event, properties);

    // Added after the event has gone out, so the event itself carries no user id while the user
    // record repeats its properties with one.
    properties.insert(QStringLiteral("mm user id"), metrics->userId());
    Metrics::track(QString(), properties);
}

void trackFirstStart()
{
    const Metrics* metrics = Metrics::instance();
    if (!metrics)
        return;
    QVariantHash event;
    addVersion(event);
    Metrics::track(QStringLiteral("first start"), event);
    // The empty event name makes this the user record; the event above holds the version alone.
    Metrics::track(QString(),
                   {{QStringLiteral("tracking session"), QStringLiteral("new-user")},
                    {QStringLiteral("mm user id"), metrics->userId()}});
}

} // namespace MetricsServices
