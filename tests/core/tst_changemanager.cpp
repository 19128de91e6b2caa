/*
 * Drives the shared ChangeManager through small Qt Test slots and compares the exact order of the
 * callbacks it makes. A Thing reports a change, the manager delivers it at once or holds it until
 * the outermost bulk operation ends, and the Watcher objects linked to that Thing write what they
 * receive into the journal. Hooks on the watchers then act from inside a dispatch: they change,
 * destroy, unlink, skip, throw or open further bulk operations. The journal, the name table and
 * the manager are shared by the tests, so init() has to clear them before each one.
 */
#include "core/changemanager.h"
#include "core/error.h"

#include "logcapture.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

// Every callback appends "name:event:observable" to one shared journal.
QStringList journal;

// A test calls change() at the moment it picks. Whether a callback follows at once depends on the
// links of the object and on whether a bulk operation is open.
class Thing : public Observable
{
public:
    explicit Thing(QString name)
        : name(std::move(name))
    {
    }
    void change() { notifyChanged(); }
    QString name;
};

// The observable's name is read from a table, as a destroyed callback may not
// look into the object.
QHash<Observable*, QString> names;

// Journals a change before running its hook, so the journal keeps the order of the calls even when
// the hook causes nested deliveries or throws.
class Watcher : public Observer
{
public:
    explicit Watcher(QString name)
        : name(std::move(name))
    {
    }

    void observableChanged(Observable* o) override
    {
        journal << name + QStringLiteral(":changed:") + names.value(o);
        if (onChanged)
            onChanged(o);
    }
    // Uses the pointer purely as a key into the table and runs no hook, so nothing here touches
    // the object that is going away.
    void observableDestroyed(Observable* o) override
    {
        journal << name + QStringLiteral(":destroyed:") + names.value(o);
    }

    QString name;
    // Optional reaction to a change; when empty, the watcher just journals. The hooks capture
    // local variables by reference, so those must still exist whenever a change can reach the
    // watcher.
    std::function<void(Observable*)> onChanged;
};

// Registers the name along with creating the object, so observables must be made here to appear by
// name in the journal. The entry is not removed when the object dies, which is what lets the
// destroyed callback still find it; a later object at the same address overwrites it.
std::unique_ptr<Thing> thing(const QString& name)
{
    auto t = std::make_unique<Thing>(name);
    names.insert(t.get(), name);
    return t;
}

ChangeManager* manager()
{
    return ChangeManager::instance();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls init() before each
// test.
class tst_ChangeManager : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void newestObserverFirst();
    void addingALiveLinkAgainChangesNothing();
    void endedAndAddedAgainCalledOnce();
    void removedLinkIsNotCalled();
    void linkEndedByAnEarlierCallback();
    void destroyedObserverIsSkipped();
    void unobservedObservableNeverQueued();
    void bulkDeliversOncePerObservableInOrderOfLastChange();
    void nestedBulkDeliversAtTheOutermostEnd();
    void changeDuringDispatchIsDeliveredNested();
    void destroyedDuringBulkIsNotDelivered();
    void destroyedReachesSkippedObservers();
    void skipUntilDispatchEnds();
    void skipWithEmptyQueueHasNoEffect();
    void observerWithoutLinksStillQueued();
    void bulkInsideDispatch();
    void bulkOpenedInDispatchKeepsItsQueue();
    void unpairedEndStaysAtZeroAndIsLogged();
    void throwingCallbackKeepsTheRestQueued();
    void compactionThreshold();
    void statistics();
};

// The manager outlives a single test, and statistics() compares absolute totals such as 120
// observables, which leftovers from an earlier test would falsify.
void tst_ChangeManager::init()
{
    manager()->reset();
    journal.clear();
    names.clear();
}

void tst_ChangeManager::newestObserverFirst()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    // B is linked after A and is therefore called before it: delivery runs against the order of
    // linking.
    x->addObserver(&b);
    x->change();
    QCOMPARE(journal, (QStringList{"B:changed:x", "A:changed:x"}));
}

