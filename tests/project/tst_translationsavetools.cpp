// Writing every translation file of a project: which files are written for which languages,
// how failures are reported, and the removal of files whose package child is gone.

#include "support/filecompare.h"
#include "core/datadirectory.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "core/filetools.h"
#include "loaders/createfileloader.h"
#include "loaders/xliff/fileloaderxliff.h"
#include "loaders/gettext/fileloaderpo.h"
#include "model/editorconfiguration.h"
#include "model/frameworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/ifileloader.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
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

#include <functional>
#include <memory>

using namespace treefixture;

namespace {

using testsupport::bytesOrMissing;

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

// A loader that works out each file before writing it, with a warning before and after
// the write; it prepares on worker threads or one file after another, as told.
class PreparingLoader : public FakeLoader
{
public:
    using FakeLoader::FakeLoader;

    bool savesConcurrently() const override { return concurrent; }
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override
    {
        const QString unit = language + QLatin1Char(' ') + node->treePath().join(QLatin1Char('/'));
        if (failing.contains(unit))
            throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("cannot prepare %1"), {unit});
        PreparedTranslationFile file;
        file.path = project->translationFilePath(language, node);
        if (file.path.isEmpty())
            throw Error(QStringLiteral("no file for %1").arg(unit));
        file.bytes = (unit + QLatin1Char('\n')).toUtf8();
        file.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(QStringLiteral("before ") + unit));
        file.warningsAfterWrite.append(std::make_shared<const LexonWarning>(QStringLiteral("after ") + unit));
        return file;
    }
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override
    {
        writePreparedTranslationFile(prepareTranslationFile(project, language, node), reporter);
    }

    bool concurrent = true;
};

// A loader of the framework that saves one file after another.
template<class Loader>
class OneAfterAnother : public Loader
{
public:
    explicit OneAfterAnother(const QString& framework)
        : Loader(framework)
    {
    }
    bool savesConcurrently() const override { return false; }
};

/// A project of the languages on a Loader of the framework that prepares its files on
/// worker threads (concurrent) or one after another.
template<class Loader>
QSharedPointer<Project> projectSavedBy(bool concurrent, const QString& framework, const QStringList& languages)
{
    QSharedPointer<IFileLoader> loader(concurrent ? static_cast<IFileLoader*>(new Loader(framework))
                                                  : new OneAfterAnother<Loader>(framework));
    QSharedPointer<Project> project(new Project(loader));
    for (const QString& code : languages)
        addLanguage(project.data(), code);
    return project;
}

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

