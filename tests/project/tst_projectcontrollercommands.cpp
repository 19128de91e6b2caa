// The controller's commands that the window carries out in one call: the start path of
// the tree dialogs, renames, and binding dropped translation files.

#include "core/datadirectory.h"
#include "loaders/gettext/languagefilefinder.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/propertylistt.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertystring.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

/// A catalogue that declares the language and translates "Open".
void writeCatalogue(const QString& path, const QByteArray& language, const QByteArray& open)
{
    writeAll(path,
             "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: " + language
                 + "\\n\"\n\nmsgid \"Open\"\nmsgstr \"" + open + "\"\n");
}

/// A new project of the framework with the package "main"; null when that failed.
QSharedPointer<Project> newProjectWithPackage(ProjectController& controller, const QString& framework)
{
    static_cast<void>(controller.newProject(framework));
    const QSharedPointer<Project> project = controller.project();
    if (project && !project->findTranslationPackage(QStringLiteral("main")))
        controller.addPackage(QStringLiteral("main"));
    return project;
}

} // namespace

class tst_ProjectControllerCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void defaultTreePathFollowsTheSelection()
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QCOMPARE(controller.defaultTreePath(nullptr), QStringList());

        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("generic-json"));
        QVERIFY(project);
        ConceptNode* id = controller.addTranslationId({"main", "menu", "quit"});
        QVERIFY(id);
        ItemSelectionModel* selection = controller.selectionModel().data();
        selection->clearSelection();
        // Nothing selected: the first package.
        QCOMPARE(controller.defaultTreePath(nullptr), QStringList({"main"}));
        // An ID: the folder that holds it; a folder: the folder itself.
        selection->setSelection({id});
        QCOMPARE(controller.defaultTreePath(nullptr), QStringList({"main", "menu"}));
        selection->setSelection({project->findNode({"main", "menu"})});
        QCOMPARE(controller.defaultTreePath(nullptr), QStringList({"main", "menu"}));
        // A node given wins over the selection.
        QCOMPARE(controller.defaultTreePath(project->findNode({"main"})), QStringList({"main"}));
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    void defaultTreePathOfEmptyProjectIsEmpty()
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        static_cast<void>(controller.newProject(QStringLiteral("generic-json")));
        QVERIFY(controller.project());
        QStringList names;
        for (int i = 0; i < controller.project()->translationPackages()->count(); ++i)
            names << controller.project()->translationPackages()->at(i)->name();
        for (const QString& name : std::as_const(names))
            controller.removePackage(name);
        controller.selectionModel()->clearSelection();
        QCOMPARE(controller.defaultTreePath(nullptr), QStringList());
    }

    void defaultTreePathInLanguageDirFrameworkNamesTheFile()
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("i18next"));
        QVERIFY(project);
        QVERIFY(controller.addTranslationId({"main", "common", "greeting"}));
        controller.selectionModel()->clearSelection();
        QCOMPARE(controller.defaultTreePath(nullptr), QStringList({"main", "common"}));
    }

    void renameIdIsOneUndoStep()
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("generic-json"));
        QVERIFY(project);
        ConceptNode* id = controller.addTranslationId({"main", "title"});
        QVERIFY(controller.addTranslationId({"main", "greeting"}));
        QVERIFY(id);
        QSignalSpy announced(controller.selectionModel().data(), &ItemSelectionModel::selectionChanged);
        const int steps = project->undoStack()->count();

        const LexonError taken = controller.renameNode(id, QStringLiteral("greeting"));
        QCOMPARE(taken.code(), LexonErrorCode::NameTaken);
        QCOMPARE(taken.text(), QStringLiteral("A translation ID with this name already exists!"));
        QCOMPARE(project->undoStack()->count(), steps);

        const LexonError none = controller.renameNode(id, QStringLiteral("heading"));
        QVERIFY(!none.isSet());
        QCOMPARE(id->name(), QStringLiteral("heading"));
        QCOMPARE(project->undoStack()->count(), steps + 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("rename id"));
        QCOMPARE(announced.count(), 2);
        // The failure is the caller's to show: nothing went to the reporter.
        QCOMPARE(reporter.errorTexts(), QStringList());

        project->undoStack()->undo();
        QCOMPARE(id->name(), QStringLiteral("title"));
    }

    // Where the files give the IDs (gettext: a save keeps every entry of a PO file), removing,
    // renaming or moving an ID would come back at the next open. Where the IDs come from the
    // source code (Angular's extracted files), a copy's ID would stand in no source file too:
    // the extraction, which writes the source language's file, never gives it a source text,
    // so the next open would read it back without one. The controller refuses each with the
    // reason; nothing changes, and a save writes no file.
    void idChangesTheFilesWouldUndoAreRefused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("reason");
        const QString fromFiles = QStringLiteral("come from its translation files");
        QTest::newRow("remove") << "po" << 0 << fromFiles;
        QTest::newRow("rename") << "po" << 1 << fromFiles;
        QTest::newRow("move") << "po" << 2 << fromFiles;
        QTest::newRow("copy from the source code") << "ng-xliff" << 3 << QStringLiteral("come from its source code");
    }
    void idChangesTheFilesWouldUndoAreRefused()
    {
        QFETCH(QString, fixture);
        QFETCH(int, operation);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString fixtureDir = QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + fixture;
        copyFolder(fixtureDir, dir.path());
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        const QStringList path{"main", fixture == QLatin1String("po") ? "Hello" : "title"};
        TreeNode* id = project->findNode(path);
        QVERIFY(id);
        controller.selectionModel()->setSelection({id});
        const int commands = project->undoStack()->count();
        const qsizetype ids = CollectNodesVisitor(project->folderNode()).conceptNodes().size();

        QString refusal;
        switch (operation) {
        case 0:
            controller.removeSelectedIds();
            refusal = reporter.errorTexts().join(u'\n');
            break;
        case 1:
            refusal = controller.renameNode(id, QStringLiteral("Hi")).text();
            break;
        case 2:
        case 3:
            QVERIFY(!controller.copyOrMoveSelectedIds({"main", "moved"}, operation == 3));
            refusal = reporter.errorTexts().join(u'\n');
            break;
        }
        QCOMPARE(refusal, idEditingRefusal(project.data()));
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
        QVERIFY(project->findNode(path));
        QCOMPARE(CollectNodesVisitor(project->folderNode()).conceptNodes().size(), ids);
        QCOMPARE(project->undoStack()->count(), commands);
        QVERIFY(!controller.isModified());
        QVERIFY(controller.saveProject(projectFile));
        // The translation files; the project file is the project's own to write.
        for (const QString& file : QDir(fixtureDir).entryList(QDir::Files)) {
            if (file.endsWith(QLatin1String(".lexon")))
                continue;
            QFile written(dir.filePath(file));
            QFile original(QDir(fixtureDir).filePath(file));
            QVERIFY(written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), original.readAll());
        }
    }

    // Where the IDs come from the source code (Angular's extracted files), an ID without a
    // source text is still the extraction's: removing it would remove its units only from the
    // files a save writes (not the source language's), and the next open brings it back.
    // Refused, with the reason; no unit goes. (A gettext project removes its unused IDs from
    // every file: the operation tests run it there.)
    void removingUnusedIdsTheFilesWouldBringBackIsRefused()
    {
        const QString fixture = QStringLiteral("ng-xliff");
        const QString reason = QStringLiteral("come from its source code");
        QTemporaryDir dir;
        const QString fixtureDir = QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + fixture;
        copyFolder(fixtureDir, dir.path());
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        if (fixture == QLatin1String("ng-xliff"))
            QCOMPARE(controller.unusedTranslations().size(), 1);
        const int commands = project->undoStack()->count();

        const LexonError refusal = controller.deleteUnusedTranslations();
        QVERIFY(refusal.isSet());
        QCOMPARE(refusal.text(), idEditingRefusal(project.data()));
        QVERIFY2(refusal.text().contains(reason), qPrintable(refusal.text()));
        QCOMPARE(project->undoStack()->count(), commands);
        QVERIFY(!controller.isModified());
        if (fixture == QLatin1String("ng-xliff")) {
            QVERIFY(project->findNode({"main", "spacer"}));
            QVERIFY(controller.saveProject(projectFile));
            for (const char* file : {"messages.xlf", "messages.de.xlf"}) {
                QFile written(dir.filePath(QLatin1String(file)));
                QFile original(fixtureDir + u'/' + QLatin1String(file));
                QVERIFY(written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
                QCOMPARE(written.readAll(), original.readAll());
            }
        }
    }

    void renamePackageReportsItsFailure()
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("generic-json"));
        QVERIFY(project);
        TreeNode* package = project->findNode({"main"});
        QVERIFY(package);
        // A package's failure goes to the reporter, as every package operation's does.
        QVERIFY(!controller.renameNode(package, QString()).isSet());
        QCOMPARE(reporter.errorTexts(), QStringList({"Package name must not be empty"}));
        QCOMPARE(package->name(), QStringLiteral("main"));

        QVERIFY(!controller.renameNode(package, QStringLiteral("app")).isSet());
        QCOMPARE(package->name(), QStringLiteral("app"));
        QVERIFY(project->findTranslationPackage(QStringLiteral("app")));
        // A package rename is a set-up step: the undo history ends with it.
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(controller.undoStartsAtSetUp());
    }

    void renameWithoutProjectReports()
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        ConceptNode orphan(nullptr);
        QVERIFY(!controller.renameNode(&orphan, QStringLiteral("x")).isSet());
        QCOMPARE(reporter.errorTexts(), QStringList({"No project is open."}));
    }

    void droppedFolderWithoutTranslationFiles()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("notes.txt")), "nothing to translate\n");
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("generic-json"));
        QVERIFY(project);
        bool asked = false;
        const DroppedFilesResult result =
            controller.addDroppedLanguageFiles({dir.path()}, QString(), [&](const LanguageFileFinder&, const QString&) {
                asked = true;
                return LanguageFileMapping();
            });
        QCOMPARE(result.outcome, DroppedFilesResult::Outcome::NoFilesFound);
        QCOMPARE(result.extensions, QStringList({"json"}));
        QVERIFY(!asked);
    }

    void droppedFilesAreMappedBoundAndProposeSourceLanguage()
    {
        QTemporaryDir dir;
        const QString german = dir.filePath(QStringLiteral("po/de.po"));
        const QString english = dir.filePath(QStringLiteral("po/en.po"));
        writeCatalogue(german, "de", "Öffnen");
        writeCatalogue(english, "en", "Open");
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("gettext"));
        QVERIFY(project);
        QVERIFY(!project->hasPrimaryLanguage());

        QStringList offered;
        QString proposedPackage;
        const DroppedFilesResult result = controller.addDroppedLanguageFiles(
            {dir.path()}, QStringLiteral("main"), [&](const LanguageFileFinder& finder, const QString& package) {
                for (const FoundLanguageFile& entry : finder.entries())
                    offered << QFileInfo(entry.path).fileName();
                proposedPackage = package;
                return LanguageFileMapping{QStringLiteral("main"),
                                           {QStringLiteral("de-DE"), QStringLiteral("en-US")},
                                           {german, english},
                                           {},
                                           {}};
            });
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(result.outcome, DroppedFilesResult::Outcome::Bound);
        offered.sort();
        QCOMPARE(offered, QStringList({"de.po", "en.po"}));
        QCOMPARE(proposedPackage, QStringLiteral("main"));
        QCOMPARE(project->languageCodes(LanguageSet::WithFiles), QStringList({"de-DE", "en-US"}));
        // A project without source language takes the usual one among the bound files.
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    }

    // A catalogue of a language the table lacks is bound under a custom language of its own
    // code, defined on the way; the save writes it back where it was, under its own name.
    void droppedFileOfALanguageTheTableLacks()
    {
        QTemporaryDir dir;
        const QString german = dir.filePath(QStringLiteral("po/de.po"));
        const QString asturian = dir.filePath(QStringLiteral("po/ast.po"));
        writeCatalogue(german, "de", "Öffnen");
        writeCatalogue(asturian, "ast", "Abrir");
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY(newProjectWithPackage(controller, QStringLiteral("gettext")));
        const QSharedPointer<Project> project = controller.project();
        QString offered;
        const DroppedFilesResult result = controller.addDroppedLanguageFiles(
            {dir.path()}, QStringLiteral("main"), [&](const LanguageFileFinder& finder, const QString&) {
                for (const FoundLanguageFile& entry : finder.entries()) {
                    if (entry.path == asturian)
                        offered = entry.customCode;
                }
                LanguageFileMapping mapping{QStringLiteral("main"),
                                            {QStringLiteral("de-DE"), QStringLiteral("ast")},
                                            {german, asturian},
                                            {},
                                            {}};
                mapping.newCustomLanguages = {{QStringLiteral("ast"), QStringLiteral("Asturian")}};
                return mapping;
            });
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(offered, QStringLiteral("ast"));
        QCOMPARE(result.outcome, DroppedFilesResult::Outcome::Bound);
        QCOMPARE(LanguageCodes(*project).languageName(QStringLiteral("ast")), QStringLiteral("Asturian"));
        QVERIFY(project->languageCodes(LanguageSet::WithFiles).contains(QStringLiteral("ast")));
        QCOMPARE(
            project->findTranslationPackage(QStringLiteral("main"))->findTranslationUrl(QStringLiteral("ast"))->path(),
            asturian);

        QVERIFY(controller.saveProject(dir.filePath(QStringLiteral("project.lexon"))));
        QCOMPARE(reporter.errorTexts(), QStringList());
        const QStringList files = QDir(dir.filePath(QStringLiteral("po"))).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"ast.po", "de.po"}));
        QFile written(asturian);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY2(bytes.contains("\"Language: ast\\n\"") && bytes.contains("msgstr \"Abrir\""), bytes.constData());
    }

    // A new project proposes for its file the folder that was dropped on it, or the one
    // that holds the dropped files.
    void droppedFolderIsProposedForTheProjectFile_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("refused"); // the German file cannot be read
        QTest::newRow("a folder") << QStringList{"app"} << "app" << false;
        QTest::newRow("files of one folder")
            << QStringList{"app/lang/de.json", "app/lang/en.json"} << "app/lang" << false;
        QTest::newRow("files of two folders") << QStringList{"app/lang/de.json", "app/extra/en.json"} << "app" << false;
        QTest::newRow("a folder, a file refused") << QStringList{"app"} << "app" << true;
    }
    void droppedFolderIsProposedForTheProjectFile()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, folder);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString german = dir.filePath(QStringLiteral("app/lang/de.json"));
        const QString english = dir.filePath(dropped.size() == 2 ? dropped.at(1) : QStringLiteral("app/lang/en.json"));
        writeAll(german, refused ? "{\n    \"greeting\": \"Hallo\",\n}\n" : "{\n    \"greeting\": \"Hallo\"\n}\n");
        writeAll(english, "{\n    \"greeting\": \"Hello\"\n}\n");
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("generic-json"));
        QVERIFY(project);
        QCOMPARE(controller.newProjectFolder(), QString());
        QStringList paths;
        for (const QString& path : std::as_const(dropped))
            paths << dir.filePath(path);
        const DroppedFilesResult result =
            controller.addDroppedLanguageFiles(paths, QString(), [&](const LanguageFileFinder&, const QString&) {
                return LanguageFileMapping{QStringLiteral("main"),
                                           {QStringLiteral("de-DE"), QStringLiteral("en-US")},
                                           {german, english},
                                           {},
                                           {}};
            });
        // A file the load refused leaves the others bound: the folder is still the one dropped.
        QCOMPARE(result.outcome, refused ? DroppedFilesResult::Outcome::Failed : DroppedFilesResult::Outcome::Bound);
        QCOMPARE(controller.newProjectFolder(), dir.filePath(folder));
        // A later drop elsewhere does not move it; a new project forgets it.
        const QString other = dir.filePath(QStringLiteral("other/fr.json"));
        writeAll(other, "{\n    \"greeting\": \"Bonjour\"\n}\n");
        const DroppedFilesResult later =
            controller.addDroppedLanguageFiles({other}, QString(), [&](const LanguageFileFinder&, const QString&) {
                return LanguageFileMapping{QStringLiteral("main"), {QStringLiteral("fr-FR")}, {other}, {}, {}};
            });
        QCOMPARE(later.outcome, DroppedFilesResult::Outcome::Bound);
        QCOMPARE(controller.newProjectFolder(), dir.filePath(folder));
        QVERIFY(newProjectWithPackage(controller, QStringLiteral("generic-json")));
        QCOMPARE(controller.newProjectFolder(), QString());
    }

    // The neutral resources of a RESX set are the source language's, as an ARB template is.
    void droppedResxSetProposesItsNeutralFile_data()
    {
        QTest::addColumn<QString>("neutral");
        QTest::addColumn<QString>("source");
        QTest::newRow("neutral file") << "Strings.resx"
                                      << "en-US";
        QTest::newRow("every file names its culture") << "Strings.en.resx" << QString();
        QTest::newRow("dotted base name") << "App.Strings.resx"
                                          << "en-US";
    }
    void droppedResxSetProposesItsNeutralFile()
    {
        QFETCH(QString, neutral);
        QFETCH(QString, source);
        QTemporaryDir dir;
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
        const QString english = dir.filePath(neutral);
        QString german = neutral;
        german.replace(QStringLiteral(".en.resx"), QStringLiteral(".resx"));
        german.replace(QStringLiteral(".resx"), QStringLiteral(".de.resx"));
        german = dir.filePath(german);
        writeAll(english,
                 head
                     + "  <data name=\"Open\" xml:space=\"preserve\">\n    <value>Open the order</value>\n"
                       "  </data>\n</root>\n");
        writeAll(german,
                 head
                     + "  <data name=\"Open\" xml:space=\"preserve\">\n    <value>Auftrag öffnen</value>\n"
                       "  </data>\n</root>\n");
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("resx"));
        QVERIFY(project);
        const DroppedFilesResult result =
            controller.addDroppedLanguageFiles({dir.path()}, QString(), [&](const LanguageFileFinder&, const QString&) {
                return LanguageFileMapping{QStringLiteral("main"),
                                           {QStringLiteral("de-DE"), QStringLiteral("en-US")},
                                           {german, english},
                                           {},
                                           {}};
            });
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(result.outcome, DroppedFilesResult::Outcome::Bound);
        QCOMPARE(project->primaryLanguageProperty()->value(), source);
    }

    void droppedFilesNoneChosenBindsNothing()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("de.json")), "{\n    \"greeting\": \"Hallo\"\n}\n");
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = newProjectWithPackage(controller, QStringLiteral("generic-json"));
        QVERIFY(project);
        const int steps = project->undoStack()->count();
        const DroppedFilesResult result = controller.addDroppedLanguageFiles(
            {dir.path()}, QString(), [](const LanguageFileFinder&, const QString&) { return LanguageFileMapping(); });
        QCOMPARE(result.outcome, DroppedFilesResult::Outcome::NoneChosen);
        QVERIFY(!project->findNode({"main", "greeting"}));
        QVERIFY(!project->hasPrimaryLanguage());
        QCOMPARE(project->undoStack()->count(), steps);
    }
};

QTEST_GUILESS_MAIN(tst_ProjectControllerCommands)
#include "tst_projectcontrollercommands.moc"
