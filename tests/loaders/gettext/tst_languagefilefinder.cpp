/*
 * Checks how LanguageFileFinder turns dropped or picked paths into a ranked list of language
 * files, with a language, score and display path for each. Tests of drops get a project from
 * makeProject, fill the tables of the FakeLoader it leaves in m_loader, then hand paths to the
 * finder and compare its entries. That order matters, as makeProject puts a new loader with empty
 * tables in place of the last one. The catalogue tests write real PO files instead and read them
 * through FileLoaderPO. Some tests call the free functions or LanguageCodes directly.
 */
#include "loaders/gettext/languagefilefinder.h"

#include "core/error.h"
#include "loaders/gettext/fileloaderpo.h"
#include "loaders/gettext/languagecodes.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/frameworkinfo.h"
#include "model/ifileloader.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/gfilename.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSEngine>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Answers inspections from tables instead of reading the files.
class FakeLoader : public IFileLoader
{
public:
    // The parentheses in the script make the braces an object literal; without them JavaScript
    // would read a block. The mode is pasted between quotes, so it must hold no quote itself. The
    // engine ends with the constructor, while info lives on.
    explicit FakeLoader(const QString& fileMode)
    {
        QJSEngine engine;
        info.readInfo(
            engine.evaluate(u"({'file-mode': '"_s + fileMode
                            + u"', formats: {default: {}}, 'file-extensions': ['po', 'json', 'properties']})"_s),
            u"test"_s);
    }

    FrameworkInfo info;
    // Keyed by full path. A path without an entry still passes inspection but gives an empty
    // target language, which leaves the finder with what the path tells, such as de-DE for de.po.
    QHash<QString, QString> targetLanguages;
    // Paths in this set make an inspection return false, those in the next one make it throw. A
    // path in both would throw, as that set is asked first.
    QSet<QString> failing;
    QSet<QString> throwing;
    // Failing and throwing calls count too, since the counter goes up before either check.
    int inspections = 0;

    IFrameworkInfo* frameworkInfo() override { return &info; }
    bool inspectTranslationFile(const QString& path, const QString&, QString& sourceLanguage, QString& targetLanguage,
                                QString& format, bool& textIds) override
    {
        ++inspections;
        // Set before the failure checks, so a failed inspection leaves en-US behind in the
        // caller's variable. The entries of failed files must still have an empty source language,
        // which shows that the finder does not take the value over.
        sourceLanguage = u"en-US"_s;
        if (throwing.contains(path))
            throw Error(u"broken"_s, path, 3);
        if (failing.contains(path))
            return false;
        targetLanguage = targetLanguages.value(path);
        format = u"po"_s;
        textIds = true;
        return true;
    }
    // Files whose IDs are texts in a language to detect: the text of each.
    QHash<QString, QString> sourceTexts;
    bool inspectTranslationFileText(const QString& path, const QString& encoding, QString& sourceLanguage,
                                    QString& sourceText, QString& targetLanguage, QString& format,
                                    bool& textIds) override
    {
        // The plain inspection overwrites sourceLanguage with en-US, so the caller's value is kept
        // here and put back for a file that has a text. Such a file hands out its text in place of
        // a declared language; the others give en-US and an empty text.
        const QString given = sourceLanguage;
        sourceText = QString();
        if (!inspectTranslationFile(path, encoding, sourceLanguage, targetLanguage, format, textIds))
            return false;
        if (sourceTexts.contains(path)) {
            sourceLanguage = given;
            sourceText = sourceTexts.value(path);
        }
        return true;
    }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

} // namespace

class tst_LanguageFileFinder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and again before each row of a data-driven one,
    // so no row sees the files of another.
    void init();
    void dropRanksFiles();
    void settingsBesideNamedFamilies_data();
    void settingsBesideNamedFamilies();
    void dropKeepsKnownFilesApart();
    void pickReplacesEverything();
    void failedInspectionCostsOnlyThatFile();
    void wordScores_data();
    void wordScores();
    void equalScoresByPath();
    void languageDirMode();
    void displayPathOutsideRoot();
    void projectRoot();
    void customLanguagesOfProject();
    void sourceLanguageOfDrop_data();
    void sourceLanguageOfDrop();
    void sourceLanguageOfTwoDrops();
    void mostFrequentString_data();
    void mostFrequentString();
    void preferredSourceLanguage_data();
    void preferredSourceLanguage();
    void gettextCatalogueNames_data();
    void gettextCatalogueNames();
    void cataloguesOfLanguagesTheTableLacks_data();
    void cataloguesOfLanguagesTheTableLacks();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    /// Files for the specs: "-" declares en-US, "?" holds a text too short to tell, a language
    /// ("de") holds that language's text, and "de#2" another text of it.
    QStringList sourceFiles(const QStringList& specs, const QString& folder);
    /// The most common source language of the files with every file's language detected.
    QString everyLanguageDetected(const QStringList& files, const QHash<QString, QString>& texts);
    // Creates an empty file and the folders above it. With no content, what is found out about it
    // comes from its path and the fake loader's tables.
    void touch(const QString& relative);
    /// A catalogue below po/ that declares the language (none when empty).
    void writeCatalogue(const QString& file, const QString& declared);
    /// The one entry a drop of po/ gives (an empty one when there are others or none).
    FoundLanguageFile onlyCatalogue() const;
    // Has to run before a test uses m_loader, which is null until the first call. Whatever was put
    // into the loader's tables before a later call has to be put in again.
    QSharedPointer<Project> makeProject(const QString& fileMode = u"language-file"_s);

    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<FakeLoader> m_loader;
};

