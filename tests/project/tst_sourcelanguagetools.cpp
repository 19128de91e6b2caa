/*
 * Checks how a project's source language is set, cleared and proposed, on small projects built in
 * memory. A stub loader stands in for the framework: it answers file inspections from its fields
 * and reads or writes no texts, so the texts compared come from the fixture or from the change
 * under test. The tests reduce a project to short strings and lists (source state, languages,
 * bound files, one ID's texts) and compare these with table rows. Reload flags are mostly preset
 * to the opposite of the expected value, so that a call which leaves its flag untouched fails.
 */
#include "project/sourcelanguagetools.h"

#include "loaders/gettext/languagefilefinder.h"
#include "projectfixture.h"
#include "properties/gundomacroguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace projectfixture;

namespace {

/// A gettext-like framework whose inspection answers from fields, and whose definition
/// may ask for a reload on every source language change.
class InspectingLoader : public IFileLoader
{
public:
    // Handed out by address from frameworkInfo(), so it lives exactly as long as the loader. Tests
    // change it through their own pointer to the loader, as frameworkAsksForReload() does with its
    // reload field.
    ReloadingFrameworkInfo info;
    bool textIds = false;
    QString declaredSource;

    explicit InspectingLoader(const QString& framework)
    {
        info.frameworkName = framework;
        info.idDelimiter.clear();
        // The same format name that inspectTranslationFile() reports, so an inspected file names a
        // format this framework offers.
        info.addFormatOption({{u"plaintext-msgid"_s, false, QString()}});
    }

