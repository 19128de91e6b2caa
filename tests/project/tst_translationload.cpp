// Loading translation files into a project's ID tree: PO files through the built-in
// loader, JSON files through the shipped loader script, merges, undo, reloads with files
// that are missing or broken, and IDs that cannot be created.

#include "core/datadirectory.h"
#include "core/filetools.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "loaders/createfileloader.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/createemptytranslationsvisitor.h"
#include "model/ierrorreporter.h"
#include "model/filenode.h"
#include "model/lexonerror.h"
#include "model/translationimporterobject.h"
#include "model/translationbuffer.h"
#include "model/translationfilestates.h"
#include "model/translationurl.h"
#include "project/translationloadtools.h"
#include "properties/gundostack.h"
#include "model/treefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace treefixture;

namespace {

using RecordingReporter = RecordingErrorReporter;

/// The codes of everything reported, errors and warnings, in order.
QList<int> reportedCodes(const RecordingErrorReporter& reporter)
{
    QList<int> list;
    for (const LexonError& e : reporter.reports)
        list.append(int(e.code()));
    return list;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

QByteArray poFile(const QByteArray& language, const QByteArray& body)
{
    return "msgid \"\"\nmsgstr \"\"\n\"Language: " + language
        + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
        + body;
}

const QByteArray germanBody = "#. greeting at start\n"
                              "msgid \"Hello\"\nmsgstr \"Hallo\"\n\n"
                              "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
                              "msgid \"One file\"\nmsgid_plural \"%d files\"\n"
                              "msgstr[0] \"Eine Datei\"\nmsgstr[1] \"%d Dateien\"\n";
const QByteArray frenchBody = "#. salut\n"
                              "msgid \"Hello\"\nmsgstr \"Bonjour\"\n\n"
                              "msgid \"Only French\"\nmsgstr \"Seulement\"\n";

const QString hello = QStringLiteral("Hello");
const QString openMenu = QStringLiteral("Open @menu");
const QString files = QStringLiteral("One file | %d files");
const QString onlyFrench = QStringLiteral("Only French");

TranslationUrl* addUrl(Project* project, TranslationPackage* package, const QString& language, const QString& path)
{
    auto* url = new TranslationUrl(project);
    url->languageProperty()->setValueWithoutUndo(language);
    url->pathProperty()->setValueWithoutUndo(GFileName(path));
    appendWithoutUndo(package->translationUrls(), url);
    return url;
}

ConceptNode* conceptAt(Project* project, const QStringList& path)
{
    return dynamic_cast<ConceptNode*>(project->findNode(path));
}

QString textOf(Project* project, const QStringList& path, const QString& language,
               const QString& pluralForm = QString())
{
    ConceptNode* node = conceptAt(project, path);
    if (!node)
        return QStringLiteral("<no id>");
    Translation* translation = node->findTranslation(language, pluralForm);
    return translation ? translation->text() : QStringLiteral("<no translation>");
}

int sortIdOf(Project* project, const QStringList& path, const QString& language, const QString& pluralForm = QString())
{
    ConceptNode* node = conceptAt(project, path);
    Translation* translation = node ? node->findTranslation(language, pluralForm) : nullptr;
    return translation ? translation->sortId() : -1;
}

/// A loader of "key.path=text" lines, one translation per line.
class LineLoader : public TestFileLoader
{
public:
    void loadTranslationFile(const QString& path, const QString&, TranslationImporterObject* importer,
                             const QString&) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("cannot open"), path, -1);
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                importer->addTranslation(QString::fromUtf8(line.left(equals)).split(QLatin1Char('.')),
                                         QString::fromUtf8(line.mid(equals + 1)));
        }
    }
};

/// Reads "key=text" lines through the program's file reading, as the real loaders do; where
/// told, another program writes the file right after the read, before the load ends.
class ReadingLoader : public TestFileLoader
{
public:
    bool textMode = false;
    QByteArray writtenAfterRead;

    void loadTranslationFile(const QString& path, const QString&, TranslationImporterObject* importer,
                             const QString&) override
    {
        const QByteArray bytes = FileTools::readFile(path, textMode);
        if (!writtenAfterRead.isNull())
            writeFile(path, writtenAfterRead);
        for (const QByteArray& line : bytes.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                importer->addTranslation({QString::fromUtf8(line.left(equals))},
                                         QString::fromUtf8(line.mid(equals + 1)));
        }
    }
};

