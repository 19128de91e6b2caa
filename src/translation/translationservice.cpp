/*
 * Sends translation requests through an adapter and turns the finished replies into signals. A
 * request is answered from the shared cache where possible; otherwise its reply pointer is
 * remembered, and requestFinished looks that pointer up to choose the parser and the signal. A
 * batch is a chain: the first reply brings a job id, a timer polls with it, and an answer either
 * starts the timer again or ends the batch. The batch members describe one job at a time, and
 * resetBatch clears them before another can start.
 */
#include "translation/translationservice.h"

#include "core/dependencyregistry.h"
#include "core/glogstream.h"
#include "translation/lexoneditonlineadapter.h"
#include "translation/translationcache.h"

#include <QNetworkReply>

#include <algorithm>

namespace {

// Milliseconds from a "still running" status to the next poll. The wait begins when an answer has
// been handled, so a slow server does not get overlapping polls.
constexpr int PollInterval = 1000;

// Stable, so results that compare equal keep the order in which they were collected.
void sortResults(QList<TranslationResult>& results)
{
    std::stable_sort(results.begin(), results.end(), TranslationResult::lessThan);
}

} // namespace

TranslationService::TranslationService()
    : adapter(DependencyRegistry::instance().create<TranslationServiceAdapter, LexonEditOnlineAdapter>(
        TranslationServiceAdapter::RegistryName))
{
    // The adapter reports all its replies here. requestFinished ignores a pointer that is in none
    // of its tables, so a reply asked for by somebody else does no harm.
    connect(adapter.data(), &TranslationServiceAdapter::finished, this, &TranslationService::requestFinished);
    pollTimer.setSingleShot(true);
    connect(&pollTimer, &QTimer::timeout, this, &TranslationService::poll);
}

TranslationService::~TranslationService()
{
    // An adapter that goes with this service may finish replies while it is destroyed;
    // none of them may reach a service that is half gone.
    disconnect(adapter.data(), nullptr, this, nullptr);
    pollTimer.stop();
}

QString TranslationService::operationCanceledMessage()
{
    return tr("Operation canceled");
}

void TranslationService::requestAccountInfo()
{
    pendingAccountInfo.append(adapter->requestAccountInfo());
}

void TranslationService::requestAvailableTranslators(const QString& sourceLanguage)
{
    Translators cached;
    // A cached answer goes through a zero timer so that the signal comes after this call has
    // returned. With this as the context object, the timer's call is dropped if the service is
    // destroyed first.
    if (TranslationCache::instance().findTranslators(sourceLanguage, cached)) {
        QTimer::singleShot(0, this, [this, cached] { emit availableTranslators(cached); });
        return;
    }
    QNetworkReply* reply = adapter->requestAvailableTranslators(sourceLanguage);
    // Without a reply there is nothing to wait for: the caller gets an empty list, not an error.
    if (!reply) {
        QTimer::singleShot(0, this, [this] { emit availableTranslators(Translators()); });
        return;
    }
    pendingTranslators.insert(reply, sourceLanguage);
}

void TranslationService::translate(const TranslationRequest& request)
{
    TranslationResult result(request);
    // An empty text is answered with the result as built from the request, and nothing is sent or
    // cached. On a cache hit findTranslation has filled the result.
    if (request.sourceText.isEmpty() || TranslationCache::instance().findTranslation(request, result)) {
        QTimer::singleShot(0, this, [this, result] { emit translationAvailable(result); });
        return;
    }
    pendingTranslations.insert(adapter->requestTranslation(request), request);
}

void TranslationService::cancel()
{
    // An aborted reply finishes, and leaves the table, while this loop runs.
    const QList<QNetworkReply*> replies = pendingTranslations.keys();
    for (QNetworkReply* reply : replies)
        reply->abort();

    if (batchRequests.isEmpty())
        return;
    // While a reply is outstanding the job id may still be unknown, so the wish is only noted and
    // batchAnswer acts on it. With no reply outstanding the job is waiting for its timer, its id
    // is known, and the cancel can leave at once.
    cancelRequested = true;
    if (!batchReply) {
        pollTimer.stop();
        cancelReply = adapter->cancelBatchTranslation(jobId);
    }
}

void TranslationService::requestFinished(QNetworkReply* reply)
{
    if (pendingTranslators.contains(reply)) {
        // The entry is taken out before any signal is emitted, so a slot that calls back into the
        // service finds the table up to date.
        const QString sourceLanguage = pendingTranslators.take(reply);
        const TranslatorsReply answer = adapter->parseAvailableTranslators(reply);
        reply->deleteLater();
        if (answer.error.isSet()) {
            emit translationError(answer.error, NoTranslationRequest);
            return;
        }
        TranslationCache::instance().storeTranslators(sourceLanguage, answer.translators);
        emit availableTranslators(answer.translators);
    } else if (pendingTranslations.contains(reply)) {
        const TranslationRequest request = pendingTranslations.take(reply);
        const TranslationReply answer = adapter->parseTranslation(request, reply);
        reply->deleteLater();
        if (answer.error.isSet()) {
            emit translationError(answer.error, request.requestId);
            return;
        }
        TranslationCache::instance().storeTranslation(answer.result);
        emit translationAvailable(answer.result);
    } else if (pendingAccountInfo.contains(reply)) {
        pendingAccountInfo.removeAll(reply);
        const AccountInfoReply answer = adapter->parseAccountInfo(reply);
        reply->deleteLater();
        if (answer.error.isSet())
            emit translationError(answer.error, NoTranslationRequest);
        else
            emit accountInfo(answer.info);
    } else if (reply && reply == batchReply) {
        batchAnswer(reply);
    } else if (reply && reply == cancelReply) {
        cancelAnswer(reply);
    }
}

