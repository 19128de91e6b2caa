/*
 * Runs a TranslationService against a local HTTP server whose replies are queued in advance, then
 * checks the emitted signals and the requests the server received. init() gives each test a
 * started server, a new service and four signal spies, and cleanup() takes them down again. Queued
 * replies are handed out in the order of the requests, so a test must enqueue them in the order in
 * which the service will ask. The helpers at the top build requests and reply bodies and flatten
 * results into strings that compare easily. Batch tests follow one job from the POST through its
 * polls to a result, an error or a cancellation.
 */
#include "core/dependencyregistry.h"
#include "core/logcapture.h"
#include "translation/translationserviceadapter.h"
#include "translation/translationservice.h"
#include "servicefixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace {

// Texts differ from test to test: the cache outlives every service of the process.
QString unique(const QString& text)
{
    // Outside a data-driven test the data tag is null and nothing follows the slash, as in "Save
    // cachedAnswersServeEveryServiceWithItsOwnId/". The multi-argument arg() fills all places in
    // one pass, so a percent sign in the text is not taken for a place marker.
    return QStringLiteral("%1 %2/%3")
        .arg(text, QString::fromLatin1(QTest::currentTestFunction()), QString::fromLatin1(QTest::currentDataTag()));
}

// Source language, translator and mode are fixed, so two requests built here differ at most in ID,
// text, target, formality and request ID. The request ID may stay at its default where a test does
// not look at it.
TranslationRequest request(const QString& id, const QString& text, const QString& target = QStringLiteral("de"),
                           TranslationRequestId requestId = NoTranslationRequest,
                           const QString& formality = QStringLiteral("default"))
{
    return TranslationRequest(id, text, QStringLiteral("en"), target, QStringLiteral("google"),
                              TranslationRequestMode::Pretranslate, formality, QString(), requestId);
}

// Answer to a single translate() call. Its element has neither ID nor language, unlike the
// elements of done(), because one question has one answer.
QByteArray translated(const QString& text)
{
    QJsonObject element{{"text", text}, {"score", 1}};
    return QJsonDocument(QJsonObject{{"status", "ok"}, {"translations", QJsonArray{element}}}).toJson();
}

// Status of an unfinished batch job. The job ID returns in the path of the following polls and of
// the DELETE, which is why the tests expect ".../batch-translate/j1". The count is a running
// total, not an increment.
QByteArray running(int processed, const QString& jobId = QStringLiteral("j1"))
{
    return QJsonDocument(
               QJsonObject{{"status", "processing"}, {"job_id", jobId}, {"processed_translations", processed}})
        .toJson();
}

// Final answer of a batch job. Elements keep the order given here, so a test can answer in another
// order than it asked; each inner list needs at least three strings.
QByteArray done(const QList<QStringList>& texts) // id, language, text
{
    QJsonArray list;
    for (const QStringList& t : texts)
        list.append(QJsonObject{{"id", t.at(0)}, {"language", t.at(1)}, {"origin", "google"}, {"text", t.at(2)}});
    return QJsonDocument(QJsonObject{{"status", "ok"}, {"translations", list}}).toJson();
}

// Reduces the recorded requests to entries such as "GET /api/v1/batch-translate/j1", in order of
// arrival. Comparing the whole list also catches a request too many.
QStringList methods(const HttpTestServer& server)
{
    QStringList list;
    for (const HttpTestServer::Request& r : server.requests())
        list.append(QString::fromLatin1(r.method + ' ' + r.url().path().toLatin1()));
    return list;
}

// Turns a result into "c/de=Zwei"; several translations are joined by a bar, and a result without
// any ends at the equals sign, as "b/de=" does.
QStringList describe(const QList<TranslationResult>& results)
{
    QStringList list;
    for (const TranslationResult& r : results)
        list.append(QStringLiteral("%1/%2=%3").arg(r.id, r.targetLanguage, r.translations.join(u'|')));
    return list;
}

