/*
 * Exercises LanguageTools, which adds, removes and renames the languages and packages of a project
 * and checks names, codes and paths beforehand. The tests build a small project in memory, run one
 * operation on it and compare the model with the expected languages, packages, URLs and ID tree.
 * Successful changes mostly pass through checkUndoRedo, which demands a single undo step that can
 * be taken back and repeated; refused calls must leave the state and the undo stack as they were.
 * Two fixtures supply the contrast that many tests depend on: a source language with files of its
 * own, and one whose texts are embedded and have no file.
 */
#include "project/languagetools.h"

#include "model/foldernode.h"
#include "project/sourcelanguagetools.h"
#include "projectfixture.h"
#include "properties/gundomacroguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace projectfixture;

namespace {

/// Packages a and b with files for de-DE and en-US (en-US the source language, with
/// files), and the IDs a/x, a/f/y and b/z.
QSharedPointer<Project> makeTwoLanguageProject(const QString& framework = u"json"_s)
{
    // Paths follow one pattern, so package a in de-DE is bound to /l10n/a-de.json. The rows of
    // checkTranslationPath_data and the check in renamePackage spell these paths out and must
    // change with it.
    QSharedPointer<Project> project = makeProject(framework);
    Project* p = project.data();
    treefixture::addLanguage(p, u"de-DE"_s);
    treefixture::addLanguage(p, u"en-US"_s);
    // The false gives en-US files of its own, which is why it gets URLs below; makeEmbeddedProject
    // passes true and adds none for it.
    setSource(p, u"en-US"_s, false);
    for (const QString& package : {u"a"_s, u"b"_s}) {
        treefixture::addPackage(p, package);
        addUrl(p, package, u"de-DE"_s, u"/l10n/"_s + package + u"-de.json"_s);
        addUrl(p, package, u"en-US"_s, u"/l10n/"_s + package + u"-en.json"_s);
    }
    addId(p, {u"a"_s, u"x"_s}, {u"de-DE"_s, u"en-US"_s});
    // This ID sits one folder deeper than the others, so a package rename has to carry a whole
    // subtree: a/f/y must become c/f/y.
    addId(p, {u"a"_s, u"f"_s, u"y"_s}, {u"de-DE"_s, u"en-US"_s});
    addId(p, {u"b"_s, u"z"_s}, {u"de-DE"_s, u"en-US"_s});
    return project;
}

/// A gettext project: en-US embedded source language, files for de-DE and fr-FR in
/// package main, the IDs main/Hello and main/Bye.
QSharedPointer<Project> makeEmbeddedProject()
{
    QSharedPointer<Project> project = makeProject(u"gettext"_s);
    Project* p = project.data();
    for (const QString& code : {u"de-DE"_s, u"en-US"_s, u"fr-FR"_s})
        treefixture::addLanguage(p, code);
    setSource(p, u"en-US"_s, true);
    treefixture::addPackage(p, u"main"_s);
    // Only de-DE and fr-FR get URLs. LanguageSet::WithFiles therefore leaves out en-US until
    // addLanguage gives it files.
    addUrl(p, u"main"_s, u"de-DE"_s, u"/po/de.po"_s);
    addUrl(p, u"main"_s, u"fr-FR"_s, u"/po/fr.po"_s);
    // The embedded language has a text in each ID although it has no file. addId builds texts from
    // the last name and the code, such as Hello-de-DE, and later tests compare with those.
    addId(p, {u"main"_s, u"Hello"_s}, {u"de-DE"_s, u"en-US"_s, u"fr-FR"_s});
    addId(p, {u"main"_s, u"Bye"_s}, {u"de-DE"_s, u"en-US"_s, u"fr-FR"_s});
    return project;
}

/// Runs an operation expected to add exactly one undo step with the text, and checks
/// that undo brings back the state before and redo the state after.
template<class Operation>
void checkUndoRedo(Project* project, const QString& macroText, Operation operation)
{
    // A failing QCOMPARE in here by default leaves only this helper, so the calling test still
    // runs its own checks afterwards.
    GUndoStack* stack = project->undoStack();
    // The old count is also the index of the step to come: with 0 steps before, the new one is
    // command(0) and the count must become 1.
    const int count = stack->count();
    const QStringList before = state(project);
    operation();
    const QStringList after = state(project);
    QCOMPARE(stack->count(), count + 1);
    QCOMPARE(stack->command(count)->text(), macroText);
    // An empty string means that no inconsistency was found. This is asked before the undo, while
    // the result of the operation itself is still in place.
    QCOMPARE(inconsistency(project), QString());
    stack->undo();
    QCOMPARE(state(project), before);
    // The redo leaves the project in its changed state, so callers can go on to inspect the result
    // of the operation.
    stack->redo();
    QCOMPARE(state(project), after);
}

// Picks the lines of IDs out of the state dump. They are recognised by the brace that opens their
// translations, as in "a/x {de-DE[]=x-de-DE en-US[]=x-en-US}". The order of the dump is kept, so
// last() is main/Hello in the embedded project, where Bye sorts before it.
QStringList idLines(const Project* project)
{
    QStringList lines;
    for (const QString& line : state(project)) {
        if (line.contains(u'{'))
            lines << line;
    }
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to supply the
// rows for its namesake. The class has no fields and the slots build their own projects, so none
// depends on what another left behind.
class tst_LanguageTools : public QObject
{
    Q_OBJECT

private slots:
    void checkNewLanguage_data();
    void checkNewLanguage();
    void addLanguage();
    void addEmbeddedSourceLanguageGivesItFiles();
    void removeLanguage_data();
    void removeLanguage();
    void removeLastLanguageWithFiles();
    void removeEmbeddedSourceLanguageIsOneStep();
    void removeUnknownLanguage();

    void checkPackageName_data();
    void checkPackageName();
    void packageNameWithoutDelimiters();
    void addPackage();
    void renamePackage();
    void renamePackageRefused_data();
    void renamePackageRefused();
    void removePackage();
    void removeLastPackage();
    void checkTranslationPath_data();
    void checkTranslationPath();
    void ensureTranslationUrlCreatesLanguageAndPackage();
    void ensureTranslationUrlLeavesFilesOnDisk();
    void ensureTranslationUrlForEmbeddedSourceLanguage();
    void hasTranslationUrlWithoutPath();
    void failurePartWayLeavesNothing();
};

void tst_LanguageTools::checkNewLanguage_data()
{
    QTest::addColumn<QString>("code");
    // 0 stands for an accepted code; other values are compared with the code of the one error
    // reported.
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("new known code") << u"it-IT"_s << 0 << QString();
    // en-US is already in the project but has no files, so it still counts as new: adding it is
    // the way to give it files.
    QTest::newRow("embedded source language") << u"en-US"_s << 0 << QString();
    QTest::newRow("misspelt") << u"it-ITT"_s << 7 << u"Unknown language %1"_s;
    // Codes are compared with regard to case: it-IT passes above, while it-it is unknown.
    QTest::newRow("other case") << u"it-it"_s << 7 << u"Unknown language %1"_s;
    QTest::newRow("existing") << u"fr-FR"_s << 15 << u"Language %1 already exists"_s;
}

void tst_LanguageTools::checkNewLanguage()
{
    QFETCH(QString, code);
    QFETCH(int, errorCode);
    QFETCH(QString, message);

    QSharedPointer<Project> project = makeEmbeddedProject();
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    QCOMPARE(tools.checkNewLanguage(code), errorCode == 0);
    // A check must not touch the project, whether it accepts the code or refuses it.
    QCOMPARE(project->undoStack()->count(), 0);
    if (errorCode == 0) {
        QVERIFY(reporter.errors.isEmpty());
        return;
    }
    QCOMPARE(reporter.errors.size(), 1);
    QCOMPARE(int(reporter.errors.first().code()), errorCode);
    // message() is the template with %1 still in it; the code that belongs there travels
    // separately in details().
    QCOMPARE(reporter.errors.first().message(), message);
    QCOMPARE(reporter.errors.first().details(), QStringList{code});
}

void tst_LanguageTools::addLanguage()
{
    QSharedPointer<Project> project = makeTwoLanguageProject();
    // Tests that do not look at the reported errors pass a null reporter.
    LanguageTools tools(project, nullptr);
    // The pointer is set inside the operation and read after an undo and a redo. The test thus
    // relies on the undo step keeping the same Language object alive instead of building a new
    // one.
    Language* language = nullptr;
    checkUndoRedo(project.data(), u"add language"_s, [&] { language = tools.addLanguage(u"fr-FR"_s); });
    QVERIFY(language);
    QCOMPARE(language->codeProperty()->value(), u"fr-FR"_s);
    QCOMPARE(project->languageCodes(LanguageSet::WithFiles), (QStringList{u"de-DE"_s, u"en-US"_s, u"fr-FR"_s}));
    // Every package gets a URL for the new language, with an empty path until a file is chosen.
    QCOMPARE(project->findTranslationUrl(u"a"_s, u"fr-FR"_s)->path(), QString());
    QCOMPARE(project->findTranslationUrl(u"b"_s, u"fr-FR"_s)->path(), QString());
    // Existing IDs receive an empty translation for the new language, shown as "fr-FR[]=", while
    // their other texts stay.
    QVERIFY(idLines(project.data()).contains(u"a/x {de-DE[]=x-de-DE en-US[]=x-en-US fr-FR[]=}"_s));
    // The inner steps come in pairs for each package, initializing a URL and then adding it. The
    // empty translations follow in one single step, although the project has three IDs.
    QCOMPARE(stepTexts(project->undoStack(), 0),
             (QStringList{u"add language"_s, u"initialize translation URL"_s, u"add translation URL to package a"_s,
                          u"initialize translation URL"_s, u"add translation URL to package b"_s,
                          u"create empty translation"_s}));
}

void tst_LanguageTools::addEmbeddedSourceLanguageGivesItFiles()
{
    QSharedPointer<Project> project = makeEmbeddedProject();
    LanguageTools tools(project, nullptr);
    QVERIFY(tools.checkNewLanguage(u"en-US"_s));
    checkUndoRedo(project.data(), u"add language"_s, [&] { tools.addLanguage(u"en-US"_s); });
    // en-US stays the source language; what changes is that its texts are no longer embedded and
    // that it now counts among the languages with files.
    QCOMPARE(project->primaryLanguageProperty()->value(), u"en-US"_s);
    QVERIFY(!project->hasEmbeddedSourceTexts());
    QCOMPARE(project->languageCodes(LanguageSet::WithFiles), (QStringList{u"de-DE"_s, u"en-US"_s, u"fr-FR"_s}));
    QVERIFY(project->findTranslationUrl(u"main"_s, u"en-US"_s));
    // The embedded texts were the source texts of the other files; the new files start empty.
    QCOMPARE(idLines(project.data()).last(), u"main/Hello {de-DE[]=Hello-de-DE en-US[]= fr-FR[]=Hello-fr-FR}"_s);
}

void tst_LanguageTools::removeLanguage_data()
{
    QTest::addColumn<QString>("code");
    // The source language expected afterwards. It is empty where the source language itself is
    // removed, since no other language takes its place.
    QTest::addColumn<QString>("source");

    QTest::newRow("other language") << u"de-DE"_s << u"en-US"_s;
    QTest::newRow("source language with files") << u"en-US"_s << QString();
}

void tst_LanguageTools::removeLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, source);

