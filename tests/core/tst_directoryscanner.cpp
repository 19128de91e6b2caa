/*
 * Runs directory scans over small folder trees built in a temporary directory and compares the
 * paths found, in order, with fixed lists. Tests usually create empty files through put(), scan,
 * and pass the result through relative(), which removes the random name of the temporary
 * directory. init() makes that directory and cleanup() deletes it, so the tests share no files. An
 * abort check and a status sink defined here are handed to the scanner by address; they are
 * declared before the scanner and so outlive it.
 */
#include "core/directoryscanner.h"
#include "core/iabortcheck.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes an empty file. QVERIFY2 returns from the function it stands in, so a failure here ends
// put() and marks the test as failed, while the calling test runs on.
void put(const QString& path)
{
    // Opening a file does not create its folders, so the missing ones have to be made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// Answers true once it has been asked a given number of times.
class CountingAbortCheck : public IAbortCheck
{
public:
    explicit CountingAbortCheck(int allowed)
        : allowed(allowed)
    {
    }
    // Counts the question before comparing. With allowed = 2 the first two calls give 0, and the
    // third and later ones give 1, so the answer does not fall back to "go on".
    int shouldAbort() const override { return ++asked > allowed ? 1 : 0; }
    // Mutable because shouldAbort() is const yet has to count; public so that tests can check how
    // often the scanner asked.
    mutable int asked = 0;

private:
    int allowed;
};

// Keeps the texts in the order of arrival, so one list comparison covers their wording, their
// order and their number.
class RecordingSink : public DirectoryScanner::StatusSink
{
public:
    void showStatus(const QString& text) override { texts.append(text); }
    QStringList texts;
};

} // namespace

// Qt Test calls the private slots itself: init() and cleanup() surround each test run, also each
// data row, and a slot ending in _data fills the table for the slot of the same name. A new test
// only has to be declared among these slots to be run.
class tst_DirectoryScanner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void orderIsByNameWithoutCase();
    void hiddenOnlyOnRequest();
    void excludedNameDoesNotApplyToStart();
    void entriesIncludeDotEntries();
    void setExtensions();
    void unanchoredExpressions();
    void abortBeforeFirstDirectory();
    void abortTakesEffectAtNextDirectory();
    void statusTextShortensLongPaths();
    void linksToAncestorsDoNotLoop();
    void linksToOtherFoldersAreFollowed();
    void relativeStartGivesRelativePaths();
    void subdirectoriesRecursive();
    void findFileRecursive();

private:
    // Usable only between init() and cleanup(), as m_dir is null outside a test.
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    QStringList relative(const QStringList& paths) const;

    // Deleting the object also deletes the directory with its content, so replacing the pointer
    // gives a test an empty place to start from.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DirectoryScanner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_DirectoryScanner::cleanup()
{
    m_dir.reset();
}

// Cuts the temporary directory off each path, so "/tmp/abc/sub/fr.PO" becomes "sub/fr.PO" when the
// directory is "/tmp/abc". The order stays as the scanner gave it, so comparisons with the result
// check the order too.
QStringList tst_DirectoryScanner::relative(const QStringList& paths) const
{
    QStringList result;
    const QDir root(m_dir->path());
    for (const QString& p : paths)
        result.append(root.relativeFilePath(p));
    return result;
}

