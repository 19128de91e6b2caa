#include "model/collectnodesvisitor.h"
#include "model/translation.h"
#include "model/translationsbylanguage.h"
#include "treefixture.h"

#include <QTest>

using namespace treefixture;

class tst_TreeSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void conceptIdsAreKeptPerNodeAndMode()
    {
        auto project = makeProject(QStringLiteral("json"), FileMode(0));
        addPackage(project.data(), "app");
        ConceptNode* title = addConceptAt(project.data(), {"app", "title"});
        addConceptAt(project.data(), {"app", "menu", "open"});
        addConceptAt(project.data(), {"app", "menu", "quit"});
        TreeNode* package = project->folderNode()->children()->at(0);
        TreeNode* menu = project->findFolder({"app", "menu"});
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
            for (int round = 0; round < 2; ++round) {
                QCOMPARE(kept(package, FullId), expected(package, FullId));
                QCOMPARE(kept(package, WithoutPackage), expected(package, WithoutPackage));
                QCOMPARE(kept(menu, WithoutPackage), expected(menu, WithoutPackage));
            }
            // Another project's scope serves only that project.
            auto other = makeProject(QStringLiteral("json"), FileMode(0));
            QVERIFY(!TreeSnapshotScope::conceptIds(other.data(), package, FullId));
        }
        QVERIFY(!TreeSnapshotScope::conceptIds(project.data(), package, FullId));

        // What a scope kept goes with it: the next one sees the tree as it is then.
        title->nameProperty()->setValueWithoutUndo(QStringLiteral("heading"));
        title->treePathProperty()->setValueWithoutUndo({"app", "heading"});
        TreeSnapshotScope scope(project.data());
        QCOMPARE(kept(package, FullId), expected(package, FullId));
        QVERIFY(kept(package, FullId).contains({title, QStringLiteral("app:heading")}));
    }

    void translationsByLanguageInTreeOrder()
    {
        // More IDs than one thread takes at a time, their languages in changing orders, some
        // missing, one language new far down the tree.
        auto project = makeProject(QStringLiteral("json"), FileMode(0));
        addPackage(project.data(), "app");
        const QStringList languages{"de", "fr", "it", "pt"};
        for (int i = 0; i < 7000; ++i) {
            ConceptNode* node =
                addConceptAt(project.data(), {"app", "f" + QString::number(i % 7), "id" + QString::number(i)});
            for (int j = 0; j < languages.size(); ++j) {
                if ((i + j) % 5 == 0)
                    continue;
                const QString& language = languages.at((i / 3 + j) % languages.size());
                auto* translation = new Translation(project.data());
                translation->setLanguageWithoutUndo(i > 6000 && j == 0 ? QStringLiteral("nl") : language);
                translation->setPluralFormWithoutUndo(QString::number(j));
                appendWithoutUndo(node->translations(), translation);
            }
        }
        TreeNode* package = project->folderNode()->children()->at(0);
        QHash<QString, TranslationsByLanguage::Items> expected;
        for (ConceptNode* node : collectConceptNodes(package)) {
            for (int i = 0; i < node->translations()->count(); ++i) {
                Translation* translation = node->translations()->at(i);
                expected[translation->language()].append({node, translation});
            }
        }
        const TranslationsByLanguage index(package);
        QCOMPARE(expected.size(), 5);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const TranslationsByLanguage::Items& items = index.items(it.key());
            QCOMPARE(items.size(), it.value().size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                QCOMPARE(items.at(i).node, it.value().at(i).node);
                QCOMPARE(items.at(i).translation, it.value().at(i).translation);
            }
        }
        QVERIFY(index.items(QStringLiteral("es")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_TreeSnapshot)
#include "tst_treesnapshot.moc"
