/*
 * Tests FileWatcher, which scans directories and reports through filesChanged what differs from
 * the snapshot of an earlier scan. refresh delivers its result before it returns, while
 * refreshAsync scans on another thread and the tests run the event loop to receive the signal.
 * Each function works on a fresh source tree, and most change files, filters or directories
 * between two scans and compare the reported lists. GateAbortCheck is asked by the scan itself and
 * can hold it midway or stop it, which makes overlapping scans and requests repeatable.
 */
#include "core/iabortcheck.h"
#include "support/sourcetree.h"
#include "xref/filewatcher.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the first scan that asks it until the test lets it go; may also answer "stop".
class GateAbortCheck : public IAbortCheck
{
public:
    int shouldAbort() const override
    {
        // exchange lets a single call take the gate; later calls pass straight through until
        // holdNext is set again. entered is released before blocking, which tells the test that
        // the scan is inside and now waits for gate.
        if (holdNext.exchange(false)) {
            entered.release();
            gate.acquire();
        }
        return answer.load();
    }
    // Set by the test and cleared on the scan's thread, hence atomic; mutable because shouldAbort
    // is const.
    mutable std::atomic<bool> holdNext{false};
    mutable QSemaphore entered;
    mutable QSemaphore gate;
    // 0 lets the scan go on; a test stores 2 to end it early.
    std::atomic<int> answer{0};
};

// What happens between the two scans of secondScan. Touch to RemoveFile change the disk, while the
// last three change the watcher's settings or its memory.
enum class Step {
    Nothing,
    Touch,
    RewriteSameSizeAndTime,
    AddFile,
    RemoveFile,
    ExcludePattern,
    NoDirectories,
    ClearSnapshot
};

} // namespace

// Stands outside the anonymous namespace because the macro specialises a Qt template, and ahead of
// the first table column of this type.
Q_DECLARE_METATYPE(Step)

class tst_FileWatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstScanInScanOrder();
    void secondScan_data();
    void secondScan();
    void droppedExcludePatternAddsFilesAgain();
    void directoryListedTwice();
    void requestsDuringAScanMergeIntoOne();
    void abortedScanKeepsTheSnapshot();
    void clearedSnapshotDropsTheRunningScan();

private:
    QString path(const QString& relative) const { return m_tree->path(relative); }
    QStringList paths(const QStringList& relative) const;
    void put(const QString& relative, const QByteArray& content = "x") { m_tree->write(relative, content); }
    // Gives a default result when no signal has come, so the caller compares that instead of
    // reading from an empty list.
    static FileWatcher::FileChanges lastChanges(const QSignalSpy& spy);

    std::unique_ptr<SourceTree> m_tree;
};

void tst_FileWatcher::init()
{
    // init runs for each data row as well, so a row does not see files changed by another. Of the
    // eight files below two are hidden. The *.c filter and the excluded build folder leave four,
    // and no filter at all leaves six.
    m_tree = std::make_unique<SourceTree>();
    QVERIFY(m_tree->isValid());
    put(u"src/b.c"_s);
    put(u"src/A.c"_s);
    put(u"src/Lib/l.c"_s);
    put(u"src/z/z.c"_s);
    put(u"src/z/z.txt"_s);
    put(u"src/.hidden.c"_s);
    put(u"src/.git/config.c"_s);
    put(u"src/build/gen.c"_s);
}

void tst_FileWatcher::cleanup()
{
    m_tree.reset();
}

QStringList tst_FileWatcher::paths(const QStringList& relative) const
{
    QStringList result;
    for (const QString& r : relative)
        result.append(path(r));
    return result;
}

FileWatcher::FileChanges tst_FileWatcher::lastChanges(const QSignalSpy& spy)
{
    return spy.isEmpty() ? FileWatcher::FileChanges() : spy.last().first().value<FileWatcher::FileChanges>();
}

void tst_FileWatcher::firstScanInScanOrder()
{
    FileWatcher watcher;
    watcher.setDirectories({path(u"src"_s)});
    // The arguments are name patterns to take, path patterns to leave out and folder names to
    // skip.
    watcher.setFilters({u"*.c"_s}, {}, {u"build"_s});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refreshAsync();
    QVERIFY(watcher.isRefreshing());
    QVERIFY(spy.wait());
    QCOMPARE(spy.size(), 1);
    const FileWatcher::FileChanges changes = lastChanges(spy);
    // Files of a folder before its sub-folders, names without regard to case; nothing hidden.
    const QStringList expected = paths({u"src/A.c"_s, u"src/b.c"_s, u"src/Lib/l.c"_s, u"src/z/z.c"_s});
    QVERIFY(!changes.aborted());
    QCOMPARE(changes.allFiles(), expected);
    QCOMPARE(changes.addedFiles(), expected);
    QVERIFY(changes.changedFiles().isEmpty());
    QVERIFY(changes.removedFiles().isEmpty());
    QVERIFY(!watcher.isRefreshing());
}

