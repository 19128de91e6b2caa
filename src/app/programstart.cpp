/*
 * Sets up and tears down the services that live as long as the process, in the order the program's
 * main calls them. The first step works without an application object, the second takes the
 * command line and either returns an exit code or lets the program go on, and the last runs after
 * the event loop. The spelling loader and the usage statistics are shared singletons that the
 * second step starts and the last one removes.
 */
#include "app/programstart.h"

#include "core/dependencyregistry.h"
#include "core/freedmemory.h"
#include "core/gloglevel.h"
#include "core/glogserver.h"
#include "core/gsettings.h"
#include "core/hugepagesstart.h"
#include "core/metrics.h"
#include "editing/dictscanner.h"
#include "model/defaultprototypes.h"
#include "model/projectwriteformat.h"
#include "services/gurlprovider.h"
#include "services/startupenvironment.h"
#include "shell/globalsettings.h"
#include "spellcheck/loader.h"
#include "services/urlprovider.h"

#include <cstdio>

namespace {

/// The identifier of this application at the usage-statistics service.
const char* const telemetrySiteId = "40317256";

void registerDependencies()
{
    DependencyRegistry::instance().registerConstructor<GUrlProvider, UrlProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));
}

} // namespace

void prepareProgramProcess(char** argv)
{
    // Stays first: the process may be started once more here, and work done earlier would be
    // repeated.
    startWithHugePages(argv);
    setUpAllocator();
    setupStartupEnvironment();
    registerDependencies();
}

std::optional<int> startProgram(const QStringList& arguments)
{
    ptfWriteFormatRequested();
    createDefaultPrototypes();
    // The script engine's compiler notes are noise to a user: only its critical records.
    GLogServer::instance()->setFacilityLevel("qt.qml.compiler", CRIT);
    GLogServer::instance()->setFacilityLevel("qt.qml.usedbeforedeclared", CRIT);
    if (arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose")))
        GLogServer::instance()->setLevelMask(GLogServer::AllLevels);

    if (arguments.contains(QStringLiteral("--flushsettings"))) {
        std::fputs("Flushing all settings\n", stdout);
        std::fflush(stdout);
        GSettings settings;
        settings.retainKeys(GSettings::flushKeys());
        settings.sync();
        // Returns before the statistics and the dictionaries are set up, so this path leaves
        // nothing for endProgram() to remove.
        return 0;
    }

    Metrics::create(QString::fromLatin1(telemetrySiteId));
    Sonnet::Loader::instance()->setIsEnabled(GlobalSettings().spellCheckerEnabled());
    if (Metrics* metrics = Metrics::instance()) {
        if (arguments.contains(QStringLiteral("--enable-tracking")))
            metrics->setTrackingEnabled(true);
        // Tested after the enabling switch, so with both given, tracking ends up off.
        if (arguments.contains(QStringLiteral("--disable-tracking")))
            metrics->setTrackingEnabled(false);
    }
    findAndLoadDictionaries();
    return std::nullopt;
}

void endProgram()
{
    Sonnet::Loader::deleteInstance();
    Metrics::destroyGlobal();
}
