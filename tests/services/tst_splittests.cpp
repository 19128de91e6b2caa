/*
 * Checks how SplitTests chooses a treatment for a named test and when that choice is stored and
 * reported. assignTreatment fixes the choice for the run, while treatment with false as its second
 * argument writes a first use to GSettings and submits it through Metrics. init and cleanup
 * surround each test with in-memory settings and a fresh Metrics whose submissions land in the
 * reported list. The tests use names of their own, so an assignment made in one cannot decide
 * another.
 */
#include "core/gsettings.h"
#include "core/metrics.h"
#include "services/splittests.h"

#include <QJsonObject>
#include <QSet>
#include <QTest>

class tst_SplitTests : public QObject
{
    Q_OBJECT

private:
    // Event name and properties of each submission since the last init, in order of arrival.
    QList<QPair<QString, QJsonObject>> reported;

private slots:
    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        reported.clear();
        Metrics* metrics = Metrics::create(QStringLiteral("test"));
        // cleanup destroys the Metrics instance, so the connection has to be made again for each
        // test. The tests read the list straight after a call without running an event loop, so
        // they rely on direct delivery.
        connect(metrics, &Metrics::threadSafeSubmit, this, [this](const QString& event, const QJsonObject& properties) {
            reported.append({event, properties});
        });
    }

    void cleanup()
    {
        Metrics::destroyGlobal();
        GSettingsBase::setInMemoryMode(false);
    }

    void storedTreatmentStaysWhileOffered()
    {
        GSettings().setSplitTestValue(QStringLiteral("kept"), QStringLiteral("b"));
        SplitTests::assignTreatment(QStringLiteral("kept"),
                                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QVERIFY(SplitTests::hasTreatment(QStringLiteral("kept")));
        QCOMPARE(SplitTests::treatment(QStringLiteral("kept"), false), QStringLiteral("b"));
        QVERIFY(reported.isEmpty()); // recorded before: not reported again
    }

    void withdrawnTreatmentIsReplacedForTheRunOnly()
    {
        // "old" is no longer offered and "new" is the sole offer, so the draw has one possible
        // result. The stored value must survive, so that a run offering "old" again can keep it.
        GSettings().setSplitTestValue(QStringLiteral("withdrawn"), QStringLiteral("old"));
        SplitTests::assignTreatment(QStringLiteral("withdrawn"), {QStringLiteral("new")});
        QCOMPARE(SplitTests::treatment(QStringLiteral("withdrawn"), false), QStringLiteral("new"));
        QCOMPARE(GSettings().splitTestValue(QStringLiteral("withdrawn")), QStringLiteral("old"));
        QVERIFY(reported.isEmpty());
    }

    void firstUseIsRecordedAndReportedOnce()
    {
        SplitTests::assignTreatment(QStringLiteral("fresh"), {QStringLiteral("only")});
        QVERIFY(!GSettings().hasSplitTest(QStringLiteral("fresh")));
        // With true the treatment is only looked up: nothing is stored or submitted, as the next
        // two checks show.
        QCOMPARE(SplitTests::treatment(QStringLiteral("fresh"), true), QStringLiteral("only"));
        QVERIFY(!GSettings().hasSplitTest(QStringLiteral("fresh")));
        QVERIFY(reported.isEmpty());

        QCOMPARE(SplitTests::treatment(QStringLiteral("fresh"), false), QStringLiteral("only"));
        // The second use finds the stored entry, so the number of reports stays at 1.
        QCOMPARE(SplitTests::treatment(QStringLiteral("fresh"), false), QStringLiteral("only"));
        QCOMPARE(GSettings().splitTestValue(QStringLiteral("fresh")), QStringLiteral("only"));
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first, QString());
        QCOMPARE(reported.first().second, QJsonObject({{"split test fresh", "only"}}));
    }

    void assignedOncePerRun()
    {
        SplitTests::assignTreatment(QStringLiteral("once"), {QStringLiteral("x")});
        // Neither offer contains "x", so getting "x" afterwards proves that the second assignment
        // was ignored.
        SplitTests::assignTreatment(QStringLiteral("once"), {QStringLiteral("y"), QStringLiteral("z")});
        QCOMPARE(SplitTests::treatment(QStringLiteral("once"), true), QStringLiteral("x"));
    }

    void unassignedTestRecordsAnEmptyTreatment()
    {
        QVERIFY(!SplitTests::hasTreatment(QStringLiteral("never")));
        QCOMPARE(SplitTests::treatment(QStringLiteral("never"), false), QString());
        // hasSplitTest tells a stored empty value from a missing entry, which comparing the value
        // alone could not.
        QVERIFY(GSettings().hasSplitTest(QStringLiteral("never")));
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().second, QJsonObject({{"split test never", ""}}));
    }

    void drawReachesEveryTreatment()
    {
        const QStringList treatments{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QSet<QString> seen;
        // Each round needs a new name because an assignment holds for the run. If the draw is
        // even, the chance of missing one of three treatments in 300 rounds is about 3 *
        // (2/3)^300, practically zero; the loop normally ends after a few.
        for (int i = 0; i < 300 && seen.size() < 3; ++i) {
            const QString test = QStringLiteral("draw %1").arg(i);
            SplitTests::assignTreatment(test, treatments);
            const QString chosen = SplitTests::treatment(test, true);
            QVERIFY(treatments.contains(chosen));
            seen.insert(chosen);
        }
        QCOMPARE(seen.size(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_SplitTests)
#include "tst_splittests.moc"
