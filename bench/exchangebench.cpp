#include "exchangebench.h"

#include "benchutil.h"

#include "core/error.h"
#include "exchange/exportercsv.h"
#include "exchange/exporterexcel.h"
#include "exchange/importercsv.h"
#include "exchange/importerexcel.h"
#include "model/collectnodesvisitor.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "properties/gundostack.h"
#include "project/projectcontroller.h"
#include "savebench.h"

#include <QTemporaryDir>

#include <memory>

namespace {

void check(const LexonError& error, const char* what)
{
    if (error.isSet())
        throw Error(QString::fromLatin1(what) + QStringLiteral(": ") + error.text());
}

} // namespace

void benchExchange(const QSharedPointer<Project>& project, const QString& framework, int runs)
{
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode()).mid(0, 5000);
    const QStringList languages = project->languageCodes(LanguageSet::WithFiles).mid(0, 10);
    const QString size = QStringLiteral("%1 %2x%3").arg(framework).arg(ids.size()).arg(languages.size());
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("no temporary folder"));

    for (const bool workbook : {false, true}) {
        const QString kind = workbook ? QStringLiteral("xlsx") : QStringLiteral("csv");
        const QString file = dir.filePath(QStringLiteral("exchange.") + kind);
        printFigure(QStringLiteral("export ") + kind, size, medianMs(runs, nullptr, [&] {
                        std::unique_ptr<Exporter> exporter;
                        if (workbook)
                            exporter = std::make_unique<ExporterExcel>();
                        else
                            exporter = std::make_unique<ExporterCSV>();
                        exporter->setProject(project);
                        exporter->setIncludeApprovedFlags(true);
                        exporter->setConcepts(ids);
                        check(exporter->exportTranslations(languages, file), "export failed");
                    }));
        std::unique_ptr<Importer> importer;
        printFigure(QStringLiteral("import ") + kind + QStringLiteral(" (read and apply)"), size,
                    medianMs(
                        runs,
                        [&] {
                            if (workbook)
                                importer = std::make_unique<ImporterExcel>();
                            else
                                importer = std::make_unique<ImporterCSV>();
                        },
                        [&] {
                            check(importer->read(project, file), "import failed");
                            check(importer->importFile(languages, false, false, Importer::ImportApprovedColumn).error,
                                  "import failed");
                            project->undoStack()->undo();
                        }));
    }
}

namespace {

const QByteArray exchangeResultTag = "exchange-child-result";

std::unique_ptr<Exporter> makeExporter(const QString& kind)
{
    if (kind == QLatin1String("xlsx"))
        return std::make_unique<ExporterExcel>();
    return std::make_unique<ExporterCSV>();
}

std::unique_ptr<Importer> makeImporter(const QString& kind)
{
    if (kind == QLatin1String("xlsx"))
        return std::make_unique<ImporterExcel>();
    return std::make_unique<ImporterCSV>();
}

WholeExchange medianOf(const QList<WholeExchange>& runs)
{
    const auto of = [&](auto field) {
        QList<double> values;
        for (const WholeExchange& run : runs)
            values.append(double(field(run)));
        return median(values);
    };
    WholeExchange figures;
    figures.ms = of([](const WholeExchange& f) { return f.ms; });
    figures.cpuMs = of([](const WholeExchange& f) { return f.cpuMs; });
    figures.peakKiB = of([](const WholeExchange& f) { return f.peakKiB; });
    figures.openPeakKiB = of([](const WholeExchange& f) { return f.openPeakKiB; });
    figures.translations = qint64(of([](const WholeExchange& f) { return f.translations; }));
    figures.beforeKiB = of([](const WholeExchange& f) { return f.beforeKiB; });
    figures.ownPeakKiB = of([](const WholeExchange& f) { return f.ownPeakKiB; });
    return figures;
}

} // namespace

WholeExchange measureWholeExchangeInChild(const QString& projectFile, const QString& kind, const QString& file,
                                          bool import)
{
    const QList<QByteArray> fields =
        runSelfForResult({QStringLiteral("--") + QLatin1String(exchangeChildOption), projectFile, kind, file,
                          import ? QStringLiteral("import") : QStringLiteral("export")},
                         exchangeResultTag, 7);
    WholeExchange figures;
    figures.ms = fields.at(0).toDouble();
    figures.cpuMs = fields.at(1).toDouble();
    figures.peakKiB = fields.at(2).toDouble();
    figures.openPeakKiB = fields.at(3).toDouble();
    figures.translations = fields.at(4).toLongLong();
    figures.beforeKiB = fields.at(5).toDouble();
    figures.ownPeakKiB = fields.at(6).toDouble();
    return figures;
}