bool TranslationService::batchRunning() const
{
    // cancelReply counts too: batchAnswer empties batchRequests before it sends a cancel, and the
    // batch is not over until that cancel is answered.
    return batchReply || cancelReply || !batchRequests.isEmpty();
}

void TranslationService::batchTranslate(const QList<TranslationRequest>& requests)
{
    // Posting a new job while one is polled or being cancelled would orphan that job.
    if (batchRunning()) {
        gLog("TranslationService", WARN)
            << "There is already another batchTranslate() running; parallel execution of multiple calls not "
               "supported!";
        return;
    }
    // Splits the batch: of five texts with two in the cache, two wait in localResults and three
    // are sent. batchAnswer joins them again.
    for (const TranslationRequest& request : requests) {
        TranslationResult result(request);
        if (request.sourceText.isEmpty() || TranslationCache::instance().findTranslation(request, result))
            localResults.append(result);
        else
            batchRequests.append(request);
    }
    if (!batchRequests.isEmpty()) {
        // An empty id marks that no status has arrived yet; batchAnswer relies on it to recognise
        // the first one.
        jobId.clear();
        batchReply = adapter->requestBatchTranslation(batchRequests);
        return;
    }
    QList<TranslationResult> results;
    // The swap empties the member, so the next batch does not inherit these results.
    results.swap(localResults);
    sortResults(results);
    QTimer::singleShot(0, this, [this, results] { emit translationBatchAvailable(results); });
}

void TranslationService::poll()
{
    if (!jobId.isEmpty())
        batchReply = adapter->pollBatchTranslation(jobId);
}

void TranslationService::batchAnswer(QNetworkReply* reply)
{
    // Parsing needs batchRequests, so it must come before any resetBatch.
    const BatchTranslationReply answer = adapter->parseBatchTranslation(batchRequests, reply);
    reply->deleteLater();
    batchReply = nullptr;
    const BatchTranslationResult& status = answer.result;

    if (answer.error.isSet()) {
        resetBatch();
        emit translationError(answer.error, NoTranslationRequest);
        return;
    }
    if (status.isRunning() && cancelRequested) {
        // The id is taken from the status, because jobId is still empty when this is the first
        // answer. resetBatch also clears cancelRequested, hence the flag is set again. A job that
        // has already finished does not come this way and is delivered as usual.
        const QString runningJob = status.jobId();
        resetBatch();
        cancelRequested = true;
        cancelReply = adapter->cancelBatchTranslation(runningJob);
        return;
    }
    if (status.isRunning()) {
        // The first status sets the baseline, so progress counts from there. With 10 texts of
        // which 4 are already processed, 6 remain; a later status of 7 gives 3 * 100 / 6 = 50
        // percent.
        if (jobId.isEmpty()) {
            jobId = status.jobId();
            initialProcessedCount = status.processedTranslations();
        }
        const int processed = status.processedTranslations() - initialProcessedCount;
        const int remaining = int(batchRequests.size()) - initialProcessedCount;
        // Nothing left to count (the first status already held every text) is all done.
        const int progress = remaining == 0 ? 100 : processed * 100 / remaining;
        emit translationBatchProgress(std::clamp(progress, 0, 100));
        pollTimer.start(PollInterval);
        return;
    }
    QList<TranslationResult> results = status.results();
    // Stored before the local results are added, since those came from the cache or have an empty
    // text.
    TranslationCache::instance().storeTranslations(results);
    results.append(localResults);
    sortResults(results);
    // Reset before the signal, so that a slot may start the next batch at once.
    resetBatch();
    emit translationBatchAvailable(results);
}

void TranslationService::cancelAnswer(QNetworkReply* reply)
{
    // The reply is not parsed: however the cancel request ended, the batch ends here with the
    // cancel message.
    resetBatch();
    reply->deleteLater();
    emit translationError(LexonError(LexonErrorCode::Other, operationCanceledMessage(), QStringList()),
                          NoTranslationRequest);
}

// Drops the pointers without aborting or deleting the replies. Callers must first copy what they
// still need, such as the job id or the local results.
void TranslationService::resetBatch()
{
    pollTimer.stop();
    initialProcessedCount = 0;
    batchReply = nullptr;
    batchRequests.clear();
    localResults.clear();
    jobId.clear();
    cancelRequested = false;
    cancelReply = nullptr;
}
