// Measures how the engine scales: opening, saving, editing and adding IDs in generated
// projects of a given size, exporting and importing them as CSV and workbooks, and GNU
// msgcat over the same PO files for comparison.

#include "benchutil.h"
#include "bulkbench.h"
#include "exchangebench.h"
#include "folderbench.h"
#include "growthbench.h"
#include "treesavebench.h"
#include "projectgenerator.h"
#include "savebench.h"
#include "windowbench.h"

#include "core/datadirectory.h"
#include "core/error.h"
#include "core/freedmemory.h"
#include "core/hugepagesstart.h"
#include "loaders/createfileloader.h"
#include "loaders/scripts/fileloader.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/itranslationsconsumer.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationimporterobject.h"
#include "model/treemanipulator.h"
#include "project/projectcontroller.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs the figures of one framework in a fixed order, since each stage builds on what the last one
// left on disk and in the open project. A non-empty only drops the first-save figure, and "open",
// "save" or "edit" also returns right after its own figure. The exchange and msgcat parts and the
// processes that edit every language come after those returns.
void benchFramework(const QString& framework, const BenchProjectSpec& base, int runs, bool exchange, bool wholeExchange,
                    const QString& only)
{
    BenchProjectSpec spec = base;
    spec.framework = framework;
    const QString size = QStringLiteral("%1 %2x%3").arg(framework).arg(spec.ids).arg(spec.languages);
    // The folder goes when the function returns. It is declared before the controllers, so it is
    // removed after them, and the generated paths hold until then.
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    const BenchProject generated = generateBenchProject(dir.path(), spec);

    // Shared by the controllers made in this process, so that its error count covers the whole
    // function. The check at the end turns a count above zero into a failure.
    PrintingReporter reporter;
    // The first open creates every ID from the files; saving stores the tree in the
    // project file, as a project that users keep has it.
    {
        // A controller of its own block: its project is released before the opens below are timed
        // and the memory is read.
        ProjectController controller(&reporter);
        require(!controller.loadProject(generated.projectFile).isNull(), "the generated project does not open");
        require(controller.saveProject(generated.projectFile), "the generated project does not save");
    }

    // The first save of the files as generated, whose keys are in the generator's order and not
    // in the one the save writes (as files of another tool): in a process of its own, each run on
    // a fresh copy of the project, before any save here puts the files in the save's order.
    if (only.isEmpty()) {
        // At least one run is made even when runs is 0 or negative, so the median below has a
        // value to work on. The loops further down use the same floor.
        QList<SaveFigures> firstSaves;
        for (int run = 0; run < std::max(1, runs); ++run) {
            // A new folder per run, because the child's save rewrites the files: a second run on
            // the same copy would find them in the save's order already.
            QTemporaryDir copy;
            require(copy.isValid(), "no temporary folder");
            firstSaves.append(measureEditAllInChild(copyBenchProject(generated, copy.path()).projectFile));
        }
        printSaveFigures(QStringLiteral("first save, other order"), size, medianFigures(firstSaves));
    }

    double openMs = 0;
    double memory = 0;
    {
        // Holds the opened controller beyond the lambda that makes it, as the memory figure and
        // the ID count below need a project that is still open. The preparation step empties the
        // list, so the projects of several runs do not pile up in it.
        QList<QSharedPointer<ProjectController>> kept;
        openMs = medianMs(
            runs, [&] { kept.clear(); },
            [&] {
                auto controller = QSharedPointer<ProjectController>::create(&reporter);
                require(!controller->loadProject(generated.projectFile).isNull(), "open failed");
                kept.append(controller);
            });
        // Read while kept still holds the project. After this block the controller is gone and the
        // figure would no longer describe an open project.
        memory = residentMiB(true);
        const int ids = int(collectConceptNodes(kept.first()->project()->folderNode()).size());
        // Whole-number arithmetic: for 20000 IDs the limit is 18000, so 17999 loaded IDs print the
        // warning and 18000 do not. It goes to stderr and the run carries on, which keeps the
        // table on stdout unbroken.
        if (ids < spec.ids * 9 / 10)
            std::fprintf(stderr, "warning: only %d of %d IDs were loaded\n", ids, spec.ids);
    }
    printFigure(QStringLiteral("open"), size, openMs, memory);
    // The same open measured in a process that does nothing else, so that memory left over from
    // the runs above does not count towards it.
    printOpenMemory(size, measureOpenInChild(generated.projectFile));
    if (only == QLatin1String("open"))
        return;

    // This controller and its project serve the rest of the function: the saves, the edits, the
    // added IDs and the save compared with msgcat work on one tree, in this order.
    ProjectController controller(&reporter);
    const QSharedPointer<Project> project = controller.loadProject(generated.projectFile);
    require(!project.isNull(), "open failed");

    // Filled by the medianMs call below through the pointer, so it has to be printed after that
    // call. No save may come between the open above and that call, or the figure would no longer
    // be that of the first save.
    double firstSaveMs = 0;
    printFigure(QStringLiteral("save unchanged"), size,
                medianMs(
                    runs, nullptr, [&] { require(controller.saveProject(generated.projectFile), "save failed"); },
                    &firstSaveMs));
    // The first save after the open works out every file; later ones only the files whose
    // inputs changed, where the loader knows them.
    printFigure(QStringLiteral("save: first after the open"), size, firstSaveMs);
    if (only == QLatin1String("save"))
        return;

    // These are raw pointers into the project's tree. The first of them is edited again in each
    // run of the figure below, while project keeps the tree open.
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
    ConceptNode* conceptNode = ids.isEmpty() ? nullptr : ids.first();
    // Checked here because the edit below takes translation 0 without looking, and an empty
    // project has no ID to take it from.
    require(conceptNode && conceptNode->translations()->count() > 0, "no translation to edit");
    // Counts up over the runs, giving "Edited 1", "Edited 2" and so on. With a constant text the
    // second run would set what is already there, and its save would have no change to write.
    int edit = 0;
    printFigure(QStringLiteral("edit one translation and save"), size,
                medianMs(
                    runs,
                    [&] {
                        Translation* translation = conceptNode->translations()->at(0);
                        translation->setText(QStringLiteral("Edited %1").arg(++edit), QStringLiteral("edit"));
                    },
                    [&] { require(controller.saveProject(generated.projectFile), "save failed"); }));
    if (only == QLatin1String("edit"))
        return;
    // Every file but the source language's written again, as after a day's work in each.
    int round = 0;
    // The rising round hands editEveryLanguage a new number in each run. The edits are made in the
    // preparation step and the save in the measured one. The result is kept in a variable since
    // the msgcat ratio further down divides it.
    const double editAllMs = medianMs(
        runs, [&] { editEveryLanguage(*project, ++round); },
        [&] { require(controller.saveProject(generated.projectFile), "save failed"); });
    printFigure(QStringLiteral("edit every language and save"), size, editAllMs);

    GUndoStack* stack = project->undoStack();
    // Files of unnested keys hold no folders: there the IDs' paths are their names.
    const FrameworkFileFormat* format = project->fileFormat();
    // Without a file format the project counts as nested, and without framework information the
    // delimiter stays empty. Both pointers are tested because either may be null.
    const bool flat = format && format->isFlat();
    const QString delimiter = project->frameworkInfo() ? project->frameworkInfo()->delimiter() : QString();
    QList<double> addTimes;
    QList<double> undoTimes;
    // Adding and undoing have to take turns, so each is timed as a single run and the medians are
    // formed from the two lists afterwards. The undo also brings the tree back to its former size
    // before the next run adds its IDs.
    for (int run = 0; run < std::max(1, runs); ++run) {
        // A prefix per run, "bench0", "bench1" and so on, keeps the IDs of one run apart from
        // those of another.
        const QString prefix = QStringLiteral("bench%1").arg(run);
        addTimes.append(medianMs(1, nullptr, [&] {
            // Groups the 1000 additions into one macro, which is what lets a single undo() below
            // take them back together. The guard ends with the lambda, so closing the macro is
            // part of the measured time.
            GUndoMacroGuard guard(stack, QStringLiteral("add IDs"), true);
            TreeManipulator manipulator(project);
            for (int i = 0; i < 1000; ++i) {
                // Spreads the IDs over ten groups of 100: in run 0, i = 27 gives bench0, group7,
                // id27. For a flat format with the delimiter "." the three parts become the one
                // name "bench0.group7.id27".
                QStringList path{prefix, QStringLiteral("group%1").arg(i % 10), QStringLiteral("id%1").arg(i)};
                if (flat)
                    path = QStringList{path.join(delimiter)};
                // "main" is the package that the generated project file declares, so the new IDs
                // land beside the generated ones.
                const auto result = manipulator.addConcept(QStringList{QStringLiteral("main")} + path);
                require(result.first != nullptr, "adding an ID failed");
            }
        }));
        undoTimes.append(medianMs(1, nullptr, [&] { stack->undo(); }));
    }
    printFigure(QStringLiteral("add 1000 IDs"), size, median(addTimes));
    printFigure(QStringLiteral("undo adding 1000 IDs"), size, median(undoTimes));

    if (exchange)
        benchExchange(project, framework, runs);
    // Works from the project file and not from the project open here, so it sees the state of the
    // last save: the added IDs were undone and are not in it.
    if (wholeExchange)
        benchWholeExchange(generated.projectFile, size, runs);

    // Stays at -1 when msgcat does not run, for another framework or a missing program. The test
    // for a value above 0 near the end then leaves out the CPU ratios, and it also prevents a
    // division by a measured 0.
    double msgcatCpu = -1;
    if (framework == QLatin1String("gettext")) {
        const QString msgcat = QStandardPaths::findExecutable(QStringLiteral("msgcat"));
        if (msgcat.isEmpty()) {
            std::printf("msgcat not found: no comparison\n");
        } else {
            // msgcat reads each file and writes it once; one run over every file of the project.
            const double cpuBefore = childrenCpuMs();
            const double msgcatMs = medianMs(runs, nullptr, [&] {
                // The output goes to a name of its own beside the source, for example
                // de-DE.po.msgcat. The source stays as it is, so each run and the saves that
                // follow read the same input.
                for (const QString& file : generated.translationFiles)
                    runProgramMs(msgcat, {QStringLiteral("-o"), file + QStringLiteral(".msgcat"), file});
            });
            // A mean and not a median, as the counter covers the runs together: 1200 ms of CPU
            // over 3 runs gives 400 ms.
            const double msgcatCpuMs = (childrenCpuMs() - cpuBefore) / std::max(1, runs);
            // Timed again here instead of reusing the earlier figure, close to the msgcat runs it
            // is divided by. Nothing is edited between these saves.
            const double saveMs =
                medianMs(runs, nullptr, [&] { require(controller.saveProject(generated.projectFile), "save failed"); });
            printFigure(QStringLiteral("msgcat read+write all files"), size, msgcatMs);
            // The engine's time is the numerator: 500 ms against msgcat's 1000 ms prints 0.50, so
            // a value below 1 means the engine was faster. The other ratios read the same way.
            std::printf("%-34s %-22s %12.2f\n", "ratio open/msgcat", qPrintable(size), openMs / msgcatMs);
            std::printf("%-34s %-22s %12.2f\n", "ratio save/msgcat", qPrintable(size), saveMs / msgcatMs);
            printFigure(QStringLiteral("msgcat: CPU"), size, msgcatCpuMs);
            std::printf("%-34s %-22s %12.2f\n", "ratio edit all+save/msgcat", qPrintable(size), editAllMs / msgcatMs);
            msgcatCpu = msgcatCpuMs;
        }
    }

    // In processes of their own, which write the files: last, once this one saves no more.
    QList<SaveFigures> editedAlone;
    // The runs share one project, so each child opens what the one before it saved. That differs
    // from the first-save figure above, which needs a fresh copy per run.
    for (int run = 0; run < std::max(1, runs); ++run)
        editedAlone.append(measureEditAllInChild(generated.projectFile));
    const SaveFigures editAlone = medianFigures(editedAlone);
    printSaveFigures(QStringLiteral("open alone, edit all, save"), size, editAlone);
    if (msgcatCpu > 0) {
        // Two CPU ratios with the same divisor: this one counts the save alone, the next the
        // child's whole process with its start and open. That is nearer to msgcat, whose CPU
        // figure also covers the start of the program and the reading.
        std::printf("%-34s %-22s %12.2f\n", "ratio CPU edit all+save/msgcat", qPrintable(size),
                    editAlone.saveCpuMs / msgcatCpu);
        std::printf("%-34s %-22s %12.2f\n", "ratio CPU open+edit+save/msgcat", qPrintable(size),
                    editAlone.processCpuMs / msgcatCpu);
    }
    // Errors that reach the reporter do not stop the run by themselves. Throwing here lets main
    // print the count and end with exit code 1.
    if (reporter.errors)
        throw std::runtime_error(std::to_string(reporter.errors) + " errors were reported");
}

