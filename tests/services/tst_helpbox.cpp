/*
 * Qt Test cases that build a help box from a GHelpItem and check its look, its signals and what a
 * click on it sets off. The helpers in the unnamed namespace look at the box from outside by
 * searching its child widgets, so the tests lean on the object name closeButton and on the order
 * of the buttons. Settings and the global ignore list outlive a box, so init() resets them before
 * each run. The last test also reads the usage records that reach a local HTTP server, which needs
 * the address in the environment before the client is created.
 */
#include "core/gsettings.h"
#include "core/metrics.h"
#include "services/ghelpbox.h"
#include "services/iprojectignorelist.h"
#include "support/httptestserver.h"
#include "support/linkcatcher.h"
#include "testapplication.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using Solution = GHelpItem::Solution;

namespace {

// Ignoring an id twice stores it twice, which isIgnored() does not mind.
class ProjectList : public IProjectIgnoreList
{
public:
    QStringList ids;
    bool isIgnored(const QString& id) const override { return ids.contains(id); }
    void ignore(const QString& id) override { ids.append(id); }
};

// Gives null when the box has no such button; construction() turns that into its check that errors
// cannot be closed.
QPushButton* closeButtonOf(const GHelpBox& box)
{
    return box.findChild<QPushButton*>(QStringLiteral("closeButton"));
}

// The close button is told apart by pointer. For an error box closeButtonOf() is null, so no
// button is skipped. The texts keep the child order, which construction() compares with the order
// of the solutions.
QStringList solutionButtonTexts(const GHelpBox& box)
{
    QStringList texts;
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button != closeButtonOf(box))
            texts.append(button->text());
    return texts;
}

// A null menu gives an empty list, so closeButtonChoices() can compare "no popup" with an empty
// expected menu without a case of its own.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (const QAction* action : menu->actions())
            texts.append(action->text());
    return texts;
}

// Hidden menus are passed over, since a closed menu may still be a child of the box until it is
// released.
QMenu* openMenu(const GHelpBox& box)
{
    for (QMenu* menu : box.findChildren<QMenu*>())
        if (menu->isVisible())
            return menu;
    return nullptr;
}

// "event id url" of every usage record the server received, sorted (records may travel on
// several connections).
QStringList usageEvents(const HttpTestServer& server)
{
    QStringList out;
    for (const HttpTestServer::Request& request : server.requests()) {
        // A body that is not a JSON object parses to an empty object and is then skipped for lack
        // of "e".
        const QJsonObject record = QJsonDocument::fromJson(request.body).object();
        if (!record.contains(QStringLiteral("e")))
            continue;
        const QJsonObject properties = record.value(QStringLiteral("p")).toObject();
        QString line = record.value(QStringLiteral("e")).toString() + QLatin1Char(' ')
            + properties.value(QStringLiteral("id")).toString();
        if (properties.contains(QStringLiteral("url")))
            line += QLatin1Char(' ') + properties.value(QStringLiteral("url")).toString();
        out.append(line);
    }
    out.sort();
    return out;
}

} // namespace

