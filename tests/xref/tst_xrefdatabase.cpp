/*
 * Runs XrefDatabase against small source trees on disk and checks the ids, places and states it
 * ends up with. A test writes files through put(), builds a project with makeScanProject() whose
 * framework info the test controls, and hands it to the database, often through bind(), which
 * waits for refreshFinished. describe() and states() turn references and recorded signals into
 * short lists that compare in one step. init() makes the tree anew for each test function and data
 * row, so files are written after it and, where the first refresh should see them, before the
 * project is set.
 */
#include "model/treefixture.h"
#include "properties/gfilename.h"
#include "support/sourcetree.h"
#include "xref/xrefdatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// t("an id"), the ID as written (escapes kept).
const QString callPattern = u"t\\(\"(?<id1>(?:[^\"\\\\]|\\\\.)*)\"\\)"_s;
// _('an id')
const QString underscorePattern = u"_\\('(?<id1>[^']*)'\\)"_s;

// Answers the scan questions from plain public fields, so that a test sets just what it needs. The
// defaults take *.js files, with no excludes, no sub-expressions and no optional namespace. The
// expression has no useful default; makeScanProject() assigns it.
class ScanFrameworkInfo : public TestFrameworkInfo
{
public:
    QRegularExpression expression;
    QMap<QString, QRegularExpression> subExpressions;
    QStringList scan{u"*.js"_s};
    QStringList exclude;
    QStringList dirs;
    QStringList suffixes;
    bool namespaceOptional = false;

    QStringList sourcesToScan() const override { return scan; }
    QStringList sourcesToExclude() const override { return exclude; }
    QStringList excludeDirs() const override { return dirs; }
    QRegularExpression sourceScannerRegex() const override { return expression; }
    QMap<QString, QRegularExpression> sourceScannerSubRegexes() const override { return subExpressions; }
    bool namespaceIsOptionalInSourceCode() const override { return namespaceOptional; }
    // Tries the suffixes in list order and cuts off the first that fits: with {"_plural"},
    // "item_plural" gives "item". An id without a listed suffix, such as "item", gives a null
    // string and not the id itself.
    QString stripPluralSuffix(const QString& id) const override
    {
        for (const QString& suffix : suffixes) {
            if (id.endsWith(suffix))
                return id.chopped(suffix.size());
        }
        return QString();
    }
};

// Holds the framework info as a member, so the pointer from frameworkInfo() is valid just as long
// as the loader and must not be deleted. Loading and saving do nothing; a test that needs nodes
// adds them in memory.
class ScanLoader : public IFileLoader
{
public:
    ScanFrameworkInfo info;
    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

// Keeps the loader with its concrete type next to the project, because lookups() still changes
// loader->info after the project has been made. Such changes belong before bind(), so that the
// first refresh works with them.
struct ScanProject
{
    QSharedPointer<ScanLoader> loader;
    QSharedPointer<Project> project;
};

// The pattern is compiled without options. The source root need not exist: rootWithoutSources()
// passes a directory that was never created. The framework argument becomes frameworkName, which
// sourceKeyForNode() uses to get a "gettext" project.
ScanProject makeScanProject(const QString& pattern, const QString& sourceRoot, const QString& framework = u"json"_s)
{
    QSharedPointer<ScanLoader> loader(new ScanLoader);
    loader->info.frameworkName = framework;
    loader->info.addFormatOption({{u"default"_s, false, QString()}});
    loader->info.expression = QRegularExpression(pattern);
    QSharedPointer<Project> project(new Project(loader));
    project->sourceRootDirProperty()->setValueWithoutUndo(GFileName(sourceRoot));
    return {loader, project};
}

// Gives "a.js:5" for a match at offset 5 of a.js. The directory is dropped, as expected lists
// cannot know where the tree lies, so equal file names in two directories would look alike. The
// order is kept, which makes a comparison check the sorting too.
QStringList describe(const QList<Xreference>& references)
{
    QStringList result;
    for (const Xreference& reference : references)
        result.append(QFileInfo(reference.filePath()).fileName() + u':' + QString::number(reference.offset()));
    return result;
}

// Takes the first argument of each recorded stateChanged, in the order of emission. As ints the
// values compare directly with QList<int>{Scanning, Ready}, and a state reported twice would show
// as an extra entry.
QList<int> states(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& arguments : spy)
        result.append(arguments.first().value<XrefState>());
    return result;
}

} // namespace

