/*
 * Measures the application's real window from outside: the parent generates a project, saves it
 * once and starts its own program again for every run. The child sets up the application on the
 * offscreen platform, opens the project and waits through PaintWatch until the ID tree paints. It
 * then either selects an ID and waits for the editor's paint, or performs an import. One tagged
 * line of numbers on standard output carries the result back, so the order of the printed values
 * and of the parent's fields must agree. The parent sets medians of these beside engine runs made
 * in the same series.
 */
#include "windowbench.h"

#include "benchutil.h"
#include "projectgenerator.h"
#include "savebench.h"

#include "app/lexoneditapplication.h"
#include "app/mainwindow.h"
#include "core/datadirectory.h"
#include "core/dependencyregistry.h"
#include "core/gloglevel.h"
#include "core/glogserver.h"
#include "editing/dictscanner.h"
#include "exchangebench.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/projectwriteformat.h"
#include "project/itemselectionmodel.h"
#include "properties/gundostack.h"
#include "project/projectcontroller.h"
#include "services/gurlprovider.h"
#include "services/startupenvironment.h"
#include "shell/globalsettings.h"
#include "spellcheck/loader.h"
#include "services/urlprovider.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"
#include "widgets/dialoganswerer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace {

// Each tag opens the result line of one kind of child run, and the parent passes the same tag to
// runSelfForResult() with the number of values it expects. A value added to a line needs that
// number changed too.
const QByteArray windowResultTag = "window-child-result";
const QByteArray windowImportTag = "window-import-result";
const char* const windowImportOption = "--window-import";

/// What one window process measured.
struct WindowRun
{
    double shownMs = 0; ///< the open until the ID tree's first paint with rows
    double shownCpuMs = 0;
    double selectMs = 0; ///< the selection until the editor painted its first row
    double selectCpuMs = 0;
    // Read after the editor's paint. This path does not start the peak afresh, so start-up and the
    // open count towards it.
    double peakKiB = 0;
    // Resident memory once the application is set up, just before the project is opened.
    double beforeKiB = 0;
    qint64 translations = 0;
    int rows = 0; ///< the editor's rows of the selected ID
    int languages = 0;
};

/// Notes the first paint of a shown ID view with rows, and of a widget inside the watched one.
class PaintWatch : public QObject
{
public:
    // Run by waitFor() and ended by the event filter, so a paint wakes the waiting code at once.
    QEventLoop loop;
    bool treePainted = false;
    // Stays null until the tree has been painted and an ID selected; until then no paint can count
    // as the editor's.
    QWidget* watched = nullptr;
    bool watchedPainted = false;

protected:
    // Sees an event before its receiver does, so a flag is set when the paint is about to begin.
    // While waitFor() runs the loop, quit() takes effect only after that event has been handled,
    // so the time read afterwards includes the paint. Returning false lets every event go on to
    // its receiver.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            return false;
        if (!treePainted) {
            // An item view paints on its viewport, a child widget, so the receiver's parent has to
            // be looked at to find the view.
            auto* view = qobject_cast<ConceptTreeView*>(widget->parentWidget());
            // A view can paint while it is still empty; requiring rows keeps such a paint from
            // ending the measurement early.
            if (view && widget == view->viewport() && view->isVisible() && view->model()
                && view->model()->rowCount() > 0) {
                treePainted = true;
                loop.quit();
            }
        } else if (watched && !watchedPainted && (widget == watched || watched->isAncestorOf(widget))) {
            // Descendants count as well, because a text edit paints on its viewport and not on
            // itself.
            watchedPainted = true;
            loop.quit();
        }
        return false;
    }
};

/// Runs the loop until the flag is set; false after a minute without it.
bool waitFor(PaintWatch& watch, const bool& flag)
{
    // The paint may already have happened while the caller's code was processing events. Its
    // quit() had no running loop to end then, and exec() would sit until the timeout.
    if (flag)
        return true;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Timeout and paint end the same loop. The flag is a reference, so reading it after exec()
    // tells which of them it was.
    QObject::connect(&timeout, &QTimer::timeout, &watch.loop, &QEventLoop::quit);
    timeout.start(60000);
    watch.loop.exec();
    return flag;
}