void tst_LanguageFileFinder::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder from
    // disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_LanguageFileFinder::touch(const QString& relative)
{
    const QString full = path(relative);
    // A failing QVERIFY in a helper returns from the helper alone: the test is marked as failed
    // but goes on with its next line.
    QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QSharedPointer<Project> tst_LanguageFileFinder::makeProject(const QString& fileMode)
{
    m_loader.reset(new FakeLoader(fileMode));
    return QSharedPointer<Project>(new Project(m_loader));
}

// Ranks three files by how much speaks for them. fr/messages.po gets 30, made up of 20 for the
// language in its path and 10 for the word in "locales". de.po gets 20 more, as the loader also
// names its target language, and readme.po has just the 10 for the folder.
void tst_LanguageFileFinder::dropRanksFiles()
{
    // The fake framework lists json among its extensions, yet package.json is not counted as a
    // language file. It marks p/app as the project root, which is why the display paths begin at
    // locales.
    touch(u"p/app/package.json"_s);
    touch(u"p/app/locales/de.po"_s);
    touch(u"p/app/locales/fr/messages.po"_s);
    touch(u"p/app/locales/readme.po"_s);
    LanguageFileFinder finder(makeProject());
    // Has to follow makeProject, which creates the loader, and precede the drop, which asks it.
    m_loader->targetLanguages.insert(path(u"p/app/locales/de.po"_s), u"de-DE"_s);

    const QStringList files = finder.findLanguageFilesForProject({path(u"p"_s)});
    QCOMPARE(files.size(), 3);
    finder.addDroppedFiles(files);

    const QList<FoundLanguageFile> entries = finder.entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).displayPath, u".../locales/de.po"_s);
    QCOMPARE(entries.at(0).language, u"de-DE"_s);
    QCOMPARE(entries.at(0).score, 50);
    QCOMPARE(entries.at(1).displayPath, u".../locales/fr/messages.po"_s);
    QCOMPARE(entries.at(1).language, u"fr-FR"_s);
    QCOMPARE(entries.at(1).score, 30);
    QCOMPARE(entries.at(2).language, QString());
    QCOMPARE(entries.at(2).score, 10);
    QCOMPARE(finder.mostCommonSourceLanguage(), u"en-US"_s);
    QCOMPARE(finder.mostCommonFormat(), u"po"_s);
    QVERIFY(finder.firstEntryFlag());
    // paths() reports dropped files that the project already has, and this project has none.
    QVERIFY(finder.paths(false).isEmpty());
}

void tst_LanguageFileFinder::settingsBesideNamedFamilies_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("offered");

    // Spring's own settings beside its message bundles, whose texts both look English.
    const QString resources = u"spring/src/main/resources/"_s;
    QTest::newRow("spring") << QStringList{resources + u"application.properties"_s,
                                           resources + u"messages.properties"_s,
                                           resources + u"messages_de.properties"_s,
                                           resources + u"messages_fr.properties"_s}
                            << QStringList{resources + u"messages.properties"_s,
                                           resources + u"messages_de.properties"_s,
                                           resources + u"messages_fr.properties"_s};
    // There is no labels.properties, so the family lacks a base file. app.properties still goes,
    // although it lies in another folder.
    QTest::newRow("settings elsewhere in the drop")
        << QStringList{u"s/config/app.properties"_s, u"s/i18n/labels_en_GB.properties"_s,
                       u"s/i18n/labels_de_DE.properties"_s}
        << QStringList{u"s/i18n/labels_de_DE.properties"_s, u"s/i18n/labels_en_GB.properties"_s};
    // A dot can part base and language just as an underscore does. messages.json stays as the
    // base's own file, config.json goes.
    QTest::newRow("dotted names") << QStringList{u"t/messages.json"_s, u"t/messages.de.json"_s, u"t/config.json"_s}
                                  << QStringList{u"t/messages.de.json"_s, u"t/messages.json"_s};
    // Files named by their language alone make no family: the template stays.
    QTest::newRow("languages only") << QStringList{u"po/pt_BR.po"_s, u"po/de.po"_s, u"po/template.po"_s}
                                    << QStringList{u"po/de.po"_s, u"po/pt_BR.po"_s, u"po/template.po"_s};
    // messages_de.po makes a family with the base "messages", so notes.po goes. strings.po is
    // named differently too, but its folder fr shows a language.
    QTest::newRow("language in the folder") << QStringList{u"l/messages_de.po"_s, u"l/fr/strings.po"_s, u"l/notes.po"_s}
                                            << QStringList{u"l/fr/strings.po"_s, u"l/messages_de.po"_s};
}