class tst_XrefDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noProjectAnswersEmpty();
    void firstRefreshAndRescan();
    void changedAndDeletedFiles();
    void reportsDuringARefreshAreAppliedInOrder();
    void sourceRootCleared();
    void rootWithoutSources();
    void projectSwitchWithAnotherExpression();
    void projectSwitchWithTheSameSettingsKeepsTheIndex();
    void lookups_data();
    void lookups();
    void referencedIdsSortedOnce();
    void sourceKeyForNode();
    void destroyedWhileRefreshing();

private:
    // path() and put() go through m_tree, so they work only between init() and cleanup().
    QString path(const QString& relative) const { return m_tree->path(relative); }
    void put(const QString& relative, const QByteArray& content) { m_tree->write(relative, content); }
    /// Binds the project and waits until the index has been refreshed for it.
    void bind(XrefDatabase& database, const QSharedPointer<Project>& project);

    std::unique_ptr<SourceTree> m_tree;
};

// If the tree cannot be made, the failed check here keeps the test function from running.
void tst_XrefDatabase::init()
{
    m_tree = std::make_unique<SourceTree>();
    QVERIFY(m_tree->isValid());
}

// The databases are locals of the test functions and already destroyed at this point, so none of
// them outlives its tree.
void tst_XrefDatabase::cleanup()
{
    m_tree.reset();
}

// wait() counts only signals that arrive while it runs. A refreshFinished emitted directly inside
// setProject() would be recorded by the spy but would not end the wait, and the check would fail
// after the default five seconds. The helper thus relies on the signal coming later, through the
// event loop.
void tst_XrefDatabase::bind(XrefDatabase& database, const QSharedPointer<Project>& project)
{
    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);
    database.setProject(project);
    QVERIFY(finished.wait());
}

// A database that never had a project stays in Initializing and answers lookups, even those for a
// null node, with nothing.
void tst_XrefDatabase::noProjectAnswersEmpty()
{
    XrefDatabase database;
    QCOMPARE(database.state(), Initializing);
    QCOMPARE(database.shouldAbort(), 0);
    QVERIFY(database.references(u"x"_s).isEmpty());
    QVERIFY(database.sourceKeyForNode(nullptr).isEmpty());
    QVERIFY(!database.hasReferences(nullptr));
    QVERIFY(database.referencedIds().isEmpty());

    // Unbinding (a failed open, a closed window) ends in a defined state without a project.
    put(u"src/a.js"_s, "t(\"x\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    bind(database, scan.project);
    QCOMPARE(database.referencedIds(), QStringList{u"x"_s});
    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);
    // An empty project pointer also runs through to refreshFinished, and the state becomes
    // NoSourceRootSet, not Initializing as at the start. The earlier check that "x" was found
    // gives the empty results below their meaning.
    database.setProject({});
    QVERIFY(finished.wait());
    QCOMPARE(database.state(), NoSourceRootSet);
    QVERIFY(database.references(u"x"_s).isEmpty());
    QVERIFY(database.referencedIds().isEmpty());
}

void tst_XrefDatabase::firstRefreshAndRescan()
{
    // sub/b.js shows that the scan goes into subdirectories. c.txt holds a matching call but does
    // not fit *.js, so "three" must stay out of the ids.
    put(u"src/a.js"_s, "t(\"one\") t(\"two\")");
    put(u"src/sub/b.js"_s, "t(\"one\")");
    put(u"src/c.txt"_s, "t(\"three\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    XrefDatabase database;
    QSignalSpy stateSpy(&database, &XrefDatabase::stateChanged);
    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);
    database.setProject(scan.project);
    // Scanning is already set when setProject() returns, before the test has gone back to the
    // event loop.
    QCOMPARE(database.state(), Scanning);
    QVERIFY(finished.wait());
    QCOMPARE(states(stateSpy), (QList<int>{Scanning, Ready}));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(database.referencedIds(), (QStringList{u"one"_s, u"two"_s}));
    QCOMPARE(describe(database.references(u"one"_s)), (QStringList{u"a.js:0"_s, u"b.js:0"_s}));

    // A rescan of an unchanged tree goes to Scanning and back, with one refreshFinished.
    stateSpy.clear();
    finished.clear();
    database.refreshAsync();
    QTRY_COMPARE(finished.size(), 1);
    // Goes on processing events for a while, so that a second refreshFinished would be counted by
    // the next check.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(states(stateSpy), (QList<int>{Scanning, Ready}));
    QCOMPARE(database.referencedIds(), (QStringList{u"one"_s, u"two"_s}));
}

