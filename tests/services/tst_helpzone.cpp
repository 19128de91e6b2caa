/*
 * Qt Test cases for GHelpZone, which shows help boxes for items that providers report by category
 * or that are added one at a time. Most tests push lists through a hand-driven provider and read
 * the outcome back from the zone's layout with shownIds(). Others rebuild the zone from inside a
 * click, report from a second thread, or run a real feed against a local server. Showing and
 * deleting boxes may wait for the event loop, so those checks use the QTRY macros, with QPointer
 * to see a box go.
 */
#include "core/dependencyregistry.h"
#include "core/gsettings.h"
#include "services/ghelpbox.h"
#include "services/ghelpitemprovider.h"
#include "services/ghelpzone.h"
#include "support/desktopstandin.h"
#include "services/gurlprovider.h"
#include "services/iprojectignorelist.h"
#include "services/issuesfromwebpagereceiver.h"
#include "support/httptestserver.h"
#include "localurlprovider.h"
#include "testapplication.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/iconpaths.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QVBoxLayout>

using Solution = GHelpItem::Solution;

namespace {

// projectIgnoreList() fills ids directly; closeMenuChoiceThatRebuildsTheZone() passes the list in
// empty.
class ProjectList : public IProjectIgnoreList
{
public:
    QStringList ids;
    bool isIgnored(const QString& id) const override { return ids.contains(id); }
    void ignore(const QString& id) override { ids.append(id); }
};

// A provider the test drives by hand.
class Provider : public GHelpItemProvider
{
public:
    // Emits in the thread of the caller, which providersAreOwnedAndMayReportFromAnotherThread()
    // uses to report from a worker thread.
    void report(const QString& category, const QList<GHelpItem>& items) { emit updateHelpItems(category, items); }
};

// The text follows from the id, so item("x") is an Info item reading "text of x" with no
// solutions.
GHelpItem item(const QString& id, GHelpItem::Type type = GHelpItem::Info, const QList<Solution>& solutions = {})
{
    return GHelpItem(type, id, QStringLiteral("text of ") + id, solutions);
}

// The ids of the boxes in the zone's layout, top to bottom, hidden ones in brackets.
QStringList shownIds(const GHelpZone& zone)
{
    QStringList ids;
    for (int i = 0; i < zone.layout()->count(); ++i) {
        // Layout entries that are no help box, such as spacers, are skipped. isHidden() is used
        // because a box in a zone that was never shown is not visible, yet not hidden either, and
        // several tests never show their zone.
        if (auto* box = qobject_cast<GHelpBox*>(zone.layout()->itemAt(i)->widget()))
            ids.append(box->isHidden() ? QLatin1Char('[') + box->item().id() + QLatin1Char(']') : box->item().id());
    }
    return ids;
}

// The index counts layout entries, so hidden boxes keep their place. It must lie below the
// layout's count, as itemAt() gives null beyond it.
GHelpBox* boxAt(const GHelpZone& zone, int index)
{
    return qobject_cast<GHelpBox*>(zone.layout()->itemAt(index)->widget());
}

// Sorting drops the order of the signals where a test cares only about which ids were reported.
QStringList sortedFirstArguments(const QSignalSpy& spy)
{
    QStringList out;
    for (const QVariantList& arguments : spy)
        out.append(arguments.first().toString());
    out.sort();
    return out;
}

} // namespace

