/*
 * Checks which hints a HelpZone raises for a project and what happens when the user picks one of
 * their solutions. Small in-memory projects differ in languages, source language, IDs and
 * framework rules; the tests hand them to setProject() and read the result from issues() or from
 * the boxes on show. The outcome also depends on process-wide state: the ignore list, the stored
 * agreement and the system dictionary path. That state is reset before each test, or restored by
 * the test that changes it. Some updates reach the boxes through the event loop, so the tests wait
 * for those and compare the others directly.
 */
#include "editorfixture.h"
#include "shell/globalsettings.h"
#include "spellcheck/loader.h"
#include "services/ghelpbox.h"
#include "views/helpzone.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/glinkdispatcher.h"

#include <QAction>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace editorfixture;

namespace {

// Makes the framework's rule on a mandatory source language a plain field, so a test can switch it
// per project.
class HintFrameworkInfo : public TestFrameworkInfo
{
public:
    bool mandatory = false;
    bool sourceLanguageIsMandatory() const override { return mandatory; }
};

// Gives a project its framework info without touching any file: load and save do nothing. The info
// is a member, so the pointer handed out is valid only while the loader lives.
class HintLoader : public IFileLoader
{
public:
    HintFrameworkInfo info;
    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

// Sets up the framework info before the project is built on it, and adds the languages before one
// of them is named as the source. An empty source stands for "none chosen". Without IDs the
// project has languages but no content, which is enough to suppress the hints.
QSharedPointer<Project> makeHintProject(const QStringList& languages, const QString& source, bool withIds,
                                        bool mandatory)
{
    QSharedPointer<HintLoader> loader(new HintLoader);
    loader->info.frameworkName = "json";
    loader->info.mandatory = mandatory;
    loader->info.addFormatOption({{QStringLiteral("default"), true, QString()}});
    QSharedPointer<Project> project(new Project(loader));
    for (const QString& code : languages)
        addLanguage(project.data(), code);
    project->primaryLanguageProperty()->setValueWithoutUndo(source);
    if (withIds) {
        // Below a folder: the search for an ID goes down the tree.
        PackageNode* package = addPackage(project.data(), "main");
        addConceptIn(package, "id");
    }
    return project;
}

// Flattens each hint to "id:type:number of solutions", so one string comparison covers all three.
// "select-source-language:1:2" is a hint of type 1 that offers two solutions.
QStringList ids(const QList<GHelpItem>& items)
{
    QStringList result;
    for (const GHelpItem& item : items)
        result << item.id() + ":" + QString::number(item.type()) + ":" + QString::number(item.solutions().size());
    return result;
}

// The ids of the boxes on show (removed boxes are hidden before they go).
QStringList shownIds(const HelpZone& zone)
{
    QStringList result;
    for (const GHelpBox* box : zone.findChildren<GHelpBox*>()) {
        // Asks for isHidden() and not isVisible(): the tests never show the zone itself, so
        // isVisible() would be false for every box.
        if (!box->isHidden())
            result << box->item().id();
    }
    return result;
}

} // namespace

class tst_HelpZone : public QObject
{
    Q_OBJECT

private:
    // An empty directory that serves as the system dictionary path, so dictionaries installed on
    // the machine cannot suppress the download hint. It is removed together with the test object.
    QTemporaryDir dictionaries;

private slots:
    // Test mode makes QStandardPaths return separate locations, away from the user's own data. The
    // dictionary path is set before init(), so the loader does not start from the real system
    // path.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerHelpItemMetaTypes();
        Sonnet::Loader::instance()->setSystemDictionaryPath(dictionaries.path());
        Sonnet::Loader::instance()->init({});
    }

    // Runs before each test function and each data row. Both values are global and outlive the
    // zone, so an agreement accepted in one test would otherwise hide the hint in the next.
    void init()
    {
        GGlobalIgnoreList::instance()->clear();
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
    }

