/*
 * Tests for IssuesFromWebpageReceiver, which fetches a JSON document over HTTP and turns it into
 * help items. A test usually queues an answer with serve(), calls requestFeed() and waits for
 * updateHelpItems, or for the release of the network reply where no signal may come. init() starts
 * the shared server for each run and puts its address into LocalUrlProvider::base(), which a test
 * may redirect. The stored first start date and split-test values decide which messages get
 * through, and what the receiver logs is read back from stderr.
 */
#include "core/dependencyregistry.h"
#include "core/gsettings.h"
#include "core/logcapture.h"
#include "services/gurlprovider.h"
#include "services/issuesfromwebpagereceiver.h"
#include "services/splittests.h"
#include "support/httptestserver.h"
#include "localurlprovider.h"
#include "testapplication.h"

#include <QDate>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <climits>

namespace {

// Holds every request until told to answer it, so a reply can arrive after a later one.
class HeldServer : public QObject
{
public:
    bool start()
    {
        // One newConnection signal may stand for several waiting connections, so the loop runs
        // until none is left. A request may arrive in pieces, so the bytes are gathered per
        // socket.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { m_received[socket] += socket->readAll(); });
            }
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // A request counts as arrived once the blank line that ends its headers is there; the feed
    // sends a GET, so no body follows.
    bool hasRequest() const
    {
        for (const QByteArray& bytes : m_received)
            if (bytes.contains("\r\n\r\n"))
                return true;
        return false;
    }
    // Writes the same answer to every connection accepted so far.
    void answerAll(const QByteArray& body)
    {
        for (QTcpSocket* socket : std::as_const(m_sockets)) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes only after the written bytes have gone out, so the body is not cut off.
            socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    // Owned by m_server, which is the parent of the sockets it hands out.
    QList<QTcpSocket*> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_received;
};

// "id type action text" per item.
QStringList describe(const QList<GHelpItem>& items)
{
    // Type and action appear as numbers: "b 1 1 text" is a warning with action 1, the one an item
    // gets when the document names none.
    QStringList out;
    for (const GHelpItem& item : items)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(item.id())
                   .arg(int(item.type()))
                   .arg(int(item.ignoreAction()))
                   .arg(item.text());
    return out;
}

// The signal's first argument is the category, the second the list of items.
QList<GHelpItem> itemsOf(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(1).value<QList<GHelpItem>>();
}

// A positive number puts the first start into the past: 6 stores the date six days ago. -1 stores
// tomorrow, as if the clock had been set back since.
void setDaysSinceFirstStart(int days)
{
    GSettings().setValue(QStringLiteral("firstStartDate"), QDate::currentDate().addDays(-days));
}

} // namespace

class tst_MessageFeed : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests, but started in init() and stopped in cleanup(), so answers are queued
    // anew for each run.
    HttpTestServer server;

