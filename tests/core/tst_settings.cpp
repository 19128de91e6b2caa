/*
 * Checks GSettingsBase and GSettings on both of their stores, an INI file in a temporary folder
 * and a table in memory that the whole process shares. init() gives every test an empty INI file
 * and the persistent mode, and a test then switches with useMode(). Many tests write through one
 * object and read through another, which shows that the values lie in the store and not in the
 * object. Where the file itself matters, a plain QSettings reads it past the tested classes.
 */
#include "core/gsettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Every test works either on a temporary INI file or in the in-memory mode, never on the
// user's own settings.
class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullKey_data();
    void fullKey();
    void roundTripThroughNewObject_data();
    void roundTripThroughNewObject();
    void nativeStoreStaysInConfigFolder();
    void inMemoryGroupsUseFullKeys();
    void removeInBothModes();
    void enteringInMemoryCopiesAndLeavingDrops();
    void enteringTwiceKeepsChanges();
    void objectCreatedBeforeSwitchUsesTable();
    void allKeysSortedCaseSensitively_data();
    void allKeysSortedCaseSensitively();
    void retainKeys_data();
    void retainKeys();
    void retainKeysBelowGroup();
    void inMemoryTableSharedAcrossThreads();

    void defaults();
    void typedRoundTrip();
    void consumeFirstStart();
    void crashloggerLastCheckDefaultsToNow();
    void recentFiles();
    void listSettingsAddOnce();
    void trackingAgreementByDigest();
    void usageCounters();
    void splitTestsLeaveNoGroupOpen();
    void resetKeepsPreservedKeys_data();
    void resetKeepsPreservedKeys();

private:
    void useMode(bool inMemory);

    // Owns the temporary folder and removes it together with the test object.
    QTemporaryDir m_dir;
    QString m_file;
};

void tst_Settings::initTestCase()
{
    // If this fails, Qt Test runs none of the tests, so nothing is written elsewhere.
    QVERIFY(m_dir.isValid());
    // Also when run outside CTest, the native store must not be the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    // These two names become the folder and the file name of the native store, which
    // nativeStoreStaysInConfigFolder() looks for.
    QCoreApplication::setOrganizationName(QStringLiteral("LexonEditTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_settings"));
    m_file = m_dir.filePath(QStringLiteral("settings.ini"));
}

// Runs before every test and every row. Leaving the in-memory mode drops the table, and removing
// the file empties the persistent store.
void tst_Settings::init()
{
    GSettingsBase::setInMemoryMode(false);
    QFile::remove(m_file);
    // Set anew each time, because nativeStoreStaysInConfigFolder() clears the file name.
    GSettingsBase::setSettingsFile(m_file);
}

// Also covers the end of a failed test, which may have stopped in the in-memory mode.
void tst_Settings::cleanup()
{
    GSettingsBase::setInMemoryMode(false);
}

void tst_Settings::useMode(bool inMemory)
{
    GSettingsBase::setInMemoryMode(inMemory);
}

// Groups and key are joined with a slash, then double slashes are reduced and a leading one is
// dropped.
void tst_Settings::fullKey_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no group") << QStringList() << "k"
                              << "k";
    QTest::newRow("two groups") << QStringList{"g", "h"} << "k"
                                << "g/h/k";
    // "g/" and "k" are joined to "g//k", and the pair becomes one slash.
    QTest::newRow("group with slash") << QStringList{"g/"} << "k"
                                      << "g/k";
    // The slash after the group stays even when nothing follows it.
    QTest::newRow("empty key") << QStringList{"g"} << ""
                               << "g/";
    QTest::newRow("no group, empty key") << QStringList() << ""
                                         << "";
    QTest::newRow("leading slash") << QStringList{"/g"} << "k"
                                   << "g/k";
    // The join gives "g///k". A single pass turns the first pair into one slash and leaves the
    // third, so "g//k" remains.
    QTest::newRow("one pass only") << QStringList{"g//"} << "k"
                                   << "g//k";
}

void tst_Settings::fullKey()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    useMode(true);
    GSettingsBase s;
    for (const QString& g : groups)
        s.beginGroup(g);
    QCOMPARE(s.fullKey(key), expected);
}