void tst_ChangeManager::addingALiveLinkAgainChangesNothing()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);
    // The link is still live, so the second call must not create another entry; a duplicate would
    // show as two journal lines for one change.
    x->addObserver(&a);
    x->change();
    QCOMPARE(journal, QStringList{"A:changed:x"});
}

void tst_ChangeManager::endedAndAddedAgainCalledOnce()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    x->addObserver(&b);
    x->removeObserver(&a);
    x->addObserver(&a);
    x->change();
    // The stale entry of A is passed over; its new one makes it the newest.
    QCOMPARE(journal, (QStringList{"A:changed:x", "B:changed:x"}));
}

void tst_ChangeManager::removedLinkIsNotCalled()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);
    y->addObserver(&a);
    // Ends the link between x and A alone. A stays linked to y, so of the two changes below just
    // the one of y is journaled.
    x->removeObserver(&a);
    x->change();
    y->change();
    QCOMPARE(journal, QStringList{"A:changed:y"});
    // Going through the manager with no observable named ends the remaining link of A as well, and
    // the journal stays at its one line.
    manager()->removeObserver(&a);
    y->change();
    QCOMPARE(journal, QStringList{"A:changed:y"});
}

void tst_ChangeManager::linkEndedByAnEarlierCallback()
{
    auto x = thing(QStringLiteral("x"));
    Watcher d(QStringLiteral("D")), c(QStringLiteral("C"));
    x->addObserver(&d);
    x->addObserver(&c); // newest: called first
    // C ends the link of D while the observers of x are still being called. Whether a link is live
    // has to be decided right before its call, not once at the start of the dispatch.
    c.onChanged = [&](Observable* o) { manager()->removeLink(&d, o); };
    x->change();
    QCOMPARE(journal, QStringList{"C:changed:x"});
}

void tst_ChangeManager::destroyedObserverIsSkipped()
{
    auto x = thing(QStringLiteral("x"));
    auto d = std::make_unique<Watcher>(QStringLiteral("D"));
    Watcher c(QStringLiteral("C"));
    x->addObserver(d.get());
    x->addObserver(&c);
    // D is freed after the dispatch has begun but before its turn. Its entry must be passed over
    // without calling through the dangling pointer.
    c.onChanged = [&](Observable*) { d.reset(); };
    x->change();
    QCOMPARE(journal, QStringList{"C:changed:x"});
}

void tst_ChangeManager::unobservedObservableNeverQueued()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A"));
    y->addObserver(&a);
    a.onChanged = [&](Observable*) { x->change(); }; // x is nobody's: nothing happens
    // x has never had an observer and is changed twice, once inside the bulk operation and once
    // from A's callback. Neither change may leave a trace in the queue or the journal.
    manager()->beginBulkOperation();
    x->change();
    y->change();
    manager()->endBulkOperation();
    QCOMPARE(journal, QStringList{"A:changed:y"});
}

void tst_ChangeManager::bulkDeliversOncePerObservableInOrderOfLastChange()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);
    y->addObserver(&a);
    manager()->beginBulkOperation();
    x->change();
    y->change();
    // The second change moves x to the back instead of adding it again: the queue goes from x to
    // x, y and then to y, x.
    x->change();
    QVERIFY(journal.isEmpty());
    manager()->endBulkOperation();
    QCOMPARE(journal, (QStringList{"A:changed:y", "A:changed:x"}));

    // The queue is empty afterwards: changes go out at once again.
    journal.clear();
    y->change();
    QCOMPARE(journal, QStringList{"A:changed:y"});
}

void tst_ChangeManager::nestedBulkDeliversAtTheOutermostEnd()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);
    manager()->beginBulkOperation();
    manager()->beginBulkOperation();
    x->change();
    // Two operations are open, so this end leaves one and delivers nothing. The next change of x
    // merges with the one already waiting, and the last end makes a single call.
    manager()->endBulkOperation();
    QVERIFY(journal.isEmpty());
    x->change();
    manager()->endBulkOperation();
    QCOMPARE(journal, QStringList{"A:changed:x"});
}