    IFrameworkInfo* frameworkInfo() override { return &info; }
    // Ignores the path and the content: every file gives the same answer, and the target language
    // stays empty. The languages of the files therefore have to come from elsewhere, in these
    // tests from the list of chosen codes.
    bool inspectTranslationFile(const QString&, const QString&, QString& sourceLanguage, QString& targetLanguage,
                                QString& format, bool& ids) override
    {
        sourceLanguage = declaredSource;
        targetLanguage.clear();
        format = u"plaintext-msgid"_s;
        ids = textIds;
        return true;
    }
    // Loading and saving do nothing, so a reload flag can be checked as a plain result without
    // texts changing behind the comparison.
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

/// "plain": de-DE and en-US with files in package main, no source language.
/// "files": the same with en-US as source language. "embedded": en-US embedded, de-DE and
/// fr-FR with files. Each has the ID main/Hello.
QSharedPointer<Project> makeFixture(const QString& kind, QSharedPointer<InspectingLoader> loader = {})
{
    // The parameter is a copy of the pointer, so filling it in here doesn't reach the caller. A
    // test that wants to set fields of the loader has to pass its own.
    if (!loader)
        loader.reset(new InspectingLoader(u"gettext"_s));
    QSharedPointer<Project> project(new Project(loader));
    Project* p = project.data();
    const bool embedded = kind == u"embedded"_s;
    const QStringList codes =
        embedded ? QStringList{u"de-DE"_s, u"en-US"_s, u"fr-FR"_s} : QStringList{u"de-DE"_s, u"en-US"_s};
    for (const QString& code : codes)
        treefixture::addLanguage(p, code);
    treefixture::addPackage(p, u"main"_s);
    for (const QString& code : codes) {
        // The embedded source language is the one without a file: "embedded" binds /po/de-DE.po
        // and /po/fr-FR.po but nothing for en-US. The paths are just names; the stub loader never
        // opens them.
        if (!(embedded && code == u"en-US"_s))
            addUrl(p, u"main"_s, code, u"/po/"_s + code + u".po"_s);
    }
    if (kind != u"plain"_s)
        setSource(p, u"en-US"_s, embedded);
    // Runs after the languages exist and gives each of them a text made of the ID and the code,
    // such as Hello-de-DE. The rows can thus tell which language a text came from after a rename.
    addId(p, {u"main"_s, u"Hello"_s}, codes);
    return project;
}

// Gives "en-US", "en-US embedded" or an empty string. An embedded flag left behind without a
// language would show as " embedded" and so fail against the empty string.
QString sourceState(const Project* project)
{
    return project->primaryLanguageProperty()->value()
        + (project->hasEmbeddedSourceTexts() ? u" embedded"_s : QString());
}

// Lists one code per bound file in the order of the package's list, so a language bound twice or
// in a changed place shows up too. The project must have the package main.
QStringList urlLanguages(const Project* project)
{
    QStringList codes;
    const TranslationPackage* package = project->findTranslationPackage(u"main"_s);
    for (int i = 0; i < package->translationUrls()->count(); ++i)
        codes << package->translationUrls()->at(i)->language();
    return codes;
}

// Returns the line of the ID main/Hello from the project's state dump, or a null string if there
// is none. The space in the prefix keeps IDs that merely begin with Hello from matching.
QString helloLine(const Project* project)
{
    for (const QString& line : state(project)) {
        if (line.startsWith(u"main/Hello "_s))
            return line;
    }
    return QString();
}

} // namespace

class tst_SourceLanguageTools : public QObject
{
    Q_OBJECT

private slots:
    void setSourceLanguage_data();
    void setSourceLanguage();
    void renamedLanguageIsFoundAgain();
    void frameworkAsksForReload();
    void clearSourceLanguage_data();
    void clearSourceLanguage();
    void proposeSourceLanguage_data();
    void proposeSourceLanguage();
};

void tst_SourceLanguageTools::setSourceLanguage_data()
{
    // The columns from "source" on describe the project after the call. "reload" is the expected
    // flag, and "changed" tells whether the call leaves any undo step.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("hello");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<bool>("changed");

    const QStringList deEn{u"de-DE"_s, u"en-US"_s};
    const QStringList deEnFr{u"de-DE"_s, u"en-US"_s, u"fr-FR"_s};
    const QStringList deFr{u"de-DE"_s, u"fr-FR"_s};
    const QString plainHello = u"main/Hello {de-DE[]=Hello-de-DE en-US[]=Hello-en-US}"_s;
    const QString embeddedHello = u"main/Hello {de-DE[]=Hello-de-DE en-US[]=Hello-en-US fr-FR[]=Hello-fr-FR}"_s;

    QTest::newRow("none to a language with files")
        << u"plain"_s << u"en-US"_s << false << u"en-US"_s << deEn << deEn << plainHello << false << true;
    // The new language appears in the ID with an empty text and gets no file, while the two bound
    // files stay. The reload is expected to be asked for.
    QTest::newRow("none to a new embedded language")
        << u"plain"_s << u"it-IT"_s << true << u"it-IT embedded"_s << QStringList{u"de-DE"_s, u"en-US"_s, u"it-IT"_s}
        << deEn << u"main/Hello {de-DE[]=Hello-de-DE en-US[]=Hello-en-US it-IT[]=}"_s << true << true;
    // Only a language the project already has can become a source language with files, so it-IT is
    // refused and nothing changes.
    QTest::newRow("not embedded, no project language")
        << u"plain"_s << u"it-IT"_s << false << QString() << deEn << deEn << plainHello << false << false;
    QTest::newRow("embedded without code")
        << u"plain"_s << QString() << true << QString() << deEn << deEn << plainHello << false << false;
    QTest::newRow("same code and flag") << u"embedded"_s << u"en-US"_s << true << u"en-US embedded"_s << deEnFr << deFr
                                        << embeddedHello << false << false;
    // The old embedded en-US has no file of its own, so it leaves the project together with its
    // texts. de-DE and fr-FR keep their files and no reload is needed.
    QTest::newRow("embedded to a language with files")
        << u"embedded"_s << u"fr-FR"_s << false << u"fr-FR"_s << deFr << deFr
        << u"main/Hello {de-DE[]=Hello-de-DE fr-FR[]=Hello-fr-FR}"_s << false << true;
    // A new code for an embedded source renames the entry instead of adding one: af-ZA carries the
    // text Hello-en-US. It also moves to the front, as the codes are expected in alphabetical
    // order.
    QTest::newRow("embedded renamed") << u"embedded"_s << u"af-ZA"_s << true << u"af-ZA embedded"_s
                                      << QStringList{u"af-ZA"_s, u"de-DE"_s, u"fr-FR"_s} << deFr
                                      << u"main/Hello {af-ZA[]=Hello-en-US de-DE[]=Hello-de-DE fr-FR[]=Hello-fr-FR}"_s
                                      << false << true;
    // A language with files that becomes the embedded source language has no files any more.
    QTest::newRow("language with files becomes embedded")
        << u"files"_s << u"en-US"_s << true << u"en-US embedded"_s << deEn << QStringList{u"de-DE"_s} << plainHello
        << true << true;
    // Here de-DE loses its file, while the former source en-US stays as an ordinary language with
    // its own. The texts of de-DE are still there, as the call only asks for the reload.
    QTest::newRow("other language with files becomes embedded")
        << u"files"_s << u"de-DE"_s << true << u"de-DE embedded"_s << deEn << QStringList{u"en-US"_s} << plainHello
        << true << true;
    // The embedded language that gets files keeps its texts and is bound in every package.
    QTest::newRow("embedded language gets files")
        << u"embedded"_s << u"en-US"_s << false << u"en-US"_s << deEnFr << deEnFr << embeddedHello << false << true;
    // Switching the embedded role to a language with files drops the old embedded entry
    // and the new one's files; its texts come from the source texts on the reload.
    QTest::newRow("embedded moves to a language with files")
        << u"embedded"_s << u"de-DE"_s << true << u"de-DE embedded"_s << deFr << QStringList{u"fr-FR"_s}
        << u"main/Hello {de-DE[]=Hello-de-DE fr-FR[]=Hello-fr-FR}"_s << true << true;
}

void tst_SourceLanguageTools::setSourceLanguage()
{
    QFETCH(QString, fixture);
    QFETCH(QString, code);
    QFETCH(bool, embedded);
    QFETCH(QString, source);
    QFETCH(QStringList, languages);
    QFETCH(QStringList, urls);
    QFETCH(QString, hello);
    QFETCH(bool, reload);
    QFETCH(bool, changed);

    QSharedPointer<Project> project = makeFixture(fixture);
    GUndoStack* stack = project->undoStack();
    const QStringList before = state(project.data());
    // Starts as the opposite of the expected value, so the call must write the flag in both cases;
    // a row expecting false enters with true.
    bool needsReload = !reload;
    {
        // Callers hold the macro; the operation opens none of its own.
        GUndoMacroGuard guard(stack, u"change source language"_s, true);
        SourceLanguageTools(project).setSourceLanguage(code, embedded, needsReload);
    }
    // Checked after the block has closed the macro, which has to end before the stack can undo it
    // below.
    QCOMPARE(needsReload, reload);
    QCOMPARE(sourceState(project.data()), source);
    QCOMPARE(project->languageCodes(LanguageSet::All), languages);
    QCOMPARE(urlLanguages(project.data()), urls);
    QCOMPARE(helloLine(project.data()), hello);
    QCOMPARE(inconsistency(project.data()), QString());
    // A refused or pointless call must push no step at all, not merely one that changes nothing.
    QCOMPARE(stepTexts(stack, 0).isEmpty(), !changed);

    const QStringList after = state(project.data());
    // One undo has to take back the whole change, including languages, files and texts, because
    // the macro joins its steps. The redo must then reach the same state again.
    stack->undo();
    QCOMPARE(state(project.data()), before);
    stack->redo();
    QCOMPARE(state(project.data()), after);
}

void tst_SourceLanguageTools::renamedLanguageIsFoundAgain()
{
    QSharedPointer<Project> project = makeFixture(u"embedded"_s);
    bool needsReload = false;
    // Stays open until the end of the test, so the lookups below run while the macro is still
    // being recorded. Declared after the project, it is destroyed before it.
    GUndoMacroGuard guard(project->undoStack(), u"change source language"_s, true);
    SourceLanguageTools(project).setSourceLanguage(u"af-ZA"_s, true, needsReload);
    // Looking up both codes shows that the rename reached the lookup by code: the new one is found
    // and the old one no longer is.
    QVERIFY(project->findLanguage(u"af-ZA"_s));
    QVERIFY(!project->findLanguage(u"en-US"_s));
    ConceptNode* hello = dynamic_cast<ConceptNode*>(project->findNode({u"main"_s, u"Hello"_s}));
    QVERIFY(hello);
    QCOMPARE(hello->findTranslation(u"af-ZA"_s, QString())->text(), u"Hello-en-US"_s);
}

void tst_SourceLanguageTools::frameworkAsksForReload()
{
    QSharedPointer<InspectingLoader> loader(new InspectingLoader(u"gettext"_s));
    // Set before the project is built on this loader. Without it a change between two languages
    // with files would ask for no reload.
    loader->info.reload = true;
    QSharedPointer<Project> project = makeFixture(u"files"_s, loader);
    bool needsReload = false;
    SourceLanguageTools tools(project);
    tools.setSourceLanguage(u"de-DE"_s, false, needsReload);
    QVERIFY(needsReload);
    // Repeats the same code and flag. needsReload enters as true from the first call and must come
    // back false, since without a change even this framework needs no reload.
    tools.setSourceLanguage(u"de-DE"_s, false, needsReload);
    QVERIFY(!needsReload);
}

void tst_SourceLanguageTools::clearSourceLanguage_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("languages");