// An adapter a program registers in place of the online one; it sends nothing.
class OfflineAdapter : public TranslationServiceAdapter
{
public:
    // Log that lets the test see which services reached this adapter, since no request arrives at
    // the server.
    QStringList calls;
    QNetworkReply* requestAvailableTranslators(const QString& source) override
    {
        // The call is logged before the null reply is returned, so the count holds although there
        // is nothing to parse.
        calls.append(QStringLiteral("translators ") + source);
        return nullptr;
    }
    TranslatorsReply parseAvailableTranslators(QNetworkReply*) override { return {}; }
    QNetworkReply* requestAccountInfo() override { return nullptr; }
    AccountInfoReply parseAccountInfo(QNetworkReply*) override { return {}; }
    QNetworkReply* requestTranslation(const TranslationRequest&) override { return nullptr; }
    TranslationReply parseTranslation(const TranslationRequest&, QNetworkReply*) override { return {}; }
    QNetworkReply* requestBatchTranslation(const QList<TranslationRequest>&) override { return nullptr; }
    QNetworkReply* pollBatchTranslation(const QString&) override { return nullptr; }
    BatchTranslationReply parseBatchTranslation(const QList<TranslationRequest>&, QNetworkReply*) override
    {
        return {};
    }
    QNetworkReply* cancelBatchTranslation(const QString&) override { return nullptr; }
    QNetworkReply* requestConsistencyEstimate(const ConsistencyCheckRequest&) override { return nullptr; }
    ConsistencyCheckEstimate parseConsistencyEstimate(QNetworkReply*) override { return {}; }
    QNetworkReply* requestConsistencyCheck(const ConsistencyCheckRequest&) override { return nullptr; }
    ConsistencyCheckJob parseConsistencyCheckJob(QNetworkReply*) override { return {}; }
    QNetworkReply* cancelConsistencyCheck(const QString&) override { return nullptr; }
    QNetworkReply* pollConsistencyCheck(const QString&) override { return nullptr; }
    ConsistencyCheckResultReply parseConsistencyCheckResults(QNetworkReply*) override { return {}; }
};

} // namespace

// Fixture for the service tests. The private members are rebuilt around each test; what the
// service caches for the whole process is not, so tests must not share texts.
class tst_TranslationService : public QObject
{
    Q_OBJECT

private:
    // Declared first and therefore destroyed last: should cleanup() not have run, the spies still
    // go before the service and the service before the server.
    HttpTestServer server;
    std::unique_ptr<TranslationService> service;
    // Holds one TranslationResult per emission, for answers to translate() whether they came from
    // the server, the cache or an empty text.
    std::unique_ptr<QSignalSpy> available;
    // Holds the complete result list of a batch as its one argument.
    std::unique_ptr<QSignalSpy> batch;
    // Holds percentages from 0 to 100, not the counts the server reports.
    std::unique_ptr<QSignalSpy> progress;
    // Shared by single requests and batches. Argument 0 is the error, argument 1 the request ID,
    // which is NoTranslationRequest when a batch failed.
    std::unique_ptr<QSignalSpy> errors;

    // Collects the percentages in the order of emission, so a test can compare the whole course
    // and not just the last value.
    QList<int> progressValues() const
    {
        QList<int> values;
        for (const QList<QVariant>& args : *progress)
            values.append(args.at(0).toInt());
        return values;
    }

    // The index must be below errors->count(), so callers wait for the error or check the count
    // first.
    QString errorAt(int i) const { return errors->at(i).at(0).value<LexonError>().text(); }
    TranslationRequestId errorRequestId(int i) const { return errors->at(i).at(1).value<TranslationRequestId>(); }

private slots:
    // The server has to run before the service is made, and the spies are attached before a test
    // can trigger anything, so no signal is missed.
    void init()
    {
        QVERIFY(startService(server));
        service = std::make_unique<TranslationService>();
        available = std::make_unique<QSignalSpy>(service.get(), &TranslationService::translationAvailable);
        batch = std::make_unique<QSignalSpy>(service.get(), &TranslationService::translationBatchAvailable);
        progress = std::make_unique<QSignalSpy>(service.get(), &TranslationService::translationBatchProgress);
        errors = std::make_unique<QSignalSpy>(service.get(), &TranslationService::translationError);
    }

