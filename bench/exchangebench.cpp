/*
 * Times the export and import of translations as CSV and as a workbook, in two ways. benchExchange
 * works in the running process on a project that is already open, takes at most a fixed part of
 * it, and also imports workbooks padded with unrelated sheets. The whole-project figures come from
 * child processes instead: measureWholeExchangeInChild starts one, runExchangeChild opens the
 * project there, does a single export or import and prints a tagged line, and the parent takes
 * medians over the runs. An export has to go before its import, which reads the file the export
 * wrote.
 */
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

#include "exchange/workbookarchive.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <QtGui/private/qzipwriter_p.h>

#include <cstdio>

#include <memory>

namespace {

QByteArray exchangeBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read ") + path);
    return file.readAll();
}

// Turns the error value of an exporter or importer into an exception, so that a failed run ends
// the measurement instead of giving a time. The text reads "import failed: " and then the error's
// own text.
void check(const LexonError& error, const char* what)
{
    if (error.isSet())
        throw Error(QString::fromLatin1(what) + QStringLiteral(": ") + error.text());
}

/// The workbook with sheets beside its table, as a user's own workbook holds them: before it a
/// glossary of `glossaryRows` rows of two texts, after it `smallSheets` sheets of one row.
QByteArray withSheetsBeside(const QByteArray& workbookBytes, int glossaryRows, int smallSheets)
{
    QList<workbook::Part> parts;
    QString error;
    if (!workbook::readArchive(workbookBytes, parts, error))
        throw Error(QStringLiteral("the exported workbook cannot be read: ") + error);
    const QString sheetType =
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    const QString relationshipType =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
    // The rows go in as they are, without escaping. That holds because the texts made below
    // contain no markup characters.
    const auto sheetMarkup = [](const QString& rows) -> QByteArray {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>")
            + rows.toUtf8() + "</sheetData></worksheet>";
    };
    // An inline string keeps its text in the sheet itself, so the workbook's table of shared
    // strings need not change.
    const auto cell = [](const QString& ref, const QString& text) -> QString {
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text);
    };
    QString glossary;
    for (int r = 1; r <= glossaryRows; ++r)
        glossary += QStringLiteral("<row r=\"%1\">").arg(r)
            + cell(QStringLiteral("A%1").arg(r), QStringLiteral("term %1").arg(r))
            + cell(QStringLiteral("B%1").arg(r), QStringLiteral("what term %1 means").arg(r))
            + QStringLiteral("</row>");
    QString before;
    QString after;
    QString types;
    QString relationships;
    QList<workbook::Part> added;
    // Sheet 0 is the glossary and the others are notes, so smallSheets + 1 sheets are added. Each
    // one needs an entry in three places besides its own part: the workbook's sheet list, the
    // content types and the relationships. The relationship id ties the list entry to the part.
    for (int i = 0; i <= smallSheets; ++i) {
        const QString name = QStringLiteral("extra%1.xml").arg(i);
        const QString id = QStringLiteral("rIdExtra%1").arg(i);
        // Sheet ids must be unique within a workbook. These run from 1000 for the glossary, 1001
        // for "Notes 1" and so on, so the exported table's own id has to lie outside that range.
        const QString element = QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"%3\"/>")
                                    .arg(i == 0 ? QStringLiteral("Glossary") : QStringLiteral("Notes %1").arg(i))
                                    .arg(1000 + i)
                                    .arg(id);
        (i == 0 ? before : after) += element;
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/%1\" ContentType=\"%2\"/>").arg(name, sheetType);
        relationships += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"worksheets/%3\"/>")
                             .arg(id, relationshipType, name);
        added.append(
            {QStringLiteral("xl/worksheets/") + name,
             sheetMarkup(i == 0 ? glossary
                                : QStringLiteral("<row r=\"1\">") + cell(QStringLiteral("A1"), QStringLiteral("note"))
                                 + QStringLiteral("</row>"))});
    }
    // Without an array of its own to write to, the buffer keeps the bytes inside itself; they are
    // fetched with data() at the end.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    // Small entries are compressed too, instead of leaving the choice to the writer.
    writer.setCompressionPolicy(QZipWriter::AlwaysCompress);
    // Only the three parts that list the sheets are edited as text; the rest are copied byte for
    // byte.
    for (workbook::Part& part : parts) {
        QString text = QString::fromUtf8(part.content);
        if (part.name == QLatin1String("xl/workbook.xml")) {
            // The glossary goes before the table and the notes after it, so the table is no longer
            // the first sheet. The replacements look for the bare tags as literal text and rely on
            // the exporter writing them just so; a tag written otherwise would leave the list
            // unchanged without an error.
            text.replace(QStringLiteral("<sheets>"), QStringLiteral("<sheets>") + before);
            text.replace(QStringLiteral("</sheets>"), after + QStringLiteral("</sheets>"));
        } else if (part.name == QLatin1String("[Content_Types].xml")) {
            text.replace(QStringLiteral("</Types>"), types + QStringLiteral("</Types>"));
        } else if (part.name == QLatin1String("xl/_rels/workbook.xml.rels")) {
            text.replace(QStringLiteral("</Relationships>"), relationships + QStringLiteral("</Relationships>"));
        } else {
            writer.addFile(part.name, part.content);
            continue;
        }
        writer.addFile(part.name, text.toUtf8());
    }
    for (const workbook::Part& part : std::as_const(added))
        writer.addFile(part.name, part.content);
    // Closing writes the archive's directory. Bytes taken before this would not be a readable
    // archive.
    writer.close();
    return buffer.data();
}

} // namespace

