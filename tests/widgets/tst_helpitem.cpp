/*
 * Builds help items from a type, an id, a text, solutions and an ignore action, then checks their
 * validity, their plain text form and what triggering a solution does. Slots with a "_data"
 * partner run once for each of its rows and fetch the columns by name. Items and solutions are
 * copied on purpose, as a copy must run the same action as its source. No windows are involved, so
 * a core application is enough.
 */
#include "widgets/ghelpitem.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QTest>

#include <functional>

using Solution = GHelpItem::Solution;

class tst_HelpItem : public QObject
{
    Q_OBJECT

private slots:
    // An item is valid when it has both an id and a text. Type and ignore action have no say: the
    // last row is valid with values outside the enumerations.
    void validityAndDefaults_data()
    {
        QTest::addColumn<GHelpItem>("item");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default") << GHelpItem() << false;
        QTest::newRow("id, no text") << GHelpItem(GHelpItem::Info, "a", QString()) << false;
        QTest::newRow("text, no id") << GHelpItem(GHelpItem::Info, QString(), "text") << false;
        QTest::newRow("both") << GHelpItem(GHelpItem::Error, "a", "text") << true;
        QTest::newRow("unknown type") << GHelpItem(GHelpItem::Type(7), "a", "text", {}, GHelpItem::IgnoreAction(9))
                                      << true;
    }

    void validityAndDefaults()
    {
        QFETCH(GHelpItem, item);
        QFETCH(bool, valid);
        QCOMPARE(item.isValid(), valid);

        const GHelpItem plain;
        QCOMPARE(plain.type(), GHelpItem::Info);
        QCOMPARE(plain.ignoreAction(), GHelpItem::IgnoreGloballyOrInProject);
        QVERIFY(plain.solutions().isEmpty());
    }

    // Numbers without an enumerator must survive construction and copying unchanged instead of
    // being moved to a default.
    void valuesOutsideTheEnumerationsPassThrough()
    {
        const GHelpItem item(GHelpItem::Type(7), "id", "text", {}, GHelpItem::IgnoreAction(5));
        QCOMPARE(int(item.type()), 7);
        QCOMPARE(int(item.ignoreAction()), 5);
        const GHelpItem copy = item;
        QCOMPARE(int(copy.type()), 7);
        QCOMPARE(int(copy.ignoreAction()), 5);
    }

    // The expected text is a prefix for the type, then the text with each exact "<br/>" turned
    // into a line break, then one " - Solution: " line per solution.
    void plainText_data()
    {
        QTest::addColumn<GHelpItem::Type>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("solutions");
        QTest::addColumn<QString>("expected");

        QTest::newRow("info") << GHelpItem::Info << "Hello" << QStringList() << "Info: Hello";
        QTest::newRow("warning, two lines, one solution")
            << GHelpItem::Warning << "First<br/>second" << QStringList{"Fix it"}
            << "Warning: First\nsecond\n - Solution: Fix it";
        QTest::newRow("error") << GHelpItem::Error << "Broken" << QStringList() << "Error: Broken";
        QTest::newRow("other type has no prefix") << GHelpItem::Type(7) << "Plain" << QStringList() << "Plain";
        QTest::newRow("only the exact break is replaced")
            << GHelpItem::Info << "a<BR/>b<br>c<br />d<b>e</b>" << QStringList() << "Info: a<BR/>b<br>c<br />d<b>e</b>";
        // Two line breaks follow the x: one from the text's own "<br/>", one that starts the first
        // solution line. The break inside "one<br/>two" stays as written.
        QTest::newRow("breaks in solutions stay") << GHelpItem::Info << "x<br/>" << QStringList{"one<br/>two", "three"}
                                                  << "Info: x\n\n - Solution: one<br/>two\n - Solution: three";
    }

    void plainText()
    {
        QFETCH(GHelpItem::Type, type);
        QFETCH(QString, text);
        QFETCH(QStringList, solutions);
        QFETCH(QString, expected);
        QList<Solution> list;
        // The actions do nothing, since only the solution's text enters the result.
        for (const QString& s : solutions)
            list.append(Solution(s, [] {}));
        QCOMPARE(GHelpItem(type, "id", text, list).toPlainText(), expected);
    }

    void solutionRunsItsActionAndTravelsWithCopies()
    {
        int runs = 0;
        // The actions add 1 and 10, so the sum tells which of them ran: 11 means each ran once,
        // one through the copy and one through the original.
        const GHelpItem item(GHelpItem::Warning, "id", "text",
                             {Solution("first", [&runs] { runs += 1; }), Solution("second", [&runs] { runs += 10; })});
        const GHelpItem copy = item;
        QCOMPARE(copy.solutions().size(), 2);
        QCOMPARE(copy.solutions().at(1).text(), QStringLiteral("second"));
        copy.solutions().at(1).trigger();
        item.solutions().at(0).trigger();
        QCOMPARE(runs, 11);
    }

    void solutionWithoutActionThrows()
    {
        // An empty action is accepted on construction; the exception comes only when the solution
        // is triggered.
        const Solution solution("nothing", Solution::Action());
        QVERIFY_THROWS_EXCEPTION(std::bad_function_call, solution.trigger());
    }

    void propertySolutionSetsThePropertyAndOutlivesItsTarget()
    {
        auto* target = new QObject();
        // QObject declares no such property, so it is set as a dynamic one. The name is not ASCII
        // on purpose: converted from QString it must give the same bytes as the literal used for
        // reading it back.
        const Solution solution("Enable", target, QStringLiteral("säule"), QVariant(42));
        const Solution copy = solution;
        solution.trigger();
        QCOMPARE(target->property("säule"), QVariant(42));
        // Reset in between, so that the second 42 can only come from the copy.
        target->setProperty("säule", 0);
        copy.trigger();
        QCOMPARE(target->property("säule"), QVariant(42));

        // The hint may be shown after the object went: a click then does nothing.
        delete target;
        // There is nothing to compare here; the check is that neither call touches the deleted
        // object.
        solution.trigger();
        copy.trigger();
    }

    void listIsARegisteredMetaType()
    {
        // Has to come before the lookup by name, which finds registered types only.
        registerHelpItemMetaTypes();
        const QMetaType type = QMetaType::fromName("QList<GHelpItem>");
        QVERIFY(type.isValid());
        QCOMPARE(type, QMetaType::fromType<QList<GHelpItem>>());

        const QList<GHelpItem> items{GHelpItem(GHelpItem::Warning, "a", "text")};
        // The list must also pass through a QVariant with its items intact.
        const QVariant variant = QVariant::fromValue(items);
        QCOMPARE(variant.value<QList<GHelpItem>>().first().id(), QStringLiteral("a"));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_HelpItem)
#include "tst_helpitem.moc"