    // Takes the spies down before the service they watch, and the service before its server. It
    // has to bear a second run, because aDestroyedServiceSignalsNothing() calls it and the test
    // framework calls it again afterwards.
    void cleanup()
    {
        available.reset();
        batch.reset();
        progress.reset();
        errors.reset();
        service.reset();
        server.stop();
    }

    void emptyTextIsAnsweredLocallyAfterTheCall()
    {
        service->translate(request(QStringLiteral("e"), QString(), QStringLiteral("de"), 7));
        // The count is still 0 when translate() has returned: the answer is delivered through the
        // event loop, so a caller can store the request ID before the signal arrives.
        QCOMPARE(available->count(), 0);
        QVERIFY(available->wait());
        const auto result = available->at(0).at(0).value<TranslationResult>();
        QCOMPARE(result.id, QStringLiteral("e"));
        QCOMPARE(result.requestId, TranslationRequestId(7));
        QVERIFY(result.translations.isEmpty());
        // An empty text costs no request; the empty result is made locally.
        QVERIFY(server.requests().isEmpty());
    }

    void cachedAnswersServeEveryServiceWithItsOwnId()
    {
        const QString text = unique(QStringLiteral("Save"));
        // One reply is queued for two questions, so the second has to be met from the cache.
        server.enqueueReply(jsonReply(translated(QStringLiteral("Sichern"))));
        service->translate(request(QStringLiteral("a"), text, QStringLiteral("de"), 1));
        QVERIFY(available->wait());

        TranslationService other;
        QSignalSpy otherAvailable(&other, &TranslationService::translationAvailable);
        other.translate(request(QStringLiteral("b"), text, QStringLiteral("de"), 2));
        // A cached answer is delayed like one from the network, so callers see the same order of
        // events in both cases.
        QCOMPARE(otherAvailable.count(), 0);
        QVERIFY(otherAvailable.wait());
        const auto cached = otherAvailable.at(0).at(0).value<TranslationResult>();
        // The text comes from the first request, but ID and request ID belong to the one who asked
        // now: "b" and 2, not "a" and 1.
        QCOMPARE(cached.id, QStringLiteral("b"));
        QCOMPARE(cached.requestId, TranslationRequestId(2));
        QCOMPARE(cached.translations, QStringList{"Sichern"});
        QCOMPARE(server.requests().size(), 1);

        // Another formality is another question.
        server.enqueueReply(jsonReply(translated(QStringLiteral("Speichern Sie"))));
        // Same text, language and ID as before, with formality "more" instead of "default". The
        // request count rises from 1 to 2, so formality takes part in the cache lookup.
        other.translate(request(QStringLiteral("b"), text, QStringLiteral("de"), 2, QStringLiteral("more")));
        QVERIFY(otherAvailable.wait());
        QCOMPARE(otherAvailable.at(1).at(0).value<TranslationResult>().translations, QStringList{"Speichern Sie"});
        QCOMPARE(server.requests().size(), 2);
    }

    void failuresReachTheirRequestAndAreNotCached()
    {
        const QString text = unique(QStringLiteral("Open"));
        // The error text is taken from the status field of the body even though the HTTP code is
        // 402.
        server.enqueueReply(jsonReply(R"({"status":"quota exceeded"})", 402));
        service->translate(request(QStringLiteral("a"), text, QStringLiteral("de"), 5));
        QVERIFY(errors->wait());
        QCOMPARE(errorAt(0), QStringLiteral("quota exceeded"));
        QCOMPARE(errorRequestId(0), TranslationRequestId(5));

        server.enqueueReply(jsonReply(translated(QStringLiteral("Öffnen"))));
        // Asks for the same text again. Had the failure been cached, the server would still count
        // one request and the queued reply would be left over.
        service->translate(request(QStringLiteral("a"), text));
        QVERIFY(available->wait());
        QCOMPARE(server.requests().size(), 2);
    }