void tst_DirectoryScanner::filters_data()
{
    QTest::addColumn<QStringList>("include");
    QTest::addColumn<QStringList>("exclude");
    QTest::addColumn<QStringList>("excludedNames");
    QTest::addColumn<QStringList>("expected");

    // The expected order for the whole tree: first the files of a folder, then its subfolders,
    // each sorted without regard to case. The rows need a file system that keeps Build and build
    // apart.
    const QStringList all{u"de.po"_s,        u"notes.txt"_s,    u"a/locale/x.po"_s, u"Build/keep.po"_s,
                          u"build/out.po"_s, u"locale/en.po"_s, u"sub/fr.PO"_s,     u"sub/generated/g.po"_s};
    QTest::newRow("no patterns") << QStringList() << QStringList() << QStringList() << all;
    // "*.PO" takes de.po as well as sub/fr.PO; only notes.txt drops out.
    QTest::newRow("case-insensitive extension")
        << QStringList{u"*.PO"_s} << QStringList() << QStringList()
        << QStringList{u"de.po"_s,        u"a/locale/x.po"_s, u"Build/keep.po"_s,     u"build/out.po"_s,
                       u"locale/en.po"_s, u"sub/fr.PO"_s,     u"sub/generated/g.po"_s};
    QTest::newRow("relative pattern matches nothing")
        << QStringList{u"locale/*.po"_s} << QStringList() << QStringList() << QStringList();
    // The leading star takes in whatever stands before the folder, slashes included, which is why
    // both a/locale/x.po and locale/en.po match.
    QTest::newRow("folder at any depth") << QStringList{u"*/locale/*.po"_s} << QStringList() << QStringList()
                                         << QStringList{u"a/locale/x.po"_s, u"locale/en.po"_s};
    // Exclusion wins over inclusion: de.po and sub/generated/g.po match "*.po" and are dropped all
    // the same.
    QTest::newRow("exclude pattern") << QStringList{u"*.po"_s} << QStringList{u"*/generated/*"_s, u"*/de.po"_s}
                                     << QStringList()
                                     << QStringList{u"a/locale/x.po"_s, u"Build/keep.po"_s, u"build/out.po"_s,
                                                    u"locale/en.po"_s, u"sub/fr.PO"_s};
    // Names are compared whole and with case, so "build" removes build/out.po but leaves
    // Build/keep.po. "generated" is found one level down, in sub.
    QTest::newRow("excluded names are case-sensitive, at every depth")
        << QStringList{u"*.po"_s} << QStringList() << QStringList{u"build"_s, u"generated"_s}
        << QStringList{u"de.po"_s, u"a/locale/x.po"_s, u"Build/keep.po"_s, u"locale/en.po"_s, u"sub/fr.PO"_s};
    // The unclosed bracket makes no valid expression, so it matches no file. The include list
    // still counts as given, unlike an empty one, which accepts all files.
    QTest::newRow("unbalanced bracket as include accepts nothing")
        << QStringList{u"[*.po"_s} << QStringList() << QStringList() << QStringList();
    QTest::newRow("unbalanced bracket as exclude drops nothing")
        << QStringList() << QStringList{u"[*.po"_s} << QStringList() << all;
    // Brackets form a character class. Among the created names only de.po and notes.txt begin with
    // d or n; a component such as "generated" or "en.po" does not.
    QTest::newRow("bracket class") << QStringList{u"*/[dn]*"_s} << QStringList() << QStringList()
                                   << QStringList{u"de.po"_s, u"notes.txt"_s};
}

void tst_DirectoryScanner::filters()
{
    QFETCH(QStringList, include);
    QFETCH(QStringList, exclude);
    QFETCH(QStringList, excludedNames);
    QFETCH(QStringList, expected);

    // Created in another order than the one expected, so the sorted result has to come from the
    // scanner.
    for (const QString& file : {u"de.po"_s, u"notes.txt"_s, u"sub/fr.PO"_s, u"sub/generated/g.po"_s, u"locale/en.po"_s,
                                u"a/locale/x.po"_s, u"build/out.po"_s, u"Build/keep.po"_s})
        put(path(file));

    DirectoryScanner scanner(include, excludedNames);
    scanner.setExcludePatterns(exclude);
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())), expected);
}

// Comparing whole paths by character code would put Lib/l1 before b.c, because a capital L sorts
// before a small b. The expected list has the files of the root first.
void tst_DirectoryScanner::orderIsByNameWithoutCase()
{
    put(path(u"b.c"_s));
    put(path(u"A.c"_s));
    put(path(u"z/z1"_s));
    put(path(u"Lib/l1"_s));

    const DirectoryScanner scanner;
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())),
             (QStringList{u"A.c"_s, u"b.c"_s, u"Lib/l1"_s, u"z/z1"_s}));

    QStringList names;
    for (const QFileInfo& info : scanner.subdirectories(QDir(m_dir->path())))
        names.append(info.fileName());
    QCOMPARE(names, (QStringList{u"Lib"_s, u"z"_s}));
}

// Relies on the Unix rule that a leading dot hides a file or folder.
void tst_DirectoryScanner::hiddenOnlyOnRequest()
{
    put(path(u"visible.txt"_s));
    put(path(u".env"_s));
    put(path(u".git/config"_s));

    DirectoryScanner scanner;
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())), QStringList{u"visible.txt"_s});
    // The sole folder is .git, so without the hidden entries no subfolder is left.
    QVERIFY(scanner.subdirectories(QDir(m_dir->path())).isEmpty());

    scanner.setIncludeHidden(true);
    // .env sorts among the root's files, while .git/config follows them because subfolders come
    // after files.
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())),
             (QStringList{u".env"_s, u"visible.txt"_s, u".git/config"_s}));
    QCOMPARE(scanner.subdirectories(QDir(m_dir->path())).size(), 1);
}

// Excluded names are tested on folders met on the way down, not on the start folder. Scanning
// "build" therefore gives build/a.txt, but the inner build with b.txt is skipped.
void tst_DirectoryScanner::excludedNameDoesNotApplyToStart()
{
    put(path(u"build/a.txt"_s));
    put(path(u"build/build/b.txt"_s));
    const DirectoryScanner scanner(QStringList(), QStringList{u"build"_s});
    QCOMPARE(relative(scanner.findFilesRecursive(path(u"build"_s))), QStringList{u"build/a.txt"_s});
}