// Other data functions call this one for their rows, so the column name inMemory is shared with
// their tests.
void tst_Settings::roundTripThroughNewObject_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("persistent") << false;
    QTest::newRow("in-memory") << true;
}

void tst_Settings::roundTripThroughNewObject()
{
    QFETCH(bool, inMemory);
    useMode(inMemory);
    {
        // The writer is destroyed at the end of the block, before the reader is made, so the
        // values must have reached the store by then.
        GSettingsBase s;
        s.setValue(QStringLiteral("plain"), 42);
        s.beginGroup(QStringLiteral("a"));
        s.setValue(QStringLiteral("inGroup"), QStringLiteral("text"));
        s.endGroup();
    }
    GSettingsBase s;
    QCOMPARE(s.value(QStringLiteral("plain")).toInt(), 42);
    // Written inside group a, read from the top by its full key.
    QCOMPARE(s.value(QStringLiteral("a/inGroup")).toString(), QStringLiteral("text"));
    QVERIFY(s.contains(QStringLiteral("a/inGroup")));
    QVERIFY(!s.contains(QStringLiteral("missing")));
    QCOMPARE(s.value(QStringLiteral("missing"), 7).toInt(), 7);
    // The in-memory mode must not even create the file.
    QCOMPARE(QFileInfo::exists(m_file), !inMemory);
}

void tst_Settings::nativeStoreStaysInConfigFolder()
{
    // Without a file name, new objects use the native store of the platform.
    GSettingsBase::setSettingsFile(QString());
    {
        GSettingsBase s;
        s.setValue(QStringLiteral("k"), 1);
    }
    // The path is made of the XDG_CONFIG_HOME folder and the two application names, all set in
    // initTestCase().
    QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("config/LexonEditTests/tst_settings.conf"))));
    GSettingsBase s;
    QCOMPARE(s.value(QStringLiteral("k")).toInt(), 1);
}

void tst_Settings::inMemoryGroupsUseFullKeys()
{
    useMode(true);
    {
        GSettingsBase s;
        s.beginGroup(QStringLiteral("a"));
        s.beginGroup(QStringLiteral("b"));
        s.setValue(QStringLiteral("k"), 1);
        s.endGroup();
        s.endGroup();
    }
    GSettingsBase top;
    // The table holds full keys, so from the top the groups are part of the name.
    QCOMPARE(top.allKeys(), QStringList{QStringLiteral("a/b/k")});
    GSettingsBase inA;
    inA.beginGroup(QStringLiteral("a"));
    // With a group open the keys are given relative to it: a/b/k becomes b/k.
    QCOMPARE(inA.allKeys(), QStringList{QStringLiteral("b/k")});
    QCOMPARE(inA.value(QStringLiteral("b/k")).toInt(), 1);
    // An unbalanced end leaves the object usable.
    GSettingsBase lone;
    lone.endGroup();
    QCOMPARE(lone.value(QStringLiteral("a/b/k")).toInt(), 1);
}

void tst_Settings::removeInBothModes()
{
    for (const bool inMemory : {false, true}) {
        // Both keys are first stored in the file; the switch below then copies them into the table
        // for the second round.
        useMode(false);
        {
            GSettingsBase s;
            s.setValue(QStringLiteral("a"), 1);
            s.setValue(QStringLiteral("a/b"), 2);
        }
        useMode(inMemory);
        GSettingsBase s;
        // On the file, removing a key takes the keys below it along, as QSettings does.
        s.remove(QStringLiteral("a"));
        QVERIFY(!s.contains(QStringLiteral("a")));
        // The in-memory table holds flat keys: the ones below stay.
        QCOMPARE(s.contains(QStringLiteral("a/b")), inMemory);
        // Removing a key that does not exist is allowed in both modes.
        s.remove(QStringLiteral("never-there"));
    }
}