void tst_FileWatcher::secondScan_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("removed");
    // Size of the complete listing after the second scan; the first scan finds four.
    QTest::addColumn<int>("allFiles");

    QTest::newRow("unchanged") << Step::Nothing << QStringList() << QStringList() << QStringList() << 4;
    QTest::newRow("touched") << Step::Touch << QStringList() << QStringList{u"src/b.c"_s} << QStringList() << 4;
    // Files are compared by size and modification time and not by content, so this rewrite goes
    // unnoticed.
    QTest::newRow("same size and time") << Step::RewriteSameSizeAndTime << QStringList() << QStringList()
                                        << QStringList() << 4;
    QTest::newRow("new file") << Step::AddFile << QStringList{u"src/z/new.c"_s} << QStringList() << QStringList() << 5;
    QTest::newRow("deleted file") << Step::RemoveFile << QStringList() << QStringList() << QStringList{u"src/A.c"_s}
                                  << 3;
    // A file that a new pattern shuts out is reported as removed, although it is still on the
    // disk.
    QTest::newRow("new exclude pattern") << Step::ExcludePattern << QStringList() << QStringList()
                                         << QStringList{u"src/z/z.c"_s} << 3;
    QTest::newRow("no directories") << Step::NoDirectories << QStringList() << QStringList()
                                    << QStringList{u"src/A.c"_s, u"src/b.c"_s, u"src/Lib/l.c"_s, u"src/z/z.c"_s} << 0;
    QTest::newRow("snapshot cleared") << Step::ClearSnapshot
                                      << QStringList{u"src/A.c"_s, u"src/b.c"_s, u"src/Lib/l.c"_s, u"src/z/z.c"_s}
                                      << QStringList() << QStringList() << 4;
}

void tst_FileWatcher::secondScan()
{
    QFETCH(Step, step);
    QFETCH(QStringList, added);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, removed);

    FileWatcher watcher;
    watcher.setDirectories({path(u"src"_s)});
    watcher.setFilters({u"*.c"_s}, {}, {u"build"_s});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    // Makes the snapshot that the step below is measured against.
    watcher.refresh();

    QFile file(path(u"src/b.c"_s));
    // Read after the first scan and before the step, so it is the time that scan saw.
    const QDateTime modified = QFileInfo(file).lastModified();
    switch (step) {
    case Step::Nothing:
        break;
    case Step::Touch:
        // ReadWrite does not truncate: the size stays at one byte and only the time differs.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified.addSecs(10), QFileDevice::FileModificationTime));
        break;
    case Step::RewriteSameSizeAndTime:
        // WriteOnly empties the file first, so writing one byte gives the old size of one again.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("y"), 1);
        // The byte must reach the file before its time is set back; a buffered write at close
        // would give it a new time.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        break;
    case Step::AddFile:
        put(u"src/z/new.c"_s);
        break;
    case Step::RemoveFile:
        QVERIFY(QFile::remove(path(u"src/A.c"_s)));
        break;
    case Step::ExcludePattern:
        watcher.setFilters({u"*.c"_s}, {u"*/z/*"_s}, {u"build"_s});
        break;
    case Step::NoDirectories:
        watcher.setDirectories({});
        break;
    case Step::ClearSnapshot:
        watcher.clearSnapshot();
        break;
    }
    file.close();

    watcher.refresh();
    // Two signals without running an event loop: refresh emits before it returns, even when
    // nothing has changed.
    QCOMPARE(spy.size(), 2);
    const FileWatcher::FileChanges changes = lastChanges(spy);
    QVERIFY(!changes.aborted());
    QCOMPARE(changes.addedFiles(), paths(added));
    QCOMPARE(changes.changedFiles(), paths(changed));
    // The order of removed files is not part of the check, so both sides are sorted. Added and
    // changed files are compared in scan order.
    QStringList removedFiles = changes.removedFiles();
    removedFiles.sort();
    QStringList expectedRemoved = paths(removed);
    expectedRemoved.sort();
    QCOMPARE(removedFiles, expectedRemoved);
    QTEST(int(changes.allFiles().size()), "allFiles");
    // isEmpty speaks of differences and not of files: the unchanged row lists four files and is
    // still empty.
    QCOMPARE(changes.isEmpty(), added.isEmpty() && changed.isEmpty() && removed.isEmpty());
}