    void translatorsAreAskedOncePerSourceLanguage()
    {
        QSignalSpy translators(service.get(), &TranslationService::availableTranslators);
        // The source language is made unique for the same reason as the texts: an answer left by
        // another test would save the request counted below.
        const QString source = unique(QStringLiteral("en"));
        server.enqueueReply(jsonReply(R"({"status":"ok","languages":{"de":["deepl","google"]}})"));
        service->requestAvailableTranslators(source);
        QVERIFY(translators.wait());
        service->requestAvailableTranslators(source);
        // The second call has returned and the count is still 1; the remembered list follows from
        // the event loop.
        QCOMPARE(translators.count(), 1);
        QVERIFY(translators.wait());
        QCOMPARE(translators.at(1).at(0).value<Translators>().value("de"), QStringList({"deepl", "google"}));
        QCOMPARE(server.requests().size(), 1);

        // A failed answer is not remembered. The second question for this language goes out again,
        // which makes three requests: one for the first language and two for this one.
        server.enqueueReply(jsonReply(R"({"status":"down"})", 500));
        service->requestAvailableTranslators(source + QStringLiteral("-x"));
        QVERIFY(errors->wait());
        // An empty language list is a valid answer and is signalled as one.
        server.enqueueReply(jsonReply(R"({"status":"ok","languages":{}})"));
        service->requestAvailableTranslators(source + QStringLiteral("-x"));
        QVERIFY(translators.wait());
        QCOMPARE(server.requests().size(), 3);
    }

    void aRegisteredAdapterServesEveryService()
    {
        // The test keeps its own reference, so the call log can still be read after the registry
        // has dropped the adapter.
        QSharedPointer<OfflineAdapter> offline(new OfflineAdapter);
        DependencyRegistry::instance().registerInstance<TranslationServiceAdapter>(
            TranslationServiceAdapter::RegistryName, offline);
        TranslationService first;
        TranslationService second;
        // Both services were built while the adapter was registered and keep using it after this
        // line. Clearing here also keeps the adapter away from the tests that follow.
        DependencyRegistry::instance().clear();
        QSignalSpy translators(&second, &TranslationService::availableTranslators);
        first.requestAvailableTranslators(unique(QStringLiteral("en")));
        second.requestAvailableTranslators(unique(QStringLiteral("fr")));
        // An adapter that sends nothing is answered with no translators, not with an error.
        QVERIFY(translators.wait());
        QVERIFY(translators.first().first().value<Translators>().isEmpty());
        // One call from each service, made after the registry was cleared.
        QCOMPARE(offline->calls.size(), 2);
        QVERIFY(server.requests().isEmpty());
    }

    void everyAccountRequestIsAnswered()
    {
        QSignalSpy accounts(service.get(), &TranslationService::accountInfo);
        // Two replies are needed: account requests are neither merged nor answered from a cache,
        // since the quota changes with use.
        server.enqueueReply(jsonReply(R"({"status":"ok","account":{"quota":10}})"));
        server.enqueueReply(jsonReply(R"({"status":"ok","account":{"quota":20}})"));
        service->requestAccountInfo();
        service->requestAccountInfo();
        QTRY_COMPARE(accounts.count(), 2);
        QCOMPARE(server.requests().size(), 2);
        // The reply holds a quota but no connection limit, so 2 is the value reported when the
        // server names none.
        QCOMPARE(accounts.at(0).at(0).value<AccountInfo>().maxParallelConnections, 2);
    }

    void cancelAnswersEachSingleRequest()
    {
        for (int i = 0; i < 3; ++i) {
            server.enqueueReply(silentReply());
            service->translate(request(QString::number(i), unique(QString::number(i)), QStringLiteral("de"), 10 + i));
        }
        // All three requests must have reached the server before cancel(), so that it is tested on
        // requests in flight.
        QTRY_COMPARE(server.requests().size(), 3);
        service->cancel();
        QTRY_COMPARE(errors->count(), 3);
        // A set, because the order in which cancelled requests report back is not fixed.
        QSet<TranslationRequestId> seen;
        for (int i = 0; i < 3; ++i)
            seen.insert(errorRequestId(i));
        QCOMPARE(seen, QSet<TranslationRequestId>({10, 11, 12}));
        // Leaves time for a late result or a second error, which the counts below would reveal.
        QTest::qWait(50);
        QCOMPARE(available->count(), 0);
        QCOMPARE(errors->count(), 3);
    }