// Where the languages' files are named after a base, the base's own file holds the default
// language and a file of another name that shows no language is none of the languages.
void tst_LanguageFileFinder::settingsBesideNamedFamilies()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, offered);
    LanguageFileFinder finder(makeProject());
    QStringList paths;
    for (const QString& file : std::as_const(files)) {
        touch(file);
        paths << path(file);
        // The loader takes every text for English, the settings' as much as the messages'.
        const QString name = QFileInfo(file).completeBaseName();
        // completeBaseName cuts off the last suffix alone: messages.de.json gives "messages.de"
        // and gets no table entry, while messages.json gives "messages" and is set to en-US. A
        // bare de.po is set to en-US as well.
        if (!name.contains(u'_') && !name.contains(u'.'))
            m_loader->targetLanguages.insert(path(file), u"en-US"_s);
    }
    finder.addDroppedFiles(paths);
    QStringList found;
    for (const FoundLanguageFile& entry : finder.entries())
        found << QDir(m_dir->path()).relativeFilePath(entry.path);
    // The finder orders by score, so the paths are sorted here and the rows list theirs in the
    // same order. In it '.' comes before '_', which puts messages.properties ahead of
    // messages_de.properties.
    found.sort();
    QCOMPARE(found, offered);
}

// Drops three paths on a project that has de.po twice and elsewhere.po once. The duplicates on
// both sides shrink to one reported path, fr.po becomes the one entry, and elsewhere.po is not
// reported because it was not dropped.
void tst_LanguageFileFinder::dropKeepsKnownFilesApart()
{
    touch(u"w/de.po"_s);
    touch(u"w/fr.po"_s);
    const QSharedPointer<Project> project = makeProject();
    auto* package = new TranslationPackage(project.data());
    project->translationPackages()->appendWithoutUndo(static_cast<Property*>(package));
    for (const QString& file : {path(u"w/de.po"_s), path(u"w/de.po"_s), path(u"elsewhere.po"_s)}) {
        auto* url = new TranslationUrl(project.data());
        url->pathProperty()->setValueWithoutUndo(GFileName(file));
        package->translationUrls()->appendWithoutUndo(static_cast<Property*>(url));
    }

    LanguageFileFinder finder(project);
    finder.addDroppedFiles({path(u"w/de.po"_s), path(u"w/fr.po"_s), path(u"w/de.po"_s)});
    QCOMPARE(finder.entries().size(), 1);
    QCOMPARE(finder.entries().first().path, path(u"w/fr.po"_s));
    QCOMPARE(finder.paths(false), QStringList{path(u"w/de.po"_s)});
    // With true, paths() gives the shortened display paths, with false the full ones.
    QCOMPARE(finder.paths(true), QStringList{u".../de.po"_s});
}

// A picked file becomes the entry even when the project has it already, and the known files
// reported by an earlier drop are forgotten.
void tst_LanguageFileFinder::pickReplacesEverything()
{
    touch(u"p/app/package.json"_s);
    touch(u"p/app/locales/de.po"_s);
    const QSharedPointer<Project> project = makeProject();
    auto* package = new TranslationPackage(project.data());
    project->translationPackages()->appendWithoutUndo(static_cast<Property*>(package));
    auto* url = new TranslationUrl(project.data());
    url->pathProperty()->setValueWithoutUndo(GFileName(path(u"p/app/locales/de.po"_s)));
    package->translationUrls()->appendWithoutUndo(static_cast<Property*>(url));

    LanguageFileFinder finder(project);
    finder.addDroppedFiles({path(u"p/app/locales/de.po"_s)});
    QCOMPARE(finder.paths(false).size(), 1);

    finder.addPickedFile(path(u"p/app/locales/de.po"_s));
    QCOMPARE(finder.entries().size(), 1);
    // The folder locales is missing from the display path although package.json lies above it: a
    // picked file is shown relative to its own folder, not to the project root.
    QCOMPARE(finder.entries().first().displayPath, u".../de.po"_s);
    QCOMPARE(finder.entries().first().language, u"de-DE"_s);
    QVERIFY(finder.paths(false).isEmpty());
    QVERIFY(finder.paths(true).isEmpty());

    // A bare name has no folder to shorten, so no dots stand in front of it.
    finder.addPickedFile(u"de.po"_s);
    QCOMPARE(finder.entries().first().displayPath, u"de.po"_s);
}