/// Keeps the length of what a loader reports, and nothing else.
class CountingConsumer : public IgnoringTranslationsConsumer
{
public:
    // Goes on counting over every load that uses the same consumer, so after three runs it holds
    // three times the length of the file's texts.
    qsizetype characters = 0;
    void addTranslation(const QStringList&, const QString&, const QString&, const QString& text) override
    {
        // Counts UTF-16 units, as QString::size() does, and not the bytes of the file.
        characters += text.size();
    }
};

/// Loading and saving a .properties file whose one value has the given size: both must grow
/// linearly with it.
void benchLongValue(int megabytes, int runs)
{
    const QString size = QStringLiteral("prop-files %1 MB value").arg(megabytes);
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    const QString path = dir.filePath(QStringLiteral("messages_de.properties"));
    QByteArray value;
    const QByteArray piece("Ein langer Text mit \\u00e4 und \\n Umbruch, = und : darin. ");
    // Room for the target and one more piece, since the loop stops at the first size that reaches
    // the target and may pass it by less than one piece. The value is thus built without growing
    // its buffer again.
    value.reserve(megabytes * 1024 * 1024 + piece.size());
    while (value.size() < megabytes * 1024 * 1024)
        value += piece;
    {
        // The inner block closes the file, which writes out what is still buffered before the
        // loader reads it.
        QFile file(path);
        require(file.open(QIODevice::WriteOnly), "cannot write the file");
        // The key "long" comes last and the file ends with one line feed. The cutting of the text
        // below relies on both.
        file.write("# one long value\nshort=kurz\nlong=" + value + "\n");
    }
    const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("prop-files"));
    // The load and export calls below belong to FileLoader and not to the interface that
    // createFileLoader returns. The raw pointer is valid as long as loader holds the object.
    auto* scriptLoader = dynamic_cast<FileLoader*>(loader.data());
    require(scriptLoader, "no script loader");
    const QString encoding = QStringLiteral("ISO-8859-1");
    CountingConsumer consumer;
    printFigure(QStringLiteral("load"), size, medianMs(runs, nullptr, [&] {
                    // A new importer for each run, so that the check below sees the errors of this
                    // load alone.
                    TranslationImporterObject importer(&consumer);
                    importer.setFile(path);
                    importer.setLanguage(QStringLiteral("de"), false);
                    scriptLoader->loadTranslationFile(path, QString(), &importer, encoding);
                    require(importer.errors().isEmpty(), "the file does not load");
                }));
    const QString existing = FileLoader::readFileForScript(path, encoding);
    // Takes what follows the first "long=", which is the key: the comment line has "long value"
    // without an equals sign. Removing the last character drops the line feed that ends the file,
    // leaving the bare value.
    const QString text = existing.section(QStringLiteral("long="), 1).chopped(1);
    // This item repeats the file's own entry, so in each save one of the two is unchanged and the
    // other, the long one, is edited.
    FileLoader::ExportItem shortItem;
    shortItem.segments = QStringList{QStringLiteral("short")};
    shortItem.text = QStringLiteral("kurz");
    FileLoader::ExportItem longItem;
    longItem.segments = QStringList{QStringLiteral("long")};
    int edit = 0;
    printFigure(QStringLiteral("save after an edit"), size, medianMs(runs, nullptr, [&] {
                    // An edited text is escaped and written afresh, not copied from the file.
                    longItem.text = QString::number(++edit) + text;
                    // The export receives the same existing text in each run and returns the new
                    // one as a string. Nothing is written to the path, so the runs do not build on
                    // each other.
                    const QString saved =
                        scriptLoader->exportToScript({{QStringLiteral("encoding"), encoding}}, path,
                                                     QStringLiteral("de"), false, {shortItem, longItem}, existing);
                    // The value is plain ASCII, so its size in bytes is also its number of
                    // characters. An output that contains the edited value beside the keys has to
                    // be longer than that.
                    require(saved.size() > value.size(), "nothing saved");
                }));
}

