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