// The files are not created, since the fake loader answers by path without opening them.
void tst_LanguageFileFinder::failedInspectionCostsOnlyThatFile()
{
    const QStringList files = {path(u"i18n/bad.po"_s), path(u"i18n/broken.po"_s), path(u"other/de.po"_s)};
    LanguageFileFinder finder(makeProject());
    m_loader->failing.insert(files.at(0));
    m_loader->throwing.insert(files.at(1));
    finder.addDroppedFiles(files);

    // Three calls for three files: neither the false result nor the exception ends the drop.
    QCOMPARE(m_loader->inspections, 3);
    const QList<FoundLanguageFile> entries = finder.entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).path, files.at(2));
    QCOMPARE(entries.at(0).score, 20);
    for (int i : {1, 2}) {
        // This fits 10 for "i18n" in the path less 20 for the failed inspection. other/de.po has
        // 20 for its language and so comes first, although it was dropped last.
        QCOMPARE(entries.at(i).score, -10);
        QCOMPARE(entries.at(i).language, QString());
        QCOMPARE(entries.at(i).sourceLanguage, QString());
    }
    // The two failed files have equal scores, so the path decides: "bad" sorts before "broken".
    QCOMPARE(entries.at(1).path, files.at(0));
}

void tst_LanguageFileFinder::wordScores_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("score");

    // 20 for the language de, and 10 each for "translation" and "i18n". The word "translate" is
    // not contained in "translations", so it adds nothing.
    QTest::newRow("two words") << u"x/translations/i18n/de.po"_s << 40;
    QTest::newRow("case-insensitive") << u"x/Locale/de.po"_s << 30;
    // Both folders hold the same word, "locale", which counts once: 20 + 10.
    QTest::newRow("once per word") << u"x/locale/locales/de.po"_s << 30;
    // One folder name holds six different words, which give 60 on top of the 20 for the language.
    QTest::newRow("all words") << u"x/translate-translation-i18n-intl-language-locale/de.po"_s << 20 + 60;
    QTest::newRow("none") << u"x/y/readme.po"_s << 0;
}

void tst_LanguageFileFinder::wordScores()
{
    QFETCH(QString, file);
    QFETCH(int, score);
    LanguageFileFinder finder(makeProject());
    // A second file below x/ keeps the words of the first in its display path.
    finder.addDroppedFiles({path(file), path(u"x/other.po"_s)});
    // The entries come sorted by score, so the file in question is found by its path and not by
    // its position.
    for (const FoundLanguageFile& entry : finder.entries()) {
        if (entry.path == path(file))
            QCOMPARE(entry.score, score);
    }
}

// The three files score alike, as each shows a language and no folder holds a scoring word. The
// path then decides, so x/a comes before x/b although it was dropped later.
void tst_LanguageFileFinder::equalScoresByPath()
{
    LanguageFileFinder finder(makeProject());
    finder.addDroppedFiles({path(u"x/b/de.po"_s), path(u"x/a/de.po"_s), path(u"x/c/fr.po"_s)});
    QStringList order;
    for (const FoundLanguageFile& entry : finder.entries())
        order.append(entry.path);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(order, (QStringList{path(u"x/a/de.po"_s), path(u"x/b/de.po"_s), path(u"x/c/fr.po"_s)}));
}

// In this mode a language is a folder and not a file: the five JSON files give two entries, one
// for de and one for fr.
void tst_LanguageFileFinder::languageDirMode()
{
    for (const QString& file : {u"d/locales/de/a.json"_s, u"d/locales/de/b.json"_s, u"d/locales/de/c.json"_s,
                                u"d/locales/fr/a.json"_s, u"d/locales/fr/b.json"_s})
        touch(file);
    LanguageFileFinder finder(makeProject(u"language-dir"_s));
    const QStringList folders = finder.findLanguageFilesForProject({path(u"d"_s)});
    const QString root = QFileInfo(path(u"d"_s)).absoluteFilePath();
    QCOMPARE(folders, (QStringList{root + u"/locales/de/"_s, root + u"/locales/fr/"_s}));

    finder.addDroppedFiles(folders);
    // Folders are not handed to the loader, so the language below is taken from the folder's name.
    QCOMPARE(m_loader->inspections, 0);
    QCOMPARE(finder.entries().size(), 2);
    QCOMPARE(finder.entries().at(0).displayPath, u".../de/"_s);
    QCOMPARE(finder.entries().at(0).language, u"de-DE"_s);
    // The display path begins below locales, the folder both entries share, so that word earns
    // nothing and the 20 for the language remain.
    QCOMPARE(finder.entries().at(0).score, 20);
    QVERIFY(!finder.firstEntryFlag());
}