/// The process of measureOpenInChild: one open and nothing else.
int runOpenChild(const QString& projectFile)
{
    OpenMemory memory;
    // The baseline has to be read before the controller exists, so that the open can be told apart
    // from the bare process. The factor turns MiB into KiB: 50 MiB become 51200.
    memory.beforeKiB = residentMiB(false) * 1024;
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    // A null project ends the process with exit code 1 and without the result line, so a failed
    // open does not pass for a figure.
    if (openMeasured(controller, reporter, projectFile, &memory).isNull())
        return 1;
    // Read straight after the open and before printing. As CPU time of the process it includes the
    // start-up as well as the open.
    memory.cpuMs = processCpuMs();
    printOpenChildResult(memory);
    return 0;
}

} // namespace

// Goes through three stages: the memory set-up, the internal child options, which return at once,
// and the modes for users. Writing a project and the bulk figures return by themselves; the
// remaining modes share one try block. The exit code is 0 on success and 1 when a benchmark
// throws.
int main(int argc, char** argv)
{
    // As the program sets it up: the memory figures depend on it.
    startWithHugePages(argv);
    setUpAllocator();
    // The window's process makes an application object of the program's own.
    for (int i = 1; i < argc; ++i) {
        // The raw arguments are searched because the parser works on an application object, and a
        // Qt process can have just one at a time. The search therefore has to come before the
        // QCoreApplication below.
        if (qstrcmp(argv[i], windowChildOption) == 0)
            return runWindowChild(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures opening, editing and saving of generated projects."));
    parser.addHelpOption();
    QCommandLineOption idsOption(QStringLiteral("ids"), QStringLiteral("Number of IDs (default 20000)."),
                                 QStringLiteral("n"), QStringLiteral("20000"));
    QCommandLineOption languagesOption(QStringLiteral("languages"), QStringLiteral("Number of languages (default 20)."),
                                       QStringLiteral("n"), QStringLiteral("20"));
    QCommandLineOption runsOption(QStringLiteral("runs"),
                                  QStringLiteral("Runs per figure; the median is printed (default 3)."),
                                  QStringLiteral("n"), QStringLiteral("3"));
    QCommandLineOption frameworkOption(
        QStringLiteral("framework"),
        QStringLiteral(
            "gettext, i18next, xliff, generic-yaml, laravel or prop-files; repeatable (default: the first three)."),
        QStringLiteral("id"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("The data folder with the loader scripts."),
                                  QStringLiteral("dir"));
    QCommandLineOption longValueOption(QStringLiteral("long-value"),
                                       QStringLiteral("Also load and save a .properties file with one value of n MB."),
                                       QStringLiteral("n"));
    QCommandLineOption onlyOption(
        QStringLiteral("only"),
        QStringLiteral("Stops after the figure named: open, save or edit (for profiling and growth)."),
        QStringLiteral("figure"));
    QCommandLineOption poFolderOption(
        QStringLiteral("po-folder"),
        QStringLiteral("Also measures this folder of PO files (one domain in many languages): binding, open, save, "
                       "against msgcat. The files are copied first, never written."),
        QStringLiteral("dir"));
    QCommandLineOption samplePoFolderOption(
        QStringLiteral("sample-po-folder"),
        QStringLiteral("Measures the folder mode on n generated PO files of --ids IDs each."), QStringLiteral("n"));
    QCommandLineOption noExchangeOption(QStringLiteral("no-exchange"),
                                        QStringLiteral("Leaves out the CSV and workbook figures."));
    QCommandLineOption wholeExchangeOption(
        QStringLiteral("whole-exchange"),
        QStringLiteral(
            "Also exports every ID in every language as CSV and as a workbook and imports each file, each in "
            "a process of its own: time, CPU and peak side by side (e.g. --ids 2646 --languages 119 for "
            "the size of the GTK catalogues); with --growth the workbook's at both sizes. The folder mode "
            "measures them unless --no-exchange is given."));
    // The project is the option's value and the other three arguments are positional. They are
    // read by index further down, so their order is part of the agreement between parent and
    // child.
    QCommandLineOption exchangeChild(QLatin1String(exchangeChildOption),
                                     QStringLiteral("Exports or imports the whole project and prints the figures "
                                                    "(internal; arguments: kind, file, export or import)."),
                                     QStringLiteral("project"));
    // Leaves the option out of --help and nothing more: it is parsed like the others, which the
    // processes started for single runs depend on.
    exchangeChild.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption openChild(QLatin1String(openChildOption),
                                 QStringLiteral("Only opens the project and prints its memory figures (internal)."),
                                 QStringLiteral("project"));
    openChild.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption openWrapperOption(
        QStringLiteral("open-wrapper"),
        QStringLiteral("Runs the process that only opens under this command, e.g. \"heaptrack\" (for profiling)."),
        QStringLiteral("command"));
    QCommandLineOption growthOption(
        QStringLiteral("growth"),
        QStringLiteral("Measures each framework at --ids and at twice as many IDs instead, alternating between them, "
                       "one process per run: open, memory, saves and an edit, with the factors."));
    QCommandLineOption cycleChild(
        QLatin1String(cycleChildOption),
        QStringLiteral("Opens, saves and edits the project and prints the figures (internal)."),
        QStringLiteral("project"));
    cycleChild.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption windowOption(
        QStringLiteral("window"),
        QStringLiteral("Measures the program's window instead (gettext unless --framework is given): open to the "
                       "painted ID tree, an ID selected with every language shown, peak memory, beside the engine's "
                       "open; with --growth also at twice the IDs."));
    QCommandLineOption windowImportOption(
        QStringLiteral("window-import"),
        QStringLiteral("Measures the window's Import of a workbook of the whole project beside the engine's import "
                       "of the same file (gettext unless --framework is given), each run a process of its own."));
    QCommandLineOption treeSaveOption(
        QStringLiteral("tree-save"),
        QStringLiteral("Measures the save after a change to the ID tree (rename, move, copy, delete, an added "
                       "language) beside the save after a text change, at --ids, twice and four times as many "
                       "IDs (i18next unless --framework is given)."));
    QCommandLineOption treeChangeChild(QLatin1String(treeChangeChildOption),
                                       QStringLiteral("Opens the project, changes it as the second argument says and "
                                                      "saves (internal)."),
                                       QStringLiteral("project"));
    treeChangeChild.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption editAllChild(QLatin1String(editAllChildOption),
                                    QStringLiteral("Opens the project, edits every language and saves (internal)."),
                                    QStringLiteral("project"));
    editAllChild.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption bindChild(QLatin1String(bindChildOption),
                                 QStringLiteral("Binds the folder's PO files and saves the project as the file given "
                                                "as the first argument (internal)."),
                                 QStringLiteral("folder"));
    bindChild.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption writeProjectOption(
        QStringLiteral("write-project"),
        QStringLiteral("Only writes the first framework's project of --ids IDs into this folder, saved once as the "
                       "figures use it, and prints its project file (for profiling the processes of one figure)."),
        QStringLiteral("dir"));
    QCommandLineOption moDomainOption(
        QStringLiteral("mo-domain"),
        QStringLiteral("Measures the folder mode on PO files made of this domain's compiled catalogues on this system "
                       "(/usr/share/locale/*/LC_MESSAGES/NAME.mo, with msgunfmt and msgcat), e.g. gtk30."),
        QStringLiteral("name"));
    QCommandLineOption bulkOption(
        QStringLiteral("bulk"),
        QStringLiteral("Measures the bulk operations instead (deleting, moving and copying a quarter of the IDs, "
                       "deleting unused translations, the statistics) at --ids, twice and four times as many IDs, "
                       "alternating, one process per run, with the factor of each doubling."));
    QCommandLineOption bulkChild(QLatin1String(bulkChildOption),
                                 QStringLiteral("Opens the project, runs the bulk operations and prints the figures "
                                                "(internal)."),
                                 QStringLiteral("project"));
    bulkChild.setFlags(QCommandLineOption::HiddenFromHelp);
    // An option missing from these two lists is unknown to the parser, which then rejects it on
    // the command line. Declaring the object above is not enough.
    parser.addOptions({bulkOption, bulkChild});
    parser.addOptions({idsOption,       languagesOption,  runsOption,         frameworkOption,   dataOption,
                       longValueOption, noExchangeOption, onlyOption,         poFolderOption,    samplePoFolderOption,
                       growthOption,    openChild,        cycleChild,         openWrapperOption, editAllChild,
                       bindChild,       moDomainOption,   writeProjectOption, windowOption,      wholeExchangeOption,
                       exchangeChild,   treeSaveOption,   treeChangeChild,    windowImportOption});
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees arguments that were parsed.
    parser.process(app);
    // The script compiler's notes on the bundled libraries are no figures.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));

    // A folder given with --data wins over the one built in through LX_BENCH_DATA_DIR. This comes
    // before the child options because the children open projects too and need the loader scripts.
    if (parser.isSet(dataOption))
        setDataDirectory(parser.value(dataOption));
#ifdef LX_BENCH_DATA_DIR
    else
        setDataDirectory(QStringLiteral(LX_BENCH_DATA_DIR));
#endif

    // The child options are handled before the table's heading is printed, so that the heading
    // does not mix with the figures a child prints for its parent.
    if (parser.isSet(openChild))
        return runOpenChild(parser.value(openChild));
    if (parser.isSet(bulkChild))
        return runBulkChild(parser.value(bulkChild));
    if (parser.isSet(exchangeChild)) {
        // value() gives an empty string for a missing argument instead of failing. Anything but
        // "import" in third place means export.
        const QStringList arguments = parser.positionalArguments();
        return runExchangeChild(parser.value(exchangeChild), arguments.value(0), arguments.value(1),
                                arguments.value(2) == QLatin1String("import"));
    }
    if (parser.isSet(cycleChild))
        return runCycleChild(parser.value(cycleChild),
                             parser.positionalArguments().value(0, QStringLiteral("1")).toInt());
    if (parser.isSet(editAllChild))
        return runEditAllChild(parser.value(editAllChild),
                               parser.positionalArguments().value(0, QStringLiteral("1")).toInt());
    if (parser.isSet(treeChangeChild))
        return runTreeChangeChild(parser.value(treeChangeChild), parser.positionalArguments().value(0));
    if (parser.isSet(bindChild)) {
        // An exception that left main would end the child abnormally. Here it becomes a message on
        // stderr and exit code 1.
        try {
            return runBindChild(parser.value(bindChild), parser.positionalArguments().value(0));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "binding failed: %s\n", error.what());
            return 1;
        }
    }
    if (parser.isSet(openWrapperOption))
        setOpenChildWrapper(parser.value(openWrapperOption).split(QLatin1Char(' '), Qt::SkipEmptyParts));

    BenchProjectSpec spec;
    // toInt() returns 0 for text that is no number. With 0 languages the generator throws, while 0
    // runs are raised to one by the loops in benchFramework.
    spec.ids = parser.value(idsOption).toInt();
    spec.languages = parser.value(languagesOption).toInt();
    const int runs = parser.value(runsOption).toInt();
    QStringList frameworks = parser.values(frameworkOption);
    // Folder modes bring their own PO files. They, and --long-value, therefore switch off the
    // default frameworks: without --framework the loop below has nothing to do, and with it both
    // are measured.
    const bool folderMode =
        parser.isSet(poFolderOption) || parser.isSet(samplePoFolderOption) || parser.isSet(moDomainOption);
    // The defaults are tried in this order, and the first that applies fills the list, which makes
    // the later tests fail. With both --window and --tree-save and no framework the list is thus
    // gettext.
    if (frameworks.isEmpty() && (parser.isSet(windowOption) || parser.isSet(windowImportOption)))
        frameworks = {QStringLiteral("gettext")};
    if (frameworks.isEmpty() && parser.isSet(treeSaveOption))
        frameworks = {QStringLiteral("i18next")};
    if (frameworks.isEmpty() && !parser.isSet(longValueOption) && !folderMode)
        frameworks = {QStringLiteral("gettext"), QStringLiteral("i18next"), QStringLiteral("xliff")};

    if (parser.isSet(writeProjectOption)) {
        try {
            // The fallback is needed because the list can be empty here, for instance when
            // --long-value is given as well.
            spec.framework = frameworks.value(0, QStringLiteral("gettext"));
            // Written into the folder the user names and not into a temporary one, so the project
            // is still there after this process ends.
            const BenchProject generated = generateBenchProject(parser.value(writeProjectOption), spec);
            PrintingReporter reporter;
            ProjectController controller(&reporter);
            require(!controller.loadProject(generated.projectFile).isNull(), "the generated project does not open");
            // Saving once stores the tree in the project file and puts the translation files in
            // the save's order, the state that most figures start from.
            require(controller.saveProject(generated.projectFile), "the generated project does not save");
            // The path stands alone on stdout and errors go to stderr, so a script can take the
            // output as it is.
            std::printf("%s\n", qPrintable(generated.projectFile));
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
            return 1;
        }
    }
    if (parser.isSet(bulkOption)) {
        try {
            // The spec is passed with the framework it was constructed with, so --framework has no
            // influence on this mode.
            benchBulk(spec, runs);
            return 0;
        } catch (const Error& error) {
            // Error carries its message as a QString from text() and so has a handler of its own,
            // placed before the general one.
            std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(error.text()));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        }
        return 1;
    }
    // The heading fits the rows of name, size, median and memory. It is left out for --growth by
    // itself and for --tree-save, but printed for --window even when --growth is given with it.
    if ((!parser.isSet(growthOption) || parser.isSet(windowOption)) && !parser.isSet(treeSaveOption))
        std::printf("%-34s %-22s %15s %13s\n", "figure", "size", "median", "memory");
    try {
        for (const QString& framework : frameworks) {
            // The order of the tests decides when several modes are given: tree-save, then
            // window-import, window and growth, and last the plain figures. Each framework is
            // measured in one mode, with --growth acting as a setting of --window when both are
            // present.
            if (parser.isSet(treeSaveOption))
                benchTreeSaves(framework, spec, runs);
            else if (parser.isSet(windowImportOption))
                benchWindowImport(framework, spec, runs);
            else if (parser.isSet(windowOption))
                benchWindow(framework, spec, runs, parser.isSet(growthOption));
            else if (parser.isSet(growthOption))
                benchGrowth(framework, spec, runs, parser.isSet(wholeExchangeOption));
            else
                benchFramework(framework, spec, runs, !parser.isSet(noExchangeOption),
                               parser.isSet(wholeExchangeOption), parser.value(onlyOption));
        }
        // Not an alternative to the loop above: the long value and the three folder modes run
        // after it, and several of them can be given in one call.
        if (parser.isSet(longValueOption))
            benchLongValue(parser.value(longValueOption).toInt(), runs);
        // Serves the folder modes below, whose errors are added up and checked once at the end.
        // benchFramework has a reporter of its own and does its own check.
        PrintingReporter reporter;
        if (parser.isSet(poFolderOption))
            benchPoFolder(parser.value(poFolderOption), runs, &reporter, !parser.isSet(noExchangeOption));
        if (parser.isSet(samplePoFolderOption)) {
            // Declared inside the branch, so the generated files exist until benchPoFolder has
            // returned and are removed before the next mode starts.
            QTemporaryDir sample;
            require(sample.isValid(), "no temporary folder");
            writeSamplePoFolder(sample.path(), spec.ids, parser.value(samplePoFolderOption).toInt());
            benchPoFolder(sample.path(), runs, &reporter, !parser.isSet(noExchangeOption));
        }
        if (parser.isSet(moDomainOption)) {
            QTemporaryDir catalogues;
            require(catalogues.isValid(), "no temporary folder");
            // The result is compared with 0 so that a domain without catalogues here ends with a
            // clear message instead of figures for an empty folder.
            require(writeCatalogueFolder(catalogues.path(), parser.value(moDomainOption)) > 0,
                    "no compiled catalogue of that domain on this system");
            benchPoFolder(catalogues.path(), runs, &reporter, !parser.isSet(noExchangeOption));
        }
        if (reporter.errors)
            throw std::runtime_error(std::to_string(reporter.errors) + " errors were reported");
    } catch (const Error& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(error.text()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