    QSharedPointer<Project> project = makeTwoLanguageProject();
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    checkUndoRedo(project.data(), u"remove language"_s, [&] { tools.removeLanguage(code); });
    QVERIFY(reporter.errors.isEmpty());
    QVERIFY(!project->findLanguage(code));
    QCOMPARE(project->primaryLanguageProperty()->value(), source);
    QVERIFY(!project->findTranslationUrl(u"a"_s, code));
    QVERIFY(!project->findTranslationUrl(u"b"_s, code));
    // The IDs survive as long as another language remains: a/x, a/f/y and b/z are still there.
    // removeLastLanguageWithFiles covers the case where they go.
    QCOMPARE(CollectNodesVisitor(project->folderNode()).conceptNodes().size(), 3);
}

void tst_LanguageTools::removeLastLanguageWithFiles()
{
    QSharedPointer<Project> project = makeEmbeddedProject();
    LanguageTools tools(project, nullptr);
    // Leaves de-DE as the only language with files. This removal is a step of its own, so
    // checkUndoRedo below starts from a count of 1.
    tools.removeLanguage(u"fr-FR"_s);
    // While one language with files is left, the embedded source language must stay; only the next
    // removal may take it away.
    QCOMPARE(project->primaryLanguageProperty()->value(), u"en-US"_s);
    checkUndoRedo(project.data(), u"remove language"_s, [&] { tools.removeLanguage(u"de-DE"_s); });
    // The embedded source language goes with the last language with files, and with no
    // language left the IDs go too; the package nodes stay.
    QVERIFY(!project->hasPrimaryLanguage());
    QVERIFY(!project->hasEmbeddedSourceTexts());
    QVERIFY(!project->hasLanguages());
    // Just the bare package node is left in the tree, and its package has lost all of its URLs.
    QCOMPARE(treefixture::dump(project.data()), QStringList{u"main/"_s});
    QCOMPARE(project->findTranslationPackage(u"main"_s)->translationUrls()->count(), 0);
}