// Providers are created with new and not deleted by the tests, because the zone takes ownership of
// them.
class tst_HelpZone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initWidgetResources(); }

    // Ids ignored here sit on a process-wide list. projectIgnoreList() ignores "b" for good in its
    // first row and expects it to be shown in the second, so the clear between runs is needed.
    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        GGlobalIgnoreList::instance()->clear();
    }

    void cleanup() { GSettingsBase::setInMemoryMode(false); }

    void categoriesAreShownInCharacterCodeOrder()
    {
        QWidget window;
        auto* windowLayout = new QVBoxLayout(&window);
        auto* zone = new GHelpZone(&window, nullptr);
        windowLayout->addWidget(zone);
        auto* provider = new Provider();
        zone->addHelpItemProvider(provider);

        // Reported as b, a, B and expected as B, a, b, since the character codes are 66, 97 and
        // 98. Inside a category the provider's order stays: b1 before b2.
        provider->report("b", {item("b1"), item("b2")});
        provider->report("a", {item("a1")});
        provider->report("B", {item("B1")}); // upper case sorts first by character code
        QCOMPARE(shownIds(*zone), QStringList({"B1", "a1", "b1", "b2"}));
        QVERIFY(!zone->isEmpty());
    }

    void rebuildReportsWhatAppearedAndWent()
    {
        GHelpZone zone(nullptr, nullptr);
        auto* provider = new Provider();
        zone.addHelpItemProvider(provider);
        QSignalSpy shown(&zone, &GHelpZone::helpItemShown);
        QSignalSpy hidden(&zone, &GHelpZone::helpItemHidden);
        // Both signals write to one list, because two separate spies could not tell which came
        // first.
        QStringList order;
        connect(&zone, &GHelpZone::helpItemShown, this, [&](const QString& id) { order << "shown " + id; });
        connect(&zone, &GHelpZone::helpItemHidden, this, [&](const QString& id) { order << "hidden " + id; });

        provider->report("cat", {item("x"), item("y", GHelpItem::Warning)});
        QCOMPARE(sortedFirstArguments(shown), QStringList({"x", "y"}));
        // The two signals may come in either order, so the row of "y" is looked up first. Its
        // second argument is the item's type as a number, 1 for Warning.
        QCOMPARE(shown.at(shown.at(0).at(0) == "y" ? 0 : 1).at(1).toInt(), 1);
        shown.clear();
        order.clear();

        // The same category again replaces its list; a changed type alone is no news.
        provider->report("cat", {item("y", GHelpItem::Error), item("z")});
        QCOMPARE(shownIds(zone), QStringList({"y", "z"}));
        // "y" stays although it turned from Warning to Error, so it is not reported. The departure
        // of "x" comes before the arrival of "z".
        QCOMPARE(order, QStringList({"hidden x", "shown z"}));

        // Everything ignored: the zone empties and every shown id goes.
        GGlobalIgnoreList::instance()->ignorePermanently("y");
        GGlobalIgnoreList::instance()->ignoreTemporarily("z");
        // Drops the "x" recorded in the step before, leaving the ids that go in this rebuild.
        hidden.clear();
        provider->report("cat", {item("y"), item("z")});
        QVERIFY(zone.isEmpty());
        QCOMPARE(sortedFirstArguments(hidden), QStringList({"y", "z"}));

        // A temporarily ignored item comes back with the first rebuild after the reset.
        QVERIFY(QMetaObject::invokeMethod(GGlobalIgnoreList::instance(), "onResetTimerTimeout"));
        // The reset alone does not rebuild the zone, so it is still empty here.
        QCOMPARE(shownIds(zone), QStringList());
        // An empty list for an unrelated category is enough: the rebuild also goes through the
        // kept items of "cat". "y" is ignored permanently and stays away.
        provider->report("other", {});
        QCOMPARE(shownIds(zone), QStringList({"z"}));
    }

    void projectIgnoreList_data()
    {
        QTest::addColumn<bool>("withProjectList");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("with a project list") << true << QStringList{"b"};
        QTest::newRow("without") << false << QStringList{"a", "b"};
    }

    void projectIgnoreList()
    {
        QFETCH(bool, withProjectList);
        QFETCH(QStringList, expected);
        ProjectList project;
        project.ids << "a";
        GHelpZone zone(nullptr, withProjectList ? &project : nullptr);
        // The return value tells whether the item was taken; one on the project's list is refused.
        QCOMPARE(zone.addHelpItem(item("a")), withProjectList ? false : true);
        QVERIFY(zone.addHelpItem(item("b")));
        QCOMPARE(shownIds(zone), expected);
        GGlobalIgnoreList::instance()->ignorePermanently("b");
        // The global list counts with or without a project list, so both rows expect a refusal.
        QVERIFY(!zone.addHelpItem(item("b")));
    }

    void boxSignalsAreForwardedAndDismissedBoxesCountUntilCleared()
    {
        GHelpZone zone(nullptr, nullptr);
        zone.resize(500, 300);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        int runs = 0;
        zone.addHelpItem(
            item("s", GHelpItem::Warning, {Solution("first", [] {}), Solution("second", [&] { ++runs; })}));
        // IgnoreGlobally lets the close button dismiss at once, with no menu in between, so one
        // click gives the "global" dismissal below.
        zone.addHelpItem(GHelpItem(GHelpItem::Info, "d", "text", {}, GHelpItem::IgnoreGlobally));
        zone.addHelpItem(item("d")); // the same id twice: two boxes
        // Boxes added to a zone already on screen start out hidden and would read as "[s]" until
        // the event loop has run.
        QTRY_COMPARE(shownIds(zone), QStringList({"s", "d", "d"}));

        QSignalSpy solutions(&zone, &GHelpZone::helpItemSolutionTriggered);
        QSignalSpy dismissals(&zone, &GHelpZone::helpItemDismissed);
        QSignalSpy urls(&zone, &GHelpZone::helpItemUrlClicked);
        // Button 1 is the solution "second", which raises runs and gives the index 1 in the
        // forwarded signal.
        QTest::mouseClick(boxAt(zone, 0)->findChildren<QPushButton*>().at(1), Qt::LeftButton);
        QTest::mouseClick(boxAt(zone, 1)->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        // The program's own scheme has no handler here: a desktop stands in that takes it.
        DesktopStandIn desktop;
        emit boxAt(zone, 2)->findChild<QLabel*>()->linkActivated("lx://nowhere");

        QCOMPARE(runs, 1);
        QCOMPARE(solutions, QList<QVariantList>({{"s", 1}}));
        QCOMPARE(dismissals, QList<QVariantList>({{"d", "global"}}));
        QCOMPARE(urls, QList<QVariantList>({{"d", "lx://nowhere"}}));
        // The used and the dismissed box stay in the layout, only hidden, so the zone does not
        // count as empty. The second "d" stays visible even though its id is now ignored.
        QCOMPARE(shownIds(zone), QStringList({"[s]", "[d]", "d"}));
        QVERIFY(!zone.isEmpty());

        QPointer<GHelpBox> box = boxAt(zone, 0);
        zone.clear();
        QVERIFY(zone.isEmpty());
        // The layout is empty right after clear(), while the box itself may be deleted later;
        // hence the plain check here and the awaited one below.
        QCOMPARE(shownIds(zone), QStringList());
        QTRY_VERIFY(box.isNull());
    }

    void solutionThatRebuildsTheZoneFromItsOwnClick()
    {
        GHelpZone zone(nullptr, nullptr);
        auto* provider = new Provider();
        zone.addHelpItemProvider(provider);
        zone.resize(500, 300);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        int rebuilds = 0;
        // Runs while the clicked box is still handling its own click. The zone must take that box
        // out at once but keep the object alive until the handler has returned.
        const Solution rebuild("Fix", [&] {
            ++rebuilds;
            zone.clear();
            provider->report("cat", {item("after")});
        });
        provider->report("cat", {item("before", GHelpItem::Warning, {rebuild})});
        QPointer<GHelpBox> clicked = boxAt(zone, 0);
        QTRY_VERIFY(clicked->isVisible());
        QTest::mouseClick(clicked->findChild<QPushButton*>(), Qt::LeftButton);
        QCOMPARE(rebuilds, 1);
        QTRY_COMPARE(shownIds(zone), QStringList({"after"}));
        QTRY_VERIFY(clicked.isNull());
        // Checked again once the old box is deleted, to see that its deletion took nothing else
        // out of the layout.
        QCOMPARE(shownIds(zone), QStringList({"after"}));
    }

    void closeMenuChoiceThatRebuildsTheZone()
    {
        // A rebuild on every change of the ignore list, as a window's zone does.
        ProjectList project;
        GHelpZone zone(nullptr, &project);
        auto* provider = new Provider();
        zone.addHelpItemProvider(provider);
        const QList<GHelpItem> items{
            GHelpItem(GHelpItem::Info, "m", "text", {}, GHelpItem::IgnoreGloballyOrRemindMeLater), item("n")};
        // The zone is the context object, so the connection ends with it.
        connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, &zone,
                [&] { provider->report("cat", items); });
        provider->report("cat", items);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));

        QPointer<GHelpBox> box = boxAt(zone, 0);
        QTRY_VERIFY(box->isVisible());
        QTest::mouseClick(box->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        // The menu is a child of the box it will remove, so the choice below rebuilds the zone
        // while both are still busy with the click.
        QMenu* menu = box->findChild<QMenu*>();
        QVERIFY(menu);
        // The first entry puts "m" on the ignore list. That emits ignoredWarningsChanged, which
        // reports the items again, and the zone leaves "m" out.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(0)).center());
        QVERIFY(GGlobalIgnoreList::instance()->isIgnored("m"));
        QTRY_COMPARE(shownIds(zone), QStringList({"n"})); // boxes added to a shown zone show on the next turn
        QTRY_VERIFY(box.isNull());
    }

    void providersAreOwnedAndMayReportFromAnotherThread()
    {
        QPointer<Provider> provider = new Provider();
        {
            // The inner block ends the zone's life, so the check after it shows whether the
            // provider went with it.
            GHelpZone zone(nullptr, nullptr);
            zone.addHelpItemProvider(provider);
            // Widgets belong to the main thread, so the zone has to take the report over there.
            // wait() blocks the main event loop, which is why the box is awaited only afterwards.
            QThread* thread = QThread::create([&] { provider->report("cat", {item("far")}); });
            thread->start();
            QVERIFY(thread->wait(5000));
            // QThread::create() leaves the thread object to the caller.
            delete thread;
            QTRY_COMPARE(shownIds(zone), QStringList({"far"}));
        }
        QVERIFY(provider.isNull());
    }

    void feedKeepsItsItemsWhenTheNetworkIsDown()
    {
        HttpTestServer server;
        QVERIFY(server.start());
        LocalUrlProvider::base() = server.baseUrl();
        HttpTestServer::Reply reply;
        reply.body = R"({"news":{"message":"News","type":"warning"},"tip":{"message":"Tip"}})";
        server.enqueueReply(reply);

        GHelpZone zone(nullptr, nullptr);
        auto* feed = new IssuesFromWebpageReceiver();
        zone.addHelpItemProvider(feed);
        QSignalSpy shown(&zone, &GHelpZone::helpItemShown);
        feed->requestFeed("gettext", 2);
        QTRY_COMPARE(shownIds(zone), QStringList({"news", "tip"}));
        // Remembers this very box, so the end of the test can tell an untouched zone from one
        // rebuilt with the same ids.
        QPointer<GHelpBox> first = boxAt(zone, 0);

        server.stop();
        feed->requestFeed("gettext", 2);
        // No reply left means that the failed request has been handled. Without this wait the
        // checks below would pass before anything had happened.
        QTRY_VERIFY(feed->findChildren<QNetworkReply*>().isEmpty());
        QCOMPARE(shownIds(zone), QStringList({"news", "tip"}));
        QVERIFY(!first.isNull()); // not even rebuilt
        // One signal each for "news" and "tip" from the first delivery, and none from the failed
        // one.
        QCOMPARE(shown.size(), 2);
    }
};

// The local URL provider is registered before the application is built, so it is in place when
// something first asks for it. The feed test later points its base() at the test server.
int main(int argc, char** argv)
{
    DependencyRegistry::instance().registerConstructor<GUrlProvider, LocalUrlProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));
    TestApplication app(argc, argv);
    tst_HelpZone test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpzone.moc"
