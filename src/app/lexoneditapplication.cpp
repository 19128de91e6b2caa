/*
 * Sets the process up as the editor application and brings up its first windows. The constructor
 * installs the look, registers the .lexon document type and the lx link handler, then asks for a
 * delayed launch. launchAsync later turns the command line, or the stored list of open files, into
 * windows. Failures met on the way set one flag, which decides whether the network tasks start.
 * The remaining methods show dialogs or answer internal links.
 */
#include "app/lexoneditapplication.h"

#include "app/mainwindow.h"
#include "core/error.h"
#include "core/glogstream.h"
#include "core/gsettings.h"
#include "exchange/ui/preferencesdialog.h"
#include "services/autoupdater.h"
#include "services/feedbackdialog.h"
#include "shell/errorreporter.h"
#include "shell/gmainwindow.h"
#include "shell/gmainwindowfactory.h"
#include "shell/themestylesheets.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gaction.h"
#include "widgets/gmessagebox.h"
#include "widgets/gsvgiconengine.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <exception>

const char* const LexonEditApplication::organisationName = "LexonEdit";

// Outside any namespace, as the resource macro requires. Run by a static initialiser, so
// the icons are there before the application object's base makes its actions.
static int initApplicationResources()
{
    // Naming the resource makes the linker keep its data even when this code comes from a static
    // library; unreferenced, it could be dropped without a message.
    Q_INIT_RESOURCE(appicons);
    return 0;
}
[[maybe_unused]] static const int applicationResourcesRegistered = initApplicationResources();

LexonEditApplication::LexonEditApplication(int& argc, char** argv)
    : GApplication(argc, argv, "LexonEdit", organisationName, QStringLiteral("lx"))
{
    installPalette();
    GSvgIconEngine::setAccentColor("#301466");
    setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);
    GMainWindowFactory::instance().registerType(
        QStringLiteral("LexonEdit.Project"), QStringLiteral("LexonEdit Project"), QStringLiteral(".lexon"),
        QStringLiteral("document.ico"), true, true, true, MainWindow::staticMetaObject);
    // The slot is looked up by this string at run time, so renaming handleInternalURLs or changing
    // its single QUrl parameter breaks the links without a compile error.
    QDesktopServices::setUrlHandler(QStringLiteral("lx"), this, "handleInternalURLs");
    if (QAction* newProject = newProjectAction())
        newProject->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+N"), QKeySequence::NativeText));
    // Stays last, so that the document type and the link handler are registered when the launch is
    // requested.
    delayedLaunchAsync();
}

LexonEditApplication::~LexonEditApplication()
{
    // Qt keeps the plain pointer given to setUrlHandler, so it has to be withdrawn before the
    // object is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("lx"));
}

LexonEditApplication* LexonEditApplication::instance()
{
    return qobject_cast<LexonEditApplication*>(GApplication::instance());
}

void LexonEditApplication::installPalette()
{
    // Does nothing without a QApplication object. The leading :: reaches the free function; inside
    // the class the bare name would find this static method, which takes no argument.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ::installPalette(application);
}

QList<QAction*> LexonEditApplication::toolBarFileActions()
{
    QList<QAction*> actions = fileMenuActions();
    // The entry is dropped by its position, so this relies on the base listing "New project"
    // first: of three actions the last two remain. removeFirst must not be called on an empty
    // list.
    if (!actions.isEmpty())
        actions.removeFirst();
    return actions;
}

QStringList LexonEditApplication::projectFileArguments(const QStringList& arguments)
{
    // Accepts names that end in lower-case .lexon and do not start with a dash: "a.lexon" passes,
    // while "--new", "-a.lexon" and a bare ".lexon" do not.
    static const QRegularExpression projectFile(QStringLiteral("^[^\\-].*\\.lexon$"));
    QStringList files;
    for (const QString& argument : arguments) {
        if (projectFile.match(argument).hasMatch())
            files.append(argument);
    }
    return files;
}

namespace {

void showLaunchError(const QString& text)
{
    GMessageBox box(GMessageBox::Critical);
    if (QMessageBox* messageBox = box.box()) {
        // A null parent with the Dialog flag makes the box a window of its own, as there may be no
        // project window yet.
        messageBox->setParent(nullptr, Qt::Dialog);
        messageBox->setWindowTitle(LexonEditApplication::tr("Error"));
    }
    box.setTexts(text, QString());
    box.exec();
}

} // namespace

void LexonEditApplication::launchAsync()
{
    GApplication::launchAsync();
    bool failed = false;
    // Each start-up file opens on its own: one that fails is reported and the others
    // still open.
    const auto guarded = [&failed](const std::function<void()>& step) {
        // An Error shows its own text, another standard exception its what() text; anything else
        // thrown passes on to the caller.
        try {
            step();
        } catch (const Error& error) {
            failed = true;
            showLaunchError(error.text());
        } catch (const std::exception& exception) {
            failed = true;
            showLaunchError(QString::fromLocal8Bit(exception.what()));
        }
    };

    // Declared outside the guarded step, so if a later statement in it throws, the paths gathered
    // so far are still opened.
    QStringList paths;
    guarded([&] {
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        // Relative names are meant from where the program was started.
        const QDir startDirectory(this->startDirectory());
        for (const QString& file : projectFileArguments(arguments))
            paths.append(QDir::cleanPath(startDirectory.absoluteFilePath(file)));
        // Named project files win over the stored list, and --new suppresses that list without
        // blocking named files: "--new a.lexon" still opens a.lexon.
        if (paths.isEmpty() && !arguments.contains(QStringLiteral("--new"))) {
            GSettings settings;
            if (settings.reopenLastProjects()) {
                paths = settings.openFileList();
                paths.removeAll(QString());
            }
        }
        openQueuedFiles();
    });
    for (const QString& path : std::as_const(paths))
        guarded([&] { openFile(path); });

    // Visible windows count here, not paths: when the one file given fails and leaves no window,
    // an empty one still appears.
    bool windowOpen = false;
    for (GMainWindow* window : windows()) {
        if (window->isVisible())
            windowOpen = true;
    }
    if (!windowOpen) {
        auto* window = new MainWindow();
        window->show();
    }
    // Skipped after a reported failure. With the application as its context, the timer cannot fire
    // into a destroyed object.
    if (!failed)
        QTimer::singleShot(100, this, [this] { launchAsyncNetworkTasks(); });
}

void LexonEditApplication::handleInternalURLs(const QUrl& url)
{
    if (url.toString() == QLatin1String("lx://preferences"))
        showPreferences();
}

void LexonEditApplication::showPreferences()
{
    {
        // The inner block destroys the dialog before the signal goes out. The signal follows
        // however the dialog was closed.
        PreferencesDialog dialog(activeMainWindow());
        DialogAnswerer::runModal(dialog);
    }
    emit syncGlobalSettings();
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

void LexonEditApplication::showUnhandledError(const Error& error)
{
    ErrorDialog dialog;
    dialog.showError(error);
}