// Rewrites one file, removes one and adds one between two refreshes. "kept" moves from b.js to
// c.js, so it has to lose its old place and gain the new one, while "old" and "gone" lose their
// last place and leave the id list.
void tst_XrefDatabase::changedAndDeletedFiles()
{
    put(u"src/a.js"_s, "t(\"old\")");
    put(u"src/b.js"_s, "t(\"kept\") t(\"gone\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    XrefDatabase database;
    bind(database, scan.project);
    QCOMPARE(database.referencedIds(), (QStringList{u"gone"_s, u"kept"_s, u"old"_s}));

    put(u"src/a.js"_s, "t(\"newer\")");
    QFile file(path(u"src/a.js"_s));
    // setFileTime() needs an open file. ReadWrite keeps the content, whereas WriteOnly alone would
    // empty the file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A time one minute ahead makes the file differ from its first version even if both were
    // written within one tick of the file system's clock.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(QFile::remove(path(u"src/b.js"_s)));
    put(u"src/c.js"_s, "t(\"kept\")");

    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);
    database.refreshAsync();
    QVERIFY(finished.wait());
    QCOMPARE(database.referencedIds(), (QStringList{u"kept"_s, u"newer"_s}));
    QCOMPARE(describe(database.references(u"kept"_s)), QStringList{u"c.js:0"_s});
    QCOMPARE(database.state(), Ready);
}

// Feeds change reports in by hand, with no return to the event loop between them. The three
// together must give one Scanning, Ready pair and one refreshFinished. b.js stays on disk, yet "b"
// is expected to be gone: the reports decide, not the disk.
void tst_XrefDatabase::reportsDuringARefreshAreAppliedInOrder()
{
    put(u"src/a.js"_s, "t(\"a\")");
    put(u"src/b.js"_s, "t(\"b\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    XrefDatabase database;
    bind(database, scan.project);
    QSignalSpy stateSpy(&database, &XrefDatabase::stateChanged);
    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);

    const QString a = path(u"src/a.js"_s);
    const QString b = path(u"src/b.js"_s);
    // The first report starts a refresh; the next two arrive while it runs. Applied in
    // another order, "a" would end up missing.
    database.onFilesUpdated(FileWatcher::FileChanges({}, {}, {b}, {a}));
    database.onFilesUpdated(FileWatcher::FileChanges({}, {}, {a}, {}));
    database.onFilesUpdated(FileWatcher::FileChanges({a}, {}, {}, {a}));
    QVERIFY(finished.wait());
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(states(stateSpy), (QList<int>{Scanning, Ready}));
    QCOMPARE(database.referencedIds(), QStringList{u"a"_s});
}

// The root is cleared on the project and the database is not told by the test, so this checks that
// it follows its project. It passes through Scanning on the way, and the ids from the old root are
// dropped.
void tst_XrefDatabase::sourceRootCleared()
{
    put(u"src/a.js"_s, "t(\"a\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    XrefDatabase database;
    bind(database, scan.project);
    QCOMPARE(database.state(), Ready);

    QSignalSpy stateSpy(&database, &XrefDatabase::stateChanged);
    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);
    scan.project->setSourceRootDir(GFileName());
    QVERIFY(finished.wait());
    QCOMPARE(states(stateSpy), (QList<int>{Scanning, NoSourceRootSet}));
    QVERIFY(database.referencedIds().isEmpty());
}

// A directory without any *.js file and a directory that does not exist end in the same state,
// NoSourcesFound. NoSourceRootSet is expected only where the root is empty or there is no project.
void tst_XrefDatabase::rootWithoutSources()
{
    put(u"src/readme.txt"_s, "t(\"a\")");
    XrefDatabase database;
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    bind(database, scan.project);
    QCOMPARE(database.state(), NoSourcesFound);
    ScanProject missing = makeScanProject(callPattern, path(u"nowhere"_s));
    bind(database, missing.project);
    QCOMPARE(database.state(), NoSourcesFound);
}

