/*
 * Checks actions that report to a global trigger hook, the stripping of bracketed mnemonics, and
 * the tool bar that shows such actions. The hook is static and shared by all actions, so cleanup()
 * takes it away after each test. Hook and slot append to the same list, which turns the order of
 * their calls into something a test can compare.
 */
#include "widgets/gaction.h"
#include "widgets/gtoolbar.h"
#include "widgets/stylesheets.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

/// A parent with a slot, as a window that hands its actions SLOT() signatures.
class SlotOwner : public QObject
{
    Q_OBJECT
public:
    // Not owned. It must point to a living list before an action connected to onTriggered() fires,
    // because the slot writes through it directly.
    QStringList* order = nullptr;
    // Kept for the test to read later, since sender() is only valid while the slot runs. It
    // becomes null if the sender is no GAction.
    GAction* sentBy = nullptr;
public slots:
    void onTriggered(bool) { *order << QStringLiteral("slot"); }
    /// What a window's handler does to find out which of its actions fired.
    void onTriggeredBySender(bool) { sentBy = qobject_cast<GAction*>(sender()); }
};

// Each test builds its own actions; the trigger hook is the one state they share.
class tst_GAction : public QObject
{
    Q_OBJECT

private slots:
    void constructorConnectsTheParentsSlotAfterTheHook()
    {
        SlotOwner owner;
        QStringList order;
        owner.order = &order;
        // The hook captures a local list by reference, so it must not be called once this test has
        // returned.
        GAction::setTriggerHook([&](GAction*) { order << QStringLiteral("hook"); });
        // The parent is also the receiver. A SLOT() string is looked up at run time, so its
        // signature must match a declared slot of the owner exactly.
        auto* withSlot = new GAction(QStringLiteral("Save"), &owner, SLOT(onTriggered(bool)));
        auto* withIcon = new GAction(QIcon(), QStringLiteral("Open"), &owner, SLOT(onTriggered(bool)));
        auto* withoutSlot = new GAction(QStringLiteral("Close"), &owner);
        withSlot->trigger();
        QCOMPARE(order, QStringList({QStringLiteral("hook"), QStringLiteral("slot")}));
        order.clear();
        withIcon->trigger();
        QCOMPARE(order, QStringList({QStringLiteral("hook"), QStringLiteral("slot")}));
        order.clear();
        withoutSlot->trigger();
        QCOMPARE(order, QStringList{QStringLiteral("hook")});
        // Under the default role, Qt on macOS may move an entry to the application menu because of
        // its text; NoRole keeps it where it was put.
        for (GAction* action : {withSlot, withIcon, withoutSlot})
            QCOMPARE(action->menuRole(), QAction::NoRole);
        QCOMPARE(withIcon->text(), QStringLiteral("Open"));
    }

    void separator()
    {
        // Created without a parent, so the caller owns the separator and has to delete it.
        std::unique_ptr<GAction> separator(GAction::createSeparator());
        QVERIFY(separator->isSeparator());
        QCOMPARE(separator->parent(), nullptr);
        QCOMPARE(separator->menuRole(), QAction::NoRole);
    }

