// Saving a package's file of one language through a loader script, from a small project.

#include "support/filecompare.h"
#include "loaders/scripts/fileloader.h"
#include "loaders/gettext/lineends.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "model/editorconfiguration.h"
#include "model/translationurl.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "model/treefixture.h"

#include <sys/stat.h>

#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringEncoder>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace treefixture;

namespace {

using testsupport::bytesOrMissing;

// The name is appended to a directory fixed at compile time, so tests find their scripts whatever
// the working directory is. Whether the file exists is not checked here.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/loaderscript/") + name;
}

// Language and text go in through the property objects, in contrast to the compact form that
// plainJsonSavesAsTheScriptSaves builds for some of its texts. No existing translation of the
// language is looked up: a second call for the same node and language would append a second entry,
// while the tests read the first with at(0).
void addTranslation(Project* project, ConceptNode* node, const QString& language, const QString& text)
{
    auto* translation = new Translation(project);
    translation->languageProperty()->setValueWithoutUndo(language);
    translation->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), translation);
}

// A project of one package whose German file is path, saved by the script.
struct SmallProject
{
    // Tests that save more than once must go through this same loader, since what it remembers of
    // earlier saves decides whether the script is asked again.
    QSharedPointer<FileLoader> loader;
    QSharedPointer<Project> project;
    // Points into the project's tree, so it must not be used after the project is gone. It stays
    // null if the lookup by name finds nothing.
    TreeNode* package = nullptr;
};

// Builds the least a save needs: a loaded script, a project with German as a language, and a
// package "app" whose one URL ties German to the path. The file itself is not created, so each
// test decides whether it exists and what it holds before saving.
SmallProject smallProject(const QString& script, const QString& path)
{
    SmallProject small;
    small.loader = QSharedPointer<FileLoader>::create();
    // A bare name such as minimal.mjs is looked up among the fixtures, while an absolute path, as
    // for a script made by the build, is taken as it stands.
    small.loader->loadScript(QFileInfo(script).isAbsolute() ? script : fixture(script));
    small.project.reset(new Project(small.loader));
    addLanguage(small.project.data(), QStringLiteral("de"));
    TranslationPackage* package = addPackage(small.project.data(), QStringLiteral("app"));
    auto* url = new TranslationUrl(small.project.data());
    url->languageProperty()->setValueWithoutUndo(QStringLiteral("de"));
    url->setPath(path);
    appendWithoutUndo(package->translationUrls(), url);
    small.package = small.project->folderNode()->findChildPackage(QStringLiteral("app"));
    return small;
}