void tst_ChangeManager::changeDuringDispatchIsDeliveredNested()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    y->addObserver(&b);
    bool once = false;
    a.onChanged = [&](Observable*) {
        if (!once) {
            once = true;
            // Callbacks run once the bulk operation has closed, so this change goes out
            // immediately. It does not take the waiting y out of the queue, which is why B is
            // called twice.
            y->change();
        }
    };
    manager()->beginBulkOperation();
    x->change();
    y->change();
    manager()->endBulkOperation();
    // y is delivered inside A's callback, and again at its own turn.
    QCOMPARE(journal, (QStringList{"A:changed:x", "B:changed:y", "B:changed:y"}));
}

void tst_ChangeManager::destroyedDuringBulkIsNotDelivered()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);
    y->addObserver(&a);
    manager()->beginBulkOperation();
    x->change();
    y->change();
    // Destruction is not deferred by the open bulk operation: A is told at once. The waiting
    // change of x goes with it, leaving y alone for the end.
    x.reset();
    QCOMPARE(journal, QStringList{"A:destroyed:x"});
    manager()->endBulkOperation();
    QCOMPARE(journal, (QStringList{"A:destroyed:x", "A:changed:y"}));
}

void tst_ChangeManager::destroyedReachesSkippedObservers()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&b);
    x->addObserver(&a);
    y->addObserver(&a);
    b.onChanged = [&](Observable*) { y.reset(); };
    // A was linked to x after B and is called first. Its skip request holds back further change
    // calls but must not hold back the destroyed call, or A could keep a pointer to a dead y.
    a.onChanged = [&](Observable*) { a.skipUntilDispatchEnds(); };
    manager()->beginBulkOperation();
    x->change();
    y->change();
    manager()->endBulkOperation();
    // A hears of x and skips the rest; B then destroys y, which A still hears of.
    QCOMPARE(journal, (QStringList{"A:changed:x", "B:changed:x", "A:destroyed:y"}));
}

void tst_ChangeManager::skipUntilDispatchEnds()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    y->addObserver(&a);
    x->addObserver(&b);
    y->addObserver(&b);
    // For x, B is called first and then A, which asks to be skipped. For y, B is called as usual
    // and A is passed over, so the request affects one observer and not the whole dispatch.
    a.onChanged = [&](Observable*) { a.skipUntilDispatchEnds(); };
    manager()->beginBulkOperation();
    x->change();
    y->change();
    manager()->endBulkOperation();
    QCOMPARE(journal, (QStringList{"B:changed:x", "A:changed:x", "B:changed:y"}));

    // Called normally after the dispatch.
    journal.clear();
    a.onChanged = nullptr;
    y->change();
    QCOMPARE(journal, (QStringList{"B:changed:y", "A:changed:y"}));
}

void tst_ChangeManager::skipWithEmptyQueueHasNoEffect()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);
    // These changes are delivered directly, with nothing waiting in the queue. A request made then
    // must not stick, since no dispatch end would follow to lift it, and A has to hear the second
    // change too.
    a.onChanged = [&](Observable*) { a.skipUntilDispatchEnds(); };
    x->change();
    x->change();
    QCOMPARE(journal, (QStringList{"A:changed:x", "A:changed:x"}));
}

void tst_ChangeManager::observerWithoutLinksStillQueued()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    x->removeObserver(&a);
    y->addObserver(&b);
    // x stays "observed": its change is queued and its dispatch calls nobody;
    // the skip request of B therefore finds a non-empty queue.
    b.onChanged = [&](Observable*) { b.skipUntilDispatchEnds(); };
    manager()->beginBulkOperation();
    // y has to change before x: when B is called for y, x is then still waiting behind it.
    y->change();
    x->change();
    manager()->endBulkOperation();
    QCOMPARE(journal, QStringList{"B:changed:y"});
}