// QtTest finds the private slots through the meta-object. A slot ending in _data fills a table,
// and the slot without that ending runs once per row.
class tst_HelpBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initWidgetResources(); }

    // The ignore list is shared by the whole process and the rows of closeButtonChoices() all use
    // the id "hint", so without the clear one row's choice would leak into the next. Memory mode
    // comes first so that anything clear() may store goes there.
    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        GGlobalIgnoreList::instance()->clear();
    }

    void cleanup() { GSettingsBase::setInMemoryMode(false); }

    void construction_data()
    {
        QTest::addColumn<GHelpItem::Type>("type");
        QTest::addColumn<QStringList>("solutions");
        QTest::addColumn<bool>("hasCloseButton");
        // One item for the label, one for the close button if there is one, and one for the
        // solutions together, however many. Two solutions on a warning give 1 + 1 + 1 = 3, one
        // solution on an error gives 1 + 0 + 1 = 2.
        QTest::addColumn<int>("layoutItems");
        QTest::newRow("info, no solutions") << GHelpItem::Info << QStringList() << true << 2;
        QTest::newRow("warning, two solutions") << GHelpItem::Warning << QStringList{"Fix", "Open"} << true << 3;
        QTest::newRow("error: no close button") << GHelpItem::Error << QStringList{"Repair"} << false << 2;
        QTest::newRow("error without solutions") << GHelpItem::Error << QStringList() << false << 1;
    }

    void construction()
    {
        QFETCH(GHelpItem::Type, type);
        QFETCH(QStringList, solutions);
        QFETCH(bool, hasCloseButton);
        QFETCH(int, layoutItems);
        QList<Solution> list;
        for (const QString& text : solutions)
            list.append(Solution(text, [] {}));
        // The box is never shown here, so the sizes and margins below have to hold straight after
        // construction.
        const GHelpBox box(GHelpItem(type, "id", "text", list), nullptr);

        QCOMPARE(box.metaObject()->className(), "GHelpBox");
        QCOMPARE(box.styleSheet(), helpBoxStyleSheet(type));
        QCOMPARE(box.layout()->count(), layoutItems);
        QCOMPARE(bool(closeButtonOf(box)), hasCloseButton);
        if (hasCloseButton) {
            QCOMPARE(closeButtonOf(box)->size(), QSize(22, 22));
            QCOMPARE(closeButtonOf(box)->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(solutionButtonTexts(box), solutions);

        const QLabel* label = box.findChild<QLabel*>();
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->minimumWidth(), 200);
        QCOMPARE(label->contentsMargins(), QMargins(12, 12, 12, 12));
        // With this off, QLabel emits linkActivated instead of opening the address itself.
        // usageEventsAndLinks() depends on that signal reaching the box.
        QVERIFY(!label->openExternalLinks());
        QCOMPARE(label->textInteractionFlags(),
                 Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }

    void linksAreRecoloured()
    {
        // The first two links differ in their quotes and both get the colour. The third starts
        // with an upper case A and must come out unchanged, which pins the match as
        // case-sensitive.
        const GHelpBox box(GHelpItem(GHelpItem::Info, "id",
                                     "<a href='https://a.test'>a</a> and <a href=\"lx://b\">b</a> "
                                     "and <A href='https://c.test'>c</A>"),
                           nullptr);
        // Ends in a blank, so the style attribute stands directly in front of the href that
        // follows.
        const QString style = QStringLiteral("<a style='color: %1' ").arg(linkColor());
        QCOMPARE(box.findChild<QLabel*>()->text(),
                 style + "href='https://a.test'>a</a> and " + style
                     + "href=\"lx://b\">b</a> and <A href='https://c.test'>c</A>");
    }

    void solutionClickHidesReportsAndRunsOnlyThatSolution()
    {
        QStringList runs;
        GHelpBox box(GHelpItem(GHelpItem::Warning, "id", "text",
                               {Solution("one", [&] { runs << "one"; }), Solution("two", [&] { runs << "two"; }),
                                Solution("three", [&] { runs << "three"; })}),
                     nullptr);
        // Without showing the box first, the checks for a hidden box at the end would pass even if
        // the click hid nothing.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy spy(&box, &GHelpBox::solutionTriggered);
        // Starts as true so that the check below also fails when the signal never arrives.
        bool visibleWhenReported = true;
        connect(&box, &GHelpBox::solutionTriggered, this, [&] { visibleWhenReported = box.isVisible(); });
        // The search also returns the close button, so index 1 is a solution only because the
        // solutions come first. The text check confirms the right button was taken.
        QPushButton* second = box.findChildren<QPushButton*>().at(1);
        QCOMPARE(second->text(), QStringLiteral("two"));
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(runs, QStringList{"two"});
        QCOMPARE(spy.size(), 1);
        // The signal carries the item's id and the zero-based position of the solution, hence 1
        // for "two".
        QCOMPARE(spy.first(), QVariantList({QStringLiteral("id"), 1}));
        QVERIFY(!visibleWhenReported);
        QVERIFY(!box.isVisible());
    }

    void closeButtonChoices_data()
    {
        QTest::addColumn<GHelpItem::IgnoreAction>("ignoreAction");
        QTest::addColumn<bool>("withProjectList");
        QTest::addColumn<QStringList>("menu"); // empty: no menu
        QTest::addColumn<int>("choice"); // menu entry, -1 for Escape
        QTest::addColumn<QString>("how"); // empty: not dismissed
        QTest::addColumn<QString>("ignoredIn"); // "permanent", "temporary", "project" or empty

        // The order matters: choice indexes into these entries, so 1 in a project row means
        // "Ignore always".
        const QStringList project{"Ignore in project", "Ignore always"};
        const QStringList later{"Remind me later", "Don't show again"};
        QTest::newRow("globally") << GHelpItem::IgnoreGlobally << true << QStringList() << 0 << "global"
                                  << "permanent";
        // With no project list to write to, the project action behaves like IgnoreGlobally: no
        // menu, and the click ignores for good.
        QTest::newRow("project choice without a list")
            << GHelpItem::IgnoreGloballyOrInProject << false << QStringList() << 0 << "global"
            << "permanent";
        QTest::newRow("ignore in project") << GHelpItem::IgnoreGloballyOrInProject << true << project << 0 << "project"
                                           << "project";
        QTest::newRow("ignore always") << GHelpItem::IgnoreGloballyOrInProject << true << project << 1 << "global"
                                       << "permanent";
        QTest::newRow("project menu closed") << GHelpItem::IgnoreGloballyOrInProject << true << project << -1 << ""
                                             << "";
        // This row has no project list and the next one has, yet both expect the same menu: the
        // list plays no part in this action.
        QTest::newRow("remind me later") << GHelpItem::IgnoreGloballyOrRemindMeLater << false << later << 0 << "later"
                                         << "temporary";
        QTest::newRow("don't show again") << GHelpItem::IgnoreGloballyOrRemindMeLater << true << later << 1 << "global"
                                          << "permanent";
        QTest::newRow("later menu closed") << GHelpItem::IgnoreGloballyOrRemindMeLater << false << later << -1 << ""
                                           << "";
        // A value that none of the other rows use: the click must open no menu, emit nothing and
        // leave the box visible.
        QTest::newRow("other action does nothing") << GHelpItem::IgnoreAction(5) << true << QStringList() << 0 << ""
                                                   << "";
    }

    void closeButtonChoices()
    {
        QFETCH(GHelpItem::IgnoreAction, ignoreAction);
        QFETCH(bool, withProjectList);
        QFETCH(QStringList, menu);
        QFETCH(int, choice);
        QFETCH(QString, how);
        QFETCH(QString, ignoredIn);

        // Declared before the box so that it is destroyed after it, as the box is handed a pointer
        // to it.
        ProjectList project;
        const QString id = QStringLiteral("hint");
        GHelpBox box(GHelpItem(GHelpItem::Info, id, "text", {}, ignoreAction), withProjectList ? &project : nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy dismissed(&box, &GHelpBox::dismissed);
        // Listeners hear of the dismissal before any list changes.
        bool ignoredWhenReported = false;
        connect(&box, &GHelpBox::dismissed, this,
                [&] { ignoredWhenReported = GGlobalIgnoreList::instance()->isIgnored(id) || project.isIgnored(id); });

        QTest::mouseClick(::closeButtonOf(box), Qt::LeftButton);
        // The click must return while the menu is still open. A menu run in its own nested event
        // loop would already be closed here, and this search would find nothing.
        QMenu* popup = openMenu(box);
        QCOMPARE(menuTexts(popup), menu);
        if (popup) {
            // Opening the menu alone dismisses nothing; the box goes only after a choice.
            QVERIFY(box.isVisible());
            // Escape closes the menu without triggering an entry. Otherwise the click hits the
            // middle of the chosen entry, whose actionGeometry() is in the menu's own coordinates,
            // as mouseClick() expects.
            if (choice < 0)
                QTest::keyClick(popup, Qt::Key_Escape);
            else
                QTest::mouseClick(popup, Qt::LeftButton, {},
                                  popup->actionGeometry(popup->actions().at(choice)).center());
            QTRY_VERIFY(box.findChildren<QMenu*>().isEmpty()); // released once closed
        }

        QCOMPARE(box.isVisible(), !how.isEmpty() ? false : true);
        QCOMPARE(dismissed.size(), how.isEmpty() ? 0 : 1);
        if (!how.isEmpty()) {
            QCOMPARE(dismissed.first(), QVariantList({id, how}));
            QVERIFY(!ignoredWhenReported);
        }
        // isIgnored() answers for both kinds, while the stored list holds the permanent ones, so
        // "temporary" is what is ignored but not stored. The three comparisons also make sure that
        // the id did not land in a second list.
        const bool permanent = GGlobalIgnoreList::instance()->storedIgnoredWarnings().contains(id);
        const bool temporary = !permanent && GGlobalIgnoreList::instance()->isIgnored(id);
        QCOMPARE(permanent, ignoredIn == "permanent");
        QCOMPARE(temporary, ignoredIn == "temporary");
        QCOMPARE(project.isIgnored(id), ignoredIn == "project");
    }

    void usageEventsAndLinks()
    {
        HttpTestServer server;
        QVERIFY(server.start());
        // Has to be set before Metrics::create() so that the client can pick up the local server's
        // address.
        qputenv("LX_TELEMETRY_URL", server.baseUrl().toUtf8());
        GSettings().setSendStatisticsEnabled(true);
        Metrics* client = Metrics::create(QStringLiteral("50273614"));
        // Also takes the schemes the box must refuse, so a link opened by mistake would show up in
        // catcher.opened instead of reaching the desktop.
        LinkCatcher catcher({"https", "lx", "lexonedit", "file", "smb", "javascript"});

        {
            // Displayed once per id and settings store, however often the box is built.
            GHelpBox first(GHelpItem(GHelpItem::Info, "a", "<a href='https://x.test/a'>x</a>"), nullptr);
            // Shares its id with the first box and so must add no second "displayed" record; only
            // "a" and "b" appear in the list at the end.
            GHelpBox again(GHelpItem(GHelpItem::Info, "a", "text"), nullptr);
            GHelpBox other(GHelpItem(GHelpItem::Warning, "b", "text"), nullptr);
            QVERIFY(!GSettings().shouldDisplayHelpItem("a"));

            QSignalSpy clicked(&first, &GHelpBox::urlClicked);
            ScriptedDialogAnswerer answers;
            QLabel* label = first.findChild<QLabel*>();
            const QStringList links{"https://x.test/a",   "lx://preferences", "lexonedit://show-language-dialog",
                                    "file:///etc/passwd", "smb://host/share", "javascript:alert(1)"};
            for (const QString& link : links)
                emit label->linkActivated(link);
            // The signal is emitted for refused links too: six links, six signals, with the file
            // link at index 3.
            QCOMPARE(clicked.size(), links.size());
            QCOMPARE(clicked.at(3), QVariantList({QStringLiteral("a"), QStringLiteral("file:///etc/passwd")}));
            // Server texts open web and program links only.
            QCOMPARE(catcher.opened,
                     QList<QUrl>({QUrl("https://x.test/a"), QUrl("lx://preferences"),
                                  QUrl("lexonedit://show-language-dialog")}));
            // Each refused link says why it opens nothing.
            QCOMPARE(answers.messages().size(), 3);
        }

        // The boxes are gone by now, so their records must have been kept until sending starts.
        client->startSending();
        // Two displayed records and six clicked links make eight. The count is awaited first
        // because the records arrive over the network.
        QTRY_COMPARE(usageEvents(server).size(), 8);
        QCOMPARE(
            usageEvents(server),
            QStringList({"help item displayed a", "help item displayed b", "help item url clicked a file:///etc/passwd",
                         "help item url clicked a https://x.test/a", "help item url clicked a javascript:alert(1)",
                         "help item url clicked a lexonedit://show-language-dialog",
                         "help item url clicked a lx://preferences", "help item url clicked a smb://host/share"}));

        // The client goes before the server it sends to, and the variable is removed so that a
        // later client does not inherit the address.
        Metrics::destroyGlobal();
        qunsetenv("LX_TELEMETRY_URL");
        server.stop();
    }
};

LX_SERVICES_TEST_MAIN(tst_HelpBox)
#include "tst_helpbox.moc"
