// What a save answers: true only when it wrote everything the user's work reached. Whatever
// it reports as not written (a language without a file, an edit a file refuses) makes the
// answer false and leaves the project modified, save after save, as the window shows it.

#include "core/datadirectory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "properties/propertybool.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "translationwithtext.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

/// Files written over a fixture's before it is opened: name and bytes.
using Files = QList<QPair<QString, QByteArray>>;

/// The fixture's file with one replacement.
Files replacedIn(const QString& fixture, const QString& name, const QByteArray& before, const QByteArray& after)
{
    QByteArray bytes = readAll(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/%1/%2").arg(fixture, name));
    bytes.replace(before, after);
    return {{name, bytes}};
}

/// The controller fixture copied into the folder and opened: the project file's path, empty
/// where the open failed.
QString openCopy(const QString& fixture, const QTemporaryDir& dir, ProjectController& controller)
{
    copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + fixture, dir.path());
    const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
    return controller.loadProject(projectFile) ? projectFile : QString();
}

/// A controller fixture opened from a copy in a folder of its own.
struct OpenedCopy
{
    QTemporaryDir dir;
    RecordingErrorReporter reporter;
    ProjectController controller{&reporter};
    QString projectFile;

    explicit OpenedCopy(const QString& fixture)
        : projectFile(openCopy(fixture, dir, controller))
    {
    }
};

/// Rows of the controller fixtures named.
void fixtureRows(std::initializer_list<const char*> fixtures)
{
    QTest::addColumn<QString>("fixture");
    for (const char* fixture : fixtures)
        QTest::newRow(fixture) << QString::fromLatin1(fixture);
}

/// What a row does after the open, before the saves.
using Scenario = std::function<void(ProjectController&)>;

} // namespace

Q_DECLARE_METATYPE(Scenario)

