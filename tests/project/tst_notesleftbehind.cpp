// What a rename, a move or a paste leaves behind in the translation files when it takes IDs
// into another file: the comments and metadata beside their entries there, which go along
// only within a file. Projects of two packages, made as a drop makes them, through the
// controller as the window runs it.

#include "core/datadirectory.h"
#include "core/error.h"
#include "model/ifileloader.h"
#include "model/defaultprototypes.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "project/treenodeclipboard.h"
#include "properties/gundostack.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A translation file: its package, language, the path bound (file or language folder),
/// the file and its bytes, paths relative to the project's folder.
struct BoundFile
{
    QString package;
    QString language;
    // Equal to the file for formats that bind single files. Laravel binds a language folder
    // instead: lang/en stands for both lang/en/shop.php and lang/en/account.php.
    QString boundPath;
    QString file;
    QByteArray bytes;
};
using BoundFiles = QList<BoundFile>;

// Leaves the root element open; the rows append their entries and the closing tag.
const QByteArray resxHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

// Builds one entry of a RESX file. Without a comment the whole comment element is left out, so
// that such an entry carries no note at all.
QByteArray resxEntry(const QByteArray& name, const QByteArray& value, const QByteArray& comment = {})
{
    return "  <data name=\"" + name + "\" xml:space=\"preserve\">\n    <value>" + value + "</value>\n"
        + (comment.isEmpty() ? QByteArray() : "    <comment>" + comment + "</comment>\n") + "  </data>\n";
}

} // namespace

// Lets Qt Test carry the list as a column of its own. The macro has to stand outside the namespace
// and after the type.
Q_DECLARE_METATYPE(BoundFiles)

