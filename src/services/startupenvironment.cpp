#include "services/startupenvironment.h"

#include "core/glogserver.h"
#include "widgets/iconpaths.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QStyleFactory>

void initFrameworkResources()
{
    // The bundles live in static libraries: naming them here keeps them linked in.
    Q_INIT_RESOURCE(services);
    initWidgetResources();
    // The tools bundle (":/fnb_tools/") joins here with the feedback dialog.
}

void setupStartupEnvironment()
{
    qputenv("QT_BEARER_POLL_TIMEOUT", "864000000"); // ten days
    qputenv("QML_BAD_GUI_RENDER_LOOP", "yes");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, false);
    QImageReader::setAllocationLimit(1024);

    if (GLogServer* server = GLogServer::instance()) {
        server->setLevelMask(WARN | CRIT | INFO);
        server->setFacilityWidth(32);
        server->suppressMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    }
    qInstallMessageHandler(GLogServer::messageHandler);

    initFrameworkResources();
}
