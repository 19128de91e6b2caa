/*
 * Checks the addresses that GUrlProvider forms for the web site, the release server and the
 * installed documents. initTestCase sets the language, version and base addresses that the
 * expected texts contain, and the tests share the one provider made there. Process-wide state is
 * changed along the way: the active window decides the exporter, setDataDirectory moves the
 * documents, and unsetBaseAddressesLeadNowhere removes the base addresses without restoring them.
 * Tests that need those addresses therefore have to stand before it.
 */
#include "core/datadirectory.h"
#include "services/gurlprovider.h"
#include "services/systeminquiry.h"
#include "services/uilanguage.h"
#include "fixedinquiry.h"
#include "testapplication.h"

#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// Stands in for the shell's main window, which tells its project's framework.
class ExporterWindow : public QWidget
{
    Q_OBJECT
public:
    QString exporter;
    // Q_INVOKABLE lets code that doesn't know this class call the method by name through the
    // meta-object system. It reads the field at each call, so a test can change the exporter while
    // the window is open.
    Q_INVOKABLE QString exporterName() const { return exporter; }
};

// Writes the query items decoded and in their order in the URL, so the expected texts stay
// readable and the order is tested too. The question mark is added even when there is no query. A
// decoded value that holds & or = would look like further items, so valuesStayWholeWhenParsedBack
// reads the query itself.
QString describe(const QUrl& url)
{
    QStringList items;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        items.append(key + QLatin1Char('=') + value);
    return url.toString(QUrl::RemoveQuery) + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

} // namespace

class tst_UrlProvider : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GUrlProvider> provider;