void tst_LanguageTools::removeEmbeddedSourceLanguageIsOneStep()
{
    QSharedPointer<Project> project = makeEmbeddedProject();
    LanguageTools tools(project, nullptr);
    // Removing the embedded language has to clear the source language and drop its text from each
    // ID as well, yet it must show up as one step to undo.
    checkUndoRedo(project.data(), u"remove language"_s, [&] { tools.removeLanguage(u"en-US"_s); });
    QVERIFY(!project->hasPrimaryLanguage());
    QCOMPARE(project->languageCodes(LanguageSet::All), (QStringList{u"de-DE"_s, u"fr-FR"_s}));
    // The other languages keep their texts; only the en-US entry is gone from the line.
    QCOMPARE(idLines(project.data()).last(), u"main/Hello {de-DE[]=Hello-de-DE fr-FR[]=Hello-fr-FR}"_s);
}

void tst_LanguageTools::removeUnknownLanguage()
{
    QSharedPointer<Project> project = makeTwoLanguageProject();
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    // Taken before the call, so that a partly executed removal would show up and not just a
    // missing error.
    const QStringList before = state(project.data());
    tools.removeLanguage(u"fr-FR"_s);
    QCOMPARE(state(project.data()), before);
    QCOMPARE(project->undoStack()->count(), 0);
    QCOMPARE(reporter.errors.size(), 1);
    QCOMPARE(reporter.errors.first().code(), LexonErrorCode::DoesNotExist);
    // formattedMessage() puts the details into the template, so %1 has become fr-FR here.
    QCOMPARE(reporter.errors.first().formattedMessage(), u"Language fr-FR does not exist"_s);
}

