/*
 * Compares what a save costs after different kinds of change, at three project sizes that double
 * from one to the next. Each size is generated once, then loaded and saved here, and that saved
 * project serves as the master for the whole series. Every measurement runs on a copy of its
 * master in a child process, and its figures are collected per size and change. The medians are
 * printed after the last run, since the factor columns need two sizes at once.
 */
#include "treesavebench.h"

#include "benchutil.h"
#include "projectgenerator.h"
#include "savebench.h"

#include "project/projectcontroller.h"

#include <QTemporaryDir>

#include <array>
#include <memory>

void benchTreeSaves(const QString& framework, const BenchProjectSpec& base, int runs)
{
    constexpr int kSizes = 3;
    const QStringList changes = treeChanges();
    std::array<BenchProjectSpec, kSizes> specs;
    // Held by pointer so that each folder is made in the loop below. They must outlive the series,
    // because every run copies from the projects in them; leaving the function removes them.
    std::array<std::unique_ptr<QTemporaryDir>, kSizes> dirs;
    std::array<BenchProject, kSizes> projects;
    PrintingReporter reporter;
    for (int s = 0; s < kSizes; ++s) {
        specs[s] = base;
        specs[s].framework = framework;
        // Shifting doubles the count per step: 1000 IDs give 1000, 2000 and 4000.
        specs[s].ids = base.ids << s;
        dirs[s] = std::make_unique<QTemporaryDir>();
        require(dirs[s]->isValid(), "no temporary folder");
        projects[s] = generateBenchProject(dirs[s]->path(), specs[s]);
        // As in the other figures: the project file holds the tree, the files the saved order.
        ProjectController controller(&reporter);
        require(!controller.loadProject(projects[s].projectFile).isNull(), "the generated project does not open");
        require(controller.saveProject(projects[s].projectFile), "the generated project does not save");
    }
    // figures[size][change]: one per run.
    std::array<QList<QList<SaveFigures>>, kSizes> figures;
    for (auto& perSize : figures)
        perSize.resize(changes.size());
    for (int run = 0; run < std::max(1, runs); ++run) {
        // Which size goes first changes with every run: a machine that slows down or speeds up
        // during the series weighs on every size alike.
        for (int i = 0; i < kSizes; ++i) {
            // Even runs rotate the order and odd runs mirror the rotation. Runs 0 to 5 take the
            // sizes as 0 1 2, 2 1 0, 1 2 0, 1 0 2, 2 0 1 and 0 2 1, which is every possible order
            // once.
            const int s = run % 2 == 0 ? (run / 2 + i) % kSizes : (kSizes - 1 - (run / 2 + i) % kSizes);
            for (qsizetype c = 0; c < changes.size(); ++c) {
                QTemporaryDir copy;
                require(copy.isValid(), "no temporary folder");
                // The child saves into the project it opens, so each change needs its own copy;
                // otherwise it would start from the result of the change before.
                const BenchProject copied = copyBenchProject(projects[s], copy.path());
                figures[s][c].append(measureTreeChangeInChild(copied.projectFile, changes.at(c)));
            }
        }
    }
    std::printf("tree change, then save (%s, %d languages, %d runs, one process each): save ms, x text change, "
                "save peak MiB, open peak MiB, save/open peak, IDs reached, factor from half the IDs, save CPU ms, its "
                "factor\n",
                qPrintable(framework), base.languages, std::max(1, runs));
    std::array<QList<SaveFigures>, kSizes> medians;
    for (int s = 0; s < kSizes; ++s) {
        for (qsizetype c = 0; c < changes.size(); ++c)
            medians[s].append(medianFigures(figures[s][c]));
    }
    for (qsizetype c = 0; c < changes.size(); ++c) {
        for (int s = 0; s < kSizes; ++s) {
            const SaveFigures& f = medians[s].at(c);
            // The divisor is the change at index 0, so the column compares with the text change as
            // long as treeChanges() lists that one first.
            const double text = medians[s].at(0).saveMs;
            QString factor = QStringLiteral("-");
            QString cpuFactor = QStringLiteral("-");
            if (s > 0) {
                // The smallest size has nothing to be compared with and keeps the dash. For the
                // others, medians of 100 ms and then 210 ms print 2.10; about 2 means the save
                // grows in step with the IDs.
                factor = QString::number(f.saveMs / medians[s - 1].at(c).saveMs, 'f', 2);
                cpuFactor = QString::number(f.saveCpuMs / medians[s - 1].at(c).saveCpuMs, 'f', 2);
            }
            std::printf("tree save: %-9s %6dx%-3d %9.1f ms %6.2f %9.1f %9.1f %6.2f %7d %6s %9.1f %6s\n",
                        qPrintable(changes.at(c)), specs[s].ids, specs[s].languages, f.saveMs, f.saveMs / text,
                        f.savePeakKiB / 1024.0, f.open.peakKiB / 1024.0, f.savePeakKiB / f.open.peakKiB,
                        f.languagesEdited, qPrintable(factor), f.saveCpuMs, qPrintable(cpuFactor));
        }
    }
    std::fflush(stdout);
}