// entries() also returns "." and "..", so code that descends from its result has to skip both.
// files() leaves them out, and a missing folder gives an empty list rather than an error.
void tst_DirectoryScanner::entriesIncludeDotEntries()
{
    put(path(u"f"_s));
    QStringList names;
    for (const QFileInfo& info : DirectoryScanner().entries(QDir(m_dir->path())))
        names.append(info.fileName());
    QCOMPARE(names, (QStringList{u"."_s, u".."_s, u"f"_s}));
    QCOMPARE(DirectoryScanner().files(QDir(m_dir->path())).size(), 1);
    QVERIFY(DirectoryScanner().files(QDir(path(u"missing"_s))).isEmpty());
}

void tst_DirectoryScanner::setExtensions()
{
    put(path(u"a.po"_s));
    put(path(u"b.pot"_s));
    put(path(u"c.xlf"_s));
    DirectoryScanner scanner(u"*.xlf"_s);
    // Extensions are given without dot or star and replace the pattern from the constructor: c.xlf
    // is no longer found.
    scanner.setExtensions({u"po"_s, u"pot"_s});
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())), (QStringList{u"a.po"_s, u"b.pot"_s}));
}

// Expressions are used as given, not tied to both ends of the path as wildcards are. "\.txt" and
// "/drop/" may match anywhere in it, and exclusion again wins.
void tst_DirectoryScanner::unanchoredExpressions()
{
    put(path(u"keep/a.txt"_s));
    put(path(u"drop/b.txt"_s));
    DirectoryScanner scanner;
    scanner.setIncludeExpressions({QRegularExpression(u"\\.txt"_s)});
    scanner.setExcludeExpressions({QRegularExpression(u"/drop/"_s)});
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())), QStringList{u"keep/a.txt"_s});
}

// With no question allowed, the very first answer stops the scan. It comes before the root's files
// are collected, so a.txt is missing, and nothing is asked after it.
void tst_DirectoryScanner::abortBeforeFirstDirectory()
{
    put(path(u"a.txt"_s));
    CountingAbortCheck check(0);
    DirectoryScanner scanner;
    scanner.setAbortCheck(&check);
    QVERIFY(scanner.findFilesRecursive(m_dir->path()).isEmpty());
    QCOMPARE(check.asked, 1);
}

void tst_DirectoryScanner::abortTakesEffectAtNextDirectory()
{
    put(path(u"a.txt"_s));
    put(path(u"d1/b.txt"_s));
    put(path(u"d1/inner/c.txt"_s));
    put(path(u"d2/d.txt"_s));
    CountingAbortCheck check(2);
    DirectoryScanner scanner;
    scanner.setAbortCheck(&check);
    // The root and d1 are scanned; the check stops d1/inner and d2.
    QCOMPARE(relative(scanner.findFilesRecursive(m_dir->path())), (QStringList{u"a.txt"_s, u"d1/b.txt"_s}));
    // The questions are for the root, d1, d1/inner and d2: two answered 0, two answered 1. An
    // abort skips the folder it was asked for, but the loop over its siblings goes on and asks
    // again for d2.
    QCOMPARE(check.asked, 4);
}

// Forty characters are shown whole. At 41 the last forty are kept behind "...", so the leading "y"
// is lost. The test creates neither folder, so the text does not depend on the folder being there.
void tst_DirectoryScanner::statusTextShortensLongPaths()
{
    const QString forty(40, u'x');
    const QString fortyOne = u"y"_s + forty;
    RecordingSink sink;
    DirectoryScanner scanner;
    scanner.setStatusSink(&sink);
    scanner.findFilesRecursive(forty);
    scanner.findFilesRecursive(fortyOne);
    QCOMPARE(sink.texts,
             (QStringList{u"Scanning directory '%1'"_s.arg(forty), u"Scanning directory '...%1'"_s.arg(forty)}));
}

// One link leads to the start folder and one to the folder that holds it. Following either would
// produce paths such as root/sub/up/sub/up without end, so both are left out, from the files and
// from the list of subfolders.
void tst_DirectoryScanner::linksToAncestorsDoNotLoop()
{
    put(path(u"root/a.txt"_s));
    put(path(u"root/sub/b.txt"_s));
    QVERIFY(QFile::link(path(u"root"_s), path(u"root/sub/up"_s)));
    QVERIFY(QFile::link(path(u"root/sub"_s), path(u"root/sub/self"_s)));

    const DirectoryScanner scanner;
    QCOMPARE(relative(scanner.findFilesRecursive(path(u"root"_s))),
             (QStringList{u"root/a.txt"_s, u"root/sub/b.txt"_s}));
    QCOMPARE(relative(scanner.subdirectoriesRecursive(path(u"root"_s))), QStringList{u"root/sub"_s});
}