    void aDestroyedServiceSignalsNothing()
    {
        // The underscore is needed because signals is a macro in Qt.
        int signals_ = 0;
        const auto count = [&signals_] { ++signals_; };
        connect(service.get(), &TranslationService::translationAvailable, this, count);
        connect(service.get(), &TranslationService::translationError, this, count);
        connect(service.get(), &TranslationService::translationBatchAvailable, this, count);
        // Three answers are outstanding when the service dies: one from the network, one for an
        // empty text and one for an empty batch. The event loop does not run before cleanup(), so
        // none has been delivered yet.
        server.enqueueReply(jsonReply(translated(QStringLiteral("x"))));
        service->translate(request(QStringLiteral("a"), unique(QStringLiteral("a"))));
        service->translate(request(QStringLiteral("b"), QString()));
        service->batchTranslate({});
        cleanup();
        // Runs the event loop after the destruction; a queued delivery that survived its service
        // would be counted here.
        QTest::qWait(100);
        QCOMPARE(signals_, 0);
    }

    void emptyBatchIsAnsweredAfterTheCall()
    {
        service->batchTranslate({});
        QCOMPARE(batch->count(), 0);
        QVERIFY(batch->wait());
        QVERIFY(batch->at(0).at(0).value<QList<TranslationResult>>().isEmpty());
        QVERIFY(server.requests().isEmpty());
        // With nothing sent there is no job, and so no progress, not even a final 100.
        QVERIFY(progress->isEmpty());
    }

    void batchRunsThroughPollsAndMixesLocalResults()
    {
        const QString cachedText = unique(QStringLiteral("Cached"));
        // Fills the cache first, so that one of the four batch entries below needs no translation.
        server.enqueueReply(jsonReply(translated(QStringLiteral("Zwischengespeichert"))));
        service->translate(request(QStringLiteral("x"), cachedText));
        QVERIFY(available->wait());

        const QString two = unique(QStringLiteral("Two")), three = unique(QStringLiteral("Three"));
        // The POST is answered by running(0), the first poll by running(1) and the second by the
        // result. Just two of the four texts are sent, so one processed text means 50 percent.
        server.enqueueReply(jsonReply(running(0)));
        server.enqueueReply(jsonReply(running(1)));
        server.enqueueReply(jsonReply(done({{"d", "fr", "Trois"}, {"c", "de", "Zwei"}})));
        // Passed in the order d, c, b, a, and the job answers d before c; the result must still
        // come out as a, b, c, d. Entry b is empty and a is cached, so both are filled in locally.
        service->batchTranslate({request(QStringLiteral("d"), three, QStringLiteral("fr"), 4),
                                 request(QStringLiteral("c"), two, QStringLiteral("de"), 3),
                                 request(QStringLiteral("b"), QString(), QStringLiteral("de"), 2),
                                 request(QStringLiteral("a"), cachedText, QStringLiteral("de"), 1)});
        QVERIFY(progress->wait());
        QCOMPARE(methods(server).size(), 2); // the next poll waits
        // The service pauses between polls, hence the timeout above the default of five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(batch->count(), 1, 10000);
        QCOMPARE(progressValues(), QList<int>({0, 50}));
        QCOMPARE(methods(server),
                 QStringList({"POST /api/v1/translate", "POST /api/v1/batch-translate",
                              "GET /api/v1/batch-translate/j1", "GET /api/v1/batch-translate/j1"}));
        const auto results = batch->at(0).at(0).value<QList<TranslationResult>>();
        QCOMPARE(describe(results), QStringList({"a/de=Zwischengespeichert", "b/de=", "c/de=Zwei", "d/fr=Trois"}));
        // The request IDs were given as a=1 to d=4, so they show that each result kept the ID of
        // its own request.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(results.at(i).requestId, TranslationRequestId(i + 1));
        QVERIFY(errors->isEmpty());

        // The job's results are cached for later questions.
        service->translate(request(QStringLiteral("y"), two));
        QVERIFY(available->wait());
        QCOMPARE(available->last().at(0).value<TranslationResult>().translations, QStringList{"Zwei"});
        // Still the four requests listed above: the single question for the second text was met
        // from the batch result.
        QCOMPARE(server.requests().size(), 4);
    }

