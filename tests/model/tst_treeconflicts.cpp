/*
 * Checks how clashes between IDs, where one is the start of another as with menu and menu.open,
 * are settled before loaded files are merged into a project. The handler tests set up a tree and a
 * TranslationBuffer through Fixture, let TreeConflictHandler::create pick a handler by framework
 * name and run handleConflicts on both. The Rails handler turns a plain ID into the other form of
 * a plural group; the general one moves the project to a flat format. The recording reporter shows
 * what was reported, and an unchanged dump that a refusal left the tree alone.
 */
#include "model/ierrorreporter.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "model/translationbuffer.h"
#include "model/translationimporterobject.h"
#include "model/treeconflicthandler.h"
#include "model/treeconflicthandlerrails.h"
#include "properties/gundomacroguard.h"
#include "properties/propertyenum.h"
#include "treefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace treefixture;

namespace {

/// Reports, for each file name, the IDs (dot-separated) and texts it was given.
class ScriptedLoader : public TestFileLoader
{
public:
    // Keyed by the bare file name without its directory; a name not listed here loads as a file
    // without IDs.
    QMap<QString, QList<QPair<QString, QString>>> contents;

    // IDs are cut at '.' whatever the project's format is, so a project in a flat format is handed
    // nested paths too.
    void loadTranslationFile(const QString& path, const QString&, TranslationImporterObject* importer,
                             const QString&) override
    {
        for (const auto& [id, text] : contents.value(QFileInfo(path).fileName()))
            importer->addTranslation(id.split(QLatin1Char('.')), text);
    }
};

using Reporter = RecordingErrorReporter;

struct Fixture
{
    QSharedPointer<ScriptedLoader> loader{new ScriptedLoader};
    QSharedPointer<Project> project;
    QTemporaryDir dir;
    Reporter reporter;

    // The loader gets its formats before the Project is built from it. For xliff there are two,
    // the nested one naming the flat one as its fallback, which the tests of the general handler
    // depend on.
    explicit Fixture(const QString& framework)
    {
        loader->info.frameworkName = framework;
        if (framework == QLatin1String("xliff")) {
            loader->info.addFormatOption({{QStringLiteral("xliff-1.2"), true, QStringLiteral("xliff-1.2-flat")},
                                          {QStringLiteral("xliff-1.2-flat"), false, QString()}});
        } else {
            loader->info.addFormatOption({{QStringLiteral("yaml"), true, QString()}});
        }
        project.reset(new Project(loader));
        addLanguage(project.data(), "de");
        addLanguage(project.data(), "en");
        addPackage(project.data(), "app");
    }

    /// Loads the file name with the given IDs into the buffer as the language's file.
    void load(TranslationBuffer& buffer, const QString& language, const QString& name,
              const QList<QPair<QString, QString>>& ids)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file on disk stays empty. Its name is what leads ScriptedLoader to these IDs, so
        // they must be entered before loadFile runs.
        loader->contents.insert(name, ids);
        // A failing QVERIFY returns from this helper alone: the test method records the failure
        // but goes on with its next line.
        QVERIFY(buffer.loadFile(QStringLiteral("app"), language, path));
    }
};

} // namespace

