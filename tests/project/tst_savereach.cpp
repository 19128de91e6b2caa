// Which translation files a save writes after a change of the project's settings or
// languages: those whose bytes the change itself alters, never one that the writer would
// only lay out its own way. The files of each case are laid out otherwise than the writers
// lay them out, so that a file written without need shows in its bytes.

#include "core/datadirectory.h"
#include "loaders/gettext/languagefilefinder.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "project/projectcontroller.h"
#include "properties/propertybool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"
#include "oddlylaidout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using oddlylaidout::Files;
using oddlylaidout::oddlyLaidOut;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

/// A change of the project, given the bound files.
using Change = std::function<void(ProjectController&, const QSharedPointer<Project>&, const QStringList&)>;

/// The fixture's project file, which saves no empty translations.
Files withoutEmptyTranslations(const QString& fixture)
{
    QByteArray project =
        readAll(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + fixture + QStringLiteral("/project.lexon"));
    project.replace("\t<primary_language>",
                    "\t<editor_configuration>\n\t\t<save_empty_translations>false</save_empty_translations>\n"
                    "\t</editor_configuration>\n\t<primary_language>");
    return {{"project.lexon", project}};
}

/// The name of a new language's file beside a fixture's files.
const QHash<QString, QString> newFileNames{
    {QStringLiteral("po"), QStringLiteral("fr-FR.po")},
    {QStringLiteral("xliff"), QStringLiteral("messages.fr.xlf")},
    {QStringLiteral("resx"), QStringLiteral("Strings.fr.resx")},
    {QStringLiteral("json"), QStringLiteral("fr-FR.json")},
    {QStringLiteral("yaml"), QStringLiteral("fr-FR.yaml")},
};

} // namespace

Q_DECLARE_METATYPE(Change)