// One child process for one run. The indexes follow the print at the end of runWindowChild(),
// where the memory before the open comes ahead of the peak, the reverse of their order in
// WindowRun.
WindowRun runWindow(const QString& projectFile)
{
    const QList<QByteArray> fields =
        runSelfForResult({QLatin1String(windowChildOption), projectFile}, windowResultTag, 9);
    WindowRun run;
    run.shownMs = fields.at(0).toDouble();
    run.shownCpuMs = fields.at(1).toDouble();
    run.selectMs = fields.at(2).toDouble();
    run.selectCpuMs = fields.at(3).toDouble();
    run.beforeKiB = fields.at(4).toDouble();
    run.peakKiB = fields.at(5).toDouble();
    run.translations = fields.at(6).toLongLong();
    run.rows = fields.at(7).toInt();
    run.languages = fields.at(8).toInt();
    return run;
}

} // namespace

/// The window's Import of the file, answered as a user who picks the file and accepts the
/// dialog as it comes; prints its figures.
int measureWindowImport(MainWindow* window, const QString& file)
{
    const QSharedPointer<Project> project = window->currentProject();
    ScriptedDialogAnswerer answers;
    // The answers must be queued before importFile() is called, since its dialogs come up inside
    // that call and nobody is there to answer them.
    answers.queueFiles({file});
    answers.queueDialogResult(QDialog::Accepted);
    // Works off what the open left pending, so that it is not charged to the import.
    QCoreApplication::processEvents();
    ItemSelectionModel* selection = window->controller()->selectionModel().data();
    const QList<TreeNode*> selectedBefore = selection->selectedNodes();
    const int stepsBefore = project->undoStack()->count();
    const double beforeKiB = residentMiB(false) * 1024;
    // Without a fresh start the peak would still include the open. Where the system refuses, the
    // peak is reported as -1.
    const bool afresh = resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuMs();
    window->importFile();
    // What the window does after it: its views follow the project and paint.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    const double cpuMs = processCpuMs() - cpu;
    const double peakKiB = afresh ? residentMiB(true) * 1024 : -1;
    // Any message, or a number of dialogs other than one, means the import took another course
    // than the one to be measured. The run then fails without printing a result line.
    if (!answers.messages().isEmpty() || answers.dialogTitles().size() != 1) {
        std::fprintf(stderr, "the import asked more than its dialog: %s\n",
                     qPrintable((answers.messages() + answers.dialogTitles()).join(QLatin1Char('|'))));
        return 1;
    }
    // The selection figure is 0 if the selection is the same as before, and otherwise the size of
    // the whole new selection: going from one ID to that ID and another gives 2, not 1. The last
    // value is the growth of the undo stack.
    std::printf("%s %.1f %.1f %.0f %.0f %lld %lld\n", windowImportTag.constData(), ms, cpuMs, beforeKiB, peakKiB,
                qint64(selection->selectedNodes() == selectedBefore ? 0 : selection->selectedNodes().size()),
                qint64(project->undoStack()->count() - stepsBefore));
    std::fflush(stdout);
    return 0;
}

