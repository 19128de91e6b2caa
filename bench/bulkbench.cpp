#include "bulkbench.h"

#include "benchutil.h"
#include "projectgenerator.h"
#include "savebench.h"

#include "core/error.h"
#include "exchange/translationstatistics.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertystring.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <array>
#include <cstdio>

namespace {

const QByteArray bulkResultTag = QByteArrayLiteral("bulk-figures");

/// The operations, in the order the child prints them; a framework measures some of them.
struct Operation
{
    const char* name;
    bool gettext; ///< measured on the gettext project, else on the i18next one
};
constexpr std::array<Operation, 6> operations{{
    {"delete a quarter: a range", false},
    {"delete a quarter: every fourth", false},
    {"delete unused translations", true},
    {"statistics, every language", true},
    {"move a quarter in folders", false},
    {"copy a quarter in folders", false},
}};

/// One run of one size: the open's peak, and each operation's time and peak (negative: not
/// measured in that project).
struct BulkRun
{
    double openPeakKiB = -1;
    std::array<double, operations.size()> ms{};
    std::array<double, operations.size()> cpuMs{}; ///< the process's CPU: a loaded host weighs less on it
    std::array<double, operations.size()> peakKiB{};
};

/// Runs the operation with the peak started afresh; its time and peak.
void measure(BulkRun& run, std::size_t which, const std::function<void()>& operation)
{
    const bool afresh = resetPeakResident();
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    operation();
    run.ms[which] = timer.nsecsElapsed() / 1e6;
    run.cpuMs[which] = processCpuMs() - cpuBefore;
    run.peakKiB[which] = afresh ? residentMiB(true) * 1024 : -1;
}

/// Undoes the operation and checks that every ID is back.
void undoAndCheck(Project& project, qsizetype ids)
{
    project.undoStack()->undo();
    require(collectConceptNodes(project.folderNode()).size() == ids, "undo did not bring every ID back");
}

void selectNodes(ProjectController& controller, const QList<TreeNode*>& nodes)
{
    controller.selectionModel()->setSelection(nodes);
}

/// Deletes a quarter of the IDs twice, as a range and as every fourth ID, each undone. (A
/// gettext project refuses to delete IDs: its files would bring them back.)
void runDeletes(ProjectController& controller, Project& project, BulkRun& run)
{
    const QList<ConceptNode*> ids = collectConceptNodes(project.folderNode());
    const qsizetype quarter = ids.size() / 4;
    require(quarter > 0, "no IDs to delete");

    // A range from the middle, as a translator selects it with the shift key.
    QList<TreeNode*> range;
    for (qsizetype i = quarter; i < 2 * quarter; ++i)
        range.append(ids.at(i));
    selectNodes(controller, range);
    measure(run, 0, [&] { controller.removeSelectedIds(); });
    require(collectConceptNodes(project.folderNode()).size() == ids.size() - quarter, "the range was not deleted");
    undoAndCheck(project, ids.size());

    QList<TreeNode*> everyFourth;
    for (qsizetype i = 0; i < ids.size(); i += 4)
        everyFourth.append(ids.at(i));
    selectNodes(controller, everyFourth);
    measure(run, 1, [&] { controller.removeSelectedIds(); });
    undoAndCheck(project, ids.size());
}

void runGettext(ProjectController& controller, Project& project, BulkRun& run)
{
    const QList<ConceptNode*> ids = collectConceptNodes(project.folderNode());

    // A quarter of the IDs lose their source text, without a step of their own.
    const QString source = project.primaryLanguageProperty()->value();
    for (qsizetype i = 2; i < ids.size(); i += 4) {
        for (Translation* translation : ids.at(i)->translationsForLanguage(source))
            translation->textProperty()->setValueWithoutUndo(QString());
    }
    project.undoStack()->clear();
    measure(run, 2, [&] { (void)controller.deleteUnusedTranslations(); });
    require(collectConceptNodes(project.folderNode()).size() < ids.size(), "no unused translation was deleted");
    undoAndCheck(project, ids.size());

    // What the statistics dialog counts, without its window.
    qsizetype words = 0;
    measure(run, 3, [&] {
        const QList<ConceptNode*> concepts = collectConceptNodes(project.folderNode());
        for (const LanguageStatistics& counted : countStatistics(concepts, project.languageCodes(LanguageSet::All)))
            words += counted.words;
    });
    require(words > 0, "the statistics counted no words");
}

void runNested(ProjectController& controller, Project& project, BulkRun& run)
{
    runDeletes(controller, project, run);
    const qsizetype ids = collectConceptNodes(project.folderNode()).size();
    // The first folders below the package's file that hold a quarter of the IDs together (the
    // file itself holds them all); the new folder goes beside them.
    const QList<std::pair<FolderNode*, qsizetype>> tops = topFolders(project);
    QList<TreeNode*> folders;
    qsizetype held = 0;
    for (qsizetype i = 0; i < tops.size() && held < ids / 4; ++i) {
        folders.append(tops.at(i).first);
        held += tops.at(i).second;
    }
    require(held > 0 && held < ids, "no folders that hold a quarter of the IDs");
    QStringList target = folders.first()->treePath();
    target.last() = QStringLiteral("bulkTarget");
    for (const bool copy : {false, true}) {
        selectNodes(controller, folders);
        TreeNode* folder = nullptr;
        measure(run, copy ? 5 : 4, [&] { folder = controller.copyOrMoveSelectedIds(target, copy); });
        require(folder && collectConceptNodes(folder).size() == held, "the folders did not arrive");
        undoAndCheck(project, ids);
    }
}

BulkRun readRun(const QList<QByteArray>& fields)
{
    BulkRun run;
    run.openPeakKiB = fields.at(0).toDouble();
    for (std::size_t i = 0; i < operations.size(); ++i) {
        run.ms[i] = fields.at(int(1 + 3 * i)).toDouble();
        run.cpuMs[i] = fields.at(int(2 + 3 * i)).toDouble();
        run.peakKiB[i] = fields.at(int(3 + 3 * i)).toDouble();
    }
    return run;
}

} // namespace