class tst_TranslationSaveTools : public QObject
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
        // The failure is the file's that was being written: it names it.
        QCOMPARE(reporter.log,
                 QStringList({"error " + m_dir.filePath(QStringLiteral("b-de.json")) + ": cannot write b"}));
        QCOMPARE(reporter.errorCodes(), QList<LexonErrorCode>({LexonErrorCode::UnreadableFile}));
        QCOMPARE(reporter.batches, 1);
        QCOMPARE(reporter.depth, 0);
        QCOMPARE(reporter.outsideBatch, 0);

        // The next save writes what the failure left unwritten; the files written stay.
        loader->failing.clear();
        loader->calls.clear();
        QVERIFY(tools.saveTranslationFiles());
        QCOMPARE(loader->calls, QStringList({"de b", "de c"}));
    }

    void idsStandWhereTheSaveWroteThemAll()
    {
        // A renamed ID stands under its new name once every file of its package holds it;
        // where one file was left unwritten, that file still holds the old name.
        auto loader = QSharedPointer<FakeLoader>::create(infoText(QStringLiteral("language-file"), false, true));
        QSharedPointer<Project> project(new Project(loader));
        QList<ConceptNode*> renamed;
        for (const char* code : {"de", "fr"})
            addLanguage(project.data(), QString::fromLatin1(code));
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
            TranslationPackage* package = addPackage(project.data(), name);
            for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr")})
                addUrl(project.data(), package, code, m_dir.filePath(name + u'-' + code + QStringLiteral(".json")));
            ConceptNode* idNode = addConceptAt(project.data(), {name, QStringLiteral("new")});
            idNode->setOrigin({project->findNode({name})->serial(), {name, QStringLiteral("old")}, false, {}});
            renamed.append(idNode);
        }
        loader->failing.insert(QStringLiteral("fr b"));
        RecordingReporter reporter;
        TranslationSaveTools tools(project, &reporter);
        QVERIFY(!tools.saveTranslationFiles());
        QCOMPARE(renamed.at(0)->origin().treePath, QStringList({"a", "new"}));
        QCOMPARE(renamed.at(1)->origin().treePath, QStringList({"b", "old"}));
        loader->failing.clear();
        QVERIFY(tools.saveTranslationFiles());
        QCOMPARE(renamed.at(1)->origin().treePath, QStringList({"b", "new"}));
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

    // A read-only source file is written by no save, but where a save of the session changed
    // it while another language was the source: what a save wrote is the program's to take back.
    void readOnlySourceFileASaveChanged()
    {
        auto loader = QSharedPointer<FakeLoader>::create(infoText(QStringLiteral("language-file"), true, false));
        QSharedPointer<Project> project(new Project(loader));
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        for (const QString& code : {QStringLiteral("en"), QStringLiteral("de")})
            addUrl(project.data(), package, code, m_dir.filePath(code + QStringLiteral(".json")));
        RecordingReporter reporter;
        TranslationSaveTools tools(project, &reporter);
        const auto saveWithSource = [&](const char* code) {
            project->primaryLanguageProperty()->setValueWithoutUndo(QString::fromLatin1(code));
            loader->calls.clear();
            const bool saved = tools.saveTranslationFiles();
            return saved ? loader->calls : QStringList{QStringLiteral("failed")};
        };
        QCOMPARE(saveWithSource("en"), QStringList({"de app"}));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("en.json"))));
        // Switched: the English file is a translation's; the German one, which a save wrote,
        // is still written as the source's.
        QCOMPARE(saveWithSource("de"), QStringList({"de app", "en app"}));
        // Switched back: the English file a save wrote is written again; the German one holds
        // what it held when English was the source before.
        QCOMPARE(saveWithSource("en"), QStringList({"en app"}));
        QCOMPARE(reporter.errorTexts(), QStringList());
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
        QCOMPARE(bytesOrMissing(de + QStringLiteral("/b.json")), QByteArray("de app/b\n"));
        QCOMPARE(bytesOrMissing(de + QStringLiteral("/keep.json")), QByteArray("de app/keep\n"));
        // fr failed part-way: its old file still holds the texts that "b" has nowhere else.
        QCOMPARE(bytesOrMissing(fr + QStringLiteral("/a.json")), QByteArray("old a\n"));
        QCOMPARE(bytesOrMissing(fr + QStringLiteral("/keep.json")), QByteArray("old keep\n"));
        QCOMPARE(bytesOrMissing(outside), QByteArray("not the package's\n"));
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
        QVERIFY(bytesOrMissing(path).contains("Hallo"));
        QVERIFY(bytesOrMissing(path).contains("Tsch\xC3\xBC\x73s"));

        translationOf(greeting, QStringLiteral("de"))->textProperty()->setValueWithoutUndo(QString());
        QVERIFY2(tools.saveTranslationFiles(), qPrintable(reporter.log.join(u'\n')));
        const QByteArray saved = bytesOrMissing(path);
        QVERIFY2(!saved.contains("Hallo"), saved.constData());
        QVERIFY2(saved.contains("Tsch\xC3\xBC\x73s"), saved.constData());
        QVERIFY(bytesOrMissing(m_dir.filePath(QStringLiteral("en-") + fileName)).contains("Hello"));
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
        QCOMPARE(bytesOrMissing(path), old);
        QCOMPARE(m_dir.entryList(QDir::Files), QStringList({fileName}));
    }

    // Files prepared on worker threads are written and reported exactly as one file after
    // another would be: a failure ends its language only, a file the project did not read
    // stays, a failed write keeps the old file, a path reached twice is still right.
    void preparedAheadSavesAsOneAfterAnother_data()
    {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("special");
        QTest::newRow("all written") << QStringList() << QString();
        QTest::newRow("a failure ends its language") << QStringList{QStringLiteral("de b")} << QString();
        QTest::newRow("failures in two languages")
            << QStringList{QStringLiteral("de a"), QStringLiteral("fr c")} << QString();
        QTest::newRow("a file not read") << QStringList() << QStringLiteral("unread");
        QTest::newRow("a failed write") << QStringList() << QStringLiteral("unwritable");
        QTest::newRow("one path twice") << QStringList{QStringLiteral("fr a")} << QStringLiteral("shared");
    }
    void preparedAheadSavesAsOneAfterAnother()
    {
        QFETCH(QStringList, failing);
        QFETCH(QString, special);
        const QStringList languages{"de", "fr", "it"};
        const QStringList packages{"a", "b", "c", "d"};
        const QStringList outcomes = saveBothWays([&](bool concurrent, const QDir& dir) {
            auto loader =
                QSharedPointer<PreparingLoader>::create(infoText(QStringLiteral("language-file"), false, true));
            loader->concurrent = concurrent;
            for (const QString& unit : failing)
                loader->failing.insert(unit);
            QSharedPointer<Project> project(new Project(loader));
            for (const QString& code : languages)
                addLanguage(project.data(), code);
            for (const QString& name : packages) {
                TranslationPackage* package = addPackage(project.data(), name);
                for (const QString& code : languages) {
                    QString path = dir.filePath(name + u'-' + code + QStringLiteral(".json"));
                    if (special == QLatin1String("unwritable") && name == QLatin1String("c")
                        && code == QLatin1String("fr"))
                        path = dir.filePath(QStringLiteral("plain-file/c-fr.json"));
                    if (special == QLatin1String("shared") && name == QLatin1String("d") && code == QLatin1String("it"))
                        path = dir.filePath(QStringLiteral("a-it.json"));
                    addUrl(project.data(), package, code, path);
                }
            }
            if (special == QLatin1String("unwritable"))
                put(dir.filePath(QStringLiteral("plain-file")), "a file, not a folder");
            if (special == QLatin1String("unread"))
                put(dir.filePath(QStringLiteral("b-it.json")), "texts the project never read");
            return project;
        });
        QVERIFY(!outcomes.at(0).contains(QStringLiteral("a batch left open")));
        QCOMPARE(outcomes.at(1), outcomes.at(0));
        // The serial road itself did what the case is about.
        QVERIFY(outcomes.at(0).contains(QStringLiteral("before de a")) != failing.contains(QStringLiteral("de a")));
        if (!failing.isEmpty() || !special.isEmpty())
            QVERIFY(outcomes.at(0).startsWith(QStringLiteral("not saved")));
    }

    // Files worked out early are written beside the old ones on the worker threads; a save
    // that ends before their turn (its project file failed) leaves nothing of them behind.
    void preparedEarlyAndDroppedLeavesNoFile()
    {
        auto loader = QSharedPointer<PreparingLoader>::create(infoText(QStringLiteral("language-file"), false, true));
        QSharedPointer<Project> project(new Project(loader));
        QStringList names;
        for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr")}) {
            addLanguage(project.data(), code);
            names.append(QStringLiteral("app-%1.json").arg(code));
        }
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr")})
            addUrl(project.data(), package, code, m_dir.filePath(QStringLiteral("app-%1.json").arg(code)));

        RecordingReporter reporter;
        TranslationSaveTools tools(project, &reporter);
        tools.prepareEarly();
        tools.dropEarly();
        QCOMPARE(m_dir.entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(reporter.log.isEmpty());

        // Its warnings before the writes say the files did not take everything: written, but
        // no complete save.
        QVERIFY(!tools.saveTranslationFiles());
        QCOMPARE(m_dir.entryList(QDir::Files | QDir::Hidden), names);
        QCOMPARE(reporter.log,
                 QStringList({"warning before de app", "warning after de app", "warning before fr app",
                              "warning after fr app"}));
    }

    // The PO loader's files worked out on worker threads are the bytes and reports of the
    // same save made one file after another: merged into the old files, a file switched to
    // UTF-8, a message reached by two IDs of different forms.
    void gettextPreparedAheadAsOneAfterAnother()
    {
        // Else both roads would be the same.
        QVERIFY(FileLoaderPO(QStringLiteral("gettext")).savesConcurrently());
        QStringList languages;
        for (int i = 0; i < 12; ++i)
            languages.append(QStringLiteral("l%1").arg(i));
        const QStringList outcomes = saveBothWays([&](bool concurrent, const QDir& dir) {
            const QSharedPointer<Project> project =
                projectSavedBy<FileLoaderPO>(concurrent, QStringLiteral("gettext"), languages);
            TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
            QList<ConceptNode*> ids;
            for (int i = 0; i < 40; ++i)
                ids.append(addConceptAt(project.data(), {QStringLiteral("main"), QStringLiteral("Message %1").arg(i)}));
            ConceptNode* plural =
                addConceptAt(project.data(), {QStringLiteral("main"), QStringLiteral("apple | apples")});
            ConceptNode* single = addConceptAt(project.data(), {QStringLiteral("main"), QStringLiteral("apple")});
            for (const QString& code : std::as_const(languages)) {
                const QString path = dir.filePath(code + QStringLiteral(".po"));
                addUrl(project.data(), package, code, path);
                const QByteArray charset = code == QLatin1String("l3") ? "ISO-8859-1" : "UTF-8";
                QByteArray old = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset
                    + "\\n\"\n\n# kept comment\nmsgid \"Message 1\"\nmsgstr \"old\"\n"
                      "\nmsgid \"apple\"\nmsgstr \"Apfel\"\n\nmsgid \"Gone\"\nmsgstr \"stays\"\n";
                put(path, old);
                project->translationFileStates().setRead(path);
                for (int i = 0; i < ids.size(); ++i)
                    addText(project.data(), ids.at(i), code, QStringLiteral("%1 text %2").arg(code).arg(i));
                addText(project.data(), single, code, QStringLiteral("Apfel ") + code);
                addText(project.data(), plural, code, QStringLiteral("Äpfel ") + code);
            }
            translationOf(ids.at(2), QStringLiteral("l3"))->textProperty()->setValueWithoutUndo(QStringLiteral("5 €"));
            return project;
        });
        QCOMPARE(outcomes.at(1), outcomes.at(0));
        // A translation left out (a msgid in both forms) leaves the save incomplete.
        QVERIFY(outcomes.at(0).startsWith(QStringLiteral("not saved\n")));
        QVERIFY2(outcomes.at(0).contains(QStringLiteral("Changed encoding of file 'l3.po'")),
                 qPrintable(outcomes.at(0)));
        QVERIFY(outcomes.at(0).contains(QStringLiteral("# kept comment")));
        QCOMPARE(outcomes.at(0).count(QStringLiteral("cannot hold one msgid in both forms")), languages.size());
    }

    // XLIFF files prepared on worker threads are the bytes of the same save made one file
    // after another, with and without an old file of the language.
    void xliffPreparedAheadAsOneAfterAnother()
    {
        // Else both roads would be the same.
        QVERIFY(FileLoaderXLIFF(QStringLiteral("xliff")).savesConcurrently());
        const QString data = QStringLiteral(LX_SOURCE_DIR "/tests/data/xliff/");
        QStringList languages{QStringLiteral("en")};
        for (int i = 0; i < 10; ++i)
            languages.append(QStringLiteral("l%1").arg(i));
        const QStringList outcomes = saveBothWays([&](bool concurrent, const QDir& dir) {
            const QSharedPointer<Project> project =
                projectSavedBy<FileLoaderXLIFF>(concurrent, QStringLiteral("xliff"), languages);
            project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
            QList<ConceptNode*> ids;
            for (const char* name : {"grouped", "dup", "fresh1", "fresh2", "fresh3"})
                ids.append(addConceptAt(project.data(), {QStringLiteral("main"), QString::fromLatin1(name)}));
            for (const QString& code : std::as_const(languages)) {
                const QString path = dir.filePath(code + QStringLiteral(".xlf"));
                addUrl(project.data(), package, code, path);
                // Every other language has an old file of its own.
                const QString old = code == QLatin1String("en")
                    ? QStringLiteral("en.xlf")
                    : (code.endsWith(u'1') ? QString() : QStringLiteral("de.xlf"));
                if (!old.isEmpty()) {
                    put(path, bytesOrMissing(data + old));
                    project->translationFileStates().setRead(path);
                }
                for (int i = 0; i < ids.size(); ++i)
                    addText(project.data(), ids.at(i), code, QStringLiteral("%1 <%2> & text").arg(code).arg(i));
            }
            return project;
        });
        QCOMPARE(outcomes.at(1), outcomes.at(0));
        // An edit of an id on two units leaves the save incomplete: each old file stays as it
        // was, naming the units.
        QVERIFY(outcomes.at(0).startsWith(QStringLiteral("not saved\n")));
        QCOMPARE(outcomes.at(0).count(QStringLiteral("The translation of 'dup' was not written")),
                 languages.size() - 1);
        // The language without a file gets one of its own, nothing of the source language's.
        QCOMPARE(outcomes.at(0).count(QStringLiteral("<target>l1 &lt;2> &amp; text</target>")), 1);
        QCOMPARE(outcomes.at(0).count(QStringLiteral("<target>l5 &lt;2> &amp; text</target>")), 0);
        // The source language's unit without id stays its own.
        QCOMPARE(outcomes.at(0).count(QStringLiteral("unit without id")), 1);
    }

    // Each file is written from itself, whichever languages come before the source language:
    // a source text edited reaches the source language's file only; the other files keep
    // their own sources and take their own targets.
    void xliffSourceTextsStayInEachFile()
    {
        const QStringList languages{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                                    QStringLiteral("it"), QStringLiteral("nl"), QStringLiteral("pl")};
        const auto file = [](const QString& code, const QString& units) {
            return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                                  "  <file source-language=\"en\" target-language=\"%1\" datatype=\"plaintext\" "
                                  "original=\"messages\">\n    <body>\n%2    </body>\n  </file>\n</xliff>\n")
                .arg(code, units)
                .toUtf8();
        };
        const QStringList outcomes = saveBothWays([&](bool concurrent, const QDir& dir) {
            const QSharedPointer<Project> project =
                projectSavedBy<FileLoaderXLIFF>(concurrent, QStringLiteral("xliff"), languages);
            project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
            ConceptNode* greeting = addConceptAt(project.data(), {QStringLiteral("main"), QStringLiteral("greeting")});
            ConceptNode* farewell = addConceptAt(project.data(), {QStringLiteral("main"), QStringLiteral("farewell")});
            for (const QString& code : languages) {
                const QString path = dir.filePath(code + QStringLiteral(".xlf"));
                addUrl(project.data(), package, code, path);
                const bool source = code == QLatin1String("en");
                const auto unit = [&](const QString& id, const QString& text) -> QString {
                    return QStringLiteral("      <trans-unit id=\"%1\">\n        <source>%2</source>\n").arg(id, text)
                        + (source ? QString() : QStringLiteral("        <target>%1 %2</target>\n").arg(code, text))
                        + QStringLiteral("      </trans-unit>\n");
                };
                put(path,
                    file(code,
                         unit(QStringLiteral("greeting"), QStringLiteral("Hello"))
                             + unit(QStringLiteral("farewell"), QStringLiteral("Bye"))));
                project->translationFileStates().setRead(path);
                // Edited in every language, the source language's text as well.
                const QString prefix = source ? QString() : code + QLatin1Char(' ');
                addText(project.data(), greeting, code, prefix + QStringLiteral("Tom & <y>Jerry</y>"));
                addText(project.data(), farewell, code, prefix + QStringLiteral("Bye"));
            }
            return project;
        });
        QCOMPARE(outcomes.at(1), outcomes.at(0));
        QVERIFY(outcomes.at(0).startsWith(QStringLiteral("saved\n")));
        QCOMPARE(outcomes.at(0).count(QStringLiteral("<source>Tom &amp; &lt;y>Jerry&lt;/y></source>")), 1);
        QCOMPARE(outcomes.at(0).count(QStringLiteral("<source>Hello</source>")), languages.size() - 1);
        for (const QString& code : languages) {
            if (code != QLatin1String("en")) {
                const QString target = QStringLiteral("<target>%1 Tom &amp; &lt;y>Jerry&lt;/y></target>").arg(code);
                QVERIFY2(outcomes.at(0).contains(target), qPrintable(outcomes.at(0)));
            }
        }
    }

