/*
 * Checks the online translation adapter from both ends: the HTTP requests it sends to a local test
 * server, and how it turns replies into results or error texts. init() starts the server and
 * builds an adapter before each test, and cleanup() takes them down in reverse. Tests of sending
 * and of whole exchanges go through that server, while the parsing tests hand a ready-made
 * FakeReply to the adapter. Address and token come from environment variables, so a test that
 * changes them builds a new UrlProvider or adapter afterwards.
 */
#include "core/logcapture.h"
#include "services/uilanguage.h"
#include "translation/lexoneditonlineadapter.h"
#include "services/urlprovider.h"
#include "servicefixture.h"

#include <memory>

namespace {

// Builds a request with English as the fixed source language. The defaults matter further down: a
// bare request(id, text) asks for "de" from "google", so a batch answer must name both to be
// matched with it.
TranslationRequest request(const QString& id, const QString& text, const QString& target = QStringLiteral("de"),
                           const QString& service = QStringLiteral("google"),
                           TranslationRequestMode mode = TranslationRequestMode::Pretranslate,
                           const QString& formality = QStringLiteral("default"), const QString& context = QString(),
                           TranslationRequestId requestId = NoTranslationRequest)
{
    return TranslationRequest(id, text, QStringLiteral("en"), target, service, mode, formality, context, requestId);
}

/// The reply's error text, empty when it succeeded.
QString evaluate(QNetworkReply* reply, QJsonObject* object = nullptr)
{
    const LexonEditOnlineAdapter::EvaluatedReply evaluated = LexonEditOnlineAdapter::evaluateReply(reply);
    if (object)
        *object = evaluated.object;
    // An unset error becomes an empty string, so an empty message in the data rows stands for
    // success.
    return evaluated.error.isSet() ? evaluated.error.text() : QString();
}

} // namespace

class tst_OnlineAdapter : public QObject
{
    Q_OBJECT

private:
    // Declared before the adapter and so destroyed after it, which keeps the server in place for
    // as long as an adapter may talk to it.
    HttpTestServer server;
    std::unique_ptr<LexonEditOnlineAdapter> adapter;

private slots:
    // Error messages are compared word for word in English, and formsAddresses() expects lang=en
    // in the website addresses, so the interface language is fixed once before the first test.
    void initTestCase() { UiLanguage::instance()->setLanguage(QStringLiteral("en")); }

    void init()
    {
        // The server comes first, then the adapter that talks to it. If this check fails, init()
        // returns with the adapter still null, and Qt Test does not run the test method.
        QVERIFY(startService(server));
        adapter = std::make_unique<LexonEditOnlineAdapter>();
    }

    void cleanup()
    {
        // The adapter goes before its server. judgesAClosedPort() has already stopped the server
        // by then, so stop() has to accept a second call.
        adapter.reset();
        server.stop();
    }

    void formsAddresses()
    {
        qputenv("LX_SERVICE_URL", "https://service.test/");
        qputenv("LX_SERVICE_TOKEN", "tok");
        qputenv("LX_RELEASE_URL", "https://releases.test");
        qputenv("LX_WEBSITE_URL", "https://web.test");
        const UrlProvider urls;
        const QString product = QStringLiteral("p=LexonEdit&utm_source=LexonEdit&lang=en");

        QCOMPARE(urls.apiUrl(QString(), {}).toString(), QStringLiteral("https://service.test/api/v1?token=tok"));
        QCOMPARE(urls.apiUrl(QStringLiteral("available-translators"), {{"source", "en"}}).toString(),
                 QStringLiteral("https://service.test/api/v1/available-translators?token=tok&source=en"));
        // The token comes first and the other parameters follow in key order: z is passed before
        // a, yet a=2 precedes z=1.
        QCOMPARE(urls.apiUrl(QStringLiteral("user"), {{"z", "1"}, {"a", "2"}}).toString(),
                 QStringLiteral("https://service.test/api/v1/user?token=tok&a=2&z=1"));
        // Each hyphen of the language code turns into an underscore in the file name.
        QCOMPARE(urls.dictionaryUrl(QStringLiteral("de-DE-frak")).toString(),
                 QStringLiteral("https://releases.test/public/lexonedit/dictionaries/de_DE_frak.zip"));
        QCOMPARE(urls.translationServicePrivacyPolicyUrl().toString(),
                 "https://web.test/api/redirect?s=translationServicePrivacyPolicy&" + product);
        QCOMPARE(urls.externalUrl(QStringLiteral("deepl")).toString(),
                 "https://web.test/api/redirect?s=external&" + product + "&target=deepl");
        QCOMPARE(urls.documentationUrl(QStringLiteral("pretranslate")).toString(),
                 "https://web.test/api/redirect?s=documentation&" + product + "&feature=pretranslate");

        // Without an address the URL has an empty host. What the user gets to read then is checked
        // in judgesAnUnsetAddress().
        qunsetenv("LX_SERVICE_URL");
        QVERIFY(UrlProvider().apiUrl(QStringLiteral("user"), {}).host().isEmpty());
    }