    // Must be called before the request it is meant for, as it only queues the reply.
    void serve(const QByteArray& body, int status = 200)
    {
        HttpTestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.headers = {{"Content-Type", "application/json"}};
        server.enqueueReply(reply);
    }

private slots:
    void initTestCase()
    {
        // Connection errors are logged in unit-test runs only.
        QCoreApplication::setApplicationName(QStringLiteral("lexonedit_unit_tests"));
        QVERIFY(GApplicationAddons::isUnitTestRun());
    }

    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        QVERIFY(server.start());
        // The address is read after start(), so base() is set afresh for each run. This also
        // undoes the redirections made by single tests.
        LocalUrlProvider::base() = server.baseUrl();
    }

    void cleanup()
    {
        server.stop();
        GSettingsBase::setInMemoryMode(false);
    }

    void requestAsksForTheNewsOfTheFramework()
    {
        IssuesFromWebpageReceiver feed;
        QSignalSpy spy(&feed, &GHelpItemProvider::updateHelpItems);
        // An empty object is a valid document, so the signal still comes, with an empty list, and
        // gives the test something to wait for.
        serve("{}");
        feed.requestFeed(QStringLiteral("gettext"), 2);
        QTRY_COMPARE(spy.size(), 1);

        const HttpTestServer::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.version, QByteArray("HTTP/1.1"));
        QCOMPARE(request.url().path(), QStringLiteral("/api/lexonedit/news"));
        // The arguments "gettext" and 2 turn up as exporter and api. For version and lang the test
        // checks only that they are sent.
        const QUrlQuery query(request.url());
        QCOMPARE(query.queryItemValue("exporter"), QStringLiteral("gettext"));
        QCOMPARE(query.queryItemValue("api"), QStringLiteral("2"));
        QVERIFY(query.hasQueryItem("version"));
        QVERIFY(query.hasQueryItem("lang"));
        QCOMPARE(request.header("User-Agent"), QByteArray("LexonEdit"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(spy.first().at(0).toString(), QStringLiteral("server feed"));
    }

    void documents_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("daysSinceFirstStart"); // INT_MIN: no first start stored
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QByteArray>("logged");

        // Marks rows in which documents() leaves the first start date unset.
        const int none = INT_MIN;
        QTest::newRow("empty object") << QByteArray("{}") << 0 << QStringList() << QByteArray();
        QTest::newRow("empty array") << QByteArray(" [ ] ") << 0 << QStringList() << QByteArray();
        // An array with content is the wrong shape and logs a warning, yet the signal still comes
        // with an empty list. An empty array passes silently as "no messages".
        QTest::newRow("array of messages") << QByteArray(R"([{"message":"m"}])") << 0 << QStringList()
                                           << QByteArray("| expected object or empty list");
        // Items come sorted by key, so "a" precedes "b" although the document has them the other
        // way round. An unknown type string drops the message, as "Warning" and "error" show,
        // while a type that is no string counts as absent and gives 0.
        QTest::newRow("key order, types, rich text kept")
            << QByteArray(R"({"b":{"message":"B <a href='https://x.test'>x</a>","type":"warning"},
                              "a":{"message":"A"},
                              "c":{"message":"C","type":"Warning"},
                              "d":{"message":"D","type":"error"},
                              "e":{"message":"E","type":7}})")
            << 0 << QStringList{"a 0 1 A", "b 1 1 B <a href='https://x.test'>x</a>", "e 0 1 E"} << QByteArray();
        // Names must match exactly. Unlike an unknown type, an unknown action does not drop the
        // message: "ignoreglobally" in lower case and the number 2 both fall back to action 1.
        QTest::newRow("ignore actions") << QByteArray(R"({"a":{"message":"a","ignoreAction":"IgnoreGlobally"},
                              "b":{"message":"b","ignoreAction":"ignoreglobally"},
                              "c":{"message":"c","ignoreAction":"IgnoreGloballyOrRemindMeLater"},
                              "d":{"message":"d","ignoreAction":2},
                              "e":{"message":"e","ignoreAction":"IgnoreGloballyOrInProject"}})")
                                        << 0 << QStringList{"a 0 0 a", "b 0 1 b", "c 0 2 c", "d 0 1 d", "e 0 1 e"}
                                        << QByteArray();
        // A message needs a non-empty string as its text and must itself be an object; anything
        // else is passed over without a warning and does not harm its neighbours.
        QTest::newRow("skipped messages")
            << QByteArray(R"({"a":{"type":"info"},"b":{"message":""},"c":{"message":5},"d":"text","e":3,
                              "f":null,"g":{"message":"kept"}})")
            << 0 << QStringList{"g 0 1 kept"} << QByteArray();
        // 2147483648 is one above the largest 32-bit value and -2147483649 one below the smallest,
        // so those limits are ignored and the items appear. 1e0 is the whole number 1, so "e" does
        // get its limit and is left out on day 0.
        QTest::newRow("numbers that are no whole 32-bit numbers count as absent")
            << QByteArray(R"({"a":{"message":"a","minDaysSinceFirstStart":1.5},
                              "b":{"message":"b","minDaysSinceFirstStart":"3"},
                              "c":{"message":"c","minDaysSinceFirstStart":2147483648},
                              "d":{"message":"d","maxDaysSinceFirstStart":-2147483649},
                              "e":{"message":"e","minDaysSinceFirstStart":1e0}})")
            << 0 << QStringList{"a 0 1 a", "b 0 1 b", "c 0 1 c", "d 0 1 d"} << QByteArray();
        // Both ends of a range are included: "to6" still shows on day 6 and "from7" starts on day
        // 7. "empty" asks for at least 3 and at most 2, which no day meets.
        const QByteArray ranges = R"({"from7":{"message":"x","minDaysSinceFirstStart":7},
                                     "to6":{"message":"x","maxDaysSinceFirstStart":6},
                                     "day0":{"message":"x","minDaysSinceFirstStart":0,"maxDaysSinceFirstStart":0},
                                     "empty":{"message":"x","minDaysSinceFirstStart":3,"maxDaysSinceFirstStart":2},
                                     "past":{"message":"x","minDaysSinceFirstStart":-1},
                                     "always":{"message":"x"}})";
        // Without a stored date the result is the same as on day 0 in the next row.
        QTest::newRow("no first start") << ranges << none
                                        << QStringList{"always 0 1 x", "day0 0 1 x", "past 0 1 x", "to6 0 1 x"}
                                        << QByteArray();
        QTest::newRow("day 0") << ranges << 0 << QStringList{"always 0 1 x", "day0 0 1 x", "past 0 1 x", "to6 0 1 x"}
                               << QByteArray();
        QTest::newRow("day 6") << ranges << 6 << QStringList{"always 0 1 x", "past 0 1 x", "to6 0 1 x"} << QByteArray();
        QTest::newRow("day 7") << ranges << 7 << QStringList{"always 0 1 x", "from7 0 1 x", "past 0 1 x"}
                               << QByteArray();
        // Day -1 drops even "always" and "to6", so a missing minimum counts as 0. "past" names -1
        // as its minimum and is the one left; on day -2 it fails as well.
        QTest::newRow("clock set back a day") << ranges << -1 << QStringList{"past 0 1 x"} << QByteArray();
        QTest::newRow("clock set back two days") << ranges << -2 << QStringList() << QByteArray();
    }

    void documents()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, daysSinceFirstStart);
        QFETCH(QStringList, expected);
        QFETCH(QByteArray, logged);
        // Skipping the call leaves the key absent, which differs from storing today's date.
        if (daysSinceFirstStart != INT_MIN)
            setDaysSinceFirstStart(daysSinceFirstStart);

        IssuesFromWebpageReceiver feed;
        QSignalSpy spy(&feed, &GHelpItemProvider::updateHelpItems);
        serve(document);
        // Capturing starts just before the request, so earlier output does not get into the log
        // checked below.
        StderrCapture capture;
        feed.requestFeed(QStringLiteral("gettext"), 2);
        QTRY_COMPARE(spy.size(), 1);
        const QByteArray log = capture.take();
        QCOMPARE(describe(itemsOf(spy, 0)), expected);
        // For a quiet row only the receiver's own name is ruled out, so unrelated output on stderr
        // does not fail it.
        if (logged.isEmpty())
            QVERIFY2(!log.contains("IssuesFromWebpageReceiver"), log.constData());
        else
            QVERIFY2(log.contains("WARN") && log.contains(logged), log.constData());
    }

    void unreadableRepliesEmitNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>moved</html>")
                                  << QByteArray("| JSON parser error: \"illegal value\" \"<html>moved</html>\"");
        QTest::newRow("empty body") << 200 << QByteArray() << QByteArray("| JSON parser error: ");
        // The body is 5000 characters long, and the log may quote 300 of them followed by three
        // dots.
        QTest::newRow("long body is cut")
            << 200 << QByteArray(5000, 'x') << QByteArray("\"" + QByteArray(300, 'x') + "...\"");
        // The body would be a valid document, but the error status alone must keep it from being
        // used.
        QTest::newRow("server error") << 500 << QByteArray("{}") << QByteArray("| connection error: ");
        QTest::newRow("not found") << 404 << QByteArray("{}") << QByteArray(" (404)");
    }

    void unreadableRepliesEmitNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, logged);
        IssuesFromWebpageReceiver feed;
        QSignalSpy spy(&feed, &GHelpItemProvider::updateHelpItems);
        serve(body, status);
        StderrCapture capture;
        feed.requestFeed(QString(), 2);
        // No signal is expected, so there is none to wait for. The test waits until the request
        // has arrived and then until its reply is released, after which the log is complete.
        QTRY_COMPARE(server.requests().size(), 1);
        // Every reply is released once handled.
        QTRY_VERIFY(feed.findChildren<QNetworkReply*>().isEmpty());
        const QByteArray log = capture.take();
        QCOMPARE(spy.size(), 0);
        QVERIFY2(log.contains("WARN") && log.contains("IssuesFromWebpageReceiver") && log.contains(logged),
                 log.constData());
        // A bound on the whole output: with a body of 5000 bytes, quoting it in full would go past
        // 1000.
        QVERIFY2(log.size() < 1000, log.constData());
    }

    void connectionErrorsAreLoggedInUnitTestRunsOnly()
    {
        // base() still holds the address of the stopped server, so the request meets a closed
        // port.
        server.stop(); // refused
        QCoreApplication::setApplicationName(QStringLiteral("lexonedit"));
        IssuesFromWebpageReceiver feed;
        StderrCapture capture;
        feed.requestFeed(QString(), 2);
        QTRY_VERIFY(feed.findChildren<QNetworkReply*>().isEmpty());
        // The name is put back before the log is checked, because a failing check leaves the
        // function at once and later tests need the unit-test name.
        QCoreApplication::setApplicationName(QStringLiteral("lexonedit_unit_tests"));
        const QByteArray log = capture.take();
        QVERIFY2(!log.contains("IssuesFromWebpageReceiver"), log.constData());
    }

    void refusedConnectionKeepsTheLastItems()
    {
        IssuesFromWebpageReceiver feed;
        QSignalSpy spy(&feed, &GHelpItemProvider::updateHelpItems);
        serve(R"({"a":{"message":"A"}})");
        feed.requestFeed(QString(), 2);
        QTRY_COMPARE(spy.size(), 1);

        // The port is read while the server still runs and used again below, so the second request
        // goes to an address where nothing listens any more.
        const quint16 port = server.port();
        server.stop();
        LocalUrlProvider::base() = QStringLiteral("http://127.0.0.1:%1").arg(port);
        StderrCapture capture;
        feed.requestFeed(QString(), 2);
        QTRY_VERIFY(feed.findChildren<QNetworkReply*>().isEmpty());
        const QByteArray log = capture.take();
        // The number in brackets is the HTTP status, 404 for a missing page; here no answer came
        // at all, so it is 0.
        QVERIFY2(log.contains("IssuesFromWebpageReceiver") && log.contains("connection error: ")
                     && log.contains(" (0)"),
                 log.constData());
        // Still the one signal from the first request. An empty list sent on failure would wipe
        // the items that receivers already show.
        QCOMPARE(spy.size(), 1);
    }

    void onlyTheLatestRequestCounts()
    {
        HeldServer held;
        QVERIFY(held.start());
        IssuesFromWebpageReceiver feed;
        QSignalSpy spy(&feed, &GHelpItemProvider::updateHelpItems);

        LocalUrlProvider::base() = held.baseUrl();
        feed.requestFeed(QString(), 2);
        // The first request must have reached the held server before the second is sent, or there
        // would be no late answer to drop.
        QTRY_VERIFY(held.hasRequest());

        LocalUrlProvider::base() = server.baseUrl();
        serve(R"({"second":{"message":"2"}})");
        feed.requestFeed(QString(), 2);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(describe(itemsOf(spy, 0)), QStringList{"second 0 1 2"});

        // The superseded reply arrives later, complete and readable: dropped, and released.
        held.answerAll(R"({"first":{"message":"1"}})");
        QTRY_VERIFY(feed.findChildren<QNetworkReply*>().isEmpty());
        // Gives a wrongly delivered late signal a little time to show up before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(spy.size(), 1);
    }

    void splitTestVariants()
    {
        // Treatments live for the run, so every case has a test name of its own.
        GSettings settings;
        // Fixes the treatment of "stored" to B beforehand, so its outcome does not depend on the
        // assignment made during the run.
        settings.setSplitTestValue(QStringLiteral("stored"), QStringLiteral("B"));
        const QByteArray document = R"({
            "stored":[{"treatment":"A","message":"a"},{"treatment":"B","message":"b1"},
                      {"treatment":"B","message":"b2","type":"warning","ignoreAction":"IgnoreGlobally"}],
            "broken":[{"treatment":"A","message":"a"},{"message":"no treatment"}],
            "notObject":[{"treatment":"A","message":"a"},"B"],
            "emptyTreatment":[{"treatment":"","message":"a"}],
            "none":[],
            "later":[{"treatment":"A","message":"a","minDaysSinceFirstStart":5},
                     {"treatment":"B","message":"b","minDaysSinceFirstStart":5}]})";

        // Day 0 lies below the minimum of 5 that both variants of "later" carry.
        setDaysSinceFirstStart(0);
        IssuesFromWebpageReceiver feed;
        QSignalSpy spy(&feed, &GHelpItemProvider::updateHelpItems);
        serve(document);
        feed.requestFeed(QString(), 2);
        QTRY_COMPARE(spy.size(), 1);

        // The later variant of a treatment wins; a broken variant spoils its whole test.
        QCOMPARE(describe(itemsOf(spy, 0)), QStringList{"stored 1 0 b2"});
        // One variant without a treatment, one that is no object, one with an empty treatment, and
        // a test with no variants at all: in none of these cases may a treatment be assigned.
        for (const char* test : {"broken", "notObject", "emptyTreatment", "none"})
            QVERIFY2(!SplitTests::hasTreatment(QString::fromLatin1(test)), test);
        // Assigned but, out of its day range, not delivered: not recorded as seen.
        QVERIFY(SplitTests::hasTreatment(QStringLiteral("later")));
        // hasTreatment() asks about this run, hasSplitTest() about the settings. The two differ
        // for "later" because its message has not been delivered yet.
        QVERIFY(!settings.hasSplitTest(QStringLiteral("later")));
        QCOMPARE(settings.splitTestValue(QStringLiteral("stored")), QStringLiteral("B"));

        // Inside its range the variant of this run's treatment is delivered and recorded.
        setDaysSinceFirstStart(5);
        // The same document again: only the day has changed, so whatever differs in the second
        // result comes from the range.
        serve(document);
        feed.requestFeed(QString(), 2);
        QTRY_COMPARE(spy.size(), 2);
        // Either A or B may have been assigned, so the test asks which. The messages are the
        // treatment letters in lower case, so B leads to "later 0 1 b".
        const QString treatment = SplitTests::treatment(QStringLiteral("later"), true);
        QCOMPARE(describe(itemsOf(spy, 1)),
                 QStringList({QStringLiteral("later 0 1 ") + treatment.toLower(), QStringLiteral("stored 1 0 b2")}));
        QCOMPARE(settings.splitTestValue(QStringLiteral("later")), treatment);
        // Recorded treatments are stored under the group "test". Reading all its keys shows that
        // the four malformed tests left nothing there.
        settings.beginGroup(QStringLiteral("test"));
        QStringList recorded = settings.allKeys();
        settings.endGroup();
        recorded.sort();
        QCOMPARE(recorded, QStringList({QStringLiteral("later"), QStringLiteral("stored")}));
    }
};

// The receiver asks for its address through the registered GUrlProvider, so LocalUrlProvider has
// to be registered before the application and the tests start. Each test can then steer requests
// by setting base().
int main(int argc, char** argv)
{
    DependencyRegistry::instance().registerConstructor<GUrlProvider, LocalUrlProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));
    TestApplication app(argc, argv);
    tst_MessageFeed test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagefeed.moc"
