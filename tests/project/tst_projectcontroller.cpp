// End-to-end tests of the controller on small projects in temporary folders: open,
// edit, save and compare the files; undo and redo; reload; failed opens and saves;
// binding files; the upgrade of old ARB projects.

#include "core/datadirectory.h"
#include "support/recordingreporter.h"
#include "core/error.h"
#include "core/metrics.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationurl.h"
#include "project/arbupgrade.h"
#include "project/ichangedfilesquestion.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "support/foldercopy.h"
#include "properties/gfilename.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"
#include "xref/xrefdatabase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

using RecordingReporter = RecordingErrorReporter;

/// Answers the ARB upgrade question and records the notices it was shown.
struct ArbQuestion : IArbUpgradeQuestion
{
    explicit ArbQuestion(bool answer)
        : answer(answer)
    {
    }
    bool acceptArbUpgrade(const QString& notice) override
    {
        asked << notice;
        return answer;
    }
    bool answer;
    QStringList asked;
};

/// Answers the question about files another program changed, and records the files asked about.
struct ChangedFilesQuestion : IChangedFilesQuestion
{
    explicit ChangedFilesQuestion(Answer answer)
        : answer(answer)
    {
    }
    Answer askAboutChangedFiles(const QStringList& files) override
    {
        asked << files;
        return answer;
    }
    Answer askAboutChangedProjectFile(const QString& file) override
    {
        askedProjectFiles << file;
        return answer;
    }
    Answer answer;
    QList<QStringList> asked;
    QStringList askedProjectFiles;
};

/// Every file below the folder, by its path there, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

ConceptNode* conceptAt(const QSharedPointer<Project>& project, const QStringList& path)
{
    return dynamic_cast<ConceptNode*>(project->findNode(path));
}

QString textOf(const QSharedPointer<Project>& project, const QStringList& path, const QString& language)
{
    ConceptNode* node = conceptAt(project, path);
    if (!node)
        return QStringLiteral("<no id>");
    Translation* translation = node->findTranslation(language, QString());
    return translation ? translation->text() : QStringLiteral("<no translation>");
}

/// A new i18next project of one package, "main", bound to the en-US, de-DE and fr-FR folders,
/// a file of which fails to load (the binding answers false), and saved as the project file;
/// null where a step went otherwise.
QSharedPointer<Project> boundToLocaleFolders(ProjectController& controller, const QStringList& paths,
                                             const QString& projectFile)
{
    const QSharedPointer<Project> project = controller.newProject(QStringLiteral("i18next")).project;
    if (!project || !controller.addPackage(QStringLiteral("main"))
        || controller.addLanguageFiles(
            QStringLiteral("main"), {QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, paths))
        return nullptr;
    controller.saveProject(projectFile);
    return project;
}

} // namespace

Q_DECLARE_METATYPE(std::function<bool(ProjectController&)>)

/// What a test does with the open project before it saves (the folder of its files).
using Scenario = std::function<void(ProjectController&, const QSharedPointer<Project>&, const QDir&)>;
Q_DECLARE_METATYPE(Scenario)

/// Translation files to bind: each file's name (the language code and an extension) and bytes.
using BoundFiles = QList<QPair<QString, QByteArray>>;

