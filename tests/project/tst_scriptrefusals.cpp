// What a refusal of a script framework's file names, on the load of a file that does not
// parse, on a save the file cannot take and on a write that fails: the data file, by the path
// the user bound (without the doubled separators of a joined path), and the file's line where
// one is known; never the program's own loader script, and never a line that is none.

#include "core/datadirectory.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

struct BoundFile
{
    QString file; // below the project's folder
    QString language;
    QByteArray bytes;
    QString boundPath; // the file, or the language's folder
};
using BoundFiles = QList<BoundFile>;

using Change = std::function<bool(ProjectController&, Project&)>;

Change addingText(const QString& path, const QString& language, const QString& text)
{
    return [=](ProjectController& controller, Project&) {
        ConceptNode* id = controller.addTranslationId(path.split(u'/'));
        Translation* translation = id ? id->findTranslation(language, QString()) : nullptr;
        if (!translation)
            return false;
        translation->setText(text, QStringLiteral("edit"));
        return true;
    };
}

Change editingText(const QString& path, const QString& language, const QString& text)
{
    return [=](ProjectController&, Project& project) {
        auto* id = dynamic_cast<ConceptNode*>(project.findNode(path.split(u'/')));
        Translation* translation = id ? id->findTranslation(language, QString()) : nullptr;
        if (!translation)
            return false;
        translation->setText(text, QStringLiteral("edit"));
        return true;
    };
}

Change renamingId(const QString& path, const QString& name)
{
    return [=](ProjectController& controller, Project& project) {
        TreeNode* node = project.findNode(path.split(u'/'));
        return node && !controller.renameNode(node, name).isSet();
    };
}

const QByteArray jsonEn = "{\n"
                          "  \"order\": {\n"
                          "    \"title\": \"Order\",\n"
                          "    \"max\": 3\n"
                          "  },\n"
                          "  \"steps\": [\"Cart\", \"Pay\"],\n"
                          "  \"a\": \"Alpha\"\n"
                          "}\n";
const QByteArray yamlEn = "greeting: Hello\n"
                          "menu:\n"
                          "  open: Open\n"
                          "  count: 3\n";
const QByteArray phpEn = "<?php\n"
                         "\n"
                         "return [\n"
                         "    'greeting' => 'Hello',\n"
                         "    'count' => 3,\n"
                         "];\n";

} // namespace

Q_DECLARE_METATYPE(BoundFiles)
Q_DECLARE_METATYPE(Change)