    // The embedded en-US goes away with its role, as it has no files to live on; in the row below
    // it has a file and stays. Bound files are the same before and after in both rows.
    QTest::newRow("embedded") << u"embedded"_s << QStringList{u"de-DE"_s, u"fr-FR"_s};
    QTest::newRow("with files") << u"files"_s << QStringList{u"de-DE"_s, u"en-US"_s};
}

void tst_SourceLanguageTools::clearSourceLanguage()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, languages);

    QSharedPointer<Project> project = makeFixture(fixture);
    const QStringList urls = urlLanguages(project.data());
    SourceLanguageTools(project).clearSourceLanguage();
    QVERIFY(!project->hasPrimaryLanguage());
    QVERIFY(!project->hasEmbeddedSourceTexts());
    QCOMPARE(project->languageCodes(LanguageSet::All), languages);
    QCOMPARE(urlLanguages(project.data()), urls);
    QCOMPARE(inconsistency(project.data()), QString());
}

void tst_SourceLanguageTools::proposeSourceLanguage_data()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<bool>("textIds");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QStringList>("projectLanguages");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("reload");

    const QString gettext = u"gettext"_s;
    const QStringList de{u"de-DE"_s};
    const QStringList deEn{u"de-DE"_s, u"en-US"_s};

    // The files declare en-US, which the project lacks, so it is added as embedded and a reload is
    // asked for. In the next row the project already has en-US, which then becomes the source with
    // its files.
    QTest::newRow("declared, not a project language")
        << gettext << true << u"en-US"_s << de << de << u"en-US embedded"_s << true;
    QTest::newRow("declared project language") << gettext << true << u"en-US"_s << deEn << de << u"en-US"_s << false;
    // The declared code is normalised before it is used: en_us gives en-US. A code that can't be
    // resolved, as in the row below, leads to no proposal.
    QTest::newRow("declared in another spelling")
        << gettext << true << u"en_us"_s << de << de << u"en-US embedded"_s << true;
    QTest::newRow("declared, unknown code") << gettext << true << u"klingonish"_s << de << de << QString() << false;
    // With texts as IDs and a single file, the IDs themselves are taken as en-US source texts. If
    // en-US already has files, as in the row below, nothing is proposed.
    QTest::newRow("one text file, nothing declared")
        << gettext << true << QString() << de << de << u"en-US embedded"_s << true;
    QTest::newRow("one text file, en-US has files") << gettext << true << QString() << deEn << de << QString() << false;
    // The preference decides, not the order of the files: fr-FR comes first, yet de-DE is chosen.
    // The same holds for "key files" below.
    QTest::newRow("text files, nothing declared") << gettext << true << QString() << QStringList{u"fr-FR"_s, u"de-DE"_s}
                                                  << QStringList{u"fr-FR"_s, u"de-DE"_s} << u"de-DE"_s << false;
    // A single file with keys as IDs proposes its own language, although the project also has
    // de-DE.
    QTest::newRow("one key file") << gettext << false << QString() << QStringList{u"de-DE"_s, u"fr-FR"_s}
                                  << QStringList{u"fr-FR"_s} << u"fr-FR"_s << false;
    QTest::newRow("key files") << gettext << false << QString() << QStringList{u"de-DE"_s, u"fr-FR"_s}
                               << QStringList{u"fr-FR"_s, u"de-DE"_s} << u"de-DE"_s << false;
    // With several files and neither a declared nor a preferred language among them, no guess is
    // made.
    QTest::newRow("key files, no preferred language")
        << gettext << false << QString() << QStringList{u"ja-JP"_s, u"ko-KR"_s} << QStringList{u"ja-JP"_s, u"ko-KR"_s}
        << QString() << false;
    // The same inspection answers as in the first row, but under another framework name they lead
    // to no proposal.
    QTest::newRow("other framework") << u"json"_s << true << u"en-US"_s << de << de << QString() << false;
}

