/*
 * Checks the functions that look for language files: by a path pattern, by a framework's
 * extensions, and by reducing paths to their innermost folders. Before each test, init lays out a
 * small tree in a fresh temporary folder, and several tests add files of their own. The rows for
 * folders() use paths that do not exist, which are handled as files. Where a test compares lists
 * and not sets, the order of the results is part of what it fixes.
 */
#include "loaders/gettext/languagefilesearch.h"

#include "model/frameworkinfo.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSEngine>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class tst_LanguageFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void matchingFilesBelowFolder();
    void matchingGivenFiles_data();
    void matchingGivenFiles();
    void folderGivenTwice();
    void folders_data();
    void folders();
    void foldersOfExistingTree();
    void ignoredProjectJsonFiles();
    void canonicalPaths();
    void languageFilesOfProjectFolder();
    void languageFilesByExtensionOrder();
    void languageFilesGivenOneByOne();

private:
    static std::unique_ptr<FrameworkInfo> makeFramework(const QString& extensions, const QString& excludeDirs);
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    void touch(const QString& relative);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_LanguageFileSearch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Holds near misses for the rules under test: .pot beside .po, node_modules_not beside
    // node_modules, a hidden folder and an upper-case extension.
    for (const QString& file : {u"de.po"_s, u"sub/fr.po"_s, u"sub/fr.pot"_s, u"README.md"_s, u"node_modules/x/en.po"_s,
                                u"sub/node_modules_not/it.po"_s, u".hidden/es.po"_s, u"UPPER.PO"_s})
        touch(file);
}

void tst_LanguageFileSearch::touch(const QString& relative)
{
    const QString full = path(relative);
    QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_LanguageFileSearch::matchingFilesBelowFolder()
{
    const QString root = m_dir->path();
    const QStringList found = findMatchingFiles({root}, u"*.po"_s, {u"node_modules"_s});
    // Each folder's files come before its sub-folders, in name order.
    const QStringList expected = {root + u"/UPPER.PO"_s, root + u"/de.po"_s, root + u"/sub/fr.po"_s,
                                  root + u"/sub/node_modules_not/it.po"_s};
    // Sets ignore order, so this holds however the tree is walked. The size check after it catches
    // a file found twice, which a set would hide.
    QCOMPARE(QSet<QString>(found.begin(), found.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(found.size(), expected.size());
}

void tst_LanguageFileSearch::matchingGivenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("taken");

    QTest::newRow("other extension") << u"README.md"_s << u"*.po"_s << false;
    QTest::newRow("upper-case extension") << u"UPPER.PO"_s << u"*.po"_s << true;
    QTest::newRow("longer extension") << u"sub/fr.pot"_s << u"*.po"_s << false;
    // The pattern is held against the whole path: the star in "*.po" spans the folders as well,
    // while a plain "de.po" fits no full path.
    QTest::newRow("bare name matches no whole path") << u"de.po"_s << u"de.po"_s << false;
    QTest::newRow("missing file") << u"missing.po"_s << u"*.po"_s << false;
}

void tst_LanguageFileSearch::matchingGivenFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(bool, taken);
    const QStringList found = findMatchingFiles({path(file)}, pattern, {});
    QCOMPARE(found, taken ? QStringList{path(file)} : QStringList());
}

void tst_LanguageFileSearch::folderGivenTwice()
{
    const QString sub = path(u"sub"_s);
    const QStringList found = findMatchingFiles({sub, path(u"sub/fr.po"_s), sub}, u"*.po"_s, {});
    // Repeated results are not merged: fr.po comes once from each mention of the folder and once
    // for itself, which makes 3, and it.po comes from the two walks.
    QCOMPARE(found.count(path(u"sub/fr.po"_s)), 3);
    QCOMPARE(found.count(path(u"sub/node_modules_not/it.po"_s)), 2);
}

void tst_LanguageFileSearch::folders_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("folders");

    // None of these exist, so each counts as a file.
    QTest::newRow("two folders") << QStringList{u"/p/locales/de/a.json"_s, u"/p/locales/de/b.json"_s,
                                                u"/p/locales/fr/a.json"_s}
                                 << QStringList{u"/p/locales/de/"_s, u"/p/locales/fr/"_s};
    // x.json gives /p/locales/, which contains /p/locales/de/, so just the inner folder is kept.
    QTest::newRow("outer folder goes") << QStringList{u"/p/locales/x.json"_s, u"/p/locales/de/a.json"_s}
                                       << QStringList{u"/p/locales/de/"_s};
    // "/p/de/" occurs within "/q/p/de/" but not at its start, so neither folder contains the
    // other.
    QTest::newRow("same name elsewhere stays")
        << QStringList{u"/p/de/a.po"_s, u"/q/p/de/a.po"_s} << QStringList{u"/p/de/"_s, u"/q/p/de/"_s};
    // The trailing slash keeps "/p/de/" from being a prefix of "/p/de-AT/". As '-' sorts before
    // '/', the longer name comes first.
    QTest::newRow("name prefix is no parent")
        << QStringList{u"/p/de/a.po"_s, u"/p/de-AT/a.po"_s} << QStringList{u"/p/de-AT/"_s, u"/p/de/"_s};
    QTest::newRow("siblings under an outer folder")
        << QStringList{u"/a/x.po"_s, u"/a/b/x.po"_s, u"/a/b-c/x.po"_s, u"/a/c/x.po"_s}
        << QStringList{u"/a/b-c/"_s, u"/a/b/"_s, u"/a/c/"_s};
    QTest::newRow("file at the root") << QStringList{u"/x.po"_s} << QStringList{u"/"_s};
    QTest::newRow("empty") << QStringList() << QStringList();
}

