/*
 * Exercises the project tree model with Qt Test: concept, folder, file and package nodes, their
 * sorted child lists, lookups, tree-path ordering, content moves with undo accounting, and the
 * characters forbidden in names. Each slot builds its own project through makeProject and hangs
 * nodes on it, so no state carries over between tests. The node helper fills in names and paths
 * without touching the undo stack, which lets later checks on the stack's count measure only the
 * operation under test. Slots ending in _data supply the rows that Qt Test feeds, one run per row,
 * to the slot of the same base name.
 */
#include "model/conceptnode.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/packagenode.h"
#include "model/translation.h"
#include "properties/gundostack.h"
#include "testframework.h"

#include <QTest>

class tst_TreeNodes : public QObject
{
    Q_OBJECT

private:
    // The path is stored exactly as given and is not derived from the name or from a parent, so a
    // test that depends on treePath must pass it explicitly.
    template<class N>
    static QSharedPointer<N> node(Project* project, const QString& name, const QStringList& path = {})
    {
        QSharedPointer<N> n(new N(project));
        n->nameProperty()->setValueWithoutUndo(name);
        n->treePathProperty()->setValueWithoutUndo(path);
        return n;
    }
    // Reads names in list order, so comparing the result with a literal list checks the sorting as
    // well as the content.
    static QStringList childNames(const FolderNode* folder)
    {
        QStringList names;
        for (int i = 0; i < folder->children()->count(); ++i)
            names.append(folder->children()->at(i)->name());
        return names;
    }

private slots:
    void kindsAndTags()
    {
        // Declared before the nodes, so it is destroyed after them; they are handed only the raw
        // pointer from project.data().
        auto project = makeProject();
        FolderNode folder(project.data());
        FileNode file(project.data());
        PackageNode package(project.data());
        ConceptNode conceptNode(project.data());
        QCOMPARE(int(folder.nodeKind()), 1);
        QCOMPARE(folder.itemTag(), QStringLiteral("folder_node"));
        QVERIFY(folder.isFolder() && !folder.isFile() && !folder.isPackage() && !folder.isConcept());
        QCOMPARE(int(file.nodeKind()), 2);
        QCOMPARE(file.itemTag(), QStringLiteral("file_node"));
        // Files and packages also answer true to isFolder, so code that needs a plain folder has
        // to rule out isFile and isPackage or compare nodeKind with 1.
        QVERIFY(file.isFolder() && file.isFile() && !file.isPackage());
        QCOMPARE(int(package.nodeKind()), 3);
        QCOMPARE(package.itemTag(), QStringLiteral("package_node"));
        QVERIFY(package.isFolder() && package.isPackage() && !package.isFile());
        QCOMPARE(int(conceptNode.nodeKind()), 0);
        QCOMPARE(conceptNode.itemTag(), QStringLiteral("concept_node"));
        QVERIFY(conceptNode.isConcept() && !conceptNode.isFolder());
        QVERIFY(folder.children()->isEmpty());
        QVERIFY(folder.name().isEmpty());
        QVERIFY(folder.treePath().isEmpty());
    }

    void memberOrder()
    {
        auto project = makeProject();
        FolderNode folder(project.data());
        FileNode file(project.data());
        ConceptNode conceptNode(project.data());
        QCOMPARE(folder.memberNames(), QStringList({"name", "tree_path", "children", "is_pluralization_folder"}));
        // File and folder expose identical members, so the member list cannot tell them apart; the
        // item tag and nodeKind do.
        QCOMPARE(file.schema(), folder.schema());
        QCOMPARE(conceptNode.memberNames(),
                 QStringList({"name", "tree_path", "description", "comment", "translations", "concept_display_name",
                              "parameters"}));
        // Both properties appear in memberNames above yet report isSaved as false: being a member
        // does not imply being saved.
        QVERIFY(!folder.isPluralizationFolderProperty()->isSaved());
        QVERIFY(!conceptNode.conceptDisplayNameProperty()->isSaved());
    }

