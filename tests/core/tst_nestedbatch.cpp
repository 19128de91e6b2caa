/*
 * Checks that NestedBatch runs its callback once per batch, when the outermost Scope is destroyed,
 * be it at the end of a block or through an exception.
 */
#include "core/nestedbatch.h"

#include <QTest>

class tst_NestedBatch : public QObject
{
    Q_OBJECT

private slots:
    // What a batch learnt is dropped once, when its outermost scope closes, and a new
    // batch starts afresh.
    void endRunsWhenTheLastScopeCloses()
    {
        int ends = 0;
        NestedBatch batch([&ends] { ++ends; });
        QVERIFY(!batch.isOpen());
        {
            const NestedBatch::Scope outer(batch);
            {
                const NestedBatch::Scope inner(batch);
                QVERIFY(batch.isOpen());
            }
            QVERIFY(batch.isOpen());
            // Closing the inner scope must not run the callback: what counts is the depth, not the
            // single scope.
            QCOMPARE(ends, 0);
        }
        QVERIFY(!batch.isOpen());
        QCOMPARE(ends, 1);
        {
            const NestedBatch::Scope again(batch);
            QVERIFY(batch.isOpen());
        }
        QCOMPARE(ends, 2);
    }

    void endRunsWhenAScopeIsLeftByAnException()
    {
        int ends = 0;
        NestedBatch batch([&ends] { ++ends; });
        try {
            const NestedBatch::Scope scope(batch);
            // Unwinding destroys the scope before the handler is entered, so the checks below
            // already see a closed batch.
            throw 1;
        } catch (int) {
        }
        QVERIFY(!batch.isOpen());
        QCOMPARE(ends, 1);
    }
};

QTEST_GUILESS_MAIN(tst_NestedBatch)
#include "tst_nestedbatch.moc"