void tst_XrefDatabase::projectSwitchWithAnotherExpression()
{
    put(u"src/a.js"_s, "t(\"call\") _('underscore')");
    XrefDatabase database;
    ScanProject first = makeScanProject(callPattern, path(u"src"_s));
    bind(database, first.project);
    QCOMPARE(database.referencedIds(), QStringList{u"call"_s});

    // The file is unchanged on disk, yet it is read again with the new expression, and the
    // references of the old one are gone.
    QSignalSpy stateSpy(&database, &XrefDatabase::stateChanged);
    ScanProject second = makeScanProject(underscorePattern, path(u"src"_s));
    bind(database, second.project);
    QCOMPARE(database.referencedIds(), QStringList{u"underscore"_s});
    QCOMPARE(states(stateSpy), (QList<int>{Scanning, Ready}));

    // A switch while the previous refresh still runs: its result must not come back.
    ScanProject third = makeScanProject(callPattern, path(u"src"_s));
    QSignalSpy finished(&database, &XrefDatabase::refreshFinished);
    // The four calls up to the return to the second project follow each other without a wait. The
    // project set last decides, so "underscore" must remain and "call" must not return.
    database.setProject(third.project);
    database.refreshAsync();
    database.onFilesUpdated(FileWatcher::FileChanges({path(u"src/a.js"_s)}, {}, {}, {path(u"src/a.js"_s)}));
    database.setProject(second.project);
    // How many refreshes it takes is left open; only the end state counts. The further 100 ms give
    // a late result of the replaced project time to arrive and show up in the list.
    QTRY_VERIFY(finished.size() >= 1 && database.state() == Ready);
    QTest::qWait(100);
    QCOMPARE(database.referencedIds(), QStringList{u"underscore"_s});
}

// The two projects are separate objects with equal root, pattern and framework. That bind()
// succeeds for the second one shows that refreshFinished comes even when there is nothing to
// update.
void tst_XrefDatabase::projectSwitchWithTheSameSettingsKeepsTheIndex()
{
    put(u"src/a.js"_s, "t(\"a\")");
    XrefDatabase database;
    ScanProject first = makeScanProject(callPattern, path(u"src"_s));
    bind(database, first.project);
    ScanProject second = makeScanProject(callPattern, path(u"src"_s));
    bind(database, second.project);
    // Nothing changed on disk and nothing was read again, yet the reference is still there.
    QCOMPARE(database.referencedIds(), QStringList{u"a"_s});
}

// The offsets follow from the layout written by lookups(): the lines of a.js start at 0, 50, 80
// and 108, those of b.js at 0 and 30. "common::save" also finds the plain "save" calls, but "save"
// does not find the namespaced call at 50.
void tst_XrefDatabase::lookups_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by path, then offset") << u"save"_s << QStringList{u"a.js:5"_s, u"b.js:10"_s};
    QTest::newRow("optional namespace") << u"common::save"_s << QStringList{u"a.js:5"_s, u"a.js:50"_s, u"b.js:10"_s};
    QTest::newRow("plural suffix, B before b") << u"item_plural"_s << QStringList{u"B.js:0"_s, u"b.js:30"_s};
    QTest::newRow("no plural suffix") << u"item"_s << QStringList{u"B.js:0"_s, u"b.js:30"_s};
    // The id holds a real line break while a.js holds a backslash and an n, so the two match only
    // once the escape has been resolved.
    QTest::newRow("escaped in the source") << u"line\nbreak"_s << QStringList{u"a.js:80"_s};
    QTest::newRow("twice on one line, listed once") << u"twice"_s << QStringList{u"a.js:108"_s};
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("unknown") << u"unknown"_s << QStringList();
}

