/*
 * Checks that forEachRunInParallel() calls every run once, returns after the last one has ended,
 * passes on an exception and can be nested.
 */
#include "core/parallelruns.h"

#include <QList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>
#include <stdexcept>

class tst_ParallelRuns : public QObject
{
    Q_OBJECT

private slots:
    void everyRunOnce_data()
    {
        QTest::addColumn<int>("runs");
        // With no runs the call must simply return.
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("more than threads") << 1000;
    }
    void everyRunOnce()
    {
        QFETCH(int, runs);
        // One counter per run, starting at 0, shows both skipped and repeated runs.
        std::vector<std::atomic<int>> calls(runs);
        forEachRunInParallel(runs, [&](qsizetype run) { ++calls[run]; });
        for (int run = 0; run < runs; ++run)
            QCOMPARE(calls[run].load(), 1);
    }

    void errorComesAfterEveryRun()
    {
        std::atomic<int> finished = 0;
        bool thrown = false;
        try {
            // Run 3 fails at once while the others sleep. Returning early would leave the count
            // below 63.
            forEachRunInParallel(64, [&](qsizetype run) {
                if (run == 3)
                    throw std::runtime_error("run 3");
                QThread::usleep(200);
                ++finished;
            });
        } catch (const std::runtime_error& error) {
            thrown = QByteArray(error.what()) == "run 3";
        }
        QVERIFY(thrown);
        // No run is still going on once the call has returned.
        QCOMPARE(finished.load(), 63);
    }

    void runsMayRunMoreRuns()
    {
        // Every thread of the pool may be inside a run that waits for runs of its own.
        std::atomic<int> inner = 0;
        // With 8 threads this makes 32 outer runs and 512 inner ones. If waiting runs merely
        // blocked their threads, the inner ones could find no thread and the test would hang.
        forEachRunInParallel(4 * QThread::idealThreadCount(), [&](qsizetype) {
            forEachRunInParallel(16, [&](qsizetype) {
                QThread::usleep(100);
                ++inner;
            });
        });
        QCOMPARE(inner.load(), 4 * QThread::idealThreadCount() * 16);
    }
};

QTEST_GUILESS_MAIN(tst_ParallelRuns)
#include "tst_parallelruns.moc"