// The root works with and without a trailing slash. A path that does not lie below it, or an empty
// root, leaves the path as it is.
void tst_LanguageFileFinder::displayPathOutsideRoot()
{
    LanguageFileFinder finder(makeProject());
    QCOMPARE(finder.displayPath(u"/home/u/app/src/i18n/de.po"_s, u"/home/u/app"_s), u".../src/i18n/de.po"_s);
    QCOMPARE(finder.displayPath(u"/home/u/app/src/de.po"_s, u"/home/u/app/"_s), u".../src/de.po"_s);
    QCOMPARE(finder.displayPath(u"/other/de.po"_s, u"/home/u/app"_s), u"/other/de.po"_s);
    QCOMPARE(finder.displayPath(u"/other/de.po"_s, QString()), u"/other/de.po"_s);
    // Asking for a display path does not set the flag; in dropRanksFiles it is set after a drop of
    // inspected files.
    QVERIFY(!finder.firstEntryFlag());
}

// The search climbs from a path to a folder that holds a project file, but stops short of the
// folder given as second argument.
void tst_LanguageFileFinder::projectRoot()
{
    touch(u"home/package.json"_s);
    QVERIFY(QDir().mkpath(path(u"home/a/b"_s)));
    const QString home = path(u"home"_s);
    // package.json lies in home itself, which does not count, neither when the search comes up
    // from below nor when it starts there.
    QCOMPARE(findProjectRoot(path(u"home/a/b"_s), home), QString());
    QCOMPARE(findProjectRoot(home, home), QString());
    QCOMPARE(findProjectRoot(QString(), home), QString());

    // Marks a folder below home, so from here on the same searches succeed.
    touch(u"home/a/composer.json"_s);
    touch(u"home/a/b/x.po"_s);
    const QString expected = QFileInfo(path(u"home/a"_s)).absoluteFilePath();
    QCOMPARE(findProjectRoot(path(u"home/a/b/x.po"_s), home), expected);
    // The starting path need not exist: the folders above it are searched all the same.
    QCOMPARE(findProjectRoot(path(u"home/a/b/missing.po"_s), home), expected);
    QCOMPARE(findProjectRoot(path(u"home/a/b"_s), home), expected);
}

void tst_LanguageFileFinder::customLanguagesOfProject()
{
    const QSharedPointer<Project> project = makeProject();
    auto* custom = new CustomLanguage(project.data());
    custom->nameProperty()->setValueWithoutUndo(u"Klingon"_s);
    custom->codeProperty()->setValueWithoutUndo(u"tlh-KL"_s);
    project->editorConfiguration()->customLanguages()->appendWithoutUndo(static_cast<Property*>(custom));

    const LanguageCodes codes = LanguageCodes::forProject(project);
    // The built-in table has 200 codes and the project's own language makes 201. The last two
    // checks show that the addition stays with this object: a default one and one for a null
    // project still have 200.
    QCOMPARE(codes.codes().size(), 201);
    QCOMPARE(codes.languageName(u"TLH-kl"_s), u"Klingon"_s);
    // Neither case nor the underscore hinders the lookup, and the result is spelled as the project
    // spells it: tlh_kl becomes tlh-KL.
    QCOMPARE(codes.normalizeCode(u"tlh_kl"_s), u"tlh-KL"_s);
    QCOMPARE(LanguageCodes().codes().size(), 200);
    QCOMPARE(LanguageCodes::forProject(nullptr).codes().size(), 200);
}

// Creates one numbered file per spec and enters its text in m_loader, so makeProject has to run
// first. Equal specs give equal texts, which lets a row decide how files group: three times "de"
// is one text, "de#1" and "de#2" are two.
QStringList tst_LanguageFileFinder::sourceFiles(const QStringList& specs, const QString& folder)
{
    static const QHash<QString, QString> sentences = {
        {u"en"_s,
         u"The quick brown fox jumps over the lazy dog while the children are playing in the garden behind the old house"_s},
        {u"de"_s,
         u"Der schnelle braune Fuchs springt über den faulen Hund, während die Kinder im Garten hinter dem alten Haus spielen"_s},
        {u"fr"_s,
         u"Le renard brun rapide saute par-dessus le chien paresseux pendant que les enfants jouent dans le jardin derrière la vieille maison"_s},
    };
    QStringList files;
    for (qsizetype i = 0; i < specs.size(); ++i) {
        const QString file = folder + u'/' + QString::number(i) + u".po"_s;
        touch(file);
        const QString full = path(file);
        const QString spec = specs.at(i);
        if (spec == u"?"_s) {
            m_loader->sourceTexts.insert(full, u"ok"_s);
        } else if (spec != u"-"_s) {
            // "de#2" gives the language "de" and the ending "2", which is added to the German
            // sentence. A plain "de" adds just the blank.
            const QString language = spec.section(u'#', 0, 0);
            m_loader->sourceTexts.insert(full, sentences.value(language) + u' ' + spec.section(u'#', 1));
        }
        files.append(full);
    }
    return files;
}