int runExchangeChild(const QString& projectFile, const QString& kind, const QString& file, bool import)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    OpenMemory open;
    const QSharedPointer<Project> project = openMeasured(controller, reporter, projectFile, &open);
    if (project.isNull())
        return 1;
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
    const QStringList languages = project->languageCodes(LanguageSet::WithFiles);
    WholeExchange figures;
    figures.openPeakKiB = open.peakKiB;
    figures.translations = open.translations;
    figures.beforeKiB = residentMiB(false) * 1024;
    const bool afresh = resetPeakResident();
    const double cpuBefore = processCpuMs();
    try {
        if (import) {
            // As the import command: the importer made, the file read, the table applied.
            figures.ms = medianMs(1, nullptr, [&] {
                std::unique_ptr<Importer> importer = makeImporter(kind);
                check(importer->read(project, file), "import failed");
                check(importer->importFile(languages, false, false, Importer::ImportApprovedColumn).error,
                      "import failed");
            });
        } else {
            figures.ms = medianMs(1, nullptr, [&] {
                std::unique_ptr<Exporter> exporter = makeExporter(kind);
                exporter->setProject(project);
                exporter->setIncludeApprovedFlags(true);
                exporter->setConcepts(ids);
                check(exporter->exportTranslations(languages, file), "export failed");
            });
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    figures.cpuMs = processCpuMs() - cpuBefore;
    figures.peakKiB = residentMiB(true) * 1024;
    figures.ownPeakKiB = afresh ? figures.peakKiB : -1;
    // The peak of the whole process: the open's, where it was higher.
    figures.peakKiB = std::max(figures.peakKiB, figures.openPeakKiB);
    std::printf("%s %.1f %.1f %.0f %.0f %lld %.0f %.0f\n", exchangeResultTag.constData(), figures.ms, figures.cpuMs,
                figures.peakKiB, figures.openPeakKiB, figures.translations, figures.beforeKiB, figures.ownPeakKiB);
    std::fflush(stdout);
    return 0;
}

WholeWorkbook measureWholeWorkbook(const QString& projectFile, int runs)
{
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    const QString file = dir.filePath(QStringLiteral("whole.xlsx"));
    QList<WholeExchange> exported;
    QList<WholeExchange> imported;
    for (int run = 0; run < std::max(1, runs); ++run) {
        exported.append(measureWholeExchangeInChild(projectFile, QStringLiteral("xlsx"), file, false));
        imported.append(measureWholeExchangeInChild(projectFile, QStringLiteral("xlsx"), file, true));
    }
    return {medianOf(exported), medianOf(imported)};
}

void benchWholeExchange(const QString& projectFile, const QString& size, int runs)
{
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    WholeExchange figures[2][2]; // [workbook][import]
    for (const bool workbook : {false, true}) {
        const QString kind = workbook ? QStringLiteral("xlsx") : QStringLiteral("csv");
        const QString file = dir.filePath(QStringLiteral("whole.") + kind);
        QList<WholeExchange> exported;
        QList<WholeExchange> imported;
        for (int run = 0; run < std::max(1, runs); ++run) {
            exported.append(measureWholeExchangeInChild(projectFile, kind, file, false));
            imported.append(measureWholeExchangeInChild(projectFile, kind, file, true));
        }
        figures[workbook][0] = medianOf(exported);
        figures[workbook][1] = medianOf(imported);
    }
    const QString whole = size + QStringLiteral(" whole");
    std::printf("%-34s %-22s %12s %12s %12s\n", "whole project", qPrintable(whole), "csv", "xlsx", "xlsx/csv");
    const auto line = [&](const QString& name, double csv, double xlsx, const char* unit) {
        std::printf("%-34s %-22s %9.0f %-2s %9.0f %-2s %12.2f\n", qPrintable(name), qPrintable(whole), csv, unit, xlsx,
                    unit, csv > 0 ? xlsx / csv : 0.0);
    };
    for (const int import : {0, 1}) {
        const QString step = import ? QStringLiteral("import") : QStringLiteral("export");
        line(step + QStringLiteral(": time"), figures[0][import].ms, figures[1][import].ms, "ms");
        line(step + QStringLiteral(": CPU"), figures[0][import].cpuMs, figures[1][import].cpuMs, "ms");
        line(step + QStringLiteral(": process peak"), figures[0][import].peakKiB / 1024,
             figures[1][import].peakKiB / 1024, "Mi");
    }
    line(QStringLiteral("open before them: peak"), figures[0][0].openPeakKiB / 1024, figures[1][0].openPeakKiB / 1024,
         "Mi");
    std::printf("%-34s %-22s %12lld\n", "translations", qPrintable(whole), figures[1][0].translations);
    std::fflush(stdout);
}
