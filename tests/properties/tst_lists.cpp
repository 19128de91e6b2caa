/*
 * Checks the list properties against a fresh project: where items land, what reaches the undo
 * stack, which list an item has as its parent, and what observers are told. Most tests fill a list
 * with appendWithoutUndo() and then make the change under test, so that the stack and change
 * counts concern that change alone. keysOf() and tagsOf() turn a list into plain values, which can
 * be compared with an expected order or an earlier state. Undo steps act on the lists themselves,
 * so a test must run undo and redo while its list is still in scope.
 */
#include "core/changemanager.h"
#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"
#include "properties/propertybytearray.h"
#include "properties/propertyint.h"
#include "properties/propertylistt.h"
#include "properties/propertylistwithoutparenthandling.h"

#include "properties/changecounter.h"
#include "properties/items.h"

#include <QTest>

namespace {

QStringList keysOf(const PropertyList& list)
{
    QStringList keys;
    for (int i = 0; i < list.count(); ++i)
        keys << list.at(i)->sortKey();
    return keys;
}

// Tells items with equal sort keys apart, which keysOf() cannot do. The cast is unchecked, so the
// list may hold only KeyedItem objects; reading tag from an item of another type would be
// undefined behaviour.
QList<int> tagsOf(const PropertyList& list)
{
    QList<int> tags;
    for (int i = 0; i < list.count(); ++i)
        tags << static_cast<KeyedItem*>(list.at(i))->tag;
    return tags;
}

} // namespace