// Gives the result that a drop is measured against: the files go through examineFile one by one,
// and the languages found are counted afterwards.
QString tst_LanguageFileFinder::everyLanguageDetected(const QStringList& files, const QHash<QString, QString>& texts)
{
    LanguageFileFinder finder(makeProject());
    // The call above has replaced the loader, so the texts are entered again. Callers have to pass
    // a copy of them, because a reference into the previous loader could dangle by now.
    m_loader->sourceTexts = texts;
    QStringList languages;
    for (const QString& file : files)
        languages.append(finder.examineFile(file, path(QString())).sourceLanguage);
    // The leading colons pick the free function; the plain name would mean the test function of
    // this class.
    return ::mostFrequentString(languages);
}

void tst_LanguageFileFinder::sourceLanguageOfDrop_data()
{
    QTest::addColumn<QStringList>("specs");
    QTest::addColumn<QString>("language");

    QTest::newRow("one file") << QStringList{u"de"_s} << u"de"_s;
    QTest::newRow("one text in every file") << QStringList(5, u"fr"_s) << u"fr"_s;
    // The English files share one text and form the largest group, yet the four German texts count
    // one each and win by 4 to 3.
    QTest::newRow("small groups outnumber the largest")
        << QStringList{u"en"_s, u"en"_s, u"en"_s, u"de#1"_s, u"de#2"_s, u"de#3"_s, u"de#4"_s} << u"de"_s;
    // Four English files against two German and one French: the other three together cannot reach
    // four, whatever their languages are.
    QTest::newRow("largest group wins by one")
        << QStringList{u"en"_s, u"en"_s, u"en"_s, u"en"_s, u"de#1"_s, u"de#2"_s, u"fr#1"_s} << u"en"_s;
    QTest::newRow("equal counts to the smaller code") << QStringList{u"fr"_s, u"fr"_s, u"de#1"_s, u"de#2"_s} << u"de"_s;
    // A "-" file has no text and keeps the loader's en-US, so English has 3 against 2 for German
    // and 1 for French.
    QTest::newRow("declared languages count")
        << QStringList{u"-"_s, u"-"_s, u"-"_s, u"de"_s, u"de"_s, u"fr"_s} << u"en"_s;
    // Three files without a detectable language outnumber the two German ones, and so the answer
    // is empty and not German.
    QTest::newRow("texts that tell none count as none")
        << QStringList{u"?"_s, u"?"_s, u"?"_s, u"de#1"_s, u"de#2"_s} << QString();
    QTest::newRow("no texts") << QStringList{u"-"_s, u"-"_s} << u"en"_s;
}

void tst_LanguageFileFinder::sourceLanguageOfDrop()
{
    QFETCH(QStringList, specs);
    QFETCH(QString, language);

    // Called for the loader it stores in m_loader, which sourceFiles fills; the project itself is
    // not used.
    makeProject();
    const QStringList files = sourceFiles(specs, u"drop"_s);
    // A copy, since both makeProject calls that follow replace the loader that holds the original.
    const QHash<QString, QString> texts = m_loader->sourceTexts;
    const QString expected = everyLanguageDetected(files, texts);
    // The rows name the bare language, so a region in the detected code is cut off before the
    // comparison.
    QCOMPARE(expected.section(u'-', 0, 0), language);

    LanguageFileFinder finder(makeProject());
    m_loader->sourceTexts = texts;
    finder.addDroppedFiles(files);
    QCOMPARE(finder.mostCommonSourceLanguage(), expected);
    // What was detected is what a detection of every file gives.
    for (const FoundLanguageFile& entry : finder.entries()) {
        // An entry can be left without a source language, for instance when its text tells none,
        // so the comparison covers just those that have one.
        if (!entry.sourceLanguage.isEmpty())
            QCOMPARE(entry.sourceLanguage, finder.examineFile(entry.path, path(QString())).sourceLanguage);
    }
}

