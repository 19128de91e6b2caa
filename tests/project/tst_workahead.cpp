#include "project/workahead.h"

#include <QMutex>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

class tst_WorkAhead : public QObject
{
    Q_OBJECT

private slots:
    // Results come in the order the jobs were added; a key added twice runs ahead for neither.
    void resultsInOrder()
    {
        WorkAhead<int, int> ahead(3);
        for (int key : {1, 2, 3, 2, 5, 6})
            ahead.add(key, [key] { return [key] { return key * 10; }; });
        ahead.start();
        QCOMPARE(ahead.take(1), std::optional<int>(10));
        QCOMPARE(ahead.take(2), std::nullopt);
        QCOMPARE(ahead.take(3), std::optional<int>(30));
        QCOMPARE(ahead.take(5), std::optional<int>(50));
        QCOMPARE(ahead.take(6), std::optional<int>(60));
        QCOMPARE(ahead.take(5), std::nullopt);
    }

    // A thread lets go of what it keeps once no job is left to begin, never before: each
    // release sees every job begun, and runs on a thread that ran one.
    void threadsReleasedOnceNoJobIsLeft()
    {
        constexpr int kJobs = 24;
        std::atomic<int> begun{0};
        QMutex mutex;
        QSet<QThread*> workers;
        QList<int> begunAtRelease;
        QList<QThread*> releasedOn;
        {
            WorkAhead<int, int> ahead(0);
            for (int key = 0; key < kJobs; ++key) {
                ahead.add(key, [&, key] {
                    return [&, key] {
                        ++begun;
                        {
                            const QMutexLocker lock(&mutex);
                            workers.insert(QThread::currentThread());
                        }
                        QThread::msleep(2);
                        return key;
                    };
                });
            }
            ahead.setThreadRelease([&] {
                const QMutexLocker lock(&mutex);
                begunAtRelease.append(begun.load());
                releasedOn.append(QThread::currentThread());
            });
            ahead.start();
            for (int key = 0; key < kJobs; ++key)
                QCOMPARE(ahead.take(key), std::optional<int>(key));
        }
        QVERIFY(!begunAtRelease.isEmpty());
        for (int seen : std::as_const(begunAtRelease))
            QCOMPARE(seen, kJobs);
        for (QThread* thread : std::as_const(releasedOn))
            QVERIFY(workers.contains(thread));
    }

    // Given fewer threads than the pool has, no more jobs than that run at once on them, and
    // every result still comes, in order. More threads than the pool has are the pool's
    // count. Taking a result whose job has not begun runs the job on the taking thread: one
    // more at most.
    void threadsBoundJobsRunningAtOnce_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("expectedAtMost");
        const int pool = QThreadPool::globalInstance()->maxThreadCount();
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("more than the pool") << pool + 4 << pool;
    }
    void threadsBoundJobsRunningAtOnce()
    {
        QFETCH(int, threads);
        QFETCH(int, expectedAtMost);
        constexpr int kJobs = 16;
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        {
            WorkAhead<int, int> ahead(0, threads);
            for (int key = 0; key < kJobs; ++key) {
                ahead.add(key, [&, key] {
                    return [&, key] {
                        const int now = ++running;
                        int seen = most.load();
                        while (now > seen && !most.compare_exchange_weak(seen, now)) {
                        }
                        QThread::msleep(3);
                        --running;
                        return key;
                    };
                });
            }
            ahead.start();
            for (int key = 0; key < kJobs; ++key)
                QCOMPARE(ahead.take(key), std::optional<int>(key));
        }
        QVERIFY(most.load() >= 1);
        QVERIFY2(most.load() <= expectedAtMost + 1, qPrintable(QString::number(most.load())));
    }

    // A job passed over never begins, so no thread is released before the work ahead ends.
    void passedOverJobKeepsThreads()
    {
        std::atomic<int> releases{0};
        {
            WorkAhead<int, int> ahead(2);
            for (int key = 0; key < 5; ++key)
                ahead.add(key, [key] { return [key] { return key; }; });
            ahead.setThreadRelease([&] { ++releases; });
            ahead.start();
            QCOMPARE(ahead.take(3), std::optional<int>(3));
            QCOMPARE(ahead.take(4), std::optional<int>(4));
        }
        QCOMPARE(releases.load(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_WorkAhead)
#include "tst_workahead.moc"