void tst_LanguageFileSearch::folders()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, folders);
    QCOMPARE(FoundLanguageFiles::folders(paths), folders);
}

void tst_LanguageFileSearch::foldersOfExistingTree()
{
    QVERIFY(QDir().mkpath(path(u"a/b/c"_s)));
    const QString root = QFileInfo(m_dir->path()).absoluteFilePath();
    // Existing folders stand for themselves and not for their parent, with or without a trailing
    // slash. a and a/b contain a/b/c and therefore go.
    QCOMPARE(FoundLanguageFiles::folders({path(u"a"_s) + u'/', path(u"a/b/"_s), path(u"a/b/c"_s)}),
             QStringList{root + u"/a/b/c/"_s});
    // sub and sub/fr.po give the same folder, which is listed once. de.po gives the temporary
    // folder itself, which contains sub and so goes.
    QCOMPARE(FoundLanguageFiles::folders({path(u"sub"_s), path(u"sub/fr.po"_s), path(u"de.po"_s)}),
             QStringList{root + u"/sub/"_s});
}

void tst_LanguageFileSearch::ignoredProjectJsonFiles()
{
    const QStringList ignored = ::ignoredProjectJsonFiles();
    QCOMPARE(ignored.size(), 9);
    // A name in this list can match as the end of a longer one: app.metadata.json is left out in
    // languageFilesOfProjectFolder.
    QVERIFY(ignored.contains(u".metadata.json"_s));
    QCOMPARE(excludedFolderNames(), (QStringList{u"node_modules"_s, u"vendor"_s}));
}

void tst_LanguageFileSearch::canonicalPaths()
{
    QVERIFY(QDir().mkpath(path(u"a/b"_s)));
    // The first argument is the existing target, the second the link to create.
    QVERIFY(QFile::link(path(u"a/b"_s), path(u"link"_s)));
    const QDir b(path(u"a/b"_s));
    QVERIFY(canonicalPathsEqual(b, path(u"a/b"_s)));
    QVERIFY(canonicalPathsEqual(b, path(u"a/../a/b/"_s)));
    QVERIFY(canonicalPathsEqual(b, path(u"link"_s)));
    QVERIFY(!canonicalPathsEqual(b, path(u"a"_s)));
    // Equal spelling is not enough: QDir gives an empty canonical path for a missing folder, and
    // such a pair counts as different.
    QVERIFY(!canonicalPathsEqual(QDir(path(u"missing"_s)), path(u"missing"_s)));
}

void tst_LanguageFileSearch::languageFilesOfProjectFolder()
{
    // Needs a file system that tells upper from lower case, as package.json and Package.json would
    // be one file otherwise.
    for (const QString& file :
         {u"proj/src/locales/de.json"_s, u"proj/package.json"_s, u"proj/tsconfig.app.json"_s,
          u"proj/node_modules/lib/en.json"_s, u"proj/vendor/lib/fr.json"_s, u"proj/build/it.json"_s,
          u"proj/app.metadata.json"_s, u"proj/Package.json"_s, u"proj/src/composer.json.de.json"_s})
        touch(file);
    const auto framework = makeFramework(u"['json']"_s, u"['build']"_s);
    const QString root = path(u"proj"_s);
    // Two of the nine files remain. The framework's own list removes build, in addition to
    // node_modules and vendor. Package.json stays because its case differs from the ignored name,
    // while composer.json.de.json goes although the ignored name is just a part of it.
    QCOMPARE(findLanguageFiles({root}, *framework),
             (QStringList{root + u"/Package.json"_s, root + u"/src/locales/de.json"_s}));
}

void tst_LanguageFileSearch::languageFilesByExtensionOrder()
{
    for (const QString& file : {u"x/a.xliff"_s, u"x/b.xlf"_s, u"x/c.xliff"_s, u"x/sub/d.xlf"_s})
        touch(file);
    const auto framework = makeFramework(u"['xlf', 'xliff']"_s, u"[]"_s);
    const QString root = path(u"x"_s);
    // The order of the extensions comes before that of the folders: both .xlf files, even the one
    // in sub, precede the .xliff files of the top folder.
    QCOMPARE(findLanguageFiles({root}, *framework),
             (QStringList{root + u"/b.xlf"_s, root + u"/sub/d.xlf"_s, root + u"/a.xliff"_s, root + u"/c.xliff"_s}));
}

void tst_LanguageFileSearch::languageFilesGivenOneByOne()
{
    const auto framework = makeFramework(u"['po', 'pot']"_s, u"[]"_s);
    // The result follows the framework's extensions, po before pot, and not the order of the
    // arguments. README.md has neither extension and drops out.
    QCOMPARE(findLanguageFiles({path(u"sub/fr.pot"_s), path(u"README.md"_s), path(u"de.po"_s)}, *framework),
             (QStringList{path(u"de.po"_s), path(u"sub/fr.pot"_s)}));
}

// Both arguments are JavaScript array literals as text and go into the script unchanged. The
// framework reads the value while the local engine still exists, as a QJSValue is of no use after
// its engine is gone.
std::unique_ptr<FrameworkInfo> tst_LanguageFileSearch::makeFramework(const QString& extensions,
                                                                     const QString& excludeDirs)
{
    QJSEngine engine;
    const QJSValue info = engine.evaluate(u"({'file-mode': 'language-file', formats: {default: {}}, "
                                          "'file-extensions': "_s
                                          + extensions + u", 'exclude-dirs': "_s + excludeDirs + u"})"_s);
    auto framework = std::make_unique<FrameworkInfo>();
    framework->readInfo(info, u"test"_s);
    return framework;
}

QTEST_GUILESS_MAIN(tst_LanguageFileSearch)
#include "tst_languagefilesearch.moc"