// Opening with WriteOnly drops any earlier contents, and without the Text flag line ends reach the
// disk exactly as given, which the tests on CR and CR LF depend on. The file is closed when the
// function returns, so a save can read it at once. A failing QVERIFY marks the test as failed but
// returns from this helper alone; the caller runs on.
void writeContents(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A change to what a save works from, given the project, the ID whose text the file holds and
// the file.
using Change = std::function<void(const SmallProject&, ConceptNode*, const QString&)>;

// Identifies the file itself rather than its contents: a file replaced by a new one with equal
// bytes still gets another number. A result of 0 stands for a file that could not be examined.
ino_t inode(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for its namesake. All tests write into one temporary directory, so each uses its own file names,
// and the data-driven ones put the row's name into the file name to keep rows apart.
class tst_FileLoaderSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Later rules win over earlier ones, so the order matters: the first silences the
        // category, the second lets its critical messages through again.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        // A failure in initTestCase keeps the other tests from running, so none of them works with
        // a directory that could not be made.
        QVERIFY(m_dir.isValid());
    }

    void savesThePackagesTranslationsKeepingLineEnds()
    {
        const QString path = m_dir.filePath(QStringLiteral("de.txt"));
        const SmallProject small = smallProject(QStringLiteral("minimal.mjs"), path);
        const QSharedPointer<FileLoader>& loader = small.loader;
        const QSharedPointer<Project>& project = small.project;
        // French becomes a language of the project but gets no URL in the package, which is what
        // the last save of this test needs.
        addLanguage(project.data(), QStringLiteral("fr"));
        addTranslation(project.data(), addConceptAt(project.data(), {"app", "menu", "open"}), QStringLiteral("de"),
                       QStringLiteral("Öffnen"));
        addTranslation(project.data(), addConceptAt(project.data(), {"app", "title"}), QStringLiteral("de"),
                       QStringLiteral("Titel"));

        // The old file lends the result its CR LF line ends; its entry old=1 belongs to no ID of
        // the project and is gone afterwards.
        writeContents(path, "old=1\r\n");
        TreeNode* packageNode = small.package;
        QVERIFY(packageNode);
        loader->saveTranslationFile(project, QStringLiteral("de"), packageNode, nullptr);
        // The package's own name is left out of the keys: app, menu, open becomes menu.open. The
        // two letters f are written as \x66 because a hex escape takes in all hex digits that
        // follow, so "\x96ff" would be read as one escape.
        QCOMPARE(bytesOrMissing(path), QByteArray("menu.open=\xC3\x96\x66\x66nen\r\ntitle=Titel\r\n"));

        // A language without a file in the package writes nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Empty path, won't save language")));
        // The expected warning has to be announced before the call that causes it, and Qt Test
        // also fails the test if it does not arrive.
        loader->saveTranslationFile(project, QStringLiteral("fr"), packageNode, nullptr);
    }

    // The existing file is the script's input: a missing one is new, an unreadable one stops the save.
    void keepsAnExistingFileThatCannotBeDecoded()
    {
        const QString path = m_dir.filePath(QStringLiteral("modifying-de.txt"));
        const SmallProject small = smallProject(QStringLiteral("modifying.mjs"), path);
        const QSharedPointer<FileLoader>& loader = small.loader;
        const QSharedPointer<Project>& project = small.project;
        // The rest of the test rests on this encoding: the byte E9 written below lies above 7F and
        // so cannot be ASCII.
        QCOMPARE(project->encoding(), QStringLiteral("ASCII"));
        addTranslation(project.data(), addConceptAt(project.data(), {"app", "title"}), QStringLiteral("de"),
                       QStringLiteral("Titel"));
        TreeNode* packageNode = small.package;
        QVERIFY(packageNode);

        // No file exists yet, so this save shows the case of a new file, which gets plain LF line
        // ends.
        loader->saveTranslationFile(project, QStringLiteral("de"), packageNode, nullptr);
        QCOMPARE(bytesOrMissing(path), QByteArray("title=Titel\n"));

        writeContents(path, "caf\xE9=1\n");
        QVERIFY_THROWS_EXCEPTION(Error,
                                 loader->saveTranslationFile(project, QStringLiteral("de"), packageNode, nullptr));
        // The error alone is not enough: the bytes must also be the ones written before the failed
        // save, so nothing was truncated or replaced on the way.
        QCOMPARE(bytesOrMissing(path), QByteArray("caf\xE9=1\n"));
    }

    // A save from the very inputs of an earlier save that gave back the bytes it read would give
    // them again: the file is left as it is, without asking the script. Any other save writes
    // what a loader that never saved the file writes.
    void unchangedInputsLeaveTheFile_data()
    {
        // Each row changes one thing the save works from, or nothing.
        QTest::addColumn<Change>("change");
        // The test compares this row's name to tell it from the others, so the name must be
        // changed in both places.
        QTest::newRow("nothing") << Change([](const SmallProject&, ConceptNode*, const QString&) {});
        QTest::newRow("a text") << Change([](const SmallProject&, ConceptNode* title, const QString&) {
            title->translations()->at(0)->textProperty()->setValueWithoutUndo(QStringLiteral("Name"));
        });
        QTest::newRow("a new ID") << Change([](const SmallProject& small, ConceptNode*, const QString&) {
            addTranslation(small.project.data(), addConceptAt(small.project.data(), {"app", "menu"}),
                           QStringLiteral("de"), QStringLiteral("Menü"));
        });
        // The bytes now differ from what the last save left, though texts and path are the same,
        // so the loader has to look at the file's contents and not just at the project.
        QTest::newRow("the file changed on disk") << Change([](const SmallProject&, ConceptNode*, const QString& path) {
            writeContents(path, "title=Titel\nmore=1\n");
        });
        // It holds what the save gives, but no save has given it back yet.
        QTest::newRow("another file") << Change([](const SmallProject& small, ConceptNode*, const QString& path) {
            // Texts and bytes equal those of the earlier save and the path alone differs, which
            // shows that the path counts among the inputs too.
            const QString other = path + QStringLiteral(".other");
            writeContents(other, "title=Titel\n");
            small.project->findTranslationPackage(QStringLiteral("app"))->translationUrls()->at(0)->setPath(other);
        });
    }

    void unchangedInputsLeaveTheFile()
    {
        QFETCH(Change, change);
        const QString path =
            m_dir.filePath(QStringLiteral("kept-%1.txt").arg(QString::fromLatin1(QTest::currentDataTag())));
        const SmallProject small = smallProject(QStringLiteral("rewriting.mjs"), path);
        ConceptNode* title = addConceptAt(small.project.data(), {"app", "title"});
        addTranslation(small.project.data(), title, QStringLiteral("de"), QStringLiteral("Titel"));
        const QString de = QStringLiteral("de");
        // The contents differ from what the script gives, so the first save has something to
        // write.
        writeContents(path, "old=1\n");
        // The first save writes the file, the second gives back what it read.
        small.loader->saveTranslationFile(small.project, de, small.package, nullptr);
        // This save reads title=Titel and gives the same line back. Without it the loader would
        // have no save whose output equals its input, and the row "nothing" would not reach the
        // case it is about.
        small.loader->saveTranslationFile(small.project, de, small.package, nullptr);
        QCOMPARE(bytesOrMissing(path), QByteArray("title=Titel\n"));
        // Taken after both saves and before the change, so a difference later can come only from
        // the last step of the row "nothing".
        const ino_t untouched = inode(path);

        change(small, title, path);
        // This loader has no earlier save to remember, so what it prepares is the yardstick for
        // the other rows. Both loaders only prepare here: writing in between would give the second
        // one another file to read.
        FileLoader fresh;
        fresh.loadScript(fixture(QStringLiteral("rewriting.mjs")));
        const PreparedTranslationFile expected = fresh.prepareTranslationFile(small.project, de, small.package);
        const PreparedTranslationFile prepared = small.loader->prepareTranslationFile(small.project, de, small.package);
        QCOMPARE(prepared.path, expected.path);
        // With nothing changed the bytes would be equal even after a rewrite, so the row checks
        // the write flag and then, after handing the result to the writer, that the file is still
        // the same one on disk.
        if (QByteArray(QTest::currentDataTag()) == "nothing") {
            QVERIFY(!prepared.write);
            writePreparedTranslationFile(prepared, nullptr);
            QCOMPARE(inode(path), untouched);
        } else {
            // Asked for in the row "another file" as well, where the bytes to write equal those
            // already there.
            QVERIFY(prepared.write);
            QCOMPARE(prepared.bytes, expected.bytes);
        }
    }

    // A JSON file that holds just the saved texts in the writer's layout is rewritten by the
    // program, on its bytes where they are UTF-8 as the script sees them: the bytes the
    // script's save gives, the same errors, for texts kept compact and texts in properties.
    void plainJsonSavesAsTheScriptSaves_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray json = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"\xc3\xa4\xe2\x82\xac\"\n  },\n"
                                "  \"d\": \"\xf0\x9f\x98\x80\"\n}\n";
        const QByteArray mark = "\xEF\xBB\xBF";
        QTest::newRow("a text changed") << json << QStringLiteral("neu \u00e4");
        QTest::newRow("nothing changed") << json << QStringLiteral("x");
        QTest::newRow("a byte-order mark") << mark + json << QStringLiteral("neu \U0001F600");
        QTest::newRow("a byte-order mark, nothing changed") << mark + json << QStringLiteral("x");
        QTest::newRow("two byte-order marks") << mark + mark + json << QStringLiteral("neu");
        QByteArray crLf = json;
        crLf.replace("\n", "\r\n");
        QTest::newRow("CR LF") << crLf << QStringLiteral("neu");
        // replace() works in place, so each row changes a copy and leaves the shared constant as
        // it is for the rows after it.
        QTest::newRow("CR alone") << QByteArray(json).replace("\n", "\r") << QStringLiteral("neu");
        QTest::newRow("CR alone, nothing changed") << QByteArray(json).replace("\n", "\r") << QStringLiteral("x");
        // Only the break before "d" becomes CR LF; the others stay LF.
        QTest::newRow("CR LF after the first line")
            << QByteArray(json).replace(",\n  \"d\"", ",\r\n  \"d\"") << QStringLiteral("neu");
        // Line ends of two kinds cannot be kept: a changed file is not written.
        QTest::newRow("CR LF after the last brace") << json.chopped(1) + "\r\n" << QStringLiteral("neu");
        QTest::newRow("CR LF after the last brace, nothing changed") << json.chopped(1) + "\r\n" << QStringLiteral("x");
        QTest::newRow("UTF-16") << QByteArray(
            QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(QString::fromUtf8(json)))
                                << QStringLiteral("neu");
        // One more space before "d" leaves keys and texts alike but is not how the writer indents.
        QTest::newRow("a layout the writer changes")
            << QByteArray(json).replace("  \"d\"", "   \"d\"") << QStringLiteral("neu");
        QTest::newRow("a text escaped") << QByteArray(json).replace("\"x\"", "\"\\u0078\"") << QStringLiteral("x");
        // C3 opens a sequence of two bytes, and the x after it cannot be the second one, so
        // decoding has to fail.
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray(json).replace("\"x\"", "\"\xC3x\"") << QStringLiteral("neu");
        // The same texts in another order than the save writes.
        const QByteArray reversed =
            "{\n  \"d\": \"\xf0\x9f\x98\x80\",\n  \"a\": {\n    \"c\": \"\xc3\xa4\xe2\x82\xac\",\n"
            "    \"b\": \"x\"\n  }\n}\n";
        QTest::newRow("another order") << reversed << QStringLiteral("neu \u00e4");
        QTest::newRow("another order, nothing changed") << reversed << QStringLiteral("x");
        QTest::newRow("another order, a byte-order mark") << mark + reversed << QStringLiteral("neu");
        QTest::newRow("another order, CR LF") << QByteArray(reversed).replace("\n", "\r\n") << QStringLiteral("neu");
        // The test picks out rows by the start "another order" together with the text x, so this
        // one too expects the file's own bytes back, escape included.
        QTest::newRow("another order, a text escaped")
            << QByteArray(reversed).replace("\"x\"", "\"\\u0078\"") << QStringLiteral("x");
        QTest::newRow("another order, bytes that are no UTF-8")
            << QByteArray(reversed).replace("\"x\"", "\"\xC3x\"") << QStringLiteral("neu");
        // Other texts than the saved ones: keys renamed, removed, added; no file, an empty one.
        const QByteArray renamed = QByteArray(json).replace("\"c\"", "\"old\"");
        QTest::newRow("a key renamed") << renamed << QStringLiteral("neu");
        QTest::newRow("a key renamed, a byte-order mark") << mark + renamed << QStringLiteral("neu");
        QTest::newRow("a key renamed, CR LF") << QByteArray(renamed).replace("\n", "\r\n") << QStringLiteral("neu");
        QTest::newRow("a key renamed, UTF-16") << QByteArray(
            QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(QString::fromUtf8(renamed)))
                                               << QStringLiteral("neu");
        QTest::newRow("a key renamed, bytes that are no UTF-8")
            << QByteArray(renamed).replace("\"x\"", "\"\xC3x\"") << QStringLiteral("neu");
        QTest::newRow("a folder renamed") << QByteArray(json).replace("\"a\"", "\"f\"") << QStringLiteral("x");
        // The pattern matches just the closing brace of the whole object, as the inner one is
        // indented and followed by a comma. The file thus gains a key e that the project does not
        // have.
        QTest::newRow("a key removed") << QByteArray(json).replace("\n}\n", ",\n  \"e\": \"gone\"\n}\n")
                                       << QStringLiteral("x");
        QTest::newRow("a key added") << QByteArray("{\n  \"d\": \"\xf0\x9f\x98\x80\"\n}\n") << QStringLiteral("x");
        // An empty but non-null array makes an empty file, whereas the null array of the row "no
        // file" makes none; the test tells them apart with isNull().
        QTest::newRow("an empty file") << QByteArray("") << QStringLiteral("neu");
        QTest::newRow("an empty object") << QByteArray("{}\n") << QStringLiteral("neu");
        QTest::newRow("no file") << QByteArray() << QStringLiteral("neu");
    }

    void plainJsonSavesAsTheScriptSaves()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path =
            m_dir.filePath(QStringLiteral("plain-%1.json").arg(QString::fromLatin1(QTest::currentDataTag())));
        const SmallProject small = smallProject(QStringLiteral(LX_DATA_BUILD_DIR "/fileio/react-json.mjs"), path);
        Project* project = small.project.data();
        addNode<FolderNode>(project, {"app", "a"});
        // Two texts kept as a translation keeps them when loaded, one in its properties.
        const auto addKept = [project](ConceptNode* node, const QString& kept) {
            auto* translation = new Translation(project);
            translation->setLanguageWithoutUndo(QStringLiteral("de"));
            translation->setTextWithoutUndo(kept);
            appendWithoutUndo(node->translations(), translation);
            // Guards the setup: if the translation did not keep its text in the compact form, the
            // test would pass without covering that form at all.
            QVERIFY(translation->keptText());
        };
        ConceptNode* b = addConceptAt(project, {"app", "a", "b"});
        addTranslation(project, b, QStringLiteral("de"), text);
        addKept(addConceptAt(project, {"app", "a", "c"}), QStringLiteral("\u00e4\u20ac"));
        addKept(addConceptAt(project, {"app", "d"}), QStringLiteral("\U0001F600"));
        const QString de = QStringLiteral("de");
        // A null array stands for no file, so one that might lie at the path is removed.
        if (bytes.isNull())
            QFile::remove(path);
        else
            writeContents(path, bytes);
        // A function rather than a value, so that the file is read inside the try block below and
        // an error from undecodable bytes is caught there as the expected one.
        const auto existing = [&] {
            return bytes.isNull() ? QString() : FileLoader::readFileForScript(path, project->encoding());
        };

        // The script's save of the same translations.
        QByteArray expected;
        bool expectedWrite = false;
        QString expectedError;
        QByteArray normalised = bytes;
        // Works on a copy because the call changes the bytes it is given; only the kind of line
        // ends found matters here.
        const bool mixed = normaliseLineEnds(&normalised) == LineEnds::Mixed;
        bool expectedWarning = false;
        try {
            QList<FileLoader::ExportItem> items;
            // The order of this list is the order the script receives: a.b, a.c, d. The cast gives
            // the elements one type, as findNode() returns tree nodes.
            for (TreeNode* node :
                 {static_cast<TreeNode*>(b), project->findNode({"app", "a", "c"}), project->findNode({"app", "d"})}) {
                auto* id = static_cast<ConceptNode*>(node);
                items.append(small.loader->exportItem(id, id->translations()->at(0)));
            }
            const QString saved = small.loader->exportToScript(FileLoader::configurationMembers(*project), path, de,
                                                               false, items, existing());
            // Two things prevent a write: a script that returns a null string, and a file with
            // mixed line ends. In both cases expected stays empty, and the prepared bytes are
            // compared with that.
            expectedWrite = !saved.isNull() && !mixed;
            // Mixed line ends call for a warning only if the script's text differs from the text
            // read; otherwise no change is lost by not writing.
            expectedWarning = mixed && saved != existing();
            if (expectedWrite)
                expected = FileLoader::savedFileBytes(path, saved, project->encoding());
        } catch (const Error& e) {
            expectedError = e.text();
        }
        // The same texts in another order: nothing the file stores changed, and it stays as it
        // is, where the script would put it in the saved order.
        if (QByteArray(QTest::currentDataTag()).startsWith("another order") && text == QLatin1String("x")) {
            // First makes sure the script really would have reordered the file, or the row would
            // prove nothing. The write flag stays expected as true: the prepared bytes are then
            // simply those of the file.
            QVERIFY(expectedWrite && expected != bytes);
            expected = bytes;
        }
        // Errors are compared both ways. If the script's save failed and this one does not, the
        // check on expectedError fails and prints the text; if only this one fails, its text is
        // compared with an empty one.
        try {
            const PreparedTranslationFile prepared =
                small.loader->prepareTranslationFile(small.project, de, small.package);
            QVERIFY2(expectedError.isEmpty(), qPrintable(expectedError));
            QCOMPARE(prepared.write, expectedWrite);
            QCOMPARE(prepared.bytes, expected);
            QCOMPARE(prepared.warningsBeforeWrite.size(), expectedWarning ? 1 : 0);
        } catch (const Error& e) {
            QCOMPARE(e.text(), expectedError);
        }
    }

    // A JSON file that holds just the saved texts in another order than the order setting's (a
    // file of another tool) keeps its order when one text changes, whatever the setting: the
    // program edits such files in place, and no save sorts them as a side effect. Written
    // without the script, in the file's encoding and line ends, also beside a number.
    void plainJsonPutsAFileInTheSavedOrder_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QByteArray>("expected");
        // The order is d, c, b, the reverse of the alphabetical one, so any sorting would show in
        // the result.
        const QByteArray file = "{\n  \"d\": \"z\",\n  \"a\": {\n    \"c\": \"\xc3\xa4\",\n    \"b\": \"x\"\n  }\n}\n";
        const QByteArray kept =
            "{\n  \"d\": \"z\",\n  \"a\": {\n    \"c\": \"neu \xe2\x82\xac\",\n    \"b\": \"x\"\n  }\n}\n";
        const QString alphabetically = QStringLiteral("alphabetically");
        QTest::newRow("alphabetically") << file << alphabetically << kept;
        QTest::newRow("keep_original") << file << QStringLiteral("keep_original") << kept;
        QTest::newRow("primary_language") << file << QStringLiteral("primary_language") << kept;
        const QByteArray mark = "\xEF\xBB\xBF";
        QTest::newRow("a byte-order mark") << mark + file << alphabetically << mark + kept;
        QByteArray crLf = file;
        QByteArray keptCrLf = kept;
        QTest::newRow("CR LF") << crLf.replace("\n", "\r\n") << alphabetically << keptCrLf.replace("\n", "\r\n");
        const auto utf16 = [](const QByteArray& utf8) {
            return QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                                  .encode(QString::fromUtf8(utf8)));
        };
        QTest::newRow("UTF-16") << utf16(file) << alphabetically << utf16(kept);
        // The number belongs to no ID of the project, yet it has to come through unchanged and in
        // its place.
        QTest::newRow("a number beside the texts")
            << QByteArray(file).replace("\"d\": \"z\",", "\"d\": \"z\",\n  \"n\": 1,") << alphabetically
            << QByteArray(kept).replace("\"d\": \"z\",", "\"d\": \"z\",\n  \"n\": 1,");
    }

    void plainJsonPutsAFileInTheSavedOrder()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, order);
        QFETCH(QByteArray, expected);
        const QString path =
            m_dir.filePath(QStringLiteral("order-%1.json").arg(QString::fromLatin1(QTest::currentDataTag())));
        const SmallProject small = smallProject(QStringLiteral("plain-json.mjs"), path);
        Project* project = small.project.data();
        project->editorConfiguration()->translationOrderProperty()->setValueWithoutUndo(
            EditorConfiguration::translationOrderDescription()->element(order));
        // The tree holds the IDs alphabetically; each translation keeps its place in the file.
        const QList<std::pair<QStringList, QString>> ids = {{{"app", "a", "b"}, QStringLiteral("x")},
                                                            {{"app", "a", "c"}, QStringLiteral("neu \u20ac")},
                                                            {{"app", "d"}, QStringLiteral("z")}};
        // Read by index beside the list of IDs: a.b gets place 2, a.c place 1 and d place 0, which
        // gives the file's order d, c, b. The two lists must have the same length.
        const QList<int> fileOrder = {2, 1, 0};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            ConceptNode* node = addConceptAt(project, ids.at(i).first);
            addTranslation(project, node, QStringLiteral("de"), ids.at(i).second);
            node->translations()->at(0)->setSortIdWithoutUndo(fileOrder.at(i));
        }
        writeContents(path, bytes);
        const PreparedTranslationFile prepared =
            small.loader->prepareTranslationFile(small.project, QStringLiteral("de"), small.package);
        // Checked before the bytes because c has a new text in each row, so leaving the file alone
        // would be wrong.
        QVERIFY(prepared.write);
        QCOMPARE(prepared.bytes, expected);
    }

    // A JSON file whose keys are not the saved IDs (an ID renamed, moved, deleted or added, a
    // new language's file) is written by the program without the script: the script of this
    // framework would write its own line instead.
    void plainJsonWritesAChangedTreeWithoutTheScript_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        // The expected file lists the project's IDs alphabetically even where the old file began
        // with d: once the keys differ from the saved IDs, the old order is not kept.
        const QByteArray sorted = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"neu \xe2\x82\xac\"\n  },\n"
                                  "  \"d\": \"z\"\n}\n";
        // The key a.old has no ID in the project and a.c has no key in the file, so the one has to
        // go and the other to come in. The text of b is the same on both sides.
        const QByteArray renamed =
            "{\n  \"d\": \"z\",\n  \"a\": {\n    \"old\": \"\xc3\xa4\",\n    \"b\": \"x\"\n  }\n}\n";
        QTest::newRow("a key renamed") << renamed << sorted;
        QTest::newRow("a folder renamed") << QByteArray(renamed).replace("\"a\"", "\"f\"") << sorted;
        QTest::newRow("a key removed") << QByteArray(
            "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"\xc3\xa4\"\n  },\n  \"d\": \"z\",\n"
            "  \"e\": \"gone\"\n}\n") << sorted;
        // Here a.c and d are both new to the file, and d is on the top level, so keys are added
        // inside an existing object and beside it.
        QTest::newRow("a key added") << QByteArray("{\n  \"a\": {\n    \"b\": \"x\"\n  }\n}\n") << sorted;
        const QByteArray mark = "\xEF\xBB\xBF";
        QTest::newRow("a key renamed, a byte-order mark") << mark + renamed << mark + sorted;
        QTest::newRow("a key renamed, CR LF")
            << QByteArray(renamed).replace("\n", "\r\n") << QByteArray(sorted).replace("\n", "\r\n");
        const auto utf16 = [](const QByteArray& utf8) {
            return QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                                  .encode(QString::fromUtf8(utf8)));
        };
        QTest::newRow("a key renamed, UTF-16") << utf16(renamed) << utf16(sorted);
        // A new file of a framework without nested format: dotted keys.
        const QByteArray fresh = "{\n  \"a.b\": \"x\",\n  \"a.c\": \"neu \xe2\x82\xac\",\n  \"d\": \"z\"\n}\n";
        QTest::newRow("no file") << QByteArray() << fresh;
        QTest::newRow("an empty file") << QByteArray("") << fresh;
        // The counterpart to the other rows: with a number among the texts and a changed set of
        // keys, the script is asked after all, and its fixed line shows that it ran. A number
        // alone does not lead there, as the test on the order of keys shows.
        QTest::newRow("a key renamed beside a number")
            << QByteArray(renamed).replace("\"d\": \"z\",", "\"d\": \"z\",\n  \"n\": 1,")
            << QByteArray("written by the script\n");
    }

    void plainJsonWritesAChangedTreeWithoutTheScript()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        const QString path =
            m_dir.filePath(QStringLiteral("tree-%1.json").arg(QString::fromLatin1(QTest::currentDataTag())));
        const SmallProject small = smallProject(QStringLiteral("plain-json.mjs"), path);
        Project* project = small.project.data();
        const QList<std::pair<QStringList, QString>> ids = {{{"app", "a", "b"}, QStringLiteral("x")},
                                                            {{"app", "a", "c"}, QStringLiteral("neu \u20ac")},
                                                            {{"app", "d"}, QStringLiteral("z")}};
        // Inside the loop path is the ID's place in the tree and hides the file's path of the same
        // name, which is meant again from the next statement on.
        for (const auto& [path, text] : ids)
            addTranslation(project, addConceptAt(project, path), QStringLiteral("de"), text);
        if (bytes.isNull())
            QFile::remove(path);
        else
            writeContents(path, bytes);
        const PreparedTranslationFile prepared =
            small.loader->prepareTranslationFile(small.project, QStringLiteral("de"), small.package);
        QVERIFY(prepared.write);
        // Since the script would return its fixed line, equal bytes also prove which way the file
        // was written.
        QCOMPARE(prepared.bytes, expected);
    }

private:
    // Created with the test object and removed with all its contents when that object is
    // destroyed, so files stay available from one test to the next but not after the run.
    QTemporaryDir m_dir;
};

// Runs the tests with a core application and needs no display. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FileLoaderSave)
#include "tst_fileloadersave.moc"