private:
    /// Saves the project that build makes, in a folder of its own, once one file after
    /// another and once with the files prepared ahead. Each outcome: "saved" or "not saved",
    /// the reports, then every file of the folder with its content (the folder left out).
    QStringList saveBothWays(const std::function<QSharedPointer<Project>(bool concurrent, const QDir& dir)>& build)
    {
        QStringList outcomes;
        for (const bool concurrent : {false, true}) {
            const QDir dir(m_dir.filePath(concurrent ? QStringLiteral("ahead") : QStringLiteral("serial")));
            if (!QDir().mkpath(dir.path()))
                qFatal("cannot make %s", qPrintable(dir.path()));
            const QSharedPointer<Project> project = build(concurrent, dir);
            RecordingReporter reporter;
            const bool saved = TranslationSaveTools(project, &reporter).saveTranslationFiles();
            QStringList outcome{saved ? QStringLiteral("saved") : QStringLiteral("not saved")};
            if (reporter.depth != 0)
                outcome.append(QStringLiteral("a batch left open"));
            outcome += reporter.log;
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                outcome.append(name + QStringLiteral(":\n") + QString::fromUtf8(bytesOrMissing(dir.filePath(name))));
            outcomes.append(outcome.join(QLatin1Char('\n')).replace(dir.path(), QStringLiteral("<dir>")));
        }
        return outcomes;
    }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QDir m_dir;
};

QTEST_GUILESS_MAIN(tst_TranslationSaveTools)
#include "tst_translationsavetools.moc"