void tst_LanguageTools::checkPackageName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("new") << u"c"_s << 0 << QString();
    // The blank is not trimmed away: " a" counts as a different name from the existing package a.
    // A name of nothing but blanks is refused as empty, though.
    QTest::newRow("leading blank") << u" a"_s << 0 << QString();
    QTest::newRow("empty") << QString() << 6 << u"Package name must not be empty"_s;
    QTest::newRow("blanks") << u"   "_s << 6 << u"Package name must not be empty"_s;
    QTest::newRow("delimiter") << u"c.d"_s << 6 << u"Package name must not contain '.'"_s;
    QTest::newRow("namespace delimiter") << u"c/d"_s << 6 << u"Package name must not contain '/'"_s;
    QTest::newRow("colon") << u"c:d"_s << 6 << u"Package name must not contain ':'"_s;
    // The forbidden characters are tried one after another, not in the order they appear in the
    // name. In "c:d.e" the colon comes first, yet the dot is the one reported.
    QTest::newRow("delimiter before colon") << u"c:d.e"_s << 6 << u"Package name must not contain '.'"_s;
    QTest::newRow("package exists") << u"a"_s << 15 << u"Package '%1' already exists"_s;
    // The name must be free in the package list and in the tree alike, since addPackage creates an
    // entry in both.
    QTest::newRow("only the node exists") << u"orphan"_s << 15 << u"Package node '%1' already exists"_s;
}