class tst_ScriptRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void refusalNamesTheDataFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<BoundFiles>("files");
        QTest::addColumn<Change>("change"); // then saved; none: the load is refused
        QTest::addColumn<QString>("refused"); // the file the refusal names
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("words");

        // A file of each syntax that does not parse.
        QTest::newRow("json that does not parse")
            << "i18next"
            << BoundFiles{{"locales/en-US/common.json", "en-US", "{\"a\": \"Alpha\"}\n", "locales/en-US"},
                          {"locales/de-DE/common.json", "de-DE", "{\n  \"a\": \"Alpha\",\n  oops\n}\n",
                           "locales/de-DE"}}
            << Change() << "locales/de-DE/common.json" << 3 << "expected a key";
        QTest::newRow("yaml that does not parse")
            << "generic-yaml"
            << BoundFiles{{"en.yaml", "en-US", yamlEn, "en.yaml"},
                          {"de.yaml", "de-DE", "greeting: Hallo\nmenu: [Auf\n  count: 3\n", "de.yaml"}}
            << Change() << "de.yaml" << 3 << "missed comma";
        QTest::newRow("php that does not parse")
            << "laravel"
            << BoundFiles{{"lang/en-US/messages.php", "en-US", phpEn, "lang/en-US"},
                          {"lang/de-DE/messages.php", "de-DE", "<?php\nreturn [\n  'a' => 'b'\n  'c' => 'd',\n];\n",
                           "lang/de-DE"}}
            << Change() << "lang/de-DE/messages.php" << 4 << "syntax error";
        QTest::newRow("properties that do not parse")
            << "prop-files"
            << BoundFiles{{"messages_en.properties", "en-US", "title=Overview\n", "messages_en.properties"},
                          {"messages_de.properties", "de-DE", "title=\\u00DCbersicht\nx=\\uZZZZ\n",
                           "messages_de.properties"}}
            << Change() << "messages_de.properties" << 2 << "escape";
        QTest::newRow("arb that does not parse")
            << "arb"
            << BoundFiles{{"app_en.arb", "en-US", "{\n  \"@@locale\": \"en\",\n  \"bye\": \"Bye\"\n}\n", "app_en.arb"},
                          {"app_de.arb", "de-DE", "{\n  \"bye\": \"Tschüss\",\n  ]\n}\n", "app_de.arb"}}
            << Change() << "app_de.arb" << 3 << "expected a key";

        // IDs that two files spell as a text and as a folder of texts: the message names both.
        QTest::newRow("json: conflicting IDs")
            << "generic-json"
            << BoundFiles{{"en.json", "en-US", "{\"a\": \"Alpha\"}\n", "en.json"},
                          {"de.json", "de-DE", "{\"a\": {\"b\": \"Be\"}}\n", "de.json"}}
            << Change() << "de.json" << -1 << "conflicting translation IDs";

        // A save whose text the file cannot take names the line of the entry in its way.
        const BoundFiles json{{"en.json", "en-US", jsonEn, "en.json"},
                              {"de.json", "de-DE", "{\"a\": \"Alpha\"}\n", "de.json"}};
        QTest::newRow("json: a rename onto a list")
            << "generic-json" << json << renamingId("main/a", "steps") << "en.json" << 6 << "holds a list";
        QTest::newRow("json: a text below a number")
            << "generic-json" << json << addingText("main/order/max/most", "en-US", "Most") << "en.json" << 4
            << "does not show";
        QTest::newRow("yaml: a text below a number")
            << "generic-yaml"
            << BoundFiles{{"en.yaml", "en-US", yamlEn, "en.yaml"}, {"de.yaml", "de-DE", "greeting: Hallo\n", "de.yaml"}}
            << addingText("main/menu/count/most", "en-US", "Most") << "en.yaml" << 4 << "does not show";
        QTest::newRow("php: a text below a number")
            << "laravel"
            << BoundFiles{{"lang/en-US/messages.php", "en-US", phpEn, "lang/en-US"},
                          {"lang/de-DE/messages.php", "de-DE", "<?php\nreturn ['greeting' => 'Hallo'];\n",
                           "lang/de-DE"}}
            << addingText("main/messages/count/most", "en-US", "Most") << "lang/en-US/messages.php" << 5
            << "does not show";

        // A file that cannot be written, below a file where its folder would be: no line.
        QTest::newRow("yaml: a write that fails")
            << "generic-yaml"
            << BoundFiles{{"en.yaml", "en-US", yamlEn, "en.yaml"},
                          {"blocker", "de-DE", "not a folder", "blocker/de.yaml"}}
            << editingText("main/greeting", "de-DE", "Hallo") << "blocker/de.yaml" << -1 << "Failed to write";
    }
    void refusalNamesTheDataFile()
    {
        QFETCH(QString, framework);
        QFETCH(BoundFiles, files);
        QFETCH(Change, change);
        QFETCH(QString, refused);
        QFETCH(int, line);
        QFETCH(QString, words);

        QTemporaryDir dir;
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.newProject(framework).project;
        QVERIFY(project);
        QVERIFY(controller.addPackage(QStringLiteral("main")));
        QStringList languages;
        QStringList bound;
        for (const BoundFile& file : files) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file.file)).path()));
            testsupport::writeAll(dir.filePath(file.file), file.bytes);
            // The path as a user may give it: the project's folder joined with a separator
            // of its own.
            languages << file.language;
            bound << dir.path() + QStringLiteral("//") + file.boundPath;
        }
        const bool loaded = controller.addLanguageFiles(QStringLiteral("main"), languages, bound);
        if (change) {
            QVERIFY2(loaded && reporter.errors.isEmpty(), qPrintable(reporter.describe()));
            controller.changeSourceLanguage(QStringLiteral("en-US"), false);
            QVERIFY(change(controller, *project));
            QVERIFY(!controller.saveProject(dir.filePath(QStringLiteral("project.lexon"))));
        }

        // The file is the error's, or one of those its message names.
        const QString expected = QDir::cleanPath(dir.filePath(refused));
        QList<LexonError> naming;
        for (const LexonError& error : std::as_const(reporter.errors)) {
            if (error.fileName() == expected || (error.fileName().isNull() && error.text().contains(expected)))
                naming.append(error);
        }
        QVERIFY2(naming.size() == 1, qPrintable(reporter.describe()));
        const LexonError& error = naming.first();
        QVERIFY2(error.lineNumber() == line, qPrintable(QString::number(error.lineNumber()) + u' ' + error.text()));
        QVERIFY2(error.text().contains(words), qPrintable(error.text()));
        placesAsTheUserKnowsThem(reporter);
    }

    // A YAML file the line scanner cannot follow (a mapping on two lines) is read without the
    // lines of its keys: the warning of an ID spelled twice tells no line it does not know.
    void noticeTellsNoLineItDoesNotKnow()
    {
        QTemporaryDir dir;
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY(controller.newProject(QStringLiteral("generic-yaml")).project);
        QVERIFY(controller.addPackage(QStringLiteral("main")));
        const QString file = dir.filePath(QStringLiteral("en.yaml"));
        testsupport::writeAll(file, "menu.open: Auf\nmenu: {open: Offen,\n  close: Zu}\n");
        QVERIFY(controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {file}));
        QCOMPARE(reporter.warnings.size(), 1);
        const LexonError& warning = reporter.warnings.first();
        QCOMPARE(warning.fileName(), file);
        QVERIFY2(warning.text().contains(QStringLiteral("spelled by more than one key")), qPrintable(warning.text()));
        placesAsTheUserKnowsThem(reporter);
    }

private:
    /// Every report names no place in the program's scripts, no path with a doubled separator
    /// and no line that is none.
    static void placesAsTheUserKnowsThem(const RecordingErrorReporter& reporter)
    {
        for (const LexonError& report : reporter.reports) {
            const QString text = report.text();
            QVERIFY2(!text.contains(QStringLiteral(".mjs")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("//")), qPrintable(text));
            QVERIFY2(report.lineNumber() == -1 || report.lineNumber() >= 1, qPrintable(text));
            static const QRegularExpression noLine(QStringLiteral("\\blines? [-0-9, ]*(?<![0-9])(-1|0)(?![0-9])"));
            QVERIFY2(!text.contains(noLine), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(tst_ScriptRefusals)
#include "tst_scriptrefusals.moc"
