// Tree edits of projects made the way their frameworks' developers make them, through the
// controller as the window runs it: the bytes of every bound file after the save, and the
// project opened again. What a save writes where a file lacks a text, what a copy is named
// and where it goes, and what a drop proposes.

#include "controlleredits.h"
#include "core/datadirectory.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/propertybool.h"
#include "properties/propertystring.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using testsupport::readAll;

namespace {

/// Writes the bytes to the path, making its folders.
void writeAll(const QString& path, const QByteArray& bytes)
{
    // mkpath() makes all missing parents and is content with a folder that exists, so a file such
    // as locales/en-US/common.json can go straight into the empty temporary folder.
    QDir().mkpath(QFileInfo(path).path());
    testsupport::writeAll(path, bytes);
}

/// A translation file of the project: its language, the path bound for it (the file, or the
/// language's folder), the file's path and its bytes, all relative to the project's folder.
struct BoundFile
{
    QString language;
    // The same as the file for frameworks that bind single files, such as app_en.arb. For i18next
    // and Laravel it is the folder, locales/en-US or lang/en, and the name of the file in it
    // becomes a segment of the ID's path.
    QString boundPath;
    QString file;
    QByteArray bytes;
};
using BoundFiles = QList<BoundFile>;
/// Files by their path relative to the project's folder, with their bytes.
using FileBytes = QMap<QString, QByteArray>;

/// What a test does with the project before it is saved; false stops the test.
using controlleredits::Edit;
using controlleredits::removeNode;

// Null when nothing stands at the path, and also when a folder does, as the cast then fails. A
// test that checks for an ID is therefore not satisfied by a folder of the same name.
ConceptNode* conceptAt(const QSharedPointer<Project>& project, const QStringList& path)
{
    return dynamic_cast<ConceptNode*>(project->findNode(path));
}

// Edits a text as the user would, with an undo step. It looks for the translation without a plural
// form and makes none: where the ID or the language is missing it returns false, which makes
// editAndSave() fail.
bool setText(const QSharedPointer<Project>& project, const QStringList& path, const QString& language,
             const QString& text)
{
    ConceptNode* node = conceptAt(project, path);
    Translation* translation = node ? node->findTranslation(language, QString()) : nullptr;
    if (!translation)
        return false;
    translation->setText(text, QStringLiteral("edit translation"));
    return true;
}

/// Selects the node at the path and copies or moves it into the folder at the target path.
Edit copyOrMove(const QStringList& path, const QStringList& target, bool copy)
{
    // Everything is captured by value, because the edit is built in a data function and runs
    // later, when the arguments of this call are long gone.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = project->findNode(path);
        if (!node)
            return false;
        // The controller works on its selection and not on a node passed to it, so the selection
        // has to be set first. A null result counts as a failed edit.
        controller.selectionModel()->setSelection({node});
        return controller.copyOrMoveSelectedIds(target, copy) != nullptr;
    };
}

/// Renames the node at the path as F2 does.
Edit renameTo(const QStringList& path, const QString& name)
{
    // renameNode() returns an error object: one that is set means the name was refused, and the
    // edit has failed. A missing node fails in the same way.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = project->findNode(path);
        return node && !controller.renameNode(node, name).isSet();
    };
}

// The RESX parts are kept apart so that inputs and expectations are put together from the same
// bytes. A test that drops or renames one entry then shows that all the others came through
// unchanged.
const QByteArray resxHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
const QByteArray resxTitle = "  <data name=\"Title\" xml:space=\"preserve\">\n    <value>Orders</value>\n"
                             "    <comment>Window title</comment>\n  </data>\n";
const QByteArray resxSave = "  <data name=\"Save\" xml:space=\"preserve\">\n    <value>Save</value>\n"
                            "    <comment>Button</comment>\n  </data>\n";
// The one neutral entry without a comment.
const QByteArray resxPath =
    "  <data name=\"Path\" xml:space=\"preserve\">\n    <value>C:\\OrderDesk</value>\n  </data>\n";
// German has this entry alone, and without a comment: Save and Path stand only in the neutral
// file, as do the comments of the IDs.
const QByteArray resxTitleDe = "  <data name=\"Title\" xml:space=\"preserve\">\n    <value>Bestellungen</value>\n"
                               "  </data>\n";

} // namespace

// Needed to carry these types through the columns of the data functions and QFETCH. The macro
// specializes a template of Qt and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(BoundFiles)
Q_DECLARE_METATYPE(FileBytes)
Q_DECLARE_METATYPE(Edit)

class tst_FileEdits : public QObject
{
    Q_OBJECT

private:
    // Replaced for each new project, which removes the former folder with all its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The controllers get a bare pointer to this, so it has to live longer than they do; they are
    // local to the tests, and it is renewed only between them.
    std::unique_ptr<RecordingErrorReporter> m_reporter;

    // Needs the folder to be there: makeProject(), or a test that works without it, has to make
    // that first.
    QString pathOf(const QString& relative) const { return m_dir->filePath(relative); }

    /// A new project of the framework over the files, with the source language, as a drop
    /// makes it; null when that failed.
    QSharedPointer<Project> makeProject(ProjectController& controller, const QString& framework,
                                        const BoundFiles& files, const QString& source)
    {
        // Comes first because every path below is built from this folder.
        m_dir = std::make_unique<QTemporaryDir>();
        const QSharedPointer<Project> project = controller.newProject(framework).project;
        if (!project)
            return {};
        // The files are bound to the package by this name, so it is added where the framework's
        // new project does not bring it along.
        if (!project->findTranslationPackage(QStringLiteral("main")))
            controller.addPackage(QStringLiteral("main"));
        QStringList codes;
        QStringList paths;
        // The files are written before they are bound, so that their texts are there to be read.
        // The two lists run in parallel: the code at an index belongs to the path at the same
        // index.
        for (const BoundFile& file : files) {
            writeAll(pathOf(file.file), file.bytes);
            codes << file.language;
            paths << pathOf(file.boundPath);
        }
        // Binds all languages in one call; a refusal gives the caller a null project.
        if (!controller.addLanguageFiles(QStringLiteral("main"), codes, paths))
            return {};
        // Only after the files are bound does the project have the languages from which the source
        // is chosen. An empty source skips this step.
        if (!source.isEmpty())
            controller.changeSourceLanguage(source, false);
        return project;
    }

