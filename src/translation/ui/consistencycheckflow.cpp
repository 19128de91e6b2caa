/*
 * Leads the user through a consistency check in modal steps: agreement and choice of concepts, the
 * check behind a progress window, then an error box or the review of the results. CheckRequest
 * carries the choice into the check, and CheckRun carries its end to showOutcome and to the
 * closing usage event. The first signal that ends the check decides the outcome; later ones change
 * nothing. The windows block the caller, so run returns when the last one has closed.
 */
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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <optional>

namespace {

/// What the user asked the start dialog to check.
struct CheckRequest
{
    QList<ConceptNode*> concepts;
    QString language;
    QString instructions;
};

/// The notice until it is agreed to, then the start dialog; nothing when either is cancelled.
std::optional<CheckRequest> askForCheck(QWidget* parent, const QSharedPointer<Project>& project,
                                        const QList<ConceptNode*>& selection)
{
    // The notice is skipped once the stored agreement exists.
    if (!GlobalSettings().consistencyCheckAgreementAccepted()) {
        ConsistencyCheckInfoDialog notice(parent);
        if (DialogAnswerer::runModal(notice) != QDialog::Accepted)
            return std::nullopt;
    }
    // Also tracked when the agreement was given on an earlier occasion, so it counts passes
    // through this point and not new agreements.
    Metrics::track(QStringLiteral("lx ai-check agreed"), {});

    StartConsistencyCheckDialog start(parent, project, selection);
    if (DialogAnswerer::runModal(start) != QDialog::Accepted)
        return std::nullopt;
    // The choices are copied out here because the dialog is destroyed on return.
    return CheckRequest{start.conceptsToCheck(), start.languageToCheck(), start.instructions()};
}

/// How the check ended. A failure keeps its message, even an empty one or one that
/// reads like a cancel; closing the progress window counts as a cancel.
enum class Outcome { Pending, Result, Failure, Aborted };

struct CheckRun
{
    // Pending means that no end has been recorded. runWithProgress does not return a run in this
    // state. The failure text is filled for Failure and the results for Result; otherwise they
    // stay empty.
    Outcome outcome = Outcome::Pending;
    QString failure;
    ConsistencyCheckResultList results;
};

/// Runs the check behind a progress window that can abort it, until the service answers or
/// the window is closed.
CheckRun runWithProgress(QWidget* parent, const QSharedPointer<Project>& project,
                         const QSharedPointer<ConsistencyCheckService>& service, const CheckRequest& request)
{
    // The handlers below refer to these locals. The progress window is declared after them and is
    // the context of the connections, so it is destroyed first and takes the connections with it.
    CheckRun run;
    bool cancelRequested = false;
    QTimer timer;

    // The 30 is a first guess that holds until the service sends its estimate.
    GProgressDialog progress(QCoreApplication::translate("ConsistencyCheckFlow", "Checking translations..."), 0, 30,
                             parent, Qt::Sheet);
    // Queued, so an estimate sent during startCheck is applied once the event loop of the window
    // runs.
    QObject::connect(service.data(), &ConsistencyCheckService::estimatedExecutionTime, &progress,
                     &GProgressDialog::setMaximum, Qt::QueuedConnection);
    QObject::connect(service.data(), &ConsistencyCheckService::resultAvailable, &progress,
                     [&](const ConsistencyCheckResultList& delivered) {
                         // The first end wins. A result that overtakes a requested abort therefore
                         // still counts as a result, and a later checkAborted leaves it alone.
                         if (run.outcome == Outcome::Pending) {
                             run.outcome = Outcome::Result;
                             run.results = delivered;
                         }
                         progress.close();
                     });
    QObject::connect(service.data(), &ConsistencyCheckService::checkFailed, &progress, [&](const LexonError& error) {
        if (run.outcome == Outcome::Pending) {
            run.outcome = Outcome::Failure;
            run.failure = error.text();
        }
        progress.close();
    });
    QObject::connect(service.data(), &ConsistencyCheckService::checkAborted, &progress, [&] {
        if (run.outcome == Outcome::Pending)
            run.outcome = Outcome::Aborted;
        progress.close();
    });
    QObject::connect(&progress, &GProgressDialog::cancelClicked, &progress, [&] {
        // A further click must not abort twice. The window stays open with its button disabled
        // until the service reports an end.
        if (cancelRequested)
            return;
        cancelRequested = true;
        service->abort();
        progress.setCancelButtonText(QCoreApplication::translate("ConsistencyCheckFlow", "Aborting"));
        progress.setCancelEnabled(false);
    });
    QObject::connect(&timer, &QTimer::timeout, &progress, [&] {
        // One step per tick. From 28 of 30 the value goes to 29; at the next tick 29 + 1 reaches
        // the maximum, which is then lowered to the minimum. The range is empty from there on, so
        // the bar does not claim completion while the answer is still awaited.
        const int value = progress.value();
        if (value + 1 >= progress.maximum())
            progress.setMaximum(progress.minimum());
        progress.setValue(value + 1);
    });
    // Wired before the request leaves, so an answer given at once is not lost.
    service->startCheck(ConsistencyCheckRequest{project->primaryLanguageProperty()->value(), request.language,
                                                request.concepts, request.instructions});
    // One tick a second, which makes the maximum, and with it the estimate, a number of seconds.
    timer.start(1000);
    // If the service answered inside startCheck, the window has already been closed. Opening it
    // now would wait for a signal that has come and gone.
    if (run.outcome == Outcome::Pending)
        progress.exec();
    timer.stop();

    // Set here directly, so the flow does not depend on a checkAborted signal that may come later
    // or not at all.
    if (run.outcome == Outcome::Pending) {
        // The window was closed before the service answered: treated as a cancel.
        service->abort();
        run.outcome = Outcome::Aborted;
    }
    return run;
}

/// Shows the failure or the review of the result; the status the usage event names.
QString showOutcome(QWidget* parent, const QSharedPointer<Project>& project, const CheckRun& run)
{
    // The default branch is reached by Result alone, since Pending has been replaced by now. An
    // abort shows no message, as the user asked for it.
    switch (run.outcome) {
    case Outcome::Aborted:
        return QStringLiteral("aborted");
    case Outcome::Failure:
        GMessageBox::critical(QCoreApplication::translate("ConsistencyCheckFlow", "Online service failed"),
                              run.failure);
        return QStringLiteral("failed");
    default: {
        ReviewTranslationIssuesDialog review(parent, project, run.results);
        // The answer to the review does not matter for the status: the check itself has succeeded.
        DialogAnswerer::runModal(review);
        return QStringLiteral("succeeded");
    }
    }
}

} // namespace