class tst_TreeConflicts : public QObject
{
    Q_OBJECT

private slots:
    // The tree has inbox as an ID while en.yml has inbox.one and inbox.other, so inbox would have
    // to be ID and folder at once. The handler makes it a plural folder and puts the old ID into
    // it as other, German text included.
    void railsPluralGroupBecomesFolder()
    {
        Fixture f(QStringLiteral("rails-yaml"));
        ConceptNode* inbox = addConceptAt(f.project.data(), {"app", "inbox"});
        auto* german = new Translation(f.project.data());
        german->languageProperty()->setValueWithoutUndo(QStringLiteral("de"));
        german->textProperty()->setValueWithoutUndo(QStringLiteral("Eingang"));
        appendWithoutUndo(inbox->translations(), german);
        const QStringList before = dump(f.project.data());

        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "en", "en.yml", {{"inbox.one", "One message"}, {"inbox.other", "%{count} messages"}});
        auto handler = TreeConflictHandler::create(QStringLiteral("rails-yaml"), &f.reporter);
        QVERIFY(dynamic_cast<TreeConflictHandlerRails*>(handler.data()));
        {
            // The outer macro folds the handler's steps into one, which the count of 1 and the
            // single undo below rely on.
            GUndoMacroGuard guard(f.project->undoStack(), QStringLiteral("set translation files"));
            QVERIFY(handler->handleConflicts(f.project.data(), &buffer, false));
        }
        QVERIFY(f.reporter.errors.isEmpty());
        // The form one is absent because the handler just prepares the tree; the loaded forms
        // still wait in the buffer.
        QCOMPARE(dump(f.project.data()), (QStringList{"app/", "app/inbox/", "app/inbox/other"}));
        auto* folder = f.project->findFolder({"app", "inbox"});
        QVERIFY(folder->isPluralizationFolderProperty()->value());
        auto* other = dynamic_cast<ConceptNode*>(folder->findChild(QStringLiteral("other")));
        // The same node object has been moved, not a copy made, and undo puts this very object
        // back.
        QCOMPARE(other, inbox);
        QCOMPARE(other->translationText(QString(), QStringLiteral("de")), QStringLiteral("Eingang"));
        // The loaded forms keep their paths and merge beside and into the converted concept.
        QCOMPARE(buffer.distinctIdPaths(), (QList<QStringList>{{"app", "inbox", "one"}, {"app", "inbox", "other"}}));