    /// The bytes of every file bound, after the save.
    FileBytes savedFiles(const BoundFiles& files) const
    {
        // Read and keyed by the file's path, not by the bound one, which may be a folder.
        FileBytes saved;
        for (const BoundFile& file : files)
            saved.insert(file.file, readAll(pathOf(file.file)));
        return saved;
    }

    /// Makes the project, edits and saves it, and compares every file; then opens the project
    /// again and hands it to `reopened`.
    void editAndSave(const QString& framework, const BoundFiles& files, const Edit& edit, const FileBytes& expected,
                     const std::function<void(const QSharedPointer<Project>&)>& reopened = {})
    {
        // A failing QVERIFY or QCOMPARE returns from this helper only and not from the test that
        // called it. The callers have the call as their last statement; one that goes on after it
        // would have to ask whether the test has failed.
        ProjectController controller(m_reporter.get());
        const QSharedPointer<Project> project = makeProject(controller, framework, files, QStringLiteral("en-US"));
        QVERIFY(project);
        // An edit that found no node gives false and stops here. Otherwise a save that changed
        // nothing could pass for one that rightly left the files alone.
        QVERIFY(edit(controller, project));
        const QString projectFile = pathOf(QStringLiteral("project.lexon"));
        QVERIFY(controller.saveProject(projectFile));
        // The texts are compared with an empty list, and not just tested for being there, so that
        // a failure prints what was reported.
        QCOMPARE(m_reporter->errorTexts(), QStringList());
        const FileBytes saved = savedFiles(files);
        // Turned into strings so that a difference is shown as readable text. An expected path
        // that is none of the bound files gives empty bytes here, so a mistyped path fails the
        // comparison.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(QString::fromUtf8(saved.value(it.key())), QString::fromUtf8(it.value()));
        // A file not named in the expectation is left as it was.
        for (const BoundFile& file : files) {
            if (!expected.contains(file.file))
                QCOMPARE(QString::fromUtf8(saved.value(file.file)), QString::fromUtf8(file.bytes));
        }
        // A second controller reads the project from the disk, with nothing left over from the
        // first. It shares the reporter, whose list was empty up to here, so the errors found
        // after loading are those of the loading.
        ProjectController again(m_reporter.get());
        const QSharedPointer<Project> opened = again.loadProject(projectFile);
        QVERIFY(opened);
        QCOMPARE(m_reporter->errorTexts(), QStringList());
        if (reopened)
            reopened(opened);
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first controller is made. The directory is fixed when the test is
        // built, so the test does not depend on where it is started.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    // Runs before each row of a test with data too, so that errors reported in one row do not fail
    // the next.
    void init() { m_reporter = std::make_unique<RecordingErrorReporter>(); }

    // Where an empty entry is shown as a blank, a new project does not write empty entries.
    void newProjectSavesEmptyTranslations_data()
    {
        // The expected value is the option as a new project has it, before any file is bound or
        // anything is edited.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<bool>("saveEmpty");
        QTest::newRow("properties") << "prop-files" << false;
        QTest::newRow("i18next") << "i18next" << false;
        QTest::newRow("generic JSON") << "generic-json" << false;
        QTest::newRow("RESX") << "resx" << false;
        QTest::newRow("ARB") << "arb" << false;
        // The JSON frameworks of react-intl too.
        QTest::newRow("react-intl") << "react-json" << false;
        QTest::newRow("formatjs extracted") << "react-formatjs-extract" << false;
        // Transloco takes an empty value for a missing one; a PO file's empty msgstr is untranslated.
        QTest::newRow("transloco") << "angular-transloco" << true;
        QTest::newRow("gettext") << "gettext" << true;
        QTest::newRow("generic YAML") << "generic-yaml" << true;
        QTest::newRow("Ember YAML") << "ember-yaml" << true;
    }
    void newProjectSavesEmptyTranslations()
    {
        QFETCH(QString, framework);
        QFETCH(bool, saveEmpty);
        ProjectController controller(m_reporter.get());
        const QSharedPointer<Project> project = controller.newProject(framework).project;
        QVERIFY(project);
        // Read from the model at once: no file is written in this test.
        QCOMPARE(project->editorConfiguration()->saveEmptyTranslationsProperty()->value(), saveEmpty);
    }

    // The first write of a file adds no empty entry for an ID only another language's file
    // holds, whether the project asks for empty entries (1) or not (-1: as a new project has it).
    void firstWriteOfFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        // The path of the ID that gets a German text. Its last segment also decides which text
        // that is.
        QTest::addColumn<QStringList>("edited");
        QTest::addColumn<int>("saveEmpty");
        QTest::addColumn<FileBytes>("expected");

        // The German file lacks two entries, path and login.button, of which only login.button is
        // edited. A save that filled up the file would add an empty "path=". The English file has
        // escaped colons and backslashes, which must come through byte for byte, as it is not
        // named in the expectation.
        const BoundFiles properties{
            {"en-US", "messages_en.properties", "messages_en.properties",
             "# Installation folder\npath=C\\:\\\\Program Files\\\\OrderDesk\nlogin.button=Sign in\ntitle=Orders\n"},
            {"de-DE", "messages_de.properties", "messages_de.properties", "title=Bestellungen\n"},
        };
        // The new line goes to the end, behind title, although login.button stands before title in
        // the English file.
        QTest::newRow("properties") << "prop-files" << properties << QStringList{"main", "login", "button"} << -1
                                    << FileBytes{
                                           {"messages_de.properties", "title=Bestellungen\nlogin.button=Anmelden\n"}};
        // The same result with the option on: asking for empty entries does not make the first
        // save add "path=".
        QTest::newRow("properties, empty entries asked for")
            << "prop-files" << properties << QStringList{"main", "login", "button"} << 1
            << FileBytes{{"messages_de.properties", "title=Bestellungen\nlogin.button=Anmelden\n"}};

        // The ID edited is main/common/save, where common comes from the file's name. The key
        // "added" is the one only English has and that must not turn up in German.
        const BoundFiles i18next{
            {"en-US", "locales/en-US", "locales/en-US/common.json",
             "{\n  \"title\": \"Orders\",\n  \"added\": \"Added in English\",\n  \"save\": \"Save\"\n}\n"},
            {"de-DE", "locales/de-DE", "locales/de-DE/common.json", "{\n  \"title\": \"Bestellungen\"\n}\n"},
        };
        QTest::newRow("i18next") << "i18next" << i18next << QStringList{"main", "common", "save"} << -1
                                 << FileBytes{{"locales/de-DE/common.json",
                                               "{\n  \"title\": \"Bestellungen\",\n  \"save\": \"Speichern\"\n}\n"}};
        QTest::newRow("i18next, empty entries asked for")
            << "i18next" << i18next << QStringList{"main", "common", "save"} << 1
            << FileBytes{
                   {"locales/de-DE/common.json", "{\n  \"title\": \"Bestellungen\",\n  \"save\": \"Speichern\"\n}\n"}};

        const QByteArray resxHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
        // Save and Path are both missing from the German file; Save gets a text, so Path is the
        // entry that has to stay out.
        const BoundFiles resx{
            {"en-US", "Strings.resx", "Strings.resx",
             resxHead
                 + "  <data name=\"Title\" xml:space=\"preserve\">\n    <value>Orders</value>\n  </data>\n"
                   "  <data name=\"Save\" xml:space=\"preserve\">\n    <value>Save</value>\n  </data>\n"
                   "  <data name=\"Path\" xml:space=\"preserve\">\n    <value>C:\\OrderDesk</value>\n  </data>\n"
                   "</root>\n"},
            {"de-DE", "Strings.de.resx", "Strings.de.resx",
             resxHead
                 + "  <data name=\"Title\" xml:space=\"preserve\">\n    <value>Bestellungen</value>\n  </data>\n"
                   "</root>\n"},
        };
        QTest::newRow("RESX") << "resx" << resx << QStringList{"main", "Save"} << -1
                              << FileBytes{{"Strings.de.resx",
                                            resxHead
                                                + "  <data name=\"Title\" xml:space=\"preserve\">\n    "
                                                  "<value>Bestellungen</value>\n  </data>\n"
                                                  // Laid out like the file's entry.
                                                  "  <data name=\"Save\" xml:space=\"preserve\">\n    "
                                                  "<value>Speichern</value>\n  </data>\n</root>\n"}};
    }
    void firstWriteOfFile()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(QStringList, edited);
        QFETCH(int, saveEmpty);
        QFETCH(FileBytes, expected);
        const QString german = QStringLiteral("de-DE");
        // A row whose ID does not end in "button" gets the second text. The expected bytes of a
        // row must hold the text chosen here.
        const QString text =
            edited.last() == QLatin1String("button") ? QStringLiteral("Anmelden") : QStringLiteral("Speichern");
        // The lambdas below capture by reference, which holds because editAndSave() calls them
        // before it returns and keeps neither.
        editAndSave(
            framework, files,
            [&](ProjectController&, const QSharedPointer<Project>& project) {
                // With -1 the option stays as newProject() set it, 1 turns it on, and 0, which no
                // row uses, would turn it off. It is set before the text, so the save that follows
                // works with the new value.
                if (saveEmpty >= 0)
                    project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(
                        saveEmpty == 1, QStringLiteral("save empty"));
                return setText(project, edited, german, text);
            },
            expected,
            [&](const QSharedPointer<Project>& opened) {
                // The bytes alone do not show that the new entry is understood, so the text is
                // also looked up in the project opened again.
                ConceptNode* node = conceptAt(opened, edited);
                QVERIFY(node);
                QCOMPARE(node->findTranslation(german, QString())->text(), text);
            });
    }

    // An empty entry that a file holds was written on purpose: a save without empty entries
    // keeps it where the application shows it as a blank.
    void heldEmptyEntryStays()
    {
        // Only the title is edited. This makes the save write the German file, so the line
        // "footer=" is put to the test and not just left in a file nobody touched.
        const BoundFiles files{
            {"en-US", "messages_en.properties", "messages_en.properties", "footer=Imprint\ntitle=Orders\n"},
            {"de-DE", "messages_de.properties", "messages_de.properties", "footer=\ntitle=Bestellungen\n"},
        };
        editAndSave(
            QStringLiteral("prop-files"), files,
            [](ProjectController&, const QSharedPointer<Project>& project) {
                // The option is turned off here explicitly, so the test does not lean on what a
                // new project of this framework starts with.
                project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(false,
                                                                                          QStringLiteral("save empty"));
                return setText(project, {"main", "title"}, QStringLiteral("de-DE"), QStringLiteral("Aufträge"));
            },
            FileBytes{{"messages_de.properties", "footer=\ntitle=Auftr\\u00E4ge\n"}});
    }

    // A project whose file has the option on keeps it, and its saves write an empty entry for
    // an ID the session added; none for an ID only another language's file holds.
    void storedOptionStays()
    {
        // The project comes from a stored file and not from makeProject(), so the folder has to be
        // made here, before the first use of pathOf().
        m_dir = std::make_unique<QTemporaryDir>();
        // Only English has greeting. It is the ID for which the German file must gain nothing,
        // even with the option on.
        writeAll(pathOf(QStringLiteral("en-US.properties")), "greeting=Hello\ntitle=Orders\n");
        writeAll(pathOf(QStringLiteral("de-DE.properties")), "title=Bestellungen\n");
        QByteArray projectFile =
            readAll(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/properties/project.lexon"));
        // The option is put into the bytes in memory, in front of an element the fixture's file
        // has; the fixture itself stays as it is. The check after loading shows that the option
        // was really read from there.
        projectFile.replace("<embedded_source_texts>",
                            "<editor_configuration>\n\t\t<save_empty_translations>true</save_empty_translations>\n"
                            "\t</editor_configuration>\n\t<embedded_source_texts>");
        writeAll(pathOf(QStringLiteral("project.lexon")), projectFile);
        ProjectController controller(m_reporter.get());
        const QSharedPointer<Project> project = controller.loadProject(pathOf(QStringLiteral("project.lexon")));
        QVERIFY(project);
        QVERIFY(project->editorConfiguration()->saveEmptyTranslationsProperty()->value());
        QVERIFY(setText(project, {"main", "title"}, QStringLiteral("de-DE"), QStringLiteral("Liste")));
        // This ID is new in the session and gets an English text only. That sets it apart from
        // greeting, which was missing from the German file before: the new one is written as an
        // empty entry, the other is not.
        QVERIFY(controller.addTranslationId({"main", "added"}));
        QVERIFY(setText(project, {"main", "added"}, QStringLiteral("en-US"), QStringLiteral("Added")));
        QVERIFY(controller.saveProject(pathOf(QStringLiteral("project.lexon"))));
        QCOMPARE(m_reporter->errorTexts(), QStringList());
        // The empty entry for the new ID stands before title, and there is no line for greeting.
        QCOMPARE(QString::fromUtf8(readAll(pathOf(QStringLiteral("de-DE.properties")))),
                 QStringLiteral("added=\ntitle=Liste\n"));
    }

    // A renamed key keeps its place, its comments and its metadata in every file; a moved key
    // takes them along; a deleted one leaves the comments that are not its own.
    void renameOrMoveKeepsComments_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        QTest::addColumn<Edit>("edit");
        // The path at which an ID has to stand when the project is opened again. For rows that
        // delete something it is a neighbour that has to remain.
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<FileBytes>("expected");

        // The two entries are written differently, one with blanks around the equals sign and one
        // without, and the German comment has an escape with small hex digits. A rename may change
        // nothing but the key, so all of this has to survive.
        const BoundFiles properties{
            {"en-US", "messages_en.properties", "messages_en.properties",
             "# Label of the sign-in button\nlogin.button = Sign in\ntitle=Orders\n"},
            {"de-DE", "messages_de.properties", "messages_de.properties",
             "# Beschriftung der Anmeldeschaltfl\\u00e4che\nlogin.button = Anmelden\ntitle=Bestellungen\n"},
        };
        // The key login.button is the ID button in the folder login. Renaming the last segment
        // gives login.submit, and the folder stays.
        QTest::newRow("properties rename")
            << "prop-files" << properties << renameTo({"main", "login", "button"}, "submit")
            << QStringList{"main", "login", "submit"}
            << FileBytes{
                   {"messages_en.properties", "# Label of the sign-in button\nlogin.submit = Sign in\ntitle=Orders\n"},
                   {"messages_de.properties",
                    "# Beschriftung der Anmeldeschaltfl\\u00e4che\nlogin.submit = "
                    "Anmelden\ntitle=Bestellungen\n"}};
        // No file has a group named account, so the move brings it into being. The line keeps its
        // place above title even though the first part of its key changes.
        QTest::newRow("properties move")
            << "prop-files" << properties << copyOrMove({"main", "login", "button"}, {"main", "account"}, false)
            << QStringList{"main", "account", "button"}
            << FileBytes{{"messages_en.properties",
                          "# Label of the sign-in button\naccount.button = Sign in\ntitle=Orders\n"},
                         {"messages_de.properties",
                          "# Beschriftung der Anmeldeschaltfl\\u00e4che\naccount.button = "
                          "Anmelden\ntitle=Bestellungen\n"}};

        // Comments stand above the key and behind its value, and the German file has only the
        // second kind. The top keys en and de name the language and are no part of the ID's path,
        // which is main/pronoun.
        QTest::newRow("Rails rename")
            << "rails-yaml"
            << BoundFiles{{"en-US", "config/locales/en.yml", "config/locales/en.yml",
                           "en:\n  # The person doing it\n  pronoun: he # subject form\n  title: Orders\n"},
                          {"de-DE", "config/locales/de.yml", "config/locales/de.yml",
                           "de:\n  pronoun: er # Nominativ\n  title: Bestellungen\n"}}
            << renameTo({"main", "pronoun"}, "subjectPronoun") << QStringList{"main", "subjectPronoun"}
            << FileBytes{{"config/locales/en.yml",
                          "en:\n  # The person doing it\n  subjectPronoun: he # subject form\n  title: Orders\n"},
                         {"config/locales/de.yml", "de:\n  subjectPronoun: er # Nominativ\n  title: Bestellungen\n"}};

        // Each language has its own comment above the key, in its own file. A save that took the
        // comments from the source language would put the English one into the German file.
        QTest::newRow("Laravel rename")
            << "laravel"
            << BoundFiles{{"en-US", "lang/en", "lang/en/shop.php",
                           "<?php\n\nreturn [\n    // Shown in the browser tab\n    'title' => 'Orders',\n"
                           "    'total' => 'Total',\n];\n"},
                          {"de-DE", "lang/de", "lang/de/shop.php",
                           "<?php\n\nreturn [\n    // Im Browser-Tab\n    'title' => 'Bestellungen',\n"
                           "    'total' => 'Summe',\n];\n"}}
            << renameTo({"main", "shop", "title"}, "pageTitle") << QStringList{"main", "shop", "pageTitle"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    // Shown in the browser tab\n    'pageTitle' => "
                          "'Orders',\n    'total' => 'Total',\n];\n"},
                         {"lang/de/shop.php",
                          "<?php\n\nreturn [\n    // Im Browser-Tab\n    'pageTitle' => "
                          "'Bestellungen',\n    'total' => 'Summe',\n];\n"}};

        // Moved into a group, the key and its comments are indented as the group's keys are.
        QTest::newRow("Laravel move into a group")
            << "laravel"
            << BoundFiles{{"en-US", "lang/en", "lang/en/shop.php",
                           "<?php\n\nreturn [\n    // Shown in the browser tab\n    'title' => 'Orders', // short\n"
                           "    'page' => [\n        'total' => 'Total',\n    ],\n];\n"}}
            << copyOrMove({"main", "shop", "title"}, {"main", "shop", "page"}, false)
            << QStringList{"main", "shop", "page", "title"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    'page' => [\n        // Shown in the browser tab\n"
                          "        'title' => 'Orders', // short\n        'total' => 'Total',\n    ],\n];\n"}};

        // A group renamed or moved takes the comments above its key and on its line along.
        const BoundFiles laravelGroups{
            {"en-US", "lang/en", "lang/en/shop.php",
             "<?php\n\nreturn [\n    // The cart page\n    'cart' => [ // all of it\n        'total' => 'Total',\n"
             "    ],\n    'page' => [\n        'title' => 'Orders',\n    ],\n];\n"}};
        // The ID checked after opening is the text below the group, as conceptAt() gives null for
        // the group itself.
        QTest::newRow("Laravel group rename")
            << "laravel" << laravelGroups << renameTo({"main", "shop", "cart"}, "basket")
            << QStringList{"main", "shop", "basket", "total"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    // The cart page\n    'basket' => [ // all of it\n"
                          "        'total' => 'Total',\n    ],\n    'page' => [\n        'title' => 'Orders',\n"
                          "    ],\n];\n"}};
        // The group, its entry and the comment above it all move four blanks to the right. The
        // comment behind the opening bracket stays on that line, and cart goes in front of title.
        QTest::newRow("Laravel group moved into a group")
            << "laravel" << laravelGroups << copyOrMove({"main", "shop", "cart"}, {"main", "shop", "page"}, false)
            << QStringList{"main", "shop", "page", "cart", "total"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    'page' => [\n        // The cart page\n"
                          "        'cart' => [ // all of it\n            'total' => 'Total',\n        ],\n"
                          "        'title' => 'Orders',\n    ],\n];\n"}};

        // The way back: one level of indentation is taken off, and cart now stands in front of
        // page, the group it came from.
        QTest::newRow("Laravel group moved out of a group")
            << "laravel"
            << BoundFiles{{"en-US", "lang/en", "lang/en/shop.php",
                           "<?php\n\nreturn [\n    'page' => [\n        // The cart page\n        'cart' => [\n"
                           "            'total' => 'Total',\n        ],\n        'title' => 'Orders',\n    ],\n];\n"}}
            << copyOrMove({"main", "shop", "page", "cart"}, {"main", "shop"}, false)
            << QStringList{"main", "shop", "cart", "total"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    // The cart page\n    'cart' => [\n        'total' => 'Total',\n"
                          "    ],\n    'page' => [\n        'title' => 'Orders',\n    ],\n];\n"}};

        // The comments blank lines set off on both sides head what follows: they stay when the
        // key below them goes, as do those right below the key above when it goes.
        const BoundFiles laravelSections{
            {"en-US", "lang/en", "lang/en/shop.php",
             "<?php\n\nreturn [\n    'a' => 'A',\n    // after a\n\n    // Section two\n\n    'c' => 'C',\n"
             "    'd' => 'D',\n];\n"}};
        // The key c goes, but the heading above it has a blank line on both sides and so does not
        // belong to it; it now heads d.
        QTest::newRow("Laravel key below a heading deleted")
            << "laravel" << laravelSections << removeNode({"main", "shop", "c"}) << QStringList{"main", "shop", "d"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    'a' => 'A',\n    // after a\n\n"
                          "    // Section two\n\n    'd' => 'D',\n];\n"}};
        // The comment "after a" follows the key directly and still stays: what goes with a key
        // stands above it or on its line.
        QTest::newRow("Laravel key above a heading deleted")
            << "laravel" << laravelSections << removeNode({"main", "shop", "a"}) << QStringList{"main", "shop", "d"}
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    // after a\n\n    // Section two\n\n"
                          "    'c' => 'C',\n    'd' => 'D',\n];\n"}};

        // A block comment a blank line sets off from the key below heads the array (the file's
        // header) or what follows: it stays when the key goes; the key's own comment goes along.
        const QByteArray header = "<?php\n\nreturn [\n\n    /*\n    |------------------\n    | Shop Lines\n"
                                  "    |------------------\n    */\n\n";
        // Two comments stand above title. The block is set off by a blank line and stays; the line
        // directly above the key is the key's own and goes with it.
        const BoundFiles laravelHeader{{"en-US", "lang/en", "lang/en/shop.php",
                                        header
                                            + "    // the page's title\n    'title' => 'Shop',\n"
                                              "    'total' => 'Total',\n];\n"}};
        QTest::newRow("Laravel first key below the file's header deleted")
            << "laravel" << laravelHeader << removeNode({"main", "shop", "title"})
            << QStringList{"main", "shop", "total"}
            << FileBytes{{"lang/en/shop.php", header + "    'total' => 'Total',\n];\n"}};
        // Input and expectation begin with these same bytes, up to the blank line behind the
        // block, so whatever the save changed in them would show.
        const QByteArray blockSection = "<?php\n\nreturn [\n    'a' => 'A',\n\n    /*\n     * Section two\n     */\n\n";
        QTest::newRow("Laravel key below a block comment heading deleted")
            << "laravel"
            << BoundFiles{{"en-US", "lang/en", "lang/en/shop.php",
                           blockSection + "    // note c\n    'c' => 'C',\n    'd' => 'D',\n];\n"}}
            << removeNode({"main", "shop", "c"}) << QStringList{"main", "shop", "d"}
            << FileBytes{{"lang/en/shop.php", blockSection + "    'd' => 'D',\n];\n"}};

        // The metadata stands in a second entry, named like the key with an @ in front, and has to
        // be renamed with it. The nested placeholders, the empty one for whom included, must come
        // through unchanged. The German file has a description only.
        const QByteArray arbEnglish =
            "{\n    \"@@locale\": \"en\",\n    \"pronoun\": \"{who} and {whom}\",\n    \"@pronoun\": {\n"
            "        \"description\": \"Who meets whom\",\n        \"placeholders\": {\n"
            "            \"who\": {\n                \"type\": \"String\",\n                \"example\": \"Ann\"\n"
            "            },\n            \"whom\": {}\n        }\n    },\n    \"title\": \"Orders\"\n}\n";
        const QByteArray arbGerman = "{\n    \"@@locale\": \"de\",\n    \"pronoun\": \"{who} und {whom}\",\n"
                                     "    \"@pronoun\": {\n        \"description\": \"Wer wen trifft\"\n    },\n"
                                     "    \"title\": \"Bestellungen\"\n}\n";
        // Copies, because replace() changes the array it is called on and the rows need both
        // states.
        QByteArray arbEnglishRenamed = arbEnglish;
        // Replaces each occurrence, which takes in both "pronoun" and "@pronoun"; the word stands
        // nowhere else in the two files. A text or description that used it would be changed here
        // as well and spoil the expectation.
        arbEnglishRenamed.replace("pronoun", "subjectPronoun");
        QByteArray arbGermanRenamed = arbGerman;
        arbGermanRenamed.replace("pronoun", "subjectPronoun");
        QTest::newRow("ARB rename") << "arb"
                                    << BoundFiles{{"en-US", "app_en.arb", "app_en.arb", arbEnglish},
                                                  {"de-DE", "app_de.arb", "app_de.arb", arbGerman}}
                                    << renameTo({"main", "pronoun"}, "subjectPronoun")
                                    << QStringList{"main", "subjectPronoun"}
                                    << FileBytes{{"app_en.arb", arbEnglishRenamed}, {"app_de.arb", arbGermanRenamed}};
    }
    void renameOrMoveKeepsComments()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(Edit, edit);
        QFETCH(QStringList, result);
        QFETCH(FileBytes, expected);
        editAndSave(framework, files, edit, expected,
                    [&](const QSharedPointer<Project>& opened) { QVERIFY(conceptAt(opened, result)); });
    }

    // With the source switched to a translated language, the IDs keep the comments the neutral
    // resources gave them: the new source's file gains no entry for them, only for a comment the
    // user gives there.
    void resxSourceSwitchedToTranslation_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<FileBytes>("expected");
        // Wraps an edit so that the source language changes first. The inner edit is captured by
        // value, as the wrapped one outlives this call. If the switch did not take, the condition
        // is false and the inner edit does not run, so no row can pass with English still as the
        // source.
        const auto switched = [](const Edit& then) -> Edit {
            return [then](ProjectController& controller, const QSharedPointer<Project>& project) {
                controller.changeSourceLanguage(QStringLiteral("de-DE"), false);
                return project->primaryLanguageProperty()->value() == QLatin1String("de-DE")
                    && then(controller, project);
            };
        };
        // Path stands only in the neutral file, where its entry goes. The German file is not named
        // and has to keep its bytes, though it is now the source's file.
        QTest::newRow("delete") << switched(removeNode({"main", "Path"}))
                                << FileBytes{{"Strings.resx", resxHead + resxTitle + resxSave + "</root>\n"}};
        QByteArray titleRenamed = resxTitle;
        // The replacement is case-sensitive and hits the name alone: the comment "Window title"
        // has a small t and stays.
        titleRenamed.replace("Title", "Caption");
        QByteArray titleDeRenamed = resxTitleDe;
        titleDeRenamed.replace("Title", "Caption");
        // Both files follow the rename. The comment remains in the neutral file, and the German
        // entry gains none.
        QTest::newRow("rename") << switched(renameTo({"main", "Title"}, QStringLiteral("Caption")))
                                << FileBytes{
                                       {"Strings.resx", resxHead + titleRenamed + resxSave + resxPath + "</root>\n"},
                                       {"Strings.de.resx", resxHead + titleDeRenamed + "</root>\n"}};
        // Save has no German entry, so one is made to carry the comment, with an empty value
        // element as there is no text. The neutral file is not named in the expectation and so
        // keeps its own comment, "Button".
        QTest::newRow("comment typed") << switched([](ProjectController&, const QSharedPointer<Project>& project) {
            ConceptNode* node = conceptAt(project, {"main", "Save"});
            node->commentProperty()->setValue(QStringLiteral("Knopf"), QStringLiteral("edit comment"));
            return true;
        })
                                       << FileBytes{
                                              {"Strings.de.resx",
                                               resxHead + resxTitleDe
                                                   + "  <data name=\"Save\" xml:space=\"preserve\">\n    <value/>\n"
                                                     "    <comment>Knopf</comment>\n  </data>\n</root>\n"}};
    }
    void resxSourceSwitchedToTranslation()
    {
        QFETCH(Edit, edit);
        QFETCH(FileBytes, expected);
        // The same files serve all rows. English is set as the source when the project is made,
        // and the edit itself then switches to German.
        const BoundFiles files{
            {"en-US", "Strings.resx", "Strings.resx", resxHead + resxTitle + resxSave + resxPath + "</root>\n"},
            {"de-DE", "Strings.de.resx", "Strings.de.resx", resxHead + resxTitleDe + "</root>\n"},
        };
        editAndSave(QStringLiteral("resx"), files, edit, expected);
    }

    // A folder's rename or move takes every value of the folder along, also those the tree does
    // not show (lists, numbers, booleans, null), in every file; deleting it removes its texts
    // and leaves those values.
    void folderTakesAllItHolds_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("result");
        // A path at which nothing may stand when the project is opened again, neither an ID nor a
        // folder.
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<FileBytes>("expected");

        // The folder checkout holds one text and four values the tree does not show: a list, a
        // number, a boolean and null. The list is spread over lines here and stands on one line in
        // the German file, and each file has to keep its own layout.
        const QByteArray english = "{\n  \"checkout\": {\n    \"title\": \"Checkout\",\n    \"steps\": [\n"
                                   "      \"cart\",\n      \"pay\"\n    ],\n    \"maxItems\": 10,\n"
                                   "    \"express\": true,\n    \"coupon\": null\n  },\n"
                                   "  \"shop\": {\n    \"name\": \"Shop\"\n  }\n}\n";
        const QByteArray german = "{\n  \"checkout\": {\n    \"title\": \"Kasse\",\n"
                                  "    \"steps\": [\"Korb\", \"Zahlen\"],\n    \"maxItems\": 10,\n"
                                  "    \"express\": false,\n    \"coupon\": null\n  },\n"
                                  "  \"shop\": {\n    \"name\": \"Laden\"\n  }\n}\n";
        const BoundFiles i18next{{"en-US", "locales/en-US", "locales/en-US/common.json", english},
                                 {"de-DE", "locales/de-DE", "locales/de-DE/common.json", german}};
        // The constructor call makes a copy, since replace() works in place and the bytes serve
        // other rows too. Only the key in small letters is replaced; the text "Checkout" has a
        // capital and stays, as a rename changes no text.
        QTest::newRow("i18next rename")
            << "i18next" << i18next << renameTo({"main", "common", "checkout"}, "order")
            << QStringList{"main", "common", "order", "title"} << QStringList{"main", "common", "checkout"}
            << FileBytes{{"locales/en-US/common.json", QByteArray(english).replace("checkout", "order")},
                         {"locales/de-DE/common.json", QByteArray(german).replace("checkout", "order")}};
        // The whole folder goes one level deeper, so its lines gain two blanks, those of the
        // spread-out list too. It lands in front of name, and the German list stays on its one
        // line.
        QTest::newRow("i18next move into a folder")
            << "i18next" << i18next << copyOrMove({"main", "common", "checkout"}, {"main", "common", "shop"}, false)
            << QStringList{"main", "common", "shop", "checkout", "title"} << QStringList{"main", "common", "checkout"}
            << FileBytes{{"locales/en-US/common.json",
                          "{\n  \"shop\": {\n    \"checkout\": {\n      \"title\": \"Checkout\",\n"
                          "      \"steps\": [\n        \"cart\",\n        \"pay\"\n      ],\n"
                          "      \"maxItems\": 10,\n      \"express\": true,\n      \"coupon\": null\n    },\n"
                          "    \"name\": \"Shop\"\n  }\n}\n"},
                         {"locales/de-DE/common.json",
                          "{\n  \"shop\": {\n    \"checkout\": {\n      \"title\": \"Kasse\",\n"
                          "      \"steps\": [\"Korb\", \"Zahlen\"],\n      \"maxItems\": 10,\n"
                          "      \"express\": false,\n      \"coupon\": null\n    },\n"
                          "    \"name\": \"Laden\"\n  }\n}\n"}};
        // Only title leaves the files. The four other values keep the key checkout alive there,
        // yet the project opened again shows no such folder, because it has no text left to show.
        QTest::newRow("i18next delete")
            << "i18next" << i18next << removeNode({"main", "common", "checkout"})
            << QStringList{"main", "common", "shop", "name"} << QStringList{"main", "common", "checkout"}
            << FileBytes{{"locales/en-US/common.json",
                          "{\n  \"checkout\": {\n    \"steps\": [\n      \"cart\",\n      \"pay\"\n    ],\n"
                          "    \"maxItems\": 10,\n    \"express\": true,\n    \"coupon\": null\n  },\n"
                          "  \"shop\": {\n    \"name\": \"Shop\"\n  }\n}\n"},
                         {"locales/de-DE/common.json",
                          "{\n  \"checkout\": {\n    \"steps\": [\"Korb\", \"Zahlen\"],\n    \"maxItems\": 10,\n"
                          "    \"express\": false,\n    \"coupon\": null\n  },\n"
                          "  \"shop\": {\n    \"name\": \"Laden\"\n  }\n}\n"}};
        // A folder that keeps its IDs keeps its values where the file's last text in it is emptied
        // (which, with empty entries not saved, leaves the file).
        QTest::newRow("i18next translation emptied")
            << "i18next" << i18next << Edit([](ProjectController&, const QSharedPointer<Project>& project) {
                   // An empty text is not written with the setting a new i18next project has, so
                   // the entry leaves the German file while the ID lives on through the English
                   // one. Nothing leaves the tree in this row, so the path given as gone is one
                   // the files never had.
                   return setText(project, {"main", "common", "checkout", "title"}, QStringLiteral("de-DE"), QString());
               })
            << QStringList{"main", "common", "checkout", "title"} << QStringList{"main", "common", "order"}
            << FileBytes{{"locales/de-DE/common.json",
                          "{\n  \"checkout\": {\n    \"steps\": [\"Korb\", \"Zahlen\"],\n"
                          "    \"maxItems\": 10,\n"
                          "    \"express\": false,\n    \"coupon\": null\n  },\n"
                          "  \"shop\": {\n    \"name\": \"Laden\"\n  }\n}\n"}};
        // A file of texts alone gets the same.
        const QByteArray textsOnly = "{\n  \"checkout\": {\n    \"title\": \"Checkout\",\n    \"pay\": \"Pay\"\n  },\n"
                                     "  \"shop\": {\n    \"name\": \"Shop\"\n  }\n}\n";
        // Without any hidden values the rename has to give the same result as with them: the key
        // changes and the rest of the bytes stay.
        QTest::newRow("i18next rename, texts alone")
            << "i18next" << BoundFiles{{"en-US", "locales/en-US", "locales/en-US/common.json", textsOnly}}
            << renameTo({"main", "common", "checkout"}, "order") << QStringList{"main", "common", "order", "pay"}
            << QStringList{"main", "common", "checkout"}
            << FileBytes{{"locales/en-US/common.json", QByteArray(textsOnly).replace("checkout", "order")}};
        // The same bytes, now bound as single files. There is no segment for the file's name, so
        // the folder is main/checkout and not main/common/checkout.
        QTest::newRow("generic JSON rename")
            << "generic-json"
            << BoundFiles{{"en-US", "en.json", "en.json", english}, {"de-DE", "de.json", "de.json", german}}
            << renameTo({"main", "checkout"}, "order") << QStringList{"main", "order", "title"}
            << QStringList{"main", "checkout"}
            << FileBytes{{"en.json", QByteArray(english).replace("checkout", "order")},
                         {"de.json", QByteArray(german).replace("checkout", "order")}};
    }
    void folderTakesAllItHolds()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(Edit, edit);
        QFETCH(QStringList, result);
        QFETCH(QStringList, gone);
        QFETCH(FileBytes, expected);
        editAndSave(framework, files, edit, expected, [&](const QSharedPointer<Project>& opened) {
            QVERIFY(conceptAt(opened, result));
            // Asks for any node, not just an ID, so that an empty folder left behind would fail
            // the test as well.
            QVERIFY(!opened->findNode(gone));
        });
    }

    // A copy's name is one the framework's keys can carry: ARB message names are identifiers.
    void arbCopyIsNamedAsAnIdentifier()
    {
        // Only the English file has metadata for the title. The copy has to get its own there and
        // none in the German file.
        const BoundFiles files{
            {"en-US", "app_en.arb", "app_en.arb",
             "{\n    \"@@locale\": \"en\",\n    \"appTitle\": \"Orders\",\n    \"@appTitle\": {\n"
             "        \"description\": \"Title of the window\"\n    }\n}\n"},
            {"de-DE", "app_de.arb", "app_de.arb",
             "{\n    \"@@locale\": \"de\",\n    \"appTitle\": \"Bestellungen\"\n}\n"},
        };
        // The target is the package the ID is in already, so the copy cannot keep its name. It
        // becomes appTitle2, without the blank and parentheses that other copies get, and follows
        // the original and its metadata in each file.
        editAndSave(QStringLiteral("arb"), files, copyOrMove({"main", "appTitle"}, {"main"}, true),
                    FileBytes{{"app_en.arb",
                               "{\n    \"@@locale\": \"en\",\n    \"appTitle\": \"Orders\",\n    \"@appTitle\": {\n"
                               "        \"description\": \"Title of the window\"\n    },\n"
                               "    \"appTitle2\": \"Orders\",\n    \"@appTitle2\": {\n"
                               "        \"description\": \"Title of the window\"\n    }\n}\n"},
                              {"app_de.arb",
                               "{\n    \"@@locale\": \"de\",\n    \"appTitle\": \"Bestellungen\",\n"
                               "    \"appTitle2\": \"Bestellungen\"\n}\n"}},
                    [](const QSharedPointer<Project>& opened) {
                        ConceptNode* copy = conceptAt(opened, {"main", "appTitle2"});
                        QVERIFY(copy);
                        // The comment is read from the description in the copied metadata, which
                        // shows that the new entry belongs to the new name.
                        QCOMPARE(copy->comment(), QStringLiteral("Title of the window"));
                    });
    }

    // A key copied or moved into a group goes into the group, after the key before it in the
    // tree; the group stays where it was.
    void copyIntoGroupKeepsGroupsPlace_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("target");
        // True copies and false moves; the rows here all copy, so the entry at the source has to
        // stay as well.
        QTest::addColumn<bool>("copy");
        QTest::addColumn<FileBytes>("expected");

        // The copied title goes behind number, the last key of the group order. The groups
        // checkout, cart and order keep their sequence, and number gets the comma it now needs.
        QTest::newRow("i18next copy")
            << "i18next"
            << BoundFiles{{"en-US", "locales/en-US", "locales/en-US/common.json",
                           "{\n  \"checkout\": {\n    \"title\": \"Checkout\"\n  },\n"
                           "  \"cart\": {\n    \"empty\": \"Your cart is empty\"\n  },\n"
                           "  \"order\": {\n    \"number\": \"Order number\"\n  }\n}\n"}}
            << QStringList{"main", "common", "checkout", "title"} << QStringList{"main", "common", "order"} << true
            << FileBytes{{"locales/en-US/common.json",
                          "{\n  \"checkout\": {\n    \"title\": \"Checkout\"\n  },\n"
                          "  \"cart\": {\n    \"empty\": \"Your cart is empty\"\n  },\n"
                          "  \"order\": {\n    \"number\": \"Order number\",\n    \"title\": \"Checkout\"\n  }\n}\n"}};
        // The same in YAML, where the group is marked by indentation alone: the new line takes the
        // four blanks of number and is written without quotes, as its neighbours are.
        QTest::newRow("Rails copy")
            << "rails-yaml"
            << BoundFiles{{"en-US", "config/locales/en.yml", "config/locales/en.yml",
                           "en:\n  checkout:\n    title: Checkout\n  cart:\n    empty: Your cart is empty\n"
                           "  order:\n    number: Order number\n"}}
            << QStringList{"main", "checkout", "title"} << QStringList{"main", "order"} << true
            << FileBytes{{"config/locales/en.yml",
                          "en:\n  checkout:\n    title: Checkout\n  cart:\n    empty: Your "
                          "cart is empty\n  order:\n    number: Order number\n    title: Checkout\n"}};
        // The new entry takes the eight blanks and the trailing comma of the entries in its group.
        QTest::newRow("Laravel copy")
            << "laravel"
            << BoundFiles{{"en-US", "lang/en", "lang/en/shop.php",
                           "<?php\n\nreturn [\n    'checkout' => [\n        'title' => 'Checkout',\n    ],\n"
                           "    'cart' => [\n        'empty' => 'Your cart is empty',\n    ],\n"
                           "    'order' => [\n        'number' => 'Order number',\n    ],\n];\n"}}
            << QStringList{"main", "shop", "checkout", "title"} << QStringList{"main", "shop", "order"} << true
            << FileBytes{{"lang/en/shop.php",
                          "<?php\n\nreturn [\n    'checkout' => [\n        'title' => 'Checkout',\n    ],\n"
                          "    'cart' => [\n        'empty' => 'Your cart is empty',\n    ],\n"
                          "    'order' => [\n        'number' => 'Order number',\n        'title' => 'Checkout',\n    "
                          "],\n];\n"}};
    }
    void copyIntoGroupKeepsGroupsPlace()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(QStringList, copied);
        QFETCH(QStringList, target);
        QFETCH(bool, copy);
        QFETCH(FileBytes, expected);
        editAndSave(framework, files, copyOrMove(copied, target, copy), expected,
                    [&](const QSharedPointer<Project>& opened) {
                        // The path is built on a copy of the target, which leaves the target
                        // itself unchanged. The segment added is the ID's old name: the group has
                        // no title yet, so the copy needs no number.
                        QVERIFY(conceptAt(opened, QStringList(target) << copied.last()));
                    });
    }
};

QTEST_GUILESS_MAIN(tst_FileEdits)
#include "tst_fileedits.moc"