class tst_NotesLeftBehind : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before all rows, so the data directory and the prototypes are in
    // place before the first controller is created.
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void notesLeftBehind_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        // "move", "copy", "rename" (target: the new name) or "cut and paste".
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("target");
        // "file: ID", sorted.
        QTest::addColumn<QStringList>("expected");

        // In both languages login.button has a comment on the line above it, written with # in one
        // file and ! in the other. account.name has none, for the row that expects nothing.
        const BoundFiles properties{
            {"main", "en-US", "messages_en.properties", "messages_en.properties",
             "# Label of the sign-in button\nlogin.button = Sign in\naccount.name=Name\n"},
            {"main", "de-DE", "messages_de.properties", "messages_de.properties",
             "! Beschriftung\nlogin.button = Anmelden\n\naccount.name=Name\n"},
            {"extra", "en-US", "extra_en.properties", "extra_en.properties", "other=Other\n"},
            {"extra", "de-DE", "extra_de.properties", "extra_de.properties", "other=Andere\n"},
        };
        // The German file comes first because the results are sorted as text. The ID is the key as
        // it stands in the file, without the package.
        const QStringList bothProperties{"messages_de.properties: login.button",
                                         "messages_en.properties: login.button"};
        QTest::newRow("properties, into another package")
            << "prop-files" << properties << "move" << QStringList{"main", "login", "button"} << QStringList{"extra"}
            << bothProperties;
        QTest::newRow("properties, cut and pasted into another package")
            << "prop-files" << properties << "cut and paste" << QStringList{"main", "login", "button"}
            << QStringList{"extra"} << bothProperties;
        // The folder auth does not exist yet, as a move is given a path and not a node. The IDs
        // are still reported under their old keys.
        QTest::newRow("properties, a folder into another package")
            << "prop-files" << properties << "move" << QStringList{"main", "login"} << QStringList{"extra", "auth"}
            << bothProperties;
        // The package, and so the file, stays the same: the comments go along with the entry and
        // nothing is left behind.
        QTest::newRow("properties, within the file")
            << "prop-files" << properties << "move" << QStringList{"main", "login", "button"}
            << QStringList{"main", "account"} << QStringList();
        QTest::newRow("properties, cut and pasted within the file")
            << "prop-files" << properties << "cut and paste" << QStringList{"main", "login", "button"}
            << QStringList{"main", "account"} << QStringList();
        QTest::newRow("properties, renamed")
            << "prop-files" << properties << "rename" << QStringList{"main", "login", "button"} << QStringList{"submit"}
            << QStringList();
        // A copy leaves the original entry where it is, so its comments still have an entry to
        // belong to.
        QTest::newRow("properties, copied into another package")
            << "prop-files" << properties << "copy" << QStringList{"main", "login", "button"} << QStringList{"extra"}
            << QStringList();
        // The comment on the neighbouring login.button must not be counted for this key.
        QTest::newRow("properties, a key without comments")
            << "prop-files" << properties << "move" << QStringList{"main", "account", "name"} << QStringList{"extra"}
            << QStringList();

        // Comments count in both positions: on the line above the key in the English file, and
        // after the value in the German one. The reported ID does not include the language key at
        // the top of the file.
        const BoundFiles rails{
            {"main", "en-US", "config/locales/en.yml", "config/locales/en.yml",
             "en:\n  # The person doing it\n  pronoun: he\n  title: Orders\n"},
            {"main", "de-DE", "config/locales/de.yml", "config/locales/de.yml",
             "de:\n  pronoun: er # Nominativ\n  title: Bestellungen\n"},
            {"extra", "en-US", "config/extra/en.yml", "config/extra/en.yml", "en:\n  other: Other\n"},
            {"extra", "de-DE", "config/extra/de.yml", "config/extra/de.yml", "de:\n  other: Andere\n"},
        };
        QTest::newRow("Rails, into another package")
            << "rails-yaml" << rails << "move" << QStringList{"main", "pronoun"} << QStringList{"extra"}
            << QStringList{"config/locales/de.yml: pronoun", "config/locales/en.yml: pronoun"};
        QTest::newRow("Rails, a key without comments")
            << "rails-yaml" << rails << "move" << QStringList{"main", "title"} << QStringList{"extra"} << QStringList();

        // Both files belong to one package, with the first level below it naming the file:
        // main/shop/title is the key title in shop.php. Moving between shop and account therefore
        // changes the file without changing the package.
        const BoundFiles laravel{
            {"main", "en-US", "lang/en", "lang/en/shop.php",
             "<?php\n\nreturn [\n    // Shown in the browser tab\n    'title' => 'Orders',\n"
             "    'total' => 'Total',\n];\n"},
            {"main", "de-DE", "lang/de", "lang/de/shop.php",
             "<?php\n\nreturn [\n    'title' => 'Bestellungen', // Im Browser-Tab\n    'total' => 'Summe',\n];\n"},
            {"main", "en-US", "lang/en", "lang/en/account.php", "<?php\n\nreturn [\n    'name' => 'Name',\n];\n"},
            {"main", "de-DE", "lang/de", "lang/de/account.php", "<?php\n\nreturn [\n    'name' => 'Name',\n];\n"},
        };
        const QStringList laravelTitle{"lang/de/shop.php: title", "lang/en/shop.php: title"};
        QTest::newRow("Laravel, into another file")
            << "laravel" << laravel << "move" << QStringList{"main", "shop", "title"} << QStringList{"main", "account"}
            << laravelTitle;
        QTest::newRow("Laravel, cut and pasted into another file")
            << "laravel" << laravel << "cut and paste" << QStringList{"main", "shop", "title"}
            << QStringList{"main", "account"} << laravelTitle;
        // Renaming the node that stands for the file takes its IDs into another file, so a rename
        // can leave notes behind here, unlike the rename of a single key.
        QTest::newRow("Laravel, the file renamed")
            << "laravel" << laravel << "rename" << QStringList{"main", "shop"} << QStringList{"store"} << laravelTitle;
        // The group page does not exist yet but lies below shop, so the entry remains in shop.php.
        QTest::newRow("Laravel, into a group of the file")
            << "laravel" << laravel << "move" << QStringList{"main", "shop", "title"}
            << QStringList{"main", "shop", "page"} << QStringList();
        QTest::newRow("Laravel, renamed") << "laravel" << laravel << "rename" << QStringList{"main", "shop", "title"}
                                          << QStringList{"pageTitle"} << QStringList();

        // The template's description and placeholders are the ID's comment and parameters,
        // which go along; anything else of its "@key" and another language's "@key" stay.
        const QByteArray arbTemplate =
            "{\n    \"@@locale\": \"en\",\n    \"pronoun\": \"{who}\",\n    \"@pronoun\": {\n"
            "        \"description\": \"Who\",\n        \"placeholders\": {\n"
            "            \"who\": {}\n        }\n    },\n    \"title\": \"Orders\",\n"
            "    \"@title\": {\n        \"description\": \"Page\",\n"
            "        \"context\": \"browser tab\"\n    }\n}\n";
        // The German "@pronoun" holds a description of its own, which is not the ID's comment; the
        // German file has no "@title" at all.
        const BoundFiles arb{
            {"main", "en-US", "app_en.arb", "app_en.arb", arbTemplate},
            {"main", "de-DE", "app_de.arb", "app_de.arb",
             "{\n    \"@@locale\": \"de\",\n    \"pronoun\": \"{who}\",\n    \"@pronoun\": {\n"
             "        \"description\": \"Wer\"\n    },\n    \"title\": \"Bestellungen\"\n}\n"},
            {"extra", "en-US", "extra_en.arb", "extra_en.arb",
             "{\n    \"@@locale\": \"en\",\n    \"other\": \"Other\"\n}\n"},
            {"extra", "de-DE", "extra_de.arb", "extra_de.arb",
             "{\n    \"@@locale\": \"de\",\n    \"other\": \"Andere\"\n}\n"},
        };
        // The template's "@pronoun" has only a description and placeholders, which go along. That
        // leaves just the German file in the result.
        QTest::newRow("ARB, another language's @key") << "arb" << arb << "move" << QStringList{"main", "pronoun"}
                                                      << QStringList{"extra"} << QStringList{"app_de.arb: pronoun"};
        // The "context" of the template's "@title" is neither comment nor parameter, so it stays
        // behind.
        QTest::newRow("ARB, the template's own entries")
            << "arb" << arb << "cut and paste" << QStringList{"main", "title"} << QStringList{"extra"}
            << QStringList{"app_en.arb: title"};

        // The source language's comments are the IDs' and go along; another language's entry goes
        // into the file of its package with all it holds.
        const BoundFiles resx{
            {"main", "en-US", "Strings.resx", "Strings.resx",
             resxHead + resxEntry("Login.Button", "Sign in", "Label") + resxEntry("Account.Name", "Name")
                 + "</root>\n"},
            {"main", "de-DE", "Strings.de.resx", "Strings.de.resx",
             resxHead + resxEntry("Login.Button", "Anmelden", "Beschriftung") + resxEntry("Account.Name", "Name")
                 + "</root>\n"},
            {"extra", "en-US", "Other.resx", "Other.resx", resxHead + resxEntry("Other", "Other") + "</root>\n"},
            {"extra", "de-DE", "Other.de.resx", "Other.de.resx", resxHead + resxEntry("Other", "Andere") + "</root>\n"},
        };
        // Both languages have a comment on this entry, and still the result is empty, in contrast
        // to the same move between properties files.
        QTest::newRow("RESX, into another package")
            << "resx" << resx << "move" << QStringList{"main", "Login", "Button"} << QStringList{"extra"}
            << QStringList();
        QTest::newRow("RESX, within the file") << "resx" << resx << "move" << QStringList{"main", "Login", "Button"}
                                               << QStringList{"main", "Account"} << QStringList();
    }
    void notesLeftBehind()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(QString, road);
        QFETCH(QStringList, path);
        QFETCH(QStringList, target);
        QFETCH(QStringList, expected);

        // Declared before the controller and so destroyed after it: the folder and the reporter
        // outlast the controller that uses them.
        QTemporaryDir dir;
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = withFiles(controller, framework, dir, files);
        QVERIFY(project);
        // Errors while the files are loaded would make the later results meaningless, so they end
        // the row here.
        QCOMPARE(reporter.errorTexts(), QStringList());
        TreeNode* node = project->findNode(path);
        QVERIFY(node);
        // Moving and removing work on the selection and not on a node passed in; only the rename
        // below is given the node itself.
        controller.selectionModel()->setSelection({node});
        const int steps = project->undoStack()->count();

        QList<NoteLeftBehind> notes;
        if (road == QLatin1String("rename")) {
            // For a rename the target column holds the new name as its only element, not a path.
            notes = controller.notesLeftBehindByRename(node, target.first());
        } else if (road == QLatin1String("cut and paste")) {
            // Follows the order of a real cut: copy first, then remove, then ask. The clipboard
            // has to know the IDs by itself, since they are no longer in the project when the
            // question is asked.
            TreeNodeClipboard clipboard;
            clipboard.setProject(project);
            clipboard.copyNodesWithIds({node});
            controller.removeSelectedIds();
            // Looked up after the removal, so the pointer is valid in the tree as it now is.
            // Pasting needs an existing node, which is why these rows name targets that the files
            // already contain.
            TreeNode* into = project->findNode(target);
            QVERIFY(into);
            notes = clipboard.notesLeftBehindByPaste(into);
            QVERIFY(project->findNode(target));
        } else {
            // The second argument tells a copy from a move, and for a copy the rows expect an
            // empty list.
            notes = controller.notesLeftBehindByMove(target, road == QLatin1String("copy"));
            // Asking changes nothing.
            QCOMPARE(project->undoStack()->count(), steps);
            QCOMPARE(project->findNode(path), node);
        }
        QStringList found;
        // The temporary folder differs from run to run, so paths are made relative to it before
        // they are compared.
        for (const NoteLeftBehind& note : std::as_const(notes))
            found << QDir(dir.path()).relativeFilePath(note.file) + QStringLiteral(": ") + note.id;
        // Makes the comparison independent of the order in which the files were visited.
        found.sort();
        QCOMPARE(found, expected);
    }

    /// A file that no longer reads as its format (another program broke it since the load) is
    /// not written by a save, so nothing is left behind in it; the loader names its line.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        QTest::addColumn<QByteArray>("broken"); // the de-DE file, as it is when asked
        QTest::addColumn<int>("line");

        QTest::newRow("YAML") << "generic-yaml"
                              << BoundFiles{{"main", "en-US", "en.yaml", "en.yaml", "a: A\nb: B\n"},
                                            {"main", "de-DE", "de.yaml", "de.yaml", "# note\na: Ah\nb: Be\n"},
                                            {"extra", "en-US", "x_en.yaml", "x_en.yaml", "x: X\n"},
                                            {"extra", "de-DE", "x_de.yaml", "x_de.yaml", "x: Ix\n"}}
                              << QByteArray("# note\na: Ah\nb: [Be\n") << 4;
    }
    void unreadableFile()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(QByteArray, broken);
        QFETCH(int, line);

        QTemporaryDir dir;
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = withFiles(controller, framework, dir, files);
        QVERIFY(project);
        // Index 1 has to be the de-DE file of package main, so new rows must keep that order.
        const QString path = dir.filePath(files.at(1).file);
        // Overwritten only after the project has loaded, so the model still knows main/a while its
        // file can no longer be read.
        testsupport::writeAll(path, broken);
        try {
            // Asks the loader directly, which is expected to throw and to name the file and line.
            // Reaching the next line is a failure.
            project->fileLoader()->idsWithNotes(*project, QStringLiteral("de-DE"), path, {{"main", "a"}});
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error.fileName(), path);
            QCOMPARE(error.lineNumber(), line);
        }
        TreeNode* node = project->findNode({QStringLiteral("main"), QStringLiteral("a")});
        QVERIFY(node);
        controller.selectionModel()->setSelection({node});
        // The same question through the controller gives an empty list instead of an exception,
        // even though main/a had a note in the German file when it was loaded.
        QCOMPARE(controller.notesLeftBehindByMove({QStringLiteral("extra")}, false), QList<NoteLeftBehind>());
    }