// Everything up to the application object prepares the process; after it come the timed open and
// then one of two measurements. A failed step returns 1 before any result line is printed, so a
// partial run yields no figures.
int runWindowChild(int& argc, char** argv)
{
    QString projectFile;
    QString importFile;
    // Stopping one short of the end keeps argv[i + 1] a real argument; an option in last place,
    // without its value, is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], windowImportOption) == 0)
            importFile = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], windowChildOption) == 0)
            projectFile = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--data") == 0)
            setDataDirectory(QString::fromLocal8Bit(argv[i + 1]));
    }
    // As the program's main does, but on the offscreen platform and with settings of its own.
    setupStartupEnvironment();
    // Qt picks the platform while the application object is constructed, so this has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, and therefore destroyed after it: the folder with the
    // settings, data and caches exists for as long as the application may use it.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // A runtime folder is expected to be accessible to its owner alone, while mkpath() leaves the
    // permissions to the process's umask.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    DependencyRegistry::instance().registerConstructor<GUrlProvider, UrlProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));

    LexonEditApplication application(argc, argv);
    ptfWriteFormatRequested();
    createDefaultPrototypes();
    GLogServer::instance()->setFacilityLevel("qt.qml.compiler", CRIT);
    GLogServer::instance()->setFacilityLevel("qt.qml.usedbeforedeclared", CRIT);
    Sonnet::Loader::instance()->setIsEnabled(GlobalSettings().spellCheckerEnabled());
    findAndLoadDictionaries();

    PaintWatch watch;
    // Installed on the application object, the filter also sees the paints of widgets created
    // later. It has to be in place before the open, or the tree's first paint could be missed.
    application.installEventFilter(&watch);
    WindowRun run;
    run.beforeKiB = residentMiB(false) * 1024;

    QElapsedTimer timer;
    timer.start();
    double cpu = processCpuMs();
    // The road of a project file named on the command line or chosen in the open dialog.
    application.openQueuedFiles();
    application.openFile(projectFile);
    if (!waitFor(watch, watch.treePainted)) {
        std::fprintf(stderr, "the ID tree was not painted\n");
        return 1;
    }
    run.shownMs = timer.nsecsElapsed() / 1e6;
    run.shownCpuMs = processCpuMs() - cpu;

    MainWindow* window = nullptr;
    // A window without a project is passed over; if several hold one, the last in the list is
    // taken.
    for (GMainWindow* candidate : application.windows()) {
        if (auto* main = qobject_cast<MainWindow*>(candidate); main && main->currentProject())
            window = main;
    }
    if (!window)
        return 1;
    // The import replaces the selection measurement: it prints its own line under the other tag,
    // and nothing of the run's figures so far is reported.
    if (!importFile.isEmpty())
        return measureWindowImport(window, importFile);
    const QSharedPointer<Project> project = window->currentProject();
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
    if (ids.isEmpty())
        return 1;
    // Counted between the two measurements, so walking the project adds to neither; the timer
    // restarts below.
    run.translations = countTranslations(project.data());
    run.languages = int(project->languages()->count());

    // The last ID of the tree: its folders are not open yet.
    ConceptNode* chosen = ids.last();
    TranslationEditor* editor = window->translationEditor();
    timer.restart();
    cpu = processCpuMs();
    window->controller()->selectionModel()->setSelection({chosen});
    // No events are processed between the selection and this check, so the editor must have built
    // its block within setSelection() itself. If that work were postponed, the run would fail
    // here.
    if (editor->blocks().size() != 1 || editor->blocks().first()->conceptNode() != chosen) {
        std::fprintf(stderr, "the editor does not show the selected ID\n");
        return 1;
    }
    const QList<EditSingleTranslationWidget*>& rows = editor->blocks().first()->rows();
    run.rows = int(rows.size());
    // Rows below the scroll area's view are not painted: the first one is.
    watch.watched = rows.isEmpty() ? static_cast<QWidget*>(editor) : static_cast<QWidget*>(rows.first()->textEdit());
    if (!waitFor(watch, watch.watchedPainted)) {
        std::fprintf(stderr, "the editor was not painted\n");
        return 1;
    }
    run.selectMs = timer.nsecsElapsed() / 1e6;
    run.selectCpuMs = processCpuMs() - cpu;
    run.peakKiB = residentMiB(true) * 1024;
    // The ID may have its row in either the tree view or the list view, and only its absence from
    // both is an error. The check comes after the figures are taken and costs them nothing.
    if (window->conceptSidebar()->treeView()->indexOfNode(chosen).isValid() == false
        && window->conceptSidebar()->listView()->indexOfNode(chosen).isValid() == false) {
        std::fprintf(stderr, "the selected ID has no row\n");
        return 1;
    }

    // The order of these nine values is the one runWindow() reads by index.
    std::printf("%s %.1f %.1f %.1f %.1f %.0f %.0f %lld %d %d\n", windowResultTag.constData(), run.shownMs,
                run.shownCpuMs, run.selectMs, run.selectCpuMs, run.beforeKiB, run.peakKiB, run.translations, run.rows,
                run.languages);
    std::fflush(stdout);
    return 0;
}

