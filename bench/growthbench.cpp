/*
 * Shows how the cost of opening, saving, binding and exchanging grows when a project has twice the
 * IDs. benchGrowth generates a small and a large project and measures them in turn through child
 * processes, gathering one Cycle per run and size. Part of a Cycle comes from runCycleChild, which
 * runs in a process of its own and prints one tagged line that runCycle reads back by position.
 * The medians of both sizes are then printed side by side with the factor between them.
 */
#include "growthbench.h"

#include "benchutil.h"
#include "exchangebench.h"
#include "folderbench.h"
#include "projectgenerator.h"
#include "savebench.h"

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Starts the child's result line and is what the parent asks for, so both sides must use this same
// constant.
const QByteArray cycleResultTag = "cycle-child-result";

/// What one run measured.
struct Cycle
{
    // Its count of translations is also the divisor for the memory figures per translation, those
    // of the other children included.
    OpenMemory open;
    double firstSaveMs = 0;
    double saveMs = 0;
    double editMs = 0;
    /// Open, one text of every language edited, save: in a process of its own.
    SaveFigures editAll;
    /// The same on a fresh copy of the files as generated, whose keys are in another order than
    /// the save writes: the first save of files from another tool.
    SaveFigures firstSaveOtherOrder;
    /// The project's PO files bound to a new project, and its first save (gettext only).
    SaveFigures bind;
    /// The whole project exported as a workbook and imported again, each in a process of its own.
    WholeWorkbook workbook;
};

// Runs this program again with the child option and fills the seven figures the child prints;
// benchGrowth adds the rest of the Cycle. The fields are known by position alone, so a new one
// needs the printf in runCycleChild, the count 7 and the indexes here changed together.
Cycle runCycle(const QString& projectFile)
{
    const QList<QByteArray> fields =
        runSelfForResult({QStringLiteral("--") + QLatin1String(cycleChildOption), projectFile}, cycleResultTag, 7);
    Cycle cycle;
    cycle.open.openMs = fields.at(0).toDouble();
    cycle.open.peakKiB = fields.at(1).toDouble();
    cycle.open.afterKiB = fields.at(2).toDouble();
    cycle.open.translations = fields.at(3).toLongLong();
    cycle.firstSaveMs = fields.at(4).toDouble();
    cycle.saveMs = fields.at(5).toDouble();
    cycle.editMs = fields.at(6).toDouble();
    return cycle;
}

} // namespace

// Opens the project once and saves it several times in the same process, so the first save after
// the open can be told from the later ones. Returns 1 without a result line when the open, a save
// or the edit's preconditions fail, and 0 once the line is printed.
int runCycleChild(const QString& projectFile, int edits)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    Cycle cycle;
    const QSharedPointer<Project> project = openMeasured(controller, reporter, projectFile, &cycle.open);
    if (project.isNull())
        return 1;
    bool saved = true;
    cycle.firstSaveMs = medianMs(1, nullptr, [&] { saved = controller.saveProject(projectFile); });
    // After a failed save the && skips the later ones. Their times then mean nothing, but the
    // check of saved below returns before they are printed.
    cycle.saveMs = medianMs(1, nullptr, [&] { saved = saved && controller.saveProject(projectFile); });
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
    // The edit below takes the first translation of the first ID, so a project without either
    // cannot be measured.
    if (ids.isEmpty() || ids.first()->translations()->count() == 0)
        return 1;
    Translation* translation = ids.first()->translations()->at(0);
    // More than one edit is for a profiler, which then sees the edit's saves above the rest;
    // their median is printed.
    QList<double> editMs;
    // The suffix is added to the current text: with two edits "Save" becomes "Save (edited)
    // (edited)", so every save has a change to write.
    for (int edit = 0; edit < std::max(1, edits); ++edit) {
        // Another text than any earlier run left in the file.
        translation->setText(translation->text() + QStringLiteral(" (edited)"), QStringLiteral("edit"));
        // The text is set outside the lambda, so the time is that of the save alone.
        editMs.append(medianMs(1, nullptr, [&] { saved = saved && controller.saveProject(projectFile); }));
    }
    cycle.editMs = median(editMs);
    // A reported error voids the run even if every save returned true.
    if (!saved || reporter.errors)
        return 1;
    // Seven fields follow the tag: open time, peak, resident memory after, translations, first
    // save, unchanged save, edited save. An example is "cycle-child-result 812.4 250000 180000
    // 500000 95.0 40.2 41.7".
    std::printf("%s %.1f %.0f %.0f %lld %.1f %.1f %.1f\n", cycleResultTag.constData(), cycle.open.openMs,
                cycle.open.peakKiB, cycle.open.afterKiB, cycle.open.translations, cycle.firstSaveMs, cycle.saveMs,
                cycle.editMs);
    // Output to a pipe is buffered; flushing hands the line over before the project is torn down.
    std::fflush(stdout);
    return 0;
}