void benchExchange(const QSharedPointer<Project>& project, const QString& framework, int runs)
{
    // At most 5,000 IDs and 10 languages. A smaller project gives what it has, and the size label
    // carries the real counts, for example "gettext 1200x4".
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode()).mid(0, 5000);
    const QStringList languages = project->languageCodes(LanguageSet::WithFiles).mid(0, 10);
    const QString size = QStringLiteral("%1 %2x%3").arg(framework).arg(ids.size()).arg(languages.size());
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("no temporary folder"));

    for (const bool workbook : {false, true}) {
        const QString kind = workbook ? QStringLiteral("xlsx") : QStringLiteral("csv");
        const QString file = dir.filePath(QStringLiteral("exchange.") + kind);
        // Nothing is prepared outside the timing, so making and setting up the exporter counts as
        // part of the export. The last file written stays in the folder for the import, and
        // exchange.xlsx also for the padded workbooks further down.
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
        // Declared outside the two functions because the untimed one makes it and the timed one
        // uses it. Each run gets a new importer, so nothing read in one run is left for the next,
        // and dropping the previous importer is not timed either.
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
                            // The undo is inside the timed body, so its cost is part of the
                            // figure.
                            project->undoStack()->undo();
                        }));
    }

    // The table's sheet beside a glossary of 200,000 rows and 2,000 sheets of notes: only the
    // table's sheet is read, so the import takes about as long as that of the table alone.
    const QString table = dir.filePath(QStringLiteral("exchange.xlsx"));
    const QString beside = dir.filePath(QStringLiteral("beside.xlsx"));
    QFile out(beside);
    if (!out.open(QIODevice::WriteOnly) || out.write(withSheetsBeside(exchangeBytes(table), 200000, 2000)) < 0)
        throw Error(QStringLiteral("cannot write ") + beside);
    // Closed before the import, which opens the file by its path: bytes still buffered here would
    // be missing there.
    out.close();
    // The same steps for each workbook, undo included, so that the ratios compare like with like.
    const auto importMs = [&](const QString& file) {
        std::unique_ptr<Importer> importer;
        return medianMs(
            runs, [&] { importer = std::make_unique<ImporterExcel>(); },
            [&] {
                check(importer->read(project, file), "import failed");
                check(importer->importFile(languages, false, false, Importer::ImportApprovedColumn).error,
                      "import failed");
                project->undoStack()->undo();
            });
    };
    // The table alone is timed again here, next to the padded workbooks, and this time is the base
    // of both ratios below.
    const double alone = importMs(table);
    const double withSheets = importMs(beside);
    printFigure(QStringLiteral("import xlsx, sheets beside it"), size, withSheets);
    std::printf("%-34s %-22s %12.2f x the table alone (%.1f ms)\n", "  ratio, 200,000 rows + 2,000 sheets",
                qPrintable(size), alone > 0 ? withSheets / alone : 0.0, alone);
    // Thousands of small sheets beside the table: each costs its first row, so 20,000 cost
    // twice what 10,000 do.
    double manySheets[2] = {0, 0};
    // The glossary has a single row this time, so the count of sheets is what differs between the
    // two files.
    for (const int count : {10000, 20000}) {
        const QString many = dir.filePath(QStringLiteral("sheets%1.xlsx").arg(count));
        QFile manyOut(many);
        if (!manyOut.open(QIODevice::WriteOnly) || manyOut.write(withSheetsBeside(exchangeBytes(table), 1, count)) < 0)
            throw Error(QStringLiteral("cannot write ") + many);
        manyOut.close();
        // The comparison serves as the index: 10,000 sheets go to 0 and 20,000 to 1.
        manySheets[count == 20000] = importMs(many);
    }
    printFigure(QStringLiteral("import xlsx, 20,000 sheets beside"), size, manySheets[1]);
    // Taking the table's own time off both leaves the cost of the added sheets. With 50 ms alone,
    // 150 ms and 250 ms, the first ratio is 250 / 50 = 5.00 and the second (250 - 50) / (150 - 50)
    // = 2.00. A divisor that is not positive prints 0.00.
    std::printf("%-34s %-22s %12.2f x the table alone; beyond it, %.2f x the cost of 10,000 sheets\n",
                "  ratio, 20,000 sheets", qPrintable(size), alone > 0 ? manySheets[1] / alone : 0.0,
                manySheets[0] - alone > 0 ? (manySheets[1] - alone) / (manySheets[0] - alone) : 0.0);
    std::fflush(stdout);
}

