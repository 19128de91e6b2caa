#include "model/collectnodesvisitor.h"
#include "treefixture.h"

#include <QTest>

using namespace treefixture;

namespace {

/// Node names by their tree paths, to tell the lists apart in a failure.
template<class N>
QStringList paths(const QList<N*>& nodes)
{
    QStringList result;
    for (const N* node : nodes)
        result.append(node->treePath().join(QLatin1Char('/')));
    return result;
}

} // namespace

class tst_CollectNodes : public QObject
{
    Q_OBJECT

private slots:
    void collectedOnThreadsAsInOneWalk_data();
    void collectedOnThreadsAsInOneWalk();
};

void tst_CollectNodes::collectedOnThreadsAsInOneWalk_data()
{
    // Each tree: "folder/" makes a folder, "file:" a file node, anything else an ID (with the
    // folders on its way); then the node the walk starts at ("" for the root, "-" for none).
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("start");

    QStringList flat;
    for (int i = 0; i < 300; ++i)
        flat.append(QStringLiteral("app/id%1").arg(i));
    QTest::newRow("flat, more children than runs") << flat << "app";
    QTest::newRow("flat, from the root") << flat << "";
    QTest::newRow("one ID") << QStringList{"app/only"} << "app";
    QTest::newRow("an ID as the start") << QStringList{"app/a/b", "app/a/c"} << "app/a/b";
    QTest::newRow("no start") << QStringList{"app/a/b"} << "-";
    QTest::newRow("empty package") << QStringList{} << "app";
    QTest::newRow("empty folders only") << QStringList{"app/a/", "app/b/", "app/b/c/"} << "app";

    // Folders of every width and depth: fewer children than runs, some empty, IDs beside
    // folders, chains of single folders, a folder of many subtrees of differing sizes.
    QStringList nested;
    for (int i = 0; i < 90; ++i) {
        const QString folder = QStringLiteral("app/f%1").arg(i, 2, 10, QLatin1Char('0'));
        for (int j = 0; j < i % 7; ++j)
            nested.append(folder + QStringLiteral("/s%1/id%2").arg(j % 3).arg(j));
        if (i % 5 == 0)
            nested.append(folder + QStringLiteral("/deep/er/still/id"));
        if (i % 11 == 0)
            nested.append(folder + QStringLiteral("/empty/"));
        nested.append(QStringLiteral("app/top%1").arg(i));
    }
    QTest::newRow("nested") << nested << "app";
    QTest::newRow("nested, from a folder inside") << nested << "app/f35";
    QTest::newRow("nested, from the root") << nested << "";

    // Files below the package, as frameworks of one file per namespace keep them.
    QStringList files;
    for (int i = 0; i < 70; ++i)
        files.append(QStringLiteral("file:app/ns%1").arg(i));
    for (int i = 0; i < 70; i += 3) {
        files.append(QStringLiteral("app/ns%1/menu/open").arg(i));
        files.append(QStringLiteral("app/ns%1/title").arg(i));
    }
    QTest::newRow("file nodes") << files << "app";

    // One file node below the package, of a few folders: the walk opens levels below the start
    // until there are subtrees for its runs; IDs and empty folders beside the folders.
    QStringList oneFile{QStringLiteral("file:app/translation"), QStringLiteral("app/translation/first"),
                        QStringLiteral("app/translation/empty/")};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 5; ++j) {
            for (int k = 0; k < 9; ++k)
                oneFile.append(QStringLiteral("app/translation/f%1/s%2/id%3").arg(i).arg(j).arg(k));
            oneFile.append(QStringLiteral("app/translation/f%1/id%2").arg(i).arg(j));
        }
    }
    oneFile.append(QStringLiteral("app/translation/last"));
    QTest::newRow("one file node of a few folders") << oneFile << "app";
    QTest::newRow("one file node, from the root") << oneFile << "";
}

void tst_CollectNodes::collectedOnThreadsAsInOneWalk()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, start);

    auto project = makeProject(QStringLiteral("json"), FileMode(0));
    addPackage(project.data(), "app");
    for (const QString& entry : std::as_const(tree)) {
        if (entry.startsWith(QLatin1String("file:"))) {
            addNode<FileNode>(project.data(), entry.mid(5).split(QLatin1Char('/')));
        } else if (entry.endsWith(QLatin1Char('/'))) {
            const QStringList path = entry.chopped(1).split(QLatin1Char('/'));
            for (qsizetype i = 2; i <= path.size(); ++i) {
                if (!project->findFolder(path.mid(0, i)))
                    addNode<FolderNode>(project.data(), path.mid(0, i));
            }
        } else {
            addConceptAt(project.data(), entry.split(QLatin1Char('/')));
        }
    }
    TreeNode* root = nullptr;
    if (start.isEmpty())
        root = project->folderNode();
    else if (start != QLatin1String("-"))
        root = project->findNode(start.split(QLatin1Char('/')));
    QVERIFY(root || start == QLatin1String("-"));

    // The walk on one thread (held to the walk of every member in tst_treesnapshot).
    const QList<ConceptNode*> expected = CollectNodesVisitor(root).conceptNodes();
    // On several threads, in runs of the start's children, the same IDs in the same order.
    for (int round = 0; round < 3; ++round) {
        const QList<ConceptNode*> inParallel = collectConceptNodesInParallel(root);
        QCOMPARE(paths(inParallel), paths(expected));
        QCOMPARE(inParallel, expected);
    }
}

QTEST_GUILESS_MAIN(tst_CollectNodes)
#include "tst_collectnodes.moc"
