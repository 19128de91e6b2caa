/*
 * Checks how UpdateFeed reads a feed, picks the newest release and reports failures, and how
 * compareVersions orders version texts. Most tests hand XML straight to parseXML and read the
 * outcome from the getters, the updateAvailable signal and the messages an answerer collects. The
 * last two tests send real requests to a local HttpTestServer, whose address is passed on through
 * LocalUrlProvider::base(). init() renews the running version, the server and the address before
 * each data row, so a row may change them freely.
 */
#include "core/gsettings.h"
#include "core/logcapture.h"
#include "services/startupenvironment.h"
#include "services/systeminquiry.h"
#include "services/updatefeed.h"
#include "support/httptestserver.h"
#include "support/servicefailures.h"
#include "widgets/dialoganswerer.h"
#include "fixedinquiry.h"
#include "localurlprovider.h"

#include <QSignalSpy>
#include <QUrlQuery>

namespace {

// One item of a feed: version, url, signature, notes link; a null text leaves the part out.
QByteArray item(const char* version, const char* url = "https://dl.test/p.deb", const char* signature = "c2ln",
                const char* notes = nullptr)
{
    // Texts are inserted without XML escaping, so callers pass only text that is valid inside an
    // attribute. With url and signature null, item("1.4", nullptr, nullptr) gives an enclosure
    // that carries nothing but its type and version.
    QByteArray enclosure = "<enclosure type=\"application/octet-stream\"";
    if (version)
        enclosure += QByteArray(" sparkle:version=\"") + version + '"';
    if (url)
        enclosure += QByteArray(" url=\"") + url + '"';
    if (signature)
        enclosure += QByteArray(" sparkle:edSignature=\"") + signature + '"';
    enclosure += "/>";
    QByteArray text = "<item><title>Release</title>" + enclosure;
    if (notes)
        text += QByteArray("<sparkle:releaseNotesLink>") + notes + "</sparkle:releaseNotesLink>";
    return text + "</item>";
}

// Only the sparkle prefix is declared on the root, so an item that uses another prefix arrives
// with that prefix unbound.
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"urn:lexonedit:appcast\">"
           "<channel><title>LexonEdit</title>"
        + items + "</channel></rss>";
}

} // namespace

class tst_UpdateFeed : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class; init() starts it and cleanup() stops it.
    HttpTestServer server;

    // Joins the four parts in a fixed order so that one comparison checks them together. Empty
    // parts keep their bars, so a release with a version only reads 1.4|||.
    static QString describe(const UpdateFeed& f)
    {
        return QStringList{f.latestVersion(), f.downloadUrl(), f.edSignature(), f.releaseNotesLink()}.join(
            QLatin1Char('|'));
    }