void tst_LanguageTools::checkPackageName()
{
    QFETCH(QString, name);
    QFETCH(int, errorCode);
    QFETCH(QString, message);

    QSharedPointer<Project> project = makeTwoLanguageProject();
    // Sets the namespace delimiter that the "c/d" row needs. The cast is unchecked and relies on
    // makeProject having installed a TestFileLoader.
    static_cast<TestFileLoader*>(project->fileLoader().data())->info.nsDelimiter = u"/"_s;
    // Adds a node to the tree without a matching entry in the package list, for the last row.
    treefixture::addNode<PackageNode>(project.data(), {u"orphan"_s});
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    QCOMPARE(tools.checkPackageName(name), errorCode == 0);
    // A refused name yields exactly one error, even if it breaks several rules, as "c:d.e" does.
    QCOMPARE(reporter.errors.size(), errorCode == 0 ? 0 : 1);
    if (errorCode != 0) {
        QCOMPARE(int(reporter.errors.first().code()), errorCode);
        QCOMPARE(reporter.errors.first().message(), message);
        // The name is passed in the details for every refusal, including those whose message has
        // no %1.
        QCOMPARE(reporter.errors.first().details(), QStringList{name});
    }
}

void tst_LanguageTools::packageNameWithoutDelimiters()
{
    // A framework without delimiters forbids only the colon, not every name.
    QSharedPointer<Project> project = makeTwoLanguageProject();
    // A reference, so that clearing the delimiters below changes the loader's own data and not a
    // copy.
    TestFrameworkInfo& info = static_cast<TestFileLoader*>(project->fileLoader().data())->info;
    // An empty string is contained in every string. A plain search for the delimiter would
    // therefore refuse all names, which is the case this test guards against.
    info.idDelimiter.clear();
    info.nsDelimiter.clear();
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    QVERIFY(tools.checkPackageName(u"c.d"_s));
    QVERIFY(!tools.checkPackageName(u"c:d"_s));
    // The single error belongs to "c:d", which shows that "c.d" was accepted without a report.
    QCOMPARE(reporter.errors.size(), 1);
}

void tst_LanguageTools::addPackage()
{
    QSharedPointer<Project> project = makeEmbeddedProject();
    treefixture::addLanguage(project.data(), u"it-IT"_s);
    addUrl(project.data(), u"main"_s, u"it-IT"_s, u"/po/it.po"_s);
    // Gives the existing IDs an it-IT entry like the ones they have for the other languages, as
    // checkUndoRedo asks the project for inconsistencies.
    for (ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes())
        addTranslation(node, u"it-IT"_s, QString());
    LanguageTools tools(project, nullptr);
    TranslationPackage* package = nullptr;
    checkUndoRedo(project.data(), u"add package"_s, [&] { package = tools.addPackage(u"extra"_s); });
    QVERIFY(package);
    QCOMPARE(package->name(), u"extra"_s);
    QStringList urls;
    for (int i = 0; i < package->translationUrls()->count(); ++i) {
        const TranslationUrl* url = package->translationUrls()->at(i);
        QVERIFY(url->path().isEmpty());
        urls << url->language();
    }
    // The package gets a URL for each language with files. en-US is missing because its texts are
    // embedded.
    QCOMPARE(urls, (QStringList{u"de-DE"_s, u"fr-FR"_s, u"it-IT"_s}));
    PackageNode* node = project->folderNode()->findChildPackage(u"extra"_s);
    QVERIFY(node);
    QCOMPARE(node->treePath(), QStringList{u"extra"_s});
    // The three new URLs have no path yet, which is what this query looks for.
    QVERIFY(tools.hasTranslationUrlWithoutPath());
    // The URLs bring no steps of their own: they arrive together with the package, and the node in
    // the tree follows.
    QCOMPARE(stepTexts(project->undoStack(), 0), (QStringList{u"add translation package"_s, u"add package node"_s}));
}

