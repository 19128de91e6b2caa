/*
 * Builds small trees and checks the order that treeNodeLessThan and firstSibling give their nodes,
 * in natural and collator mode, and the folder property that switches siblings to plural order.
 * Most tests make their own project, fill it through add, which bypasses undo, and compare names
 * read back by sorted. The default locale has to be set before the first comparison, which is why
 * it happens in initTestCase.
 */
#include "model/conceptnode.h"
#include "support/appendwithoutundo.h"
#include "model/foldernode.h"
#include "model/ispluralizationfolder.h"
#include "model/packagenode.h"
#include "model/treeorder.h"
#include "support/countingobserver.h"
#include "testframework.h"

#include <QLocale>
#include <QTest>
#include <algorithm>

class tst_TreeOrder : public QObject
{
    Q_OBJECT

private:
    template<class N>
    static N* add(FolderNode* parent, const QString& name)
    {
        auto* n = new N(parent->project());
        n->nameProperty()->setValueWithoutUndo(name);
        // The path is the parent's path plus the name, so parents must be added before their
        // children. Name and path are set before the append, so the list receives a finished node.
        n->treePathProperty()->setValueWithoutUndo(parent->treePath() << name);
        appendWithoutUndo(parent->children(), n);
        return n;
    }
    // The list is taken by value: the caller's nodes stay unsorted, so a later firstSibling call
    // on them still has to search.
    static QStringList sorted(QList<TreeNode*> nodes, NameCompareMode mode)
    {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [mode](const TreeNode* a, const TreeNode* b) { return treeNodeLessThan(a, b, mode); });
        QStringList names;
        for (const TreeNode* n : nodes)
            names.append(n->name());
        return names;
    }

private slots:
    void initTestCase()
    {
        // The collator takes the default locale when it is first used: the C locale, whose own
        // collation has no numeric mode, must still order numbers by value.
        QLocale::setDefault(QLocale::c());
    }

    // This is neither alphabetical order nor a full list of number words: "two" is absent, which
    // removedChildIsForgotten relies on.
    void pluralCategories() { QCOMPARE(pluralCategoryNames(), QStringList({"zero", "one", "few", "many", "other"})); }

    void siblingsInBothModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("natural") << int(NaturalNameOrder);
        QTest::newRow("collator") << int(CollatorNameOrder);
    }
    void siblingsInBothModes()
    {
        QFETCH(int, mode);
        auto project = makeProject();
        auto* package = add<PackageNode>(project->folderNode(), "app");
        QList<TreeNode*> nodes{add<ConceptNode>(package, "item10"), add<ConceptNode>(package, "item2"),
                               add<ConceptNode>(package, "item3")};
        // Compared as plain text, "item10" would come first because '1' sorts before '2'; by value
        // the order is 2, 3, 10.
        QCOMPARE(sorted(nodes, NameCompareMode(mode)), QStringList({"item2", "item3", "item10"}));
        // The first of them without sorting, as a view that has no rows yet selects it.
        QCOMPARE(firstSibling(nodes, NameCompareMode(mode))->name(), QStringLiteral("item2"));
        // An empty list has no first node and gives null.
        QCOMPARE(firstSibling({}, NameCompareMode(mode)), nullptr);
    }

    void pluralizationFolderOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("natural") << int(NaturalNameOrder);
        QTest::newRow("collator") << int(CollatorNameOrder);
    }
    void pluralizationFolderOrder()
    {
        QFETCH(int, mode);
        auto project = makeProject();
        auto* package = add<PackageNode>(project->folderNode(), "app");
        auto* folder = add<FolderNode>(package, "apples");
        QList<TreeNode*> nodes{add<ConceptNode>(folder, "other"), add<ConceptNode>(folder, "one"),
                               add<ConceptNode>(folder, "few")};
        // Precondition for the order below: all three names are plural categories. In an ordinary
        // folder they would sort alphabetically as few, one, other.
        QVERIFY(folder->isPluralizationFolderProperty()->value());
        QCOMPARE(sorted(nodes, NameCompareMode(mode)), QStringList({"one", "few", "other"}));
        QCOMPARE(firstSibling(nodes, NameCompareMode(mode))->name(), QStringLiteral("one"));
    }

    void differentParentsByPath()
    {
        auto project = makeProject();
        auto* package = add<PackageNode>(project->folderNode(), "main");
        auto* a = add<FolderNode>(package, "a");
        auto* z = add<ConceptNode>(a, "z");
        auto* b = add<ConceptNode>(package, "b");
        // The paths main/a/z and main/b first differ at "a" against "b", so z comes first although
        // its own name sorts after "b".
        QVERIFY(treeNodeLessThan(z, b, NaturalNameOrder));
        QVERIFY(!treeNodeLessThan(b, z, NaturalNameOrder));
        // A parent comes before its child, since its path is the beginning of the child's.
        QVERIFY(treeNodeLessThan(a, z, NaturalNameOrder));
        // Sorting needs a strict order, in which a node is never less than itself.
        QVERIFY(!treeNodeLessThan(z, z, NaturalNameOrder));
    }

    void pluralizationFolderFollowsChanges()
    {
        auto project = makeProject();
        auto* package = add<PackageNode>(project->folderNode(), "app");
        auto* folder = add<FolderNode>(package, "f");
        IsPluralizationFolder* plural = folder->isPluralizationFolderProperty();
        // A folder without children counts as a pluralization folder.
        QVERIFY(plural->value());
        add<ConceptNode>(folder, "one");
        auto* other = add<ConceptNode>(folder, "other");
        QVERIFY(plural->value());
        CountingObserver observer;
        plural->addObserver(&observer);
        // Renaming a child is enough to update the folder's value; the child list itself is not
        // touched.
        other->nameProperty()->setValueWithoutUndo("others");
        QVERIFY(!plural->value());
        QCOMPARE(observer.count, 1);
        other->nameProperty()->setValueWithoutUndo("other");
        QVERIFY(plural->value());
        QCOMPARE(observer.count, 2);
        // "many" is a category too, so the value stays true and the observer's count stays at 2.
        other->nameProperty()->setValueWithoutUndo("many");
        QVERIFY(plural->value());
        QCOMPARE(observer.count, 2);
        // "zero" is a category name, but this child is a folder, and that alone makes the value
        // false.
        add<FolderNode>(folder, "zero");
        QVERIFY(!plural->value());
        QCOMPARE(observer.count, 3);
    }

    void removedChildIsForgotten()
    {
        auto project = makeProject();
        auto* package = add<PackageNode>(project->folderNode(), "app");
        auto* folder = add<FolderNode>(package, "f");
        add<ConceptNode>(folder, "one");
        QVERIFY(folder->isPluralizationFolderProperty()->value());
        // The child goes with the list's last reference, before the list tells anyone.
        folder->children()->setItems(PropertyList::Items());
        QVERIFY(folder->isPluralizationFolderProperty()->value());
        // "two" is no category, so the value turning false shows that the folder still follows its
        // list after the list was emptied.
        add<ConceptNode>(folder, "two");
        QVERIFY(!folder->isPluralizationFolderProperty()->value());
    }
};

QTEST_GUILESS_MAIN(tst_TreeOrder)
#include "tst_treeorder.moc"
