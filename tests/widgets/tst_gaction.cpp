#include "widgets/gaction.h"

#include <QSignalSpy>
#include <QTest>

class tst_GAction : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GAction::setTriggerHook({}); }

    void withoutHookOnlyTheActionsOwnConnectionsRun()
    {
        QObject owner;
        auto* action = new GAction(&owner);
        QCOMPARE(action->parent(), &owner);
        QCOMPARE(action->menuRole(), QAction::NoRole);
        QSignalSpy spy(action, &QAction::triggered);
        action->trigger();
        QCOMPARE(spy.count(), 1);
    }

    void hookHearsTheTriggerBeforeLaterSlots()
    {
        QObject owner;
        auto* action = new GAction(&owner);
        action->setText(QStringLiteral("Open"));
        QStringList order;
        GAction::setTriggerHook([&](GAction* a) { order << QStringLiteral("hook ") + a->text(); });
        connect(action, &QAction::triggered, &owner, [&] { order << QStringLiteral("slot"); });
        action->trigger();
        QCOMPARE(order, QStringList({QStringLiteral("hook Open"), QStringLiteral("slot")}));
    }

    void senderCanBeCastBack()
    {
        QObject owner;
        auto* action = new GAction(&owner);
        action->setData(3);
        GAction* seen = nullptr;
        connect(action, &QAction::triggered, &owner, [&] { seen = qobject_cast<GAction*>(action); });
        action->trigger();
        QCOMPARE(seen, action);
        QCOMPARE(seen->data().toInt(), 3);
    }
};

QTEST_MAIN(tst_GAction)
#include "tst_gaction.moc"