private:
    /// A new project of the framework with the files, each package's bound in one call as a
    /// drop binds them; null where that fails.
    static QSharedPointer<Project> withFiles(ProjectController& controller, const QString& framework,
                                             const QTemporaryDir& dir, const BoundFiles& files)
    {
        const QSharedPointer<Project> project = controller.newProject(framework).project;
        if (!project)
            return {};
        // Keeps the packages in the order they first appear; the maps are sorted by key and would
        // lose it.
        QStringList packages;
        QMap<QString, QStringList> codes;
        QMap<QString, QStringList> bound;
        for (const BoundFile& file : files) {
            QDir().mkpath(QFileInfo(dir.filePath(file.file)).path());
            testsupport::writeAll(dir.filePath(file.file), file.bytes);
            if (!packages.contains(file.package))
                packages << file.package;
            // Binds a path once only. Laravel's lang/en comes up for shop.php and again for
            // account.php, but main ends up with the two folders lang/en and lang/de. Code and
            // path are added together, so the lists keep matching index by index.
            if (!bound[file.package].contains(dir.filePath(file.boundPath))) {
                codes[file.package] << file.language;
                bound[file.package] << dir.filePath(file.boundPath);
            }
        }
        for (const QString& package : std::as_const(packages)) {
            // A new project may already contain the package, and adding it a second time would be
            // refused.
            if (!project->findTranslationPackage(package) && !controller.addPackage(package))
                return {};
            // By now all files are on disk, because the loop above wrote every package's files
            // before the first binding.
            if (!controller.addLanguageFiles(package, codes.value(package), bound.value(package)))
                return {};
        }
        // Done last, when en-US has come in with the files. Which language is the source decides
        // whose comments belong to the IDs, as the ARB and RESX rows require.
        controller.changeSourceLanguage(QStringLiteral("en-US"), false);
        return project;
    }
};

QTEST_GUILESS_MAIN(tst_NotesLeftBehind)
#include "tst_notesleftbehind.moc"