void tst_LanguageFileFinder::sourceLanguageOfTwoDrops()
{
    // The first drop is settled by its English files without its German one; with the second
    // drop's German files, that one decides.
    makeProject();
    // The three English files share one text, and the single German file cannot overturn three.
    const QStringList first = sourceFiles({u"en"_s, u"en"_s, u"en"_s, u"de#0"_s}, u"first"_s);
    // Needs a folder of its own, because sourceFiles numbers from 0 in each call and would
    // otherwise name the first drop's 0.po and 1.po again.
    const QStringList second = sourceFiles({u"de#1"_s, u"de#2"_s}, u"second"_s);
    const QHash<QString, QString> texts = m_loader->sourceTexts;
    const QString expected = everyLanguageDetected(first + second, texts);
    // Both drops together hold three English and three German files, and the tie goes to the
    // smaller code, "de" before "en".
    QCOMPARE(expected.section(u'-', 0, 0), u"de"_s);

    LanguageFileFinder finder(makeProject());
    m_loader->sourceTexts = texts;
    finder.addDroppedFiles(first);
    QCOMPARE(finder.mostCommonSourceLanguage().section(u'-', 0, 0), u"en"_s);
    finder.addDroppedFiles(second);
    QCOMPARE(finder.mostCommonSourceLanguage(), expected);
}

void tst_LanguageFileFinder::mostFrequentString_data()
{
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QString>("result");

    // Empty strings count like other values: two of them beat one de-DE and one en-US.
    QTest::newRow("empty strings win") << QStringList{u"de-DE"_s, u""_s, u""_s, u"en-US"_s} << u""_s;
    QTest::newRow("tie: smaller") << QStringList{u"fr-FR"_s, u"de-DE"_s} << u"de-DE"_s;
    QTest::newRow("most frequent") << QStringList{u"a"_s, u"b"_s, u"b"_s, u"c"_s, u"c"_s, u"c"_s} << u"c"_s;
    QTest::newRow("none") << QStringList() << QString();
}

void tst_LanguageFileFinder::mostFrequentString()
{
    QFETCH(QStringList, strings);
    QFETCH(QString, result);
    QCOMPARE(::mostFrequentString(strings), result);
}

void tst_LanguageFileFinder::preferredSourceLanguage_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("result");

    // The function's own ranking decides and not the order of the list, so de-DE wins although it
    // comes second.
    QTest::newRow("earlier in the preference") << QStringList{u"fr-FR"_s, u"de-DE"_s} << u"de-DE"_s;
    QTest::newRow("none preferred") << QStringList{u"pl-PL"_s} << QString();
    // Letter case counts in the comparison, so en-us matches no preferred code and pt-BR is
    // chosen.
    QTest::newRow("exact case") << QStringList{u"en-us"_s, u"pt-BR"_s} << u"pt-BR"_s;
}

void tst_LanguageFileFinder::preferredSourceLanguage()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, result);
    QCOMPARE(::preferredSourceLanguage(codes), result);
}

void tst_LanguageFileFinder::gettextCatalogueNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("language");

    // As the catalogues of a desktop toolkit name and declare themselves.
    QTest::newRow("bare sr is Cyrillic") << u"sr.po"_s << u"sr"_s << u"sr-Cyrl-RS"_s;
    // The script comes from the file name here, since the declared sr says nothing about it.
    QTest::newRow("@latin, declaring only sr") << u"sr@latin.po"_s << u"sr"_s << u"sr-Latn-RS"_s;
    QTest::newRow("bare uz is Latin") << u"uz.po"_s << u"uz"_s << u"uz-Latn-UZ"_s;
    QTest::newRow("@cyrillic") << u"uz@cyrillic.po"_s << u"uz@cyrillic"_s << u"uz-Cyrl-UZ"_s;
    QTest::newRow("bare ky is Kyrgyzstan") << u"ky.po"_s << u"ky"_s << u"ky-KG"_s;
    QTest::newRow("bare ku, without an alias") << u"ku.po"_s << u"ku"_s << u"ku-TR"_s;
    QTest::newRow("bare ti, the table's one code") << u"ti.po"_s << u"ti"_s << u"ti-ER"_s;
    QTest::newRow("undeclared bare syr") << u"syr.po"_s << QString() << u"syr-SY"_s;
    // The name x.po shows no language, so this row and the next rest on the declaration alone.
    QTest::newRow("region and script") << u"x.po"_s << u"sr_RS@latin"_s << u"sr-Latn-RS"_s;
    QTest::newRow("region without script") << u"x.po"_s << u"sr_RS"_s << u"sr-Cyrl-RS"_s;
    // Name and declaration agree on the language, so the name may add the region that the
    // declaration lacks.
    QTest::newRow("region from the name") << u"pt_BR.po"_s << u"pt"_s << u"pt-BR"_s;
    QTest::newRow("bare pt stays Portugal") << u"pt.po"_s << u"pt"_s << u"pt-PT"_s;
    // Here name and declaration disagree, and the declaration wins.
    QTest::newRow("other language in the name") << u"de.po"_s << u"fr"_s << u"fr-FR"_s;
    QTest::newRow("undeclared bare sr") << u"sr.po"_s << QString() << u"sr-Cyrl-RS"_s;
    QTest::newRow("undeclared, folder above LC_MESSAGES")
        << u"locale/sr@latin/LC_MESSAGES/app.po"_s << QString() << u"sr-Latn-RS"_s;
}