void tst_Settings::enteringInMemoryCopiesAndLeavingDrops()
{
    {
        GSettingsBase s;
        s.setValue(QStringLiteral("stored"), QStringLiteral("before"));
        s.setValue(QStringLiteral("g/nested"), 3);
    }
    useMode(true);
    {
        GSettingsBase s;
        QCOMPARE(s.value(QStringLiteral("stored")).toString(), QStringLiteral("before"));
        QCOMPARE(s.value(QStringLiteral("g/nested")).toInt(), 3);
        s.setValue(QStringLiteral("stored"), QStringLiteral("changed"));
        s.setValue(QStringLiteral("added"), true);
        // Even an explicit sync() must not carry the table to the disk.
        s.sync();
    }
    {
        // A separate QSettings on the same file shows what is really stored, whatever the current
        // mode.
        QSettings onDisk(m_file, QSettings::IniFormat);
        QCOMPARE(onDisk.value(QStringLiteral("stored")).toString(), QStringLiteral("before"));
        QVERIFY(!onDisk.contains(QStringLiteral("added")));
    }
    useMode(false);
    GSettingsBase s;
    QCOMPARE(s.value(QStringLiteral("stored")).toString(), QStringLiteral("before"));
    QVERIFY(!s.contains(QStringLiteral("added")));
    // Entering again copies the file afresh. The key added earlier is therefore gone for good, not
    // just hidden while the mode was off.
    useMode(true);
    QVERIFY(!GSettingsBase().contains(QStringLiteral("added")));
}

void tst_Settings::enteringTwiceKeepsChanges()
{
    useMode(true);
    GSettingsBase().setValue(QStringLiteral("k"), 5);
    // Switching on a mode that is already on must do nothing. A second copy from the file would
    // lose the 5.
    useMode(true);
    QCOMPARE(GSettingsBase().value(QStringLiteral("k")).toInt(), 5);
}

void tst_Settings::objectCreatedBeforeSwitchUsesTable()
{
    // Made in the persistent mode with a group open. The store is chosen at each call and not in
    // the constructor, and the open group goes on to count: k ends up as g/k in the table.
    GSettingsBase early;
    early.beginGroup(QStringLiteral("g"));
    useMode(true);
    early.setValue(QStringLiteral("k"), 9);
    QCOMPARE(GSettingsBase().value(QStringLiteral("g/k")).toInt(), 9);
    QVERIFY(!QSettings(m_file, QSettings::IniFormat).contains(QStringLiteral("g/k")));
}

void tst_Settings::allKeysSortedCaseSensitively_data()
{
    roundTripThroughNewObject_data();
}

void tst_Settings::allKeysSortedCaseSensitively()
{
    QFETCH(bool, inMemory);
    useMode(inMemory);
    GSettingsBase s;
    for (const char* key : {"a", "B", "c/d", "A"})
        s.setValue(QString::fromLatin1(key), 1);
    // Capitals sort before small letters, so B stands before a. A comparison without case would
    // put a next to A.
    QCOMPARE(s.allKeys(), (QStringList{"A", "B", "a", "c/d"}));
}

void tst_Settings::retainKeys_data()
{
    roundTripThroughNewObject_data();
}

void tst_Settings::retainKeys()
{
    QFETCH(bool, inMemory);
    useMode(inMemory);
    GSettingsBase s;
    // "Keep" differs from the retained key in case only and has to go as well.
    for (const char* key : {"keep", "drop", "g/inner", "Keep"})
        s.setValue(QString::fromLatin1(key), 1);
    s.retainKeys({QStringLiteral("keep")});
    QCOMPARE(s.allKeys(), QStringList{QStringLiteral("keep")});
    // An empty list keeps nothing, so this clears the store.
    s.retainKeys({});
    QVERIFY(s.allKeys().isEmpty());
}

void tst_Settings::retainKeysBelowGroup()
{
    useMode(true);
    GSettingsBase s;
    s.setValue(QStringLiteral("top"), 1);
    s.setValue(QStringLiteral("g/a"), 1);
    s.setValue(QStringLiteral("g/b"), 1);
    // With a group open, retainKeys() takes names relative to it and touches nothing outside: g/b
    // goes, while g/a and top stay.
    s.beginGroup(QStringLiteral("g"));
    s.retainKeys({QStringLiteral("a")});
    s.endGroup();
    QCOMPARE(s.allKeys(), (QStringList{"g/a", "top"}));
}

