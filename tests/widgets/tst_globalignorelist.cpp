#include "core/gsettings.h"
#include "widgets/gglobalignorelist.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QTimer* resetTimer()
{
    return GGlobalIgnoreList::instance()->findChild<QTimer*>();
}

void fireResetTimer()
{
    QVERIFY(QMetaObject::invokeMethod(GGlobalIgnoreList::instance(), "onResetTimerTimeout"));
}

} // namespace

class tst_GlobalIgnoreList : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        GGlobalIgnoreList::instance()->clear();
        resetTimer()->stop();
    }
    void cleanup() { GSettingsBase::setInMemoryMode(false); }

    void instanceIsOneObjectWithAStoppedDayTimer()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        QVERIFY(list);
        QCOMPARE(GGlobalIgnoreList::instance(), list);
        QTimer* timer = resetTimer();
        QVERIFY(timer);
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 86400000);
    }

    void permanentIdsLiveInTheSettingsTemporaryOnesDoNot()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        QSignalSpy changed(list, &GGlobalIgnoreList::ignoredWarningsChanged);

        list->ignorePermanently(QStringLiteral("keep"));
        list->ignoreTemporarily(QStringLiteral("later"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(list->isIgnored(QStringLiteral("keep")));
        QVERIFY(list->isIgnored(QStringLiteral("later")));
        QCOMPARE(GSettings().value(QStringLiteral("ignoredWarnings")).toStringList(), QStringList{"keep"});
        QCOMPARE(list->storedIgnoredWarnings(), QStringList{"keep"});

        // The stored list is read on every query: an edit of the settings (another window,
        // the next run) is seen at once, and the temporary list is not part of it.
        GSettings().setValue(QStringLiteral("ignoredWarnings"), QStringList{"keep", "other"});
        QVERIFY(list->isIgnored(QStringLiteral("other")));

        // Ignoring again changes nothing and writes nothing.
        list->ignorePermanently(QStringLiteral("other"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(list->storedIgnoredWarnings(), (QStringList{"keep", "other"}));

        // A permanent ignore does not touch the temporary list, and vice versa.
        list->ignorePermanently(QStringLiteral("later"));
        QCOMPARE(list->storedIgnoredWarnings(), (QStringList{"keep", "other", "later"}));
        fireResetTimer();
        QVERIFY(list->isIgnored(QStringLiteral("later")));
    }

    void idsAreCaseSensitive()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        list->ignorePermanently(QStringLiteral("Spell"));
        list->ignoreTemporarily(QStringLiteral("Hint"));
        QVERIFY(!list->isIgnored(QStringLiteral("spell")));
        QVERIFY(!list->isIgnored(QStringLiteral("hint")));
        list->ignorePermanently(QStringLiteral("spell"));
        QCOMPARE(list->storedIgnoredWarnings(), (QStringList{"Spell", "spell"}));
    }

    void onlyANewTemporaryIdRestartsTheDay()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        QSignalSpy changed(list, &GGlobalIgnoreList::ignoredWarningsChanged);
        QTimer* timer = resetTimer();

        list->ignoreTemporarily(QStringLiteral("a"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(timer->isActive());

        // Again: no signal, and the timer is not started anew (stopped here to show it).
        timer->stop();
        list->ignoreTemporarily(QStringLiteral("a"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!timer->isActive());

        // A second id starts the day anew, and both come back together when it ends.
        list->ignoreTemporarily(QStringLiteral("b"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(timer->isActive());
        fireResetTimer();
        QCOMPARE(changed.count(), 3);
        QVERIFY(!list->isIgnored(QStringLiteral("a")));
        QVERIFY(!list->isIgnored(QStringLiteral("b")));

        // A timer firing over an empty list says nothing.
        fireResetTimer();
        QCOMPARE(changed.count(), 3);
        // Nothing temporary was ever stored.
        QVERIFY(!GSettings().contains(QStringLiteral("ignoredWarnings")));
    }

    void removeTakesTheIdOffBothListsAndEmitsOnce()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        list->ignorePermanently(QStringLiteral("x"));
        list->ignorePermanently(QStringLiteral("y"));
        list->ignoreTemporarily(QStringLiteral("x"));
        QSignalSpy changed(list, &GGlobalIgnoreList::ignoredWarningsChanged);

        list->remove(QStringLiteral("x"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!list->isIgnored(QStringLiteral("x")));
        QCOMPARE(list->storedIgnoredWarnings(), QStringList{"y"});

        // Every occurrence of a stored id goes, also one written twice by someone else.
        GSettings().setValue(QStringLiteral("ignoredWarnings"), QStringList{"y", "z", "y"});
        list->remove(QStringLiteral("y"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(list->storedIgnoredWarnings(), QStringList{"z"});

        // An id on neither list: nothing written, nothing emitted.
        GSettings().remove(QStringLiteral("ignoredWarnings"));
        list->remove(QStringLiteral("nowhere"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(!GSettings().contains(QStringLiteral("ignoredWarnings")));

        // Only on the temporary list: emitted once, and the (empty) stored list is written.
        list->ignoreTemporarily(QStringLiteral("t"));
        list->remove(QStringLiteral("t"));
        QCOMPARE(changed.count(), 4);
        QVERIFY(!list->isIgnored(QStringLiteral("t")));
        QVERIFY(GSettings().contains(QStringLiteral("ignoredWarnings")));
        QVERIFY(list->storedIgnoredWarnings().isEmpty());
    }

    void clearAlwaysEmitsDeletesTheKeyAndLeavesTheTimer()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        QSignalSpy changed(list, &GGlobalIgnoreList::ignoredWarningsChanged);
        list->clear();
        QCOMPARE(changed.count(), 1);

        list->ignorePermanently(QStringLiteral("p"));
        list->ignoreTemporarily(QStringLiteral("t"));
        list->clear();
        QCOMPARE(changed.count(), 4);
        QVERIFY(!list->isIgnored(QStringLiteral("p")));
        QVERIFY(!list->isIgnored(QStringLiteral("t")));
        QVERIFY(!GSettings().contains(QStringLiteral("ignoredWarnings")));
        QVERIFY(resetTimer()->isActive());
        fireResetTimer();
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_GUILESS_MAIN(tst_GlobalIgnoreList)
#include "tst_globalignorelist.moc"