// A link to a folder outside the start is followed, and its files are named by the way through the
// link: root/link/o.txt, not other/o.txt.
void tst_DirectoryScanner::linksToOtherFoldersAreFollowed()
{
    put(path(u"other/o.txt"_s));
    put(path(u"root/r.txt"_s));
    QVERIFY(QFile::link(path(u"other"_s), path(u"root/link"_s)));
    const DirectoryScanner scanner;
    QCOMPARE(relative(scanner.findFilesRecursive(path(u"root"_s))),
             (QStringList{u"root/r.txt"_s, u"root/link/o.txt"_s}));
}

void tst_DirectoryScanner::relativeStartGivesRelativePaths()
{
    put(path(u"top/x/y.txt"_s));
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QStringList found = DirectoryScanner(u"*/top/*"_s).findFilesRecursive(u"top"_s);
    // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
    // later tests in a directory that cleanup() has removed.
    QDir::setCurrent(saved);
    QCOMPARE(found, QStringList{u"top/x/y.txt"_s});
}

// This listing ignores the filters: "build" appears despite being an excluded name, and the file
// pattern plays no part. .hidden stays out even with hidden entries switched on. A folder comes
// directly before its own subfolders, so b/inner stands before build.
void tst_DirectoryScanner::subdirectoriesRecursive()
{
    put(path(u"b/inner/f"_s));
    put(path(u"a/f"_s));
    put(path(u".hidden/f"_s));
    put(path(u"build/f"_s));
    DirectoryScanner scanner(QStringList{u"*.none"_s}, QStringList{u"build"_s});
    scanner.setIncludeHidden(true);
    const QString root = QDir(m_dir->path()).absolutePath();
    QCOMPARE(scanner.subdirectoriesRecursive(m_dir->path()),
             (QStringList{root + u"/a"_s, root + u"/b"_s, root + u"/b/inner"_s, root + u"/build"_s}));
}

// Looks for a file whose path ends with the wanted name, where the match must begin at the start
// of a path component. An empty string means not found, and also covers a start that is missing,
// empty or a plain file.
void tst_DirectoryScanner::findFileRecursive()
{
    put(path(u"d/sub/ab.txt"_s));
    put(path(u"d/other/c.txt"_s));
    QCOMPARE(DirectoryScanner::findFileRecursive(path(u"d"_s), u"c.txt"_s), path(u"d/other/c.txt"_s));
    // Names match whole path components only: "b.txt" is not the end of "ab.txt".
    QVERIFY(DirectoryScanner::findFileRecursive(path(u"d"_s), u"b.txt"_s).isEmpty());
    // "ub/ab.txt" is the end of "sub/ab.txt" as text, but it begins inside the component "sub".
    QVERIFY(DirectoryScanner::findFileRecursive(path(u"d"_s), u"ub/ab.txt"_s).isEmpty());
    // An empty name is the end of any path and has to be refused separately, or the first file
    // would be returned.
    QVERIFY(DirectoryScanner::findFileRecursive(path(u"d"_s), QString()).isEmpty());
    QCOMPARE(DirectoryScanner::findFileRecursive(path(u"d"_s), u"ab.txt"_s), path(u"d/sub/ab.txt"_s));
    QCOMPARE(DirectoryScanner::findFileRecursive(path(u"d"_s), u"sub/ab.txt"_s), path(u"d/sub/ab.txt"_s));
    // A leading slash makes no difference to the search.
    QCOMPARE(DirectoryScanner::findFileRecursive(path(u"d"_s), u"/sub/ab.txt"_s), path(u"d/sub/ab.txt"_s));
    QVERIFY(DirectoryScanner::findFileRecursive(path(u"d"_s), u"zz.txt"_s).isEmpty());
    QVERIFY(DirectoryScanner::findFileRecursive(path(u"missing"_s), u"c.txt"_s).isEmpty());
    QVERIFY(DirectoryScanner::findFileRecursive(path(u"d/other/c.txt"_s), u"c.txt"_s).isEmpty());
    QVERIFY(DirectoryScanner::findFileRecursive(QString(), u"c.txt"_s).isEmpty());
}

// Starts the tests with a QCoreApplication, so no display is needed. As the class with Q_OBJECT is
// declared in a source file, the generated moc code is included below it.
QTEST_GUILESS_MAIN(tst_DirectoryScanner)
#include "tst_directoryscanner.moc"