void tst_ChangeManager::bulkInsideDispatch()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    y->addObserver(&b);
    // An observer that reacts with a bulk operation of its own (an edit in an undo
    // macro) must not make the queue go round again: it would never end.
    a.onChanged = [&](Observable*) {
        // The inner pair takes the count from zero to one and back while y is still waiting. Its
        // end must leave y to the dispatch already running, so that y is delivered exactly once.
        manager()->beginBulkOperation();
        manager()->endBulkOperation();
    };
    manager()->beginBulkOperation();
    x->change();
    y->change();
    manager()->endBulkOperation();
    QCOMPARE(journal, (QStringList{"A:changed:x", "B:changed:y"}));
}

void tst_ChangeManager::bulkOpenedInDispatchKeepsItsQueue()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    y->addObserver(&b);
    a.onChanged = [&](Observable*) {
        // This begin has no end inside the callback. It is paired with the second end in the test
        // body, so the change of y stays queued when the running dispatch finishes.
        manager()->beginBulkOperation(); // held open beyond the dispatch
        y->change();
    };
    manager()->beginBulkOperation();
    x->change();
    manager()->endBulkOperation();
    QCOMPARE(journal, QStringList{"A:changed:x"});
    manager()->endBulkOperation();
    QCOMPARE(journal, (QStringList{"A:changed:x", "B:changed:y"}));
}

void tst_ChangeManager::unpairedEndStaysAtZeroAndIsLogged()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A"));
    x->addObserver(&a);

    // The capture has to exist before the faulty call is made. take() puts standard error back
    // before the checks run, so a failure report is not swallowed.
    StderrCapture capture;
    manager()->endBulkOperation();
    const QByteArray out = capture.take();
    QVERIFY2(out.startsWith("CRIT | "), out.constData());
    QVERIFY2(out.contains("| ChangeManager "), out.constData());

    // Changes still go out at once, and one bulk operation still defers them.
    x->change();
    QCOMPARE(journal, QStringList{"A:changed:x"});
    // Shows that the count stayed at zero. Had the unpaired end taken it to -1, this begin would
    // bring it to 0, the change would go out at once and the journal would hold 2 lines instead of
    // 1.
    manager()->beginBulkOperation();
    x->change();
    QCOMPARE(journal.size(), 1);
    manager()->endBulkOperation();
    QCOMPARE(journal.size(), 2);
}

