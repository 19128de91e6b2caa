/*
 * Checks, from short specs, which entry of a unit's files an ID continues and which it merely
 * copies. The first test turns specs into IDs with origins in package app, hands them to
 * TranslationIdOrigins and compares previousId, copiedFromId and the reverse lookup takerOf. The
 * second covers how origins get onto IDs: markTranslationOrigins writes them, and its flag decides
 * whether one already set survives. An origin points to its unit by serial, so the package must
 * exist before origins are set.
 */
#include "model/collectnodesvisitor.h"
#include "model/translationorigin.h"
#include "treefixture.h"

#include <QTest>

using namespace treefixture;

// Which entry of a unit's files each ID takes over after renames, moves, copies and pastes.
class tst_TranslationOrigin : public QObject
{
    Q_OBJECT

private slots:
    void entriesTaken_data()
    {
        // Each ID as "name=origin" (stands in the files under origin), "name*origin" (a copy
        // of origin), "name@origin" (stands under origin in another package's files) or
        // "name" (no origin). Expected per ID: "previous|copied from".
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unchanged") << QStringList{"a=a", "b=b"} << QStringList{"a|", "b|"};
        QTest::newRow("renamed") << QStringList{"b=a"} << QStringList{"a|"};
        QTest::newRow("swapped") << QStringList{"a=b", "b=a"} << QStringList{"b|", "a|"};
        // b has taken entry a through its origin, so the new a finds the entry of its own name
        // gone and gets none. Without b, as in the next row, the same a takes it.
        QTest::newRow("renamed, old name added again") << QStringList{"a", "b=a"} << QStringList{"|", "a|"};
        QTest::newRow("deleted and added again") << QStringList{"a"} << QStringList{"a|"};
        QTest::newRow("copy") << QStringList{"a=a", "c*a"} << QStringList{"a|", "|a"};
        QTest::newRow("copy of a deleted ID") << QStringList{"c*a"} << QStringList{"|a"};
        // An entry has one taker: b comes first in the list and takes a, and c, though not marked
        // as a copy, is treated as copied from a.
        QTest::newRow("pasted twice after a cut") << QStringList{"b=a", "c=a"} << QStringList{"a|", "|a"};
        QTest::newRow("the one back in place wins") << QStringList{"a=a", "0=a"} << QStringList{"a|", "|a"};
        // An origin in another unit names no entry here, so b falls back to the entry of its own
        // name.
        QTest::newRow("moved in from another package") << QStringList{"b@a"} << QStringList{"b|"};
        // A copy does not fall back to its own name: b stays without a previous entry.
        QTest::newRow("copy named like a free entry") << QStringList{"a=a", "b*a"} << QStringList{"a|", "|a"};
    }
    void entriesTaken()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, expected);
        auto project = makeProject();
        addPackage(project.data(), "app");
        addPackage(project.data(), "other");
        const TreeNode* unit = project->findFolder({"app"});
        const TreeNode* otherUnit = project->findFolder({"other"});
        QList<ConceptNode*> concepts;
        for (const QString& spec : std::as_const(ids)) {
            const qsizetype at = spec.indexOf(QRegularExpression(QStringLiteral("[=*@]")));
            // For a spec without a sign, at is -1, and left(-1) gives the whole string, which is
            // then the name.
            ConceptNode* idNode = addConceptAt(project.data(), {"app", spec.left(at)});
            if (at >= 0) {
                const QChar kind = spec.at(at);
                const QString origin = spec.mid(at + 1);
                idNode->setOrigin({kind == u'@' ? otherUnit->serial() : unit->serial(),
                                   {kind == u'@' ? QStringLiteral("other") : QStringLiteral("app"), origin},
                                   kind == u'*',
                                   {}});
            }
            concepts.append(idNode);
        }
        const TranslationIdOrigins origins(*project, unit, concepts);
        QStringList actual;
        for (const ConceptNode* idNode : std::as_const(concepts)) {
            actual << origins.previousId(idNode) + u'|' + origins.copiedFromId(idNode);
            if (!origins.previousId(idNode).isEmpty())
                QCOMPARE(origins.takerOf(origins.previousId(idNode)), idNode);
        }
        QCOMPARE(actual, expected);
    }

    void markingKeepsOrKeepsNot()
    {
        // A load marks the IDs it brought; a save that wrote the files marks them all.
        auto project = makeProject();
        addPackage(project.data(), "app");
        ConceptNode* renamed = addConceptAt(project.data(), {"app", "menu", "b"});
        ConceptNode* added = addConceptAt(project.data(), {"app", "c"});
        TreeNode* unit = project->findFolder({"app"});
        renamed->setOrigin({unit->serial(), {"app", "menu", "a"}, false, {}});
        // Keeping: b retains its older path ending in a, and c, which had no origin, gets its
        // present path.
        markTranslationOrigins({unit}, true);
        QCOMPARE(renamed->origin().treePath, QStringList({"app", "menu", "a"}));
        QCOMPARE(added->origin(), TranslationOrigin({unit->serial(), {"app", "c"}, false, {}}));
        renamed->setOrigin({unit->serial(), {"app", "menu", "a"}, true, {}});
        // Not keeping: the old path and the copy flag set just above both give way to where b
        // stands now.
        markTranslationOrigins({unit}, false);
        QCOMPARE(renamed->origin(), TranslationOrigin({unit->serial(), {"app", "menu", "b"}, false, {}}));
    }
};

QTEST_GUILESS_MAIN(tst_TranslationOrigin)
#include "tst_translationorigin.moc"