    void childTagIsTheNodesOwn()
    {
        auto project = makeProject();
        FolderNode folder(project.data());
        folder.children()->appendWithoutUndo(node<ConceptNode>(project.data(), "c"));
        folder.children()->appendWithoutUndo(node<FileNode>(project.data(), "f"));
        folder.children()->appendWithoutUndo(node<PackageNode>(project.data(), "p"));
        folder.children()->appendWithoutUndo(node<FolderNode>(project.data(), "d"));
        const TreeNodeList* children = folder.children();
        // The list has the generic tag "item", while itemTagFor gives the tag of the particular
        // child, which is what keeps a mixed list distinguishable.
        QCOMPARE(children->itemTag(), QStringLiteral("item"));
        QStringList tags;
        // The qualified call selects the base list's at() rather than the one childNames uses.
        for (int i = 0; i < children->count(); ++i)
            tags.append(children->itemTagFor(children->PropertyList::at(i)));
        // The nodes were appended as c, f, p, d but are kept sorted by name as c, d, f, p, so the
        // folder's tag comes second.
        QCOMPARE(tags, QStringList({"concept_node", "folder_node", "file_node", "package_node"}));
    }

    void naturalOrderAndLookup_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("ordered");
        // Digit runs compare as numbers, so 2 precedes 10. Letters compare without case first, and
        // b precedes B only because they are otherwise equal.
        QTest::newRow("digits by value, lower case first")
            << QStringList{"a10", "a2", "B", "b"} << QStringList{"a2", "a10", "b", "B"};
        QTest::newRow("prefix first") << QStringList{"item10", "item", "item2"}
                                      << QStringList{"item", "item2", "item10"};
        // A plain case-sensitive sort would put Abc first or split it from abc; here the
        // difference between c and d outweighs case, so both spellings stay ahead of abd.
        QTest::newRow("case decides last") << QStringList{"Abc", "abc", "abd"} << QStringList{"abc", "Abc", "abd"};
        // 010 counts as 10, hence after 9, although the character 0 sorts before 9.
        QTest::newRow("leading zeros") << QStringList{"x010", "x9"} << QStringList{"x9", "x010"};
    }
    void naturalOrderAndLookup()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, ordered);
        auto project = makeProject();
        FolderNode folder(project.data());
        for (const QString& name : added)
            folder.children()->appendWithoutUndo(node<ConceptNode>(project.data(), name));
        QCOMPARE(childNames(&folder), ordered);
        // Looking up every added name guards against a search that disagrees with the sort order
        // and misses an existing child.
        for (const QString& name : added) {
            QVERIFY(folder.findChild(name));
            QCOMPARE(folder.findChild(name)->name(), name);
        }
    }

    void exactLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << "a2" << true;
        QTest::newRow("other case") << "A2" << false;
        // The sort treats 02 and 2 as the same number, but lookup must not: a02 may not return a2.
        QTest::newRow("same value other digits") << "a02" << false;
        QTest::newRow("missing") << "a3" << false;
        QTest::newRow("upper exact") << "B" << true;
        QTest::newRow("empty") << "" << false;
    }
    void exactLookup()
    {
        QFETCH(QString, key);
        QFETCH(bool, found);
        auto project = makeProject();
        FolderNode folder(project.data());
        for (const char* name : {"a10", "a2", "B", "b"})
            folder.children()->appendWithoutUndo(node<ConceptNode>(project.data(), QString::fromLatin1(name)));
        // The list holds both b and B, so a lookup that ignored case could return the wrong one;
        // the name check below catches that.
        TreeNode* child = folder.findChild(key);
        QCOMPARE(child != nullptr, found);
        if (child)
            QCOMPARE(child->name(), key);
    }

    void typedFinds()
    {
        auto project = makeProject();
        FolderNode folder(project.data());
        folder.children()->appendWithoutUndo(node<FileNode>(project.data(), "file"));
        folder.children()->appendWithoutUndo(node<PackageNode>(project.data(), "pkg"));
        folder.children()->appendWithoutUndo(node<FolderNode>(project.data(), "dir"));
        folder.children()->appendWithoutUndo(node<ConceptNode>(project.data(), "id"));
        // The folder lookup accepts files and packages too, in line with their isFolder result,
        // whereas the file and package lookups accept only their own kind.
        QVERIFY(folder.findChildFolder("file"));
        QVERIFY(folder.findChildFolder("pkg"));
        QVERIFY(folder.findChildFolder("dir"));
        QVERIFY(!folder.findChildFolder("id"));
        QVERIFY(!folder.findChildConcept("dir"));
        QVERIFY(folder.findChildConcept("id"));
        QVERIFY(folder.findChildFile("file"));
        QVERIFY(!folder.findChildFile("pkg"));
        QVERIFY(folder.findChildPackage("pkg"));
        QVERIFY(!folder.findChildPackage("file"));
    }

    void findByPath()
    {
        auto project = makeProject();
        FolderNode root(project.data());
        auto a = node<FolderNode>(project.data(), "a");
        auto b = node<ConceptNode>(project.data(), "b");
        auto c = node<FolderNode>(project.data(), "c");
        a->children()->appendWithoutUndo(b);
        a->children()->appendWithoutUndo(c);
        root.children()->appendWithoutUndo(a);
        // The path is relative to the node being asked and leaves out that node's own name, so an
        // empty path yields the node itself.
        QCOMPARE(root.findByPath({}), &root);
        QCOMPARE(root.findByPath({"a"}), a.data());
        QCOMPARE(root.findByPath({"a", "b"}), b.data());
        QCOMPARE(root.findByPath({"a", "c"}), c.data());
        // b is a concept and has no children to descend into, so the search must end in null
        // instead of treating it as a folder.
        QCOMPARE(root.findByPath({"a", "b", "x"}), nullptr);
        QCOMPARE(root.findByPath({"a", "x"}), nullptr);
        QCOMPARE(root.findByPath({"A"}), nullptr);
    }

    void parentFolder()
    {
        auto project = makeProject();
        auto folder = node<FolderNode>(project.data(), "f");
        auto child = node<ConceptNode>(project.data(), "c");
        // Without a parent list the result is null; appending the child to a folder's list is
        // enough to set it.
        QCOMPARE(child->parentFolder(), nullptr);
        folder->children()->appendWithoutUndo(child);
        QCOMPARE(child->parentFolder(), folder.data());
        QCOMPARE(project->folderNode()->parentFolder(), nullptr);
        QVERIFY(project->folderNode()->isRoot());
        QVERIFY(!folder->isRoot());
    }

    void lessThanByTreePath_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<bool>("less");
        // When one path is a prefix of the other, the shorter sorts first, which places a folder
        // ahead of its contents.
        QTest::newRow("prefix") << QStringList{"p", "a"} << QStringList{"p", "a", "b"} << true;
        QTest::newRow("longer") << QStringList{"p", "a", "b"} << QStringList{"p", "a"} << false;
        QTest::newRow("numeric") << QStringList{"p", "x2"} << QStringList{"p", "x10"} << true;
        // Equal paths must give false, since sorting algorithms require a strict ordering.
        QTest::newRow("equal") << QStringList{"p", "x"} << QStringList{"p", "x"} << false;
        // The second element settles it, a before b, so neither the later z nor the greater length
        // matters.
        QTest::newRow("first differing decides") << QStringList{"main", "a", "z"} << QStringList{"main", "b"} << true;
    }
    void lessThanByTreePath()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(bool, less);
        auto project = makeProject();
        auto na = node<ConceptNode>(project.data(), a.last(), a);
        auto nb = node<ConceptNode>(project.data(), b.last(), b);
        QCOMPARE(TreeNode::lessThanByTreePath(na.data(), nb.data()), less);
    }

    void moveContentIntoAttachedFolder()
    {
        auto project = makeProject();
        auto source = node<FolderNode>(project.data(), "src", {"pkg", "src"});
        source->children()->appendWithoutUndo(node<ConceptNode>(project.data(), "b"));
        source->children()->appendWithoutUndo(node<ConceptNode>(project.data(), "a"));
        project->folderNode()->children()->appendWithoutUndo(source);
        FolderNode target(project.data());
        // Taken after the setup, so the difference reflects moveContentInto alone.
        const int before = project->undoStack()->count();
        source->moveContentInto(&target);
        // Two children, the name and the tree path all move, yet only one step is added, so a
        // single undo covers the whole move.
        QCOMPARE(project->undoStack()->count(), before + 1);
        QVERIFY(source->children()->isEmpty());
        QCOMPARE(childNames(&target), QStringList({"a", "b"}));
        // A child's direct parent is the list, not the folder; parentFolder is the call that gives
        // the folder.
        QCOMPARE(target.children()->at(0)->parent(), target.children());
        QCOMPARE(target.name(), QStringLiteral("src"));
        QCOMPARE(target.treePath(), QStringList({"pkg", "src"}));

        FolderNode empty(project.data());
        FolderNode target2(project.data());
        project->folderNode()->children()->appendWithoutUndo(node<FolderNode>(project.data(), "e"));
        const int before2 = project->undoStack()->count();
        project->folderNode()->findChildFolder("e")->moveContentInto(&target2);
        // With no children to move, no step is pushed, even though the source is attached to the
        // project and has a name.
        QCOMPARE(project->undoStack()->count(), before2);
    }

    void moveContentIntoDetachedFolderPushesNothing()
    {
        // A converted node's old folder is thrown away; no undo step may refer to it.
        auto project = makeProject();
        // Held through the base type because the conversions change which kind of node this
        // pointer refers to. The node is never added to the project's tree.
        QSharedPointer<TreeNode> held = node<FileNode>(project.data(), "common", {"app", "common"});
        auto child = node<ConceptNode>(project.data(), "x", {"app", "common", "x"});
        static_cast<FileNode*>(held.data())->children()->appendWithoutUndo(child);
        const int before = project->undoStack()->count();
        convertToFolderNode(held, project.data());
        QCOMPARE(project->undoStack()->count(), before);
        QVERIFY(!held->isFile());
        QCOMPARE(int(held->nodeKind()), 1);
        QCOMPARE(held->name(), QStringLiteral("common"));
        QCOMPARE(held->treePath(), QStringList({"app", "common"}));
        auto* folder = static_cast<FolderNode*>(held.data());
        // Comparing pointers shows that the same child object was moved rather than copied, so
        // outside references to it remain valid.
        QCOMPARE(folder->findChild("x"), child.data());
        QCOMPARE(child->parentFolder(), folder);

        convertToFileNode(held, project.data());
        QVERIFY(held->isFile());
        // The node is fetched from held again, because the folder pointer above belongs to the
        // node before this second conversion.
        QCOMPARE(static_cast<FolderNode*>(held.data())->findChild("x"), child.data());
        QCOMPARE(project->undoStack()->count(), before);
    }

    void forbiddenCharacters_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("expected");
        // The colon is already in the fixed set, so using it as delimiter adds nothing; the empty
        // delimiter below gives the same string.
        QTest::newRow("colon") << ":"
                               << "*\"?<>|/\\:";
        // The slash is appended although the set already contains one, so the result may hold a
        // duplicate, and this comparison is sensitive to it.
        QTest::newRow("slash") << "/"
                               << "*\"?<>|/\\:/";
        QTest::newRow("empty") << ""
                               << "*\"?<>|/\\:";
        QTest::newRow("dot") << "."
                             << "*\"?<>|/\\:.";
    }
    void forbiddenCharacters()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, expected);
        TestFrameworkInfo info;
        info.nsDelimiter = delimiter;
        QCOMPARE(forbiddenNameCharacters(&info), expected);
    }

    void foreignItemsAreRefused()
    {
        auto project = makeProject();
        FolderNode folder(project.data());
        try {
            // Wrapped as a pointer to the base Property, so the call compiles and the refusal has
            // to happen at run time.
            folder.children()->appendWithoutUndo(QSharedPointer<Property>(new Translation(project.data())));
            QFAIL("a translation was accepted as a child");
        } catch (const ErrorTypeConflict& e) {
            QCOMPARE(e.message(), QStringLiteral("cannot add property to list (expected item tag 'item'): wrong type"));
        }
        // The refusal must leave the list unchanged, not merely report the error after inserting.
        QVERIFY(folder.children()->isEmpty());
    }

    void setNameIsUndoable()
    {
        auto project = makeProject();
        ConceptNode n(project.data());
        n.setName("a", "rename id");
        n.setName("b", "rename id");
        // Two renames in a row with the same text merge into one step, so the single undo below
        // skips a and returns to the initial empty name.
        QCOMPARE(project->undoStack()->count(), 1);
        project->undoStack()->undo();
        QCOMPARE(n.name(), QString());
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_TreeNodes)
#include "tst_treenodes.moc"