    void progressStaysWithinBounds_data()
    {
        QTest::addColumn<QList<int>>("processed"); // of the running statuses, for two texts sent
        QTest::addColumn<QList<int>>("expected");
        // The first status is the starting point: 1 gives 0 percent. One of the two texts is then
        // left, so a count of 2 gives 1 of 1, or 100.
        QTest::newRow("first status already counts some") << QList<int>{1, 2} << QList<int>{0, 100};
        // The first status already covers both texts. Nothing remains to divide by, and the result
        // is 100.
        QTest::newRow("nothing left to count") << QList<int>{2} << QList<int>{100};
        // The count falls back below the starting point of 1; the value is held at 0 instead of
        // turning negative.
        QTest::newRow("never below 0") << QList<int>{1, 0} << QList<int>{0, 0};
        // 5 of 2 would be 250 percent and is cut to 100.
        QTest::newRow("never above 100") << QList<int>{0, 5} << QList<int>{0, 100};
    }

    void progressStaysWithinBounds()
    {
        QFETCH(QList<int>, processed);
        QFETCH(QList<int>, expected);
        for (int count : processed)
            server.enqueueReply(jsonReply(running(count)));
        // The final reply covers just one of the two texts; the batch ends all the same.
        server.enqueueReply(jsonReply(done({{"a", "de", "A"}})));
        service->batchTranslate({request(QStringLiteral("a"), unique(QStringLiteral("a"))),
                                 request(QStringLiteral("b"), unique(QStringLiteral("b")))});
        QTRY_COMPARE_WITH_TIMEOUT(batch->count(), 1, 10000);
        QCOMPARE(progressValues(), expected);
    }

    void cancelInEveryState_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QString>("cancelWhen");
        // The exact requests expected, in order. They show whether the job was deleted and whether
        // a poll was still sent.
        QTest::addColumn<QStringList>("sent");
        // Either an error text or a result as describe() writes it; the test picks the reading by
        // which signal came.
        QTest::addColumn<QString>("outcome");