/// Every ID of the tree with its texts, for comparing whole states.
QStringList snapshot(Project* project)
{
    QStringList lines;
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        QString line =
            node->treePath().join(QLatin1Char('/')) + QStringLiteral(" [") + node->comment() + QStringLiteral("]");
        for (int i = 0; i < node->translations()->count(); ++i) {
            const Translation* t = node->translations()->at(i);
            line += QStringLiteral(" %1%2=%3#%4")
                        .arg(t->language(), t->pluralForm().isEmpty() ? QString() : QLatin1Char('/') + t->pluralForm(),
                             t->text())
                        .arg(t->sortId());
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

class tst_TranslationLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    /// A gettext project: source language en embedded in the files, targets de and fr
    /// of the package "main".
    QSharedPointer<Project> makePoProject()
    {
        QSharedPointer<Project> project(new Project(createFileLoader(QStringLiteral("gettext"))));
        project->frameworkProperty()->setValueWithoutUndo(QStringLiteral("gettext"));
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        for (const char* code : {"en", "de", "fr"})
            addLanguage(project.data(), QString::fromLatin1(code));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
        addUrl(project.data(), package, QStringLiteral("de"), path(QStringLiteral("de.po")));
        addUrl(project.data(), package, QStringLiteral("fr"), path(QStringLiteral("fr.po")));
        return project;
    }

    /// A generic-json project: en (the source language, with its own file) and de, in "main".
    QSharedPointer<Project> makeJsonProject()
    {
        QSharedPointer<Project> project(new Project(createFileLoader(QStringLiteral("generic-json"))));
        project->frameworkProperty()->setValueWithoutUndo(QStringLiteral("generic-json"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        for (const char* code : {"en", "de"})
            addLanguage(project.data(), QString::fromLatin1(code));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
        addUrl(project.data(), package, QStringLiteral("en"), path(QStringLiteral("en.json")));
        addUrl(project.data(), package, QStringLiteral("de"), path(QStringLiteral("de.json")));
        return project;
    }

    void writePoFiles()
    {
        writeFile(path(QStringLiteral("de.po")), poFile("de", germanBody));
        writeFile(path(QStringLiteral("fr.po")), poFile("fr", frenchBody));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
    }

    void cleanup()
    {
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(path(name));
    }

    void poFilesFillTheTree()
    {
        writePoFiles();
        QSharedPointer<Project> project = makePoProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(reportedCodes(reporter), QList<int>());

        QCOMPARE(textOf(project.data(), {"main", hello}, "de"), QStringLiteral("Hallo"));
        QCOMPARE(textOf(project.data(), {"main", hello}, "fr"), QStringLiteral("Bonjour"));
        QCOMPARE(textOf(project.data(), {"main", hello}, "en"), QStringLiteral("Hello"));
        QCOMPARE(textOf(project.data(), {"main", openMenu}, "de"), QStringLiteral("Öffnen"));
        QCOMPARE(textOf(project.data(), {"main", files}, "de"), QStringLiteral("Eine Datei"));
        QCOMPARE(textOf(project.data(), {"main", files}, "de", "plural"), QStringLiteral("%d Dateien"));
        QCOMPARE(textOf(project.data(), {"main", files}, "en", "plural"), QStringLiteral("%d files"));
        // An ID only one file holds still has an (empty) translation in every language.
        QCOMPARE(textOf(project.data(), {"main", onlyFrench}, "de"), QString());
        QCOMPARE(textOf(project.data(), {"main", onlyFrench}, "fr"), QStringLiteral("Seulement"));

        // Positions within each file's records.
        QCOMPARE(sortIdOf(project.data(), {"main", hello}, "de"), 0);
        QCOMPARE(sortIdOf(project.data(), {"main", openMenu}, "de"), 1);
        QCOMPARE(sortIdOf(project.data(), {"main", files}, "de", "plural"), 3);
        QCOMPARE(sortIdOf(project.data(), {"main", onlyFrench}, "fr"), 1);
        QCOMPARE(sortIdOf(project.data(), {"main", onlyFrench}, "de"), Translation::NoSortId);

        // gettext: the first target language (de) gives the ID's comment, fr does not.
        QCOMPARE(conceptAt(project.data(), {"main", hello})->comment(), QStringLiteral("greeting at start"));
        QCOMPARE(conceptAt(project.data(), {"main", onlyFrench})->comment(), QString());

        // Every file's state was remembered while it was merged.
        QVERIFY(!tools.filesChangedOnDisk());
        writeFile(path(QStringLiteral("fr.po")), poFile("fr", frenchBody + "\nmsgid \"x\"\nmsgstr \"y\"\n"));
        QVERIFY(tools.filesChangedOnDisk());
        // The reload after a load records the states the merge did not take: a change made
        // on disk since the merge stays one, the project does not hold it.
        tools.recordFileStatesAfterLoad();
        QVERIFY(tools.filesChangedOnDisk());
        tools.recordFileStates();
        QVERIFY(!tools.filesChangedOnDisk());
    }

    void filesInOtherOrdersReachTheirIds()
    {
        // The German file names 40 IDs in one order; the French one the same IDs backwards,
        // with an ID of its own after every fifth and one more ID twice. Each text reaches its
        // own ID whatever the order, also where IDs new to the load stand between known ones.
        QByteArray german;
        QByteArray french;
        const auto entry = [](int id, const QByteArray& text) -> QByteArray {
            return "msgid \"id " + QByteArray::number(id) + "\"\nmsgstr \"" + text + "\"\n\n";
        };
        for (int id = 0; id < 40; ++id)
            german += entry(id, "de " + QByteArray::number(id));
        for (int id = 39; id >= 0; --id) {
            french += entry(id, "fr " + QByteArray::number(id));
            if (id % 5 == 0)
                french += "msgid \"fr only " + QByteArray::number(id) + "\"\nmsgstr \"seul\"\n\n";
            // New to the load and named again a few entries later: the later text wins.
            if (id == 3)
                french += entry(42, "first");
        }
        french += entry(42, "second");
        writeFile(path(QStringLiteral("de.po")), poFile("de", german));
        writeFile(path(QStringLiteral("fr.po")), poFile("fr", french));
        QSharedPointer<Project> project = makePoProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        // The ID the French file names twice is the one warning.
        QCOMPARE(reporter.errorTexts(), QStringList());
        QCOMPARE(reporter.warningTexts().size(), 1);
        QVERIFY2(reporter.warningTexts().value(0).contains(
                     QStringLiteral("The msgid \"id 42\" is in the file more than once")),
                 qPrintable(reporter.describe()));
        for (int id = 0; id < 40; ++id) {
            const QStringList idPath{QStringLiteral("main"), QStringLiteral("id %1").arg(id)};
            QCOMPARE(textOf(project.data(), idPath, "de"), QStringLiteral("de %1").arg(id));
            QCOMPARE(textOf(project.data(), idPath, "fr"), QStringLiteral("fr %1").arg(id));
            QCOMPARE(textOf(project.data(), idPath, "en"), QStringLiteral("id %1").arg(id));
            QCOMPARE(sortIdOf(project.data(), idPath, "de"), id);
        }
        for (int id = 0; id < 40; id += 5) {
            const QStringList idPath{QStringLiteral("main"), QStringLiteral("fr only %1").arg(id)};
            QCOMPARE(textOf(project.data(), idPath, "fr"), QStringLiteral("seul"));
            QCOMPARE(textOf(project.data(), idPath, "de"), QString());
        }
        QCOMPARE(textOf(project.data(), {"main", "id 42"}, "fr"), QStringLiteral("second"));
        QCOMPARE(collectConceptNodes(project->folderNode()).size(), 49);
    }

    void addingFilesMergesIntoExistingIds()
    {
        writePoFiles();
        QSharedPointer<Project> project = makePoProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load({path(QStringLiteral("de.po"))}, true));
        // An ID of the project that the French file does not know, with a French text that
        // the file replaces: only French in this package is emptied before the merge.
        ConceptNode* keep = conceptAt(project.data(), {"main", openMenu});
        keep->findTranslation("fr", QString())->setText(QStringLiteral("old"), QString());
        TranslationPackage* other = addPackage(project.data(), QStringLiteral("other"));
        Q_UNUSED(other);
        ConceptNode* elsewhere = addConceptAt(project.data(), {"other", "x"});
        auto* french = new Translation(project.data());
        french->languageProperty()->setValueWithoutUndo(QStringLiteral("fr"));
        french->textProperty()->setValueWithoutUndo(QStringLiteral("ailleurs"));
        appendWithoutUndo(elsewhere->translations(), french);

        QVERIFY(tools.load({path(QStringLiteral("fr.po"))}, false));
        QCOMPARE(reportedCodes(reporter), QList<int>());
        QVERIFY(conceptAt(project.data(), {"main", openMenu}));
        QCOMPARE(textOf(project.data(), {"main", openMenu}, "fr"), QString());
        QCOMPARE(textOf(project.data(), {"main", openMenu}, "de"), QStringLiteral("Öffnen"));
        QCOMPARE(textOf(project.data(), {"main", hello}, "de"), QStringLiteral("Hallo"));
        QCOMPARE(textOf(project.data(), {"main", hello}, "fr"), QStringLiteral("Bonjour"));
        QCOMPARE(textOf(project.data(), {"main", onlyFrench}, "fr"), QStringLiteral("Seulement"));
        QCOMPARE(textOf(project.data(), {"other", "x"}, "fr"), QStringLiteral("ailleurs"));
        // Existing IDs keep the comment the first target language gave them.
        QCOMPARE(conceptAt(project.data(), {"main", hello})->comment(), QStringLiteral("greeting at start"));
    }

    void reloadIsOneUndoStep()
    {
        writePoFiles();
        QSharedPointer<Project> project = makePoProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        project->undoStack()->clear();
        const QStringList before = snapshot(project.data());
        // Files that did not change give the tree they gave before.
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(snapshot(project.data()), before);
        project->undoStack()->clear();

        writeFile(path(QStringLiteral("de.po")),
                  poFile("de", "msgid \"Hello\"\nmsgstr \"Servus\"\n\nmsgid \"New\"\nmsgstr \"Neu\"\n"));
        writeFile(path(QStringLiteral("fr.po")), poFile("fr", "msgid \"Only French\"\nmsgstr \"Seulement\"\n"));
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(reportedCodes(reporter), QList<int>());
        const QStringList after = snapshot(project.data());
        QVERIFY(after != before);
        QVERIFY(!conceptAt(project.data(), {"main", openMenu}));
        QVERIFY(!conceptAt(project.data(), {"main", files}));
        QCOMPARE(textOf(project.data(), {"main", "New"}, "de"), QStringLiteral("Neu"));
        QCOMPARE(textOf(project.data(), {"main", hello}, "de"), QStringLiteral("Servus"));
        // A text that its file no longer holds is emptied and loses its position.
        QCOMPARE(textOf(project.data(), {"main", hello}, "fr"), QString());
        QCOMPARE(sortIdOf(project.data(), {"main", hello}, "fr"), Translation::NoSortId);
        QCOMPARE(sortIdOf(project.data(), {"main", onlyFrench}, "fr"), 0);

        GUndoStack* stack = project->undoStack();
        QCOMPARE(stack->count(), 1);
        stack->undo();
        QCOMPARE(snapshot(project.data()), before);
        stack->redo();
        QCOMPARE(snapshot(project.data()), after);
        stack->undo();
        QCOMPARE(snapshot(project.data()), before);
    }

    void reloadKeepsFilesItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("french");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("missing") << QByteArray() << true << QList<int>();
        QTest::newRow("broken") << QByteArray("msgid \"Hello\"\nmsgstr \"unterminated\n") << false << QList<int>{9};
    }

    void reloadKeepsFilesItCannotRead()
    {
        QFETCH(QByteArray, french);
        QFETCH(bool, result);
        QFETCH(QList<int>, codes);
        writePoFiles();
        QSharedPointer<Project> project = makePoProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        // An unsaved French text of an ID that only German holds.
        conceptAt(project.data(), {"main", openMenu})->findTranslation("fr", QString())->setText("Ouvrir", QString());

        // German changes on disk (one ID gone), French can no longer be read.
        writeFile(path(QStringLiteral("de.po")), poFile("de", "msgid \"Hello\"\nmsgstr \"Servus\"\n"));
        if (french.isNull())
            QVERIFY(QFile::remove(path(QStringLiteral("fr.po"))));
        else
            writeFile(path(QStringLiteral("fr.po")), poFile("fr", french));

        QCOMPARE(tools.load(project->translationUrlPaths(), true), result);
        QCOMPARE(reportedCodes(reporter), codes);
        // German comes from the file again.
        QCOMPARE(textOf(project.data(), {"main", hello}, "de"), QStringLiteral("Servus"));
        // French keeps every ID and text it had, so that a save cannot write them empty.
        QCOMPARE(textOf(project.data(), {"main", hello}, "fr"), QStringLiteral("Bonjour"));
        QCOMPARE(textOf(project.data(), {"main", onlyFrench}, "fr"), QStringLiteral("Seulement"));
        QCOMPARE(sortIdOf(project.data(), {"main", onlyFrench}, "fr"), 1);
        QCOMPARE(textOf(project.data(), {"main", openMenu}, "fr"), QStringLiteral("Ouvrir"));
        QCOMPARE(textOf(project.data(), {"main", openMenu}, "de"), QString());
        QCOMPARE(sortIdOf(project.data(), {"main", openMenu}, "de"), Translation::NoSortId);
        // ...and the source texts of IDs that only French may still hold.
        QCOMPARE(textOf(project.data(), {"main", onlyFrench}, "en"), onlyFrench);
        // An ID that no file holds and French never filled goes.
        QVERIFY(!conceptAt(project.data(), {"main", files}));
    }

    void uncreatableIdSkipsOnlyItsRecords()
    {
        QSharedPointer<Project> project = makeJsonProject();
        project->fixFileFormat();
        addConceptAt(project.data(), {"main", "a"});
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        auto record = [](const QStringList& path, const QString& text, const QString& pluralForm = QString()) {
            BufferedTranslation r;
            r.setOrigin(QStringLiteral("main"), QString(), QString());
            r.path = path;
            r.text = CompactText(text);
            r.pluralForm = pluralForm;
            return r;
        };
        const QList<BufferedTranslation> records{record({"b"}, "B"), record({"a", "x"}, "blocked"),
                                                 record({"a", "x"}, "blocked too", "other"), record({"c", "d"}, "D")};
        project->undoStack()->beginMacro(QStringLiteral("test"));
        QVERIFY(!tools.applyRecords(QStringLiteral("de"), records));
        project->undoStack()->endMacro();
        QCOMPARE(reportedCodes(reporter), QList<int>{2});
        QCOMPARE(textOf(project.data(), {"main", "b"}, "de"), QStringLiteral("B"));
        QCOMPARE(textOf(project.data(), {"main", "c", "d"}, "de"), QStringLiteral("D"));
        QCOMPARE(sortIdOf(project.data(), {"main", "c", "d"}, "de"), 1);
        QVERIFY(!project->findNode({"main", "a", "x"}));
        QCOMPARE(dump(project.data()), QStringList({"main/", "main/a", "main/b", "main/c/", "main/c/d"}));
        project->undoStack()->undo();
        QCOMPARE(dump(project.data()), QStringList({"main/", "main/a"}));
    }

    void scriptLoadedJsonFiles()
    {
        writeFile(path(QStringLiteral("en.json")), R"({"menu": {"open": "Open", "close": "Close"}, "title": "Title"})");
        writeFile(path(QStringLiteral("de.json")), R"({"title": "Titel", "menu": {"open": "Öffnen"}})");
        QSharedPointer<Project> project = makeJsonProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(reportedCodes(reporter), QList<int>());
        QCOMPARE(project->fileFormat()->id(), QStringLiteral("nested-json"));
        QCOMPARE(dump(project.data()),
                 QStringList({"main/", "main/menu/", "main/menu/close", "main/menu/open", "main/title"}));
        QCOMPARE(textOf(project.data(), {"main", "menu", "open"}, "de"), QStringLiteral("Öffnen"));
        QCOMPARE(textOf(project.data(), {"main", "menu", "close"}, "en"), QStringLiteral("Close"));
        QCOMPARE(textOf(project.data(), {"main", "menu", "close"}, "de"), QString());
        QCOMPARE(sortIdOf(project.data(), {"main", "title"}, "en"), 2);
        QCOMPARE(sortIdOf(project.data(), {"main", "title"}, "de"), 0);

        // Many new IDs: each folder's children change in one step, not once per ID.
        QByteArray many = "{";
        for (int i = 0; i < 300; ++i)
            many += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\": \"v\"";
        writeFile(path(QStringLiteral("de.json")), many + "}");
        project->undoStack()->clear();
        QVERIFY(tools.load({path(QStringLiteral("de.json"))}, false));
        QCOMPARE(textOf(project.data(), {"main", "k299"}, "de"), QStringLiteral("v"));
        QCOMPARE(project->undoStack()->count(), 1);
        const QUndoCommand* load = project->undoStack()->command(0);
        int steps = 0;
        for (int i = 0; i < load->childCount(); ++i)
            steps += qMax(1, load->child(i)->childCount());
        QVERIFY2(steps < 40, qPrintable(QString::number(steps)));
    }

    void invalidIdsAreSkipped()
    {
        // An entry the project cannot hold is left out with a warning naming its file; the
        // rest of the file loads.
        writeFile(path(QStringLiteral("en.json")), R"({"a": {" ": "x"}, "ok": "fine", "b": {"": "y"}})");
        QSharedPointer<Project> project = makeJsonProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load({path(QStringLiteral("en.json"))}, true));
        QCOMPARE(reportedCodes(reporter), (QList<int>{6, 6}));
        QVERIFY(
            reporter.reports.first().formattedMessage().startsWith(QStringLiteral("Invalid translation ID: 'a. '")));
        QCOMPARE(reporter.reports.first().fileName(), path(QStringLiteral("en.json")));
        QCOMPARE(dump(project.data()), QStringList({"main/", "main/ok"}));
    }

    void invalidIdsOfFilesInOtherOrders()
    {
        // The files name the same IDs in other orders: each invalid ID is reported once per
        // file that holds it, in the file's order, and each valid one reaches the tree whatever
        // its place, also right after an invalid one.
        writeFile(path(QStringLiteral("en.json")),
                  R"({"a": {" ": "x"}, "ok": "fine", "b": {"": "y"}, "c": "z", "n_one": "one", "n_other": "more"})");
        writeFile(path(QStringLiteral("de.json")),
                  R"({"n_one": "eins", "n_other": "mehr", "c": "zz", "b": {"": "yy"}, "ok": "gut",)"
                  R"( "d": {" ": "w"}, "a": {" ": "xx"}, "e": "E"})");
        QSharedPointer<Project> project = makeJsonProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load({path(QStringLiteral("en.json")), path(QStringLiteral("de.json"))}, true));
        QStringList reported;
        for (const LexonError& report : reporter.reports) {
            QCOMPARE(int(report.code()), 6);
            reported.append(QFileInfo(report.fileName()).fileName() + u' '
                            + report.formattedMessage().section(u'\'', 1, 1));
        }
        QCOMPARE(reported, QStringList({"de.json b.", "de.json d. ", "de.json a. ", "en.json a. ", "en.json b."}));
        QCOMPARE(dump(project.data()),
                 QStringList({"main/", "main/c", "main/e", "main/n_one", "main/n_other", "main/ok"}));
        QCOMPARE(textOf(project.data(), {"main", "n_other"}, "de"), QStringLiteral("mehr"));
        QCOMPARE(textOf(project.data(), {"main", "ok"}, "de"), QStringLiteral("gut"));
        QCOMPARE(textOf(project.data(), {"main", "c"}, "en"), QStringLiteral("z"));
    }

    // The ID check numbers the load's distinct IDs in the records' order: the conflict check
    // takes them from it, and the records of the files after the first find their ID by its
    // number. Both give what a walk of the records and a load without the numbers give, also
    // where files hold the IDs in other orders, repeat or skip them, or hold IDs the project
    // refuses.
    void idsNumberedByTheCheck_data()
    {
        QTest::addColumn<bool>("directories");
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<QStringList>("files"); // en, de, fr: "key.path=text" lines
        QTest::newRow("one order") << false << false
                                   << QStringList{"a=1\nb.c=2\nb.d=3\n", "a=x\nb.c=y\nb.d=z\n", "a=u\nb.c=v\nb.d=w\n"};
        QTest::newRow("other orders") << false << false
                                      << QStringList{"a=1\nb.c=2\nb.d=3\n", "b.d=z\nb.c=y\na=x\n",
                                                     "b.c=v\na=u\nb.d=w\n"};
        QTest::newRow("gaps and new IDs between")
            << false << false << QStringList{"a=1\nb=2\nc=3\nd=4\n", "a=x\nn=new\nd=y\n", "m=u\nb=v\nc=w\nn=again\n"};
        QTest::newRow("an ID twice in a file")
            << false << false << QStringList{"a=1\nb=2\na=3\n", "b=x\nb=y\nc=z\n", "c=u\na=v\n"};
        QTest::newRow("refused IDs") << false << true
                                     << QStringList{"a=1\nbad. =2\nc=3\n", "c=x\n.=y\na=z\n", "bad. =u\nc=v\n"};
        QTest::newRow("empty files") << false << false << QStringList{"", "a=x\n", ""};
        QTest::newRow("files per language")
            << true << false << QStringList{"a=1\nb.c=2\n", "b.c=y\na=x\nd=z\n", "d=u\nb.c=v\n"};
    }

    void idsNumberedByTheCheck()
    {
        QFETCH(bool, directories);
        QFETCH(bool, refuses);
        QFETCH(QStringList, files);
        // Folders of their own: the other tests' folders per language hold other files.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList languages{"en", "de", "fr"};
        for (qsizetype i = 0; i < languages.size(); ++i) {
            const QString& language = languages.at(i);
            if (!directories) {
                writeFile(dir.filePath(language + QStringLiteral(".json")), files.at(i).toUtf8());
                continue;
            }
            // Two namespaces: the lines of each file split between them.
            QVERIFY(QDir(dir.path()).mkpath(language));
            const QStringList lines = files.at(i).split(u'\n', Qt::SkipEmptyParts);
            QByteArray first;
            QByteArray second;
            for (qsizetype line = 0; line < lines.size(); ++line)
                (line % 2 ? second : first) += lines.at(line).toUtf8() + '\n';
            writeFile(dir.filePath(language + QStringLiteral("/One.json")), first);
            writeFile(dir.filePath(language + QStringLiteral("/Two.json")), second);
        }
        const auto makeProject = [&] {
            QSharedPointer<LineLoader> loader(new LineLoader);
            loader->info.frameworkName = QStringLiteral("lines");
            loader->info.mode = directories ? FileMode::LanguageDir : FileMode::LanguageFile;
            loader->info.addFormatOption({{QStringLiteral("default"), true, QString()}});
            QSharedPointer<Project> project(new Project(loader));
            project->frameworkProperty()->setValueWithoutUndo(QStringLiteral("lines"));
            project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
            for (const QString& language : languages) {
                addLanguage(project.data(), language);
                addUrl(project.data(), package, language,
                       dir.filePath(directories ? language : language + QStringLiteral(".json")));
            }
            return project;
        };
        // The same files loaded twice, adding to an empty tree, then replacing what it holds.
        const auto loadTwice = [&](bool numbered, QStringList* reports) {
            QSharedPointer<Project> project = makeProject();
            RecordingReporter reporter;
            TranslationLoadTools tools(project, &reporter);
            for (const bool replace : {false, true}) {
                if (!tools.loadFiles(project->translationUrlPaths()))
                    return QStringList{QStringLiteral("<not loaded>")};
                // Without the check, nothing numbers the IDs; a load that refuses IDs needs it,
                // and uses no numbers after it took records out.
                if (numbered || refuses) {
                    tools.checkLoadedIds();
                    if (numbered) {
                        const QList<QStringList> handed = tools.buffer()->distinctIdPaths();
                        // Told nothing, the buffer walks its records.
                        tools.buffer()->setDistinctIdRecords({});
                        if (handed != tools.buffer()->distinctIdPaths())
                            return QStringList{QStringLiteral("<other distinct IDs>")};
                    }
                }
                if (!tools.collectSourceTexts() || !tools.handleIdConflicts(replace))
                    return QStringList{QStringLiteral("<not merged>")};
                tools.applyLoadedTranslations(replace);
                tools.clearBuffer();
            }
            *reports = reporter.warningTexts() + reporter.errorTexts();
            return snapshot(project.data());
        };
        QStringList numberedReports;
        QStringList plainReports;
        const QStringList numbered = loadTwice(true, &numberedReports);
        QVERIFY(!numbered.isEmpty());
        QVERIFY2(!numbered.first().startsWith(u'<'), qPrintable(numbered.first()));
        QCOMPARE(numbered, loadTwice(false, &plainReports));
        QCOMPARE(numberedReports, plainReports);
    }

    void conflictingIds()
    {
        // Tree and list forms: an ID that is also the start of another switches to the list.
        writeFile(path(QStringLiteral("en.json")), R"({"a": "A"})");
        writeFile(path(QStringLiteral("de.json")), R"({"a": {"b": "B"}})");
        QSharedPointer<Project> project = makeJsonProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(reportedCodes(reporter), QList<int>{5});
        QCOMPARE(project->fileFormat()->id(), QStringLiteral("flat-json"));
        QCOMPARE(dump(project.data()), QStringList({"main/", "main/a", "main/a.b"}));

        // A tree that cannot become a list (two IDs would get one flat name): the load
        // stops and the tree stays as it was.
        QSharedPointer<Project> nested = makeJsonProject();
        nested->fixFileFormat();
        addConceptAt(nested.data(), {"main", "x.y"});
        addConceptAt(nested.data(), {"main", "x", "y"});
        createEmptyTranslations(nested.data(), nullptr);
        TranslationLoadTools nestedTools(nested, &reporter);
        reporter.clear();
        const QStringList before = snapshot(nested.data());
        writeFile(path(QStringLiteral("de.json")), R"({"x": "3"})");
        QVERIFY(!nestedTools.load({path(QStringLiteral("de.json"))}, false));
        QCOMPARE(reportedCodes(reporter), QList<int>{10});
        QCOMPARE(snapshot(nested.data()), before);
    }

    void fileStatesAreWhatTheLoadRead_data()
    {
        QTest::addColumn<bool>("textMode");
        QTest::addColumn<QByteArray>("bytes");
        // Null for no other program.
        QTest::addColumn<QByteArray>("writtenAfterRead");
        QTest::newRow("nobody else") << false << QByteArray("a=A\nb=B\n") << QByteArray();
        QTest::newRow("lines ended by CR LF, read in text mode")
            << true << QByteArray("a=A\r\nb=B\r\n") << QByteArray();
        QTest::newRow("written right after the read") << false << QByteArray("a=A\nb=B\n") << QByteArray("a=A\nb=B2\n");
        QTest::newRow("written after the read, the same size")
            << true << QByteArray("a=A\r\n") << QByteArray("a=X\r\n");
    }

    void fileStatesAreWhatTheLoadRead()
    {
        // The state a save compares a file with is what the load read: a change another
        // program makes while the load goes on is one the project does not hold.
        QFETCH(bool, textMode);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, writtenAfterRead);
        QSharedPointer<ReadingLoader> loader(new ReadingLoader);
        loader->info.frameworkName = QStringLiteral("lines");
        loader->info.mode = FileMode::LanguageFile;
        loader->info.addFormatOption({{QStringLiteral("default"), true, QString()}});
        loader->textMode = textMode;
        loader->writtenAfterRead = writtenAfterRead;
        QSharedPointer<Project> project(new Project(loader));
        project->frameworkProperty()->setValueWithoutUndo(QStringLiteral("lines"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
        QStringList files;
        for (const char* code : {"en", "de"}) {
            const QString language = QString::fromLatin1(code);
            addLanguage(project.data(), language);
            files.append(path(language + QStringLiteral(".txt")));
            addUrl(project.data(), package, language, files.last());
            writeFile(files.last(), bytes);
        }
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        // As an open reads a project's files.
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(reportedCodes(reporter), QList<int>());
        const bool changed = !writtenAfterRead.isNull();
        for (const QString& file : std::as_const(files)) {
            QCOMPARE(project->translationFileStates().changedSinceRead(file), changed);
            QCOMPARE(project->findTranslationUrlByPath(file)->filesChangedOnDisk(), changed);
        }
    }

    void directoryOfFilesPerLanguage()
    {
        // One folder per language; each file becomes a file node named after it.
        QSharedPointer<LineLoader> loader(new LineLoader);
        loader->info.frameworkName = QStringLiteral("lines");
        loader->info.mode = FileMode::LanguageDir;
        loader->info.addFormatOption({{QStringLiteral("default"), true, QString()}});
        QSharedPointer<Project> project(new Project(loader));
        project->frameworkProperty()->setValueWithoutUndo(QStringLiteral("lines"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
        for (const char* code : {"en", "de"}) {
            QVERIFY(QDir(m_dir.path()).mkpath(QString::fromLatin1(code)));
            addUrl(project.data(), package, QString::fromLatin1(code), path(QString::fromLatin1(code)));
        }
        writeFile(path(QStringLiteral("en/Menu.json")), "file.open=Open\nfile.close=Close\n");
        writeFile(path(QStringLiteral("en/Other.json")), "x=X\n");
        writeFile(path(QStringLiteral("de/Menu.json")), "file.open=Öffnen\n");
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(reportedCodes(reporter), QList<int>());
        QCOMPARE(dump(project.data()),
                 QStringList({"main/", "main/Menu/", "main/Menu/file/", "main/Menu/file/close", "main/Menu/file/open",
                              "main/Other/", "main/Other/x"}));
        QVERIFY(project->findNode({"main", "Menu"})->isFile());
        QVERIFY(!project->findNode({"main", "Menu", "file"})->isFile());
        QCOMPARE(textOf(project.data(), {"main", "Menu", "file", "open"}, "de"), QStringLiteral("Öffnen"));
        QCOMPARE(textOf(project.data(), {"main", "Other", "x"}, "en"), QStringLiteral("X"));

        // With its directory gone, the German texts stay for the next save to write.
        QVERIFY(QDir(path(QStringLiteral("de"))).removeRecursively());
        QVERIFY(tools.load(project->translationUrlPaths(), true));
        QCOMPARE(textOf(project.data(), {"main", "Menu", "file", "open"}, "de"), QStringLiteral("Öffnen"));
        QCOMPARE(textOf(project.data(), {"main", "Menu", "file", "open"}, "en"), QStringLiteral("Open"));
    }

    void emptyReloadRemovesEveryId()
    {
        QSharedPointer<Project> project = makeJsonProject();
        addConceptAt(project.data(), {"main", "a", "b"});
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        QVERIFY(tools.load({}, true));
        QCOMPARE(dump(project.data()), QStringList({"main/"}));
    }

    void resetAndRemoveUnloaded()
    {
        QSharedPointer<Project> project = makeJsonProject();
        RecordingReporter reporter;
        TranslationLoadTools tools(project, &reporter);
        project->fixFileFormat();
        auto record = [](const QStringList& path, const QString& text, const QString& pluralForm = QString()) {
            BufferedTranslation r;
            r.setOrigin(QStringLiteral("main"), QString(), QString());
            r.path = path;
            r.text = CompactText(text);
            r.pluralForm = pluralForm;
            return r;
        };
        QVERIFY(tools.applyRecords(
            QStringLiteral("de"),
            {record({"n"}, "1"), record({"n"}, "2", "other"), record({"e"}, QString()), record({"n"}, "3")}));
        // The second record of one ID and form overwrites the first and takes its position.
        QCOMPARE(textOf(project.data(), {"main", "n"}, "de"), QStringLiteral("3"));
        QCOMPARE(sortIdOf(project.data(), {"main", "n"}, "de"), 3);
        QCOMPARE(tools.translationCounter(), 4);
        addConceptAt(project.data(), {"main", "never"});
        createEmptyTranslations(project.data(), nullptr);

        QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
        tools.resetTranslations(ids, QStringLiteral("de"));
        ConceptNode* n = conceptAt(project.data(), {"main", "n"});
        QCOMPARE(n->translationsForLanguage(QStringLiteral("de")).size(), 1);
        QCOMPARE(textOf(project.data(), {"main", "n"}, "de"), QString());
        QCOMPARE(sortIdOf(project.data(), {"main", "n"}, "de"), Translation::NoSortId);

        // "e" was filled (with an empty text) by a load, "never" never was.
        QVERIFY(tools.applyRecords(QStringLiteral("de"), {record({"e"}, QString())}));
        tools.removeUnloadedIds(collectConceptNodes(project->folderNode()));
        QCOMPARE(dump(project.data()), QStringList({"main/", "main/e"}));
    }
};

QTEST_GUILESS_MAIN(tst_TranslationLoad)
#include "tst_translationload.moc"