void tst_LanguageFileFinder::writeCatalogue(const QString& file, const QString& declared)
{
    const QString full = path(u"po/"_s + file);
    QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile po(full);
    QVERIFY(po.open(QIODevice::WriteOnly));
    // The doubled backslashes write the two characters of a PO escape, while the single ones end a
    // line of the file.
    QByteArray text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    // The Language line belongs to the header entry, so it has to be added before the blank line
    // that sets off the first message.
    if (!declared.isEmpty())
        text += "\"Language: " + declared.toUtf8() + "\\n\"\n";
    po.write(text + "\nmsgid \"Open\"\nmsgstr \"\"\n");
}

FoundLanguageFile tst_LanguageFileFinder::onlyCatalogue() const
{
    LanguageFileFinder finder(
        QSharedPointer<Project>(new Project(QSharedPointer<IFileLoader>(new FileLoaderPO(u"gettext"_s)))));
    finder.addDroppedFiles(finder.findLanguageFilesForProject({path(u"po"_s)}));
    // With no entry or several, the empty result makes the callers' comparisons fail, as their
    // rows expect a language or a custom code.
    return finder.entries().size() == 1 ? finder.entries().first() : FoundLanguageFile();
}

void tst_LanguageFileFinder::gettextCatalogueNames()
{
    QFETCH(QString, file);
    QFETCH(QString, declared);
    QFETCH(QString, language);
    writeCatalogue(file, declared);
    const FoundLanguageFile found = onlyCatalogue();
    QCOMPARE(found.language, language);
    QVERIFY(found.customCode.isEmpty());
    // The table's alias is left as it is for every other use.
    QCOMPARE(LanguageCodes().normalizeCode(u"sr"_s), u"sr-Latn-RS"_s);
}

// Catalogues of languages the table lacks, as a desktop toolkit names and declares them: no
// code of the table (the bare language a path guess finds in "be@latin" is another one), but
// a custom language of their own.
void tst_LanguageFileFinder::cataloguesOfLanguagesTheTableLacks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("name");
    QTest::newRow("ast") << u"ast.po"_s << u"ast"_s << u"ast"_s << u"Asturian"_s;
    // With nothing declared, the code comes from the file name.
    QTest::newRow("eo, undeclared") << u"eo.po"_s << QString() << u"eo"_s << u"Esperanto"_s;
    QTest::newRow("ca@valencia") << u"ca@valencia.po"_s << u"ca-valencia"_s << u"ca-valencia"_s
                                 << u"Catalan (valencia)"_s;
    // The modifier latin turns into the script subtag Latn in the code but stays as written in the
    // name. Modifiers such as ije and shaw are kept unchanged in both.
    QTest::newRow("be@latin") << u"be@latin.po"_s << u"be@latin"_s << u"be-Latn"_s << u"Belarusian (latin)"_s;
    QTest::newRow("sr@ije") << u"sr@ije.po"_s << u"sr@ije"_s << u"sr-ije"_s << u"Serbian (ije)"_s;
    // A region is joined to the language's name with a dash, whereas a modifier stands in
    // parentheses.
    QTest::newRow("az_IR") << u"az_IR.po"_s << u"az_IR"_s << u"az-IR"_s << u"Azerbaijani - Iran"_s;
    QTest::newRow("en@shaw") << u"en@shaw.po"_s << u"en@shaw"_s << u"en-shaw"_s << u"English (shaw)"_s;
    QTest::newRow("folder above LC_MESSAGES")
        << u"locale/nds/LC_MESSAGES/gtk30.po"_s << u"nds"_s << u"nds"_s << u"Low German"_s;
}

void tst_LanguageFileFinder::cataloguesOfLanguagesTheTableLacks()
{
    QFETCH(QString, file);
    QFETCH(QString, declared);
    QFETCH(QString, custom);
    QFETCH(QString, name);
    writeCatalogue(file, declared);
    const FoundLanguageFile found = onlyCatalogue();
    // An empty language says that no code of the table fits; the custom code and name then
    // identify the file.
    QCOMPARE(found.language, QString());
    QCOMPARE(found.customCode, custom);
    QCOMPARE(found.customName, name);
}

// This main creates a QCoreApplication, so the tests run without a display. The moc file below is
// included because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_LanguageFileFinder)
#include "tst_languagefilefinder.moc"