class tst_Lists : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, and once per row where
    // there is a data table, so no row sees the undo stack of another.
    void init() { m_project = std::make_unique<GProject>(); }
    void cleanup()
    {
        // The undo stack goes with the project, together with the steps a test has left on it. The
        // ChangeManager is one shared instance that outlives the project, so it is reset last,
        // after whatever the project's destruction may still do to it.
        m_project.reset();
        ChangeManager::instance()->reset();
    }

    void sortedInsertion_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("position");

        QTest::newRow("empty") << QStringList() << QStringLiteral("x") << 0;
        // A new item goes behind its equals: in a, b, b, c the new b lands at index 3, after both
        // old ones and before c.
        QTest::newRow("after equal keys") << QStringList{"a", "b", "b", "c"} << QStringLiteral("b") << 3;
        QTest::newRow("between") << QStringList{"a", "c"} << QStringLiteral("b") << 1;
        QTest::newRow("first") << QStringList{"b", "c"} << QStringLiteral("a") << 0;
        QTest::newRow("equal to last") << QStringList{"a", "m"} << QStringLiteral("m") << 2;
        QTest::newRow("after last") << QStringList{"a", "m"} << QStringLiteral("z") << 2;
        // Capitals sort before small letters, so C belongs after B and before a, at index 1. An
        // order that ignored case would put it behind both, at 2.
        QTest::newRow("case-sensitive") << QStringList{"B", "a"} << QStringLiteral("C") << 1;
    }
    void sortedInsertion()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, key);
        QFETCH(int, position);

        PropertyList list(m_project.get(), true, QStringLiteral("item"));
        // The rows give their keys in sorted order, so position can be read off the row as
        // written. Filling without undo keeps the stack empty, and the count of 1 below is then
        // the step of append() alone.
        for (const QString& k : keys)
            list.appendWithoutUndo(new KeyedItem(m_project.get(), k));
        auto* item = new KeyedItem(m_project.get(), key, 99);
        list.append(item, QStringLiteral("add"));
        QCOMPARE(list.at(position), item);
        QCOMPARE(item->parent(), &list);
        QCOMPARE(m_project->undoStack()->count(), 1);
    }

    // An item that is not less than the last one can go straight to the end. Loading a list that
    // is already in order therefore costs one comparison per item instead of a search for each.
    void itemsInOrderCostOneComparison()
    {
        PropertyList list(m_project.get(), true, QStringLiteral("item"));
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("a")));
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("m")));
        // The counter is static and has already counted the comparisons made while filling, so it
        // must be cleared here. It then runs on over both appends: 1 after the second m, 2 after
        // z.
        KeyedItem::comparisons = 0;
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("m")));
        QCOMPARE(KeyedItem::comparisons, 1);
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("z")));
        QCOMPARE(KeyedItem::comparisons, 2);
    }

    void find_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("found"); // index, -1 for none

        // Already in order, so an index in these rows means the same place in the list, whether it
        // is sorted or not.
        const QStringList keys{"a", "b", "b", "c"};
        // A binary search could hit either b; find() has to return the first of them, index 1.
        QTest::newRow("sorted, first of equal keys") << true << keys << QStringLiteral("b") << 1;
        // The key bb belongs between the second b and c, so a search stops at c and must notice
        // that c is not equal.
        QTest::newRow("sorted, absent in the middle") << true << keys << QStringLiteral("bb") << -1;
        QTest::newRow("sorted, beyond the end") << true << keys << QStringLiteral("z") << -1;
        QTest::newRow("sorted, case-sensitive") << true << keys << QStringLiteral("B") << -1;
        QTest::newRow("unsorted, first match") << false << QStringList{"c", "b", "b"} << QStringLiteral("b") << 1;
        // A null QString compares equal to an empty one, so the key QString() matches the first
        // item.
        QTest::newRow("empty keys, empty key") << false << QStringList{"", ""} << QString() << 0;
        QTest::newRow("empty keys, other key") << false << QStringList{"", ""} << QStringLiteral("x") << -1;
    }
    void find()
    {
        QFETCH(bool, sorted);
        QFETCH(QStringList, keys);
        QFETCH(QString, key);
        QFETCH(int, found);

        PropertyList list(m_project.get(), sorted, QStringLiteral("item"));
        for (const QString& k : keys)
            list.appendWithoutUndo(new KeyedItem(m_project.get(), k));
        // Items are compared by address, so with equal keys it matters which of them is returned.
        // at() is called only for a found index; -1 expects a null pointer.
        QCOMPARE(list.find(key), found < 0 ? nullptr : list.at(found));
    }

    // While the item is in the list, the list owns it; after undo the step on the stack has to
    // hold it, or redo would have nothing to put back. The weak pointer observes this without
    // keeping the item alive itself.
    void undoableAppendKeepsTheItemAlive()
    {
        PropertyList list(m_project.get(), false, QStringLiteral("item"));
        auto* item = new KeyedItem(m_project.get(), QStringLiteral("a"));
        list.append(item, QStringLiteral("add"));
        QWeakPointer<Property> weak = list.sharedAt(0).toWeakRef();
        GUndoStack* stack = m_project->undoStack();

        stack->undo();
        QCOMPARE(list.count(), 0);
        QVERIFY(!weak.isNull());
        QCOMPARE(item->parent(), nullptr);
        stack->redo();
        QCOMPARE(list.at(0), item);
        QCOMPARE(item->parent(), &list);
        // Undone first, so that the step is the last owner. Clearing the stack then destroys the
        // item, and the raw pointer must not be used after that.
        stack->undo();
        stack->clear();
        QVERIFY(weak.isNull());
    }

    void appendsUndoAndRedoStepByStep()
    {
        PropertyList list(m_project.get(), true, QStringLiteral("item"));
        GUndoStack* stack = m_project->undoStack();
        // Starts with the empty list, so states[i] is the list after i appends and the six appends
        // give seven states.
        QList<QStringList> states{keysOf(list)};
        for (const char* key : {"d", "b", "d", "a", "e", "c"}) {
            list.append(new KeyedItem(m_project.get(), QString::fromLatin1(key)), QStringLiteral("add"));
            states << keysOf(list);
        }
        QCOMPARE(states.last(), (QStringList{"a", "b", "c", "d", "d", "e"}));
        // Begins at index 5, the state before the last append, because the list already is in
        // state 6. The way back goes down to state 0, the empty list.
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            stack->undo();
            QCOMPARE(keysOf(list), states.at(i));
        }
        for (qsizetype i = 1; i < states.size(); ++i) {
            stack->redo();
            QCOMPARE(keysOf(list), states.at(i));
        }
        // Undo takes the parent away from an item, so redo has to set it again for each one.
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.at(i)->parent(), &list);
    }

    void appendsToManyListsAreOneStep()
    {
        // Equal keys in a sorted list, and items of two lists in turn: undo must take each
        // out of its own list, the later first, and redo put each back where it stood.
        PropertyList first(m_project.get(), true, QStringLiteral("item"));
        PropertyList second(m_project.get(), false, QStringLiteral("item"));
        first.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("b"), 0));
        GUndoStack* stack = m_project->undoStack();
        // Collects appends to several lists for one undo step. append() puts the item into its
        // list at once, and push() only records what has been done.
        PropertyList::Appends appends;
        appends.append(&first, QSharedPointer<Property>(new KeyedItem(m_project.get(), QStringLiteral("c"), 1)));
        appends.append(&second, QSharedPointer<Property>(new KeyedItem(m_project.get(), QStringLiteral("z"), 2)));
        appends.append(&first, QSharedPointer<Property>(new KeyedItem(m_project.get(), QStringLiteral("b"), 3)));
        appends.append(&second, QSharedPointer<Property>(new KeyedItem(m_project.get(), QStringLiteral("a"), 4)));
        appends.append(&first, QSharedPointer<Property>(new KeyedItem(m_project.get(), QStringLiteral("a"), 5)));
        // In the lists before the step is pushed.
        QCOMPARE(tagsOf(first), (QList<int>{5, 0, 3, 1}));
        QCOMPARE(stack->count(), 0);
        // Watched only from here, after the appends, so that a count of 0 after push() shows that
        // pushing does not touch the list.
        ChangeCounter changes;
        changes.watch(&first);
        appends.push(QStringLiteral("add"));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("add"));
        // Pushing does not append them again.
        QCOMPARE(tagsOf(first), (QList<int>{5, 0, 3, 1}));
        QCOMPARE(tagsOf(second), (QList<int>{2, 4}));
        QCOMPARE(changes.count(&first), 0);

        stack->undo();
        QCOMPARE(tagsOf(first), QList<int>{0});
        QCOMPARE(second.count(), 0);
        // One notification for each item taken out of the first list: tags 5, 3 and 1. The two
        // items of the second list do not count here.
        QCOMPARE(changes.count(&first), 3);
        stack->redo();
        QCOMPARE(tagsOf(first), (QList<int>{5, 0, 3, 1}));
        QCOMPARE(tagsOf(second), (QList<int>{2, 4}));
        for (const PropertyList* list : {&first, &second}) {
            for (int i = 0; i < list->count(); ++i)
                QCOMPARE(list->at(i)->parent(), list);
        }
        // Nothing appended since: no second step.
        appends.push(QStringLiteral("add"));
        QCOMPARE(stack->count(), 1);
    }

    void appendUndoneAfterADirectChangeTakesItsOwnItem()
    {
        PropertyList list(m_project.get(), true, QStringLiteral("item"));
        auto* added = new KeyedItem(m_project.get(), QStringLiteral("m"), 1);
        list.append(added, QStringLiteral("add"));
        // Moves the undoable item away from the place its step recorded.
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("a"), 2));
        // The step recorded index 0 for m, but a now stands there and m has moved to 1. Undo by
        // index alone would take out a (tag 2), so the step has to look for its own item.
        ChangeCounter changes;
        changes.watch(&list);
        m_project->undoStack()->undo();
        QCOMPARE(tagsOf(list), QList<int>{2});
        QCOMPARE(added->parent(), nullptr);
        QCOMPARE(changes.count(&list), 1);
    }

    // Calls that leave a list as it was must neither push an undo step nor notify observers.
    // Otherwise the user would meet undo steps without effect.
    void unchangedListsRecordNothing()
    {
        PropertyList list(m_project.get(), true, QStringLiteral("item"));
        ChangeCounter counter;
        counter.watch(&list);
        auto* a = new KeyedItem(m_project.get(), QStringLiteral("a"));
        list.appendWithoutUndo(a);
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("b")));
        // Drops the notifications of the two appends, so that the total at the end covers only the
        // calls below.
        counter.reset();

        // Not in the list and living on the stack: remove() has to find nothing and must not take
        // ownership of it.
        KeyedItem stranger(m_project.get(), QStringLiteral("x"));
        list.remove(&stranger, QStringLiteral("remove"));
        list.sort();
        // The same items in the same order count as no change, although the call would be
        // undoable.
        list.setItemsUndoable(list.items(), QStringLiteral("same"));
        PropertyList empty(m_project.get(), false, QStringLiteral("item"));
        empty.clear(QStringLiteral("clear"));
        QCOMPARE(m_project->undoStack()->count(), 0);
        QCOMPARE(counter.total(), 0);
    }

    void removeDropsEveryOccurrenceInOneStep()
    {
        PropertyList list(m_project.get(), false, QStringLiteral("item"));
        // The same object goes into the list twice, so it is held by a shared pointer whose one
        // count serves both entries.
        QSharedPointer<Property> item(new KeyedItem(m_project.get(), QStringLiteral("a")));
        list.appendWithoutUndo(item);
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("b")));
        list.appendWithoutUndo(item);
        list.remove(item.data(), QStringLiteral("remove"));
        QCOMPARE(keysOf(list), QStringList{"b"});
        QCOMPARE(m_project->undoStack()->count(), 1);
        m_project->undoStack()->undo();
        // Both occurrences return to their old places, 0 and 2, around the b that stayed.
        QCOMPARE(keysOf(list), QStringList({"a", "b", "a"}));
    }

    void directRemovalDestroysAfterNotifying()
    {
        // The item reports its destruction into this list through a pointer, so it is declared
        // before the PropertyList and outlives it.
        QStringList destroyed;
        PropertyList list(m_project.get(), false, QStringLiteral("item"));
        list.appendWithoutUndo(new TrackedItem(m_project.get(), QStringLiteral("only"), &destroyed));
        ChangeCounter counter;
        counter.watch(&list);
        bool aliveAtNotification = false;
        // Runs during the notification. An empty destroyed list at that moment means the removed
        // item still exists, so observers may still look at it; it goes only afterwards.
        counter.onChange = [&](Observable*) { aliveAtNotification = destroyed.isEmpty(); };
        list.removeAtWithoutUndo(0);
        QVERIFY(aliveAtNotification);
        QCOMPARE(destroyed, QStringList{"only"});
        QCOMPARE(counter.total(), 1);
    }

    void sortIsStableAndUndoable()
    {
        PropertyList list(m_project.get(), false, QStringLiteral("item"));
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("b"), 1));
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("a"), 2));
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("b"), 3));
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("a"), 4));
        list.sort();
        // Items with equal keys keep their order: a has tags 2 then 4, b has 1 then 3. The tags
        // show this, as the keys alone would look the same with an unstable sort.
        QCOMPARE(tagsOf(list), QList<int>({2, 4, 1, 3}));
        QCOMPARE(m_project->undoStack()->text(0), QStringLiteral("sort list"));
        m_project->undoStack()->undo();
        QCOMPARE(tagsOf(list), QList<int>({1, 2, 3, 4}));
    }

    // A sorted list places an item when it is added and does not follow later changes of its key.
    // Until sort() is called, the list can be out of order, here c before b.
    void keyChangeWaitsForSort()
    {
        PropertyList list(m_project.get(), true, QStringLiteral("item"));
        auto* a = new KeyedItem(m_project.get(), QStringLiteral("a"));
        list.appendWithoutUndo(a);
        list.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("b")));
        a->setValueWithoutUndo(QStringLiteral("c"));
        QCOMPARE(keysOf(list), QStringList({"c", "b"}));
        list.sort();
        QCOMPARE(keysOf(list), QStringList({"b", "c"}));
    }

    void valueEquality()
    {
        PropertyList one(m_project.get(), false, QStringLiteral("x"));
        PropertyList two(m_project.get(), true, QStringLiteral("y"));
        one.appendWithoutUndo(new PropertyInt(m_project.get(), 1));
        one.appendWithoutUndo(new PropertyInt(m_project.get(), 2));
        two.appendWithoutUndo(new PropertyInt(m_project.get(), 1));
        two.appendWithoutUndo(new PropertyInt(m_project.get(), 2));
        QVERIFY(one.valueEquals(two)); // tags and sorted flags are not compared

        PropertyList reversed(m_project.get(), false, QStringLiteral("x"));
        reversed.appendWithoutUndo(new PropertyInt(m_project.get(), 2));
        reversed.appendWithoutUndo(new PropertyInt(m_project.get(), 1));
        QVERIFY(!one.valueEquals(reversed));

        PropertyList withBytes(m_project.get(), false, QStringLiteral("x"));
        withBytes.appendWithoutUndo(new PropertyByteArray(m_project.get()));
        // A byte array property does not count as equal to anything, so a list that holds one
        // differs even from itself. valueEquals() may therefore not take a shortcut for identical
        // objects.
        QVERIFY(!withBytes.valueEquals(withBytes));
        QVERIFY(!one.valueEquals(PropertyInt(m_project.get(), 1)));
    }

    void typedListRefusesForeignItems()
    {
        PropertyListT<KeyedItem> languages(m_project.get(), true, QStringLiteral("language"));
        ChangeCounter counter;
        counter.watch(&languages);
        // Keeps ownership throughout: append() must refuse the item before taking it over, or it
        // would be deleted twice.
        auto foreign = std::make_unique<PropertyInt>(m_project.get(), 1);
        try {
            languages.append(static_cast<Property*>(foreign.get()), QStringLiteral("add"));
            QFAIL("no error");
        } catch (const ErrorTypeConflict& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("cannot add property to list (expected item tag 'language'): wrong type"));
        }
        // A null item is refused with the same error as one of the wrong type. The cast selects
        // the raw pointer overload, since a bare nullptr converts to a shared pointer as well.
        QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, languages.appendWithoutUndo(static_cast<Property*>(nullptr)));
        QVERIFY_THROWS_EXCEPTION(
            ErrorTypeConflict, languages.appendWithoutUndo(QSharedPointer<Property>(new PropertyInt(m_project.get()))));
        QCOMPARE(languages.count(), 0);
        QCOMPARE(m_project->undoStack()->count(), 0);
        QCOMPARE(counter.total(), 0);
    }

    void typedAccessReportsForeignItems()
    {
        PropertyListT<KeyedItem> languages(m_project.get(), false, QStringLiteral("language"));
        auto* de = new KeyedItem(m_project.get(), QStringLiteral("de"));
        languages.appendWithoutUndo(de);
        QSharedPointer<Property> foreign(new PropertyInt(m_project.get(), 1));
        // setItems() with the untyped item list does not check types as append() does, so this is
        // a way to get a foreign item into a typed list. The typed accessors then have to check on
        // reading.
        PropertyList::Items items = languages.items();
        items.append(foreign);
        languages.setItems(items);
        QCOMPARE(languages.at(0), de);
        QCOMPARE(languages.find(QStringLiteral("de")), de);
        try {
            languages.at(1);
            QFAIL("no error");
        } catch (const ErrorTypeConflict& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("element at index 1 in list (expected item tag 'language') has wrong type"));
        }
        // sharedAt() makes the same check as at(), so a foreign item is not handed out as a
        // KeyedItem that way either.
        QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, languages.sharedAt(1));
        QCOMPARE(languages.find(QString()), nullptr); // the foreign item's key, but not a KeyedItem
    }

    void typedReplacement_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sorted") << true << QStringList({"a", "b", "c"});
        QTest::newRow("unsorted") << false << QStringList({"c", "a", "b"});
    }
    // setItems() with typed items sorts them if the list is sorted and otherwise keeps the order
    // given: c, a, b becomes a, b, c or stays. It sets the parents and records no undo step.
    void typedReplacement()
    {
        QFETCH(bool, sorted);
        QFETCH(QStringList, expected);
        PropertyListT<KeyedItem> list(m_project.get(), sorted, QStringLiteral("item"));
        QList<QSharedPointer<KeyedItem>> items;
        for (const char* k : {"c", "a", "b"})
            items << QSharedPointer<KeyedItem>::create(m_project.get(), QString::fromLatin1(k));
        list.setItems(items);
        QCOMPARE(keysOf(list), expected);
        QCOMPARE(list.at(0)->parent(), &list);
        QCOMPARE(m_project->undoStack()->count(), 0);
    }

    // Such a list can show items that belong to another list. Neither filling it nor destroying it
    // may change their parent, which stays the owner; observers are still notified.
    void listWithoutParentHandling()
    {
        PropertyList owner(m_project.get(), false, QStringLiteral("item"));
        owner.appendWithoutUndo(new KeyedItem(m_project.get(), QStringLiteral("a")));
        {
            PropertyListWithoutParentHandling view(m_project.get(), false, QStringLiteral("item"));
            ChangeCounter counter;
            counter.watch(&view);
            view.replaceItems(owner.items());
            QCOMPARE(view.count(), 1);
            QCOMPARE(owner.at(0)->parent(), &owner);
            QCOMPARE(counter.total(), 1);
        }
        QCOMPARE(owner.at(0)->parent(), &owner);
        QCOMPARE(owner.itemTagFor(owner.at(0)), QStringLiteral("item"));
    }

private:
    std::unique_ptr<GProject> m_project;
};

QTEST_GUILESS_MAIN(tst_Lists)
#include "tst_lists.moc"