void tst_SourceLanguageTools::proposeSourceLanguage()
{
    QFETCH(QString, framework);
    QFETCH(bool, textIds);
    QFETCH(QString, declared);
    QFETCH(QStringList, projectLanguages);
    QFETCH(QStringList, chosen);
    QFETCH(QString, source);
    QFETCH(bool, reload);

    QSharedPointer<InspectingLoader> loader(new InspectingLoader(framework));
    loader->textIds = textIds;
    loader->declaredSource = declared;
    QSharedPointer<Project> project(new Project(loader));
    treefixture::addPackage(project.data(), u"main"_s);
    for (const QString& code : projectLanguages) {
        treefixture::addLanguage(project.data(), code);
        // Binds each language with an empty path, so it counts as a language with files although
        // no file is named yet.
        addUrl(project.data(), u"main"_s, code, QString());
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList files;
    for (const QString& code : chosen) {
        files << dir.filePath(code + u".po"_s);
        // Creates an empty file, closed again at the end of each pass. Its content doesn't matter,
        // as the stub loader answers the inspection.
        QFile file(files.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    LanguageFileFinder finder(project);
    finder.addDroppedFiles(files);

    bool needsReload = !reload;
    SourceLanguageTools(project).proposeSourceLanguage(files, chosen, finder, needsReload);
    QCOMPARE(sourceState(project.data()), source);
    QCOMPARE(needsReload, reload);
    QCOMPARE(inconsistency(project.data()), QString());

    // A project that has a source language gets no proposal.
    setSource(project.data(), projectLanguages.first(), false);
    // needsReload still holds the result of the first call, so in rows that expected a reload this
    // also shows that the flag is reset to false.
    SourceLanguageTools(project).proposeSourceLanguage(files, chosen, finder, needsReload);
    QCOMPARE(project->primaryLanguageProperty()->value(), projectLanguages.first());
    QVERIFY(!needsReload);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_SourceLanguageTools)
#include "tst_sourcelanguagetools.moc"