void benchWindowImport(const QString& framework, const BenchProjectSpec& base, int runs)
{
    PrintingReporter reporter;
    BenchProjectSpec spec = base;
    spec.framework = framework;
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    const BenchProject generated = generateBenchProject(dir.path(), spec);
    {
        // Loading and saving once puts the tree into the project file, as in the other figures.
        // The block ends the controller's life before the first child is measured.
        ProjectController controller(&reporter);
        require(!controller.loadProject(generated.projectFile).isNull(), "the generated project does not open");
        require(controller.saveProject(generated.projectFile), "the generated project does not save");
    }
    // The workbook an export of the whole project writes: imported back, it changes nothing.
    const QString file = dir.filePath(QStringLiteral("whole.xlsx"));
    // The last argument sets the direction: false writes the workbook here, true in the loop below
    // imports it.
    measureWholeExchangeInChild(generated.projectFile, QStringLiteral("xlsx"), file, false);

    struct WindowImport
    {
        // In the order measureWindowImport() prints them. The counts are doubles too, so that one
        // median helper serves every field.
        double ms, cpuMs, beforeKiB, peakKiB, selected, steps;
    };
    QList<WholeExchange> engine;
    QList<WindowImport> windowed;
    // Engine and window take turns within a run, so a machine that slows down during the series
    // affects both. At least one run is made, which gives the medians a value to work on.
    for (int run = 0; run < std::max(1, runs); ++run) {
        engine.append(measureWholeExchangeInChild(generated.projectFile, QStringLiteral("xlsx"), file, true));
        const QList<QByteArray> fields = runSelfForResult(
            {QLatin1String(windowChildOption), generated.projectFile, QLatin1String(windowImportOption), file},
            windowImportTag, 6);
        windowed.append({fields.at(0).toDouble(), fields.at(1).toDouble(), fields.at(2).toDouble(),
                         fields.at(3).toDouble(), fields.at(4).toDouble(), fields.at(5).toDouble()});
    }
    const auto medianOf = [](const auto& runs, auto field) {
        QList<double> values;
        for (const auto& run : runs)
            values.append(field(run));
        return median(values);
    };
    const QString size = QStringLiteral("%1 %2x%3 xlsx").arg(framework).arg(spec.ids).arg(spec.languages);
    const double engineMs = medianOf(engine, [](const WholeExchange& r) { return r.ms; });
    const double engineCpu = medianOf(engine, [](const WholeExchange& r) { return r.cpuMs; });
    const double engineBefore = medianOf(engine, [](const WholeExchange& r) { return r.beforeKiB / 1024; });
    const double enginePeak = medianOf(engine, [](const WholeExchange& r) { return r.ownPeakKiB / 1024; });
    const double windowMs = medianOf(windowed, [](const WindowImport& r) { return r.ms; });
    const double windowCpu = medianOf(windowed, [](const WindowImport& r) { return r.cpuMs; });
    const double windowBefore = medianOf(windowed, [](const WindowImport& r) { return r.beforeKiB / 1024; });
    const double windowPeak = medianOf(windowed, [](const WindowImport& r) { return r.peakKiB / 1024; });
    printFigure(QStringLiteral("engine: import"), size, engineMs);
    printFigure(QStringLiteral("engine: its CPU"), size, engineCpu);
    std::printf("%-34s %-22s %9.0f MiB\n", "engine: resident before", qPrintable(size), engineBefore);
    // The bracket holds the memory added, as the difference of two medians and not the median of
    // the differences: 300 before and a peak of 420 print +120.
    std::printf("%-34s %-22s %9.0f MiB (+%.0f)\n", "engine: import's peak", qPrintable(size), enginePeak,
                enginePeak - engineBefore);
    printFigure(QStringLiteral("window: import, painted"), size, windowMs);
    printFigure(QStringLiteral("window: its CPU"), size, windowCpu);
    std::printf("%-34s %-22s %9.0f MiB\n", "window: resident before", qPrintable(size), windowBefore);
    std::printf("%-34s %-22s %9.0f MiB (+%.0f)\n", "window: import's peak", qPrintable(size), windowPeak,
                windowPeak - windowBefore);
    std::printf("%-34s %-22s %9.2f x\n", "window to engine: time", qPrintable(size), windowMs / engineMs);
    // The engine's share counts as at least 1 MiB, which keeps a tiny or negative difference from
    // blowing up the ratio: 30 MiB against 0.4 gives 30.00, not 75.
    std::printf("%-34s %-22s %9.2f x\n", "window to engine: memory added", qPrintable(size),
                (windowPeak - windowBefore) / std::max(1.0, enginePeak - engineBefore));
    std::printf("%-34s %-22s %9.0f\n", "window: IDs newly selected", qPrintable(size),
                medianOf(windowed, [](const WindowImport& r) { return r.selected; }));
    std::printf("%-34s %-22s %9.0f\n", "window: undo steps it added", qPrintable(size),
                medianOf(windowed, [](const WindowImport& r) { return r.steps; }));
    std::fflush(stdout);
    // Thrown only after the figures are out. The reporter belongs to this process, so it counts
    // errors of the load and save above, not those inside the children.
    if (reporter.errors)
        throw std::runtime_error(std::to_string(reporter.errors) + " errors were reported");
}

