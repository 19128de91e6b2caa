/*
 * Runs the metrics client against a local HTTP server and checks what reaches it. A typical test
 * sets consent and the telemetry address, creates the client, submits records, calls
 * startSending() and then polls until the server holds the expected number of requests. Records
 * wait inside the client until startSending(), so a test can build up a sequence first and compare
 * the whole order afterwards. Client, settings, environment variable and default locale are
 * process-wide state, which is why init() and cleanup() set up and reset them around each test.
 */
#include "core/gsettings.h"
#include "core/logcapture.h"
#include "core/metrics.h"
#include "services/metricsservices.h"
#include "services/startupenvironment.h"
#include "services/systeminquiry.h"
#include "support/httptestserver.h"
#include "support/localhosttls.h"
#include "support/linkcatcher.h"
#include "fixedinquiry.h"
#include "testapplication.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

namespace {

// A body that is not a JSON object gives an empty object, so a malformed record shows up as
// missing keys in the comparisons and not as a parse error.
QJsonObject parse(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

// Records in the order the client handed them to the network: connections are accepted
// in the order they were opened, and one connection carries its requests in order.
QList<QJsonObject> recordsInSendingOrder(const HttpTestServer& server)
{
    QList<HttpTestServer::Request> requests = server.requests();
    // Only the connection is compared, so the sort has to be stable to keep the requests of one
    // connection in arrival order. Arrivals A on connection 2, then B and C on connection 1,
    // become B, C, A.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const auto& a, const auto& b) { return a.connection < b.connection; });
    QList<QJsonObject> records;
    for (const auto& request : requests)
        records.append(parse(request.body));
    return records;
}

// Reduces each record to one label: "opt in" or "opt out" for a consent change, the name for an
// event. A user property record has neither key and becomes an empty string, which is why an
// expected list may contain QString().
QStringList describe(const QList<QJsonObject>& records)
{
    QStringList out;
    for (const QJsonObject& record : records)
        out.append(record.contains(QStringLiteral("opt")) ? QStringLiteral("opt ") + record.value("opt").toString()
                                                          : record.value(QStringLiteral("e")).toString());
    return out;
}

} // namespace

class tst_Metrics : public QObject
{
    Q_OBJECT

private:
    HttpTestServer server;

    // Consent and address are in place before the client is created. The address is whatever the
    // server reports at that moment, so a test that restarts the server must do so before calling
    // this. Tests do not delete the returned client; cleanup() ends it through
    // Metrics::destroyGlobal().
    Metrics* createClient(bool consent)
    {
        GSettings().setSendStatisticsEnabled(consent);
        qputenv("LX_TELEMETRY_URL", server.baseUrl().toUtf8());
        return Metrics::create(QStringLiteral("50273614"));
    }

private slots:
    void initTestCase()
    {
        initFrameworkResources();
        // The expected system, processor and memory values in the start records are constants, so
        // they must come from this fixed inquiry and not from the machine running the tests.
        SystemInquiry::setInstance(new FixedInquiry());
    }

    // A failed check in here makes Qt Test skip the test function, so no test runs without a
    // listening server.
    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        QVERIFY(server.start());
    }

    // Qt Test calls this after a failed test too, so global state is restored here and not at the
    // end of the tests. The client goes first, while its server and settings still exist. The
    // variable must be unset because some tests create a client without createClient() and expect
    // no address left over from an earlier one.
    void cleanup()
    {
        Metrics::destroyGlobal();
        server.stop();
        qunsetenv("LX_TELEMETRY_URL");
        GSettingsBase::setInMemoryMode(false);
        QLocale::setDefault(QLocale::c());
    }

    void firstRunMakesAnIdAndStoresConsentOff()
    {
        // createClient() is avoided because it writes the consent setting itself, and the check
        // below that the client stored one would then prove nothing.
        Metrics* client = Metrics::create(QStringLiteral("50273614"));
        const QString id = client->userId();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(GSettings().statisticsUUID(), id);
        QVERIFY(GSettings().contains(QStringLiteral("sendStatisticsEnabled")));
        QVERIFY(!client->isTrackingEnabled());
        // With the first client gone, the same id can only come from the settings, which keep
        // their content until cleanup() leaves in-memory mode.
        Metrics::destroyGlobal();
        QCOMPARE(Metrics::create(QStringLiteral("50273614"))->userId(), id);
    }

