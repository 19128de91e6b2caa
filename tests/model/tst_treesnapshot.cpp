/*
 * Checks the ID lists that TreeSnapshotScope gives for a tree, the node walk of
 * CollectNodesVisitor, and the translations that TranslationsByLanguage groups by language.
 * Expected results are computed afresh from the tree and compared in order. Where reuse matters,
 * the tests also compare constData() pointers, as two equal lists may still be separate ones. A
 * scope must be alive while IDs are asked for, and a KeptConceptIds carries them from one scope to
 * the next.
 */
#include "model/collectnodesvisitor.h"
#include "model/lexonpropertyvisitor.h"
#include "model/translation.h"
#include "model/translationsbylanguage.h"
#include "treefixture.h"

#include <QTest>

#include <functional>

using namespace treefixture;

namespace {

/// A change of the tree between two saves.
using TreeChange = std::function<void(Project*)>;

} // namespace

// Lets a test data column hold a TreeChange and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TreeChange)

class tst_TreeSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void keptIdsFollowTheTree_data()
    {
        // Each row: a change of the tree between two saves, and whether the IDs the save before
        // kept are given again (the same list) to the next, in full and with the package named
        // only where there are several.
        QTest::addColumn<TreeChange>("change");
        QTest::addColumn<bool>("sameFull");
        QTest::addColumn<bool>("sameWhenSeveral");
        // The cast is unchecked, so a row may only name concepts that the test body has created.
        // Rows capture this lambda by copy because they run after this function has returned.
        const auto idAt = [](Project* project, const QStringList& path) {
            return static_cast<ConceptNode*>(project->findNode(path));
        };
        QTest::newRow("nothing") << TreeChange([](Project*) {}) << true << true;
        // A description is no part of an ID, so both lists can be given again.
        QTest::newRow("a description") << TreeChange([=](Project* project) {
            idAt(project, {"app", "title"})->descriptionProperty()->setValueWithoutUndo(QStringLiteral("new"));
        }) << true << true;
        QTest::newRow("an ID renamed") << TreeChange([=](Project* project) {
            ConceptNode* node = idAt(project, {"app", "menu", "open"});
            // Name and path are separate properties here, so a rename has to set both.
            node->nameProperty()->setValueWithoutUndo(QStringLiteral("load"));
            node->treePathProperty()->setValueWithoutUndo({"app", "menu", "load"});
        }) << false << false;
        // The property keeps the list it holds.
        QTest::newRow("an equal path set") << TreeChange([=](Project* project) {
            idAt(project, {"app", "menu", "quit"})->treePathProperty()->setValueWithoutUndo({"app", "menu", "quit"});
        }) << true << true;
        QTest::newRow("an ID added") << TreeChange([](Project* project) {
            addConceptAt(project, {"app", "menu", "save"});
        }) << false << false;
        QTest::newRow("an ID removed, another added in its place") << TreeChange([](Project* project) {
            // One ID goes and one comes, so the number of IDs is the same as before and cannot
            // reveal the change.
            project->findFolder({"app", "menu"})->children()->removeAtWithoutUndo(0);
            addConceptAt(project, {"app", "menu", "close"});
        }) << false << false;
        // The same path, the very list, on another node (as an undone removal brings back).
        QTest::newRow("an ID made again with its path") << TreeChange([=](Project* project) {
            // This copy shares the property's list and keeps it alive after the node that held it
            // is removed.
            const QStringList path = idAt(project, {"app", "menu", "quit"})->treePathProperty()->valueRef();
            FolderNode* menu = project->findFolder({"app", "menu"});
            // Made first: not where the removed one was.
            auto* node = new ConceptNode(project);
            menu->children()->removeAtWithoutUndo(1);
            node->nameProperty()->setValueWithoutUndo(QStringLiteral("quit"));
            node->treePathProperty()->setValueWithoutUndo(path);
            // Makes sure the new node holds the same shared list and not just an equal one, so
            // that only the node differs from before.
            QVERIFY(node->treePathProperty()->valueRef().constData() == path.constData());
            appendWithoutUndo(menu->children(), node);
        }) << false << false;
        QTest::newRow("two IDs swapped") << TreeChange([](Project* project) {
            TreeNodeList* children = project->findFolder({"app", "menu"})->children();
            PropertyList::Items items = children->items();
            // Nodes, paths and count all stay the same; only the order changes, and the kept list
            // must follow it.
            std::swap(items[0], items[1]);
            children->setItems(items);
        }) << false << false;
        // IDs are named with their package once there are several.
        QTest::newRow("a second package")
            << TreeChange([](Project* project) { addPackage(project, "lib"); }) << true << false;
    }

    void keptIdsFollowTheTree()
    {
        QFETCH(TreeChange, change);
        QFETCH(bool, sameFull);
        QFETCH(bool, sameWhenSeveral);
        auto project = makeProject(QStringLiteral("json"), FileMode(0));
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "title"});
        addConceptAt(project.data(), {"app", "menu", "open"});
        addConceptAt(project.data(), {"app", "menu", "quit"});
        TreeNode* package = project->folderNode()->children()->at(0);
        // Lives longer than the scopes made in save, and serves both modes at once: the full list
        // is asked for again after the other mode has been saved.
        KeptConceptIds kept;
        // Each call stands for one save with a scope of its own. The list is returned by value and
        // so outlasts the scope; value() throws if no list was given.
        const auto save = [&](TranslationIdMode mode) {
            TreeSnapshotScope scope(project.data());
            return TreeSnapshotScope::conceptIds(project.data(), package, mode, &kept).value();
        };
        // Runs while no scope is open and reads the IDs straight from the nodes, so it shows the
        // tree as it is now.
        const auto expected = [&](TranslationIdMode mode) {
            TreeSnapshotScope::ConceptIds ids;
            for (ConceptNode* node : collectConceptNodes(package))
                ids.append({node, node->translationId(mode)});
            return ids;
        };
        const QList<TranslationIdMode> modes{FullId, PackageWhenSeveral};
        // Holding the earlier lists keeps their memory in use, so an equal pointer after the
        // change means real reuse and not a new list at a freed address.
        QList<TreeSnapshotScope::ConceptIds> before;
        for (const TranslationIdMode mode : modes) {
            before.append(save(mode));
            QCOMPARE(before.last(), expected(mode));
            // A second save without a change in between must give the very same list.
            QCOMPARE(save(mode).constData(), before.last().constData());
        }
        change(project.data());
        for (qsizetype i = 0; i < modes.size(); ++i) {
            const TreeSnapshotScope::ConceptIds after = save(modes.at(i));
            // The content must be right whether or not the list was reused; the pointer check
            // below only tells which of the two happened.
            QCOMPARE(after, expected(modes.at(i)));
            // Index 0 is FullId. In the row with a second package the full list is reused, while
            // the other mode needs a new one.
            QCOMPARE(after.constData() == before.at(i).constData(), i == 0 ? sameFull : sameWhenSeveral);
        }
    }

    void collectingWalksEveryNode_data()
    {
        // Each row: the nodes of a tree (a trailing "/" makes a folder, "file:" a file node),
        // collected from the root and from every folder.
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("flat") << QStringList{"app/a", "app/b", "app/c"};
        QTest::newRow("nested") << QStringList{"app/x/y/z/deep", "app/x/y/mid", "app/top", "app/x/side"};
        QTest::newRow("empty folders") << QStringList{"app/empty/", "app/x/also empty/", "app/x/id"};
        QTest::newRow("file nodes") << QStringList{"file:app/one", "app/one/a", "app/one/f/b", "file:app/two",
                                                   "app/two/c"};
        QTest::newRow("several packages") << QStringList{"app/a", "lib/b", "lib/f/c", "tools/"};
    }

    void collectingWalksEveryNode()
    {
        QFETCH(QStringList, paths);
        auto project = makeProject(QStringLiteral("json"), FileMode(0));
        for (const QString& entry : std::as_const(paths)) {
            const bool file = entry.startsWith(QLatin1String("file:"));
            // Skips the five characters of "file:". "app/empty/" splits into "app", "empty" and an
            // empty last part, which marks a folder.
            QStringList path = entry.mid(file ? 5 : 0).split(u'/');
            const bool folder = path.last().isEmpty();
            if (folder)
                path.removeLast();
            // The first part of a path is its package, made once when an entry first names it.
            // "tools/" needs nothing more and leaves an empty package.
            if (!project->findNode({path.first()}))
                addPackage(project.data(), path.first());
            if (file) {
                // The row with files names "app/one" before "app/one/a", so the file node exists
                // before anything is put below it.
                addNode<FileNode>(project.data(), path);
            } else if (!folder) {
                addConceptAt(project.data(), path);
            } else {
                // Creates the missing folders from the top down, starting at length 2 because
                // length 1 is the package. "app/x/also empty/" gives app/x first, then app/x/also
                // empty.
                for (qsizetype i = 2; i <= path.size(); ++i) {
                    if (!project->findFolder(path.first(i)))
                        addNode<FolderNode>(project.data(), path.first(i));
                }
            }
        }
        // The old walk: through every member of every node.
        struct EveryMember : LexonPropertyVisitor
        {
            QList<TreeNode*> nodes;
            void visitFolderNode(FolderNode* node) override
            {
                // Recorded before its members are visited, so a folder precedes what it contains.
                nodes.append(node);
                LexonPropertyVisitor::visitTreeNode(node);
            }
            // Does not call the base visitor, so the walk stops at a concept.
            void visitConceptNode(ConceptNode* node) override { nodes.append(node); }
        };
        const CollectNodesVisitor all(project->folderNode());
        // Guards against a row that built no IDs, for which the comparisons would prove little.
        QVERIFY(!all.conceptNodes().isEmpty());
        for (FolderNode* folder : all.folderNodes()) {
            EveryMember expected;
            folder->accept(&expected);
            const CollectNodesVisitor collected(folder);
            QCOMPARE(collected.nodes(), expected.nodes);
            // Splitting the expected nodes by type keeps their relative order, so the two typed
            // lists must follow the walk as well.
            QList<TreeNode*> folders;
            QList<TreeNode*> ids;
            for (TreeNode* node : std::as_const(expected.nodes))
                (dynamic_cast<ConceptNode*>(node) ? ids : folders).append(node);
            // Copied into lists of TreeNode pointers because QCOMPARE needs the same type on both
            // sides.
            QCOMPARE(QList<TreeNode*>(collected.folderNodes().cbegin(), collected.folderNodes().cend()), folders);
            QCOMPARE(QList<TreeNode*>(collected.conceptNodes().cbegin(), collected.conceptNodes().cend()), ids);
        }
    }

    void conceptIdsAreKeptPerNodeAndMode()
    {
        auto project = makeProject(QStringLiteral("json"), FileMode(0));
        addPackage(project.data(), "app");
        ConceptNode* title = addConceptAt(project.data(), {"app", "title"});
        addConceptAt(project.data(), {"app", "menu", "open"});
        addConceptAt(project.data(), {"app", "menu", "quit"});
        TreeNode* package = project->folderNode()->children()->at(0);
        TreeNode* menu = project->findFolder({"app", "menu"});
        // If no list is given, the result is one entry with a null node, which matches no expected
        // list. The comparison then fails with readable values instead of reading an empty
        // optional.
        const auto kept = [&project](TreeNode* root, TranslationIdMode mode) {
            const std::optional<TreeSnapshotScope::ConceptIds> ids =
                TreeSnapshotScope::conceptIds(project.data(), root, mode);
            return ids ? *ids : TreeSnapshotScope::ConceptIds{{nullptr, QStringLiteral("nothing kept")}};
        };
        // In the order of the tree's walk.
        const auto expected = [](TreeNode* root, TranslationIdMode mode) {
            TreeSnapshotScope::ConceptIds ids;
            for (ConceptNode* node : collectConceptNodes(root))
                ids.append({node, node->translationId(mode)});
            return ids;
        };

        // Nothing is kept without a scope.
        QVERIFY(!TreeSnapshotScope::conceptIds(project.data(), package, FullId));
        {
            TreeSnapshotScope scope(project.data());
            // The first round asks for each list, the second asks again after the others. The
            // first two calls differ only in mode and the last two only in root, so a list kept
            // under the wrong key would show up.
            for (int round = 0; round < 2; ++round) {
                QCOMPARE(kept(package, FullId), expected(package, FullId));
                QCOMPARE(kept(package, WithoutPackage), expected(package, WithoutPackage));
                QCOMPARE(kept(menu, WithoutPackage), expected(menu, WithoutPackage));
            }
            // Another project's scope serves only that project.
            auto other = makeProject(QStringLiteral("json"), FileMode(0));
            // The scope of the first project is still open here and package belongs to it, but the
            // project passed in decides.
            QVERIFY(!TreeSnapshotScope::conceptIds(other.data(), package, FullId));
        }
        QVERIFY(!TreeSnapshotScope::conceptIds(project.data(), package, FullId));

        // What a scope kept goes with it: the next one sees the tree as it is then.
        title->nameProperty()->setValueWithoutUndo(QStringLiteral("heading"));
        title->treePathProperty()->setValueWithoutUndo({"app", "heading"});
        TreeSnapshotScope scope(project.data());
        QCOMPARE(kept(package, FullId), expected(package, FullId));
        // A literal check beside the comparison above, whose two sides both depend on the nodes'
        // current IDs.
        QVERIFY(kept(package, FullId).contains({title, QStringLiteral("app:heading")}));
    }

    void translationsByLanguageInTreeOrder()
    {
        // More IDs than one thread takes at a time, their languages in changing orders, some
        // missing, one language new far down the tree.
        auto project = makeProject(QStringLiteral("json"), FileMode(0));
        addPackage(project.data(), "app");
        const QStringList languages{"de", "fr", "it", "pt"};
        // Spreads the IDs over seven folders of 1000 each, so tree order differs from creation
        // order: folder f0 holds id0, id7, id14 and so on.
        for (int i = 0; i < 7000; ++i) {
            ConceptNode* node =
                addConceptAt(project.data(), {"app", "f" + QString::number(i % 7), "id" + QString::number(i)});
            for (int j = 0; j < languages.size(); ++j) {
                // Leaves out at most one translation per ID: id0 lacks j = 0, id4 lacks j = 1, and
                // id1 keeps all four.
                if ((i + j) % 5 == 0)
                    continue;
                // The starting language moves on every three IDs: id0 to id2 start at "de", id3 to
                // id5 at "fr". Within one ID the four languages differ.
                const QString& language = languages.at((i / 3 + j) % languages.size());
                auto* translation = new Translation(project.data());
                // "nl" first appears at id6001 and replaces that ID's first language, so it is
                // missing from the thousands of IDs made before.
                translation->setLanguageWithoutUndo(i > 6000 && j == 0 ? QStringLiteral("nl") : language);
                translation->setPluralFormWithoutUndo(QString::number(j));
                appendWithoutUndo(node->translations(), translation);
            }
        }
        TreeNode* package = project->folderNode()->children()->at(0);
        QHash<QString, TranslationsByLanguage::Items> expected;
        // A plain walk in one loop, which puts each language's translations in tree order for
        // comparison with the index.
        for (ConceptNode* node : collectConceptNodes(package)) {
            for (int i = 0; i < node->translations()->count(); ++i) {
                Translation* translation = node->translations()->at(i);
                expected[translation->language()].append({node, translation});
            }
        }
        const TranslationsByLanguage index(package);
        // The four languages of the list and "nl"; another count would mean that the test data is
        // not as intended.
        QCOMPARE(expected.size(), 5);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const TranslationsByLanguage::Items& items = index.items(it.key());
            // Equal sizes are checked first, so the index in the loop below is valid for both
            // lists.
            QCOMPARE(items.size(), it.value().size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                // Compares pointers: the same node and the same translation object must stand at
                // the same position.
                QCOMPARE(items.at(i).node, it.value().at(i).node);
                QCOMPARE(items.at(i).translation, it.value().at(i).translation);
            }
        }
        // A language that no translation uses gives an empty list.
        QVERIFY(index.items(QStringLiteral("es")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_TreeSnapshot)
#include "tst_treesnapshot.moc"