void ConsistencyCheckFlow::run(QWidget* parent, const QSharedPointer<Project>& project,
                               const QList<ConceptNode*>& selection)
{
    Metrics::track(QStringLiteral("lx ai-check clicked"), {});
    // Leaving at this stage tracks neither a "started" nor a "finished" event, so those two come
    // in pairs.
    const std::optional<CheckRequest> request = askForCheck(parent, project, selection);
    if (!request)
        return;
    const int conceptCount = int(request->concepts.size());
    Metrics::track(QStringLiteral("lx ai-check started"),
                   {{QStringLiteral("num concepts"), qint64(conceptCount)},
                    {QStringLiteral("num concepts (seg)"), Metrics::bucketLabel(conceptCount, {1, 10, 100})}});

    // The registry may supply a service registered under this name. The shared pointer keeps it
    // alive until the end of this function, past the last signal the progress window listens to.
    const QSharedPointer<ConsistencyCheckService> service =
        DependencyRegistry::instance().create<ConsistencyCheckService, ConsistencyCheckService>(
            QString::fromLatin1(ServiceEntry));
    QElapsedTimer elapsed;
    elapsed.start();
    const CheckRun checkRun = runWithProgress(parent, project, service, *request);
    // Read before the outcome is shown, so the time spent reading the review is not counted. Whole
    // seconds, rounded down: 5999 ms gives 5.
    const int seconds = int(elapsed.elapsed() / 1000);

    const QString status = showOutcome(parent, project, checkRun);
    // Zero after an abort or a failure, because the list was never filled.
    const int resultCount = checkRun.results.size();
    Metrics::track(QStringLiteral("lx ai-check finished"),
                   {{QStringLiteral("status"), status},
                    {QStringLiteral("num results"), resultCount},
                    {QStringLiteral("num results (seg)"), Metrics::bucketLabel(resultCount, {0, 10, 100})},
                    {QStringLiteral("elapsed time"), seconds},
                    {QStringLiteral("elapsed time (seg)"), Metrics::bucketLabel(seconds, {5, 10, 30, 60, 300})}});
}