    void recordsCarryTheirHeadersAndCompactBody()
    {
        Metrics* client = createClient(true);
        Metrics::track(QStringLiteral("lx save project"),
                       {{QStringLiteral("num packages"), 3},
                        {QStringLiteral("framework"), QStringLiteral("gettext")},
                        {QStringLiteral("languages"), QStringList{QStringLiteral("de"), QStringLiteral("fr")}},
                        {QStringLiteral("plural"), true}});
        client->startSending();
        // QTRY_COMPARE runs the event loop while it polls, which the network exchange needs. A
        // plain QCOMPARE would look before the request had a chance to arrive.
        QTRY_COMPARE(server.requests().size(), 1);
        const HttpTestServer::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/p"));
        QCOMPARE(request.version, QByteArray("HTTP/1.1"));
        QCOMPARE(request.header("User-Agent"), QByteArray("mm-qt"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

        // Compact, keys sorted; only the stamp varies.
        QString body = QString::fromUtf8(request.body);
        body.replace(QRegularExpression(QStringLiteral("\"ts\":[0-9.]+")), QStringLiteral("\"ts\":T"));
        // The raw text is compared and not the parsed object, because parsing would hide
        // differences in key order and spacing.
        QCOMPARE(body,
                 QStringLiteral("{\"c\":\"50273614\",\"e\":\"lx save project\",\"p\":{\"framework\":\"gettext\","
                                "\"languages\":[\"de\",\"fr\"],\"num packages\":3,\"plural\":true},\"ts\":T,\"u\":\"")
                     + client->userId() + QStringLiteral("\"}"));
        QTRY_COMPARE(client->pendingReplyCount(), 0);
    }

    // An empty property map leaves out the "p" key altogether instead of sending an empty object.
    // QJsonObject::keys() returns sorted keys, so the expected list has to be alphabetical.
    void recordOfTheUserWithoutPropertiesHasOnlyItsIds()
    {
        Metrics* client = createClient(true);
        Metrics::setUserProperties({});
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 1);
        QCOMPARE(parse(server.requests().first().body).keys(),
                 QStringList({QStringLiteral("c"), QStringLiteral("ts"), QStringLiteral("u")}));
    }

    void queuedRecordsLeaveInOrderOnce()
    {
        Metrics* client = createClient(true);
        Metrics::track(QStringLiteral("one"), {});
        // Consent is already on, but the call still queues an "opt in" record between the two
        // events.
        client->setTrackingEnabled(true);
        Metrics::track(QStringLiteral("two"), {});
        Metrics::setUserProperty(QStringLiteral("lx framework"), QStringLiteral("gettext"));
        // Gives the client a chance to send too early; all four records must still be waiting
        // afterwards.
        QCoreApplication::processEvents();
        QVERIFY(server.requests().isEmpty());

        client->startSending();
        // The second call must not send the queue again.
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 4);
        const QList<QJsonObject> records = recordsInSendingOrder(server);
        QCOMPARE(describe(records),
                 QStringList({QStringLiteral("one"), QStringLiteral("opt in"), QStringLiteral("two"), QString()}));
        QCOMPARE(records[3].value("p").toObject().value("lx framework").toString(), QStringLiteral("gettext"));
        // Stamps rise strictly even for records made in quick succession, so the order can also be
        // recovered from the stamps alone.
        for (int i = 1; i < records.size(); ++i)
            QVERIFY(records[i].value("ts").toDouble() > records[i - 1].value("ts").toDouble());
        QTRY_COMPARE(client->pendingReplyCount(), 0);
        // The wait above ends as soon as four requests are in. Counting again after the replies
        // have finished catches a duplicate that arrives late.
        QCOMPARE(server.requests().size(), 4);
    }