namespace {

// One word without spaces, because runSelfForResult compares it with the first field of a line
// split at spaces.
const QByteArray exchangeResultTag = "exchange-child-result";

// A kind other than "xlsx" means CSV; an unknown one is not reported.
std::unique_ptr<Exporter> makeExporter(const QString& kind)
{
    if (kind == QLatin1String("xlsx"))
        return std::make_unique<ExporterExcel>();
    return std::make_unique<ExporterCSV>();
}

// Must choose by the same rule as makeExporter, or an import would read a file of the other
// format.
std::unique_ptr<Importer> makeImporter(const QString& kind)
{
    if (kind == QLatin1String("xlsx"))
        return std::make_unique<ImporterExcel>();
    return std::make_unique<ImporterCSV>();
}

// Takes the median of each figure on its own, so the result need not match a single run: times of
// 10, 20, 30 with CPU of 9, 7, 8 give 20 from the second run and 8 from the third.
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
    // The count passes through double like the other figures and is cut back to a whole number
    // here.
    figures.translations = qint64(of([](const WholeExchange& f) { return f.translations; }));
    figures.beforeKiB = of([](const WholeExchange& f) { return f.beforeKiB; });
    figures.ownPeakKiB = of([](const WholeExchange& f) { return f.ownPeakKiB; });
    return figures;
}

} // namespace

