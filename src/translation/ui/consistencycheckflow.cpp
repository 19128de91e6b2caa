#include "translation/ui/consistencycheckflow.h"

#include "core/dependencyregistry.h"
#include "core/metrics.h"
#include "model/project.h"
#include "properties/propertystring.h"
#include "shell/globalsettings.h"
#include "translation/consistencycheckservice.h"
#include "translation/ui/consistencycheckinfodialog.h"
#include "translation/ui/reviewtranslationissuesdialog.h"
#include "translation/ui/startconsistencycheckdialog.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gmessagebox.h"
#include "widgets/gprogressdialog.h"

#include <QElapsedTimer>
#include <QTimer>

void ConsistencyCheckFlow::run(QWidget* parent, const QSharedPointer<Project>& project,
                               const QList<ConceptNode*>& selection)
{
    Metrics::track(QStringLiteral("lx ai-check clicked"), {});

    if (!GlobalSettings().consistencyCheckAgreementAccepted()) {
        ConsistencyCheckInfoDialog notice(parent);
        if (DialogAnswerer::runModal(notice) != QDialog::Accepted)
            return;
    }
    Metrics::track(QStringLiteral("lx ai-check agreed"), {});

    QList<ConceptNode*> concepts;
    QString language;
    QString instructions;
    {
        StartConsistencyCheckDialog start(parent, project, selection);
        if (DialogAnswerer::runModal(start) != QDialog::Accepted)
            return;
        concepts = start.conceptsToCheck();
        language = start.languageToCheck();
        instructions = start.instructions();
    }
    const int conceptCount = int(concepts.size());
    Metrics::track(QStringLiteral("lx ai-check started"),
                   {{QStringLiteral("num concepts"), qint64(conceptCount)},
                    {QStringLiteral("num concepts (seg)"), Metrics::bucketLabel(conceptCount, {1, 10, 100})}});

    const QSharedPointer<ConsistencyCheckService> service =
        DependencyRegistry::instance().create<ConsistencyCheckService, ConsistencyCheckService>(
            QString::fromLatin1(ServiceEntry));

    // How the check ended. A failure keeps its message, even an empty one or one that
    // reads like a cancel; closing the progress window counts as a cancel.
    enum class Outcome { Pending, Result, Failure, Aborted };
    Outcome outcome = Outcome::Pending;
    QString failure;
    ConsistencyCheckResultList results;
    bool cancelRequested = false;

    QTimer timer;
    QElapsedTimer elapsed;
    elapsed.start();

    GProgressDialog progress(QStringLiteral("Checking translations..."), 0, 30, parent, Qt::Sheet);
    QObject::connect(service.data(), &ConsistencyCheckService::estimatedExecutionTime, &progress,
                     &GProgressDialog::setMaximum, Qt::QueuedConnection);
    QObject::connect(service.data(), &ConsistencyCheckService::resultAvailable, &progress,
                     [&](const ConsistencyCheckResultList& delivered) {
                         if (outcome == Outcome::Pending) {
                             outcome = Outcome::Result;
                             results = delivered;
                         }
                         progress.close();
                     });
    QObject::connect(service.data(), &ConsistencyCheckService::checkFailed, &progress, [&](const LexonError& error) {
        if (outcome == Outcome::Pending) {
            outcome = Outcome::Failure;
            failure = error.text();
        }
        progress.close();
    });
    QObject::connect(service.data(), &ConsistencyCheckService::checkAborted, &progress, [&] {
        if (outcome == Outcome::Pending)
            outcome = Outcome::Aborted;
        progress.close();
    });
    QObject::connect(&progress, &GProgressDialog::cancelClicked, &progress, [&] {
        if (cancelRequested)
            return;
        cancelRequested = true;
        service->abort();
        progress.setCancelButtonText(QStringLiteral("Aborting"));
        progress.setCancelEnabled(false);
    });
    QObject::connect(&timer, &QTimer::timeout, &progress, [&] {
        const int value = progress.value();
        if (value + 1 >= progress.maximum())
            progress.setMaximum(progress.minimum());
        progress.setValue(value + 1);
    });
    // Wired before the request leaves, so an answer given at once is not lost.
    service->startCheck(
        ConsistencyCheckRequest{project->primaryLanguageProperty()->value(), language, concepts, instructions});
    timer.start(1000);
    if (outcome == Outcome::Pending)
        progress.exec();
    timer.stop();

    if (outcome == Outcome::Pending) {
        // The window was closed before the service answered: treated as a cancel.
        service->abort();
        outcome = Outcome::Aborted;
    }
    const int seconds = int(elapsed.elapsed() / 1000);

    QString status;
    switch (outcome) {
    case Outcome::Aborted:
        status = QStringLiteral("aborted");
        break;
    case Outcome::Failure:
        status = QStringLiteral("failed");
        GMessageBox::critical(QStringLiteral("Online service failed"), failure);
        break;
    default: {
        status = QStringLiteral("succeeded");
        ReviewTranslationIssuesDialog review(parent, project, results);
        DialogAnswerer::runModal(review);
        break;
    }
    }
    const int resultCount = results.size();
    Metrics::track(QStringLiteral("lx ai-check finished"),
                   {{QStringLiteral("status"), status},
                    {QStringLiteral("num results"), resultCount},
                    {QStringLiteral("num results (seg)"), Metrics::bucketLabel(resultCount, {0, 10, 100})},
                    {QStringLiteral("elapsed time"), seconds},
                    {QStringLiteral("elapsed time (seg)"), Metrics::bucketLabel(seconds, {5, 10, 30, 60, 300})}});
}