void tst_LanguageTools::renamePackage()
{
    QSharedPointer<Project> project = makeTwoLanguageProject();
    LanguageTools tools(project, nullptr);
    // The QVERIFY returns from the lambda only; checkUndoRedo then goes on with its own
    // comparisons.
    checkUndoRedo(project.data(), u"rename package"_s, [&] { QVERIFY(tools.renamePackage(u"a"_s, u"c"_s)); });
    // The package list is kept sorted by name, so the renamed package moves: a was at index 0, and
    // as c it comes after b.
    QCOMPARE(project->translationPackages()->at(0)->name(), u"b"_s);
    QCOMPARE(project->translationPackages()->at(1)->name(), u"c"_s);
    QVERIFY(project->findTranslationPackage(u"c"_s));
    QCOMPARE(treefixture::dump(project.data()),
             (QStringList{u"b/"_s, u"b/z"_s, u"c/"_s, u"c/f/"_s, u"c/f/y"_s, u"c/x"_s}));
    // Only the name of the package changes. Its files keep their paths, so c is still bound to
    // a-de.json.
    QCOMPARE(project->findTranslationUrl(u"c"_s, u"de-DE"_s)->path(), u"/l10n/a-de.json"_s);
    // The package list and the tree are each renamed and then sorted again; the full names are
    // updated last.
    QCOMPARE(stepTexts(project->undoStack(), 0),
             (QStringList{u"Rename translation package"_s, u"sort list"_s, u"Rename package node"_s, u"sort list"_s,
                          u"update full name"_s}));
}

void tst_LanguageTools::renamePackageRefused_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    // How many errors are reported. A rename to the same name and one of an unknown package are
    // refused in silence, so callers learn of them from the return value alone.
    QTest::addColumn<int>("reports");

    QTest::newRow("same name") << u"a"_s << u"a"_s << 0;
    QTest::newRow("unknown package") << u"nope"_s << u"c"_s << 0;
    QTest::newRow("taken") << u"a"_s << u"b"_s << 1;
    QTest::newRow("invalid") << u"a"_s << u"c:d"_s << 1;
}

void tst_LanguageTools::renamePackageRefused()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(int, reports);

    QSharedPointer<Project> project = makeTwoLanguageProject();
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    const QStringList before = state(project.data());
    QVERIFY(!tools.renamePackage(oldName, newName));
    QCOMPARE(state(project.data()), before);
    // A refused rename must not leave an empty macro on the stack either.
    QCOMPARE(project->undoStack()->count(), 0);
    QCOMPARE(reporter.errors.size(), reports);
}

void tst_LanguageTools::removePackage()
{
    QSharedPointer<Project> project = makeTwoLanguageProject();
    LanguageTools tools(project, nullptr);
    checkUndoRedo(project.data(), u"remove package"_s, [&] { tools.removePackage(u"a"_s); });
    QVERIFY(!project->findTranslationPackage(u"a"_s));
    QCOMPARE(treefixture::dump(project.data()), (QStringList{u"b/"_s, u"b/z"_s}));
    // Both languages stay because package b still has files for them; removeLastPackage shows the
    // other case.
    QCOMPARE(project->languageCodes(LanguageSet::All), (QStringList{u"de-DE"_s, u"en-US"_s}));
    QCOMPARE(project->primaryLanguageProperty()->value(), u"en-US"_s);
    // The node goes before the package entry, and undo runs the two in reverse.
    QCOMPARE(stepTexts(project->undoStack(), 0), (QStringList{u"remove node"_s, u"remove translation package"_s}));

    // Counted anew, since the removal above has already left a step on the stack. An unknown
    // package must add none.
    const int count = project->undoStack()->count();
    tools.removePackage(u"nope"_s);
    QCOMPARE(project->undoStack()->count(), count);
}

void tst_LanguageTools::removeLastPackage()
{
    QSharedPointer<Project> project = makeEmbeddedProject();
    LanguageTools tools(project, nullptr);
    checkUndoRedo(project.data(), u"remove package"_s, [&] { tools.removePackage(u"main"_s); });
    QVERIFY(!project->hasLanguages());
    QVERIFY(!project->hasPrimaryLanguage());
    QVERIFY(!project->hasEmbeddedSourceTexts());
    // The package node goes too, unlike in removeLastLanguageWithFiles, where "main/" remains.
    QVERIFY(treefixture::dump(project.data()).isEmpty());
    // With the last package the project has no files left, so everything tied to languages
    // follows: the source language is cleared and its origin changed before the three languages
    // are removed one by one.
    QCOMPARE(stepTexts(project->undoStack(), 0),
             (QStringList{u"remove node"_s, u"remove translation package"_s, u"clear source language"_s,
                          u"change source text origin"_s, u"remove language"_s, u"remove language"_s,
                          u"remove language"_s}));
}