    // Sends the requests one by one, then compares what the server recorded, byte for byte. Each
    // reply is awaited before the next request goes out, so the recorded order matches the order
    // of the expected list.
    void sendsRequestsAsTheServiceExpects()
    {
        struct Expected
        {
            QByteArray method;
            QByteArray target;
            QByteArray body;
            bool json; // content type and Accept
        };
        QList<Expected> expected;
        // QVERIFY returns from the lambda alone: if a reply does not arrive in time, the test is
        // marked as failed, but the method goes on with the next request and adds no expectation
        // for the lost one.
        const auto send = [&](QNetworkReply* reply, Expected e) {
            QVERIFY(waitFor(reply));
            reply->deleteLater();
            expected.append(e);
        };

        send(adapter->requestAvailableTranslators(QStringLiteral("en")),
             {"GET", "/api/v1/available-translators?token=secret&source=en", "", true});
        send(adapter->requestAccountInfo(), {"GET", "/api/v1/user?token=secret", "", true});
        // "Hello :name" leaves as "Hello {0} ": the piece " :name" is cut out with the space
        // before it, and the marker brings a space on either side. The id "ignored" does not
        // appear in the body.
        send(adapter->requestTranslation(request(QStringLiteral("ignored"), QStringLiteral("Hello :name"),
                                                 QStringLiteral("de"), QStringLiteral("deepl"),
                                                 TranslationRequestMode::Suggestions, QStringLiteral("less"),
                                                 QStringLiteral("UI"))),
             {"POST", "/api/v1/translate?token=secret",
              "{\n"
              "    \"context\": \"UI\",\n"
              "    \"formality\": \"less\",\n"
              "    \"mode\": \"suggestions\",\n"
              "    \"origin\": \"deepl\",\n"
              "    \"source\": \"en\",\n"
              "    \"target\": \"de\",\n"
              "    \"text\": \"Hello {0} \"\n"
              "}\n",
              true});
        // Mode, formality and context are sent once for the whole batch and come from the first
        // request; id, origin, target and text are sent per entry. So the second request keeps its
        // "fr" and "deepl", but its Suggestions, "more" and "not sent" leave no trace. Requests
        // put into one batch therefore have to agree in the shared values.
        send(adapter->requestBatchTranslation(
                 {request(QStringLiteral("a"), QStringLiteral("<b>Hi</b>")),
                  request(QStringLiteral("b"), QStringLiteral("Bye"), QStringLiteral("fr"), QStringLiteral("deepl"),
                          TranslationRequestMode::Suggestions, QStringLiteral("more"), QStringLiteral("not sent"))}),
             {"POST", "/api/v1/batch-translate?token=secret",
              "{\n"
              "    \"context\": \"\",\n"
              "    \"formality\": \"default\",\n"
              "    \"mode\": \"pretranslate\",\n"
              "    \"source\": \"en\",\n"
              "    \"texts\": [\n"
              "        {\n"
              "            \"id\": \"a\",\n"
              "            \"origin\": \"google\",\n"
              "            \"target\": \"de\",\n"
              "            \"text\": \" {0} Hi {1} \"\n"
              "        },\n"
              "        {\n"
              "            \"id\": \"b\",\n"
              "            \"origin\": \"deepl\",\n"
              "            \"target\": \"fr\",\n"
              "            \"text\": \"Bye\"\n"
              "        }\n"
              "    ]\n"
              "}\n",
              true});
        send(adapter->pollBatchTranslation(QStringLiteral("job-1")),
             {"GET", "/api/v1/batch-translate/job-1?token=secret", "", true});
        // Cancelling is the one request here without Content-Type and Accept; the GET requests
        // carry both although they have no body.
        send(adapter->cancelBatchTranslation(QStringLiteral("job-1")),
             {"DELETE", "/api/v1/batch-translate/job-1?token=secret", "", false});
        // An empty batch yields a null reply, so a caller must check the pointer before using it.
        // The comparison of sizes below also proves that nothing was sent for it.
        QVERIFY(!adapter->requestBatchTranslation({}));

        const QList<HttpTestServer::Request>& recorded = server.requests();
        // Compared before the loop because QCOMPARE returns on a mismatch, which keeps
        // expected.at(i) within range.
        QCOMPARE(recorded.size(), expected.size());
        for (int i = 0; i < recorded.size(); ++i) {
            const HttpTestServer::Request& r = recorded.at(i);
            const Expected& e = expected.at(i);
            QCOMPARE(r.method, e.method);
            QCOMPARE(r.target, e.target);
            QCOMPARE(r.body, e.body);
            QCOMPARE(r.header("X-LexonEdit-Version"), QByteArray("5.7.0"));
            QCOMPARE(r.header("Content-Type"), e.json ? QByteArray("application/json") : QByteArray());
            QCOMPARE(r.header("Accept"), e.json ? QByteArray("application/json") : QByteArray());
            if (e.method == "POST")
                QCOMPARE(r.header("Content-Length"), QByteArray::number(e.body.size()));
        }
    }