void tst_XrefDatabase::lookups()
{
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    // Each text a line of its own, as wide as given.
    const auto padded = [](const QByteArray& text, int width) -> QByteArray {
        // The width includes the line break, so each line starts at the sum of the widths before
        // it. A text may have width - 1 bytes at most: the third line of a.js has 27 bytes at
        // width 28, gets no spaces, and puts "twice" at 50 + 30 + 28 = 108.
        return text + QByteArray(width - text.size() - 1, ' ') + '\n';
    };
    put(u"src/B.js"_s, "t(\"item\")");
    // ":save", at offset 97, is in no expected list: one colon is not the delimiter "::", so
    // neither "save" nor "common::save" may find it. The second "twice" starts at 119, on the same
    // line as the first, and is left out.
    put(u"src/a.js"_s,
        padded("     t(\"save\")", 50) + padded("t(\"common::save\")", 30)
            + padded("t(\"line\\nbreak\") t(\":save\")", 28) + "t(\"twice\") t(\"twice\")");
    put(u"src/b.js"_s, padded("          t(\"save\")", 30) + "t(\"item\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    scan.loader->info.mode = FileMode::LanguageDir;
    scan.loader->info.nsDelimiter = u"::"_s;
    scan.loader->info.namespaceOptional = true;
    scan.loader->info.suffixes = {u"_plural"_s};
    XrefDatabase database;
    bind(database, scan.project);
    QCOMPARE(describe(database.references(id)), expected);
}

// The ids come out once each and in code unit order, not in that of a locale: "B" is 66, "a" is 97
// and the letter stored as the bytes C3 A4 is 228.
void tst_XrefDatabase::referencedIdsSortedOnce()
{
    put(u"src/a.js"_s, "t(\"a\") t(\"B\") t(\"a\")");
    put(u"src/b.js"_s, "t(\"a\") t(\"\xc3\xa4\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    XrefDatabase database;
    bind(database, scan.project);
    QCOMPARE(database.referencedIds(), (QStringList{u"B"_s, u"a"_s, u"\u00e4"_s}));
    // The line that uses "a" twice is one place.
    QCOMPARE(describe(database.references(u"a"_s)), (QStringList{u"a.js:0"_s, u"b.js:0"_s}));
}

// The key leaves out the package: "greeting" below "main" is looked up as "greeting". The same
// database is then bound to a gettext project, so the way a key is formed has to follow the
// current project.
void tst_XrefDatabase::sourceKeyForNode()
{
    put(u"src/a.js"_s, "t(\"Open file\") t(\"greeting\")");
    XrefDatabase database;
    ScanProject json = makeScanProject(callPattern, path(u"src"_s));
    treefixture::addPackage(json.project.data(), u"main"_s);
    ConceptNode* greeting = treefixture::addConceptAt(json.project.data(), {u"main"_s, u"greeting"_s});
    ConceptNode* other = treefixture::addConceptAt(json.project.data(), {u"main"_s, u"other"_s});
    bind(database, json.project);
    QCOMPARE(database.sourceKeyForNode(greeting), u"greeting"_s);
    QVERIFY(database.hasReferences(greeting));
    QVERIFY(!database.hasReferences(other));
    QVERIFY(!database.hasReferences(nullptr));

    // gettext: only the message part of a name with plural and context is looked up.
    ScanProject po = makeScanProject(callPattern, path(u"src"_s), u"gettext"_s);
    treefixture::addPackage(po.project.data(), u"main"_s);
    ConceptNode* message = treefixture::addConceptAt(po.project.data(), {u"main"_s, u"Open file | Open files @menu"_s});
    bind(database, po.project);
    QCOMPARE(database.sourceKeyForNode(message), u"Open file"_s);
    QVERIFY(database.hasReferences(message));
}

void tst_XrefDatabase::destroyedWhileRefreshing()
{
    // Two hundred files of about 20 KB, some 4 MB in all, give the refresh enough to do that the
    // database can be destroyed in the middle of it.
    for (int i = 0; i < 200; ++i)
        put(u"src/f%1.js"_s.arg(i), QByteArray(20000, 'x') + "t(\"id\")");
    ScanProject scan = makeScanProject(callPattern, path(u"src"_s));
    auto database = std::make_unique<XrefDatabase>();
    QSignalSpy stateSpy(database.get(), &XrefDatabase::stateChanged);
    database->setProject(scan.project);
    // Let the watcher's scan report, so that the index refresh is under way.
    QTRY_VERIFY(stateSpy.size() >= 1);
    QTest::qWait(5);
    // The project outlives the database here. Getting past this line is the whole check, since a
    // destructor that crashed or never returned would fail the test.
    database.reset();
    QVERIFY(true);
}

// Runs the tests with a QCoreApplication, whose event loop the waits need, and without a GUI.
QTEST_GUILESS_MAIN(tst_XrefDatabase)
#include "tst_xrefdatabase.moc"