        const QString post = QStringLiteral("POST /api/v1/batch-translate");
        const QString poll = QStringLiteral("GET /api/v1/batch-translate/j1");
        const QString remove = QStringLiteral("DELETE /api/v1/batch-translate/j1");
        // The job ID is unknown until the POST has been answered, so the DELETE can follow only
        // then.
        QTest::newRow("posted, then running")
            << QList<QByteArray>{running(0)} << "posted" << QStringList{post, remove} << "Operation canceled";
        // The job was finished before it could be cancelled. There is nothing to delete, and the
        // results are delivered.
        QTest::newRow("posted, then done")
            << QList<QByteArray>{done({{"a", "de", "A"}})} << "posted" << QStringList{post} << "a/de=A";
        // The server's own failure is reported, not the cancellation.
        QTest::newRow("posted, then failed")
            << QList<QByteArray>{R"({"status":"no credits"})"} << "posted" << QStringList{post} << "no credits";
        // Between two polls the job is deleted at once, without another GET.
        QTest::newRow("waiting for the poll")
            << QList<QByteArray>{running(0)} << "waiting" << QStringList{post, remove} << "Operation canceled";
        // The poll under way is answered first; as the job still runs, the DELETE follows.
        QTest::newRow("polling, then running") << QList<QByteArray>{running(0), running(1)} << "polling"
                                               << QStringList{post, poll, remove} << "Operation canceled";
    }

    void cancelInEveryState()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QString, cancelWhen);
        QFETCH(QStringList, sent);
        QFETCH(QString, outcome);
        for (const QByteArray& body : replies)
            server.enqueueReply(jsonReply(body));
        service->batchTranslate({request(QStringLiteral("a"), unique(QStringLiteral("a")))});
        // "posted" needs no waiting: cancel() then comes before the event loop could deliver the
        // answer. The first progress signal means the POST is answered and the poll still pending.
        if (cancelWhen == QLatin1String("waiting")) {
            QVERIFY(progress->wait());
        } else if (cancelWhen == QLatin1String("polling")) {
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 5000);
        }
        service->cancel();
        // A batch ends in exactly one signal, so the sum of both counts has to reach 1 and stay
        // there.
        QTRY_COMPARE_WITH_TIMEOUT(batch->count() + errors->count(), 1, 5000);
        service->cancel(); // nothing runs any more
        QTest::qWait(50);
        QCOMPARE(methods(server), sent);
        QCOMPARE(batch->count() + errors->count(), 1);
        if (errors->count()) {
            QCOMPARE(errorAt(0), outcome);
            QCOMPARE(errorRequestId(0), NoTranslationRequest);
        } else {
            QCOMPARE(describe(batch->at(0).at(0).value<QList<TranslationResult>>()), QStringList{outcome});
        }
    }

    void cancelWithoutBatchDoesNothing()
    {
        // The single text is empty, so the answer is only waiting for the event loop. cancel()
        // neither holds it back nor adds an error.
        service->batchTranslate({request(QStringLiteral("a"), QString())});
        service->cancel();
        QVERIFY(batch->wait());
        QTest::qWait(20);
        QVERIFY(server.requests().isEmpty());
        QVERIFY(errors->isEmpty());
    }

    void aFailingPollEndsTheBatch()
    {
        server.enqueueReply(jsonReply(running(0)));
        // The body is empty, so the error text has to be made from path and status code.
        server.enqueueReply(jsonReply(QByteArray(), 500));
        service->batchTranslate({request(QStringLiteral("a"), unique(QStringLiteral("a")))});
        QTRY_COMPARE_WITH_TIMEOUT(errors->count(), 1, 5000);
        QCOMPARE(errorAt(0),
                 QStringLiteral("Server request failed (path: /api/v1/batch-translate/j1, status: 500). The "
                                "server failed to handle the request. Please try again later."));
        QCOMPARE(errorRequestId(0), NoTranslationRequest);
        QVERIFY(batch->isEmpty());

        // The next batch starts from scratch.
        server.enqueueReply(jsonReply(done({{"b", "de", "B"}})));
        service->batchTranslate({request(QStringLiteral("b"), unique(QStringLiteral("b")))});
        // Succeeds only if the failed job left the service free for another batch; otherwise this
        // one would be refused.
        QVERIFY(batch->wait());
        QCOMPARE(describe(batch->at(0).at(0).value<QList<TranslationResult>>()), QStringList{"b/de=B"});
    }

    void aSecondBatchIsRefusedWhileOneRuns_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("posted") << "posted";
        QTest::newRow("waiting for the poll") << "waiting";
        QTest::newRow("cancelling") << "cancelling";
    }

    void aSecondBatchIsRefusedWhileOneRuns()
    {
        QFETCH(QString, when);
        server.enqueueReply(jsonReply(running(0)));
        server.enqueueReply(jsonReply(done({{"a", "de", "A"}})));
        service->batchTranslate({request(QStringLiteral("a"), unique(QStringLiteral("a")))});
        // For "posted" the second call comes before the POST is answered; the other two rows wait
        // until the job is known to run.
        if (when != QLatin1String("posted"))
            QVERIFY(progress->wait());
        if (when == QLatin1String("cancelling"))
            service->cancel();
        StderrCapture log;
        service->batchTranslate({request(QStringLiteral("z"), unique(QStringLiteral("z")))});
        const QByteArray written = log.take();
        // The refusal goes to the log alone. No error signal is emitted for it, as the count of
        // one outcome below shows.
        QVERIFY2(written.contains("There is already another batchTranslate() running; parallel execution of "
                                  "multiple calls not supported!"),
                 written.constData());
        QTRY_COMPARE_WITH_TIMEOUT(batch->count() + errors->count(), 1, 5000);
        QTest::qWait(50);
        QCOMPARE(batch->count() + errors->count(), 1);
        if (when == QLatin1String("cancelling")) {
            QCOMPARE(errorAt(0), QStringLiteral("Operation canceled"));
        } else {
            QCOMPARE(describe(batch->at(0).at(0).value<QList<TranslationResult>>()), QStringList{"a/de=A"});
        }
        // Only the first batch was ever posted.
        QCOMPARE(methods(server).count(QStringLiteral("POST /api/v1/batch-translate")), 1);
    }
};

QTEST_MAIN(tst_TranslationService)
#include "tst_translationservice.moc"