void tst_LanguageTools::checkTranslationPath_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("message");

    const QString used = u"Path '%1' already used for other package / language"_s;
    // A path may be checked again for the package and language that already use it.
    QTest::newRow("same package and language") << u"a"_s << u"de-DE"_s << u"/l10n/a-de.json"_s << 0 << QString();
    // The language need not be in the project yet; a known code is enough, as ensureTranslationUrl
    // adds what is missing.
    QTest::newRow("new path, new language") << u"a"_s << u"it-IT"_s << u"/l10n/a-it.json"_s << 0 << QString();
    QTest::newRow("new package") << u"c"_s << u"de-DE"_s << u"/l10n/c-de.json"_s << 0 << QString();
    // The path belongs to package a in de-DE, so either a different language or a different
    // package makes it a conflict.
    QTest::newRow("other language") << u"a"_s << u"en-US"_s << u"/l10n/a-de.json"_s << 15 << used;
    QTest::newRow("other package") << u"b"_s << u"de-DE"_s << u"/l10n/a-de.json"_s << 15 << used;
    // A package that is not in the project yet must have a name that could be added, and the
    // refusal is the one checkPackageName gives.
    QTest::newRow("bad new package name")
        << u"c:d"_s << u"de-DE"_s << u"/l10n/x.json"_s << 6 << u"Package name must not contain ':'"_s;
    QTest::newRow("unknown language") << u"a"_s << u"xx-YY"_s << u"/l10n/x.json"_s << 7 << u"Unknown language %1"_s;
}

void tst_LanguageTools::checkTranslationPath()
{
    QFETCH(QString, package);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(int, errorCode);
    QFETCH(QString, message);

    QSharedPointer<Project> project = makeTwoLanguageProject();
    RecordingErrorReporter reporter;
    LanguageTools tools(project, &reporter);
    QCOMPARE(tools.checkTranslationPath(package, code, path), errorCode == 0);
    QCOMPARE(reporter.errors.size(), errorCode == 0 ? 0 : 1);
    if (errorCode != 0) {
        QCOMPARE(int(reporter.errors.first().code()), errorCode);
        QCOMPARE(reporter.errors.first().message(), message);
    }
    QCOMPARE(project->undoStack()->count(), 0);
}

void tst_LanguageTools::ensureTranslationUrlCreatesLanguageAndPackage()
{
    QSharedPointer<Project> project = makeTwoLanguageProject();
    LanguageTools tools(project, nullptr);
    checkUndoRedo(project.data(), u"set translation files"_s, [&] {
        // The guard opens the macro that gathers the changes and closes it when the lambda ends.
        // That has to happen before checkUndoRedo counts the steps.
        GUndoMacroGuard guard(project->undoStack(), u"set translation files"_s, true);
        tools.ensureTranslationUrl(u"c"_s, u"it-IT"_s, u"/l10n/c-it.json"_s);
    });
    QCOMPARE(project->findTranslationUrl(u"c"_s, u"it-IT"_s)->path(), u"/l10n/c-it.json"_s);
    // Only the requested pair gets the path. The new package's other languages, and the new
    // language in the old packages, get URLs with empty paths.
    QCOMPARE(project->findTranslationUrl(u"c"_s, u"de-DE"_s)->path(), QString());
    QCOMPARE(project->findTranslationUrl(u"a"_s, u"it-IT"_s)->path(), QString());
    // stepTexts lists direct children only, so adding the language shows as one entry here despite
    // the inner steps seen in addLanguage. The path is set last, once its URL exists.
    QCOMPARE(stepTexts(project->undoStack(), 0),
             (QStringList{u"add language"_s, u"add package"_s, u"change translation file path"_s}));
}

