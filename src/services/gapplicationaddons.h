#pragma once

#include <QPixmap>
#include <QSharedPointer>
#include <QString>

class GFileAssociationHandler;
class GUrlProvider;

/// What the application object carries for the whole run besides being a QApplication:
/// the URL provider, the file-association handler, the usage-event prefix and two flags.
/// The shell's GApplication derives from it; any code reaches it through `instance`.
class GApplicationAddons
{
public:
    /// Takes the URL provider from the dependency registry ("GApplication::UrlProvider",
    /// built from the application name; a GUrlProvider when nothing is registered) and makes
    /// the network layer use the system's proxy settings.
    GApplicationAddons(const QString& applicationName, const QString& eventPrefix);
    virtual ~GApplicationAddons();

    GApplicationAddons(const GApplicationAddons&) = delete;
    GApplicationAddons& operator=(const GApplicationAddons&) = delete;

    /// The running application object's add-ons, or null when it has none.
    static GApplicationAddons* instance();

    QSharedPointer<GUrlProvider> urlProvider() const { return m_urlProvider; }
    /// Still owned by the add-ons.
    GFileAssociationHandler* fileAssociationHandler() const { return m_fileAssociationHandler; }
    /// The application's short name ("lx"); usage events begin with it.
    QString eventPrefix() const { return m_eventPrefix; }

    /// Whether the application offers usage statistics at all.
    bool trackingEnabled() const { return m_trackingEnabled; }
    void setTrackingEnabled(bool enabled) { m_trackingEnabled = enabled; }

    int feedbackState() const { return m_feedbackState; }
    void setFeedbackState(int state) { m_feedbackState = state; }

    /// True when the application name ends with "unit_tests".
    static bool isUnitTestRun();

private:
    GFileAssociationHandler* m_fileAssociationHandler = nullptr;
    QSharedPointer<GUrlProvider> m_urlProvider;
    int m_feedbackState = 0;
    QString m_eventPrefix;
    bool m_trackingEnabled = true;
};

/// The application's large icon (":/full@2x.png").
QPixmap applicationIconPixmap();