    // Consent is judged when an event is tracked, not when the queue is sent: "before consent" is
    // dropped and does not go out once consent follows. The consent changes themselves are
    // recorded in both directions, so five calls leave three records.
    void eventsWithoutConsentAreNeverSent()
    {
        Metrics* client = createClient(false);
        Metrics::track(QStringLiteral("before consent"), {});
        client->setTrackingEnabled(true);
        Metrics::track(QStringLiteral("after consent"), {});
        client->setTrackingEnabled(false);
        Metrics::track(QStringLiteral("after refusal"), {});
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 3);
        client->waitForPendingReplies();
        const QList<QJsonObject> records = recordsInSendingOrder(server);
        QCOMPARE(describe(records),
                 QStringList({QStringLiteral("opt in"), QStringLiteral("after consent"), QStringLiteral("opt out")}));
        // The refusal still names the user it concerns.
        QCOMPARE(records[2].value("u").toString(), client->userId());
        QCOMPARE(records[2].keys(), QStringList({"c", "opt", "ts", "u"}));
        QVERIFY(!GSettings().sendStatisticsEnabled());
    }

    // Creating a client with consent already on adds no record of its own, so exactly the two
    // calls show up.
    void everyConsentChangeIsRecordedEvenUnchanged()
    {
        Metrics* client = createClient(true);
        client->setTrackingEnabled(true);
        client->setTrackingEnabled(true);
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 2);
        QCOMPARE(describe(recordsInSendingOrder(server)), QStringList({"opt in", "opt in"}));
    }

    void commandLineEnablesThenDisables_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enable") << QStringList{"prog", "--enable-tracking"} << QStringList{"opt in"} << true;
        QTest::newRow("disable") << QStringList{"prog", "--disable-tracking"} << QStringList{"opt out"} << false;
        // Enabling is applied before disabling whatever the order on the command line, so with
        // both arguments the refusal wins and tracking ends up off.
        QTest::newRow("both, disable first") << QStringList{"prog", "--disable-tracking", "--enable-tracking"}
                                             << QStringList{"opt in", "opt out"} << false;
        // An argument has to match as a whole; a longer one that merely starts with the option
        // changes nothing.
        QTest::newRow("neither") << QStringList{"prog", "--enable-trackingx"} << QStringList{} << false;
    }

    void commandLineEnablesThenDisables()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, records);
        QFETCH(bool, enabled);
        // Starting without consent means the "disable" row also shows that a refusal is recorded
        // when tracking was already off.
        Metrics* client = createClient(false);
        Metrics::applyTrackingArguments(arguments);
        QCOMPARE(client->isTrackingEnabled(), enabled);
        QCOMPARE(GSettings().sendStatisticsEnabled(), enabled);
        client->startSending();
        QTRY_COMPARE(server.requests().size(), records.size());
        QCOMPARE(describe(recordsInSendingOrder(server)), records);
    }

    void eventFromAWorkerThreadIsPostedFromTheGuiThread()
    {
        Metrics* client = createClient(true);
        client->startSending();
        QThread* submittedOn = nullptr;
        // With this as context object the lambda runs in the thread the test object lives in,
        // queued if the signal comes from the worker. The pointer stays null if the signal never
        // fires, and the comparison below then fails.
        connect(client, &Metrics::threadSafeSubmit, this, [&] { submittedOn = QThread::currentThread(); });
        QThread* worker = QThread::create([] {
            Metrics::track(QStringLiteral("lx scan done"), {{QStringLiteral("files"), 12}});
        });
        worker->start();
        // Waiting blocks the GUI thread, so track() must return in the worker without needing that
        // thread's event loop. The post follows once QTRY_COMPARE runs the loop again.
        QVERIFY(worker->wait(5000));
        delete worker;
        QTRY_COMPARE(server.requests().size(), 1);
        QCOMPARE(submittedOn, QThread::currentThread());
        const QJsonObject record = parse(server.requests().first().body);
        QCOMPARE(record.value("e").toString(), QStringLiteral("lx scan done"));
        QCOMPARE(record.value("p").toObject().value("files").toInt(), 12);
    }

    // Within one second the fraction counts calls, not elapsed time: the first stamp is whole and
    // each further one adds 0.001.
    void stampsOfOneSecondAreOneMillisecondApart()
    {
        Metrics* client = createClient(true);
        double first = client->timestamp();
        double second = client->timestamp();
        // If the second changes between the two calls, the later stamp starts again at a whole
        // number and the difference is not 0.001. A fresh pair taken right after the change falls
        // well inside the new second.
        if (std::floor(first) != std::floor(second)) { // crossed a second: try once more
            first = client->timestamp();
            second = client->timestamp();
        }
        QCOMPARE(std::floor(first), std::floor(second));
        // Subtracting two doubles seldom gives exactly 0.001, hence the tolerance.
        QVERIFY(qAbs(second - first - 0.001) < 1e-6);
        // The first stamp of the next second is a whole number.
        double next = client->timestamp();
        // Each turn uses up a stamp, but sleeping 5 ms limits this to about 200 turns in a second.
        // That adds at most about 0.2 to the fraction, so the counter cannot reach the next second
        // before the clock does.
        while (std::floor(next) == std::floor(second)) {
            QThread::msleep(5);
            next = client->timestamp();
        }
        QCOMPARE(next, std::floor(next));
    }

    void untrustedCertificateFailsThePostAndIsLogged()
    {
        const QSslConfiguration tls = localhostTls();
        QVERIFY(localhostTlsIsUsable(tls));
        // The restart with TLS has to come before createClient(), which reads the server's
        // address.
        QVERIFY(server.start(tls));

        Metrics* client = createClient(true);
        // Capturing starts before anything is sent, so the warning cannot slip past it.
        StderrCapture capture;
        Metrics::track(QStringLiteral("lx save project"), {});
        client->startSending();
        // A post that failed counts as finished. Reaching zero therefore means the error has been
        // handled and the log can be read.
        QTRY_COMPARE(client->pendingReplyCount(), 0);
        const QByteArray log = capture.take();
        QVERIFY2(log.contains("WARN") && log.contains("Metrics::sslErrors") && log.contains("self-signed"),
                 log.constData());
        QVERIFY(server.requests().isEmpty());
    }

    void withoutTelemetryAddressNothingLeaves()
    {
        GSettings().setSendStatisticsEnabled(true);
        // Created directly because createClient() would set the address that has to be absent
        // here.
        Metrics* client = Metrics::create(QStringLiteral("50273614"));
        Metrics::track(QStringLiteral("lx save project"), {});
        client->startSending();
        // The failure does not come back inside startSending(): the reply is first counted as
        // pending and drops out once the event loop runs.
        QCOMPARE(client->pendingReplyCount(), 1);
        QTRY_COMPARE(client->pendingReplyCount(), 0);
        QCOMPARE(server.connectionCount(), 0);
    }

    void waitingForRepliesIsBounded()
    {
        Metrics* client = createClient(true);
        client->startSending();
        QElapsedTimer clock;
        clock.start();
        client->waitForPendingReplies();
        // With nothing pending the wait must return at once and not use up its time limit.
        QVERIFY(clock.elapsed() < 100);

        server.enqueueReply({200, {}, {}, true});
        // Sending has already started, so this event goes out without another startSending().
        Metrics::track(QStringLiteral("never answered"), {});
        QTRY_COMPARE(server.requests().size(), 1);
        client->waitForPendingReplies();
        // The wait gave up while the reply was still outstanding. The client keeps counting it, so
        // callers must not take the return to mean that everything was answered.
        QCOMPARE(client->pendingReplyCount(), 1);
    }

    void waitingReturnsWhenTheRepliesAreIn()
    {
        Metrics* client = createClient(true);
        Metrics::track(QStringLiteral("one"), {});
        Metrics::track(QStringLiteral("two"), {});
        client->startSending();
        client->waitForPendingReplies();
        QCOMPARE(client->pendingReplyCount(), 0);
        // No polling is needed: a request whose reply is in has already been recorded by the
        // server.
        QCOMPARE(server.requests().size(), 2);
    }

    // Bounds are inclusive upper ends, and a range starts one above the bound before it: with 0,
    // 1, 5 the value 2 gives "2-5" and 6 gives ">5". A range holding a single number is labelled
    // with that number alone.
    void bucketLabel_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("bounds");
        QTest::addColumn<QString>("label");
        const QList<int> small{0, 1, 5};
        QTest::newRow("0") << 0 << small << "0";
        QTest::newRow("1") << 1 << small << "1";
        QTest::newRow("2") << 2 << small << "2-5";
        QTest::newRow("5") << 5 << small << "2-5";
        QTest::newRow("6") << 6 << small << ">5";
        // Values below zero fall into the first bucket, which here is just "0".
        QTest::newRow("negative") << -3 << small << "0";
        // The first bucket starts at 0, so 3 with a first bound of 10 gives "0-10", while 50 lies
        // above it and gives "11-100".
        QTest::newRow("below first bound") << 3 << QList<int>{10, 100} << "0-10";
        QTest::newRow("second range") << 50 << QList<int>{10, 100} << "11-100";
        // Without bounds there are no buckets and the value itself is the label.
        QTest::newRow("no bounds") << 42 << QList<int>{} << "42";
    }

    void bucketLabel()
    {
        QFETCH(int, value);
        QFETCH(QList<int>, bounds);
        QFETCH(QString, label);
        QCOMPARE(Metrics::bucketLabel(value, bounds), label);
    }

    // ID stands for the client's user id, which does not exist yet when the rows are built;
    // decorateLink() fills it in. The parameter must land in the query, before any "#", and joins
    // an existing query with "&".
    void decorateLink_data()
    {
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("decorated");
        QTest::newRow("no query") << true << "https://example.org/a"
                                  << "https://example.org/a?_mm=ID";
        QTest::newRow("query") << true << "https://example.org/a?x=1"
                               << "https://example.org/a?x=1&_mm=ID";
        QTest::newRow("fragment") << true << "https://example.org/a#top"
                                  << "https://example.org/a?_mm=ID#top";
        QTest::newRow("query and fragment") << true << "https://example.org/a?x=1#top"
                                            << "https://example.org/a?x=1&_mm=ID#top";
        QTest::newRow("no consent") << false << "https://example.org/a?x=1"
                                    << "https://example.org/a?x=1";
    }

    void decorateLink()
    {
        QFETCH(bool, consent);
        QFETCH(QString, link);
        QFETCH(QString, decorated);
        Metrics* client = createClient(consent);
        // replace() changes the string in place, so it works on a temporary copy. The row without
        // consent contains no ID and stays as it is.
        QCOMPARE(client->decorateLink(link), QString(decorated).replace(QStringLiteral("ID"), client->userId()));
        QCOMPARE(client->linkUserId(), consent ? client->userId() : QString());
    }

    void decoratedLinkOpensInTheDesktopHandler()
    {
        // The catcher has to exist before the first link is opened, so that https links end up in
        // its list.
        LinkCatcher catcher({QStringLiteral("https")});
        Metrics* client = createClient(true);
        MetricsServices::openDecoratedLink(QStringLiteral("https://example.org/dict?x=1#list"));
        // Consent is withdrawn between the two links, so only the first may carry the user id.
        client->setTrackingEnabled(false);
        MetricsServices::openDecoratedLink(QStringLiteral("https://example.org/dict"));
        QCOMPARE(catcher.opened,
                 QList<QUrl>({QUrl(QStringLiteral("https://example.org/dict?x=1&_mm=") + client->userId()
                                   + QStringLiteral("#list")),
                              QUrl(QStringLiteral("https://example.org/dict"))}));
    }

    void presentedAgreementIsRememberedByItsText()
    {
        Metrics* client = createClient(false);
        const QString text = Metrics::currentAgreementText();
        QVERIFY(text.contains(QStringLiteral("random user identifier")));
        QCOMPARE(MetricsServices::agreementText(false), text);
        QVERIFY(!client->isAgreementPresented());
        client->setAgreementPresented();
        QVERIFY(client->isAgreementPresented());
        // Presenting the same text again must not add a second entry to the stored list.
        client->setAgreementPresented();
        QCOMPARE(GSettings().value(QStringLiteral("trackingAgreementPresented")).toStringList().size(), 1);
        // Another wording counts as not presented.
        QVERIFY(!GSettings().trackingAgreementPresented(text + QStringLiteral(" ")));
    }

    void agreementTextOnlyWhileStatisticsAreOffered()
    {
        QVERIFY(MetricsServices::isTrackingOffered());
        GApplicationAddons::instance()->setTrackingEnabled(false);
        const QString text = MetricsServices::agreementText(false);
        // The flag is restored before the result is checked, because a failing QVERIFY leaves the
        // function at once and cleanup() does not reset it. Later tests would then run with
        // statistics switched off.
        GApplicationAddons::instance()->setTrackingEnabled(true);
        QVERIFY(text.isEmpty());
        // No plain-text form ships: asking for it is an error the caller sees.
        QVERIFY_THROWS_EXCEPTION(std::exception, MetricsServices::agreementText(true));
    }

    void startRecordsDescribeProgramAndMachine()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Three days back from today makes "days since first start" 3 whatever the date of the
        // run.
        GSettings().setValue(QStringLiteral("firstStartDate"), QDate::currentDate().addDays(-3));
        // Expected as "version number" 50700: the 5 followed by two digits each for 7 and 0.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        Metrics* client = createClient(true);
        // Leaves two records, the event and then a user record that repeats the same properties.
        MetricsServices::trackStart();
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 2);
        const QList<QJsonObject> records = recordsInSendingOrder(server);
        QCOMPARE(records[0].value("e").toString(), QStringLiteral("lx start"));
        const QJsonObject properties = records[0].value("p").toObject();
        // Screen size depends on the machine, so both values are copied from the record itself to
        // let the whole object be compared at once. The width gets its own check below. The core
        // count is asked from Qt here for the same reason.
        const QJsonObject expected{{"version", "5.7.0"},
                                   {"version number", 50700},
                                   {"os", "debian"},
                                   {"os version", "12.4"},
                                   {"os main version", "12"},
                                   {"os language", "de"},
                                   {"country=", "country_iso"},
                                   {"dark mode", 0},
                                   {"days since first start", 3},
                                   {"environment", "native"},
                                   {"display server", "x11"},
                                   {"os type", "Linux"},
                                   {"cpu", "intel"},
                                   {"cpu name", "Test CPU"},
                                   {"cpu cores", QThread::idealThreadCount()},
                                   {"system memory", 8192},
                                   {"form factor", "desktop"},
                                   {"screen width", properties.value("screen width")},
                                   {"screen height", properties.value("screen height")}};
        QCOMPARE(properties, expected);
        QVERIFY(properties.value("screen width").toInt() > 0);

        QVERIFY(!records[1].contains("e"));
        QJsonObject user = records[1].value("p").toObject();
        // take() also removes the id, so what remains must equal the properties of the event.
        QCOMPARE(user.take("mm user id").toString(), client->userId());
        QCOMPARE(user, expected);
    }

    void chineseLocaleReportsItsScript()
    {
        // For Chinese the script is part of the reported language, giving "zh-Hans", whereas the
        // German locale above gives just "de".
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
        Metrics* client = createClient(true);
        MetricsServices::trackStart();
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 2);
        QCOMPARE(recordsInSendingOrder(server)[0].value("p").toObject().value("os language").toString(),
                 QStringLiteral("zh-Hans"));
    }

    void firstStartRecordsANewUser()
    {
        Metrics* client = createClient(true);
        // As with trackStart(), an event comes first and a user record second, but here the user
        // record holds only the session mark and the id.
        MetricsServices::trackFirstStart();
        client->startSending();
        QTRY_COMPARE(server.requests().size(), 2);
        const QList<QJsonObject> records = recordsInSendingOrder(server);
        QCOMPARE(records[0].value("e").toString(), QStringLiteral("first start"));
        QCOMPARE(records[0].value("p").toObject().value("version number").toInt(), 50700);
        QCOMPARE(records[1].value("p").toObject(),
                 QJsonObject({{"tracking session", "new-user"}, {"mm user id", client->userId()}}));
    }

    void refusedConsentSendsNoStartRecords()
    {
        Metrics* client = createClient(false);
        MetricsServices::trackStart();
        MetricsServices::trackFirstStart();
        client->startSending();
        // Lets a wrongly queued post get going before the counts are checked; without consent no
        // connection may even be opened.
        QCoreApplication::processEvents();
        QCOMPARE(client->pendingReplyCount(), 0);
        QCOMPARE(server.connectionCount(), 0);
    }
};

// The class is declared in a source file, so the moc output has to be included after it.
LX_SERVICES_TEST_MAIN(tst_Metrics)
#include "tst_metrics.moc"
