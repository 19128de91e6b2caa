/*
 * Sets up what must last as long as the application object and gives other code a way back to it.
 * The constructor fills the two service members and installs the process-wide notice for refused
 * links; the destructor takes that notice out again.
 */
#include "services/gapplicationaddons.h"

#include "core/dependencyregistry.h"
#include "services/desktopinteraction.h"
#include "services/gfileassociationhandler.h"
#include "services/gurlprovider.h"
#include "widgets/linkopening.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>

GApplicationAddons::GApplicationAddons(const QString& applicationName, const QString& eventPrefix)
    : m_eventPrefix(eventPrefix)
{
    m_fileAssociationHandler = new GFileAssociationHandler();
    m_urlProvider = DependencyRegistry::instance().create<GUrlProvider, GUrlProvider>(
        QStringLiteral("GApplication::UrlProvider"), applicationName);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // A refused link in any window says why, in the words of this application's addresses.
    setRefusedLinkNotice(&DesktopInteraction::explainRefusedLink);
}

GApplicationAddons::~GApplicationAddons()
{
    setRefusedLinkNotice({});
    delete m_fileAssociationHandler;
}

GApplicationAddons* GApplicationAddons::instance()
{
    // A cross-cast from QCoreApplication, so the running object must derive from both classes;
    // with no application object the cast of null gives null.
    return dynamic_cast<GApplicationAddons*>(QCoreApplication::instance());
}

bool GApplicationAddons::isUnitTestRun()
{
    return QCoreApplication::applicationName().endsWith(QLatin1String("unit_tests"));
}

QPixmap applicationIconPixmap()
{
    return QPixmap(QStringLiteral(":/full@2x.png"));
}