class tst_ProjectController : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    /// Copies a fixture folder into a fresh temporary folder; returns its project file.
    QString copyCase(const QString& name)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const QDir source(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + name);
        const QStringList files = source.entryList(QDir::Files);
        for (const QString& file : files)
            QFile::copy(source.filePath(file), m_dir->filePath(file));
        return m_dir->filePath(QStringLiteral("project.lexon"));
    }
    QString fileInCase(const QString& name) const { return m_dir->filePath(name); }

    /// Every ID of the project with its translations in list order.
    static QStringList dumpTree(const QSharedPointer<Project>& project)
    {
        QStringList lines;
        const QList<ConceptNode*> ids = CollectNodesVisitor(project->folderNode()).conceptNodes();
        for (const ConceptNode* id : ids) {
            lines << id->treePath().join(u'/');
            const PropertyListT<Translation>* translations = id->translations();
            for (int i = 0; i < translations->count(); ++i) {
                const Translation* t = translations->at(i);
                lines << QStringLiteral("  %1 [%2] %3 %4")
                             .arg(t->language(), t->pluralForm(), t->text())
                             .arg(t->sortId());
            }
        }
        return lines;
    }

    /// The translations that made their member properties, as "id/path language".
    static QStringList translationsWithMembers(const QSharedPointer<Project>& project)
    {
        QStringList found;
        for (ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
            const PropertyListT<Translation>* translations = id->translations();
            for (int i = 0; i < translations->count(); ++i) {
                if (translations->at(i)->hasMemberProperties())
                    found << id->treePath().join(u'/') + u' ' + translations->at(i)->language();
            }
        }
        return found;
    }

    /// Opens a fixture, lets prepare change the project, binds the files to package "main"
    /// together or one call per file, and returns the reports and the tree. Binding them
    /// together is undone and redone again: the tree must be as before, then as bound.
    QStringList bindFiles(const QString& fixture, const BoundFiles& files, bool together,
                          const std::function<void(const QSharedPointer<Project>&)>& prepare = {})
    {
        const QString projectFile = copyCase(fixture);
        QStringList codes;
        QStringList paths;
        for (const auto& [name, bytes] : files) {
            codes << QFileInfo(name).completeBaseName();
            paths << fileInCase(name);
            writeAll(paths.last(), bytes);
        }
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        if (!project)
            return {QStringLiteral("<not opened>")};
        if (prepare)
            prepare(project);
        QStringList outcome;
        if (together) {
            outcome
                << QStringLiteral("bound: %1").arg(controller.addLanguageFiles(QStringLiteral("main"), codes, paths));
        } else {
            bool bound = true;
            for (qsizetype i = 0; i < codes.size(); ++i)
                bound = controller.addLanguageFiles(QStringLiteral("main"), {codes.at(i)}, {paths.at(i)}) && bound;
            outcome << QStringLiteral("bound: %1").arg(bound);
        }
        const QStringList bound = dumpTree(project);
        outcome << reporter.errorTexts() << reporter.warningTexts() << bound;
        // Messages name the files by where the case was copied to, which each call chooses.
        const QString caseDir = QDir::toNativeSeparators(QFileInfo(projectFile).absolutePath() + u'/');
        for (QString& line : outcome)
            line.replace(caseDir, QString());
        if (together) {
            // The binding ends the undo history: an undo leaves the files bound.
            if (project->undoStack()->count() != 0 || !controller.undoStartsAtSetUp())
                outcome.prepend(QStringLiteral("<history not ended>"));
            project->undoStack()->undo();
            if (dumpTree(project) != bound)
                outcome.prepend(QStringLiteral("<undo crossed the binding>"));
        }
        return outcome;
    }

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void operationsWithoutProject_data()
    {
        // An action the window enabled too early: each operation that would change a project
        // reports that none is open and answers false or null; the queries answer quietly.
        QTest::addColumn<std::function<bool(ProjectController&)>>("operation");
        QTest::addColumn<bool>("reports");
        using Op = std::function<bool(ProjectController&)>;
        const QString name = QStringLiteral("main");
        const QString de = QStringLiteral("de");
        QTest::newRow("save") << Op([](ProjectController& c) { return c.saveProject(QStringLiteral("x.lexon")); })
                              << true;
        QTest::newRow("reload") << Op([](ProjectController& c) { return c.reloadTranslationFiles(); }) << true;
        QTest::newRow("load files") << Op([](ProjectController& c) {
            return c.loadTranslationFiles({QStringLiteral("a.po")}, false);
        }) << true;
        QTest::newRow("change source language") << Op([=](ProjectController& c) {
            c.changeSourceLanguage(de, false);
            return false;
        }) << true;
        QTest::newRow("add ID") << Op([](ProjectController& c) {
            return c.addTranslationId({QStringLiteral("main"), QStringLiteral("a")}) != nullptr;
        }) << true;
        QTest::newRow("remove IDs") << Op([](ProjectController& c) {
            c.removeSelectedIds();
            return false;
        }) << true;
        QTest::newRow("move IDs") << Op([=](ProjectController& c) {
            return c.copyOrMoveSelectedIds({name}, false) != nullptr;
        }) << true;
        QTest::newRow("delete unused") << Op([](ProjectController& c) {
            static_cast<void>(c.deleteUnusedTranslations());
            return false;
        }) << true;
        QTest::newRow("add language") << Op([=](ProjectController& c) { return c.addLanguage(de); }) << true;
        QTest::newRow("remove language") << Op([=](ProjectController& c) {
            c.removeLanguage(de);
            return false;
        }) << true;
        QTest::newRow("add package") << Op([=](ProjectController& c) { return c.addPackage(name); }) << true;
        QTest::newRow("rename package") << Op([=](ProjectController& c) { return c.renamePackage(name, de); }) << true;
        QTest::newRow("remove package") << Op([=](ProjectController& c) {
            c.removePackage(name);
            return false;
        }) << true;
        QTest::newRow("add files") << Op([=](ProjectController& c) {
            return c.addLanguageFiles(name, {de}, {QStringLiteral("de.po")});
        }) << true;
        QTest::newRow("new file") << Op([=](ProjectController& c) {
            return c.setNewFile(name, de, QStringLiteral("de.po"));
        }) << true;
        QTest::newRow("fill empty") << Op([=](ProjectController& c) {
            c.fillEmptyTranslations(de, {de}, false);
            return false;
        }) << true;
        QTest::newRow("unused IDs") << Op([](ProjectController& c) { return !c.unusedTranslations().isEmpty(); })
                                    << false;
        QTest::newRow("files changed") << Op([](ProjectController& c) { return c.translationFilesChanged(); }) << false;
        QTest::newRow("record states") << Op([](ProjectController& c) {
            c.recordTranslationFileStates();
            return false;
        }) << false;
        QTest::newRow("URL without file")
            << Op([](ProjectController& c) { return c.hasTranslationUrlWithoutFile(); }) << false;
        QTest::newRow("source root") << Op([](ProjectController& c) {
            c.proposeSourceRootDir();
            return false;
        }) << false;
        QTest::newRow("unsaved") << Op([](ProjectController& c) { return c.hasUnsavedChanges() || c.isModified(); })
                                 << false;
    }
    void operationsWithoutProject()
    {
        QFETCH(std::function<bool(ProjectController&)>, operation);
        QFETCH(bool, reports);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY(!operation(controller));
        QCOMPARE(reporter.errorTexts(), reports ? QStringList{QStringLiteral("No project is open.")} : QStringList());
        // After a failed first open the controller is as empty as before.
        QTemporaryDir dir;
        QVERIFY(!controller.loadProject(dir.filePath(QStringLiteral("missing.lexon"))));
        reporter.errors.clear();
        QVERIFY(!operation(controller));
        QCOMPARE(reporter.errors.size(), reports ? 1 : 0);
    }

    void openEditSave_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("idPath");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QByteArray>("oldLine");
        QTest::addColumn<QByteArray>("newLine");
        QTest::newRow("po") << "po" << QStringList{"main", "World"} << "de-DE"
                            << "de-DE.po"
                            << "Welt"
                            << "Erde" << QByteArray("msgstr \"Welt\"") << QByteArray("msgstr \"Erde\"");
        QTest::newRow("script-loaded json")
            << "json" << QStringList{"main", "app", "quit"} << "de-DE"
            << "de-DE.json"
            << "Beenden"
            << "Schließen" << QByteArray("\"quit\": \"Beenden\"") << QByteArray("\"quit\": \"Schließen\"");
        QTest::newRow("resx") << "resx" << QStringList{"main", "Menu", "Open"} << "de-DE"
                              << "Strings.de.resx"
                              << "Öffnen"
                              << "Datei öffnen" << QByteArray("<value>Öffnen</value>")
                              << QByteArray("<value>Datei öffnen</value>");
        QTest::newRow("xliff") << "xliff" << QStringList{"main", "app", "quit"} << "de-DE"
                               << "messages.de.xlf"
                               << "Beenden"
                               << "Schließen" << QByteArray("<target>Beenden</target>")
                               << QByteArray("<target>Schließen</target>");
    }
    void openEditSave()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, idPath);
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QByteArray, oldLine);
        QFETCH(QByteArray, newLine);

        const QString projectFile = copyCase(fixture);
        const QByteArray original = readAll(fileInCase(file));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        QCOMPARE(controller.project(), project);
        QCOMPARE(reporter.errorTexts(), QStringList());

        // Opening leaves nothing to undo and nothing unsaved; the shared objects follow.
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(project->undoStack()->isClean());
        QVERIFY(!controller.isModified());
        QVERIFY(!controller.hasUnsavedChanges());
        QCOMPARE(controller.xrefDatabase()->project(), project);
        QVERIFY(!controller.translationFilesChanged());

        // Translations keep their values without property objects until one is edited.
        QCOMPARE(translationsWithMembers(project), QStringList());
        QCOMPARE(textOf(project, idPath, language), oldText);
        conceptAt(project, idPath)->findTranslation(language, QString())->setText(newText, QString());
        QVERIFY(controller.isModified());
        QVERIFY(controller.hasUnsavedChanges());

        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(translationsWithMembers(project), QStringList{idPath.join(u'/') + u' ' + language});
        QVERIFY(!controller.isModified());
        QVERIFY(!controller.translationFilesChanged());
        QByteArray expected = original;
        expected.replace(oldLine, newLine);
        QCOMPARE(QString::fromUtf8(readAll(fileInCase(file))), QString::fromUtf8(expected));

        // Undo after the save is an unsaved change again; saving it brings the file back.
        project->undoStack()->undo();
        QCOMPARE(textOf(project, idPath, language), oldText);
        QVERIFY(controller.hasUnsavedChanges());
        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(QString::fromUtf8(readAll(fileInCase(file))), QString::fromUtf8(original));
        project->undoStack()->redo();
        QCOMPARE(textOf(project, idPath, language), newText);

        // The saved project opens again with the same content.
        ProjectController second(&reporter);
        const QSharedPointer<Project> reopened = second.loadProject(projectFile);
        QVERIFY(reopened);
        QCOMPARE(textOf(reopened, idPath, language), oldText);
    }

    void addedIdIsSavedAndUndoable()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);

        ConceptNode* node = controller.addTranslationId({"main", "app", "help"});
        QVERIFY(node);
        QCOMPARE(conceptAt(project, {"main", "app", "help"}), node);
        node->findTranslation(QStringLiteral("en-US"), QString())->setText(QStringLiteral("Help"), QString());
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY(readAll(fileInCase(QStringLiteral("en-US.json"))).contains("\"help\": \"Help\""));

        project->undoStack()->undo();
        project->undoStack()->undo();
        QVERIFY(!conceptAt(project, {"main", "app", "help"}));
        project->undoStack()->redo();
        QVERIFY(conceptAt(project, {"main", "app", "help"}));

        QVERIFY(!controller.addTranslationId({"main", "app", "quit", "below"}));
        QCOMPARE(reporter.errors.size(), 1);
    }

    void unchangedProjectFileIsLeftAsItIs()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QVERIFY(controller.saveProject(projectFile));
        const QByteArray saved = readAll(projectFile);
        // Writing through a save file gives the name a new inode.
        const auto inode = [&] {
            struct stat info
            {
            };
            return ::stat(QFile::encodeName(projectFile).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        const auto before = inode();

        // A text is no part of the project file: saving it leaves the file alone.
        conceptAt(project, {"main", "app", "quit"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Schließen"), QString());
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY(readAll(fileInCase(QStringLiteral("de-DE.json"))).contains("Schließen"));
        QCOMPARE(inode(), before);
        QCOMPARE(readAll(projectFile), saved);

        // Changed behind the program's back, it is written again only where the user says so
        // (without anyone to ask, the save writes nothing); removed, it is written again.
        const QByteArray theirs = saved.left(saved.size() / 2);
        writeAll(projectFile, theirs);
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(readAll(projectFile), theirs);
        QVERIFY(reporter.errorTexts().join(u'\n').contains(QStringLiteral("Another program changed the project file")));
        reporter.clear();
        ChangedFilesQuestion overwrite(IChangedFilesQuestion::Answer::Overwrite);
        controller.setChangedFilesQuestion(&overwrite);
        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(overwrite.askedProjectFiles, QStringList{projectFile});
        controller.setChangedFilesQuestion(nullptr);
        QCOMPARE(readAll(projectFile), saved);
        QVERIFY(QFile::remove(projectFile));
        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(readAll(projectFile), saved);

        // A changed tree is a new file.
        QVERIFY(controller.addTranslationId({"main", "app", "help"}));
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY(readAll(projectFile).contains("help"));
        ProjectController again(&reporter);
        QVERIFY(again.loadProject(projectFile));
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    void idOperationsThroughController()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        GUndoStack* stack = project->undoStack();

        // Copy through the clipboard into a new folder.
        controller.selectionModel()->setSelection({conceptAt(project, {"main", "app", "quit"})});
        QVERIFY(controller.copyOrMoveSelectedIds({"main", "copied"}, true));
        QCOMPARE(textOf(project, {"main", "copied", "quit"}, QStringLiteral("de-DE")), QStringLiteral("Beenden"));
        QVERIFY(conceptAt(project, {"main", "app", "quit"}));
        stack->undo();
        QVERIFY(!conceptAt(project, {"main", "copied", "quit"}));
        stack->redo();
        QVERIFY(conceptAt(project, {"main", "copied", "quit"}));

        // Move.
        controller.selectionModel()->setSelection({conceptAt(project, {"main", "greeting"})});
        QVERIFY(controller.copyOrMoveSelectedIds({"main", "moved"}, false));
        QVERIFY(!conceptAt(project, {"main", "greeting"}));
        QCOMPARE(textOf(project, {"main", "moved", "greeting"}, QStringLiteral("en-US")), QStringLiteral("Hello"));
        stack->undo();
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("en-US")), QStringLiteral("Hello"));
        QVERIFY(!conceptAt(project, {"main", "moved", "greeting"}));

        // Remove.
        controller.selectionModel()->setSelection({conceptAt(project, {"main", "app", "title"})});
        controller.removeSelectedIds();
        QVERIFY(!conceptAt(project, {"main", "app", "title"}));
        stack->undo();
        QCOMPARE(textOf(project, {"main", "app", "title"}, QStringLiteral("de-DE")), QStringLiteral("Übersicht"));

        // Fill a new language from the source language, for every ID.
        QVERIFY(controller.addLanguage(QStringLiteral("fr-FR")));
        controller.fillEmptyTranslations(QStringLiteral("en-US"), {QStringLiteral("fr-FR")}, false);
        QCOMPARE(textOf(project, {"main", "app", "quit"}, QStringLiteral("fr-FR")), QStringLiteral("Quit"));
        stack->undo();
        QCOMPARE(textOf(project, {"main", "app", "quit"}, QStringLiteral("fr-FR")), QString());
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    // The files' states after a save come from what it wrote: a change another program made
    // to a file the save did not write, before the save, is still told after it, and so is a
    // change to a written file after the save.
    void changesOnDiskToldAfterSave_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("idPath");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("other");
        QTest::newRow("po, nothing edited") << "po" << QStringList() << "de-DE.po"
                                            << "de-DE.po";
        QTest::newRow("script-loaded json") << "json" << QStringList{"main", "app", "quit"} << "de-DE.json"
                                            << "en-US.json";
        QTest::newRow("xliff") << "xliff" << QStringList{"main", "app", "quit"} << "messages.de.xlf"
                               << "messages.en.xlf";
    }
    void changesOnDiskToldAfterSave()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, idPath);
        QFETCH(QString, written);
        QFETCH(QString, other);

        const QString projectFile = copyCase(fixture);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        if (!idPath.isEmpty())
            conceptAt(project, idPath)->findTranslation(QStringLiteral("de-DE"), QString())->setText("x", QString());
        const QByteArray otherBefore = readAll(fileInCase(other));
        writeAll(fileInCase(other), otherBefore + "\n");

        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(reporter.errorTexts(), QStringList());
        // The save left the other file alone.
        QCOMPARE(readAll(fileInCase(other)), otherBefore + "\n");
        QVERIFY(controller.translationFilesChanged());
        writeAll(fileInCase(other), otherBefore);
        QVERIFY(!controller.translationFilesChanged());

        const QByteArray writtenNow = readAll(fileInCase(written));
        writeAll(fileInCase(written), writtenNow + "\n");
        QVERIFY(controller.translationFilesChanged());
        writeAll(fileInCase(written), writtenNow);
        QVERIFY(!controller.translationFilesChanged());
    }

    void reloadIsNoUnsavedChange()
    {
        const QString projectFile = copyCase(QStringLiteral("po"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QSignalSpy selectionChanged(controller.selectionModel().data(), &ItemSelectionModel::selectionChanged);

        QVERIFY(controller.reloadTranslationFiles());
        QCOMPARE(selectionChanged.count(), 1);
        QVERIFY(!controller.hasUnsavedChanges());
        // The reload's macro is more than a selection step, so the stack is not clean.
        QVERIFY(controller.isModified());

        // A file changed on disk is noticed and a reload takes its texts.
        QByteArray po = readAll(fileInCase(QStringLiteral("de-DE.po")));
        po.replace("msgstr \"Welt\"", "msgstr \"Die Welt\"");
        writeAll(fileInCase(QStringLiteral("de-DE.po")), po);
        QVERIFY(controller.translationFilesChanged());
        QVERIFY(controller.reloadTranslationFiles());
        QCOMPARE(textOf(project, {"main", "World"}, QStringLiteral("de-DE")), QStringLiteral("Die Welt"));
        // Unlike the open's own load, a reload keeps its changes undoable.
        project->undoStack()->undo();
        QCOMPARE(textOf(project, {"main", "World"}, QStringLiteral("de-DE")), QStringLiteral("Welt"));
        project->undoStack()->redo();
        QCOMPARE(textOf(project, {"main", "World"}, QStringLiteral("de-DE")), QStringLiteral("Die Welt"));
        QVERIFY(!controller.translationFilesChanged());
        QVERIFY(!controller.hasUnsavedChanges());

        // An edit after the reload is an unsaved change; undoing it is none again.
        conceptAt(project, {"main", "World"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("x"), QString());
        QVERIFY(controller.hasUnsavedChanges());
        project->undoStack()->undo();
        QVERIFY(!controller.hasUnsavedChanges());
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    void failedOpenKeepsPreviousProject()
    {
        const QString good = copyCase(QStringLiteral("po"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> first = controller.loadProject(good);
        QVERIFY(first);
        QTemporaryDir keep;
        const QString goodCopy = keep.filePath(QStringLiteral("good"));
        QVERIFY(QDir().rename(m_dir->path(), goodCopy));

        // A file that is no project file: the open fails as a whole.
        copyCase(QStringLiteral("po-broken"));
        const QString broken = fileInCase(QStringLiteral("broken.po"));
        QVERIFY(!controller.loadProject(broken));
        // The reader's error alone, shown once; no marker message.
        QCOMPARE(reporter.errors.size(), 1);
        QVERIFY2(reporter.errorTexts().first().contains(QStringLiteral("broken.po")),
                 qPrintable(reporter.errorTexts().first()));
        QCOMPARE(reporter.depth, 0);
        QCOMPARE(controller.project(), first);
        QCOMPARE(controller.xrefDatabase()->project(), first);
        // The selection is bound to the previous project again: its steps go to that stack.
        const int steps = first->undoStack()->count();
        controller.selectionModel()->setSelection({conceptAt(first, {"main", "Hello"})});
        QCOMPARE(first->undoStack()->count(), steps + 1);
        // The previous project still works through the controller.
        QVERIFY(controller.addTranslationId({"main", "New text"}));
        QVERIFY(conceptAt(first, {"main", "New text"}));
    }

    void failedOpenWithoutProjectLeavesNone_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no project file") << "po-broken"
                                         << "broken.po"
                                         << "broken.po";
        QTest::newRow("missing project file") << "po"
                                              << "missing.lexon"
                                              << "missing.lexon";
    }
    void failedOpenWithoutProjectLeavesNone()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        copyCase(fixture);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY(!controller.loadProject(fileInCase(fileName)));
        QCOMPARE(reporter.errors.size(), 1);
        QVERIFY2(reporter.errorTexts().first().contains(message), qPrintable(reporter.errorTexts().first()));
        QVERIFY(!controller.project());
        QVERIFY(!controller.xrefDatabase()->project());
        QVERIFY(!controller.isModified());
        QVERIFY(!controller.hasUnsavedChanges());
    }

    void failedSaveAsRestoresFileName()
    {
        const QString projectFile = copyCase(QStringLiteral("po"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        const QString before = project->filenameProperty()->value().path();
        conceptAt(project, {"main", "World"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("x"), QString());

        // A folder that cannot be made: its parent is a file.
        const QString target = fileInCase(QStringLiteral("de-DE.po/elsewhere/copy.lexon"));
        const QByteArray german = readAll(fileInCase(QStringLiteral("de-DE.po")));
        QVERIFY(!controller.saveProject(target));
        QCOMPARE(reporter.errors.size(), 1);
        // The translation files were worked out beside the project file, but not written.
        LX_COMPARE_TEXT(readAll(fileInCase(QStringLiteral("de-DE.po"))), german);
        QCOMPARE(project->filenameProperty()->value().path(), before);
        QVERIFY(controller.isModified());
        QVERIFY(controller.saveProject(before));
        QVERIFY(!controller.isModified());
    }

    // The window learns of unsaved changes from the signal alone: an edit, a save, an undo
    // back to the saved state, a redo away from it and a failed open each announce once.
    void modifiedChangedFollowsTheSavedState()
    {
        const QString projectFile = copyCase(QStringLiteral("po"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        QSignalSpy spy(&controller, &ProjectController::modifiedChanged);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QCOMPARE(spy.count(), 0);
        const auto announced = [&spy] {
            QList<bool> values;
            for (const QList<QVariant>& arguments : std::as_const(spy))
                values << arguments.at(0).toBool();
            spy.clear();
            return values;
        };
        Translation* german =
            conceptAt(project, {"main", "World"})->findTranslation(QStringLiteral("de-DE"), QString());
        german->setText(QStringLiteral("x"), QString());
        QCOMPARE(announced(), QList<bool>{true});
        german->setText(QStringLiteral("y"), QString());
        QCOMPARE(announced(), QList<bool>{});

        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(announced(), QList<bool>{false});
        project->undoStack()->undo();
        QCOMPARE(announced(), QList<bool>{true});
        project->undoStack()->redo();
        QCOMPARE(announced(), QList<bool>{false});

        // A failed open keeps the project, modified as it was, and its announcements.
        german->setText(QStringLiteral("z"), QString());
        QCOMPARE(announced(), QList<bool>{true});
        QVERIFY(!controller.loadProject(fileInCase(QStringLiteral("missing.lexon"))));
        QCOMPARE(announced(), QList<bool>{});
        project->undoStack()->undo();
        QCOMPARE(announced(), QList<bool>{false});

        // Another project starts unmodified; the old one's stack no longer counts.
        project->undoStack()->redo();
        QCOMPARE(announced(), QList<bool>{true});
        QVERIFY(controller.newProject(QStringLiteral("generic-json")).project);
        QCOMPARE(announced(), QList<bool>{false});
        project->undoStack()->undo();
        QCOMPARE(announced(), QList<bool>{});
    }

    void failedTranslationFileSaveStaysModified()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Moin"), QString());
        // A folder where the file should be: the file cannot be written.
        const QString german = fileInCase(QStringLiteral("de-DE.json"));
        QVERIFY(QFile::remove(german));
        QVERIFY(QDir().mkpath(german + QStringLiteral("/blocked")));
        QFile::remove(projectFile);

        // Told to write over what is there now, the save fails writing that file: the
        // project file is saved, the edit is not.
        ChangedFilesQuestion question(IChangedFilesQuestion::Answer::Overwrite);
        controller.setChangedFilesQuestion(&question);
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(question.asked, QList<QStringList>{{german}});
        QVERIFY(!reporter.errors.isEmpty());
        QVERIFY(controller.projectFileWritten());
        QVERIFY(QFile::exists(projectFile));
        QVERIFY(controller.isModified());
        QVERIFY(controller.hasUnsavedChanges());
    }

    void sampleProjectIsSavedBesideNewFile()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        QByteArray xml = readAll(projectFile);
        xml.replace("<isTemplateProject>false</isTemplateProject>", "<isTemplateProject>true</isTemplateProject>");
        writeAll(projectFile, xml);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QCOMPARE(project->findTranslationUrl(QStringLiteral("main"), QStringLiteral("de-DE"))->path(),
                 QStringLiteral("[DEMOPROJECT]/de.json"));
        QCOMPARE(project->undoStack()->count(), 0);

        const QString target = fileInCase(QStringLiteral("d/p.lexon"));
        QVERIFY(QDir().mkpath(fileInCase(QStringLiteral("d"))));
        QVERIFY2(controller.saveProject(target), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        QVERIFY(readAll(fileInCase(QStringLiteral("d/p/de.json"))).contains("\"greeting\": \"Hallo\""));
        QVERIFY(readAll(fileInCase(QStringLiteral("d/p/en.json"))).contains("\"greeting\": \"Hello\""));
        QVERIFY(!project->isTemplateProjectProperty()->value());
        QCOMPARE(project->writeFormat(), defaultProjectWriteFormat());
        QVERIFY(readAll(target).contains("<isTemplateProject>false</isTemplateProject>"));
    }

    void removingPackageDeselectsItsNodes()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QVERIFY(controller.addPackage(QStringLiteral("extra")));
        ConceptNode* other = controller.addTranslationId({"extra", "item"});
        QVERIFY(other);
        ConceptNode* kept = conceptAt(project, {"main", "greeting"});
        controller.selectionModel()->setSelection({other, kept});

        controller.removePackage(QStringLiteral("extra"));
        QCOMPARE(controller.selectionModel()->selectedNodes(), QList<TreeNode*>{kept});
        QVERIFY(!project->findTranslationPackage(QStringLiteral("extra")));
        // The removal ends the undo history: an undo brings back neither package nor selection.
        QCOMPARE(project->undoStack()->count(), 0);
        project->undoStack()->undo();
        QVERIFY(!project->findTranslationPackage(QStringLiteral("extra")));
        QCOMPARE(controller.selectionModel()->selectedNodes(), QList<TreeNode*>{kept});
    }

    void changingSourceLanguageEndsTheUndoHistory()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Servus"), QString());
        QVERIFY(!controller.undoStartsAtSetUp());
        QSignalSpy announced(&controller, &ProjectController::undoStartsAtSetUpChanged);
        controller.changeSourceLanguage(QStringLiteral("de-DE"), false);
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(controller.undoStartsAtSetUp());
        QCOMPARE(announced.size(), 1);
        QVERIFY(controller.isModified());
        project->undoStack()->undo();
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Servus"));

        // The same language again changes nothing, and an edit after it is undone as any.
        controller.changeSourceLanguage(QStringLiteral("de-DE"), false);
        QCOMPARE(announced.size(), 1);
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Grüß Gott"), QString());
        QCOMPARE(project->undoStack()->count(), 1);
        project->undoStack()->undo();
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Servus"));

        // Opened again, the history no longer starts at a set-up step.
        QVERIFY(controller.loadProject(projectFile));
        QVERIFY(!controller.undoStartsAtSetUp());
        QCOMPARE(announced.size(), 2);
    }

    // A language added with a new XLIFF file holds the source language's texts in its units'
    // sources. Made the source language, it shows none of them as its own texts: the file keeps
    // its bytes, and a text typed there goes into a target beside the unit's source, also once
    // the project is opened again with that language as its source.
    void newLanguageFileMadeTheSourceKeepsItsSources()
    {
        const QString projectFile = copyCase(QStringLiteral("xliff"));
        const QString spanish = fileInCase(QStringLiteral("messages.es.xlf"));
        const QString es = QStringLiteral("es-ES");
        QByteArray made;
        {
            RecordingReporter reporter;
            ProjectController controller(&reporter);
            const QSharedPointer<Project> project = controller.loadProject(projectFile);
            QVERIFY(project);
            QVERIFY(controller.addLanguage(es));
            QVERIFY(controller.setNewFile(QStringLiteral("main"), es, spanish));
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
            made = readAll(spanish);
            QVERIFY2(made.contains("<source>Quit</source>") && !made.contains("<target"), made.constData());

            controller.changeSourceLanguage(es, false);
            QCOMPARE(project->primaryLanguageProperty()->value(), es);
            QCOMPARE(textOf(project, {"main", "app", "quit"}, es), QString());
            QCOMPARE(textOf(project, {"main", "app", "title"}, es), QString());
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
            LX_COMPARE_TEXT(readAll(spanish), made);
        }
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project && reporter.errors.isEmpty(), qPrintable(reporter.describe()));
        QCOMPARE(project->primaryLanguageProperty()->value(), es);
        QCOMPARE(textOf(project, {"main", "app", "quit"}, es), QString());
        conceptAt(project, {"main", "app", "quit"})
            ->findTranslation(es, QString())
            ->setText(QStringLiteral("Salir"), {});
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QByteArray expected = made;
        expected.replace("<source>Quit</source>", "<source>Quit</source>\n        <target>Salir</target>");
        LX_COMPARE_TEXT(readAll(spanish), expected);
    }

    // Switched back to embedded source texts that the files give twice over for one ID (a new
    // language's file made meanwhile holds the other source language's texts), the switch is
    // refused and rolled back: the files are the project's to write as before, and the saves
    // after it say so, an edit made before the switch and one after it written as any.
    void refusedSourceSwitchLeavesFilesWritable_data()
    {
        QTest::addColumn<bool>("editFirst");
        QTest::newRow("nothing unsaved") << false;
        QTest::newRow("an edit unsaved") << true;
    }
    void refusedSourceSwitchLeavesFilesWritable()
    {
        QFETCH(bool, editFirst);
        m_dir = std::make_unique<QTemporaryDir>();
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/saveproperty/xliff-embedded"), m_dir->path());
        const QString projectFile = fileInCase(QStringLiteral("project.lexon"));
        const QString germanFile = QStringLiteral("messages.de.xlf");
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        const QString de = QStringLiteral("de-DE");
        controller.changeSourceLanguage(de, false);
        QCOMPARE(project->primaryLanguageProperty()->value(), de);
        QVERIFY(controller.addLanguage(QStringLiteral("es-ES")));
        QVERIFY(controller.setNewFile(QStringLiteral("main"), QStringLiteral("es-ES"),
                                      fileInCase(QStringLiteral("messages.es.xlf"))));
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QMap<QString, QByteArray> expected = filesBelow(m_dir->path());
        const auto setGerman = [&](const QStringList& path, const QString& text) {
            conceptAt(project, path)->findTranslation(de, QString())->setText(text, QString());
        };
        if (editFirst) {
            setGerman({"main", "status"}, QStringLiteral("Fertig"));
            expected[germanFile].replace("<target>Bereit</target>", "<target>Fertig</target>");
        }

        reporter.clear();
        controller.changeSourceLanguage(QStringLiteral("en-US"), true);
        QCOMPARE(project->primaryLanguageProperty()->value(), de);
        QVERIFY2(reporter.errorTexts().join(u'\n').contains(QStringLiteral("already exists with different source")),
                 qPrintable(reporter.describe()));
        QCOMPARE(controller.isModified(), editFirst);

        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errors.isEmpty() && reporter.warnings.isEmpty(), qPrintable(reporter.describe()));
        LX_COMPARE_TEXT(readAll(fileInCase(germanFile)), expected.value(germanFile));
        QCOMPARE(filesBelow(m_dir->path()), expected);

        setGerman({"main", "dialog", "title"}, QStringLiteral("Hallo"));
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errors.isEmpty() && reporter.warnings.isEmpty(), qPrintable(reporter.describe()));
        QVERIFY(!controller.isModified());
        RecordingReporter second;
        ProjectController reopened(&second);
        const QSharedPointer<Project> again = reopened.loadProject(projectFile);
        QVERIFY2(again && second.errors.isEmpty(), qPrintable(second.describe()));
        QCOMPARE(textOf(again, {"main", "dialog", "title"}, de), QStringLiteral("Hallo"));
        QCOMPARE(textOf(again, {"main", "status"}, de),
                 editFirst ? QStringLiteral("Fertig") : QStringLiteral("Bereit"));
    }

    void ptfSaveKeepsXmlBackup()
    {
        const QString projectFile = copyCase(QStringLiteral("po"));
        const QByteArray xml = readAll(projectFile);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        project->setWriteFormat(ProjectWriteFormat::Ptf);

        const QString backup = projectFile + QStringLiteral(".xml.old");
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        LX_COMPARE_TEXT(readAll(backup), xml);
        QVERIFY(readAll(projectFile).startsWith("!ptf"));

        // Over a PTF file no backup is made.
        QVERIFY(QFile::remove(backup));
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY(!QFile::exists(backup));

        // The PTF project opens again.
        ProjectController second(&reporter);
        const QSharedPointer<Project> reopened = second.loadProject(projectFile);
        QVERIFY2(reopened, qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        QCOMPARE(textOf(reopened, {"main", "Hello"}, QStringLiteral("de-DE")), QStringLiteral("Hallo"));
    }

    void ptfSaveRefusedWhenBackupStays()
    {
        const QString projectFile = copyCase(QStringLiteral("po"));
        const QByteArray xml = readAll(projectFile);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        project->setWriteFormat(ProjectWriteFormat::Ptf);
        // A folder of the backup's name can be neither removed as a file nor overwritten.
        QVERIFY(QDir().mkpath(projectFile + QStringLiteral(".xml.old/x")));
        conceptAt(project, {"main", "World"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("x"), QString());
        const QByteArray german = readAll(fileInCase(QStringLiteral("de-DE.po")));

        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(reporter.errors.size(), 1);
        QVERIFY(reporter.errorTexts().first().contains(QStringLiteral("could not be backed up")));
        LX_COMPARE_TEXT(readAll(projectFile), xml);
        LX_COMPARE_TEXT(readAll(fileInCase(QStringLiteral("de-DE.po"))), german);
    }

    void setNewFileKeepsFileUntilSaved()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QVERIFY(controller.addLanguage(QStringLiteral("fr-FR")));
        const QString existing = fileInCase(QStringLiteral("fr-FR.json"));
        const QByteArray old = "{\n    \"stale\": \"vieux\"\n}\n";
        writeAll(existing, old);

        QVERIFY(controller.setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"), existing));
        QCOMPARE(project->findTranslationUrl(QStringLiteral("main"), QStringLiteral("fr-FR"))->path(), existing);
        QCOMPARE(readAll(existing), old);
        QVERIFY(!controller.translationFilesChanged());

        // The binding ends the undo history: it stays, and the file is still there.
        project->undoStack()->undo();
        QCOMPARE(project->findTranslationUrl(QStringLiteral("main"), QStringLiteral("fr-FR"))->path(), existing);
        QCOMPARE(readAll(existing), old);

        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("fr-FR"), QString())
            ->setText(QStringLiteral("Bonjour"), QString());
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        const QByteArray written = readAll(existing);
        QVERIFY2(!written.contains("stale"), written.constData());
        QVERIFY(written.contains("\"greeting\": \"Bonjour\""));
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.replaced*")}), QStringList());
    }

    // "Set new file..." onto a folder is refused: the save would set the user's folder aside.
    void setNewFileOntoAFolderIsRefused()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QVERIFY(controller.addLanguage(QStringLiteral("it-IT")));
        QVERIFY(controller.saveProject(projectFile));
        const QString folder = fileInCase(QStringLiteral("it.json"));
        QVERIFY(QDir().mkpath(folder));
        writeAll(QDir(folder).filePath(QStringLiteral("keep.txt")), "mine");
        reporter.clear();
        QVERIFY(!controller.setNewFile(QStringLiteral("main"), QStringLiteral("it-IT"), folder));
        QVERIFY2(reporter.errorTexts().join(u'\n').contains(QStringLiteral("is a folder")),
                 qPrintable(reporter.describe()));
        QVERIFY(project->findTranslationUrl(QStringLiteral("main"), QStringLiteral("it-IT"))->path() != folder);
        QVERIFY(!controller.isModified());
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.replaced*")}), QStringList());
    }

    // A language bound anew to the file it has keeps that file: an edit is written into it as
    // into any bound file, and what the file holds beside its texts stays.
    void bindingALanguageToItsOwnFileKeepsIt()
    {
        const QString projectFile = copyCase(QStringLiteral("yaml"));
        const QString german = fileInCase(QStringLiteral("de-DE.yaml"));
        writeAll(german, "# Kept apart from the keys.\n\napp:\n  quit: Beenden\n  title: Start\ngreeting: Hallo\n");
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        QVERIFY(controller.setNewFile(QStringLiteral("main"), QStringLiteral("de-DE"), german));
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Servus"), QString());
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        const QByteArray written = readAll(german);
        QVERIFY2(written.contains("greeting: Servus"), written.constData());
        QVERIFY2(written.contains("# Kept apart from the keys."), written.constData());
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.replaced*")}), QStringList());
    }

    // A language bound to a place that holds no file yet keeps its texts, and the save puts
    // them there: the project file names that place from now on.
    void bindingAPlaceWithoutFileWritesTheLanguageThere()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        const QString moved = fileInCase(QStringLiteral("de-moved.json"));
        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("de-DE")}, {moved}));
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Hallo"));
        const QByteArray english = readAll(fileInCase(QStringLiteral("en-US.json")));

        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        QVERIFY2(readAll(moved).contains("\"greeting\": \"Hallo\""), readAll(moved).constData());
        QVERIFY(readAll(moved).contains("\"quit\": \"Beenden\""));
        // Binding touched no other file.
        QCOMPARE(readAll(fileInCase(QStringLiteral("en-US.json"))), english);

        ProjectController again(&reporter);
        const QSharedPointer<Project> reopened = again.loadProject(projectFile);
        QVERIFY(reopened);
        QCOMPARE(textOf(reopened, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Hallo"));
    }

    void replacingFileRemovesOnlyItsOwnIds()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        writeAll(fileInCase(QStringLiteral("de-DE.json")),
                 "{\n    \"greeting\": \"Hallo\",\n    \"onlyGerman\": \"Nur deutsch\"\n}\n");
        writeAll(fileInCase(QStringLiteral("de-new.json")), "{\n    \"greeting\": \"Guten Tag\"\n}\n");
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QVERIFY(conceptAt(project, {"main", "onlyGerman"}));
        QVERIFY(controller.addTranslationId({"main", "justAdded"}));

        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("de-DE")},
                                            {fileInCase(QStringLiteral("de-new.json"))}));
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Guten Tag"));
        QVERIFY(!conceptAt(project, {"main", "onlyGerman"}));
        QVERIFY(conceptAt(project, {"main", "justAdded"}));
        // IDs with texts in another language stay.
        QCOMPARE(textOf(project, {"main", "app", "quit"}, QStringLiteral("en-US")), QStringLiteral("Quit"));

        // The binding ends the undo history: an undo leaves it, and the add before it.
        project->undoStack()->undo();
        QVERIFY(!conceptAt(project, {"main", "onlyGerman"}));
        QVERIFY(conceptAt(project, {"main", "justAdded"}));
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Guten Tag"));
    }

    void bindingManyFilesEqualsBindingThemOneByOne()
    {
        // Binding several files at once looks at far fewer translations than binding them one
        // at a time; both must leave the same IDs with the same translations in the same
        // order, an empty translation filled in where the project file had none.
        const auto poFile = [](const QString& code) {
            return QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Language: %1\\n\"\n"
                                  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                  "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);\\n\"\n\n"
                                  "msgid \"Hello\"\nmsgstr \"Hello %1\"\n\n"
                                  "msgid \"apple\"\nmsgid_plural \"apples\"\n"
                                  "msgstr[0] \"a %1\"\nmsgstr[1] \"b %1\"\nmsgstr[2] \"c %1\"\n\n"
                                  "msgid \"only %1\"\nmsgstr \"%1\"\n")
                .arg(code)
                .toUtf8();
        };
        BoundFiles files;
        for (const char* code : {"fr-FR", "it-IT", "es-ES"})
            files.append({QString::fromLatin1(code) + QStringLiteral(".po"), poFile(QString::fromLatin1(code))});
        // An older project file may lack an ID's empty translation of a language.
        const auto dropGermanWorld = [](const QSharedPointer<Project>& project) {
            ConceptNode* world = conceptAt(project, {"main", "World"});
            QVERIFY(world && world->findTranslation(QStringLiteral("de-DE"), QString()));
            world->translations()->removeAtWithoutUndo(world->languageStart(QStringLiteral("de-DE")));
        };

        const QStringList together = bindFiles(QStringLiteral("po"), files, true, dropGermanWorld);
        QCOMPARE(together.first(), QStringLiteral("bound: 1"));
        const qsizetype world = together.indexOf(QStringLiteral("main/World"));
        QVERIFY(world >= 0 && world + 1 < together.size());
        QCOMPARE(together.at(world + 1), QStringLiteral("  de-DE []  %1").arg(Translation::NoSortId));
        QVERIFY(together.contains(QStringLiteral("  it-IT [plural 2] c it-IT 3")));
        QCOMPARE(together, bindFiles(QStringLiteral("po"), files, false, dropGermanWorld));
    }

    void bindingEmptiesTextsOfALanguageTheProjectDidNotList()
    {
        // A language the binding adds has only the empty translations it was just given, so
        // its file's load skips emptying them. An ID may hold a translation of a language the
        // project does not list (a hand-edited project file): that one still holds its text
        // and must be emptied when the new file lacks the ID, as when the files are bound one
        // call each.
        const auto poFile = [](const QString& code) {
            return QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Language: %1\\n\"\n"
                                  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                  "msgid \"Hello\"\nmsgstr \"Hello %1\"\n")
                .arg(code)
                .toUtf8();
        };
        const BoundFiles files{{QStringLiteral("fr-FR.po"), poFile(QStringLiteral("fr-FR"))},
                               {QStringLiteral("sv-SE.po"), poFile(QStringLiteral("sv-SE"))}};
        const auto strayText = [](const QSharedPointer<Project>& project) {
            QVERIFY(!project->findLanguage(QStringLiteral("sv-SE")));
            ConceptNode* world = conceptAt(project, {"main", "World"});
            QVERIFY(world && !world->hasTranslationFor(QStringLiteral("sv-SE")));
            auto* stray = new Translation(project.data());
            stray->setLanguageWithoutUndo(QStringLiteral("sv-SE"));
            stray->setTextWithoutUndo(QStringLiteral("Hej världen"));
            stray->setSortIdWithoutUndo(7);
            // The code sorts after the project's, so the list stays sorted by language.
            world->translations()->appendWithoutUndo(stray);
            QCOMPARE(world->languageRange(QStringLiteral("sv-SE")).first, world->translations()->count() - 1);
        };

        const QStringList together = bindFiles(QStringLiteral("po"), files, true, strayText);
        QCOMPARE(together.first(), QStringLiteral("bound: 1"));
        const qsizetype world = together.indexOf(QStringLiteral("main/World"));
        QVERIFY(world >= 0);
        QVERIFY(together.contains(QStringLiteral("  sv-SE []  %1").arg(Translation::NoSortId)));
        QVERIFY(!together.join(u'\n').contains(QStringLiteral("Hej")));
        QCOMPARE(together, bindFiles(QStringLiteral("po"), files, false, strayText));
    }

    void bindingWarnsOnceOfAMsgidInBothForms()
    {
        // One language's file has the msgid without a plural, another's with one: said once,
        // when the files bound together are all loaded, naming both files.
        const auto poFile = [](const char* code, const QByteArray& entry) -> QByteArray {
            return QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: ") + code
                + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entry;
        };
        const BoundFiles files{{"fr-FR.po",
                                poFile("fr-FR",
                                       "msgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"pomme\"\n"
                                       "msgstr[1] \"pommes\"\n")},
                               {"sv-SE.po", poFile("sv-SE", "msgid \"apple\"\nmsgstr \"äpple\"\n")}};
        const QStringList outcome = bindFiles(QStringLiteral("po"), files, true);
        QCOMPARE(outcome.first(), QStringLiteral("bound: 1"));
        const QStringList warned = outcome.filter(QStringLiteral("is without a plural in"));
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().contains(QStringLiteral("The msgid \"apple\" is without a plural in sv-SE.po and "
                                                        "with the plural \"apples\" in fr-FR.po")),
                 qPrintable(warned.first()));
    }

    void bindingFilesOfOneMessageInOtherOrders()
    {
        // The files bound together name their messages in other orders, some of them only, one
        // with a context, one with a plural: each load finds what the ones before it named,
        // and the tree is the one binding them one call each gives.
        const auto poFile = [](const char* code, const QByteArray& entries) -> QByteArray {
            return QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: ") + code
                + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries;
        };
        const QByteArray hello = "msgid \"Hello\"\nmsgstr \"H\"\n\n";
        const QByteArray menuOpen = "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"O\"\n\n";
        const QByteArray open = "msgid \"Open\"\nmsgstr \"o\"\n\n";
        const QByteArray apple = "msgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n\n";
        const BoundFiles files{{"fr-FR.po", poFile("fr-FR", hello + menuOpen + open + apple)},
                               {"it-IT.po", poFile("it-IT", apple + open + hello)},
                               {"es-ES.po", poFile("es-ES", menuOpen + hello)},
                               {"sv-SE.po", poFile("sv-SE", open + menuOpen + apple + hello)}};
        const QStringList together = bindFiles(QStringLiteral("po"), files, true);
        QCOMPARE(together.first(), QStringLiteral("bound: 1"));
        QVERIFY(together.contains(QStringLiteral("  sv-SE [] o 0")));
        QCOMPARE(together, bindFiles(QStringLiteral("po"), files, false));
    }

    void bindingManyFilesFindsTheirConflicts_data()
    {
        QTest::addColumn<BoundFiles>("files");
        QTest::addColumn<QString>("named"); // the conflict found, with the file that holds it
        const QByteArray french =
            "{\n    \"greeting\": \"Bonjour\",\n    \"menu\": {\n        \"open\": \"Ouvrir\"\n    }\n}\n";
        QTest::newRow("with an earlier file of the same binding")
            << BoundFiles{{"fr-FR.json", french}, {"it-IT.json", "{\n    \"menu\": \"Menu\"\n}\n"}}
            << "main:menu / main:menu.* (in it-IT.json)";
        // The conflict turns the tree into a list: a later file naming the first file's IDs
        // again must find them as they are after that, not as the first file found them.
        QTest::newRow("then the first file's IDs again")
            << BoundFiles{{"fr-FR.json", french},
                          {"it-IT.json", "{\n    \"menu\": \"Menu\"\n}\n"},
                          {"es-ES.json",
                           "{\n    \"greeting\": \"Hola\",\n    \"menu\": {\n        \"open\": \"Abrir\"\n    }\n}\n"}}
            << "main:menu / main:menu.* (in it-IT.json)";
        QTest::newRow("with the tree") << BoundFiles{{"fr-FR.json", french},
                                                     {"es-ES.json",
                                                      "{\n    \"app\": {\n        \"quit\": {\n            \"now\": "
                                                      "\"Ya\"\n        }\n    }\n}\n"}}
                                       << "main:app.quit / main:app.quit.* (in es-ES.json)";
        QTest::newRow("none") << BoundFiles{{"fr-FR.json", french},
                                            {"it-IT.json",
                                             "{\n    \"menu\": {\n        \"close\": \"Chiudi\"\n    }\n}\n"}}
                              << QString();
    }
    void bindingManyFilesFindsTheirConflicts()
    {
        // The binding checks each file's IDs against what the files before it added without
        // collecting the tree's IDs again: it must find, report and resolve the same conflicts.
        QFETCH(BoundFiles, files);
        QFETCH(QString, named);
        const QStringList together = bindFiles(QStringLiteral("json"), files, true);
        QCOMPARE(together, bindFiles(QStringLiteral("json"), files, false));
        const QString told = together.join(u'\n');
        QCOMPARE(told.contains(QStringLiteral("conflicting translation IDs")), !named.isEmpty());
        if (!named.isEmpty())
            QVERIFY2(told.contains(QStringLiteral("  - ") + named + u'\n'), qPrintable(told));
    }

    void addingLanguageFilesReportsEachFile()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        writeAll(fileInCase(QStringLiteral("fr-FR.json")), "{\n    \"greeting\": \"Bonjour\"\n}\n");
        writeAll(fileInCase(QStringLiteral("it-IT.json")), "{\n    \"greeting\": \n");
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        Metrics* metrics = Metrics::create(QStringLiteral("test"));
        QStringList events;
        connect(metrics, &Metrics::threadSafeSubmit, this,
                [&events](const QString& event, const QJsonObject& properties) {
                    // The broken file's own "translation file error" is the buffer's business.
                    if (event.startsWith(QLatin1String("lx ")))
                        events << event + QLatin1Char(' ')
                                + QString::number(properties.value(QStringLiteral("count")).toInt(-1));
                });

        // Nothing to add: no step, the history kept, and true.
        QVERIFY(controller.addTranslationId({"main", "kept"}));
        const int before = project->undoStack()->count();
        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {}, {}));
        QCOMPARE(events, QStringList{QStringLiteral("lx language file prepare add 0")});
        QCOMPARE(project->undoStack()->count(), before);
        QVERIFY(!controller.undoStartsAtSetUp());

        // One of two files is broken: both are bound, one is loaded.
        events.clear();
        QVERIFY(!controller.addLanguageFiles(
            QStringLiteral("main"), {QStringLiteral("fr-FR"), QStringLiteral("it-IT")},
            {fileInCase(QStringLiteral("fr-FR.json")), fileInCase(QStringLiteral("it-IT.json"))}));
        Metrics::destroyGlobal();
        QCOMPARE(events,
                 (QStringList{QStringLiteral("lx language file prepare add 2"),
                              QStringLiteral("lx language files add failed -1"),
                              QStringLiteral("lx language files added 1")}));
        QCOMPARE(reporter.errors.size(), 1);
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("fr-FR")), QStringLiteral("Bonjour"));
        QCOMPARE(project->findTranslationUrl(QStringLiteral("main"), QStringLiteral("it-IT"))->path(),
                 fileInCase(QStringLiteral("it-IT.json")));

        // A path that another language uses is refused before anything changes.
        const int count = project->undoStack()->count();
        QVERIFY(!controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("es-ES")},
                                             {fileInCase(QStringLiteral("fr-FR.json"))}));
        QCOMPARE(project->undoStack()->count(), count);
        QVERIFY(!project->findLanguage(QStringLiteral("es-ES")));
    }

    void fileThatFailedToLoadIsNotWritten()
    {
        // Bound by adding language files, as the new-project wizard does: the broken file
        // stays bound, and a save leaves it as it is and names it. No edit reached it: the
        // save leaves nothing unsaved.
        const QString projectFile = copyCase(QStringLiteral("json"));
        const QByteArray broken("{\n    \"greeting\": \n");
        writeAll(fileInCase(QStringLiteral("fr-FR.json")), "{\n    \"greeting\": \"Bonjour\"\n}\n");
        writeAll(fileInCase(QStringLiteral("it-IT.json")), broken);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        QVERIFY(!controller.addLanguageFiles(
            QStringLiteral("main"), {QStringLiteral("fr-FR"), QStringLiteral("it-IT")},
            {fileInCase(QStringLiteral("fr-FR.json")), fileInCase(QStringLiteral("it-IT.json"))}));
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("fr-FR"), QString())
            ->setText(QStringLiteral("Salut"), QString());
        reporter.warnings.clear();

        QVERIFY(controller.saveProject(projectFile));
        QCOMPARE(readAll(fileInCase(QStringLiteral("it-IT.json"))), broken);
        QVERIFY(readAll(fileInCase(QStringLiteral("fr-FR.json"))).contains("Salut"));
        QCOMPARE(reporter.warnings.size(), 1);
        QVERIFY2(reporter.warningTexts().first().startsWith(fileInCase(QStringLiteral("it-IT.json"))
                                                            + QStringLiteral(": Not saved")),
                 qPrintable(reporter.warningTexts().first()));
        QVERIFY(!controller.hasUnsavedChanges());

        // Mended on disk and reloaded, the file is the project's again.
        writeAll(fileInCase(QStringLiteral("it-IT.json")), "{\n    \"greeting\": \"Ciao\"\n}\n");
        QVERIFY(controller.reloadTranslationFiles());
        QVERIFY(controller.saveProject(projectFile));
    }

    void projectWithEntryItCannotHoldOpens()
    {
        // msgid "\n" is valid gettext but no translation ID: the entry is skipped with a warning
        // naming file and line, the rest loads, and a save keeps the entry as it was.
        const QString projectFile = copyCase(QStringLiteral("po"));
        const QString german = fileInCase(QStringLiteral("de-DE.po"));
        QByteArray bytes = readAll(german);
        bytes += "\nmsgid \"\\n\"\nmsgstr \"\\n\"\n";
        writeAll(german, bytes);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.errorTexts().join(u'\n')));
        QVERIFY(reporter.errors.isEmpty());
        QCOMPARE(reporter.warnings.size(), 1);
        const int line = int(bytes.left(bytes.indexOf("msgid \"\\n\"")).count('\n')) + 1;
        QVERIFY2(reporter.warningTexts().first().startsWith(german + u':' + QString::number(line)
                                                            + QStringLiteral(": Invalid translation ID")),
                 qPrintable(reporter.warningTexts().first()));
        QCOMPARE(textOf(project, {"main", "World"}, QStringLiteral("de-DE")), QStringLiteral("Welt"));
        conceptAt(project, {"main", "World"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Erde"), QString());
        QVERIFY(controller.saveProject(projectFile));
        QByteArray expected = bytes;
        expected.replace("msgstr \"Welt\"", "msgstr \"Erde\"");
        LX_COMPARE_TEXT(readAll(german), expected);
    }

    void firstFileProposesSourceRoot()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("app/src/locales"))));
        writeAll(dir.filePath(QStringLiteral("app/package.json")), "{ \"name\": \"app\" }\n");
        const QString german = dir.filePath(QStringLiteral("app/src/locales/de.json"));
        const QString english = dir.filePath(QStringLiteral("app/src/locales/en.json"));
        writeAll(german, "{\n    \"greeting\": \"Hallo\"\n}\n");
        writeAll(english, "{\n    \"greeting\": \"Hello\"\n}\n");
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.newProject(QStringLiteral("generic-json")).project;
        QVERIFY(project);

        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("de-DE")}, {german}));
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(project->sourceRootDir().path(), QFileInfo(dir.filePath(QStringLiteral("app"))).absoluteFilePath());
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Hallo"));

        // A project with a source root keeps it.
        project->setSourceRootDir(GFileName(dir.path()));
        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {english}));
        QCOMPARE(project->sourceRootDir().path(), dir.path());
    }

    // A bound file whose load is refused stays bound and untouched: the project opens with
    // the rest, reports the file, and keeps it out of every save until a load reads it.
    void refusedFileOpensTheRest()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        const QString german = fileInCase(QStringLiteral("de-DE.json"));
        const QByteArray broken("{\n    \"greeting\": \"Hallo\",\n    \"greeting\": \"Moin\"\n}\n");
        writeAll(german, broken);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        QVERIFY2(reporter.errorTexts().join(u'\n').contains(QStringLiteral("de-DE.json")),
                 qPrintable(reporter.describe()));
        QVERIFY(conceptAt(project, {"main", "greeting"}));
        reporter.clear();

        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Servus"), QString());
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("en-US"), QString())
            ->setText(QStringLiteral("Howdy"), QString());
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(readAll(german), broken);
        QVERIFY(readAll(fileInCase(QStringLiteral("en-US.json"))).contains("Howdy"));
        QVERIFY2(reporter.warningTexts().join(u'\n').contains(QStringLiteral("de-DE.json: Not saved")),
                 qPrintable(reporter.describe()));
        QVERIFY(controller.isModified());

        // Fixed, the file is read by the next open.
        writeAll(german, "{ \"greeting\": \"Grüezi\" }\n");
        RecordingReporter second;
        ProjectController reopened(&second);
        const QSharedPointer<Project> again = reopened.loadProject(projectFile);
        QVERIFY(again);
        QCOMPARE(second.errorTexts(), QStringList());
        QCOMPARE(textOf(again, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Grüezi"));
    }

    // Bound files missing at open (a folder moved, a checkout not made): reported, the project
    // keeps the tree and texts of its own file, and no save empties it or creates the files.
    void missingFilesKeepTheProject()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        // The project file holds the IDs with their descriptions; the texts are the files'.
        QList<QStringList> tree;
        {
            ProjectController controller(&reporter);
            const QSharedPointer<Project> project = controller.loadProject(projectFile);
            QVERIFY(project);
            conceptAt(project, {"main", "greeting"})->setDescription(QStringLiteral("On the start page"), QString());
            QVERIFY(controller.saveProject(projectFile));
            tree = CollectNodesVisitor(project->folderNode()).conceptTreePaths();
        }
        const QString german = fileInCase(QStringLiteral("de-DE.json"));
        const QString english = fileInCase(QStringLiteral("en-US.json"));
        QVERIFY(QFile::remove(german));
        QVERIFY(QFile::remove(english));
        reporter.clear();

        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        // One warning names both.
        QCOMPARE(reporter.warnings.size(), 1);
        const QString warnings = reporter.warningTexts().join(u'\n');
        QVERIFY2(warnings.startsWith(QStringLiteral("2 translation files are missing: de-DE.json, en-US.json.")),
                 qPrintable(warnings));
        QVERIFY2(warnings.endsWith(QDir::toNativeSeparators(german) + u'\n' + QDir::toNativeSeparators(english)),
                 qPrintable(warnings));
        QCOMPARE(CollectNodesVisitor(project->folderNode()).conceptTreePaths(), tree);
        QCOMPARE(conceptAt(project, {"main", "greeting"})->description(), QStringLiteral("On the start page"));

        // Saved unchanged and saved after an edit: the project file keeps its tree, no file
        // is created, and the edited language's file is named as not saved.
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Servus"), QString());
        QVERIFY(!controller.saveProject(projectFile));
        QVERIFY2(reporter.warningTexts().join(u'\n').contains(
                     QStringLiteral("de-DE.json: Not saved, because it was missing when the project was opened")),
                 qPrintable(reporter.describe()));
        QVERIFY(controller.isModified());
        QVERIFY(!QFile::exists(german));
        QVERIFY(!QFile::exists(english));
        RecordingReporter second;
        ProjectController reopened(&second);
        const QSharedPointer<Project> again = reopened.loadProject(projectFile);
        QVERIFY(again);
        QCOMPARE(CollectNodesVisitor(again->folderNode()).conceptTreePaths(), tree);
        QCOMPARE(conceptAt(again, {"main", "greeting"})->description(), QStringLiteral("On the start page"));

        // A language the user adds still gets its file.
        const QString french = fileInCase(QStringLiteral("fr-FR.json"));
        QVERIFY(reopened.addLanguage(QStringLiteral("fr-FR")));
        QVERIFY(reopened.setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"), french));
        reopened.saveProject(projectFile);
        QVERIFY(QFile::exists(french));
        QVERIFY(!QFile::exists(german));
    }

    // Another program changes a file between the open and a save whose edit reaches it: the
    // question is asked once, naming it; each answer does what it says.
    void changedOnDiskAsked_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("answer");
        for (const char* fixture : {"po", "json", "xliff", "resx"}) {
            for (const auto& [name, answer] : {std::pair{"reload", IChangedFilesQuestion::Answer::Reload},
                                               std::pair{"overwrite", IChangedFilesQuestion::Answer::Overwrite},
                                               std::pair{"cancel", IChangedFilesQuestion::Answer::Cancel}})
                QTest::addRow("%s %s", fixture, name) << QString::fromLatin1(fixture) << int(answer);
        }
    }
    void changedOnDiskAsked()
    {
        QFETCH(QString, fixture);
        QFETCH(int, answer);
        const QString projectFile = copyCase(fixture);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        ChangedFilesQuestion question{IChangedFilesQuestion::Answer(answer)};
        controller.setChangedFilesQuestion(&question);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        const QString language = QStringLiteral("de-DE");
        const TranslationUrl* url = project->findTranslationUrl(QStringLiteral("main"), language);
        QVERIFY(url);
        const QString file = url->path();
        // Two German texts: one the user edits, one the other program changes (same size,
        // the old modification time given back).
        QList<ConceptNode*> withText;
        for (ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
            const Translation* translation = node->findTranslation(language, QString());
            if (translation && translation->text().size() > 1)
                withText.append(node);
        }
        QVERIFY(withText.size() >= 2);
        ConceptNode* edited = withText.first();
        ConceptNode* changed = withText.last();
        const QString theirs = changed->translationText(QString(), language);
        QString replaced = theirs;
        replaced[replaced.size() - 1] = replaced.endsWith(u'Q') ? u'R' : u'Q';
        const QByteArray before = readAll(file);
        QVERIFY(before.count(theirs.toUtf8()) == 1);
        const QByteArray otherProgram = QByteArray(before).replace(theirs.toUtf8(), replaced.toUtf8());
        const QDateTime time = QFileInfo(file).lastModified();
        writeAll(file, otherProgram);
        {
            QFile touch(file);
            QVERIFY(touch.open(QIODevice::ReadWrite));
            QVERIFY(touch.setFileTime(time, QFileDevice::FileModificationTime));
        }
        edited->findTranslation(language, QString())->setText(QStringLiteral("Bearbeitet"), QString());

        const bool saved = controller.saveProject(projectFile);
        QCOMPARE(question.asked, QList<QStringList>{{file}});
        switch (IChangedFilesQuestion::Answer(answer)) {
        case IChangedFilesQuestion::Answer::Cancel:
            QVERIFY(!saved);
            QCOMPARE(readAll(file), otherProgram);
            QVERIFY(controller.isModified());
            break;
        case IChangedFilesQuestion::Answer::Overwrite:
            QVERIFY2(saved, qPrintable(reporter.describe()));
            QVERIFY(readAll(file).contains("Bearbeitet"));
            QVERIFY(!readAll(file).contains(replaced.toUtf8()));
            break;
        case IChangedFilesQuestion::Answer::Reload: {
            // Their change wins; the edit it replaced is named.
            QVERIFY2(saved, qPrintable(reporter.describe()));
            QCOMPARE(changed->translationText(QString(), language), replaced);
            QCOMPARE(readAll(file), otherProgram);
            const QString id = edited->treePath().mid(1).join(u'/');
            QVERIFY2(reporter.warningTexts().join(u'\n').contains(QStringLiteral("instead of the project's: ") + id),
                     qPrintable(reporter.describe()));
            break;
        }
        }
        // Asked once per save: the next save finds nothing changed.
        question.asked.clear();
        QVERIFY(controller.saveProject(projectFile) || answer == int(IChangedFilesQuestion::Answer::Cancel));
        QVERIFY(question.asked.size() <= 1);
    }

    // Without a window nobody can be asked: the file stays as the other program left it and
    // is reported as not saved; the other files are written.
    void changedOnDiskWithoutWindow()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        const QString german = fileInCase(QStringLiteral("de-DE.json"));
        const QByteArray otherProgram("{ \"greeting\": \"Hallo\", \"added\": \"Neu\" }\n");
        writeAll(german, otherProgram);
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Servus"), QString());
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("en-US"), QString())
            ->setText(QStringLiteral("Howdy"), QString());
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(readAll(german), otherProgram);
        QVERIFY(readAll(fileInCase(QStringLiteral("en-US.json"))).contains("Howdy"));
        QVERIFY2(reporter.warningTexts().join(u'\n').contains(
                     QStringLiteral("de-DE.json: Not saved, because another program changed it since it was read")),
                 qPrintable(reporter.describe()));
        QVERIFY(controller.isModified());
    }

    void arbUpgradeAccepted()
    {
        const QString projectFile = copyCase(QStringLiteral("arb"));
        ArbQuestion question{true};
        const QStringList& asked = question.asked;
        RecordingReporter reporter;
        ProjectController controller(&reporter, &question);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("ARB description texts can now be edited")));

        const QString merged = QStringLiteral("Greeting on the start page\nProject comment");
        QCOMPARE(conceptAt(project, {"main", "hello"})->comment(), merged);
        QVERIFY(conceptAt(project, {"main", "hello"})->description().isEmpty());
        QCOMPARE(conceptAt(project, {"main", "bye"})->comment(), QStringLiteral("keep me"));
        QVERIFY(project->pendingUpgrade().isEmpty());
        QVERIFY(readAll(projectFile).contains("lx_version=\"5.7.0\""));
        QVERIFY(!controller.isModified());

        // Reloading or reopening the converted project merges nothing a second time.
        QVERIFY(controller.reloadTranslationFiles());
        QCOMPARE(conceptAt(project, {"main", "hello"})->comment(), merged);
        ProjectController second(&reporter, &question);
        const QSharedPointer<Project> reopened = second.loadProject(projectFile);
        QVERIFY(reopened);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(conceptAt(reopened, {"main", "hello"})->comment(), merged);
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    void arbUpgradeDeclined_data()
    {
        QTest::addColumn<bool>("installQuestion");
        QTest::newRow("declined") << true;
        QTest::newRow("no question installed") << false;
    }
    void arbUpgradeDeclined()
    {
        QFETCH(bool, installQuestion);
        const QString projectFile = copyCase(QStringLiteral("arb"));
        const QByteArray before = readAll(projectFile);
        ArbQuestion question{false};
        RecordingReporter reporter;
        ProjectController controller(&reporter, installQuestion ? &question : nullptr);
        QVERIFY(!controller.loadProject(projectFile));
        QVERIFY(!controller.project());
        QCOMPARE(reporter.errors.size(), 1);
        const QString canonical = QFileInfo(projectFile).canonicalFilePath();
        QCOMPARE(reporter.errorTexts().first(), QStringLiteral("Cannot load outdated lexon project:\n") + canonical);
        LX_COMPARE_TEXT(readAll(projectFile), before);
    }

    void idWithCarriageReturnKeepsItsStateThroughSaveAndReopen()
    {
        // The ID's name goes into the project file; a CR written raw would come back as a
        // line feed, and the reopened project would no longer know the ID's state.
        const QString projectFile = copyCase(QStringLiteral("po"));
        QByteArray po = readAll(fileInCase(QStringLiteral("de-DE.po")));
        po += "\nmsgid \"Line one\\r\\n\"\nmsgstr \"Zeile eins\\r\\n\"\n";
        writeAll(fileInCase(QStringLiteral("de-DE.po")), po);
        const QStringList id{QStringLiteral("main"), QStringLiteral("Line one\r\n")};
        const QString description = QStringLiteral("First line\r\nsecond line");
        {
            RecordingReporter reporter;
            ProjectController controller(&reporter);
            const QSharedPointer<Project> project = controller.loadProject(projectFile);
            QVERIFY2(project, qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
            ConceptNode* node = conceptAt(project, id);
            QVERIFY(node);
            node->findTranslation(QStringLiteral("de-DE"), QString())->setApproved(true, QStringLiteral("approve"));
            node->setDescription(description, QStringLiteral("describe"));
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        }
        QVERIFY(readAll(projectFile).contains("<name>Line one&#13;\n</name>"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> reopened = controller.loadProject(projectFile);
        QVERIFY2(reopened, qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        ConceptNode* node = conceptAt(reopened, id);
        QVERIFY(node);
        QVERIFY(node->findTranslation(QStringLiteral("de-DE"), QString())->isApproved());
        QCOMPARE(node->description(), description);
        QCOMPARE(textOf(reopened, id, QStringLiteral("de-DE")), QStringLiteral("Zeile eins\r\n"));
    }

    void unreadableProjectFileIsNotWritten()
    {
        // A key with control characters (a UTF-16 file read as Latin-1 gives such keys) cannot
        // go into an XML project file: the save is refused and the old file stays.
        const QString projectFile = copyCase(QStringLiteral("po"));
        const QByteArray before = readAll(projectFile);
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        conceptAt(project, {"main", "World"})->setName(QStringLiteral("Wor\x01ld"), QStringLiteral("rename id"));
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(reporter.errors.size(), 1);
        QVERIFY2(reporter.errorTexts().first().contains(QStringLiteral("'Wor\\u0001ld'")),
                 qPrintable(reporter.errorTexts().first()));
        LX_COMPARE_TEXT(readAll(projectFile), before);
        QVERIFY(controller.isModified());
        // The project still opens.
        ProjectController second(&reporter);
        QVERIFY(second.loadProject(projectFile));
    }

    // A language's folder that lacks a namespace the others have keeps lacking it: the first
    // save after the folders are bound makes no empty file there. A text typed for it makes the
    // file, and its undo takes the file away again.
    void boundFolderGetsNoEmptyNamespaceFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("common");
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("i18next") << QStringLiteral("i18next") << QStringLiteral("json")
                                 << QByteArray("{\n  \"hello\": \"Hallo\"\n}\n")
                                 << QByteArray("{\n  \"bye\": \"Bye\"\n}\n");
        QTest::newRow("laravel") << QStringLiteral("laravel") << QStringLiteral("php")
                                 << QByteArray("<?php\n\nreturn [\n    'hello' => 'Hallo',\n];\n")
                                 << QByteArray("<?php\n\nreturn [\n    'bye' => 'Bye',\n];\n");
    }
    void boundFolderGetsNoEmptyNamespaceFile()
    {
        QFETCH(QString, framework);
        QFETCH(QString, extension);
        QFETCH(QByteArray, common);
        QFETCH(QByteArray, extra);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString en = folder.filePath(QStringLiteral("lang/en"));
        const QString de = folder.filePath(QStringLiteral("lang/de"));
        QVERIFY(QDir().mkpath(en) && QDir().mkpath(de));
        writeAll(en + QStringLiteral("/common.") + extension, QByteArray(common).replace("Hallo", "Hello"));
        writeAll(en + QStringLiteral("/extra.") + extension, extra);
        writeAll(de + QStringLiteral("/common.") + extension, common);
        const QString missing = de + QStringLiteral("/extra.") + extension;

        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.newProject(framework).project;
        QVERIFY(project);
        QVERIFY(controller.addPackage(QStringLiteral("main")));
        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("en-US"), QStringLiteral("de-DE")},
                                            {en, de}));
        const QString projectFile = folder.filePath(QStringLiteral("project.lexon"));
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY(!QFileInfo::exists(missing));

        ConceptNode* bye = conceptAt(project, {"main", "extra", "bye"});
        QVERIFY(bye);
        bye->findTranslation(QStringLiteral("de-DE"), QString())->setText(QStringLiteral("Tschüss"), QString());
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY(readAll(missing).contains("Tschüss"));
        project->undoStack()->undo();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY(!QFileInfo::exists(missing));
    }

    // A namespace renamed while one language's file of it is one the program refused to read:
    // that file keeps its texts, so the save makes the new name's file in no language's folder
    // and removes the old one in none; it names them and answers false. Undone, a save has
    // nothing left to do.
    void renamedNamespaceBesideRefusedFileMakesNoFile()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QByteArray english("{\n  \"hello\": \"Hello\"\n}\n");
        const QByteArray german("{\n  \"hello\": \"Hallo\"\n}\n");
        const QByteArray broken("{\n  \"hello\": \n");
        QStringList paths;
        for (const auto& [code, bytes] : {std::pair{"en", english}, std::pair{"de", german}, std::pair{"fr", broken}}) {
            paths.append(folder.filePath(QStringLiteral("locales/") + QLatin1String(code)));
            QVERIFY(QDir().mkpath(paths.last()));
            writeAll(paths.last() + QStringLiteral("/translation.json"), bytes);
        }
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QString projectFile = folder.filePath(QStringLiteral("project.lexon"));
        const QSharedPointer<Project> project = boundToLocaleFolders(controller, paths, projectFile);
        QVERIFY(project);
        const QMap<QString, QByteArray> before = filesBelow(folder.filePath(QStringLiteral("locales")));

        TreeNode* file = project->findNode({QStringLiteral("main"), QStringLiteral("translation")});
        QVERIFY(file);
        QVERIFY(!controller.renameNode(file, QStringLiteral("common")).isSet());
        reporter.clear();
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(filesBelow(folder.filePath(QStringLiteral("locales"))), before);
        const QString told = reporter.warningTexts().join(u'\n');
        // The languages whose texts the project holds: French has none for it to write.
        for (const QString& path : paths.mid(0, 2))
            QVERIFY2(told.contains(QDir::toNativeSeparators(path + QStringLiteral("/common.json"))), qPrintable(told));

        project->undoStack()->undo();
        reporter.clear();
        controller.saveProject(projectFile);
        QVERIFY2(reporter.errors.isEmpty(), qPrintable(reporter.describe()));
        QCOMPARE(filesBelow(folder.filePath(QStringLiteral("locales"))), before);
    }

    // A namespace renamed as the last of as many steps as the undo keeps, saved beside a file
    // of another namespace the program refused to read (the save leaves it and names it, and
    // makes the new name's files in the other languages), undone and replaced by an edit: the stack is as
    // full as before, and the renamed step is gone from it. The next save takes the made files
    // away all the same, and the open reads every ID once.
    void filesMadeGoAfterUndoAtTheStepLimit()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QStringList paths;
        for (const char* code : {"en", "de", "fr"}) {
            paths.append(folder.filePath(QStringLiteral("locales/") + QLatin1String(code)));
            QVERIFY(QDir().mkpath(paths.last()));
            const bool french = paths.size() == 3;
            writeAll(paths.last() + QStringLiteral("/other.json"),
                     french ? QByteArray("{\n  \"x\": \n") : QByteArray("{\n  \"x\": \"X\"\n}\n"));
            if (!french)
                writeAll(paths.last() + QStringLiteral("/translation.json"),
                         QByteArray("{\n  \"hello\": \"Hello\",\n  \"bye\": \"Bye\"\n}\n"));
        }
        const QString refused = paths.last() + QStringLiteral("/other.json");
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QString projectFile = folder.filePath(QStringLiteral("project.lexon"));
        QVERIFY(boundToLocaleFolders(controller, paths, projectFile));
        QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);

        GUndoStack* stack = project->undoStack();
        QVERIFY(stack->undoLimit() > 0);
        // Two IDs in turn, so that no edit merges into the one before.
        Translation* texts[] = {
            conceptAt(project, {"main", "translation", "hello"})->findTranslation(QStringLiteral("de-DE"), QString()),
            conceptAt(project, {"main", "translation", "bye"})->findTranslation(QStringLiteral("de-DE"), QString())};
        for (int i = 0; stack->count() < stack->undoLimit() - 1; ++i)
            texts[i % 2]->setText(QStringLiteral("Text %1").arg(i), QStringLiteral("edit"));
        QVERIFY(!controller
                     .renameNode(project->findNode({QStringLiteral("main"), QStringLiteral("translation")}),
                                 QStringLiteral("common"))
                     .isSet());
        QCOMPARE(stack->count(), stack->undoLimit());
        reporter.clear();
        controller.saveProject(projectFile);
        QVERIFY2(reporter.errors.isEmpty() && reporter.describe().contains(QDir::toNativeSeparators(refused)),
                 qPrintable(reporter.describe()));
        QVERIFY(QFileInfo::exists(paths.first() + QStringLiteral("/common.json")));

        stack->undo();
        // Of another text than the steps before: it merges into none of them.
        conceptAt(project, {"main", "translation", "hello"})
            ->findTranslation(QStringLiteral("en-US"), QString())
            ->setText(QStringLiteral("Hi"), QStringLiteral("edit"));
        QCOMPARE(stack->count(), stack->undoLimit());
        reporter.clear();
        controller.saveProject(projectFile);
        QVERIFY2(reporter.errors.isEmpty(), qPrintable(reporter.describe()));
        for (const QString& path : paths.mid(0, 2)) {
            QVERIFY2(!QFileInfo::exists(path + QStringLiteral("/common.json")), qPrintable(path));
            QVERIFY(readAll(path + QStringLiteral("/translation.json")).contains("\"bye\""));
        }
        reporter.clear();
        ProjectController other(&reporter);
        const QSharedPointer<Project> reopened = other.loadProject(projectFile);
        QVERIFY(reopened);
        QCOMPARE(reporter.errors.size(), 1);
        QCOMPARE(CollectNodesVisitor(reopened->folderNode()).conceptNodes().size(), 3);
    }

    void firstSaveWhoseProjectFileWouldNotOpenWritesNothing()
    {
        // The first save after a binding rewrites every bound file; the translation files are
        // worked out (and written beside the old ones) while the new project file is read back
        // to prove that it opens. When it would not, no file changes and nothing is left beside
        // them; once the tree is sound again, the save writes them all.
        QTemporaryDir dir;
        const QString locales = dir.filePath(QStringLiteral("locales"));
        QVERIFY(QDir().mkpath(locales));
        QStringList codes;
        QStringList paths;
        for (const char* code : {"fr-FR", "it-IT", "es-ES", "pt-BR"}) {
            const QString language = QString::fromLatin1(code);
            codes.append(language);
            paths.append(QDir(locales).filePath(language + QStringLiteral(".po")));
            writeAll(paths.last(),
                     QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Language: %1\\n\"\n"
                                    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                    "msgid \"Hello\"\nmsgstr \"Hello %1\"\n\n"
                                    "msgid \"World\"\nmsgstr \"World %1\"\n\n"
                                    "msgid \"only %1\"\nmsgstr \"%1\"\n")
                         .arg(language)
                         .toUtf8());
        }
        const auto folder = [&] {
            QStringList listing;
            for (const QFileInfo& file :
                 QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                listing.append(file.fileName());
            for (const QFileInfo& file :
                 QDir(locales).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                listing.append(QStringLiteral("locales/") + file.fileName() + QLatin1Char(' ')
                               + QString::fromUtf8(readAll(file.filePath()).toHex()));
            return listing;
        };
        const QStringList before = folder();
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.newProject(QStringLiteral("gettext")).project;
        QVERIFY(project);
        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), codes, paths));
        QCOMPARE(reporter.errorTexts(), QStringList());

        // Every file is to be written: a text of each language changed.
        ConceptNode* hello = conceptAt(project, {"main", "Hello"});
        QVERIFY(hello);
        for (const QString& code : std::as_const(codes))
            hello->findTranslation(code, QString())->setTextWithoutUndo(QStringLiteral("Bonjour ") + code);
        // Two IDs of one name: the writer writes them, the reader refuses them.
        ConceptNode* world = conceptAt(project, {"main", "World"});
        QVERIFY(world);
        world->nameProperty()->setValueWithoutUndo(QStringLiteral("Hello"));
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(reporter.errors.size(), 1);
        QVERIFY2(reporter.errorTexts().first().contains(QStringLiteral("would not open again")),
                 qPrintable(reporter.errorTexts().first()));
        QVERIFY2(reporter.errorTexts().first().contains(QStringLiteral("Duplicate node name")),
                 qPrintable(reporter.errorTexts().first()));
        QCOMPARE(folder(), before);
        QVERIFY(controller.isModified());

        world->nameProperty()->setValueWithoutUndo(QStringLiteral("World"));
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        const QStringList after = folder();
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.contains(QStringLiteral("project.lexon")));
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QByteArray written = readAll(paths.at(i));
            QVERIFY2(written.contains(QStringLiteral("msgstr \"Bonjour %1\"").arg(codes.at(i)).toUtf8()),
                     written.constData());
        }
    }

    void newProject()
    {
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.newProject(QStringLiteral("generic-json")).project;
        QVERIFY(project);
        QCOMPARE(controller.project(), project);
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(controller.addPackage(QStringLiteral("main")));
        QVERIFY(!controller.addPackage(QStringLiteral("main")));
        QCOMPARE(reporter.errors.size(), 1);

        // A framework without loader leaves the open project as it was and says why.
        const NewProjectResult failed = controller.newProject(QStringLiteral("no-such-framework"));
        QVERIFY(!failed.project);
        QCOMPARE(failed.error.text(), QStringLiteral("Unknown framework 'no-such-framework'"));
        QCOMPARE(controller.project(), project);
        QCOMPARE(reporter.errors.size(), 1);
    }
    // A save writes what it can and names the rest. Another name would write no more, so it
    // counts as done; the project stays modified only for the edits it could not write, and
    // the next save names them again.
    void saveNamesWhatItCouldNotWrite_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<BoundFiles>("atOpen");
        QTest::addColumn<Scenario>("afterOpen");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("writtenText");
        QTest::addColumn<bool>("staysModified");
        const auto setText = [](const QSharedPointer<Project>& project, const QStringList& path,
                                const QString& language, const QString& text) {
            conceptAt(project, path)->findTranslation(language, QString())->setText(text, QString());
        };
        const auto servus = [setText](ProjectController&, const QSharedPointer<Project>& project, const QDir&) {
            setText(project, {"main", "greeting"}, QStringLiteral("de-DE"), QStringLiteral("Servus"));
        };
        const auto howdy = [setText](ProjectController&, const QSharedPointer<Project>& project, const QDir&) {
            setText(project, {"main", "greeting"}, QStringLiteral("en-US"), QStringLiteral("Howdy"));
        };
        QTest::newRow("a file that failed to load, another language edited")
            << "json" << BoundFiles{{"en-US.json", "{\n    \"greeting\": \n"}} << Scenario(servus)
            << "en-US.json: Not saved, because"
            << "de-DE.json" << QByteArray("Servus") << false;
        QTest::newRow("an edit reaching the language of a missing file")
            << "json" << BoundFiles{{"de-DE.json", "<deleted>"}}
            << Scenario([=](ProjectController& c, const QSharedPointer<Project>& project, const QDir& dir) {
                   servus(c, project, dir);
                   howdy(c, project, dir);
               })
            << "de-DE.json: Not saved, because it was missing"
            << "en-US.json" << QByteArray("Howdy") << true;
        QTest::newRow("a file deleted after the open, then all reloaded")
            << "json" << BoundFiles()
            << Scenario([=](ProjectController& c, const QSharedPointer<Project>& project, const QDir& dir) {
                   QVERIFY(QFile::remove(dir.filePath(QStringLiteral("de-DE.json"))));
                   auto* reporter = static_cast<RecordingReporter*>(c.errorReporter());
                   c.reloadTranslationFiles();
                   // The reload names the file as the open would.
                   QVERIFY2(reporter->warningTexts().join(u'\n').contains(
                                QStringLiteral("de-DE.json: The translation file is missing")),
                            qPrintable(reporter->describe()));
                   QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Hallo"));
                   howdy(c, project, dir);
               })
            << "de-DE.json: Not saved, because it was deleted"
            << "en-US.json" << QByteArray("Howdy") << true;
        // The unit id app.quit on both units of both files: the source file the other language's
        // is written from, and that language's own.
        BoundFiles repeated;
        for (const char* name : {"messages.en.xlf", "messages.de.xlf"}) {
            QByteArray bytes = readAll(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/xliff/") + name);
            bytes.replace("<trans-unit id=\"app.title\">", "<trans-unit id=\"app.quit\">");
            repeated.append({QString::fromLatin1(name), bytes});
        }
        QTest::newRow("an edit the file cannot take (xliff unit id on two units)")
            << "xliff" << repeated
            << Scenario([=](ProjectController&, const QSharedPointer<Project>& project, const QDir&) {
                   setText(project, {"main", "app", "quit"}, QStringLiteral("de-DE"), QStringLiteral("Verlassen"));
               })
            << "The translation of 'app.quit' was not written"
            << "messages.de.xlf" << QByteArray("Beenden") << true;
    }
    void saveNamesWhatItCouldNotWrite()
    {
        QFETCH(QString, fixture);
        QFETCH(BoundFiles, atOpen);
        QFETCH(Scenario, afterOpen);
        QFETCH(QString, warning);
        QFETCH(QString, written);
        QFETCH(QByteArray, writtenText);
        QFETCH(bool, staysModified);
        const QString projectFile = copyCase(fixture);
        for (const auto& [name, bytes] : std::as_const(atOpen)) {
            if (bytes == "<deleted>")
                QVERIFY(QFile::remove(fileInCase(name)));
            else
                writeAll(fileInCase(name), bytes);
        }
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        afterOpen(controller, project, QDir(m_dir->path()));
        if (QTest::currentTestFailed())
            return;
        QList<QByteArray> before;
        for (const auto& [name, bytes] : std::as_const(atOpen))
            before.append(readAll(fileInCase(name)));
        reporter.clear();
        QSignalSpy modified(&controller, &ProjectController::modifiedChanged);

        for (int save = 0; save < 2; ++save) {
            // The answer is the state the project is left in: true only when no edit stays unsaved.
            QCOMPARE(controller.saveProject(projectFile), !staysModified);
            // A refused edit may come as an error or a warning: either names it.
            QVERIFY2((reporter.errorTexts() + reporter.warningTexts()).join(u'\n').contains(warning),
                     qPrintable(reporter.describe()));
            QVERIFY(readAll(fileInCase(written)).contains(writtenText));
            QCOMPARE(controller.isModified(), staysModified);
            QCOMPARE(controller.hasUnsavedChanges(), staysModified);
            reporter.clear();
        }
        // The modified state the window shows followed: announced once at most, never back and forth.
        QVERIFY(modified.count() <= 1);
        // The files the save could not write are as they were.
        for (qsizetype i = 0; i < atOpen.size(); ++i) {
            if (atOpen.at(i).first != written)
                QCOMPARE(readAll(fileInCase(atOpen.at(i).first)), before.at(i));
        }
    }

    // Another program deleted a file the save would write: the question names it as deleted,
    // and Reload makes it missing, as at an open: the save names it as not saved and asks no more.
    void deletedFileAnsweredReloadIsMissing()
    {
        const QString projectFile = copyCase(QStringLiteral("json"));
        RecordingReporter reporter;
        ProjectController controller(&reporter);
        ChangedFilesQuestion question{IChangedFilesQuestion::Answer::Reload};
        controller.setChangedFilesQuestion(&question);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY(project);
        const QString german = fileInCase(QStringLiteral("de-DE.json"));
        conceptAt(project, {"main", "greeting"})
            ->findTranslation(QStringLiteral("de-DE"), QString())
            ->setText(QStringLiteral("Servus"), QString());
        QVERIFY(QFile::remove(german));

        QVERIFY2(!controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QCOMPARE(question.asked, QList<QStringList>{{german}});
        const QString warnings = reporter.warningTexts().join(u'\n');
        QVERIFY2(warnings.contains(QStringLiteral("de-DE.json: The translation file is missing")),
                 qPrintable(warnings));
        QVERIFY2(warnings.contains(QStringLiteral("de-DE.json: Not saved, because it was deleted")),
                 qPrintable(warnings));
        QVERIFY2(!warnings.contains(QStringLiteral("unchanged on disk")), qPrintable(warnings));
        QCOMPARE(textOf(project, {"main", "greeting"}, QStringLiteral("de-DE")), QStringLiteral("Servus"));
        QVERIFY(!QFile::exists(german));
        QVERIFY(controller.isModified());

        reporter.clear();
        question.asked.clear();
        QVERIFY(!controller.saveProject(projectFile));
        QCOMPARE(question.asked, QList<QStringList>());
        QVERIFY2(reporter.warningTexts().join(u'\n').contains(QStringLiteral("de-DE.json: Not saved")),
                 qPrintable(reporter.describe()));
        QVERIFY(!QFile::exists(german));
        QVERIFY(controller.isModified());
    }
};

QTEST_MAIN(tst_ProjectController)
#include "tst_projectcontroller.moc"