    // The rows show an order of precedence: without IDs or languages there is no hint, a missing
    // source language comes next, and the agreement is asked for once a source is set.
    void hintsPerProjectState_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("withIds");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no IDs") << QStringList{"xx", "yy"} << "" << false << false << false << QStringList();
        QTest::newRow("no source") << QStringList{"xx", "yy"} << "" << true << false << false
                                   << QStringList{"select-source-language:1:2"};
        // The mandatory variant replaces the ordinary hint and offers one solution instead of two.
        QTest::newRow("mandatory source") << QStringList{"xx", "yy"} << "" << true << true << false
                                          << QStringList{"select-mandatory-source-language:2:1"};
        QTest::newRow("agreement") << QStringList{"xx", "yy"} << "xx" << true << false << false
                                   << QStringList{"accept-tracking-agreement:1:2"};
        QTest::newRow("agreed") << QStringList{"xx", "yy"} << "xx" << true << false << true << QStringList();
        // With the source as the sole language there is nothing to translate into, so the
        // agreement is not asked for.
        QTest::newRow("one language") << QStringList{"xx"} << "xx" << true << false << false << QStringList();
        QTest::newRow("no languages") << QStringList() << "" << true << true << false << QStringList();
        // Two languages lack a dictionary but share one download hint, which stands beside the
        // source language hint rather than replacing it.
        QTest::newRow("dictionaries once") << QStringList{"af-ZA", "be-BY", "xx"} << "" << true << false << false
                                           << QStringList{"spellchecker-download:1:2", "select-source-language:1:2"};
    }

    void hintsPerProjectState()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, source);
        QFETCH(bool, withIds);
        QFETCH(bool, mandatory);
        QFETCH(bool, agreed);
        QFETCH(QStringList, expected);
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(agreed);
        // Declared before the zone, here and in the other tests, so that it is destroyed after the
        // zone that holds its address.
        GLinkDispatcher links;
        HelpZone zone(nullptr, &links);
        zone.setProject(makeHintProject(languages, source, withIds, mandatory));
        QCOMPARE(ids(zone.issues()), expected);
        QCOMPARE(zone.isEmpty(), expected.isEmpty());
    }

    // Dictionaries the system has as Debian names them (de_DE, fr_FR) serve the project's
    // de-DE and fr-FR: no hint to install them.
    void systemDictionariesInUseRaiseNoHint()
    {
        Sonnet::Loader::instance()->setSystemDictionaryPath(
            QStringLiteral(LX_TEST_DATA_DIR "/spellcheck/system-hunspell"));
        // The loader is a singleton, and a failed QVERIFY returns early; the guard puts the empty
        // directory back in either case.
        const auto restore =
            qScopeGuard([this] { Sonnet::Loader::instance()->setSystemDictionaryPath(dictionaries.path()); });
        GLinkDispatcher links;
        HelpZone zone(nullptr, &links);
        zone.setProject(makeHintProject({"de-DE", "fr-FR"}, "de-DE", true, false));
        // Looks for the one ID instead of comparing the whole list, because the agreement hint can
        // be present too.
        QVERIFY(!ids(zone.issues()).join(u' ').contains(QStringLiteral("spellchecker-download")));
        // The counter-check: it-IT has no dictionary in the test data, so the hint must appear.
        // Without this, a zone that never raised it would pass.
        zone.setProject(makeHintProject({"de-DE", "fr-FR", "it-IT"}, "de-DE", true, false));
        QVERIFY(ids(zone.issues()).join(u' ').contains(QStringLiteral("spellchecker-download")));
    }

    void sourceLanguageChoiceReplacesTheHint()
    {
        GLinkDispatcher links;
        QAction sourceDialog;
        links.addLink("lexonedit://show-source-language-dialog", &sourceDialog);
        QSignalSpy linkSpy(&sourceDialog, &QAction::triggered);
        HelpZone zone(nullptr, &links);
        QSignalSpy similar(&zone, &HelpZone::showSimilarPhrases);
        QSignalSpy state(&zone, &HelpZone::projectStateChanged);
        QSharedPointer<Project> project = makeHintProject({"xx", "yy"}, "", true, false);
        zone.setProject(project);
        // The first solution both triggers the action registered for the link and makes the zone
        // emit showSimilarPhrases.
        zone.issues().first().solutions().first().trigger();
        QCOMPARE(linkSpy.size(), 1);
        QCOMPARE(similar.size(), 1);
        project->primaryLanguageProperty()->setValueWithoutUndo("xx");
        // The spy has listened since before setProject(), so the single signal is the total for
        // loading the project, triggering the solution and changing the source.
        QCOMPARE(state.size(), 1);
        QCOMPARE(ids(zone.issues()), QStringList({"accept-tracking-agreement:1:2"}));
    }

    void remindLaterAndServerHints()
    {
        GLinkDispatcher links;
        HelpZone zone(nullptr, &links);
        QSharedPointer<Project> project = makeHintProject({"xx", "yy"}, "xx", true, false);
        zone.setProject(project);
        zone.onServerItemsUpdated("feed", {GHelpItem(GHelpItem::Info, "news", "<b>News</b>")});
        QVERIFY(!zone.isEmpty());
        // "Remind me later" hides the hint through the queued re-evaluation; the server's hint
        // takes its place.
        zone.issues().first().solutions().last().trigger();
        QVERIFY(GGlobalIgnoreList::instance()->isIgnored("accept-tracking-agreement"));
        // The ignore list changes at once, but the box stays until the event loop runs; the next
        // line waits for that.
        QCOMPARE(shownIds(zone), QStringList({"accept-tracking-agreement"}));
        QTRY_COMPARE(shownIds(zone), QStringList({"news"}));
        // Asking for machine translation brings the dismissed hint back at once.
        GGlobalIgnoreList::instance()->ignorePermanently("accept-tracking-agreement");
        QTRY_COMPARE(shownIds(zone), QStringList({"news"}));
        zone.showMachineTranslationHints();
        // Compared without waiting, since this call updates the boxes directly. It overrides even
        // a permanent dismissal, and the server's hint gives way again.
        QCOMPARE(shownIds(zone), QStringList({"accept-tracking-agreement"}));

        // No server hints for a project without IDs.
        zone.setProject(makeHintProject({"xx"}, "xx", false, false));
        QVERIFY(zone.isEmpty());
        QVERIFY(shownIds(zone).isEmpty());
    }

    // Follows the first solution of the agreement hint: it stores the consent in the global
    // settings and asks for machine translations once. After checkAll() no hint is left, as in the
    // "agreed" row above.
    void enableStoresTheAgreement()
    {
        GLinkDispatcher links;
        HelpZone zone(nullptr, &links);
        QSignalSpy machine(&zone, &HelpZone::showMachineTranslations);
        zone.setProject(makeHintProject({"xx", "yy"}, "xx", true, false));
        zone.issues().first().solutions().first().trigger();
        QVERIFY(GlobalSettings().translationSuggestionsAgreementAccepted());
        QCOMPARE(machine.size(), 1);
        zone.checkAll();
        QVERIFY(zone.issues().isEmpty());
    }
};

QTEST_MAIN(tst_HelpZone)
#include "tst_helpzone.moc"