void tst_Settings::inMemoryTableSharedAcrossThreads()
{
    useMode(true);
    constexpr int kThreads = 4;
    constexpr int kIncrements = 200;
    QList<QThread*> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop variable moves on while the
        // lambda lives. Every thread writes below its own group, so no two of them use the same
        // key.
        threads.append(QThread::create([t] {
            GSettingsBase s;
            s.beginGroup(QStringLiteral("t%1").arg(t));
            for (int i = 0; i < kIncrements; ++i) {
                s.setValue(QString::number(i), i);
                // After i + 1 writes the group must show i + 1 keys, whatever the other threads
                // do. A mismatch is noted as a key and checked later in the main thread, since the
                // check macros are meant for the test function itself.
                if (s.value(QString::number(i)).toInt() != i || s.allKeys().size() != i + 1)
                    s.setValue(QStringLiteral("mismatch"), i);
            }
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A thread may be deleted only once it has finished.
        QVERIFY(thread->wait());
        delete thread;
    }
    GSettingsBase s;
    // 4 threads with 200 keys make 800. A mismatch key would also raise this number.
    QCOMPARE(s.allKeys().size(), kThreads * kIncrements);
    for (int t = 0; t < kThreads; ++t)
        QVERIFY(!s.contains(QStringLiteral("t%1/mismatch").arg(t)));
}

// These values apply to everybody who has not set the option, so changing one changes the program
// for them. Reopening projects and automatic updates are on; beta updates and statistics are off.
void tst_Settings::defaults()
{
    useMode(true);
    GSettings s;
    QCOMPARE(s.firstStart(), true);
    QVERIFY(!s.firstStartDate().isValid());
    QVERIFY(s.recentFileList().isEmpty());
    QCOMPARE(s.mostRecentFile(), QString());
    QCOMPARE(s.reopenLastProjects(), true);
    QVERIFY(s.openFileList().isEmpty());
    QCOMPARE(s.enableBetaUpdates(), false);
    QCOMPARE(s.autoUpdatesEnabled(), true);
    QCOMPARE(s.sendStatisticsEnabled(), false);
    QCOMPARE(s.statisticsUUID(), QString());
    QCOMPARE(s.feedbackMail(), QString());
    QCOMPARE(s.uiLanguage(), QString());
    QVERIFY(s.skippedVersions().isEmpty());
    QVERIFY(s.shouldDisplayHelpItem(QStringLiteral("any")));
    QCOMPARE(s.usageCount(QStringLiteral("extractIDsFromSource")), 0);
    QVERIFY(!s.hasSplitTest(QStringLiteral("t")));
    QCOMPARE(s.splitTestValue(QStringLiteral("t")), QString());
    // A reader must not create keys.
    QVERIFY(s.allKeys().isEmpty());
}

void tst_Settings::typedRoundTrip()
{
    {
        // Uses the file, so lists and booleans have to survive being written as text. The booleans
        // are the opposite of their defaults, so a setter without effect would be noticed.
        GSettings s;
        s.setReopenLastProjects(false);
        s.setOpenFileList({QStringLiteral("/p/a.lexon"), QStringLiteral("/p/b.lexon")});
        s.setEnableBetaUpdates(true);
        s.setAutoUpdatesEnabled(false);
        s.setSendStatisticsEnabled(true);
        s.setStatisticsUUID(QStringLiteral("{1234}"));
        s.setFeedbackMail(QStringLiteral("me@example.org"));
        s.setUiLanguage(QStringLiteral("de"));
        s.setSplitTestValue(QStringLiteral("colour"), QStringLiteral("blue"));
    }
    GSettings s;
    QCOMPARE(s.reopenLastProjects(), false);
    QCOMPARE(s.openFileList(), (QStringList{"/p/a.lexon", "/p/b.lexon"}));
    QCOMPARE(s.enableBetaUpdates(), true);
    QCOMPARE(s.autoUpdatesEnabled(), false);
    QCOMPARE(s.sendStatisticsEnabled(), true);
    QCOMPARE(s.statisticsUUID(), QStringLiteral("{1234}"));
    QCOMPARE(s.feedbackMail(), QStringLiteral("me@example.org"));
    QCOMPARE(s.uiLanguage(), QStringLiteral("de"));
    QVERIFY(s.hasSplitTest(QStringLiteral("colour")));
    QCOMPARE(s.splitTestValue(QStringLiteral("colour")), QStringLiteral("blue"));

    // The keys are what other versions of the program read.
    QSettings onDisk(m_file, QSettings::IniFormat);
    // The key has a capital B and a dot, so it does not follow from the name of the setter. Split
    // tests lie below the group "test".
    QCOMPARE(onDisk.value(QStringLiteral("feedBack.mail")).toString(), QStringLiteral("me@example.org"));
    QCOMPARE(onDisk.value(QStringLiteral("test/colour")).toString(), QStringLiteral("blue"));
    QVERIFY(onDisk.contains(QStringLiteral("statisticsUUID")));
    QVERIFY(onDisk.contains(QStringLiteral("autoUpdatesEnabled")));
}

// The first call answers true and stores both the date and the fact that the start is over; later
// calls answer false.
void tst_Settings::consumeFirstStart()
{
    useMode(true);
    GSettings s;
    QVERIFY(s.consumeFirstStart());
    QCOMPARE(s.firstStartDate(), QDate::currentDate());
    QVERIFY(!s.consumeFirstStart());
    // Another object sees the change too.
    QVERIFY(!GSettings().firstStart());
}

void tst_Settings::crashloggerLastCheckDefaultsToNow()
{
    useMode(true);
    GSettings s;
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime reported = s.crashloggerLastCheck();
    // The exact moment is unknown, so the result is enclosed between a time taken before the call
    // and one taken after it.
    QVERIFY(reported >= before && reported <= QDateTime::currentDateTime());
    const QDateTime stored(QDate(2020, 5, 6), QTime(7, 8, 9));
    s.setCrashloggerLastCheck(stored);
    QCOMPARE(GSettings().crashloggerLastCheck(), stored);
}

// The list has the newest entry first and holds at most five.
void tst_Settings::recentFiles()
{
    useMode(true);
    GSettings s;
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"})
        s.addRecentFile(QString::fromLatin1(path));
    QCOMPARE(s.recentFileList(), (QStringList{"/e", "/d", "/c", "/b", "/a"}));
    // A path already in the list moves to the front and is not entered twice: /c goes from third
    // place to first.
    s.addRecentFile(QStringLiteral("/c"));
    QCOMPARE(s.recentFileList(), (QStringList{"/c", "/e", "/d", "/b", "/a"}));
    // The sixth path pushes out the oldest, /a.
    s.addRecentFile(QStringLiteral("/f"));
    QCOMPARE(s.recentFileList(), (QStringList{"/f", "/c", "/e", "/d", "/b"}));
    // Exact comparison: another spelling is another entry.
    s.addRecentFile(QStringLiteral("/F"));
    QCOMPARE(s.mostRecentFile(), QStringLiteral("/F"));
    QCOMPARE(s.recentFileList().size(), 5);
    s.clearRecentFileList();
    QVERIFY(s.recentFileList().isEmpty());
    // Clearing stores an empty list; the key itself stays.
    QVERIFY(s.contains(QStringLiteral("recentFileList")));
}

void tst_Settings::listSettingsAddOnce()
{
    useMode(true);
    GSettings s;
    s.addSkippedVersion(QStringLiteral("2.1"));
    s.addSkippedVersion(QStringLiteral("2.0"));
    // A repeated version changes nothing and keeps its place, unlike a recent file, which moves to
    // the front.
    s.addSkippedVersion(QStringLiteral("2.1"));
    QCOMPARE(s.skippedVersions(), (QStringList{"2.1", "2.0"}));
    QCOMPARE(s.value(QStringLiteral("updater/skippedversions")).toStringList(), (QStringList{"2.1", "2.0"}));

    s.addDisplayedHelpItem(QStringLiteral("tip"));
    s.addDisplayedHelpItem(QStringLiteral("tip"));
    QVERIFY(!s.shouldDisplayHelpItem(QStringLiteral("tip")));
    // Names of help items are compared with case.
    QVERIFY(s.shouldDisplayHelpItem(QStringLiteral("Tip")));
    QCOMPARE(s.value(QStringLiteral("displayedHelpItems")).toStringList(), QStringList{QStringLiteral("tip")});
}

void tst_Settings::trackingAgreementByDigest()
{
    useMode(true);
    GSettings s;
    const QString agreement = QStringLiteral("We count how often you use each feature. Ünïcode.");
    QVERIFY(!s.trackingAgreementPresented(agreement));
    s.setTrackingAgreementPresented(agreement);
    // Setting it twice must leave a single digest in the list, which is checked at the end.
    s.setTrackingAgreementPresented(agreement);
    QVERIFY(s.trackingAgreementPresented(agreement));
    // One more blank gives another digest, so an agreement with changed wording counts as not yet
    // presented.
    QVERIFY(!s.trackingAgreementPresented(agreement + QLatin1Char(' ')));
    // The digest is taken over the UTF-8 bytes; with the accented letters in the text another
    // encoding would give another result. The 16 bytes of MD5 make 32 hex digits.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(agreement.toUtf8(), QCryptographicHash::Md5).toHex());
    QCOMPARE(digest.size(), 32);
    QCOMPARE(s.value(QStringLiteral("trackingAgreementPresented")).toStringList(), QStringList{digest});
}

void tst_Settings::usageCounters()
{
    useMode(true);
    GSettings s;
    // The new count is returned, so the first call gives 1 and not 0.
    QCOMPARE(s.incrementUsageCount(QStringLiteral("extractIDsFromSource")), 1);
    QCOMPARE(s.incrementUsageCount(QStringLiteral("extractIDsFromSource")), 2);
    QCOMPARE(s.value(QStringLiteral("usageStatistics/extractIDsFromSource")).toInt(), 2);
    QCOMPARE(s.usageCount(QStringLiteral("other")), 0);
}

void tst_Settings::splitTestsLeaveNoGroupOpen()
{
    useMode(true);
    GSettings s;
    s.hasSplitTest(QStringLiteral("absent"));
    s.splitTestValue(QStringLiteral("absent"));
    s.setSplitTestValue(QStringLiteral("t"), QStringLiteral("v"));
    // If one of the calls above had left its group open, this would be stored as test/top, and
    // allKeys() would list names relative to that group.
    s.setValue(QStringLiteral("top"), 1);
    QCOMPARE(s.allKeys(), (QStringList{"test/t", "top"}));
}

void tst_Settings::resetKeepsPreservedKeys_data()
{
    roundTripThroughNewObject_data();
}

void tst_Settings::resetKeepsPreservedKeys()
{
    QFETCH(bool, inMemory);
    useMode(inMemory);
    GSettings s;
    // Creates two of the three preserved keys, firstStart and firstStartDate; the next line adds
    // the third.
    s.consumeFirstStart();
    s.setStatisticsUUID(QStringLiteral("{id}"));
    s.setUiLanguage(QStringLiteral("fr"));
    s.addRecentFile(QStringLiteral("/x"));
    s.addSkippedVersion(QStringLiteral("1.0"));
    s.setSplitTestValue(QStringLiteral("t"), QStringLiteral("v"));
    // The preserved keys are in sorted order, so the same list can be compared with allKeys()
    // below.
    QCOMPARE(GSettings::preservedKeys(), (QStringList{"firstStart", "firstStartDate", "statisticsUUID"}));
    s.retainKeys(GSettings::preservedKeys());
    QCOMPARE(s.allKeys(), (QStringList{"firstStart", "firstStartDate", "statisticsUUID"}));
    QCOMPARE(s.firstStart(), false);
    QCOMPARE(s.statisticsUUID(), QStringLiteral("{id}"));
    // The language was not preserved, so its reader falls back to the default.
    QCOMPARE(s.uiLanguage(), QString());
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