int runBulkChild(const QString& projectFile)
{
    try {
        PrintingReporter reporter;
        ProjectController controller(&reporter);
        OpenMemory open;
        const QSharedPointer<Project> project = openMeasured(controller, reporter, projectFile, &open);
        require(!project.isNull(), "the project does not open");
        BulkRun run;
        run.ms.fill(-1);
        run.cpuMs.fill(-1);
        run.peakKiB.fill(-1);
        run.openPeakKiB = open.peakKiB;
        if (project->frameworkProperty()->value() == QLatin1String("gettext"))
            runGettext(controller, *project, run);
        else
            runNested(controller, *project, run);
        require(reporter.errors == 0, "an operation reported an error");
        std::printf("%s %.0f", bulkResultTag.constData(), run.openPeakKiB);
        for (std::size_t i = 0; i < operations.size(); ++i)
            std::printf(" %.1f %.1f %.0f", run.ms[i], run.cpuMs[i], run.peakKiB[i]);
        std::printf("\n");
        std::fflush(stdout);
        return 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "bulk operations failed: %s\n", qPrintable(error.text()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bulk operations failed: %s\n", error.what());
    }
    return 1;
}

void benchBulk(const BenchProjectSpec& base, int runs)
{
    constexpr int sizes = 3;
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    // Per framework and size: the project file, opened and saved once as users keep it.
    const QStringList frameworks{QStringLiteral("gettext"), QStringLiteral("i18next")};
    QString projectFiles[2][sizes];
    PrintingReporter reporter;
    for (int f = 0; f < 2; ++f) {
        for (int s = 0; s < sizes; ++s) {
            BenchProjectSpec spec = base;
            spec.framework = frameworks.at(f);
            spec.ids = base.ids << s;
            const QString folder = dir.filePath(QStringLiteral("%1-%2").arg(spec.framework).arg(spec.ids));
            const BenchProject generated = generateBenchProject(folder, spec);
            ProjectController controller(&reporter);
            require(!controller.loadProject(generated.projectFile).isNull(), "the generated project does not open");
            require(controller.saveProject(generated.projectFile), "the generated project does not save");
            projectFiles[f][s] = generated.projectFile;
        }
    }

    // Alternating sizes, and which goes first, so that a host that slows down weighs on all.
    QList<BulkRun> measured[2][sizes];
    for (int r = 0; r < std::max(1, runs); ++r) {
        for (int k = 0; k < sizes; ++k) {
            const int s = r % 2 == 0 ? k : sizes - 1 - k;
            for (int f = 0; f < 2; ++f) {
                const QList<QByteArray> fields =
                    runSelfForResult({QStringLiteral("--") + QLatin1String(bulkChildOption), projectFiles[f][s]},
                                     bulkResultTag, int(1 + 3 * operations.size()));
                measured[f][s].append(readRun(fields));
            }
        }
    }

    std::printf("bulk operations, %d alternating runs, one process each, %d languages: median ms at %d / %d / %d IDs, "
                "factor of each doubling, the same of the process's CPU, peak beside the open's at the largest\n",
                std::max(1, runs), base.languages, base.ids, base.ids * 2, base.ids * 4);
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const int f = operations[i].gettext ? 0 : 1;
        double ms[sizes];
        double cpu[sizes];
        for (int s = 0; s < sizes; ++s) {
            QList<double> values;
            QList<double> cpuValues;
            for (const BulkRun& run : measured[f][s]) {
                values.append(run.ms[i]);
                cpuValues.append(run.cpuMs[i]);
            }
            ms[s] = median(values);
            cpu[s] = median(cpuValues);
        }
        QList<double> peaks;
        for (const BulkRun& run : measured[f][sizes - 1]) {
            if (run.peakKiB[i] > 0 && run.openPeakKiB > 0)
                peaks.append(run.peakKiB[i] / run.openPeakKiB);
        }
        std::printf("bulk: %-32s %-8s %9.1f %9.1f %9.1f ms  x%5.2f x%5.2f  cpu %9.1f %9.1f %9.1f ms  x%5.2f x%5.2f  "
                    "peak %5.2fx open\n",
                    operations[i].name, qPrintable(frameworks.at(f)), ms[0], ms[1], ms[2],
                    ms[1] / std::max(0.01, ms[0]), ms[2] / std::max(0.01, ms[1]), cpu[0], cpu[1], cpu[2],
                    cpu[1] / std::max(0.01, cpu[0]), cpu[2] / std::max(0.01, cpu[1]),
                    peaks.isEmpty() ? -1.0 : median(peaks));
    }
    std::fflush(stdout);
    if (reporter.errors)
        throw std::runtime_error(std::to_string(reporter.errors) + " errors were reported");
}