    // A null result means that the text has no bracketed mnemonic. The label column is not
    // compared in those rows.
    void stripMnemonic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("mnemonic and ellipsis") << "Open (&O)..."
                                               << "Open" << false;
        QTest::newRow("mnemonic only") << "Save (&S)"
                                       << "Save" << false;
        QTest::newRow("plain ampersand") << "E&xit"
                                         << "" << true;
        // A doubled ampersand stands for a literal one, so "(&&)" is no mnemonic.
        QTest::newRow("two ampersands") << "Fish (&&)"
                                        << "" << true;
        // Both ampersands in the middle go, but the blanks around them stay, hence the two blanks
        // in "Fish  Chips".
        QTest::newRow("further ampersands go") << "Fish && Chips (&F)"
                                               << "Fish  Chips" << false;
    }

    void stripMnemonic()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(bool, isNull);
        // The leading colons are needed: inside the class the plain name means this test function.
        const QString result = ::stripMnemonic(text);
        // QString treats null and empty as equal in a comparison, so null has to be checked
        // separately.
        QCOMPARE(result.isNull(), isNull);
        if (!isNull)
            QCOMPARE(result, label);
    }

    void toolBar()
    {
        QMainWindow window;
        auto* toolBar = new GToolBar(QStringLiteral("Toolbar"), &window);
        QToolBar* bar = toolBar->toolBar();
        QCOMPARE(bar->objectName(), QStringLiteral("GToolBar"));
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!bar->isMovable());
        QCOMPARE(bar->iconSize(), QSize(24, 24));
        QCOMPARE(bar->styleSheet(), toolBarStyleSheet());

        // One text with a bracketed mnemonic and one without, to cover both ways to an icon text.
        auto* open = new GAction(QStringLiteral("Open (&O)..."), &window);
        auto* exit = new GAction(QStringLiteral("E&xit"), &window);
        open->setToolTip(QStringLiteral("Open a project"));
        toolBar->addAction(open);
        toolBar->addSpacer(false);
        toolBar->addSpacer(true);
        toolBar->addAction(exit);
        QCOMPARE(open->iconText(), QStringLiteral("Open"));
        QCOMPARE(exit->iconText(), QStringLiteral("Exit")); // QAction's own derivation
        toolBar->addTo(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<QWidget*> spacers = bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        bool fixed = false;
        bool expanding = false;
        for (QWidget* w : spacers) {
            // Leaves out the tool buttons and widgets of other classes; what remains are the plain
            // QWidget objects, among them the spacers.
            if (qobject_cast<QToolButton*>(w) || w->metaObject()->className() != QByteArray("QWidget"))
                continue;
            // The false spacer is fixed at 50 pixels by equal minimum and maximum; the true one
            // takes up the free space. The results accumulate, so the order of the children does
            // not matter.
            fixed = fixed || (w->minimumWidth() == 50 && w->maximumWidth() == 50);
            expanding = expanding || w->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding;
        }
        QVERIFY(fixed);
        QVERIFY(expanding);

        // Hovering a tool button shows no tool tip.
        QWidget* button = bar->widgetForAction(open);
        QToolTip::hideText();
        // Sent straight to the button, the event spares the test the real hover delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        QVERIFY(!QToolTip::isVisible());

        // Becomes null when the bar dies, which shows that deleting the wrapper also deletes the
        // bar already added to the window.
        QPointer<QToolBar> guard(bar);
        delete toolBar;
        QVERIFY(!guard);
        QVERIFY(window.findChildren<QToolBar*>().isEmpty());
    }

    // Runs after every test function. The hooks capture local lists by reference, so one left in
    // place would write to a list that no longer exists.
    void cleanup() { GAction::setTriggerHook({}); }

    void withoutHookOnlyTheActionsOwnConnectionsRun()
    {
        QObject owner;
        auto* action = new GAction(&owner);
        QCOMPARE(action->parent(), &owner);
        QCOMPARE(action->menuRole(), QAction::NoRole);
        QSignalSpy spy(action, &QAction::triggered);
        action->trigger();
        // The action triggers normally with an empty hook.
        QCOMPARE(spy.count(), 1);
    }

    void hookHearsTheTriggerBeforeLaterSlots()
    {
        QObject owner;
        auto* action = new GAction(&owner);
        action->setText(QStringLiteral("Open"));
        QStringList order;
        // The hook reads the text when the action fires, so a text set after construction is seen.
        GAction::setTriggerHook([&](GAction* a) { order << QStringLiteral("hook ") + a->text(); });
        connect(action, &QAction::triggered, &owner, [&] { order << QStringLiteral("slot"); });
        action->trigger();
        QCOMPARE(order, QStringList({QStringLiteral("hook Open"), QStringLiteral("slot")}));
    }

    void senderCanBeCastBack()
    {
        // The slot the constructor connects sees the action as its sender, with its data.
        SlotOwner owner;
        auto* action = new GAction(QStringLiteral("Open"), &owner, SLOT(onTriggeredBySender(bool)));
        action->setData(3);
        action->trigger();
        // The sender must be the action itself; with a helper object in between, the cast in the
        // slot would give null.
        QCOMPARE(owner.sentBy, action);
        QCOMPARE(owner.sentBy->data().toInt(), 3);
    }
};

// Widgets and tool tips need a full application object, which this macro creates before the tests
// run.
QTEST_MAIN(tst_GAction)
#include "tst_gaction.moc"