void tst_ChangeManager::throwingCallbackKeepsTheRestQueued()
{
    auto x = thing(QStringLiteral("x"));
    auto y = thing(QStringLiteral("y"));
    auto z = thing(QStringLiteral("z"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    y->addObserver(&b);
    z->addObserver(&a);
    bool fail = true;
    a.onChanged = [&](Observable*) { a.skipUntilDispatchEnds(); };
    b.onChanged = [&](Observable*) {
        if (fail)
            throw Error(QStringLiteral("view failed"));
    };
    manager()->beginBulkOperation();
    x->change();
    y->change();
    z->change();
    // A is called for x and asks to be skipped, then B throws on y. The exception passes out of
    // the end of the bulk operation, and both y, whose callback failed, and z, not yet reached,
    // remain queued.
    QVERIFY_THROWS_EXCEPTION(Error, manager()->endBulkOperation());
    QCOMPARE(journal, (QStringList{"A:changed:x", "B:changed:y"}));

    // The skip request ended with the broken dispatch, and one made outside a
    // dispatch (while y and z wait) has no effect.
    journal.clear();
    x->change();
    x->change();
    QCOMPARE(journal, (QStringList{"A:changed:x", "A:changed:x"}));

    // What was left is delivered at the next end of a bulk operation.
    journal.clear();
    fail = false;
    a.onChanged = nullptr;
    // An empty bulk operation is enough to deliver what waits. The direct changes of x above did
    // not do so, and y and z keep their order.
    manager()->beginBulkOperation();
    manager()->endBulkOperation();
    QCOMPARE(journal, (QStringList{"B:changed:y", "A:changed:z"}));
}

void tst_ChangeManager::compactionThreshold()
{
    auto x = thing(QStringLiteral("x"));
    Watcher a(QStringLiteral("A")), b(QStringLiteral("B"));
    x->addObserver(&a);
    // A removed link leaves a deleted entry behind, so the loop builds up 10000 of them next to
    // the one live link of A.
    for (int i = 0; i < 10000; ++i) {
        x->addObserver(&b);
        x->removeObserver(&b);
    }
    // Reads the count from the statistics log, where it is the ninth line. The capture lives
    // inside the lambda, so standard error is back in place before the result is compared.
    const auto deletedEntries = [] {
        StderrCapture capture;
        manager()->dumpStatistics();
        const QList<QByteArray> lines = capture.take().split('\n');
        return logMessage(lines.at(8)); // the observables' deleted entries
    };
    QCOMPARE(deletedEntries(), QByteArray("deleted entries: 10000 "));
    manager()->beginBulkOperation();
    manager()->endBulkOperation();
    QCOMPARE(deletedEntries(), QByteArray("deleted entries: 10000 "));

    // B's last link already ended in the loop, so this ends nothing, yet it tips the balance: a
    // bulk operation at 10000 left the entries in place, and the one after this call leaves 0.
    manager()->removeLink(&b, x.get()); // the 10001st removal
    manager()->beginBulkOperation();
    manager()->endBulkOperation();
    QCOMPARE(deletedEntries(), QByteArray("deleted entries: 0 "));
    // Compaction must drop deleted entries without losing live ones, so A still gets its call.
    x->change();
    QCOMPARE(journal, QStringList{"A:changed:x"});
}

void tst_ChangeManager::statistics()
{
    std::vector<std::unique_ptr<Thing>> things;
    Watcher many(QStringLiteral("many")), few(QStringLiteral("few"));
    for (int i = 0; i < 120; ++i) {
        things.push_back(thing(QString::number(i)));
        things.back()->addObserver(&many);
    }
    // The first and last things now have two observers and the other 118 have one, which gives the
    // 2 expected below. Per observer, one has 120 links and the other 2, so one of them reaches 10
    // and none reaches 1000.
    things.front()->addObserver(&few);
    things.back()->addObserver(&few);

    StderrCapture capture;
    manager()->dumpStatistics();
    const QList<QByteArray> lines = capture.take().split('\n');
    QList<QByteArray> messages;
    for (const QByteArray& line : lines) {
        // Splitting text that ends in a newline yields a last empty piece, which is no log line. A
        // log line whose message is empty still has its prefix and is kept, as the last message
        // shows.
        if (!line.isEmpty())
            messages << logMessage(line);
    }
    QCOMPARE(messages.size(), 19);
    QCOMPARE(messages.at(0), QByteArray("120 observables "));
    QCOMPARE(messages.at(1), QByteArray("2 observables with at least 2 observers "));
    QCOMPARE(messages.at(2), QByteArray("0 observables with at least 10 observers "));
    QCOMPARE(messages.at(7), QByteArray("large observables: \"\" "));
    QCOMPARE(messages.at(8), QByteArray("deleted entries: 0 "));
    QCOMPARE(messages.at(9), QByteArray("2 observers "));
    QCOMPARE(messages.at(10), QByteArray("2 observers with at least 2 observables "));
    QCOMPARE(messages.at(11), QByteArray("1 observers with at least 10 observables "));
    QCOMPARE(messages.at(12), QByteArray("0 observers with at least 1000 observables "));
    QVERIFY2(messages.at(16).startsWith("large observers: \"") && messages.at(16).contains("Watcher"),
             messages.at(16).constData());
    QCOMPARE(messages.at(18), QByteArray(""));
}

// Supplies main() with a QCoreApplication and no GUI. The generated moc file has to be included
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_ChangeManager)
#include "tst_changemanager.moc"