void tst_FileWatcher::droppedExcludePatternAddsFilesAgain()
{
    FileWatcher watcher;
    watcher.setDirectories({path(u"src"_s)});
    watcher.setFilters({u"*.c"_s}, {u"*/z/*"_s}, {u"build"_s});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();
    // The pattern kept z.c out of the first snapshot, so lifting it makes the file count as new.
    watcher.setFilters({u"*.c"_s}, {}, {u"build"_s});
    watcher.refresh();
    QCOMPARE(lastChanges(spy).addedFiles(), paths({u"src/z/z.c"_s}));
    QVERIFY(lastChanges(spy).removedFiles().isEmpty());
}

void tst_FileWatcher::directoryListedTwice()
{
    FileWatcher watcher;
    watcher.setDirectories({path(u"src/z"_s)});
    // Kept as a second entry, so the two files of the folder are listed and added twice, four
    // entries in all. No filter is set, which is why z.txt is taken too.
    watcher.addDirectory(path(u"src/z"_s));
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();
    const QStringList once = paths({u"src/z/z.c"_s, u"src/z/z.txt"_s});
    QCOMPARE(lastChanges(spy).allFiles(), once + once);
    QCOMPARE(lastChanges(spy).addedFiles(), once + once);
    watcher.removeDirectory(path(u"src/z"_s));
    watcher.refresh();
    // Both entries went; the snapshot held each file once.
    QCOMPARE(lastChanges(spy).removedFiles().size(), 2);
}

void tst_FileWatcher::requestsDuringAScanMergeIntoOne()
{
    // Declared before the watcher and so destroyed after it, as the watcher goes on using it in
    // later scans.
    GateAbortCheck check;
    FileWatcher watcher;
    watcher.setDirectories({path(u"src"_s)});
    watcher.setAbortCheck(&check);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    // Has to be set before the request, or the scan could pass the check without being held.
    check.holdNext = true;
    watcher.refreshAsync();
    // Waits until the scan is inside the check, so that the three requests below fall within a
    // running scan.
    check.entered.acquire();
    // The scan is held inside: these three become one more scan.
    watcher.refreshAsync();
    watcher.refreshAsync();
    watcher.refreshAsync();
    check.gate.release();

    QTRY_VERIFY(spy.size() == 2 && !watcher.isRefreshing());
    // Gives a surplus scan time to report before the count is taken again.
    QTest::qWait(50);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.first().first().value<FileWatcher::FileChanges>().addedFiles().size(), 6);
    // The second scan compared against the first one's snapshot.
    QVERIFY(lastChanges(spy).isEmpty());
    QCOMPARE(lastChanges(spy).allFiles().size(), 6);
}

void tst_FileWatcher::abortedScanKeepsTheSnapshot()
{
    GateAbortCheck check;
    FileWatcher watcher;
    watcher.setDirectories({path(u"src"_s)});
    watcher.setAbortCheck(&check);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    put(u"src/new.c"_s);
    check.answer = 2;
    watcher.refreshAsync();
    QVERIFY(spy.wait());
    FileWatcher::FileChanges changes = lastChanges(spy);
    QVERIFY(changes.aborted());
    // An aborted scan reports neither differences nor a partial file list.
    QVERIFY(changes.isEmpty());
    QVERIFY(changes.allFiles().isEmpty());

    check.answer = 0;
    watcher.refreshAsync();
    QVERIFY(spy.wait());
    changes = lastChanges(spy);
    QVERIFY(!changes.aborted());
    // Only the new file may be listed. Had the aborted scan emptied the snapshot, all seven files
    // would count as added; had it stored new.c, none would.
    QCOMPARE(changes.addedFiles(), paths({u"src/new.c"_s}));
}

void tst_FileWatcher::clearedSnapshotDropsTheRunningScan()
{
    GateAbortCheck check;
    FileWatcher watcher;
    watcher.setDirectories({path(u"src/z"_s)});
    watcher.setAbortCheck(&check);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    // The running scan compares against the snapshot that is forgotten meanwhile.
    check.holdNext = true;
    watcher.refreshAsync();
    check.entered.acquire();
    watcher.clearSnapshot();
    check.gate.release();

    QTRY_VERIFY(spy.size() == 2 && !watcher.isRefreshing());
    QTest::qWait(50);
    // One signal follows the first, not two, and it lists both files as added. A result measured
    // against the old snapshot would have listed none.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(lastChanges(spy).addedFiles(), paths({u"src/z/z.c"_s, u"src/z/z.txt"_s}));
}

// The signals need an event loop but no window, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(tst_FileWatcher)
#include "tst_filewatcher.moc"
