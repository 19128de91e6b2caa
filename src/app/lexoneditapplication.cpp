#include "app/lexoneditapplication.h"

#include "services/autoupdater.h"
#include "services/feedbackdialog.h"
#include "shell/gmainwindow.h"
#include "shell/themestylesheets.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gsvgiconengine.h"

const char* const LexonEditApplication::organisationName = "LexonEdit";

LexonEditApplication::LexonEditApplication(int& argc, char** argv)
    : GApplication(argc, argv, "LexonEdit", organisationName, QStringLiteral("lx"))
{
    installPalette();
    GSvgIconEngine::setAccentColor("#301466");
    setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);
}

LexonEditApplication::~LexonEditApplication() = default;

LexonEditApplication* LexonEditApplication::instance()
{
    return qobject_cast<LexonEditApplication*>(GApplication::instance());
}

void LexonEditApplication::installPalette()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ::installPalette(application);
}

void LexonEditApplication::showFeedbackDialog()
{
    FeedbackDialog dialog(activeMainWindow());
    DialogAnswerer::runModal(dialog);
}

void LexonEditApplication::updateCheck()
{
    updater()->checkForUpdates();
}