private slots:
    void initTestCase()
    {
        initFrameworkResources();
        SystemInquiry::setInstance(new FixedInquiry());
        QCoreApplication::setApplicationName(QStringLiteral("LexonEdit"));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("LexonEdit"));
    }

    void init()
    {
        // Some tests store a skipped version or the beta flag, so settings are switched to memory
        // here and back in cleanup().
        GSettingsBase::setInMemoryMode(true);
        // Set again for each row because choosesTheNewestRelease() overwrites it;
        // requestTravelsWithItsMode() expects to find it in the query.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        QVERIFY(server.start());
        // The address is taken after the start, and must be set each time because one failure row
        // clears it.
        LocalUrlProvider::base() = server.baseUrl();
    }

    void cleanup()
    {
        server.stop();
        GSettingsBase::setInMemoryMode(false);
    }

    // The expected value is the sign seen from a: 1 when a is newer, -1 when it is older, 0 when
    // both rank the same.
    void compareVersionsByNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // The second parts decide: 10 is above 9 as a number, while as text 1.10.0 would sort
        // before 1.9.5.
        QTest::newRow("numbers, not text") << "1.10.0"
                                           << "1.9.5" << 1;
        QTest::newRow("equal") << "1.2.0"
                               << "1.2.0" << 0;
        QTest::newRow("prefix v") << "v1.10.2"
                                  << "1.10.2" << 0;
        // A missing part is not taken as 0: three parts rank above two when the shared ones are
        // equal.
        QTest::newRow("trailing zero counts") << "1.2.0"
                                              << "1.2" << 1;
        QTest::newRow("shorter is older") << "1.2"
                                          << "1.2.0" << -1;
        // The 3 of beta3 is the third part, so this compares 2, 0, 3 with 2, 0, 2.
        QTest::newRow("beta digits are a part") << "2.0-beta3"
                                                << "2.0.2" << 1;
        // A text without digits has no parts at all and so ranks below a single 0.
        QTest::newRow("no digits") << "beta"
                                   << "0" << -1;
        QTest::newRow("both without digits") << ""
                                             << "x" << 0;
        // 99999999999 does not fit a 32-bit int and becomes 0, which leaves 1, 0 on both sides.
        QTest::newRow("overlong part counts as 0") << "1.99999999999"
                                                   << "1.0" << 0;
        // 2147483647 still fits an int, so it must keep its value and not fall to 0 like the
        // longer number above.
        QTest::newRow("largest int") << "1.2147483647"
                                     << "1.2147483646" << 1;
    }

    void compareVersionsByNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(compareVersions(a, b), expected);
        // Swapping the arguments must flip the sign, so each row checks both directions.
        QCOMPARE(compareVersions(b, a), -expected);
    }

    void choosesTheNewestRelease_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QString>("expected"); // empty: no update

        // The newest release stands in the middle, so taking the first or the last item would
        // fail.
        QTest::newRow("parts compare as numbers")
            << "1.2.0" << item("1.9.5", "u195") + item("1.10.0", "u1100", "s", "n") + item("1.2.0", "u120")
            << "1.10.0|u1100|s|n";
        QTest::newRow("order does not matter")
            << "1.2.0" << item("1.10.0", "u1100") + item("1.2.0") + item("1.9.5") << "1.10.0|u1100|c2ln|";
        QTest::newRow("1.2.0 is newer than running 1.2") << "1.2" << item("1.2.0", "u") << "1.2.0|u|c2ln|";
        QTest::newRow("1.2 is no update for 1.2.0") << "1.2.0" << item("1.2") << "";
        // With the digits of beta3 as a part, 2, 0, 3 beats 2, 0, 2 and plain 2, 0.
        QTest::newRow("beta above patch")
            << "1.2.0" << item("2.0.2", "patch") + item("2.0-beta3", "beta") + item("2.0") << "2.0-beta3|beta|c2ln|";
        // A later item has to be strictly newer to replace the choice, and the url, signature and
        // notes must all come from the same item.
        QTest::newRow("first of equal versions wins")
            << "1.2.0" << item("1.3", "first", "s1", "n1") + item("1.3", "second", "s2", "n2") << "1.3|first|s1|n1";
        // The 9.0 in the title must not be read as a version, and an item whose enclosure has no
        // version is passed over.
        QTest::newRow("no enclosure, no version")
            << "1.2.0" << QByteArray("<item><title>9.0</title></item>") + item(nullptr, "noversion") << "";
        // A release is offered even when its address and signature are missing; callers get empty
        // texts.
        QTest::newRow("missing parts are empty") << "1.2.0" << item("1.4", nullptr, nullptr) << "1.4|||";
        QTest::newRow("a comment among the items does not end them")
            << "1.2.0" << item("1.3", "a") + "<!-- older -->" + item("1.5", "b") << "1.5|b|c2ln|";
        QTest::newRow("other elements are not releases") << "1.2.0"
                                                         << item("1.3", "a")
                + "<entry><enclosure sparkle:version=\"9.0\" url=\"bad\" sparkle:edSignature=\"x\"/></entry>"
                                                         << "1.3|a|c2ln|";
        QTest::newRow("prefix spelled differently is not read")
            << "1.2.0" << QByteArray("<item><enclosure sp:version=\"9.0\" url=\"x\"/></item>") << "";
    }

    void choosesTheNewestRelease()
    {
        QFETCH(QString, running);
        QFETCH(QByteArray, items);
        QFETCH(QString, expected);
        QCoreApplication::setApplicationVersion(running);
        // Must exist before parseXML is called, since an interactive check that finds nothing
        // newer shows a message.
        ScriptedDialogAnswerer answers;
        UpdateFeed updates;
        QSignalSpy available(&updates, &UpdateFeed::updateAvailable);
        // The second argument marks an interactive check; updateAvailable hands the same value on
        // to its receivers.
        updates.parseXML(feed(items), true);
        if (expected.isEmpty()) {
            QCOMPARE(available.count(), 0);
            // Without an update the getter gives the running version, not the newest one the feed
            // listed.
            QCOMPARE(updates.latestVersion(), running);
            QCOMPARE(answers.messages(),
                     QStringList("No new updates available\nThere are no new updates available for LexonEdit\n"));
        } else {
            QCOMPARE(available.count(), 1);
            QCOMPARE(available.first().first().toBool(), true);
            QCOMPARE(describe(updates), expected);
            QVERIFY(answers.messages().isEmpty());
        }
    }

    void failuresAreReportedOnlyWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "Can't read app cast feed. (No XML)";
        // This page is well-formed XML, so it passes the parser and fails at the root element
        // instead.
        QTest::newRow("html page") << QByteArray("<html><body>502</body></html>")
                                   << "Can't read app cast feed. (Not RSS)";
        QTest::newRow("not xml") << QByteArray("Bad gateway <") << "Can't read app cast feed. (No XML)";
        // The root is right here, but an item directly below it does not stand in for a channel.
        QTest::newRow("no channel") << QByteArray("<rss><item/></rss>")
                                    << "Can't read app cast feed. (No channel found)";
    }

    void failuresAreReportedOnlyWhenAsked()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        UpdateFeed updates;
        // Gives the object a choice to lose. The spy is created afterwards, so this first
        // announcement is not counted.
        updates.parseXML(feed(item("1.3", "keep")), false);
        QSignalSpy available(&updates, &UpdateFeed::updateAvailable);
        // Each pass has its own answerer and log capture, so the silent pass cannot see what the
        // interactive one left.
        for (bool interactive : {true, false}) {
            ScriptedDialogAnswerer answers;
            StderrCapture log;
            updates.parseXML(body, interactive);
            const QByteArray logged = log.take();
            QCOMPARE(answers.messages(),
                     interactive ? QStringList("Update check failed\n" + message + "\n") : QStringList());
            // Only a body that fails as XML is logged, and only in an interactive check; the other
            // failures just show their message.
            const bool loggedExpected = interactive && message.endsWith("(No XML)");
            // The log quotes the start of the body, so 20 bytes are enough to recognise it; for
            // the empty body only the opening quote is left to match.
            QCOMPARE(
                logged.contains(QByteArray(QByteArray("Update check failed, can't parse XML: \"") + body.left(20))),
                loggedExpected);
            // A failed parse keeps the previous choice.
            QCOMPARE(describe(updates), QStringLiteral("1.3|keep|c2ln|"));
        }
        QCOMPARE(available.count(), 0);
    }

    void loggedBodyIsCut()
    {
        ScriptedDialogAnswerer answers;
        UpdateFeed updates;
        StderrCapture log;
        // 5000 bytes go in and fewer than 1000 may come out, so the log line can hold only part of
        // the body.
        updates.parseXML(QByteArray(5000, 'x'), true);
        const QByteArray logged = log.take();
        QVERIFY(logged.contains("Update check failed, can't parse XML:"));
        QVERIFY(logged.size() < 1000);
    }

    void skippedVersionsSuppressOnlySilentChecks()
    {
        GSettings().addSkippedVersion(QStringLiteral("1.3-RC"));
        ScriptedDialogAnswerer answers;
        UpdateFeed updates;
        QSignalSpy available(&updates, &UpdateFeed::updateAvailable);
        updates.parseXML(feed(item("1.3-RC")), false);
        QCOMPARE(available.count(), 0);
        // An interactive check offers the skipped version all the same. The count runs on through
        // the whole test.
        updates.parseXML(feed(item("1.3-RC")), true);
        QCOMPARE(available.count(), 1);
        updates.parseXML(feed(item("1.3-rc")), false); // compared case-sensitively
        QCOMPARE(available.count(), 2);
        QCOMPARE(available.at(1).first().toBool(), false);
        // Silence also when nothing is newer.
        updates.parseXML(feed(item("1.0")), false);
        QCOMPARE(available.count(), 2);
        QVERIFY(answers.messages().isEmpty());
    }

    void requestTravelsWithItsMode()
    {
        // Makes the request carry b=yes, which is checked below.
        GSettings().setEnableBetaUpdates(true);
        server.enqueueReply({200, feed(item("1.4", "interactive")), {}});
        server.enqueueReply({200, feed(item("1.5", "silent")), {}});
        UpdateFeed updates;
        QSignalSpy available(&updates, &UpdateFeed::updateAvailable);
        // The argument here means silent, the opposite of the flag of parseXML and of the signal:
        // false here arrives as true there.
        updates.requestFeed(false);
        // The first answer is awaited before the second request, so each signal can be matched to
        // its own call.
        QTRY_COMPARE(available.count(), 1);
        QCOMPARE(available.at(0).first().toBool(), true);
        updates.requestFeed(true);
        QTRY_COMPARE(available.count(), 2);
        QCOMPARE(available.at(1).first().toBool(), false);
        QCOMPARE(updates.downloadUrl(), QStringLiteral("silent"));

        const HttpTestServer::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.version, QByteArray("HTTP/1.1"));
        // The request is a POST with nothing in it; version and beta choice travel in the query of
        // the address.
        QCOMPARE(request.body, QByteArray());
        QCOMPARE(request.header("Content-Type"), QByteArray("text/xml"));
        QCOMPARE(request.url().path(), QStringLiteral("/releases/lexonedit/updatecheck.php"));
        QCOMPARE(QUrlQuery(request.url()).queryItemValue("b"), QStringLiteral("yes"));
        QCOMPARE(QUrlQuery(request.url()).queryItemValue("v"), QStringLiteral("1.2.0"));
    }

    // A failed transfer is told as what it is, with what to do; a silent check says nothing.
    void transferFailuresSayWhatFailed_data()
    {
        // The shared helper supplies the rows with the columns failure and told that the test
        // fetches.
        addServiceFailureRows(QStringLiteral("the release server"), "LX_RELEASE_URL",
                              QStringLiteral("Release list is being rebuilt"));
    }

    void transferFailuresSayWhatFailed()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, told);
        // Three ways to fail: no address at all, a port nobody listens on, and a server that
        // answers 500 with a JSON message.
        if (failure == "unset")
            LocalUrlProvider::base().clear();
        else if (failure == "refused")
            server.stop(); // the port is closed now
        else
            server.setResponder([](const HttpTestServer::Request&) {
                return HttpTestServer::Reply{500, R"({"message":"Release list is being rebuilt"})", {}};
            });
        ScriptedDialogAnswerer answers;
        UpdateFeed updates;
        updates.requestFeed(false);
        QTRY_COMPARE(answers.messages().size(), 1);
        const QString message = answers.messages().first();
        QVERIFY2(message.startsWith("Update check failed\nCan't read app cast feed. "), qPrintable(message));
        QVERIFY2(missingPart(message, told).isEmpty(), qPrintable(message));
        // A failed transfer must not be passed off as a feed with bad XML.
        QVERIFY2(!message.contains("(No XML)") && !message.contains("?"), qPrintable(message));
        updates.requestFeed(true);
        // Silence gives no event to wait for, so a wrong message gets 200 ms to turn up before the
        // count is checked again.
        QTest::qWait(200);
        QCOMPARE(answers.messages().size(), 1);
        // The server object is used by the following rows too, so the responder is taken off
        // again.
        server.setResponder({});
    }
};

LX_LOCAL_SERVICES_TEST_MAIN(tst_UpdateFeed)
#include "tst_updatefeed.moc"