class tst_SaveAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void answerFollowsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Files>("atOpen");
        QTest::addColumn<Scenario>("scenario");
        // The German text edited alongside, where a file can take it: "Hallo" in the PO and JSON
        // fixtures, "Beenden" in the XLIFF one, "Willkommen" in the RESX one.
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("report");

        // A language added without a file, and a text typed in it.
        const Scenario italian = [](ProjectController& controller) {
            QVERIFY(controller.addLanguage(QStringLiteral("it-IT")));
            Translation* empty = translationWithText(controller.project(), QStringLiteral("it-IT"), QString());
            QVERIFY(empty);
            empty->setText(QStringLiteral("Ciao"), QString());
        };
        const QString noFile = QStringLiteral("No translation file is set for language 'it-IT'.");
        QTest::newRow("a language without a file, po") << "po" << Files() << italian << "Hallo" << noFile;
        QTest::newRow("a language without a file, xliff") << "xliff" << Files() << italian << "Beenden" << noFile;
        QTest::newRow("a language without a file, resx") << "resx" << Files() << italian << "Willkommen" << noFile;
        QTest::newRow("a language without a file, json") << "json" << Files() << italian << "Hallo" << noFile;

        // An ID that stands for two entries of the file: its edit is refused at the save.
        const auto refusedEdit = [](const QString& text) {
            return Scenario([text](ProjectController& controller) {
                Translation* translation = translationWithText(controller.project(), QStringLiteral("de-DE"), text);
                QVERIFY(translation);
                translation->setText(QStringLiteral("Refused"), QString());
            });
        };
        // The source texts are the msgids: the files hold no edit of one.
        const Scenario sourceEdit = [](ProjectController& controller) {
            Translation* source =
                translationWithText(controller.project(), QStringLiteral("en-US"), QStringLiteral("World"));
            QVERIFY(source);
            source->setText(QStringLiteral("Earth"), QString());
        };
        QTest::newRow("a source text edited, po with the sources embedded")
            << "po" << Files() << sourceEdit << "Hallo"
            << "The source text of 1 ID(s) was changed, first of \"World\"";
        QTest::newRow("an edit refused, resx name on two entries")
            << "resx"
            << replacedIn(
                   QStringLiteral("resx"), QStringLiteral("Strings.de.resx"),
                   "  <data name=\"Welcome\" xml:space=\"preserve\">\n    <value>Willkommen</value>\n  </data>\n",
                   "  <data name=\"Welcome\" xml:space=\"preserve\">\n    <value>Willkommen</value>\n  </data>\n"
                   "  <data name=\"Menu.Open\" xml:space=\"preserve\">\n    <value>Auf</value>\n  </data>\n")
            << refusedEdit(QStringLiteral("Auf")) << "Willkommen"
            << "was not written: the file has the resource name";
    }

    void answerFollowsWhatWasWritten()
    {
        QFETCH(QString, fixture);
        QFETCH(Files, atOpen);
        QFETCH(Scenario, scenario);
        QFETCH(QString, edited);
        QFETCH(QString, report);
        QTemporaryDir dir;
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + fixture, dir.path());
        for (const auto& [name, bytes] : std::as_const(atOpen))
            writeAll(dir.filePath(name), bytes);
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));

        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY2(controller.loadProject(projectFile), qPrintable(reporter.describe()));
        scenario(controller);
        if (QTest::currentTestFailed())
            return;
        Translation* german = translationWithText(controller.project(), QStringLiteral("de-DE"), edited);
        QVERIFY(german);
        german->setText(QStringLiteral("Bearbeitet"), QString());
        reporter.clear();
        QSignalSpy modified(&controller, &ProjectController::modifiedChanged);

        for (int save = 0; save < 2; ++save) {
            QVERIFY2(!controller.saveProject(projectFile), qPrintable(reporter.describe()));
            const QString told = (reporter.errorTexts() + reporter.warningTexts()).join(u'\n');
            QVERIFY2(told.contains(report), qPrintable(told));
            QVERIFY(controller.isModified());
            QVERIFY(controller.hasUnsavedChanges());
            // The project file is written, under the name given: another name would not help.
            QVERIFY(controller.projectFileWritten());
            reporter.clear();
        }
        // The window was never told the project was saved.
        QCOMPARE(modified.count(), 0);

        // What the files could take is in them: the next open reads it.
        RecordingErrorReporter reopenReporter;
        ProjectController reopened(&reopenReporter);
        QVERIFY2(reopened.loadProject(projectFile), qPrintable(reopenReporter.describe()));
        QVERIFY(translationWithText(reopened.project(), QStringLiteral("de-DE"), QStringLiteral("Bearbeitet")));
        QVERIFY(!translationWithText(reopened.project(), QStringLiteral("de-DE"), QStringLiteral("Refused")));
    }

    // A bound file that cannot be read is left as it is, named at every save; the user's work
    // did not reach it, so each save that wrote everything else answers true, the first one too.
    void unreadableBoundFileAnswersTrueFromTheFirstSave()
    {
        QTemporaryDir dir;
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/json"), dir.path());
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        const QString french = dir.filePath(QStringLiteral("fr-FR.json"));
        const QByteArray frenchBytes = "{\n    \"greeting\": \"Salut \xE0 tous\"\n}\n";
        writeAll(french, frenchBytes);
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY2(controller.loadProject(projectFile), qPrintable(reporter.describe()));
        // As the languages dialog binds it: the language first, then its file.
        QVERIFY(controller.addLanguage(QStringLiteral("fr-FR")));
        controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("fr-FR")}, {french});
        QVERIFY2(reporter.describe().contains(QStringLiteral("UTF-8")), qPrintable(reporter.describe()));
        Translation* german =
            translationWithText(controller.project(), QStringLiteral("de-DE"), QStringLiteral("Hallo"));
        QVERIFY(german);
        german->setText(QStringLiteral("Bearbeitet"), QString());
        for (int save = 0; save < 2; ++save) {
            reporter.clear();
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
            QVERIFY2(reporter.warningTexts().join(u'\n').contains(QStringLiteral("fr-FR.json")),
                     qPrintable(reporter.describe()));
            QVERIFY(!controller.isModified());
            LX_COMPARE_TEXT(readAll(french), frenchBytes);
        }
        QVERIFY(readAll(dir.filePath(QStringLiteral("de-DE.json"))).contains("Bearbeitet"));
    }

    // Once the language has a file, or is gone, the save writes everything and says so.
    void answerTrueOnceEverythingIsWritten()
    {
        QTemporaryDir dir;
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QString projectFile = openCopy(QStringLiteral("po"), dir, controller);
        QVERIFY2(!projectFile.isEmpty(), qPrintable(reporter.describe()));
        QVERIFY(controller.addLanguage(QStringLiteral("it-IT")));
        translationWithText(controller.project(), QStringLiteral("it-IT"), QString())
            ->setText(QStringLiteral("Ciao"), QString());
        QVERIFY(!controller.saveProject(projectFile));
        QVERIFY(controller.isModified());
        controller.removeLanguage(QStringLiteral("it-IT"));
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.describe()));
        QVERIFY(!controller.isModified());
    }

    void languageWithoutFileOrTextIsNothingUnsaved_data() { fixtureRows({"po", "xliff", "resx", "json"}); }

    // A language added without a file and without a text in it holds nothing a save leaves
    // unsaved: the save answers true; once a text is typed there, false, naming the language.
    void languageWithoutFileOrTextIsNothingUnsaved()
    {
        QFETCH(QString, fixture);
        OpenedCopy opened(fixture);
        RecordingErrorReporter& reporter = opened.reporter;
        ProjectController& controller = opened.controller;
        const QString& projectFile = opened.projectFile;
        QVERIFY2(!projectFile.isEmpty(), qPrintable(reporter.describe()));
        QVERIFY(controller.addLanguage(QStringLiteral("it-IT")));
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.describe()));
        QVERIFY(!controller.isModified());
        Translation* empty = translationWithText(controller.project(), QStringLiteral("it-IT"), QString());
        QVERIFY(empty);
        empty->setText(QStringLiteral("Ciao"), QString());
        QVERIFY(!controller.saveProject(projectFile));
        QVERIFY2(reporter.errorTexts().join(u'\n').contains(QStringLiteral("language 'it-IT'")),
                 qPrintable(reporter.describe()));
        QVERIFY(controller.isModified());
    }

    void idWithoutTextsWhereEmptyTextsAreNotSaved_data() { fixtureRows({"po-keys", "json", "yaml", "properties"}); }

    // With empty translations not saved, an ID added without any text is in no file: the save
    // names it and answers false; given a text, the save writes it and answers true.
    void idWithoutTextsWhereEmptyTextsAreNotSaved()
    {
        QFETCH(QString, fixture);
        OpenedCopy opened(fixture);
        RecordingErrorReporter& reporter = opened.reporter;
        ProjectController& controller = opened.controller;
        const QString& projectFile = opened.projectFile;
        QVERIFY2(!projectFile.isEmpty(), qPrintable(reporter.describe()));
        controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        const QStringList path = {controller.project()->folderNode()->children()->at(0)->name(),
                                  QStringLiteral("brandnew")};
        ConceptNode* added = controller.addTranslationId(path);
        QVERIFY(added);
        reporter.clear();
        QVERIFY(!controller.saveProject(projectFile));
        QVERIFY2(reporter.describe().contains(QStringLiteral("without any text, first \"brandnew\"")),
                 qPrintable(reporter.describe()));
        QVERIFY(controller.isModified());
        added->translations()->at(0)->setText(QStringLiteral("Neu"), QString());
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        RecordingErrorReporter reopenReporter;
        ProjectController reopened(&reopenReporter);
        QVERIFY(reopened.loadProject(projectFile));
        QVERIFY(
            translationWithText(reopened.project(), added->translations()->at(0)->language(), QStringLiteral("Neu")));
    }

    // The source texts of the PO fixture are its msgids: which source text may stand is the
    // engine's one decision, asked by the window's roads before they change a text.
    void sourceTextOfAMessageIsRefused()
    {
        QTemporaryDir dir;
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QString projectFile = openCopy(QStringLiteral("po"), dir, controller);
        QVERIFY2(!projectFile.isEmpty(), qPrintable(reporter.describe()));
        Project* project = controller.project().data();
        const QString english = QStringLiteral("en-US");
        Translation* world = translationWithText(controller.project(), english, QStringLiteral("World"));
        QVERIFY(world);
        const QString refusal = textChangeRefusal(project, world, QStringLiteral("Earth"));
        QVERIFY2(refusal.contains(QStringLiteral("The source text of \"World\" cannot be changed")),
                 qPrintable(refusal));
        QCOMPARE(textChangeRefusal(project, world, QStringLiteral("World")), QString());
        Translation* german =
            translationWithText(controller.project(), QStringLiteral("de-DE"), QStringLiteral("Welt"));
        QVERIFY(german);
        QCOMPARE(textChangeRefusal(project, german, QStringLiteral("Erde")), QString());

        // An ID added has its message as its source text from the start, and keeps it.
        ConceptNode* zebra = controller.addTranslationId({QStringLiteral("main"), QStringLiteral("Zebra")});
        QVERIFY(zebra);
        Translation* zebraSource = zebra->findTranslation(english, QString());
        QVERIFY(zebraSource);
        QCOMPARE(zebraSource->text(), QStringLiteral("Zebra"));
        QVERIFY(!textChangeRefusal(project, zebraSource, QStringLiteral("Zebras")).isEmpty());
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
    }
};

QTEST_GUILESS_MAIN(tst_SaveAnswer)
#include "tst_saveanswer.moc"