WholeExchange measureWholeExchangeInChild(const QString& projectFile, const QString& kind, const QString& file,
                                          bool import)
{
    // The child gets the direction as a word. The 7 counts the figures without the tag and must
    // match what runExchangeChild prints.
    const QList<QByteArray> fields =
        runSelfForResult({QStringLiteral("--") + QLatin1String(exchangeChildOption), projectFile, kind, file,
                          import ? QStringLiteral("import") : QStringLiteral("export")},
                         exchangeResultTag, 7);
    WholeExchange figures;
    // Read by position, in the order the child prints them. A field that is not a number becomes 0
    // without an error.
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
    // Also null when the load reported an error. The exit code 1 makes runSelfForResult throw in
    // the parent.
    if (project.isNull())
        return 1;
    // The whole project, without the limits that benchExchange sets.
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
    const QStringList languages = project->languageCodes(LanguageSet::WithFiles);
    WholeExchange figures;
    figures.openPeakKiB = open.peakKiB;
    figures.translations = open.translations;
    // Taken after the open and after the lists above are built, so it is the level from which the
    // export or import starts.
    figures.beforeKiB = residentMiB(false) * 1024;
    // Only now, since openMeasured has already read the open's peak, which starting the peak
    // afresh would lose.
    const bool afresh = resetPeakResident();
    const double cpuBefore = processCpuMs();
    try {
        if (import) {
            // As the import command: the importer made, the file read, the table applied.
            figures.ms = medianMs(1, nullptr, [&] {
                // Made and destroyed inside the timed body, so both count. No undo follows as in
                // benchExchange, because this process does just one import.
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
        // No result line is printed on failure, so the parent cannot take half-filled figures for
        // a result.
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    figures.cpuMs = processCpuMs() - cpuBefore;
    figures.peakKiB = residentMiB(true) * 1024;
    // If the peak could not be started afresh, the reading may still be the open's, so -1 marks
    // the step's own peak as unknown. With 900 MiB for the open and 700 MiB after it, ownPeakKiB
    // keeps the 700 and peakKiB is raised to the 900.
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
    // Each round exports and then imports the same path, so an import reads the file written just
    // before it, and both directions are spread over the whole measurement.
    for (int run = 0; run < std::max(1, runs); ++run) {
        exported.append(measureWholeExchangeInChild(projectFile, QStringLiteral("xlsx"), file, false));
        imported.append(measureWholeExchangeInChild(projectFile, QStringLiteral("xlsx"), file, true));
    }
    // The export's figures come first, then the import's.
    return {medianOf(exported), medianOf(imported)};
}

void benchWholeExchange(const QString& projectFile, const QString& size, int runs)
{
    QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    WholeExchange figures[2][2]; // [workbook][import]
    // The flag is also the first index of figures: 0 for CSV, 1 for the workbook.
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
    // The last column is the workbook's figure over the CSV one: 200 ms and 500 ms give 2.50. It
    // shows 0.00 when the CSV figure is not positive.
    const auto line = [&](const QString& name, double csv, double xlsx, const char* unit) {
        std::printf("%-34s %-22s %9.0f %-2s %9.0f %-2s %12.2f\n", qPrintable(name), qPrintable(whole), csv, unit, xlsx,
                    unit, csv > 0 ? xlsx / csv : 0.0);
    };
    for (const int import : {0, 1}) {
        const QString step = import ? QStringLiteral("import") : QStringLiteral("export");
        line(step + QStringLiteral(": time"), figures[0][import].ms, figures[1][import].ms, "ms");
        line(step + QStringLiteral(": CPU"), figures[0][import].cpuMs, figures[1][import].cpuMs, "ms");
        // From KiB to MiB. The unit is kept to two characters, like "ms", so that the columns line
        // up.
        line(step + QStringLiteral(": process peak"), figures[0][import].peakKiB / 1024,
             figures[1][import].peakKiB / 1024, "Mi");
    }
    // Taken from the export runs; the import runs open the same project first as well.
    line(QStringLiteral("open before them: peak"), figures[0][0].openPeakKiB / 1024, figures[1][0].openPeakKiB / 1024,
         "Mi");
    std::printf("%-34s %-22s %12lld\n", "translations", qPrintable(whole), figures[1][0].translations);
    std::fflush(stdout);
}