    // Each row gives an HTTP status and a body, and the error text they must lead to. A "status"
    // string other than "ok" becomes the message whatever the HTTP status is. Otherwise a status
    // outside the success range gives a failure message, and a 200 reply without a status string
    // counts as invalid.
    void judgesReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("jobId"); // empty: the account request
        QTest::addColumn<QString>("message");

        const QString invalid =
            QStringLiteral("Received empty or invalid server response (path: /api/v1/user, status: 200)");
        QTest::newRow("ok") << 200 << QByteArray(R"({"status":"ok","x":1})") << ""
                            << "";
        // This row and the next mark the upper border of success: 299 passes, while 300 fails
        // although its body says "ok".
        QTest::newRow("299 is success") << 299 << QByteArray(R"({"status":"ok"})") << ""
                                        << "";
        QTest::newRow("300 is failure even with ok") << 300 << QByteArray(R"({"status":"ok"})") << ""
                                                     << "Server request failed (path: /api/v1/user, status: 300). The "
                                                        "server sent the request elsewhere, and the program did not "
                                                        "follow.";
        QTest::newRow("status text is case-sensitive") << 200 << QByteArray(R"({"status":"OK"})") << ""
                                                       << "OK";
        QTest::newRow("numeric status is none") << 200 << QByteArray(R"({"status":1})") << "" << invalid;
        QTest::newRow("no status") << 200 << QByteArray(R"({"account":{}})") << "" << invalid;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "" << invalid;
        QTest::newRow("server's status text wins") << 503 << QByteArray(R"({"status":"quota exceeded"})") << ""
                                                   << "quota exceeded";
        QTest::newRow("failure without body")
            << 404 << QByteArray() << ""
            << "Server request failed (path: /api/v1/user, status: 404). The server has nothing at this address: "
               "check the environment variable LX_SERVICE_URL.";
        // The server's own words are added behind the program's explanation. They are read from
        // "message" here and from "error" in the next row.
        QTest::newRow("the server's message is told")
            << 500 << QByteArray(R"({"message":"Database down"})") << ""
            << "Server request failed (path: /api/v1/user, status: 500). The server failed to handle the request. "
               "Please try again later. The server says: Database down.";
        QTest::newRow("refused access names the token")
            << 401 << QByteArray(R"({"error":"invalid token"})") << ""
            << "Server request failed (path: /api/v1/user, status: 401). The server refused access. Check the "
               "access token in the environment variable LX_SERVICE_TOKEN. The server says: invalid token.";
        QTest::newRow("status text with the server's message")
            << 200 << QByteArray(R"({"status":"error","message":"Token expired"})") << ""
            << "error: Token expired";
        // For evaluateReply() a running job is an error with the text "processing". It is
        // parseBatchTranslation() that turns this into a running state, as readsBatchStates()
        // shows.
        QTest::newRow("running job") << 200 << QByteArray(R"({"status":"processing"})") << ""
                                     << "processing";
        // The space in the id cannot travel as it is in a URL, but the message must show the path
        // with a plain space, not with %20.
        QTest::newRow("decoded path") << 500 << QByteArray() << "job 1"
                                      << "Server request failed (path: /api/v1/batch-translate/job 1, status: 500). "
                                         "The server failed to handle the request. Please try again later.";
    }

    void judgesReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, jobId);
        QFETCH(QString, message);
        server.enqueueReply(jsonReply(body, status));
        QNetworkReply* reply = jobId.isEmpty() ? adapter->requestAccountInfo() : adapter->pollBatchTranslation(jobId);
        QVERIFY(waitFor(reply));
        QJsonObject object;
        QCOMPARE(evaluate(reply, &object), message);
        // For a body that is empty or not JSON, both sides are an empty object.
        QCOMPARE(object, QJsonDocument::fromJson(body).object());
        delete reply;
    }

    void judgesAClosedPort()
    {
        // Read while the server still runs. After stop() the address names a port on which it no
        // longer listens, so the connection is refused.
        const QString base = server.baseUrl();
        server.stop();
        qputenv("LX_SERVICE_URL", base.toUtf8());
        LexonEditOnlineAdapter closed;
        QNetworkReply* reply = closed.requestAccountInfo();
        QVERIFY(waitFor(reply));
        QCOMPARE(evaluate(reply),
                 QStringLiteral("Network error (path: /api/v1/user, err: Connection refused). Please "
                                "check your internet connection and try again later."));
        delete reply;
    }

    // Nothing leaves the machine, and the user learns which variable to set.
    void judgesAnUnsetAddress()
    {
        qunsetenv("LX_SERVICE_URL");
        LexonEditOnlineAdapter unset;
        // Even without an address a reply object is returned, and it finishes. The missing setting
        // thus takes the same way through evaluateReply() as other failures, and callers need no
        // special case.
        QNetworkReply* reply = unset.requestAccountInfo();
        QVERIFY(waitFor(reply));
        QCOMPARE(evaluate(reply),
                 QStringLiteral("The address of the translation service is not configured: set the environment "
                                "variable LX_SERVICE_URL to it (for example https://www.example.com) and start the "
                                "program again."));
        // The server from init() is still running here, so a request that reached it would be
        // recorded.
        QVERIFY(server.requests().isEmpty());
        delete reply;
    }

    // Covers replies without an HTTP status. Host not found and unknown network error share a
    // short message without a path, while the timeout gets the path and the reply's own error
    // text. A status text in the body wins over the network error, just as it wins over an HTTP
    // status.
    void judgesRepliesWithoutResponse_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString offline = QStringLiteral("Network error. Please check your internet connection!");
        QTest::newRow("no error") << int(QNetworkReply::NoError) << QByteArray()
                                  << "Server request failed (path: /api/v1/user, err: 0)";
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << QByteArray() << offline;
        QTest::newRow("unknown network error") << int(QNetworkReply::UnknownNetworkError) << QByteArray() << offline;
        QTest::newRow("other error") << int(QNetworkReply::TimeoutError) << QByteArray()
                                     << "Network error (path: /api/v1/user, err: it took too long). Please check "
                                        "your internet connection and try again later.";
        QTest::newRow("status text wins")
            << int(QNetworkReply::TimeoutError) << QByteArray(R"({"status":"maintenance"})") << "maintenance";
    }

    void judgesRepliesWithoutResponse()
    {
        QFETCH(int, error);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        FakeReply reply(QStringLiteral("/api/v1/user"), 0, body, QNetworkReply::NetworkError(error),
                        QStringLiteral("it took too long"));
        QCOMPARE(evaluate(&reply), message);
    }

    void readsTranslators()
    {
        FakeReply ok(QStringLiteral("/api/v1/available-translators"), 200,
                     R"({"status":"ok","languages":{"de":["microsoft","deepl","google"],"fr":[]}})");
        const TranslatorsReply answer = adapter->parseAvailableTranslators(&ok);
        QVERIFY(!answer.error.isSet());
        // The server's order is not kept: microsoft, deepl, google come out sorted. "fr" has no
        // translators but stays as a key with an empty list, so it can be told from a language the
        // server did not name.
        QCOMPARE(answer.translators.value("de"), QStringList({"deepl", "google", "microsoft"}));
        QVERIFY(answer.translators.contains("fr"));
        QCOMPARE(answer.translators.size(), 2);

        FakeReply failed(QStringLiteral("/api/v1/available-translators"), 200, R"({"status":"denied"})");
        const TranslatorsReply failure = adapter->parseAvailableTranslators(&failed);
        QCOMPARE(failure.error.code(), LexonErrorCode::Other);
        QCOMPARE(failure.error.text(), QStringLiteral("denied"));
        QVERIFY(failure.translators.isEmpty());
    }

    void readsAccounts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // quota, used, link, parallel, context, error text
        // This quota is above 4294967295, the largest unsigned 32-bit number, so it needs a wider
        // type all the way from the JSON to the compared text.
        QTest::newRow("complete") << QByteArray(
            "{\"status\":\"ok\",\"account\":{\"quota\":5000000000,\"quota_used\":12,"
            "\"increase_quota_link\":\"https://buy.test\",\"max_parallel_connections\":4,"
            "\"max_context_length\":300}}")
                                  << "5000000000 12 https://buy.test 4 300 ";
        // Two spaces in a row mean an empty link, and the space at the end an empty error text. A
        // quota that is not a number reads as 0; missing limits become 2 parallel connections and
        // a context length of -1.
        QTest::newRow("defaults") << QByteArray(R"({"status":"ok","account":{"quota":"many"}})") << "0 0  2 -1 ";
        // A failed reply leaves the parallel connections at 0; the default of 2 belongs to an
        // accepted reply.
        QTest::newRow("failure") << QByteArray(R"({"status":"expired"})") << "0 0  0 -1 expired";
    }

    void readsAccounts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FakeReply reply(QStringLiteral("/api/v1/user"), 200, body);
        const AccountInfoReply answer = adapter->parseAccountInfo(&reply);
        const AccountInfo& info = answer.info;
        // arg() with several strings replaces the markers in one pass, so a percent sign in the
        // link or the error text is not taken for another marker.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(QString::number(info.quota), QString::number(info.quotaUsed), info.increaseQuotaLink,
                          QString::number(info.maxParallelConnections), QString::number(info.maxContextLength),
                          answer.error.isSet() ? answer.error.text() : QString()),
                 expected);
        QCOMPARE(answer.error.code(), answer.error.isSet() ? LexonErrorCode::Other : LexonErrorCode::None);
    }

    void readsTranslations()
    {
        const TranslationRequest sent =
            request(QStringLiteral("app:greeting"), QStringLiteral("Hello {name}"), QStringLiteral("de"),
                    QStringLiteral("deepl"), TranslationRequestMode::Suggestions, QStringLiteral("less"),
                    QStringLiteral("UI"), 9);

        // Two of the six answers survive. "hallo {0} " comes with the scores 0 and 3 but yields
        // one entry; the empty text and "kaputt" lack {0}; the answer without a score is left out
        // although its marker is right. The restored texts take their capital letter from "Hello".
        FakeReply ok(
            QStringLiteral("/api/v1/translate"), 200,
            R"({"status":"ok","translations":[)"
            R"({"text":"hallo {0} ","score":0},{"text":"hallo {0} ","score":3},{"text":"","score":5},)"
            R"({"text":"ohne Bewertung {0} "},{"text":"servus {0} ","score":1},{"text":"kaputt","score":2}]})");
        TranslationReply answer = adapter->parseTranslation(sent, &ok);
        QVERIFY(!answer.error.isSet());
        QCOMPARE(answer.result.translations, QStringList({"Hallo {name}", "Servus {name}"}));
        QCOMPARE(answer.result.id, sent.id);
        QCOMPARE(answer.result.requestId, TranslationRequestId(9));
        QCOMPARE(answer.result.formality, sent.formality);

        FakeReply none(QStringLiteral("/api/v1/translate"), 200, R"({"status":"ok"})");
        answer = adapter->parseTranslation(sent, &none);
        QVERIFY(!answer.error.isSet());
        QVERIFY(answer.result.translations.isEmpty());
        QCOMPARE(answer.result.context, sent.context);

        // A single translation has no job to poll, so "processing" is an error here, unlike in a
        // batch. The failed result does not carry the request's id or number, so a caller must
        // take them from the request it sent.
        FakeReply processing(QStringLiteral("/api/v1/translate"), 200, R"({"status":"processing"})");
        answer = adapter->parseTranslation(sent, &processing);
        QCOMPARE(answer.error.code(), LexonErrorCode::Other);
        QCOMPARE(answer.error.text(), QStringLiteral("processing"));
        QVERIFY(answer.result.id.isEmpty());
        QCOMPARE(answer.result.requestId, NoTranslationRequest);
    }

    void readsBatchStates()
    {
        const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Hello {n}")),
                                                 request(QStringLiteral("b"), QStringLiteral("Bye"))};

        // Progress is taken over as the server gives it: 7 is accepted although two requests were
        // passed.
        FakeReply running(QStringLiteral("/api/v1/batch-translate"), 200,
                          R"({"status":"processing","job_id":"j1","processed_translations":7})");
        BatchTranslationReply answer = adapter->parseBatchTranslation(requests, &running);
        QVERIFY(!answer.error.isSet());
        QVERIFY(answer.result.isRunning());
        QCOMPARE(answer.result.jobId(), QStringLiteral("j1"));
        QCOMPARE(answer.result.processedTranslations(), 7);

        // Nothing to poll without a job id: a failure, not a job that translated nothing.
        FakeReply noJob(QStringLiteral("/api/v1/batch-translate"), 200, R"({"status":"processing"})");
        answer = adapter->parseBatchTranslation(requests, &noJob);
        QCOMPARE(answer.error.code(), LexonErrorCode::Other);
        QCOMPARE(
            answer.error.text(),
            QStringLiteral("Received empty or invalid server response (path: /api/v1/batch-translate, status: 200)"));
        QVERIFY(!answer.result.isRunning());

        FakeReply failed(QStringLiteral("/api/v1/batch-translate/j1"), 502, QByteArray());
        answer = adapter->parseBatchTranslation(requests, &failed);
        QCOMPARE(answer.error.text(),
                 QStringLiteral("Server request failed (path: /api/v1/batch-translate/j1, status: 502). The server "
                                "failed to handle the request. Please try again later."));
        QVERIFY(!answer.result.isRunning());
    }

    void readsFinishedBatches()
    {
        const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Hello {n}")),
                                                 request(QStringLiteral("b"), QStringLiteral("Bye"))};
        // Answers are matched by id, language and origin. The three for a/de/google fold into one
        // result, without "ohne Marke", which lacks {0}. The last one is French, while "b" was
        // requested in German, so it matches nothing and is logged as "b/fr/google".
        FakeReply done(QStringLiteral("/api/v1/batch-translate/j1"), 200,
                       R"({"status":"ok","translations":[)"
                       R"({"id":"a","language":"de","origin":"google","text":"hallo {0} "},)"
                       R"({"id":"a","language":"de","origin":"google","text":"servus {0} "},)"
                       R"({"id":"a","language":"de","origin":"google","text":"ohne Marke"},)"
                       R"({"id":"b","language":"fr","origin":"google","text":"Au revoir"}]})");
        StderrCapture log;
        BatchTranslationReply answer = adapter->parseBatchTranslation(requests, &done);
        QByteArray written = log.take();
        QVERIFY(!answer.error.isSet());
        QVERIFY(!answer.result.isRunning());
        const QList<TranslationResult> results = answer.result.results();
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().id, QStringLiteral("a"));
        QCOMPARE(results.first().translations, QStringList({"Hallo {n}", "Servus {n}"}));
        QVERIFY2(written.contains("unexpected translation result: \"b/fr/google\""), written.constData());
        QVERIFY(!written.contains("no valid translations"));

        FakeReply unmatched(
            QStringLiteral("/api/v1/batch-translate/j1"), 200,
            R"({"status":"ok","translations":[{"id":"c","language":"de","origin":"google","text":"x"}]})");
        StderrCapture log2;
        answer = adapter->parseBatchTranslation(requests, &unmatched);
        written = log2.take();
        // Answers that match no request do not make the batch fail: it ends finished and empty,
        // and the warning in the log tells why.
        QVERIFY(!answer.error.isSet());
        QVERIFY(answer.result.isEmpty());
        QVERIFY2(written.contains("no valid translations found in server reply:"), written.constData());
    }
};

QTEST_MAIN(tst_OnlineAdapter)
#include "tst_onlineadapter.moc"
