/*
 * Checks the add-ons of the application object: where their URL provider comes from, how a unit
 * test run is recognised, and how the file association and crash log parts behave here. The main
 * macro has already built one set of add-ons; some tests build further ones, because the provider
 * is chosen during construction and a later registration needs a new object. Registry and settings
 * are global, so they are put back after each test.
 */
#include "core/dependencyregistry.h"
#include "core/gsettings.h"
#include "services/gcrashlogcollector.h"
#include "services/gfileassociationhandler.h"
#include "services/gurlprovider.h"
#include "testapplication.h"

#include <QThread>

namespace {

// Differs from the default provider by its type, which is what the tests look at to see whether
// the registry was used.
class ProductUrlProvider : public GUrlProvider
{
public:
    explicit ProductUrlProvider(const QString& name)
        : GUrlProvider(name)
    {
    }
    QString webSiteBaseUrl() const override { return QStringLiteral("http://127.0.0.1:1"); }
};

} // namespace

class tst_ApplicationAddons : public QObject
{
    Q_OBJECT

private slots:
    // Settings stay in memory during a test, so the stamps written below do not touch the user's
    // stored ones.
    void init() { GSettingsBase::setInMemoryMode(true); }

    void cleanup()
    {
        // A provider left registered would be picked up by add-ons built in a later test.
        DependencyRegistry::instance().clear();
        GSettingsBase::setInMemoryMode(false);
    }

    void theApplicationCarriesTheAddons()
    {
        GApplicationAddons* addons = GApplicationAddons::instance();
        QVERIFY(addons);
        // The add-ons are the second base of TestApplication, so their address can differ from
        // qApp. The cast through the full type adjusts the pointer before the comparison.
        QCOMPARE(addons, static_cast<GApplicationAddons*>(static_cast<TestApplication*>(qApp)));
        QCOMPARE(addons->eventPrefix(), QStringLiteral("lx"));
        QVERIFY(addons->trackingEnabled());
        QCOMPARE(addons->feedbackState(), 0);
        QVERIFY(addons->fileAssociationHandler());
        QCOMPARE(addons->urlProvider()->productName(), QStringLiteral("LexonEdit"));
    }

    void urlProviderComesFromTheRegistry()
    {
        {
            // Nothing is registered yet, so this shows the default: the add-ons make their own
            // provider from the product name.
            const GApplicationAddons addons(QStringLiteral("Product"), QStringLiteral("p"));
            QVERIFY(!dynamic_cast<ProductUrlProvider*>(addons.urlProvider().data()));
            QCOMPARE(addons.urlProvider()->productName(), QStringLiteral("Product"));
        }
        // Registers a way to build a provider, not a finished one. The QString argument is the
        // product name, which is why the new provider still answers "Product".
        DependencyRegistry::instance().registerConstructor<GUrlProvider, ProductUrlProvider, QString>(
            QStringLiteral("GApplication::UrlProvider"));
        {
            const GApplicationAddons addons(QStringLiteral("Product"), QStringLiteral("p"));
            QVERIFY(dynamic_cast<ProductUrlProvider*>(addons.urlProvider().data()));
            QCOMPARE(addons.urlProvider()->productName(), QStringLiteral("Product"));
        }
        // A finished instance replaces the constructor under the same key. It is used as it is, so
        // the very same pointer comes back.
        const QSharedPointer<GUrlProvider> shared(new ProductUrlProvider(QStringLiteral("Shared")));
        DependencyRegistry::instance().registerInstance<GUrlProvider>(QStringLiteral("GApplication::UrlProvider"),
                                                                      shared);
        const GApplicationAddons addons(QStringLiteral("Product"), QStringLiteral("p"));
        QCOMPARE(addons.urlProvider(), shared);
    }

    void unitTestRunIsToldByTheApplicationName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unitTests");
        // The name has to end with "unit_tests" in exactly this case; the same text followed by
        // something else does not count.
        QTest::newRow("suffix") << "lexonedit_unit_tests" << true;
        QTest::newRow("exact") << "unit_tests" << true;
        QTest::newRow("not at the end") << "unit_tests_runner" << false;
        QTest::newRow("case") << "lexonedit_Unit_Tests" << false;
    }

    void unitTestRunIsToldByTheApplicationName()
    {
        QFETCH(QString, name);
        const QString saved = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(name);
        const bool result = GApplicationAddons::isUnitTestRun();
        // Restored before the check, because QTEST leaves the function when it fails and the name
        // belongs to the whole process.
        QCoreApplication::setApplicationName(saved);
        QTEST(result, "unitTests");
    }

    void fileAssociationsDoNothingHere()
    {
        GFileAssociationHandler handler;
        handler.registerDocumentType(QStringLiteral("LexonEdit.Project"), QStringLiteral("LexonEdit Project"),
                                     QStringLiteral(".lexon"), QStringLiteral("document.ico"), false, true, true,
                                     QObject::staticMetaObject);
        handler.refreshAssociations();
        QVERIFY(!handler.isDefaultHandler());
    }

    void crashLogLookIsStampedWithItsStart()
    {
        // Two days back, so that a stamp left unchanged cannot fall between "before" and "after".
        GSettings().setCrashloggerLastCheck(QDateTime::currentDateTime().addDays(-2));
        const QDateTime before = QDateTime::currentDateTime();
        GCrashLogCollector collector;
        QVERIFY(collector.newCrashLogs().isEmpty());
        const QDateTime after = QDateTime::currentDateTime();
        const QDateTime stamped = GSettings().crashloggerLastCheck();
        QVERIFY(stamped >= before && stamped <= after);

        // Lets the clock move on, so that the second stamp is truly later and the strict
        // comparison cannot fail on two equal times.
        QThread::msleep(20);
        QVERIFY(collector.newCrashLogs().isEmpty());
        QVERIFY(GSettings().crashloggerLastCheck() > stamped);
        // A null time is accepted as the starting point and gives an empty list as well.
        QVERIFY(collector.crashLogsSince(QDateTime()).isEmpty());
    }
};

LX_SERVICES_TEST_MAIN(tst_ApplicationAddons)
#include "tst_applicationaddons.moc"