void benchWindow(const QString& framework, const BenchProjectSpec& base, int runs, bool growth)
{
    PrintingReporter reporter;
    QList<BenchProjectSpec> specs{base};
    specs.first().framework = framework;
    if (growth) {
        specs.append(specs.first());
        // The second size is twice the first, 2000 IDs becoming 4000, with everything else equal,
        // so the factors at the end show the effect of the IDs alone.
        specs.last().ids *= 2;
    }
    // Kept for the whole function, because the children open the projects inside these folders;
    // the shared pointers allow a type that cannot be copied to sit in a QList.
    QList<QSharedPointer<QTemporaryDir>> dirs;
    QStringList projectFiles;
    for (const BenchProjectSpec& spec : std::as_const(specs)) {
        dirs.append(QSharedPointer<QTemporaryDir>::create());
        require(dirs.last()->isValid(), "no temporary folder");
        const BenchProject generated = generateBenchProject(dirs.last()->path(), spec);
        // As in the other figures, the project file holds the tree.
        ProjectController controller(&reporter);
        require(!controller.loadProject(generated.projectFile).isNull(), "the generated project does not open");
        require(controller.saveProject(generated.projectFile), "the generated project does not save");
        projectFiles.append(generated.projectFile);
    }

    const qsizetype sizes = specs.size();
    QList<QList<WindowRun>> windowRuns(sizes);
    QList<QList<OpenMemory>> engineRuns(sizes);
    for (int run = 0; run < std::max(1, runs); ++run) {
        // Alternating sizes, and which goes first, as the growth figures do.
        for (int i = 0; i < sizes; ++i) {
            // With two sizes, run 0 takes them as 0, 1 and run 1 as 1, 0. Without growth there is
            // one size and this is always 0.
            const int which = int((run + i) % sizes);
            engineRuns[which].append(measureOpenInChild(projectFiles.at(which)));
            windowRuns[which].append(runWindow(projectFiles.at(which)));
        }
    }

    QList<double> medians[2];
    for (int which = 0; which < sizes; ++which) {
        const BenchProjectSpec& spec = specs.at(which);
        const QString size = QStringLiteral("%1 %2x%3").arg(framework).arg(spec.ids).arg(spec.languages);
        const auto medianOf = [&](auto figure) {
            QList<double> values;
            for (const WindowRun& run : windowRuns.at(which))
                values.append(figure(run));
            return median(values);
        };
        QList<double> engineMs;
        QList<double> enginePeak;
        for (const OpenMemory& open : engineRuns.at(which)) {
            engineMs.append(open.openMs);
            enginePeak.append(open.peakKiB / 1024.0);
        }
        // Looks at the first run alone, and a mismatch only warns: the figures are still printed,
        // but the editor then did not show one row per language.
        const WindowRun& first = windowRuns.at(which).first();
        if (first.rows != first.languages)
            std::fprintf(stderr, "warning: the editor showed %d rows for %d languages\n", first.rows, first.languages);
        const double shown = medianOf([](const WindowRun& r) { return r.shownMs; });
        const double select = medianOf([](const WindowRun& r) { return r.selectMs; });
        const double peak = medianOf([](const WindowRun& r) { return r.peakKiB / 1024.0; });
        const double enginePeakMiB = median(enginePeak);
        printFigure(QStringLiteral("engine: open alone"), size, median(engineMs), enginePeakMiB);
        printFigure(QStringLiteral("window: open to painted tree"), size, shown,
                    medianOf([](const WindowRun& r) { return r.peakKiB / 1024.0; }));
        printFigure(QStringLiteral("window: its CPU"), size, medianOf([](const WindowRun& r) { return r.shownCpuMs; }));
        printFigure(QStringLiteral("window: select, editor painted"), size, select);
        printFigure(QStringLiteral("window: its CPU"), size,
                    medianOf([](const WindowRun& r) { return r.selectCpuMs; }));
        // The sum of the two medians, not the median of each run's sum: 400 ms and 50 ms print as
        // 450.
        printFigure(QStringLiteral("window: shown in all"), size, shown + select);
        std::printf("%-34s %-22s %9.0f MiB %9.2f x\n", "window: peak, to the engine's", qPrintable(size), peak,
                    peak / enginePeakMiB);
        std::printf("%-34s %-22s %9.0f MiB\n", "window: resident before the open", qPrintable(size),
                    medianOf([](const WindowRun& r) { return r.beforeKiB / 1024.0; }));
        // The order must match the names in the growth table below, which are paired with these
        // values by index.
        medians[which] = {median(engineMs), shown, select, shown + select, enginePeakMiB, peak};
    }
    if (sizes == 2) {
        static const char* const names[] = {"engine: open alone",
                                            "window: open to painted tree",
                                            "window: select, editor painted",
                                            "window: shown in all",
                                            "engine: peak",
                                            "window: peak"};
        // Larger size divided by smaller: 400 ms growing to 840 ms prints 2.10. A factor near 1
        // means the number of IDs hardly matters, one near 2 that the cost follows it.
        for (int i = 0; i < medians[0].size(); ++i)
            std::printf("growth: %-34s %6.2f\n", names[i], medians[1].at(i) / medians[0].at(i));
    }
    std::fflush(stdout);
    if (reporter.errors)
        throw std::runtime_error(std::to_string(reporter.errors) + " errors were reported");
}