class tst_SaveReach : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    /// Copies a fixture folder into a fresh temporary folder; returns its project file.
    QString copyCase(const QString& name)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const QDir source(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + name);
        for (const QString& file : source.entryList(QDir::Files))
            QFile::copy(source.filePath(file), m_dir->filePath(file));
        return m_dir->filePath(QStringLiteral("project.lexon"));
    }
    QString fileInCase(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    // A change that no writer of the project reads leaves every file as it is (bytes and
    // time); one that changes a file's bytes by itself has that file written.
    void settingChangeWritesOnlyFilesItChanges_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("newProjectFramework");
        QTest::addColumn<Files>("atOpen");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("rewritten");

        const QList<QPair<const char*, Change>> unread{
            {"machine translation context",
             [](ProjectController&, const QSharedPointer<Project>& project, const QStringList&) {
                 project->editorConfiguration()->machineTranslationContextProperty()->setValue(
                     QStringLiteral("A shop for garden tools"), QStringLiteral("change context"));
             }},
            {"spell checking, formality and the ID extractor's ignore list",
             [](ProjectController&, const QSharedPointer<Project>& project, const QStringList&) {
                 EditorConfiguration* editor = project->editorConfiguration();
                 auto* custom = new CustomLanguage(project.data());
                 custom->update(QStringLiteral("Swabian"), QStringLiteral("de-x-swabian"), QStringLiteral("de-DE"),
                                QStringLiteral("de"));
                 editor->customLanguages()->append(custom, QStringLiteral("add custom language"));
                 editor->setMachineTranslationFormality(QStringLiteral("less"));
                 editor->addIdExtractorIgnore(QStringLiteral("not.an.id"));
             }},
        };
        for (const char* fixture : {"po", "xliff", "resx", "json", "yaml"}) {
            // As the languages dialog adds one, with a new file of its own.
            const Change addLanguage = [fixture](ProjectController& controller, const QSharedPointer<Project>&,
                                                 const QStringList& files) {
                QVERIFY(controller.addLanguage(QStringLiteral("fr-FR")));
                const QString name = newFileNames.value(QLatin1String(fixture));
                QVERIFY(controller.setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"),
                                              QFileInfo(files.first()).dir().filePath(name)));
            };
            QTest::addRow("machine translation context, %s", fixture)
                << fixture << QString() << Files() << unread.first().second << QStringList();
            for (const auto& [name, change] :
                 unread + QList<QPair<const char*, Change>>{{"a language added", addLanguage}}) {
                QTest::addRow("%s, %s laid out otherwise", name, fixture)
                    << fixture << QString() << oddlyLaidOut(fixture) << change << QStringList();
            }
        }

        // As dropped files are bound, then given a source language.
        const Change proposeSource = [](ProjectController& controller, const QSharedPointer<Project>& project,
                                        const QStringList& files) {
            LanguageFileFinder finder(project);
            finder.addDroppedFiles(finder.findLanguageFilesForProject(files));
            QStringList codes;
            for (const QString& file : files)
                codes.append(QFileInfo(file).completeBaseName());
            controller.setSourceLanguage(files, codes, finder);
            QVERIFY(project->hasPrimaryLanguage());
        };
        QTest::newRow("source language proposed after binding, new project")
            << "po"
            << "gettext" << Files() << proposeSource << QStringList();
        // Keys as IDs, each file with an ID the other lacks: the source language's file would
        // list the other's ID without a text.
        QTest::newRow("source language proposed after binding, new project, keys")
            << "po-keys"
            << "gettext" << Files() << proposeSource << QStringList();

        // A source language changed in the languages dialog, where the framework needs no reload.
        const auto changeSource = [](const QString& code) {
            return Change(
                [code](ProjectController& controller, const QSharedPointer<Project>& project, const QStringList&) {
                    controller.changeSourceLanguage(code, false);
                    QCOMPARE(project->primaryLanguageProperty()->value(), code);
                });
        };
        // Once no language is the source, empty translations are saved in every file; but an ID
        // only the other file has gets no empty entry in the German one, where nobody gave it
        // a text: the files stay as they are.
        QTest::newRow("source language cleared, po")
            << "po-keys" << QString() << Files() << changeSource(QString()) << QStringList();
        QTest::newRow("source language changed, json laid out otherwise")
            << "json" << QString() << oddlyLaidOut(QStringLiteral("json")) << changeSource(QStringLiteral("de-DE"))
            << QStringList();

        const auto saveEmpty = [](bool save) {
            return Change([save](ProjectController&, const QSharedPointer<Project>& project, const QStringList&) {
                project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(save,
                                                                                          QStringLiteral("save empty"));
            });
        };
        // An empty entry a JSON file holds is a blank its application shows on purpose: it
        // stays, so the file stays as it is.
        QTest::newRow("save empty translations, json")
            << "json" << QString()
            << Files{{"de-DE.json",
                      "{\n    \"app\": {\n        \"quit\": \"Beenden\",\n        \"title\": \"\"\n    },\n"
                      "    \"greeting\": \"Hallo\"\n}\n"}}
            << saveEmpty(false) << QStringList();
        // An ID only the other file has gets an entry only for a text, as in XLIFF and RESX: the
        // files stay as they are.
        QTest::newRow("save empty translations, po")
            << "po-keys" << QString() << Files() << saveEmpty(true) << QStringList();
        // A unit without a target gets one only for a text: the file stays as it is.
        QTest::newRow("save empty translations, xliff") << "xliff" << QString()
                                                        << withoutEmptyTranslations(QStringLiteral("xliff"))
                + Files{{"messages.de.xlf",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                         "  <file source-language=\"en-US\" datatype=\"plaintext\" original=\"messages\" "
                         "target-language=\"de-DE\">\n    <body>\n"
                         "      <trans-unit id=\"app.quit\">\n        <source>Quit</source>\n"
                         "        <target>Beenden</target>\n      </trans-unit>\n"
                         "      <trans-unit id=\"app.title\">\n        <source>Overview</source>\n"
                         "      </trans-unit>\n    </body>\n  </file>\n</xliff>\n"}}
                                                        << saveEmpty(true) << QStringList();
        // An entry of an ID the file did not hold gets one only for a text, as in XLIFF: the
        // file stays as it is.
        QTest::newRow("save empty translations, resx") << "resx" << QString()
                                                       << withoutEmptyTranslations(QStringLiteral("resx"))
                + Files{{"Strings.de.resx",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                         "  <data name=\"Menu.Open\" xml:space=\"preserve\">\n"
                         "    <value>Öffnen</value>\n  </data>\n</root>\n"}}
                                                       << saveEmpty(true) << QStringList();

        // An option of the framework's: the German file's letter beyond ASCII in Latin-1 now.
        QTest::newRow("encoding, properties")
            << "properties" << QString() << Files()
            << Change([](ProjectController&, const QSharedPointer<Project>& project, const QStringList&) {
                   project->setFileEncoding(QStringLiteral("ISO-8859-1"));
               })
            << QStringList{"de-DE.properties"};
    }
    void settingChangeWritesOnlyFilesItChanges()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, newProjectFramework);
        QFETCH(Files, atOpen);
        QFETCH(Change, change);
        QFETCH(QStringList, rewritten);
        QString projectFile = copyCase(fixture);
        for (const auto& [name, bytes] : std::as_const(atOpen))
            writeAll(fileInCase(name), bytes);
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QSharedPointer<Project> project;
        QStringList files;
        if (!newProjectFramework.isEmpty()) {
            // As a drop on the start page binds the fixture's files.
            QVERIFY(QFile::remove(projectFile));
            projectFile = fileInCase(QStringLiteral("new.lexon"));
            project = controller.newProject(newProjectFramework).project;
            QVERIFY(project);
            QStringList codes;
            for (const QString& name : QDir(m_dir->path()).entryList(QDir::Files, QDir::Name)) {
                files.append(fileInCase(name));
                codes.append(QFileInfo(name).completeBaseName());
            }
            QVERIFY2(controller.addLanguageFiles(QStringLiteral("main"), codes, files),
                     qPrintable(reporter.describe()));
        } else {
            project = controller.loadProject(projectFile);
            QVERIFY2(project, qPrintable(reporter.describe()));
            for (const QString& path : project->translationUrlPaths())
                files.append(QFileInfo(path).absoluteFilePath());
        }
        change(controller, project, files);
        if (QTest::currentTestFailed())
            return;
        const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
        QList<QByteArray> before;
        for (const QString& file : std::as_const(files)) {
            before.append(readAll(file));
            QFile touch(file);
            QVERIFY(touch.open(QIODevice::ReadWrite));
            QVERIFY(touch.setFileTime(old, QFileDevice::FileModificationTime));
        }

        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.describe()));
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& file = files.at(i);
            if (rewritten.contains(QFileInfo(file).fileName())) {
                QVERIFY2(readAll(file) != before.at(i), qPrintable(file));
            } else {
                LX_COMPARE_TEXT(readAll(file), before.at(i));
                QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
            }
        }
        // A file bound as new is there.
        for (const QString& path : project->translationUrlPaths())
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY(!controller.isModified());
    }
};

QTEST_MAIN(tst_SaveReach)
#include "tst_savereach.moc"