void tst_LanguageTools::ensureTranslationUrlLeavesFilesOnDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"a-it.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"x\": \"kept\"}");
    // Closing writes the buffered bytes out, so the file is complete on disk before the tools are
    // given its path.
    file.close();

    QSharedPointer<Project> project = makeTwoLanguageProject();
    LanguageTools tools(project, nullptr);
    const QString oldPath = project->findTranslationUrl(u"a"_s, u"de-DE"_s)->path();
    {
        GUndoMacroGuard guard(project->undoStack(), u"set new file"_s, true);
        tools.ensureTranslationUrl(u"a"_s, u"it-IT"_s, path);
    }
    QVERIFY(QFile::exists(path));
    project->undoStack()->undo();
    QVERIFY(!project->findLanguage(u"it-IT"_s));
    // The 13 bytes are the length of {"x": "kept"}. The file must survive with its content both
    // when it is bound and when the binding is undone.
    QCOMPARE(QFile(path).size(), qint64(13));
    QCOMPARE(project->findTranslationUrl(u"a"_s, u"de-DE"_s)->path(), oldPath);
}

void tst_LanguageTools::ensureTranslationUrlForEmbeddedSourceLanguage()
{
    QSharedPointer<Project> project = makeEmbeddedProject();
    LanguageTools tools(project, nullptr);
    // An embedded source language passes the check although it has no URL yet.
    QVERIFY(tools.checkTranslationPath(u"main"_s, u"en-US"_s, u"/po/en.po"_s));
    {
        GUndoMacroGuard guard(project->undoStack(), u"set translation files"_s, true);
        tools.ensureTranslationUrl(u"main"_s, u"en-US"_s, u"/po/en.po"_s);
    }
    QCOMPARE(inconsistency(project.data()), QString());
    QCOMPARE(project->primaryLanguageProperty()->value(), u"en-US"_s);
    // Binding a file to the embedded language ends the embedding, just as adding that language
    // explicitly does.
    QVERIFY(!project->hasEmbeddedSourceTexts());
    QCOMPARE(project->findTranslationUrl(u"main"_s, u"en-US"_s)->path(), u"/po/en.po"_s);
}

void tst_LanguageTools::hasTranslationUrlWithoutPath()
{
    QSharedPointer<Project> project = makeTwoLanguageProject();
    LanguageTools tools(project, nullptr);
    QVERIFY(!tools.hasTranslationUrlWithoutPath());
    // Empties one path out of four; a single URL without a path is enough for the answer to
    // change.
    project->findTranslationUrl(u"b"_s, u"en-US"_s)->pathProperty()->setValueWithoutUndo(GFileName());
    QVERIFY(tools.hasTranslationUrlWithoutPath());
}

void tst_LanguageTools::failurePartWayLeavesNothing()
{
    // An item of the wrong kind in the package list makes the model throw after the
    // language entry was already added.
    QSharedPointer<Project> project = makeTwoLanguageProject();
    // A Language is a Property like the packages, so the list can hold it, but it is not a
    // TranslationPackage.
    auto* intruder = new Language(project.data());
    intruder->codeProperty()->setValueWithoutUndo(u"zz"_s);
    PropertyList::Items items = project->translationPackages()->items();
    items.append(QSharedPointer<Property>(intruder));
    // The qualified call picks the base class version of setItems and so bypasses any version of
    // the typed list, which would stand in the way of an item of the wrong kind.
    project->translationPackages()->PropertyList::setItems(items);
    LanguageTools tools(project, nullptr);
    QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, tools.addLanguage(u"it-IT"_s));
    // The language added before the exception must be gone again, and the aborted macro must leave
    // no step behind.
    QCOMPARE(project->languageCodes(LanguageSet::All), (QStringList{u"de-DE"_s, u"en-US"_s}));
    QCOMPARE(project->undoStack()->count(), 0);
    // No ID may keep a translation for it-IT either.
    for (ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes())
        QCOMPARE(node->translationLanguages(), (QStringList{u"de-DE"_s, u"en-US"_s}));
}

QTEST_GUILESS_MAIN(tst_LanguageTools)
#include "tst_languagetools.moc"