void benchGrowth(const QString& framework, const BenchProjectSpec& base, int runs, bool workbook)
{
    PrintingReporter reporter;
    BenchProjectSpec small = base;
    small.framework = framework;
    // Only the number of IDs differs: 1000 IDs in 10 languages become 2000 in the same 10, so
    // about twice the translations.
    BenchProjectSpec large = small;
    large.ids = small.ids * 2;
    // Declared at function level because the children open the projects in these folders until the
    // last run.
    QTemporaryDir smallDir;
    QTemporaryDir largeDir;
    require(smallDir.isValid() && largeDir.isValid(), "no temporary folder");
    QStringList projectFiles;
    QList<QStringList> translationFiles;
    // The files as generated, kept apart: the runs' saves put the others in the save's order.
    QTemporaryDir asGenerated[2];
    QList<BenchProject> generatedCopies;
    const bool binds = framework == QLatin1String("gettext");
    // The order of this list fixes the index used from here on: 0 is the small project and 1 the
    // large, in projectFiles, translationFiles, generatedCopies and cycles.
    for (const auto& [spec, dir] : {std::pair{small, &smallDir}, std::pair{large, &largeDir}}) {
        const BenchProject generated = generateBenchProject(dir->path(), spec);
        translationFiles.append(generated.translationFiles);
        // As in the other figures, the project file holds the tree.
        ProjectController controller(&reporter);
        require(!controller.loadProject(generated.projectFile).isNull(), "the generated project does not open");
        require(controller.saveProject(generated.projectFile), "the generated project does not save");
        projectFiles.append(generated.projectFile);
        // The size of the list before the append picks the folder, 0 and then 1, so this must come
        // before generatedCopies grows.
        QTemporaryDir& kept = asGenerated[generatedCopies.size()];
        require(kept.isValid(), "no temporary folder");
        generatedCopies.append(copyBenchProject(generated, kept.path()));
    }

    QList<Cycle> cycles[2];
    for (int run = 0; run < std::max(1, runs); ++run) {
        // Which size goes first changes with every run as well.
        for (int i = 0; i < 2; ++i) {
            // Run 0 measures small then large, run 1 large then small, run 2 small first again. A
            // machine that slows down over time thus does not burden one size alone.
            const int which = (run + i) % 2;
            Cycle cycle = runCycle(projectFiles.at(which));
            cycle.editAll = measureEditAllInChild(projectFiles.at(which));
            {
                // The block removes the copy before the next measurement. Each run needs a new
                // one, since a save on a used copy would no longer be the first.
                QTemporaryDir copy;
                require(copy.isValid(), "no temporary folder");
                cycle.firstSaveOtherOrder =
                    measureEditAllInChild(copyBenchProject(generatedCopies.at(which), copy.path()).projectFile);
            }
            if (binds) {
                // The files as generated, each run: the first save may write them.
                QTemporaryDir copy;
                require(copy.isValid(), "no temporary folder");
                const QString folder = copy.filePath(QStringLiteral("locales"));
                QDir().mkpath(folder);
                for (const QString& file : translationFiles.at(which))
                    require(QFile::copy(file, QDir(folder).filePath(QFileInfo(file).fileName())),
                            "cannot copy a PO file");
                cycle.bind = measureBindInChild(folder, copy.filePath(QStringLiteral("project.lexon")));
            }
            // One run is enough, as the loop around it repeats the measurement and medianOf takes
            // the median.
            if (workbook)
                cycle.workbook = measureWholeWorkbook(projectFiles.at(which), 1);
            cycles[which].append(cycle);
        }
    }

    using Figure = double (*)(const Cycle&);
    // Figure is a plain function pointer, so the lambdas given for it must not capture anything.
    const auto medianOf = [&](int which, Figure figure, bool perTranslation) {
        QList<double> values;
        for (const Cycle& cycle : cycles[which]) {
            const double value = figure(cycle);
            // Turns KiB into bytes per translation: 250,000 KiB over 500,000 translations are 512
            // bytes. The flag therefore suits memory figures and not times. The lower bound of 1
            // avoids a division by zero.
            values.append(perTranslation ? value * 1024.0 / double(std::max<qint64>(1, cycle.open.translations))
                                         : value);
        }
        return median(values);
    };
    const QString smallSize = QStringLiteral("%1x%2").arg(small.ids).arg(small.languages);
    const QString largeSize = QStringLiteral("%1x%2").arg(large.ids).arg(large.languages);
    std::printf("growth of %s, %d alternating runs, one process each: %s, %s, factor\n", qPrintable(framework),
                int(cycles[0].size()), qPrintable(smallSize), qPrintable(largeSize));
    const auto line = [&](const char* name, Figure figure, bool perTranslation, const char* unit) {
        const double a = medianOf(0, figure, perTranslation);
        const double b = medianOf(1, figure, perTranslation);
        // The factor is the whole's: twice the IDs hold about twice the translations.
        const double factor = medianOf(1, figure, false) / medianOf(0, figure, false);
        // Cost in step with the size gives a factor near 2, quadratic cost one near 4; 400 ms and
        // 880 ms print 2.20. For memory the two columns are per translation while the factor
        // compares whole peaks, so equal columns still go with about 2.
        std::printf("growth: %-26s %-10s %10.1f %-4s %10.1f %-4s %6.2f\n", name, qPrintable(framework), a, unit, b,
                    unit, factor);
    };
    line(
        "open", [](const Cycle& c) { return c.open.openMs; }, false, "ms");
    line(
        "open: peak resident", [](const Cycle& c) { return c.open.peakKiB; }, true, "B/tr");
    line(
        "open: resident after", [](const Cycle& c) { return c.open.afterKiB; }, true, "B/tr");
    line(
        "save: first after the open", [](const Cycle& c) { return c.firstSaveMs; }, false, "ms");
    line(
        "save unchanged", [](const Cycle& c) { return c.saveMs; }, false, "ms");
    line(
        "edit one and save", [](const Cycle& c) { return c.editMs; }, false, "ms");
    // From here on the figures come from separate children and no longer from the one process
    // behind runCycle.
    line(
        "edit all: save", [](const Cycle& c) { return c.editAll.saveMs; }, false, "ms");
    line(
        "edit all: save CPU", [](const Cycle& c) { return c.editAll.saveCpuMs; }, false, "ms");
    line(
        "edit all: save peak", [](const Cycle& c) { return c.editAll.savePeakKiB; }, true, "B/tr");
    line(
        "edit all: open+save CPU", [](const Cycle& c) { return c.editAll.processCpuMs; }, false, "ms");
    line(
        "first save, other order", [](const Cycle& c) { return c.firstSaveOtherOrder.saveMs; }, false, "ms");
    line(
        "other order: save CPU", [](const Cycle& c) { return c.firstSaveOtherOrder.saveCpuMs; }, false, "ms");
    line(
        "other order: save peak", [](const Cycle& c) { return c.firstSaveOtherOrder.savePeakKiB; }, true, "B/tr");
    // Other frameworks leave the bind figures unmeasured, so their lines are left out.
    if (binds) {
        line(
            "bind alone", [](const Cycle& c) { return c.bind.open.openMs; }, false, "ms");
        line(
            "bind: first save", [](const Cycle& c) { return c.bind.saveMs; }, false, "ms");
        // Each run is summed before the median is taken, so this need not equal the two lines
        // above added up: runs of 10+1, 20+9 and 30+2 give 29, while the separate medians are 20
        // and 2.
        line(
            "bind + first save", [](const Cycle& c) { return c.bind.open.openMs + c.bind.saveMs; }, false, "ms");
        line(
            "bind + first save: CPU", [](const Cycle& c) { return c.bind.processCpuMs; }, false, "ms");
        line(
            "bind: peak", [](const Cycle& c) { return c.bind.open.peakKiB; }, true, "B/tr");
        line(
            "bind: first save peak", [](const Cycle& c) { return c.bind.savePeakKiB; }, true, "B/tr");
    }
    // Unless asked for, the workbook times and peaks still hold their initial -1.
    if (workbook) {
        line(
            "workbook export", [](const Cycle& c) { return c.workbook.exported.ms; }, false, "ms");
        line(
            "workbook export: CPU", [](const Cycle& c) { return c.workbook.exported.cpuMs; }, false, "ms");
        line(
            "workbook export: peak", [](const Cycle& c) { return c.workbook.exported.peakKiB; }, true, "B/tr");
        line(
            "workbook import", [](const Cycle& c) { return c.workbook.imported.ms; }, false, "ms");
        line(
            "workbook import: CPU", [](const Cycle& c) { return c.workbook.imported.cpuMs; }, false, "ms");
        line(
            "workbook import: peak", [](const Cycle& c) { return c.workbook.imported.peakKiB; }, true, "B/tr");
    }
    // The figures go out before a possible throw, so they are seen even when the run ends in an
    // error.
    std::fflush(stdout);
    // Counts what was reported while this process opened and saved the generated projects; the
    // cycle child has a reporter of its own.
    if (reporter.errors)
        throw std::runtime_error(std::to_string(reporter.errors) + " errors were reported");
}
