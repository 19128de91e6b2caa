// Writing every translation file of a project: which files are written for which languages,
// how failures are reported, and the removal of files whose package child is gone.

#include "core/datadirectory.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "core/filetools.h"
#include "loaders/createfileloader.h"
#include "loaders/gettext/fileloaderpo.h"
#include "model/editorconfiguration.h"
#include "model/frameworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/ifileloader.h"
#include "model/lexonerror.h"
#include "model/translationurl.h"
#include "model/treefixture.h"
#include "project/translationsavetools.h"
#include "properties/propertybool.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace treefixture;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using RecordingReporter = RecordingErrorReporter;

// A loader of a framework given by its info object: it writes one line per save into the
// file the project names, and fails for the paths it is told to.
class FakeLoader : public IFileLoader
{
public:
    explicit FakeLoader(const QString& infoScript)
    {
        QJSEngine engine;
        m_info.readInfo(engine.evaluate(QStringLiteral("(") + infoScript + QStringLiteral(")")),
                        QStringLiteral("fake"));
    }

    IFrameworkInfo* frameworkInfo() override { return &m_info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter*) override
    {
        const QString unit = node->treePath().join(QLatin1Char('/'));
        calls.append(language + QLatin1Char(' ') + unit);
        const QString path = project->translationFilePath(language, node);
        if (failing.contains(language + QLatin1Char(' ') + unit))
            throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("cannot write %1"), {unit});
        if (!path.isEmpty())
            FileTools::writeFile(path, (language + QLatin1Char(' ') + unit + QLatin1Char('\n')).toUtf8(), false);
    }

    QStringList calls;
    QSet<QString> failing;

private:
    FrameworkInfo m_info;
};

QString infoText(const QString& fileMode, bool readonlySource, bool addRemoveRename)
{
    return QStringLiteral("{ name: 'fake', 'file-mode': '%1', 'file-extensions': ['json'],"
                          " 'source-language-is-readonly': %2,"
                          " configuration: [{ name: 'format', type: 'enum', values: { keys: 'Keys' },"
                          " default: 'keys' }],"
                          " formats: { keys: { flags: { 'add-remove-rename-concepts': %3 } } } }")
        .arg(fileMode, readonlySource ? QStringLiteral("true") : QStringLiteral("false"),
             addRemoveRename ? QStringLiteral("true") : QStringLiteral("false"));
}

void addUrl(Project* project, TranslationPackage* package, const QString& language, const QString& path)
{
    auto* url = new TranslationUrl(project);
    url->languageProperty()->setValueWithoutUndo(language);
    url->setPath(path);
    appendWithoutUndo(package->translationUrls(), url);
}

void addText(Project* project, ConceptNode* node, const QString& language, const QString& text)
{
    auto* translation = new Translation(project);
    translation->languageProperty()->setValueWithoutUndo(language);
    translation->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), translation);
}

Translation* translationOf(ConceptNode* node, const QString& language)
{
    return node->findTranslation(language, QString());
}

void removeChild(FolderNode* folder, const QString& name)
{
    TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        if (children->at(i)->name() == name) {
            children->removeAtWithoutUndo(i);
            return;
        }
    }
    QFAIL("child to remove not found");
}

} // namespace

class TestTranslationSaveTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
    }

    // Each test gets a folder of its own.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_dir.setPath(m_tmp->path());
    }
    void cleanup() { m_tmp.reset(); }

    void everyPackageInEveryLanguageAFailureStopsOnlyItsLanguage()
    {
        auto loader = QSharedPointer<FakeLoader>::create(infoText(QStringLiteral("language-file"), false, true));
        QSharedPointer<Project> project(new Project(loader));
        for (const char* code : {"de", "fr"})
            addLanguage(project.data(), QString::fromLatin1(code));
        for (const char* name : {"a", "b", "c"}) {
            TranslationPackage* package = addPackage(project.data(), QString::fromLatin1(name));
            for (const char* code : {"de", "fr"})
                addUrl(project.data(), package, QString::fromLatin1(code),
                       m_dir.filePath(
                           QStringLiteral("%1-%2.json").arg(QString::fromLatin1(name), QString::fromLatin1(code))));
        }
        loader->failing.insert(QStringLiteral("de b"));

        RecordingReporter reporter;
        TranslationSaveTools tools(project, &reporter);
        QVERIFY(!tools.saveTranslationFiles());

        QCOMPARE(loader->calls, QStringList({"de a", "de b", "fr a", "fr b", "fr c"}));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("a-de.json"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("c-de.json"))));
        for (const char* name : {"a-fr.json", "b-fr.json", "c-fr.json"})
            QVERIFY(QFile::exists(m_dir.filePath(QString::fromLatin1(name))));
        QCOMPARE(reporter.log, QStringList({"error cannot write b"}));
        QCOMPARE(reporter.errorCodes(), QList<LexonErrorCode>({LexonErrorCode::UnreadableFile}));
        QCOMPARE(reporter.batches, 1);
        QCOMPARE(reporter.depth, 0);
        QCOMPARE(reporter.outsideBatch, 0);

        loader->failing.clear();
        loader->calls.clear();
        QVERIFY(tools.saveTranslationFiles());
        QCOMPARE(loader->calls.size(), 6);
    }

    void projectWithoutLanguagesWritesNothing()
    {
        auto loader = QSharedPointer<FakeLoader>::create(infoText(QStringLiteral("language-file"), false, true));
        QSharedPointer<Project> project(new Project(loader));
        addPackage(project.data(), QStringLiteral("app"));
        RecordingReporter reporter;
        QVERIFY(TranslationSaveTools(project, &reporter).saveTranslationFiles());
        QVERIFY(loader->calls.isEmpty());
        QCOMPARE(reporter.batches, 1);
        QCOMPARE(reporter.depth, 0);
    }

    void readOnlySourceLanguage_data()
    {
        QTest::addColumn<bool>("readonlySource");
        QTest::addColumn<bool>("addRemoveRename");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("read-only, fixed IDs") << true << false << false << QStringList({"de app"});
        QTest::newRow("read-only, editable IDs") << true << true << false << QStringList({"de app", "en app"});
        QTest::newRow("writable") << false << false << false << QStringList({"de app", "en app"});
        QTest::newRow("embedded source texts") << false << true << true << QStringList({"de app"});
    }

    void readOnlySourceLanguage()
    {
        QFETCH(bool, readonlySource);
        QFETCH(bool, addRemoveRename);
        QFETCH(bool, embedded);
        QFETCH(QStringList, calls);
        auto loader = QSharedPointer<FakeLoader>::create(
            infoText(QStringLiteral("language-file"), readonlySource, addRemoveRename));
        QSharedPointer<Project> project(new Project(loader));
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(embedded);
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        addUrl(project.data(), package, QStringLiteral("en"), m_dir.filePath(QStringLiteral("en.json")));
        addUrl(project.data(), package, QStringLiteral("de"), m_dir.filePath(QStringLiteral("de.json")));

        RecordingReporter reporter;
        QVERIFY(TranslationSaveTools(project, &reporter).saveTranslationFiles());
        QCOMPARE(loader->calls, calls);
    }

    void renamedChildLosesItsFileInSavedLanguagesOnly()
    {
        auto loader = QSharedPointer<FakeLoader>::create(infoText(QStringLiteral("language-dir"), false, true));
        QSharedPointer<Project> project(new Project(loader));
        addLanguage(project.data(), QStringLiteral("de"));
        addLanguage(project.data(), QStringLiteral("fr"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        const QString de = m_dir.filePath(QStringLiteral("locales/de"));
        const QString fr = m_dir.filePath(QStringLiteral("locales/fr"));
        addUrl(project.data(), package, QStringLiteral("de"), de);
        addUrl(project.data(), package, QStringLiteral("fr"), fr);
        addNode<FileNode>(project.data(), {"app", "a"});
        addNode<FileNode>(project.data(), {"app", "keep"});
        // A name no file of the package can have: it must never reach a path outside.
        addNode<FileNode>(project.data(), {"app", "../outside"});
        project->updateTranslationPackagesFromTree();
        QCOMPARE(package->fileNodeNames(), QStringList({"../outside", "a", "keep"}));
        for (const QString& dir : {de, fr}) {
            put(dir + QStringLiteral("/a.json"), "old a\n");
            put(dir + QStringLiteral("/keep.json"), "old keep\n");
        }
        const QString outside = m_dir.filePath(QStringLiteral("locales/outside.json"));
        put(outside, "not the package's\n");
        // As loading them would: a save writes only files the project has read.
        for (const QString& dir : {de, fr}) {
            project->translationFileStates().setRead(dir + QStringLiteral("/a.json"));
            project->translationFileStates().setRead(dir + QStringLiteral("/keep.json"));
        }

        // The user renames "a" to "b" and drops the odd node.
        PackageNode* packageNode = project->folderNode()->findChildPackage(QStringLiteral("app"));
        removeChild(packageNode, QStringLiteral("a"));
        removeChild(packageNode, QStringLiteral("../outside"));
        addNode<FileNode>(project.data(), {"app", "b"});
        loader->failing.insert(QStringLiteral("fr app/keep"));

        RecordingReporter reporter;
        QVERIFY(!TranslationSaveTools(project, &reporter).saveTranslationFiles());
        QCOMPARE(loader->calls, QStringList({"de app/b", "de app/keep", "fr app/b", "fr app/keep"}));

        QVERIFY(!QFile::exists(de + QStringLiteral("/a.json")));
        QCOMPARE(contents(de + QStringLiteral("/b.json")), QByteArray("de app/b\n"));
        QCOMPARE(contents(de + QStringLiteral("/keep.json")), QByteArray("de app/keep\n"));
        // fr failed part-way: its old file still holds the texts that "b" has nowhere else.
        QCOMPARE(contents(fr + QStringLiteral("/a.json")), QByteArray("old a\n"));
        QCOMPARE(contents(fr + QStringLiteral("/keep.json")), QByteArray("old keep\n"));
        QCOMPARE(contents(outside), QByteArray("not the package's\n"));
        QCOMPARE(reporter.log.size(), 1);
        QCOMPARE(reporter.outsideBatch, 0);
    }

    // With empty translations not saved, a text the user emptied must leave the file, not
    // stay there from the last save (it would come back on the next load).
    void emptiedTranslationLeavesTheFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("gettext") << QStringLiteral("gettext") << QStringLiteral("de.po");
        QTest::newRow("script") << QStringLiteral("generic-json") << QStringLiteral("de.json");
    }

    void emptiedTranslationLeavesTheFile()
    {
        QFETCH(QString, framework);
        QFETCH(QString, fileName);
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        QSharedPointer<Project> project(new Project(createFileLoader(framework)));
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        addUrl(project.data(), package, QStringLiteral("en"), m_dir.filePath(QStringLiteral("en-") + fileName));
        const QString path = m_dir.filePath(fileName);
        addUrl(project.data(), package, QStringLiteral("de"), path);
        ConceptNode* greeting = addConceptAt(project.data(), {"app", "greeting"});
        ConceptNode* farewell = addConceptAt(project.data(), {"app", "farewell"});
        addText(project.data(), greeting, QStringLiteral("en"), QStringLiteral("Hello"));
        addText(project.data(), greeting, QStringLiteral("de"), QStringLiteral("Hallo"));
        addText(project.data(), farewell, QStringLiteral("en"), QStringLiteral("Goodbye"));
        addText(project.data(), farewell, QStringLiteral("de"), QStringLiteral("Tschüss"));

        RecordingReporter reporter;
        TranslationSaveTools tools(project, &reporter);
        QVERIFY2(tools.saveTranslationFiles(), qPrintable(reporter.log.join(u'\n')));
        QVERIFY(contents(path).contains("Hallo"));
        QVERIFY(contents(path).contains("Tsch\xC3\xBC\x73s"));

        translationOf(greeting, QStringLiteral("de"))->textProperty()->setValueWithoutUndo(QString());
        QVERIFY2(tools.saveTranslationFiles(), qPrintable(reporter.log.join(u'\n')));
        const QByteArray saved = contents(path);
        QVERIFY2(!saved.contains("Hallo"), saved.constData());
        QVERIFY2(saved.contains("Tsch\xC3\xBC\x73s"), saved.constData());
        QVERIFY(contents(m_dir.filePath(QStringLiteral("en-") + fileName)).contains("Hello"));
    }

    // The file is replaced only as a whole: a write that fails part-way (here: the disk is
    // full) is reported and the previous file stays as it was.
    void failedWriteIsReportedAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("gettext") << QStringLiteral("gettext") << QStringLiteral("de.po");
        QTest::newRow("script") << QStringLiteral("generic-json") << QStringLiteral("de.json");
    }

    void failedWriteIsReportedAndKeepsTheOldFile()
    {
        QFETCH(QString, framework);
        QFETCH(QString, fileName);
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        QSharedPointer<Project> project(new Project(createFileLoader(framework)));
        addLanguage(project.data(), QStringLiteral("de"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        const QString path = m_dir.filePath(fileName);
        addUrl(project.data(), package, QStringLiteral("de"), path);
        ConceptNode* node = addConceptAt(project.data(), {"app", "greeting"});
        addText(project.data(), node, QStringLiteral("de"), QString(4000, QLatin1Char('x')));

        const QByteArray old = framework == QLatin1String("gettext")
            ? QByteArray("msgid \"greeting\"\nmsgstr \"Hallo\"\n")
            : QByteArray("{\n  \"greeting\": \"Hallo\"\n}\n");
        put(path, old);
        // As loading it would: a save writes only files the project has read.
        project->translationFileStates().setRead(path);

        RecordingReporter reporter;
        bool saved = true;
        {
            FileSizeLimit limit(1024);
            saved = TranslationSaveTools(project, &reporter).saveTranslationFiles();
        }
        QVERIFY(!saved);
        QCOMPARE(reporter.log.size(), 1);
        QVERIFY2(reporter.log.first().contains(QFileInfo(path).fileName()), qPrintable(reporter.log.first()));
        QCOMPARE(contents(path), old);
        QCOMPARE(m_dir.entryList(QDir::Files), QStringList({fileName}));
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QDir m_dir;
};

QTEST_GUILESS_MAIN(TestTranslationSaveTools)
#include "tst_translationsavetools.moc"
