/*
 * Runs estimates and check jobs by remembering which reply belongs to which kind of request. Each
 * request method files the reply it gets from the adapter in a collection, and requestFinished,
 * the one entry point for finished replies, picks the parser by the collection that holds it. A
 * started job is polled at once and then again after each "processing" answer, until its results
 * or an error arrive.
 */
#include "translation/consistencycheckservice.h"

#include <QNetworkReply>
#include <QTimer>

ConsistencyCheckService::ConsistencyCheckService()
{
    // The result list travels by value in a signal; registering the type lets queued connections
    // copy it.
    qRegisterMetaType<ConsistencyCheckResultList>();
    connect(&adapter, &TranslationServiceAdapter::finished, this, &ConsistencyCheckService::requestFinished);
}

ConsistencyCheckService::~ConsistencyCheckService() = default;

void ConsistencyCheckService::requestEstimate(const ConsistencyCheckRequest& request)
{
    estimateReplies.append(adapter.requestConsistencyEstimate(request));
}

void ConsistencyCheckService::startCheck(const ConsistencyCheckRequest& request)
{
    startReplies.append(adapter.requestConsistencyCheck(request));
}

void ConsistencyCheckService::poll(const QString& jobId)
{
    // The job ID is kept with the reply because a "processing" answer must be followed by another
    // poll of the same job.
    pollReplies.insert(adapter.pollConsistencyCheck(jobId), jobId);
}

void ConsistencyCheckService::abort()
{
    // The job of an unanswered start has no ID yet: it could not be deleted.
    if (!startReplies.isEmpty()) {
        QTimer::singleShot(RetryInterval, Qt::CoarseTimer, this, &ConsistencyCheckService::abort);
        return;
    }
    // Emptied first: an aborted reply may report itself finished while this loop runs, and
    // must then be one of no collection.
    const QList<QNetworkReply*> polls = pollReplies.keys();
    pollReplies.clear();
    for (QNetworkReply* reply : polls)
        reply->abort();
    for (const QString& jobId : std::as_const(jobIds))
        abortReplies.append(adapter.cancelConsistencyCheck(jobId));
    jobIds.clear();
}

void ConsistencyCheckService::requestFinished(QNetworkReply* reply)
{
    // Taking the reply out of its collection while testing for it means a reply is handled once.
    if (estimateReplies.removeOne(reply)) {
        const ConsistencyCheckEstimate estimate = adapter.parseConsistencyEstimate(reply);
        if (estimate.error.isSet())
            emit checkFailed(estimate.error);
        else
            emit estimatedCost(estimate.estimatedQuota, estimate.warning);
    } else if (startReplies.removeOne(reply)) {
        const ConsistencyCheckJob job = adapter.parseConsistencyCheckJob(reply);
        if (job.error.isSet()) {
            emit checkFailed(job.error);
        } else {
            jobIds.append(job.jobId);
            emit estimatedExecutionTime(job.estimatedExecutionTime);
            poll(job.jobId);
        }
    } else if (pollReplies.contains(reply)) {
        const QString jobId = pollReplies.take(reply);
        const ConsistencyCheckResultReply answer = adapter.parseConsistencyCheckResults(reply);
        // A running job is reported as an error whose whole text is "processing", so this test
        // must come before the general error branch.
        if (answer.error.isSet() && answer.error.text() == QLatin1String("processing")) {
            // With this object as the timer's context, the poll is dropped if the service is
            // destroyed during the wait.
            QTimer::singleShot(RetryInterval, Qt::CoarseTimer, this, [this, jobId] { poll(jobId); });
        } else if (answer.error.isSet()) {
            emit checkFailed(answer.error);
        } else {
            jobIds.removeOne(jobId);
            emit resultAvailable(answer.results);
        }
    } else if (abortReplies.removeOne(reply)) {
        if (abortReplies.isEmpty())
            emit checkAborted();
    }
    // Deletion is deferred because the reply is still in use by the signal that led here. Replies
    // found in no collection, such as aborted polls, are released here too.
    reply->deleteLater();
}