        QCOMPARE(f.project->undoStack()->count(), 1);
        f.project->undoStack()->undo();
        QCOMPARE(dump(f.project.data()), before);
        QCOMPARE(f.project->findNode({"app", "inbox"}), inbox);
    }

    // Here the clash lies between two loaded files, not with the tree: inbox is plain text in
    // de.yml and a group in en.yml. The handler rewrites the path in the buffer, and the tree
    // keeps nothing but its package.
    void railsPlainLoadedIdBecomesOtherForm()
    {
        Fixture f(QStringLiteral("rails-yaml"));
        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "de", "de.yml", {{"inbox", "Eingang"}});
        f.load(buffer, "en", "en.yml", {{"inbox.one", "One"}, {"inbox.other", "Many"}});
        auto handler = TreeConflictHandler::create(QStringLiteral("rails-yaml"), &f.reporter);
        QVERIFY(handler->handleConflicts(f.project.data(), &buffer, false));
        QVERIFY(f.reporter.errors.isEmpty());
        // Paths in a buffer entry start below the package, unlike those of distinctIdPaths, which
        // begin with app.
        QCOMPARE(buffer.findEntry(f.dir.filePath("de.yml"))->translations.first().path,
                 (QStringList{"inbox", "other"}));
        QCOMPARE(dump(f.project.data()), QStringList{"app/"});
    }

    void railsRealConflictConvertsNothing()
    {
        Fixture f(QStringLiteral("rails-yaml"));
        addConceptAt(f.project.data(), {"app", "inbox"});
        addConceptAt(f.project.data(), {"app", "menu"});
        const QStringList before = dump(f.project.data());
        TranslationBuffer buffer(f.project, &f.reporter);
        // inbox is a valid group, menu one with a hint only: a real conflict.
        f.load(buffer, "en", "en.yml",
               {{"inbox.one", "1"}, {"inbox.other", "n"}, {"menu.one", "1"}, {"menu.hint", "h"}});
        auto handler = TreeConflictHandler::create(QStringLiteral("rails-yaml"), &f.reporter);
        // One group that cannot be converted blocks the rest: inbox, convertible by itself, stays
        // a plain ID.
        QVERIFY(!handler->handleConflicts(f.project.data(), &buffer, false));
        QCOMPARE(dump(f.project.data()), before);
        QCOMPARE(f.reporter.errors.size(), 1);
        QCOMPARE(f.reporter.errors.first().code(), LexonErrorCode::Unusable);
        QVERIFY(f.reporter.errors.first().text().contains(QStringLiteral("  - app:menu / app:menu.*")));
    }

    // The key other must be present, in lower case, and a foreign key such as hint is tolerated
    // beside one and other. The number of sub-keys is limited: the row of eight passes, and adding
    // a ninth makes it no group.
    void isPluralizationGroup_data()
    {
        QTest::addColumn<QStringList>("subKeys");
        QTest::addColumn<bool>("group");
        QTest::newRow("one other") << QStringList{"one", "other"} << true;
        QTest::newRow("other alone") << QStringList{"other"} << true;
        QTest::newRow("one alone") << QStringList{"one"} << false;
        QTest::newRow("one other hint") << QStringList{"one", "other", "hint"} << true;
        QTest::newRow("one hint") << QStringList{"one", "hint"} << false;
        QTest::newRow("two other") << QStringList{"two", "other"} << false;
        QTest::newRow("capitalised") << QStringList{"One", "Other"} << false;
        QTest::newRow("eight") << QStringList{"zero", "one", "few", "many", "other", "a", "b", "c"} << true;
        QTest::newRow("nine") << QStringList{"zero", "one", "few", "many", "other", "a", "b", "c", "d"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void isPluralizationGroup()
    {
        QFETCH(QStringList, subKeys);
        QFETCH(bool, group);
        const QStringList g{"app", "inbox"};
        // The group's own path and one outside it are in the list too and must not count as
        // sub-keys; with them the row of eight would come to ten and fail.
        QList<QStringList> paths{g, {"app", "unrelated"}};
        for (const QString& key : subKeys)
            paths.append(QStringList(g) << key);
        QCOMPARE(TreeConflictHandlerRails::isPluralizationGroup(g, paths), group);
    }
    // Both one and other are there, yet a path two levels below the group rules it out as a set of
    // plural forms.
    void deeperPathIsNoGroup()
    {
        const QStringList g{"app", "inbox"};
        QVERIFY(!TreeConflictHandlerRails::isPluralizationGroup(
            g, {g, {"app", "inbox", "one"}, {"app", "inbox", "other"}, {"app", "inbox", "one", "extra"}}));
    }

    // Even with nothing to convert, a successful run leaves its named macro on the undo stack.
    void railsWithoutConflictOpensEmptyMacro()
    {
        Fixture f(QStringLiteral("rails-yaml"));
        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "en", "en.yml", {{"a", "1"}, {"b", "2"}});
        QVERIFY(TreeConflictHandler::create(QStringLiteral("rails-yaml"), &f.reporter)
                    ->handleConflicts(f.project.data(), &buffer, false));
        QVERIFY(f.reporter.errors.isEmpty());
        QCOMPARE(f.project->undoStack()->undoText(), QStringLiteral("Convert pluralization IDs"));
    }

    // The tree has the ID menu.open, the file menu.open.now. In a flat format both can stand side
    // by side as plain names, so the handler switches to the fallback format and flattens the
    // tree. It returns true and still reports, so a reported error does not mean failure here.
    void generalHandlerSwitchesToListFormat()
    {
        Fixture f(QStringLiteral("xliff"));
        addConceptAt(f.project.data(), {"app", "menu", "open"});
        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "en", "en.xlf", {{"menu.open.now", "x"}});
        // The framework name is matched with its case: with a capital R it gets the general
        // handler.
        auto handler = TreeConflictHandler::create(QStringLiteral("Rails-yaml"), &f.reporter);
        QVERIFY(!dynamic_cast<TreeConflictHandlerRails*>(handler.data()));
        QVERIFY(handler->handleConflicts(f.project.data(), &buffer, false));
        QCOMPARE(f.reporter.errors.size(), 1);
        QCOMPARE(f.reporter.errors.first().code(), LexonErrorCode::ConflictsFlattened);
        QVERIFY(f.reporter.errors.first().text().contains(QStringLiteral("  - app:menu.open / app:menu.open.*")));
        QCOMPARE(f.project->fileFormat()->id(), QStringLiteral("xliff-1.2-flat"));
        QCOMPARE(dump(f.project.data()), (QStringList{"app/", "app/menu.open"}));
    }

    void generalHandlerKeepsFormatWhenTreeCannotBeFlattened()
    {
        // Flattening would give two IDs the name menu.open: the format must not switch to the
        // list form over a tree that stays nested.
        Fixture f(QStringLiteral("xliff"));
        addConceptAt(f.project.data(), {"app", "menu", "open"});
        addConceptAt(f.project.data(), {"app", "menu.open"});
        const QStringList before = dump(f.project.data());
        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "en", "en.xlf", {{"menu.open.now", "x"}});
        QVERIFY(!TreeConflictHandler::create(QStringLiteral("xliff"), &f.reporter)
                     ->handleConflicts(f.project.data(), &buffer, false));
        QCOMPARE(f.reporter.errors.size(), 1);
        QCOMPARE(f.reporter.errors.first().code(), LexonErrorCode::Unusable);
        QCOMPARE(f.project->fileFormat()->id(), QStringLiteral("xliff-1.2"));
        QCOMPARE(dump(f.project.data()), before);
    }

    // A project already in its flat format has nothing left to fall back to, so a beside a.b ends
    // in a refusal.
    void generalHandlerStopsWhenFlat()
    {
        Fixture f(QStringLiteral("xliff"));
        f.project->switchToListFallbackFormat();
        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "en", "en.xlf", {{"a", "x"}, {"a.b", "y"}});
        // Counted after the switch of format, so that the comparison below concerns the handler's
        // run alone.
        const int commands = f.project->undoStack()->count();
        // Conflicts among the loaded IDs count also when the whole project is reloaded.
        QVERIFY(!TreeConflictHandler::create(QStringLiteral("xliff"), &f.reporter)
                     ->handleConflicts(f.project.data(), &buffer, true));
        QCOMPARE(f.reporter.errors.size(), 1);
        QCOMPARE(f.reporter.errors.first().code(), LexonErrorCode::Unusable);
        QCOMPARE(f.project->undoStack()->count(), commands);
    }

    // The last argument says that the whole project is reloaded: the tree's a then does not clash
    // with the loaded a.b. The second half passes false and shows that the same ID in tree and
    // file is a match, not a conflict.
    void existingTreeIgnoredOnReload()
    {
        Fixture f(QStringLiteral("xliff"));
        addConceptAt(f.project.data(), {"app", "a"});
        TranslationBuffer buffer(f.project, &f.reporter);
        f.load(buffer, "en", "en.xlf", {{"a.b", "y"}});
        QVERIFY(TreeConflictHandler::create(QStringLiteral("xliff"), &f.reporter)
                    ->handleConflicts(f.project.data(), &buffer, true));
        QVERIFY(f.reporter.errors.isEmpty());
        QCOMPARE(dump(f.project.data()), (QStringList{"app/", "app/a"}));
        Fixture g(QStringLiteral("xliff"));
        addConceptAt(g.project.data(), {"app", "a"});
        TranslationBuffer same(g.project, &g.reporter);
        g.load(same, "en", "en.xlf", {{"a", "z"}});
        QVERIFY(TreeConflictHandler::create(QStringLiteral("xliff"), &g.reporter)
                    ->handleConflicts(g.project.data(), &same, false));
        QVERIFY(g.reporter.errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_TreeConflicts)
#include "tst_treeconflicts.moc"