private slots:
    void initTestCase()
    {
        SystemInquiry::setInstance(new FixedInquiry());
        UiLanguage::instance()->setLanguage(QStringLiteral("de"));
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        // One base ends with a slash and the other doesn't; the expected addresses have a single
        // slash after the host in both cases.
        qputenv("LX_WEBSITE_URL", "https://web.test/");
        qputenv("LX_RELEASE_URL", "https://releases.test");
        provider = std::make_unique<GUrlProvider>(QStringLiteral("LexonEdit"));
    }

    // The URLs are built here, while the rows are added, and not in the test function. No window
    // of this test is open at that time, which is why the documentation and support rows expect no
    // exporter.
    void addressesOfTheWebSite_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        const QString product = QStringLiteral("p=LexonEdit&utm_source=LexonEdit&lang=de");
        // Listed with target first, while the expected address has exporter first, so the row
        // shows sorting by key rather than insertion order.
        GUrlProvider::Parameters parameters{{"target", "x"}, {"exporter", "y"}};
        const auto row = [](const char* name, const QUrl& url, const QString& expected) {
            QTest::newRow(name) << url << expected;
        };
        row("download", provider->downloadPageUrl(), "https://web.test/api/redirect?s=download&" + product);
        row("parameters in key order", provider->redirectUrl("external", parameters),
            "https://web.test/api/redirect?s=external&" + product + "&exporter=y&target=x");
        // Keys are compared by character code: B is 66 and b is 98, so B comes first.
        row("upper case before lower case", provider->redirectUrl("t", {{"b", "1"}, {"B", "2"}}),
            "https://web.test/api/redirect?s=t&" + product + "&B=2&b=1");
        row("documentation without window", provider->documentationPageUrl(),
            "https://web.test/api/redirect?s=documentation&" + product);
        row("support without window", provider->supportPageUrl(), "https://web.test/api/redirect?s=support&" + product);
        row("feedback", provider->feedbackApiUrl(), "https://web.test/api/feedback?" + product);
        row("tutorials", provider->tutorialsUrl(false, "react-json"),
            "https://web.test/api/redirect?s=tutorials&" + product + "&exporter=react-json");
        // An empty exporter is left out of this address, whereas the news address below keeps it
        // as an empty item.
        row("getting started", provider->tutorialsUrl(true, QString()),
            "https://web.test/api/redirect?s=getting-started&" + product);
        row("share", provider->sharePageUrl("x"), "https://web.test/api/redirect?s=share&" + product + "&service=x");
        row("news keeps an empty exporter", provider->newsUrl(QString(), 2),
            "https://web.test/api/lexonedit/news?version=5.7.0&exporter=&"
            "lang=de&api=2");
        row("news", provider->newsUrl("gettext", 2),
            "https://web.test/api/lexonedit/news?version=5.7.0&exporter=gettext&lang=de&api=2");
        row("update check", provider->updateCheckUrl(false),
            "https://releases.test/releases/lexonedit/updatecheck.php?v=5.7.0&b=no&o=linux&"
            "ov=12.4&lang=de");
        row("beta update check", provider->updateCheckUrl(true),
            "https://releases.test/releases/lexonedit/updatecheck.php?v=5.7.0&b=yes&"
            "o=linux&ov=12.4&lang=de");
    }

    void addressesOfTheWebSite()
    {
        QFETCH(QUrl, url);
        // QTEST compares with the value of the named column in the current row.
        QTEST(describe(url), "expected");
    }

    void valuesStayWholeWhenParsedBack()
    {
        // Unless the value is percent-encoded, its & would end q after "x y" and start a new item
        // z, and its # would cut off the rest as a fragment.
        const QUrl url =
            provider->redirectUrl(QStringLiteral("a&b"), {{QStringLiteral("q"), QStringLiteral("x y&z=1#")}});
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded), QStringLiteral("a&b"));
        QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("x y&z=1#"));
        QVERIFY(url.fragment().isEmpty());
    }

    void exporterComesFromTheActiveMainWindow()
    {
        ExporterWindow window;
        window.exporter = QStringLiteral("react-json");
        window.show();
        QApplication::setActiveWindow(&window);
        // Activation arrives through the event loop, so the test waits for it; asking for a URL
        // earlier could still find no active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(describe(provider->documentationPageUrl()).endsWith(QStringLiteral("&exporter=react-json")));
        QVERIFY(describe(provider->supportPageUrl()).endsWith(QStringLiteral("&exporter=react-json")));
        // The share page sets its service first; the map orders the items by key.
        QVERIFY(describe(provider->sharePageUrl(QStringLiteral("x")))
                    .endsWith(QStringLiteral("&exporter=react-json&service=x")));
        // A given exporter wins over the window's.
        QVERIFY(describe(provider->tutorialsUrl(false, QStringLiteral("gettext")))
                    .endsWith(QStringLiteral("&exporter=gettext")));

        // The window stays active and only its answer changes, so the exporter must be asked for
        // again with each URL and an empty one must be dropped.
        window.exporter.clear(); // a window without a project
        QVERIFY(!describe(provider->documentationPageUrl()).contains(QStringLiteral("exporter")));
    }

    // A plain QDialog has no exporterName method to call, so an active window alone must not add
    // an exporter item.
    void aDialogHasNoExporter()
    {
        QDialog dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(!describe(provider->documentationPageUrl()).contains(QStringLiteral("exporter")));
    }

    void licenseAgreementInTheInterfaceLanguageWhenInstalled()
    {
        // The folder is deleted when this test ends, but the data directory isn't set back, so a
        // later test that reads documents has to set its own.
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("documents")));
        setDataDirectory(data.path());
        const QString plain = data.filePath(QStringLiteral("documents/LicenseAgreement.html"));
        // Formed even while nothing is installed.
        QCOMPARE(provider->licenseAgreementUrl(), QUrl::fromLocalFile(plain));
        QCOMPARE(provider->acknowledgementsUrl(),
                 QUrl::fromLocalFile(data.filePath(QStringLiteral("documents/Acknowledgements.html"))));

        // An empty file is enough, since its existence alone switches the address from the plain
        // name to the one with the language code. The "de" comes from the language set in
        // initTestCase.
        QFile german(data.filePath(QStringLiteral("documents/LicenseAgreement.de.html")));
        QVERIFY(german.open(QIODevice::WriteOnly));
        german.close();
        QCOMPARE(provider->licenseAgreementUrl(), QUrl::fromLocalFile(german.fileName()));
    }

    void installedDocumentsNameEveryBundledPackage()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        QVERIFY(QFile::exists(provider->licenseAgreementUrl().toLocalFile()));
        QFile acknowledgements(provider->acknowledgementsUrl().toLocalFile());
        QVERIFY2(acknowledgements.open(QIODevice::ReadOnly), qPrintable(acknowledgements.fileName()));
        const QString text = QString::fromUtf8(acknowledgements.readAll());

        for (const char* library :
             {"Qt 6", "yaml-cpp", "CLD2", "Hunspell", "libsodium", "libunistring", "ICU", "iconv"})
            QVERIFY2(text.contains(QLatin1String(library)), library);

        // Every package the bundles are made from (not the tools that make them).
        QFile lock(QStringLiteral(LX_SOURCE_DIR "/tools/bundle/package-lock.json"));
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // The packages object is keyed by install path, such as node_modules/a, and each entry
        // carries the version and an optional dev flag.
        const QJsonObject packages = QJsonDocument::fromJson(lock.readAll()).object().value("packages").toObject();
        int bundled = 0;
        for (auto it = packages.begin(); it != packages.end(); ++it) {
            const QJsonObject package = it.value().toObject();
            // The entry with the empty key is the root project itself. A package without the dev
            // flag gives false here and is therefore checked.
            if (it.key().isEmpty() || package.value("dev").toBool())
                continue;
            // Keeps what follows the last "node_modules/", which is 13 characters long. For
            // node_modules/a/node_modules/@scope/b the last match is at 15, so the name starts at
            // 28 and is @scope/b, with its scope kept.
            const QString name = it.key().mid(it.key().lastIndexOf(QLatin1String("node_modules/")) + 13);
            // The row is left open after the version cell, so the table may have further columns,
            // but name and version must match exactly and stand side by side.
            const QString row =
                QStringLiteral("<tr><td>%1</td><td>%2</td>").arg(name, package.value("version").toString());
            QVERIFY2(text.contains(row), qPrintable(row));
            ++bundled;
        }
        // A lock file that can't be parsed gives an empty object, and the loop would then pass
        // without checking a single package.
        QVERIFY(bundled > 0);
    }

    void unsetBaseAddressesLeadNowhere()
    {
        qunsetenv("LX_WEBSITE_URL");
        qunsetenv("LX_RELEASE_URL");
        // Constructed after the variables are gone, so the result doesn't depend on whether they
        // are read at construction or at each call.
        const GUrlProvider unset(QStringLiteral("LexonEdit"));
        QCOMPARE(unset.webSiteBaseUrl(), QString());
        QCOMPARE(unset.releaseServerBaseUrl(), QString());
        for (const QUrl& url : {unset.downloadPageUrl(), unset.feedbackApiUrl(), unset.updateCheckUrl(false),
                                unset.newsUrl(QString(), 2)}) {
            // Without a base the address is relative: it has no scheme and no server, so it can't
            // reach a host by accident.
            QVERIFY2(url.host().isEmpty() && url.scheme().isEmpty(), qPrintable(url.toString()));
        }
    }

    void everyAddressFollowsAMovedBase()
    {
        // Overrides just the two base addresses. Their ports differ, so the authority shows which
        // base an address was built from: 9 for the web site and 10 for the release server. The
        // environment variables are unset by now, so an address that bypassed these methods would
        // have no authority at all.
        struct Moved : GUrlProvider
        {
            Moved()
                : GUrlProvider(QStringLiteral("LexonEdit"))
            {
            }
            QString webSiteBaseUrl() const override { return QStringLiteral("http://127.0.0.1:9"); }
            QString releaseServerBaseUrl() const override { return QStringLiteral("http://127.0.0.1:10"); }
        } moved;
        QCOMPARE(moved.downloadPageUrl().authority(), QStringLiteral("127.0.0.1:9"));
        QCOMPARE(moved.newsUrl(QString(), 2).authority(), QStringLiteral("127.0.0.1:9"));
        QCOMPARE(moved.updateCheckUrl(false).authority(), QStringLiteral("127.0.0.1:10"));
    }
};

LX_SERVICES_TEST_MAIN(tst_UrlProvider)
#include "tst_urlprovider.moc"
