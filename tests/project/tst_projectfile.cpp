/*
 * Exercises the reading and writing of project files in the XML and the PTF form, the clipboard
 * payloads made of the same nodes, the upgrade of old layouts and the refusal of bad input. A
 * typical test copies a fixture into one temporary folder, reads it, edits the model without undo,
 * writes it again and compares the bytes. Faster routes through the reader and the writer are held
 * against slower, plainer ones, and a thrown error is turned into its message so that failures can
 * be compared like results. The test functions share that temporary folder, so many of them remove
 * or overwrite a file before they use its name. The prototypes set up in initTestCase have to
 * exist before the first test runs.
 */
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <optional>

#include <sys/stat.h>

#include "core/datadirectory.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/customlanguagelist.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "project/datamodelreader.h"
#include "project/datamodelwriter.h"
#include "project/projectfileformat.h"
#include "project/projectptfwriter.h"
#include "project/validateprojectvisitor.h"
#include "properties/gfilename.h"
#include "properties/propertybool.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "properties/io/xmlhelpers.h"
#include "properties/propertystring.h"
#include "documentbytes.h"
#include "projectfixture.h"
#include "support/filesizelimit.h"

namespace {

// LX_TEST_DATA_DIR has to be a string literal, because it is joined with "/project" at compile
// time. Only the project folder of the test data is meant here; projectFixtures() searches the
// whole of it.
const QString fixtureDir = QStringLiteral(LX_TEST_DATA_DIR "/project");

// A file that cannot be opened gives the same empty array as an empty file. A test that has to
// know that nothing was written therefore asks QFile::exists as well.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces what the file held, since opening with WriteOnly alone truncates it. The result is true
// only when the whole array was taken, and the file is closed on return, so the next reader of the
// path sees all of it.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// The message of the Error that `action` throws; "<no error>" when it throws none.
QString thrownMessage(const std::function<void()>& action)
{
    try {
        // Only an Error is caught. Any other exception leaves this function and ends the test
        // function, so it can't be mistaken for an expected refusal.
        action();
    } catch (const Error& error) {
        // The bare message is what tests compare; those that care about the file name or the line
        // number catch the Error themselves and ask it for them.
        return error.message();
    }
    return QStringLiteral("<no error>");
}

/// Every node of the tree below the root as its tree path joined with "/", in tree order.
QStringList treePaths(Project* project)
{
    CollectNodesVisitor visitor(project->folderNode());
    QStringList paths;
    for (TreeNode* node : visitor.nodes()) {
        // The visitor collects the root as well: a project without any tree still yields one node.
        // With the root left out, the ID "hello" in the package "main" appears as "main/hello" and
        // the package itself as "main".
        if (!node->isRoot())
            paths.append(node->treePath().join(QLatin1Char('/')));
    }
    return paths;
}

QStringList languageCodes(Project* project)
{
    return project->languageCodes(LanguageSet::All);
}

/// Each URL of each package as "package:language=path", the path relative to base.
QStringList urls(Project* project, const QDir& base)
{
    // Packages are walked in list order and their URLs in list order, so the result also pins both
    // orders. A package "main" whose German file is locale/de.po under base gives
    // "main:de-DE=locale/de.po".
    QStringList result;
    const PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const PropertyListT<TranslationUrl>* list = packages->at(i)->translationUrls();
        for (int j = 0; j < list->count(); ++j)
            result.append(packages->at(i)->name() + QLatin1Char(':') + list->at(j)->languageProperty()->value()
                          + QLatin1Char('=') + base.relativeFilePath(list->at(j)->path()));
    }
    return result;
}

/// Reads every translation as any struct, member by member.
class MemberByMemberReader : public DataModelReader
{
public:
    // Answering false for every type name closes the short way in which the reader makes an object
    // from its children's texts. What remains is the general way, which
    // translationsReadInOnePassAsMemberByMember() uses as its yardstick.
    bool makesFromChildTexts(const QString&) const override { return false; }
};

// The exact bytes of a saved empty gettext project, tabs and blank lines included. It also serves
// as a template: other tests replace its framework element, its format element and the line
// "\t\t<children/>". Whoever changes one of these has to change those replacements too, for a
// replacement that finds nothing leaves the text as it was without any error.
const char* const emptyGettextProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<lexonedit_project lx_version="5.7.0" version="1.3">
	<!--

    LexonEdit project file
    https://lexonedit.example.org

    This file contains meta data for all translations, but not the translation texts itself.
    They are stored in framework-specific message files (.json / .vue / .yaml / .properties)

    -->
	<preset_collections/>
	<framework>gettext</framework>
	<filename>empty.lexon</filename>
	<source_root_dir/>
	<folder_node>
		<name/>
		<children/>
	</folder_node>
	<embedded_source_texts>false</embedded_source_texts>
	<isTemplateProject>false</isTemplateProject>
	<languages/>
	<translation_packages/>
	<editor_configuration>
		<save_empty_translations>true</save_empty_translations>
		<translation_order>alphabetically</translation_order>
		<copy_templates/>
		<custom_languages/>
		<id_extractor_ignores/>
		<machine_translation_formality>default</machine_translation_formality>
		<machine_translation_context/>
	</editor_configuration>
	<primary_language/>
	<configuration>
		<format>plaintext-msgid</format>
	</configuration>
</lexonedit_project>
)";

/// Every project file among the test data, in a fixed order.
QStringList projectFixtures()
{
    // Searches all folders of the test data, not just fixtureDir, so a project file added for some
    // other test joins the comparisons that run over every fixture.
    QDirIterator files(QStringLiteral(LX_TEST_DATA_DIR), {QStringLiteral("*.lexon")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList fixtures;
    while (files.hasNext())
        fixtures.append(files.next());
    // A directory iterator promises no order. Sorting keeps the rows of the data-driven tests in
    // the same order on each machine.
    fixtures.sort();
    return fixtures;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration on one object, and a slot
// named like a test with "_data" added fills the table of rows for that test. Because there is one
// object, the files that a test leaves in m_dir are still there for the next one.
class tst_ProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void repeatedTranslationsReadAsTheirFirst();
    void repeatedListsReadAsTheirFirst_data();
    void repeatedListsReadAsTheirFirst();

    void emptyProjectWritesEveryRootMember();
    void xmlRoundTripIsByteIdentical();
    void xmlFileLeavesOutWhatTheTranslationFilesHold();
    void streamedFileEqualsTheDocumentsBytes_data();
    void streamedFileEqualsTheDocumentsBytes();
    void treeWrittenInPiecesGivesTheSameBytes_data();
    void treeWrittenInPiecesGivesTheSameBytes();
    void treeWeighedOnThreadsAsNodeByNode_data();
    void treeWeighedOnThreadsAsNodeByNode();
    void nodesWrittenDirectlyGiveTheMemberByMemberBytes_data();
    void nodesWrittenDirectlyGiveTheMemberByMemberBytes();
    void payloadWrittenDirectlyAndReadPlainlyAsMemberByMember_data();
    void payloadWrittenDirectlyAndReadPlainlyAsMemberByMember();
    void ptfRoundTrip();
    void saveWithoutFileNameWritesNothing();
    void failedSaveKeepsTheOldFile();
    void textsWithLineEndsAndControlCharactersRoundTrip_data();
    void textsWithLineEndsAndControlCharactersRoundTrip();
    void projectThatWouldNotOpenIsNotWritten_data();
    void projectThatWouldNotOpenIsNotWritten();
    void onlyTheProvenBytesGoUnproven_data();
    void onlyTheProvenBytesGoUnproven();
    void provenFileWrittenPieceByPiece_data();
    void provenFileWrittenPieceByPiece();
    void provenFileFailingKeepsTheOldFile_data();
    void provenFileFailingKeepsTheOldFile();
    void provenFileMakesItsMissingFolder();
    void provenBeginningIsNotProvenAgain_data();
    void provenBeginningIsNotProvenAgain();
    void namesProvenBeforeJoinTheirFolderCheck_data();
    void namesProvenBeforeJoinTheirFolderCheck();

    void upgrades_data();
    void upgrades();
    void laravelEmptyTranslationsMoveToEditorConfiguration_data();
    void laravelEmptyTranslationsMoveToEditorConfiguration();
    void laravelProjectFileKeepsOrMovesTheChoice_data();
    void laravelProjectFileKeepsOrMovesTheChoice();
    void refusals_data();
    void refusals();
    void corruptXmlNamesFileAndLine();
    void syntaxErrorWinsOverContentError();
    void corruptPtfNamesFile();
    void readingToleratesUnknownAndRepeatedElements();
    void frameworkIsFoundWhereverItStands_data();
    void frameworkIsFoundWhereverItStands();
    void oldArbProjectIsMarkedForUpgrade_data();
    void oldArbProjectIsMarkedForUpgrade();
    void deepNestingIsRefusedNamingTheFile_data();
    void deepNestingIsRefusedNamingTheFile();
    void treeReadLastGivesTheSameProject_data();
    void treeReadLastGivesTheSameProject();
    void translationsReadInOnePassAsMemberByMember_data();
    void translationsReadInOnePassAsMemberByMember();

    void xmlPayloadKeepsEveryMember();
    void translationsWithoutMemberPropertiesReadAndWriteAlike();
    void ptfPayloadRoundTrip();
    void payloadSizeLimit();
    void payloadItemLimit();
    void payloadRefusals_data();
    void payloadRefusals();
    void brokenPayloadIsQuotedShort();
    void xmlPayloadReadsOnlyElements();
    void xmlPayloadKeepsCarriageReturns();

private:
    QSharedPointer<Project> readFixtureCopy(const QString& name, QString* path = nullptr);
    /// A copy of roundtrip.lexon whose ID main:files.open holds a language the project does not
    /// have: a file that would not open, which a proof finds only where it reads that ID. Its
    /// bytes (empty where it could not be made), and the fixture's in sound.
    QByteArray foreignLanguageFixtureCopy(QString* path, QByteArray* sound);

    // Holds the files the tests write and is deleted with its contents when the test object goes.
    // Some tests compare its listing before and after a save, so nothing else may put files here
    // while they run.
    QTemporaryDir m_dir;
};

// Qt Test runs the slot of this name before all others and skips the tests when it fails, so they
// may rely on the folder, the data directory and the default prototypes being there.
void tst_ProjectFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setDataDirectory(QStringLiteral(LX_SOURCE_DIR "/data"));
    createDefaultPrototypes();
}

// Gives a project read from a private copy of the fixture, so that saving it never touches the
// test data. The result is null when the copy could not be made, while a file that cannot be read
// throws an Error. The copy keeps the fixture's name, so two calls with one name use the same
// file.
QSharedPointer<Project> tst_ProjectFile::readFixtureCopy(const QString& name, QString* path)
{
    const QString target = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so the copy an earlier test left under this
    // name has to go first.
    QFile::remove(target);
    if (!QFile::copy(fixtureDir + QLatin1Char('/') + name, target))
        return {};
    // Set before the file is read. The caller thus knows the path of the copy even when the
    // reading throws.
    if (path)
        *path = target;
    DataModelReader reader;
    // The reader dies with this function while the project lives on, so the project must not
    // depend on the reader that made it.
    return readProjectFile(reader, target);
}

// Starts from a project made in memory instead of one read from a file, so the defaults of each
// member show up in the output. A member that gets a new default, a new place or a new name
// changes these bytes.
void tst_ProjectFile::emptyProjectWritesEveryRootMember()
{
    DataModelReader reader;
    QSharedPointer<Project> project = reader.createProject(QStringLiteral("gettext"));
    const QString path = m_dir.filePath(QStringLiteral("empty.lexon"));
    // A project made in memory has no file name, and writeProjectXml() refuses to save without
    // one. The name ends up in the file too, as the filename element, which is why it has to be
    // "empty.lexon".
    project->filenameProperty()->setValueWithoutUndo(GFileName(path));
    DataModelWriter writer(project.get());
    writeProjectXml(writer);
    QCOMPARE(QString::fromUtf8(fileBytes(path)), QString::fromUtf8(emptyGettextProject));
}

// Reads the fixture, checks that the model holds what the file says and saves it over the copy it
// came from. The checks in between matter: a reader that dropped something and a writer that did
// not miss it would be caught there with a clearer message than a difference in bytes.
void tst_ProjectFile::xmlRoundTripIsByteIdentical()
{
    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    QCOMPARE(project->writeFormat(), ProjectWriteFormat::Xml);
    // The project keeps the canonical path, with symbolic links resolved. A temporary folder may
    // itself be reached through such a link, so the expected path is resolved in the same way.
    QCOMPARE(project->filenameProperty()->value().path(), QFileInfo(path).canonicalFilePath());
    QCOMPARE(languageCodes(project.get()), QStringList({"de-DE", "en-US"}));
    QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    QCOMPARE(urls(project.get(), QDir(m_dir.path())),
             QStringList({"main:de-DE=locale/de.po", "main:en-US=locale/en.po"}));
    QCOMPARE(project->sourceRootDir().path(), m_dir.path());
    // The folder and the IDs in it stand in tree order, with the folder "files" before the ID
    // "hello". The name "%d files" holds a blank and a percent sign, which have to come through
    // unchanged.
    QCOMPARE(treePaths(project.get()),
             QStringList({"main", "main/files", "main/files/%d files", "main/files/open", "main/hello"}));
    QCOMPARE(project->editorConfiguration()->customLanguages()->count(), 1);
    QCOMPARE(project->editorConfiguration()->copyTemplates()->count(), 2);
    QCOMPARE(project->editorConfiguration()->copyTemplates()->at(1)->value(), QStringLiteral("_(\"%1\")"));

    // Two plural entries of one language keep their order.
    auto* plural = static_cast<ConceptNode*>(project->findNode({"main", "files", "%d files"}));
    // The static_cast of a null pointer is still null, so this check also covers an ID that was
    // not found. The cast itself does not test the type; the path has to name an ID, not a folder.
    QVERIFY(plural);
    const QList<Translation*> german = plural->translationsForLanguage(QStringLiteral("de-DE"));
    // Three entries share one language and differ in their plural form. The forms "one" and
    // "other" have to stay at positions 1 and 2, since the file written below repeats the list in
    // its order.
    QCOMPARE(german.size(), 3);
    QCOMPARE(german.at(1)->pluralForm(), QStringLiteral("one"));
    QCOMPARE(german.at(2)->pluralForm(), QStringLiteral("other"));
    ValidateProjectVisitor().validate(project.get());

    DataModelWriter writer(project.get());
    writeProjectXml(writer);
    QCOMPARE(QString::fromUtf8(fileBytes(path)), QString::fromUtf8(fileBytes(fixtureDir + "/roundtrip.lexon")));
}

// Gives translations new texts and flags and expects the saved file to equal the fixture all the
// same, because these values belong to the message files of the framework. The second half checks
// that leaving them out has not damaged the model, and that a payload, which does need them, still
// gets them.
void tst_ProjectFile::xmlFileLeavesOutWhatTheTranslationFilesHold()
{
    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    auto* hello = static_cast<ConceptNode*>(project->findNode({"main", "hello"}));
    QVERIFY(hello);
    hello->findTranslation(QStringLiteral("de-DE"), QString())->setText(QStringLiteral("Hallo"), QString());
    hello->findTranslation(QStringLiteral("de-DE"), QString())->setSourceChanged(true, QStringLiteral("x"));
    // Texts kept compactly, without member properties, are what the writer leaves out
    // without copying them: each must still be there afterwards.
    auto* plural = static_cast<ConceptNode*>(project->findNode({"main", "files", "%d files"}));
    QVERIFY(plural);
    plural->translations()->at(1)->setTextWithoutUndo(QStringLiteral("eine Datei"));
    // Guards the premise of this part. If setting the text had made member properties for the
    // translation, the save would take the ordinary way and the compact one would go untested.
    QVERIFY(!plural->translations()->at(1)->hasMemberProperties());
    // Collects each text of each ID in tree order, so that the comparison after the save covers
    // the whole project and not just the two translations edited above.
    const auto texts = [&project] {
        QStringList result;
        for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
            for (int i = 0; i < id->translations()->count(); ++i)
                result << id->translations()->at(i)->text();
        }
        return result;
    };
    const QStringList before = texts();
    DataModelWriter writer(project.get());
    writeProjectXml(writer);
    const QByteArray written = fileBytes(path);
    QCOMPARE(written, fileBytes(fixtureDir + "/roundtrip.lexon"));
    QVERIFY(!written.contains("Hallo"));
    QVERIFY(!written.contains("eine Datei"));
    // These members are part of the nodes and do appear in a payload, as
    // xmlPayloadKeepsEveryMember() shows for the tree path and the parameters. In a project file
    // they have to be missing.
    QVERIFY(!written.contains("tree_path"));
    QVERIFY(!written.contains("<parameters"));
    QVERIFY(!written.contains("sort_id"));
    QCOMPARE(texts(), before);
    // A payload written next, on the same thread, holds the texts again.
    DataModelWriter payloadWriter(project.get());
    // A fresh writer on the same thread would show it if the state that leaves out texts during a
    // save were still in force after it. The German entry set above has to be in the payload with
    // its text.
    QVERIFY(writePropertiesFragment(payloadWriter, {plural}).contains(QStringLiteral("<text>eine Datei</text>")));
}

void tst_ProjectFile::streamedFileEqualsTheDocumentsBytes_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QStringList fixtures = projectFixtures();
    // A wrong data folder would give no rows, or only a few, and the test would pass having
    // compared next to nothing. The bound makes that a failure.
    QVERIFY(fixtures.size() > 5);
    for (const QString& fixture : std::as_const(fixtures)) {
        // An empty name means that the fixture is written as it was read. The row is labelled with
        // the path below the data folder, which tells apart files of the same name in different
        // folders.
        QTest::newRow(qPrintable(QDir(QStringLiteral(LX_TEST_DATA_DIR)).relativeFilePath(fixture)))
            << fixture << QString() << QString();
    }
    const QString roundtrip = fixtureDir + QStringLiteral("/roundtrip.lexon");
    // A carriage return that stood raw in XML would come back as a line feed, because a parser
    // normalises line ends. The writer has to store it in another way, and both routes have to
    // choose the same one.
    QTest::newRow("line ends") << roundtrip << "one\r\ntwo\r"
                               << "\rthree\nfour\r\n";
    QTest::newRow("white space only") << roundtrip << "hello"
                                      << " \t\n\x0b ";
    // The three characters take two, three and four bytes in UTF-8, and the last one is a
    // surrogate pair in a QString. A writer that escapes or encodes unit by unit could break it.
    // The markup characters and "]]>" test the escaping next to them.
    QTest::newRow("markup and wide characters") << roundtrip << "<&>\"'"
                                                << "\u00e4\u4e2d\U0001F600 ]]>";
    // XML 1.0 has no way to store this character, so the outcome expected from both routes is an
    // error, and the test compares the two messages.
    QTest::newRow("control character") << roundtrip << "hello"
                                       << "a\x0b";
}

// Writes the project once through the streaming writer and once through writtenThroughDocument(),
// and wants the same bytes or the same error from both. The file is then read by the plain reader
// and by the general one, which have to agree on the project.
void tst_ProjectFile::streamedFileEqualsTheDocumentsBytes()
{
    QFETCH(QString, fixture);
    QFETCH(QString, name);
    QFETCH(QString, description);

    DataModelReader reader;
    QSharedPointer<Project> project = readProjectFile(reader, fixture);
    QVERIFY(project);
    const QString path = m_dir.filePath(QStringLiteral("streamed.lexon"));
    // The rows share one target file. Without this, a save that silently wrote nothing could pass
    // with the bytes of the row before.
    QFile::remove(path);
    // The fixture was read in place here, not from a copy, so the project still names the file in
    // the test data. Giving it a path in the temporary folder keeps the save from overwriting the
    // fixture.
    project->filenameProperty()->setValueWithoutUndo(GFileName(path));
    if (!name.isEmpty()) {
        auto* hello = static_cast<ConceptNode*>(project->findNode({"main", "hello"}));
        QVERIFY(hello);
        hello->nameProperty()->setValueWithoutUndo(name);
        hello->descriptionProperty()->setValueWithoutUndo(description);
        // The nodes hold their paths, and changing the name property directly does not go through
        // the usual editing. The paths are brought up to date by hand before anything is written
        // or looked up.
        project->folderNode()->updateTreePaths(project.get());
    }

    QString expected;
    try {
        expected = QString::fromUtf8(writtenThroughDocument(project.get()));
    } catch (const Error& error) {
        expected = error.message();
    }
    DataModelWriter writer(project.get());
    const QString thrown = thrownMessage([&] { writeProjectXml(writer); });
    // Holds either the bytes of the file or the message of the error, as expected does. One
    // comparison thus covers rows that succeed and rows that fail, and a row that fails on one
    // route only shows up as a text against a message.
    const QString streamed = thrown == QLatin1String("<no error>") ? QString::fromUtf8(fileBytes(path)) : thrown;
    QCOMPARE(streamed, expected);
    // The messages were equal, so the row is done: no file was written that could be read back.
    if (thrown != QLatin1String("<no error>"))
        return;

    // Read back in its plain form, the file gives the project the general reader gives
    // (both sort what the writer was handed out of order).
    const QByteArray bytes = fileBytes(path);
    DataModelReader plainReader;
    const QSharedPointer<Project> plain = plainReader.readFromPlainXml(bytes, path);
    // readFromPlainXml() takes only the plain form of a file and gives no project for others. That
    // it takes this one means the writer's own output stays within the form the quick reader
    // knows.
    QVERIFY(plain);
    DataModelReader generalReader;
    const QSharedPointer<Project> general = readProjectFile(generalReader, path);
    QCOMPARE(treePaths(plain.get()), treePaths(general.get()));
    // Two projects cannot be compared directly, so each is written through the document again.
    // Members that treePaths() does not show, such as settings and translations, are covered in
    // this way.
    QCOMPARE(QString::fromUtf8(writtenThroughDocument(plain.get())),
             QString::fromUtf8(writtenThroughDocument(general.get())));
}

void tst_ProjectFile::treeWrittenInPiecesGivesTheSameBytes_data()
{
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::addColumn<QStringList>("badNames");

    // Pieces of one element leave every ID with translations to the walker; larger ones
    // gather runs of IDs and light folders, or a whole package's children.
    for (const qsizetype size : {1, 2, 4, 9, 40, 100000})
        QTest::newRow(qPrintable(QStringLiteral("pieces of %1").arg(size))) << size << QStringList();
    // Names XML cannot store, in a piece or in a folder the walker opens (heavier than a
    // piece of 9): the first in the file's order (listed first) is reported.
    QTest::newRow("bad ID in a piece") << qsizetype(9) << QStringList{"main/a/id03"};
    QTest::newRow("bad ID in a piece, then a bad folder") << qsizetype(9) << QStringList{"main/a/id03", "main/c"};
    // The folder x holds the folder y with ten IDs. Even without their translations that makes 1 +
    // 1 + 10 = 12, more than the piece size of 9, so x is opened by the walker, while the bad ID
    // further down stands in a piece.
    QTest::newRow("bad folder, then a bad ID in a piece") << qsizetype(9) << QStringList{"main/b/x", "main/c/id40"};
    QTest::newRow("bad IDs in two pieces") << qsizetype(9) << QStringList{"main/c/id02", "main/c/id40"};
}

// Builds a tree with long runs of IDs, nested and empty folders, writes it with the default piece
// size and then with that of the row, and wants equal bytes. With names that XML cannot store,
// both writes have to report the same error, whichever piece comes across its own first.
void tst_ProjectFile::treeWrittenInPiecesGivesTheSameBytes()
{
    QFETCH(qsizetype, pieceSize);
    QFETCH(QStringList, badNames);

    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    // Gives the ID an entry for both languages of the fixture. An ID whose languages differ from
    // those of the project is refused when the file is proven, which would hide what this test is
    // after.
    const auto id = [&](const QString& treePath) {
        return projectfixture::addId(project.get(), treePath.split(QLatin1Char('/')), codes);
    };
    // The number is padded to two digits, so the fourth ID is "id03". The rows name bad nodes in
    // this spelling, and an unpadded "id3" would not be found.
    for (int i = 0; i < 30; ++i)
        id(QStringLiteral("main/a/id%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 10; ++i)
        id(QStringLiteral("main/b/x/y/id%1").arg(i));
    for (int i = 0; i < 5; ++i)
        id(QStringLiteral("main/b/k%1").arg(i));
    // A folder without children has no end of a list to hang a piece on, so it is worth a case of
    // its own. The last check of this test looks for its name in the bytes.
    treefixture::addNode<FolderNode>(project.get(), {"main", "b", "empty"});
    for (int i = 0; i < 60; ++i) {
        ConceptNode* node = id(QStringLiteral("main/c/id%1").arg(i, 2, 10, QLatin1Char('0')));
        // Nine of the sixty IDs, numbers 0, 7 and so on up to 56, get one more translation. Pieces
        // of a fixed size then end after different numbers of IDs.
        if (i % 7 == 0)
            projectfixture::addTranslation(node, QStringLiteral("de-DE"), QStringLiteral("n"), QStringLiteral("one"));
    }
    for (int i = 0; i < 20; ++i)
        id(QStringLiteral("main/top%1").arg(i));
    for (const QString& bad : badNames) {
        TreeNode* node = project->findNode(bad.split(QLatin1Char('/')));
        QVERIFY2(node, qPrintable(bad));
        // Appends U+0001, which XML cannot store, and leaves the rest of the name readable, so
        // that the message can be checked for it. With two bad names the second path is still
        // found, since it does not lead through the first node.
        node->nameProperty()->setValueWithoutUndo(node->name() + QChar(1));
    }
    project->folderNode()->updateTreePaths(project.get());

    // The copy of the fixture still stands at this path. It is removed so that the bytes read
    // afterwards can only come from the write, and so that a failed write can be seen to leave no
    // file.
    QFile::remove(path);
    DataModelWriter whole(project.get());
    const QString wholeError = thrownMessage([&] { writeProjectXml(whole); });
    const QByteArray wholeBytes = fileBytes(path);
    // Errors are expected in exactly the rows that list bad names. Without this check, two writes
    // that failed for an unrelated reason would agree with each other and pass.
    QVERIFY2((wholeError == QLatin1String("<no error>")) == badNames.isEmpty(), qPrintable(wholeError));

    QFile::remove(path);
    DataModelWriter inPieces(project.get());
    inPieces.setPieceSize(pieceSize);
    // For rows without bad names this asks for no error; for the others it asks for the same
    // message, and so the same node, as in the first write.
    QCOMPARE(thrownMessage([&] { writeProjectXml(inPieces); }), wholeError);
    if (!badNames.isEmpty()) {
        // Takes the part after the last slash, "id03" for "main/a/id03". The message has to name
        // the node that stands first in the file, not the one whose piece was finished first.
        QVERIFY(wholeError.contains(badNames.first().section(QLatin1Char('/'), -1)));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(QString::fromUtf8(fileBytes(path)), QString::fromUtf8(wholeBytes));
    QVERIFY(wholeBytes.contains("<name>empty</name>"));
}

namespace {

/// An ID weighs one and its translations, a folder one and its children, worked out node by node.
qsizetype weightNodeByNode(const TreeNode* node, QHash<const FolderNode*, qsizetype>& folders)
{
    // An ID with two translations weighs 3. Nothing below the translations is counted.
    if (const auto* id = dynamic_cast<const ConceptNode*>(node))
        return 1 + id->translations()->count();
    // Whatever is not an ID is taken for a folder, and packages come this way too. The cast is not
    // checked, so the tree handed in may hold only IDs and folders.
    const auto* folder = dynamic_cast<const FolderNode*>(node);
    qsizetype result = 1;
    for (int i = 0; i < folder->children()->count(); ++i)
        result += weightNodeByNode(folder->children()->at(i), folders);
    // Entered once the children are summed, so the map holds finished weights, the root's
    // included. A folder with a single ID of two translations is entered with 1 + 3 = 4.
    folders.insert(folder, result);
    return result;
}

} // namespace

void tst_ProjectFile::treeWeighedOnThreadsAsNodeByNode_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("emptyFolders");

    QStringList flat;
    // A single package with 1500 children and no folder below it: all the weight lies in one long
    // list.
    for (int i = 0; i < 1500; ++i)
        flat.append(QStringLiteral("main/id%1").arg(i));
    QTest::newRow("flat") << flat << QStringList();

    // Folders of fewer and of more children than go to the threads, chains of single
    // folders, empty folders, IDs beside folders.
    QStringList nested;
    QStringList empty;
    for (int i = 0; i < 40; ++i) {
        const QString folder = QStringLiteral("main/f%1").arg(i, 2, 10, QLatin1Char('0'));
        // The number of subfolders runs from 0 to 8 and that of the IDs in each from 1 to 23.
        // Folder f10 with i = 10, for example, has one subfolder, s0, with (10 + 0) % 23 + 1 = 11
        // IDs.
        for (int j = 0; j < i % 9; ++j) {
            for (int k = 0; k <= (i + j) % 23; ++k)
                nested.append(folder + QStringLiteral("/s%1/id%2").arg(j).arg(k));
        }
        if (i % 4 == 0) {
            // Four folders, each the only way to the next, lead to a single ID. On the line after
            // it, an empty folder is set beside that chain within "a".
            nested.append(folder + QStringLiteral("/a/b/c/d/id"));
            empty.append(folder + QStringLiteral("/a/empty"));
        }
        if (i % 6 == 0)
            empty.append(QStringLiteral("main/empty%1").arg(i));
        nested.append(QStringLiteral("main/top%1").arg(i));
    }
    QTest::newRow("nested") << nested << empty;

    // Two children a folder, nine deep: every folder below the package weighed on one thread.
    QStringList narrow;
    // The nine bits of i, highest first, choose between b0 and b1 on each level, so the 512 IDs
    // fill a complete binary tree. For i = 5, which is 000000101, the path is
    // main/b0/b0/b0/b0/b0/b0/b1/b0/b1/id.
    for (int i = 0; i < 512; ++i) {
        QString path = QStringLiteral("main");
        for (int bit = 8; bit >= 0; --bit)
            path += QStringLiteral("/b%1").arg((i >> bit) & 1);
        narrow.append(path + QStringLiteral("/id"));
    }
    QTest::newRow("narrow") << narrow << QStringList();
    QTest::newRow("few") << QStringList{"main/x/one", "main/two"} << QStringList{"main/y"};
}

// Compares weighTree() with the plain recursion of weightNodeByNode(). Each weight it gives has to
// be right, and it may leave out folders only where no writer would ask for them. At the end the
// tree is written with the default pieces and as one piece.
void tst_ProjectFile::treeWeighedOnThreadsAsNodeByNode()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, emptyFolders);

    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    for (const QString& id : std::as_const(ids))
        projectfixture::addId(project.get(), id.split(QLatin1Char('/')), codes);
    for (const QString& folder : std::as_const(emptyFolders))
        treefixture::addNode<FolderNode>(project.get(), folder.split(QLatin1Char('/')));
    project->folderNode()->updateTreePaths(project.get());

    QHash<const FolderNode*, qsizetype> expected;
    const qsizetype total = weightNodeByNode(project->folderNode(), expected);
    // The bound says which folders a writer would open. With 0 that is every folder, as each
    // weighs at least 1; with 30 it is the larger ones; with 2048 only the top of a big tree, or
    // nothing in a small one.
    for (const qsizetype keptAbove : {qsizetype(0), qsizetype(30), qsizetype(2048)}) {
        const TreeWeights weights = weighTree(project->folderNode(), keptAbove);
        QCOMPARE(weights.total, total);
        QVERIFY(weights.folders.contains(project->folderNode()));
        // Walks the weights that were given, not the ones expected, since the map may be
        // incomplete by design. Whether it is complete enough is the matter of the loop after this
        // one.
        for (auto it = weights.folders.cbegin(); it != weights.folders.cend(); ++it) {
            QVERIFY(expected.contains(it.key()));
            QCOMPARE(it.value(), expected.value(it.key()));
        }
        // Whatever a writer that opens the folders heavier than keptAbove asks for.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const TreeNodeList* children = it.key()->children();
            // A folder no heavier than keptAbove goes into a piece whole, so nobody asks for the
            // weights of its children. Above the bound the writer has to decide for each child
            // folder whether to open it, and so needs its weight. The bound stands in the loop's
            // condition, which ends the loop at once for light folders.
            for (int i = 0; it.value() > keptAbove && i < children->count(); ++i) {
                // IDs are passed over, because the map has folders only. The path in the failure
                // message tells which folder has no weight.
                if (const auto* child = dynamic_cast<const FolderNode*>(children->at(i)))
                    QVERIFY2(weights.folders.contains(child), qPrintable(child->treePath().join(QLatin1Char('/'))));
            }
        }
    }

    // The tree cut by these weights gives the bytes of one piece.
    const auto written = [&](qsizetype pieceSize) {
        QFile::remove(path);
        DataModelWriter writer(project.get());
        // Zero stands for leaving the writer's own piece size in force. The other call passes the
        // largest int, which no tree here reaches, so the whole tree stays in one piece.
        if (pieceSize > 0)
            writer.setPieceSize(pieceSize);
        writeProjectXml(writer);
        return fileBytes(path);
    };
    QCOMPARE(QString::fromUtf8(written(0)), QString::fromUtf8(written(std::numeric_limits<int>::max())));
}

void tst_ProjectFile::nodesWrittenDirectlyGiveTheMemberByMemberBytes_data()
{
    // An empty node means that the fixture is written unedited, and a piece size of 0 leaves the
    // writer's default. For folders the description and comment columns are not used.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<qsizetype>("pieceSize");

    const QStringList fixtures = projectFixtures();
    QVERIFY(fixtures.size() > 5);
    for (const QString& fixture : std::as_const(fixtures)) {
        QTest::newRow(qPrintable(QDir(QStringLiteral(LX_TEST_DATA_DIR)).relativeFilePath(fixture)))
            << fixture << QString() << QString() << QString() << QString() << qsizetype(0);
    }
    const QString roundtrip = fixtureDir + QStringLiteral("/roundtrip.lexon");
    const QString id = QStringLiteral("main/hello");
    const QString folder = QStringLiteral("main/files");
    QTest::newRow("ID: plain texts") << roundtrip << id << "hi"
                                     << "a-description"
                                     << "a-comment" << qsizetype(0);
    QTest::newRow("ID: texts with spaces and markup") << roundtrip << id << "a b"
                                                      << "<&>\"' ]]>"
                                                      << "say \"hi\"" << qsizetype(0);
    QTest::newRow("ID: wide characters") << roundtrip << id << "\u00e4"
                                         << "\u4e2d"
                                         << "\U0001F600" << qsizetype(0);
    QTest::newRow("ID: line ends") << roundtrip << id << "a\r\nb"
                                   << "\r"
                                   << "x\ny" << qsizetype(0);
    // Text of nothing but white space is easily lost: a reader may take it for indentation, and a
    // writer may take it for an empty element. Both ways of writing have to treat it alike.
    QTest::newRow("ID: white space only") << roundtrip << id << "hello"
                                          << " \t\n"
                                          << " " << qsizetype(0);
    QTest::newRow("ID: control character") << roundtrip << id << "hello" << QString() << "a\x0b" << qsizetype(0);
    QTest::newRow("folder: markup and wide characters")
        << roundtrip << folder << "<f\u00e4>" << QString() << QString() << qsizetype(0);
    QTest::newRow("folder: control character")
        << roundtrip << folder << "f\x01" << QString() << QString() << qsizetype(0);
    // With pieces of one element the IDs fall to the walker instead of being gathered into pieces.
    // The direct way of writing nodes has to hold there as well.
    QTest::newRow("ID in pieces of one") << roundtrip << id << "a&b"
                                         << "\u00e4"
                                         << "c" << qsizetype(1);
    QTest::newRow("folder in pieces of one") << roundtrip << folder << "f g" << QString() << QString() << qsizetype(1);
}

// Writes the same project twice, first with the walk over every member and then with the direct
// output for nodes, and compares bytes or messages. The walk is the measure, so a member added to
// a node type but forgotten in the direct way shows up here.
void tst_ProjectFile::nodesWrittenDirectlyGiveTheMemberByMemberBytes()
{
    QFETCH(QString, fixture);
    QFETCH(QString, node);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, comment);
    QFETCH(qsizetype, pieceSize);

    DataModelReader reader;
    QSharedPointer<Project> project = readProjectFile(reader, fixture);
    QVERIFY(project);
    const QString path = m_dir.filePath(QStringLiteral("direct.lexon"));
    // The fixtures are read in place, so the project has to be given a path in the temporary
    // folder before the first save.
    project->filenameProperty()->setValueWithoutUndo(GFileName(path));
    if (!node.isEmpty()) {
        TreeNode* edited = project->findNode(node.split(QLatin1Char('/')));
        QVERIFY(edited);
        edited->nameProperty()->setValueWithoutUndo(name);
        // A folder gets only its name changed. The dynamic_cast gives null for it, and the
        // description and comment of the row are left alone.
        if (auto* edit = dynamic_cast<ConceptNode*>(edited)) {
            edit->descriptionProperty()->setValueWithoutUndo(description);
            edit->commentProperty()->setValueWithoutUndo(comment);
        }
        project->folderNode()->updateTreePaths(project.get());
    }

    // The same bytes, or the same error, as the walk over every member.
    const auto written = [&](bool direct) {
        // Both calls write to the same path. Removing the file first keeps the second call from
        // reading the result of the first.
        QFile::remove(path);
        DataModelWriter writer(project.get());
        writer.setWritesNodesDirectly(direct);
        if (pieceSize > 0)
            writer.setPieceSize(pieceSize);
        const QString thrown = thrownMessage([&] { writeProjectXml(writer); });
        return thrown == QLatin1String("<no error>") ? QString::fromUtf8(fileBytes(path)) : thrown;
    };
    const QString memberByMember = written(false);
    QCOMPARE(written(true), memberByMember);
    // Makes sure that the rows with a control character really end in a refusal. Equal results
    // alone would also come from two writes that both let the character through. U+0001 stands in
    // a folder's name and U+000B in an ID's comment, so those two places are looked at.
    if (!node.isEmpty() && (name.contains(QChar(1)) || comment.contains(QChar(0x0b))))
        QVERIFY2(memberByMember.contains(QLatin1String("XML cannot store")), qPrintable(memberByMember));
}

void tst_ProjectFile::payloadWrittenDirectlyAndReadPlainlyAsMemberByMember_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("madeMembers");
    // An empty text tells the test to leave the texts as the fixture has them; the flags and sort
    // IDs are set in every row.
    QTest::newRow("as the fixture holds them") << QString() << false;
    QTest::newRow("texts, states and members made") << QStringLiteral("a & <b> \"c\" 'd'") << true;
    QTest::newRow("line ends and a tab") << QStringLiteral("a\r\nb\tc\n") << false;
    QTest::newRow("a character XML cannot store") << QStringLiteral("x\x01") << false;
}

// Does for clipboard payloads what the test above does for files, and then reads the payload back
// in two ways. Texts and states are part of a payload, so they are varied here.
void tst_ProjectFile::payloadWrittenDirectlyAndReadPlainlyAsMemberByMember()
{
    QFETCH(QString, text);
    QFETCH(bool, madeMembers);
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"));
    QVERIFY(project);
    const QList<ConceptNode*> ids = collectConceptNodes(project->folderNode());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        PropertyListT<Translation>* translations = ids.at(i)->translations();
        for (int j = 0; j < translations->count(); ++j) {
            Translation* translation = translations->at(j);
            // Asking for the text property makes the member properties of this translation. Only
            // entries at even positions get them, so one list mixes translations with and without
            // them, and the writer has to switch between the two within it.
            if (madeMembers && j % 2 == 0)
                translation->textProperty();
            // The position is appended, so no two entries of one ID have the same text and a
            // mix-up of neighbours would show.
            if (!text.isEmpty())
                translation->setTextWithoutUndo(text + QString::number(j));
            // The position decides the states, which gives several combinations in one list: entry
            // 0 is changed but not approved, entry 1 approved but not changed, entry 2 neither,
            // entry 3 both.
            translation->setSourceChangedWithoutUndo(j % 3 == 0);
            translation->setSortIdWithoutUndo(j);
            translation->setApprovedWithoutUndo(j % 2 == 1);
        }
    }
    const TreeNodeList* packages = project->folderNode()->children();
    QList<Property*> nodes;
    // The payload is made of the packages and not of the root folder, since a payload is a list of
    // nodes that are to be put somewhere else.
    for (int i = 0; i < packages->count(); ++i)
        nodes.append(packages->at(i));

    // The same bytes, or the same error, as the walk over every member.
    const auto written = [&](bool direct) {
        DataModelWriter writer(project.get());
        writer.setWritesNodesDirectly(direct);
        QString payload;
        const QString thrown = thrownMessage([&] { payload = writePropertiesFragment(writer, nodes); });
        return thrown == QLatin1String("<no error>") ? payload : thrown;
    };
    const QString payload = written(false);
    QCOMPARE(written(true), payload);
    // The row with U+0001 ends here. Both ways gave the same text, and this makes sure that it is
    // the refusal and not a payload.
    if (text.contains(QChar(1))) {
        QVERIFY2(payload.contains(QLatin1String("XML cannot store")), qPrintable(payload));
        return;
    }

    // The reader of this program's own bytes and the general one (which a declaration in
    // front leaves it to) make the same nodes: written again, they give the payload.
    const auto readAndWritten = [&](const QByteArray& bytes) {
        DataModelReader reader;
        QList<Property*> read;
        // These shared pointers own the nodes read, while the list handed to the writer has bare
        // pointers. They have to stay until the writing is over.
        const QList<QSharedPointer<Property>> objects = reader.readNodesFromData(project.get(), bytes);
        for (const QSharedPointer<Property>& object : objects)
            read.append(object.get());
        DataModelWriter writer(project.get());
        return writePropertiesFragment(writer, read);
    };
    QCOMPARE(readAndWritten(payload.toUtf8()), payload);
    // The declaration changes nothing in the content but makes the bytes differ from what the
    // program writes itself, which sends them through the general reader.
    QCOMPARE(readAndWritten("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + payload.toUtf8()), payload);
}

// Saves the project as PTF, reads it, saves it as XML and as PTF again. The XML has to equal the
// fixture and the second PTF the first, so neither form may lose what the other holds.
void tst_ProjectFile::ptfRoundTrip()
{
    QString xmlPath;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &xmlPath);
    QVERIFY(project);
    const QString ptfPath = m_dir.filePath(QStringLiteral("roundtrip-ptf.lexon"));
    project->filenameProperty()->setValueWithoutUndo(GFileName(ptfPath));
    ProjectPtfWriter ptfWriter(project.get());
    writeProjectPtf(ptfWriter);
    const QByteArray ptf = fileBytes(ptfPath);
    // The header names the type of the record and its schema number, and the reader recognises the
    // form by it. On failure the first 60 bytes are shown instead of the whole file.
    QVERIFY2(ptf.startsWith("!ptf-1 lexonedit_project schema=1"), ptf.left(60).constData());
    // Default-valued members of nodes and translations are left out.
    QVERIFY(!ptf.contains("source_changed"));

    DataModelReader reader;
    QSharedPointer<Project> reread = readProjectFile(reader, ptfPath);
    // The project remembers the form it was read from, so that a later save can keep to it.
    QCOMPARE(reread->writeFormat(), ProjectWriteFormat::Ptf);
    QCOMPARE(treePaths(reread.get()), treePaths(project.get()));
    QCOMPARE(urls(reread.get(), QDir(m_dir.path())), urls(project.get(), QDir(m_dir.path())));
    ValidateProjectVisitor().validate(reread.get());

    // Written back as XML under the original name, the PTF project gives the fixture.
    reread->filenameProperty()->setValueWithoutUndo(GFileName(xmlPath));
    DataModelWriter writer(reread.get());
    writeProjectXml(writer);
    QCOMPARE(QString::fromUtf8(fileBytes(xmlPath)), QString::fromUtf8(fileBytes(fixtureDir + "/roundtrip.lexon")));
    // A second PTF save of an unchanged project gives the same bytes.
    reread->filenameProperty()->setValueWithoutUndo(GFileName(ptfPath));
    ProjectPtfWriter again(reread.get());
    writeProjectPtf(again);
    QCOMPARE(fileBytes(ptfPath), ptf);
}

// A project that was never saved has no file name. Both writers have to say so before they create
// anything, which the listing of the folder before and after confirms.
void tst_ProjectFile::saveWithoutFileNameWritesNothing()
{
    DataModelReader reader;
    QSharedPointer<Project> project = reader.createProject(QStringLiteral("gettext"));
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    DataModelWriter writer(project.get());
    QCOMPARE(thrownMessage([&] { writeProjectXml(writer); }), QStringLiteral("No filename set on project"));
    ProjectPtfWriter ptfWriter(project.get());
    QCOMPARE(thrownMessage([&] { writeProjectPtf(ptfWriter); }), QStringLiteral("No filename set on project"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void tst_ProjectFile::failedSaveKeepsTheOldFile()
{
    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    const QByteArray old = fileBytes(path);
    // The project has to differ from the file. A save of the bytes already on disk may be left out
    // altogether, and then the write that is meant to fail would not take place.
    project->editorConfiguration()->machineTranslationContextProperty()->setValueWithoutUndo(QStringLiteral("changed"));
    {
        // The write fails part-way, as on a full disk.
        FileSizeLimit limit(64);
        // The limit of 64 bytes holds until the end of this block and is far below the size of
        // either form. Both writers run into it; outside the block files can be written as before.
        DataModelWriter writer(project.get());
        QVERIFY(thrownMessage([&] { writeProjectXml(writer); }).startsWith(QStringLiteral("Failed to write")));
        ProjectPtfWriter ptfWriter(project.get());
        QVERIFY(thrownMessage([&] { writeProjectPtf(ptfWriter); }).startsWith(QStringLiteral("Failed to write")));
    }
    // Two failed saves in a row, and the file still has its first content. That only works if the
    // new bytes go to a file of their own and replace the old one at the very end.
    QCOMPARE(fileBytes(path), old);
}

void tst_ProjectFile::upgrades_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("framework");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("paths");

    // The rows for the old layouts describe the same small project in the form of different
    // versions, and after the upgrade all of them have to show these nodes.
    const QStringList converted{"main", "main/hello", "main/menu", "main/menu/open"};
    const QStringList twoUrls{"main:de-DE=locale/de.po", "main:en-US=locale/en.po"};
    QTest::newRow("no version: ngx-translate")
        << "upgrade-noversion.lexon"
        << "ngx-translate" << QStringList({"de-DE", "en-US"})
        << QStringList({"main:de-DE=i18n/de.json", "main:en-US=i18n/en.json"}) << converted;
    QTest::newRow("1.0: translation files") << "upgrade-1.0.lexon"
                                            << "gettext" << QStringList({"de-DE", "en-US"}) << twoUrls << converted;
    QTest::newRow("1.1: languages with files") << "upgrade-1.1.lexon"
                                               << "gettext" << QStringList({"de-DE", "en-US"}) << twoUrls << converted;
    QTest::newRow("1.2: languages with files") << "upgrade-1.2.lexon"
                                               << "gettext" << QStringList({"de-DE", "en-US"}) << twoUrls << converted;
    // Three parts or no number at all: read as they are, in the current layout.
    QTest::newRow("1.2.0 is no 1.2") << "upgrade-1.2.0.lexon"
                                     << "gettext" << QStringList({"de-DE"}) << QStringList({"app:de-DE=de.po"})
                                     << QStringList({"app", "app/hello"});
    QTest::newRow("letters") << "upgrade-letters.lexon"
                             << "gettext" << QStringList({"de-DE"}) << QStringList({"app:de-DE=de.po"})
                             << QStringList({"app", "app/hello"});
}

// Reads a file in an old layout and checks that the project has the shape of a current one. The
// project is validated as well, since an upgrade could give the right paths and still break a rule
// for the tree.
void tst_ProjectFile::upgrades()
{
    QFETCH(QString, fixture);
    QFETCH(QString, framework);
    QFETCH(QStringList, languages);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, paths);

    QSharedPointer<Project> project = readFixtureCopy(fixture);
    QVERIFY(project);
    QCOMPARE(project->frameworkProperty()->value(), framework);
    QCOMPARE(languageCodes(project.get()), languages);
    // QFETCH has declared a local variable named urls, which hides the function of that name. The
    // leading colons reach the function.
    QCOMPARE(::urls(project.get(), QDir(m_dir.path())), urls);
    QCOMPARE(treePaths(project.get()), paths);
    // The first child of the root has to be a package. In the old layouts the conversion has to
    // put the nodes below one.
    QVERIFY(project->folderNode()->children()->at(0)->isPackage());
    ValidateProjectVisitor().validate(project.get());
}

void tst_ProjectFile::laravelEmptyTranslationsMoveToEditorConfiguration_data()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<QString>("emptyTranslations");
    QTest::addColumn<QString>("expected");
    QTest::newRow("remove") << "laravel"
                            << "remove"
                            << "false";
    QTest::newRow("keep") << "laravel"
                          << "keep"
                          << "true";
    // The framework's name is compared as it stands, without trimming. With a blank in front it
    // isn't Laravel, so the old choice is not moved and the setting keeps the value true.
    QTest::newRow("leading space is another framework") << " laravel"
                                                        << "remove"
                                                        << "true";
}

// Works on the document alone, without a reader or a project. The setting starts as true, so the
// value false can come only from the old emptyTranslations element with "remove".
void tst_ProjectFile::laravelEmptyTranslationsMoveToEditorConfiguration()
{
    QFETCH(QString, framework);
    QFETCH(QString, emptyTranslations);
    QFETCH(QString, expected);
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<lexonedit_project version=\"1.3\"><framework>%1</framework>"
                                               "<editor_configuration><save_empty_translations>true"
                                               "</save_empty_translations></editor_configuration>"
                                               "<configuration><emptyTranslations>%2</emptyTranslations>"
                                               "</configuration></lexonedit_project>")
                                    .arg(framework, emptyTranslations)));
    upgradeProjectDom(document);
    QCOMPARE(document.documentElement()
                 .firstChildElement(QStringLiteral("editor_configuration"))
                 .firstChildElement(QStringLiteral("save_empty_translations"))
                 .text(),
             expected);
}

void tst_ProjectFile::laravelProjectFileKeepsOrMovesTheChoice_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("saveEmpty");
    QTest::newRow("old choice to drop them") << "<emptyTranslations>remove</emptyTranslations>" << false;
    QTest::newRow("old choice to keep them") << "<emptyTranslations>keep</emptyTranslations>" << true;
    QTest::newRow("no old choice") << "<format>php-tree</format>" << true;
}

// A Laravel project file of this version is read like any other; one that still holds the
// old choice to drop empty translations has it moved into the editor configuration.
void tst_ProjectFile::laravelProjectFileKeepsOrMovesTheChoice()
{
    // The file is made from the empty gettext project by replacing its framework and its format
    // element. The template says true for saving empty translations, so the false expected in the
    // first row has to come from the old choice.
    QFETCH(QString, configuration);
    QFETCH(bool, saveEmpty);
    QString text = QString::fromUtf8(emptyGettextProject);
    text.replace(QLatin1String("<framework>gettext</framework>"), QLatin1String("<framework>laravel</framework>"));
    text.replace(QLatin1String("<format>plaintext-msgid</format>"), configuration);
    const QString path = m_dir.filePath(QStringLiteral("laravel.lexon"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    // The bytes may still be in the buffer of the QFile, and the reader opens the path anew.
    // Closing the file first hands them over.
    file.close();
    DataModelReader reader;
    const QSharedPointer<Project> project = readProjectFile(reader, path);
    QVERIFY(project);
    QCOMPARE(project->editorConfiguration()->saveEmptyTranslationsProperty()->value(), saveEmpty);
}

void tst_ProjectFile::refusals_data()
{
    QTest::addColumn<QByteArray>("content");
    // A "%1" in the message stands for the path of the file, which is known only when the test
    // runs.
    QTest::addColumn<QString>("message");

    const QString newer =
        QStringLiteral("This file cannot be loaded because it was created with a newer version of LexonEdit");
    const QString reactIntl = QStringLiteral(
        "LexonEdit no longer supports the framework type used in this file.\nPlease downgrade to LexonEdit version "
        "2.9.2 or older, or use project type \"React formatjs extract\"!");
    const QString vueSfc = QStringLiteral(
        "LexonEdit no longer supports the translation of \"single file component\" vue files.\nPlease downgrade to "
        "LexonEdit version 3.0.1 or older, or use vue-i18n JSON files!");
    const QString notProject = QStringLiteral("'%1' is not a LexonEdit project file");

    // The framework in this file is refused as well, with a message of its own. That the message
    // about the version comes out shows that the version is checked first: a newer program may
    // have given the framework's name another meaning.
    QTest::newRow("newer version, before the framework")
        << QByteArray("<lexonedit_project version=\"1.4\"><framework>vue-sfc</framework></lexonedit_project>") << newer;
    // With three parts the version counts as newer than 1.3, not as equal to it.
    QTest::newRow("1.3.0 is newer than 1.3")
        << QByteArray("<lexonedit_project version=\"1.3.0\"><framework>gettext</framework></lexonedit_project>")
        << newer;
    // Here the blanks around the name are trimmed before the refused frameworks are looked up,
    // unlike in the upgrade for Laravel.
    QTest::newRow("vue-sfc with blanks") << QByteArray(
        "<lexonedit_project version=\"1.3\"><framework> vue-sfc </framework></lexonedit_project>")
                                         << vueSfc;
    // The version 1.1 would call for an upgrade. The refusal of the framework has to come out all
    // the same.
    QTest::newRow("react-intl, old layout")
        << QByteArray("<lexonedit_project version=\"1.1\"><framework>react-intl</framework></lexonedit_project>")
        << reactIntl;
    QTest::newRow("react-intl compiler plug-in")
        << QByteArray("<lexonedit_project version=\"1.3\"><framework>jscompiler-plugin-react-intl</framework>"
                      "</lexonedit_project>")
        << reactIntl;
    QTest::newRow("foreign root") << QByteArray("<?xml version=\"1.0\"?><project/>") << notProject;
    QTest::newRow("ptf of a newer schema")
        << QByteArray("!ptf-1 lexonedit_project schema=2\n{\n\tframework=gettext\n}\n")
        << QStringLiteral("This file was created with a newer version of LexonEdit");
    QTest::newRow("ptf of another type") << QByteArray("!ptf-1 folder_node schema=1\n{\n\tname=a\n}\n") << notProject;
    QTest::newRow("ptf without framework")
        << QByteArray("!ptf-1 lexonedit_project schema=1\n{\n\tprimary_language=de\n}\n")
        << QStringLiteral("'%1' is missing its framework");
    // The framework is a record instead of a text. The file is well-formed PTF, so the refusal has
    // to come from the check of the member's type and not from the parser.
    QTest::newRow("ptf with a record for framework")
        << QByteArray("!ptf-1 lexonedit_project schema=1\n{\n\tframework={\n\t}\n}\n")
        << QStringLiteral("'%1' is not a valid LexonEdit project file");
    QTest::newRow("unknown framework") << QByteArray(
        "<lexonedit_project version=\"1.3\"><framework>no-such-framework</framework></lexonedit_project>")
                                       << QStringLiteral("Unknown framework 'no-such-framework'");
}

// Writes the bytes of the row to a file and compares the whole message with the expected one.
// Comparing all of it, and not only a part, pins the wording the user sees.
void tst_ProjectFile::refusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("refused.lexon"));
    QVERIFY(writeBytes(path, content));
    DataModelReader reader;
    QCOMPARE(thrownMessage([&] { readProjectFile(reader, path); }), message.replace(QLatin1String("%1"), path));
}

void tst_ProjectFile::corruptXmlNamesFileAndLine()
{
    const QString path = m_dir.filePath(QStringLiteral("corrupt.lexon"));
    QVERIFY(writeBytes(path,
                       "<lexonedit_project version=\"1.3\">\n<framework>gettext</framework>\n<languages>\n"
                       "</lexonedit_project>\n"));
    DataModelReader reader;
    try {
        readProjectFile(reader, path);
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("XML parser error: ")), qPrintable(error.message()));
        QVERIFY(error.message().endsWith(QStringLiteral(" (line 4)")));
        QCOMPARE(error.fileName(), path);
        QCOMPARE(error.lineNumber(), 4);
    }

    const QString missing = m_dir.filePath(QStringLiteral("missing.lexon"));
    // The same reader is used after it has failed once, so a failure must not leave it unusable.
    // The path of a file that does not exist is part of the message.
    QCOMPARE(thrownMessage([&] { readProjectFile(reader, missing); }),
             QStringLiteral("Failed to open file '%1'").arg(missing));
}

void tst_ProjectFile::syntaxErrorWinsOverContentError()
{
    // The content error comes first in the file; the file is still refused as corrupt XML.
    const QString path = m_dir.filePath(QStringLiteral("corrupt-late.lexon"));
    QVERIFY(writeBytes(path,
                       "<lexonedit_project version=\"1.3\">\n<framework>gettext</framework>\n"
                       "<languages><lingo/></languages>\n<primary_language>de</primary_language>\n"
                       "<languages>\n</lexonedit_project>\n"));
    DataModelReader reader;
    try {
        readProjectFile(reader, path);
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("XML parser error: ")), qPrintable(error.message()));
        QCOMPARE(error.lineNumber(), 6);
        QCOMPARE(error.fileName(), path);
    }
}

void tst_ProjectFile::corruptPtfNamesFile()
{
    const QString path = m_dir.filePath(QStringLiteral("corrupt-ptf.lexon"));
    // The list opened by "languages=[" meets a closing brace. The message gets a prefix of its own
    // for PTF, and the error names the file.
    QVERIFY(writeBytes(path, "!ptf-1 lexonedit_project schema=1\n{\n\tframework=gettext\n\tlanguages=[\n}\n"));
    DataModelReader reader;
    try {
        readProjectFile(reader, path);
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("project file error: ")), qPrintable(error.message()));
        QCOMPARE(error.fileName(), path);
    }
}

// Shows where the reader is lenient and where it is not. Unknown members are skipped, the first of
// two equal elements counts and blanks around a flag are ignored. An unknown element within a list
// is an error, since passing over it would silently drop an entry.
void tst_ProjectFile::readingToleratesUnknownAndRepeatedElements()
{
    const QString path = m_dir.filePath(QStringLiteral("tolerant.lexon"));
    QVERIFY(writeBytes(path,
                       "<lexonedit_project version=\"1.3\"><framework>gettext</framework>"
                       "<framework>resx</framework><!-- a comment -->"
                       "<editor_configuration><no_such_member>x</no_such_member>"
                       "<save_empty_translations> true </save_empty_translations>"
                       "<translation_order>keep_original</translation_order></editor_configuration>"
                       "<primary_language>de</primary_language></lexonedit_project>"));
    DataModelReader reader;
    QSharedPointer<Project> project = readProjectFile(reader, path);
    QCOMPARE(project->frameworkProperty()->value(), QStringLiteral("gettext"));
    QCOMPARE(project->editorConfiguration()->translationOrder(), int(EditorConfiguration::KeepOriginal));
    QVERIFY(project->editorConfiguration()->saveEmptyTranslationsProperty()->value());
    QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("de"));

    // The same reader and the same path are used once more, now for a file with an entry of an
    // unknown type in its list of languages.
    QVERIFY(writeBytes(path,
                       "<lexonedit_project version=\"1.3\"><framework>gettext</framework>"
                       "<languages><lingo/></languages></lexonedit_project>"));
    QCOMPARE(thrownMessage([&] { readProjectFile(reader, path); }),
             QStringLiteral("Failed to read list 'language' from XML!\n(Unknown list element 'lingo')"));
}

void tst_ProjectFile::frameworkIsFoundWhereverItStands_data()
{
    // Where the framework's text starts, counted from the file's start; the reader takes a
    // file in pieces of 64 KiB.
    QTest::addColumn<int>("textStart");
    QTest::newRow("near the top") << 100;
    QTest::newRow("tag across a piece's end") << 65536 - 4;
    // The text starts at byte 65533, so "get" is the end of the first piece and "text" the
    // beginning of the second. The name has to be put together from both.
    QTest::newRow("text across a piece's end") << 65536 - 3;
    // The first piece ends with the closing bracket of the tag, and the framework's text is the
    // first thing in the second one.
    QTest::newRow("text just after it") << 65536;
    QTest::newRow("far down") << 300000;
}

// The framework has to be known before the rest can be read, so it is searched for ahead. A
// comment of the right length in front moves it to the byte the row asks for.
void tst_ProjectFile::frameworkIsFoundWhereverItStands()
{
    QFETCH(int, textStart);
    const QByteArray head = "<lexonedit_project version=\"" + projectFormatVersion().toString().toLatin1() + "\">";
    const QByteArray comment = "<!--  -->";
    const QByteArray tag = "<framework>";
    // The comment counted here is an empty one of 9 characters, to which the padding is added.
    // With a version of three characters the head has 33 bytes and the tag 11, so a text that
    // starts at byte 100 needs 100 - 33 - 9 - 11 = 47 characters of padding.
    const qsizetype padding = textStart - head.size() - comment.size() - tag.size();
    QVERIFY(padding >= 0);
    const QByteArray bytes = head + "<!-- " + QByteArray(padding, 'x') + " -->" + tag
        + "gettext</framework><primary_language>de</primary_language></lexonedit_project>";
    // Checks the sum above before the reader is involved. If the head changed and the text moved
    // off the edge of the piece, the row would no longer test what its name says.
    QCOMPARE(bytes.indexOf("gettext"), textStart);
    const QString path = m_dir.filePath(QStringLiteral("framework-down.lexon"));
    QVERIFY(writeBytes(path, bytes));
    DataModelReader reader;
    QSharedPointer<Project> project = readProjectFile(reader, path);
    QCOMPARE(project->frameworkProperty()->value(), QStringLiteral("gettext"));
    QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("de"));
}

void tst_ProjectFile::oldArbProjectIsMarkedForUpgrade_data()
{
    QTest::addColumn<QString>("programVersion");
    QTest::addColumn<QString>("pending");
    QTest::newRow("before 3.0.0") << "2.9.9"
                                  << "upgrade-arb";
    QTest::newRow("3.0.0") << "3.0.0" << QString();
}

// The program version in the file, not the format version, decides here. The file of the older
// program is marked with a pending upgrade and its ID comes without the description; the file of
// 3.0.0 is read as it stands.
void tst_ProjectFile::oldArbProjectIsMarkedForUpgrade()
{
    QFETCH(QString, programVersion);
    QFETCH(QString, pending);
    const QString path = m_dir.filePath(QStringLiteral("arb.lexon"));
    QVERIFY(writeBytes(path,
                       QStringLiteral("<lexonedit_project lx_version=\"%1\" version=\"1.3\"><framework>arb</framework>"
                                      "<folder_node><children><package_node><name>main</name><children>"
                                      "<concept_node><name>a</name><description>d</description>"
                                      "<comment>c</comment></concept_node></children></package_node>"
                                      "</children></folder_node></lexonedit_project>")
                           .arg(programVersion)
                           .toUtf8()));
    DataModelReader reader;
    QSharedPointer<Project> project = readProjectFile(reader, path);
    QCOMPARE(project->pendingUpgrade(), pending);
    auto* node = static_cast<ConceptNode*>(project->findNode({"main", "a"}));
    QVERIFY(node);
    QCOMPARE(node->description(), pending.isEmpty() ? QStringLiteral("d") : QString());
}

void tst_ProjectFile::translationsReadInOnePassAsMemberByMember_data()
{
    QTest::addColumn<QByteArray>("translation");
    // The rows vary the inside of a translation element, from what the program writes itself to
    // forms that a person or another tool may have written. The quick way may take a row or leave
    // it to the general one; the result has to be the same either way.
    QTest::newRow("as written") << QByteArray("<translation>\n\t<language>de-DE</language>\n\t"
                                              "<approved>false</approved>\n</translation>");
    QTest::newRow("every member") << QByteArray(
        "<translation><language>de</language><text>Hallo</text><approved>true</approved>"
        "<source_changed>true</source_changed><sort_id>3</sort_id><plural_form>one</plural_form>"
        "</translation>");
    QTest::newRow("members out of order")
        << QByteArray("<translation><plural_form>one</plural_form><approved>true</approved>"
                      "<language>de</language></translation>");
    QTest::newRow("a repeated member: the first counts")
        << QByteArray("<translation><language>de</language><approved>true</approved><language>fr</language>"
                      "<approved>false</approved></translation>");
    QTest::newRow("unknown members") << QByteArray(
        "<translation><colour>red</colour><language>de</language><Language>fr</Language></translation>");
    QTest::newRow("empty and closed members")
        << QByteArray("<translation><language/><plural_form></plural_form><text></text><approved/></translation>");
    QTest::newRow("blanks kept in texts, trimmed in numbers and flags")
        << QByteArray("<translation><language> de </language><approved> true\n</approved>"
                      "<sort_id>\t12 </sort_id><plural_form> </plural_form></translation>");
    // The raw bytes are characters of two and of four bytes in UTF-8. The carriage return is
    // written as a reference, since a raw one would be normalised to a line feed.
    QTest::newRow("references and wide characters")
        << QByteArray("<translation><language>d&amp;e</language>"
                      "<text>&lt;\xc3\xa4\xf0\x9f\x98\x80&quot;&gt;&#13;</text></translation>");
    QTest::newRow("nothing in it") << QByteArray("<translation></translation><translation/>");
    QTest::newRow("an attribute on a member")
        << QByteArray("<translation><language x=\"1\">de</language><approved>true</approved></translation>");
    QTest::newRow("an attribute on the translation")
        << QByteArray("<translation x=\"1\"><language>de</language></translation>");
    QTest::newRow("a comment") << QByteArray(
        "<translation><language>de</language><!-- c --><approved>true</approved></translation>");
    QTest::newRow("a comment in a member")
        << QByteArray("<translation><language>d<!-- c -->e</language></translation>");
    QTest::newRow("an element in a member")
        << QByteArray("<translation><language>d<b>x</b>e</language><approved><b>true</b></approved></translation>");
    QTest::newRow("text between members") << QByteArray("<translation>x<language>de</language></translation>");
    QTest::newRow("CDATA") << QByteArray("<translation><language><![CDATA[d<e]]></language></translation>");
    QTest::newRow("an entity") << QByteArray("<translation><language>d&apos;e</language></translation>");
    // Translations that can be read in one pass stand between others that cannot, because of an
    // attribute or a comment. The reader has to change over in the middle of the list, in both
    // directions, without losing one or reading it twice.
    QTest::newRow("siblings read whole or member by member")
        << QByteArray("<translation><language>de</language></translation>\n<translation x=\"1\"><language>fr</language>"
                      "</translation><translation><language>it</language><!-- c --></translation>"
                      "<translation><language>nl</language><text>n</text></translation><translation/>"
                      "<translation><language>pl</language></translation>");
    // The element's name begins with "translation" but goes on. A search that compared only the
    // beginning would take it for another translation; it has to fail like any unknown list
    // element.
    QTest::newRow("an unknown element after translations read whole")
        << QByteArray("<translation><language>de</language></translation><translation><language>fr</language>"
                      "</translation><translationx/>");
    QTest::newRow("a sort id that is no number")
        << QByteArray("<translation><language>de</language><sort_id>x1</sort_id></translation>");
    // The number is greater than 2147483647, the largest 32-bit int, so a conversion that did not
    // notice would give some other number.
    QTest::newRow("a sort id too large") << QByteArray(
        "<translation><language>de</language><sort_id>9999999999</sort_id></translation>");
    QTest::newRow("a member's end tag of another name")
        << QByteArray("<translation><language>de</approved></translation>");
}

// Reads each row with the ordinary reader and with MemberByMemberReader, first through the plain
// reader alone and then through the whole opening of a file. The outcomes are compared as lists of
// lines, in which a failure stands as its message.
void tst_ProjectFile::translationsReadInOnePassAsMemberByMember()
{
    QFETCH(QByteArray, translation);
    // Two IDs: the first one's translations read in one pass where they can, the second's as
    // written, so that the pool of texts has seen the first one's.
    const QByteArray tree = "\t\t<children><package_node><name>main</name><children>"
                            "<concept_node><name>a</name><translations>"
        + translation
        + "</translations></concept_node>"
          "<concept_node><name>b</name><translations><translation><language>de</language>"
          "<plural_form/><text></text><approved>true</approved></translation>"
          "<translation><language> de </language></translation></translations></concept_node>"
          "</children></package_node></children>\n";
    QByteArray bytes = emptyGettextProject;
    // Puts the tree in the place of the root folder's empty list of children. The search text
    // includes the tabs and the line end as the template has them.
    bytes.replace("\t\t<children/>\n", tree);
    const QString path = m_dir.filePath(QStringLiteral("translations.lexon"));
    QVERIFY(writeBytes(path, bytes));

    // A null and an empty QString compare as equal, so the difference would go unseen. Showing
    // null as a word of its own makes it count.
    const auto shown = [](const QString& text) { return text.isNull() ? QStringLiteral("<null>") : text; };
    const auto dump = [&](Project* project) {
        QStringList lines;
        // An ID that is missing gives a line of its own instead of a null pointer, so a row in
        // which one reader loses an ID fails with a readable difference.
        for (const char* name : {"a", "b"}) {
            const auto* node = static_cast<ConceptNode*>(project->findNode({"main", name}));
            if (!node)
                return QStringList{QStringLiteral("no ID %1").arg(QLatin1String(name))};
            const PropertyListT<Translation>* list = node->translations();
            for (int i = 0; i < list->count(); ++i) {
                const Translation* t = list->at(i);
                // Whether the translation has member properties is part of the line. Two readers
                // that give the same values, but of which only one keeps translations compactly,
                // are not taken as equal.
                lines << QStringLiteral("%1 [%2] '%3' %4 %5 %6 %7")
                             .arg(shown(t->language()), shown(t->pluralForm()), shown(t->text()))
                             .arg(t->isApproved())
                             .arg(t->isSourceChanged())
                             .arg(t->sortId())
                             .arg(t->hasMemberProperties());
            }
        }
        return lines;
    };
    // The reader that reads every translation member by member, as any struct, gives the
    // same project, or fails alike, in the plain reader and in the whole open.
    MemberByMemberReader memberReader;
    DataModelReader reader;
    const auto plainOutcome = [&](DataModelReader& plainReader) {
        QSharedPointer<Project> project;
        const QString message = thrownMessage([&] { project = plainReader.readFromPlainXml(bytes, path); });
        // Without a project the message stands in for it. When the plain reader merely declines
        // the file and throws nothing, that is "<no error>", which is compared as well.
        return project ? dump(project.get()) : QStringList{message};
    };
    QCOMPARE(plainOutcome(reader), plainOutcome(memberReader));
    QSharedPointer<Project> expected;
    const QString expectedError = thrownMessage([&] { expected = readProjectFile(memberReader, path); });
    QSharedPointer<Project> opened;
    QCOMPARE(thrownMessage([&] { opened = readProjectFile(reader, path); }), expectedError);
    // A row that cannot be opened at all ends here, after the messages were found to be the same.
    if (!expected)
        return;
    QVERIFY(opened);
    QCOMPARE(dump(opened.get()), dump(expected.get()));
    QCOMPARE(QString::fromUtf8(writtenThroughDocument(opened.get())),
             QString::fromUtf8(writtenThroughDocument(expected.get())));
}

// A payload carries everything a node has, its path, parameters and texts included, since the
// place where it is pasted can't look them up in a message file. The node is written, checked as
// text, read again and checked as an object.
void tst_ProjectFile::xmlPayloadKeepsEveryMember()
{
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"));
    QVERIFY(project);
    auto* plural = static_cast<ConceptNode*>(project->findNode({"main", "files", "%d files"}));
    plural->translations()->at(1)->setText(QStringLiteral("eine Datei"), QString());
    DataModelWriter writer(project.get());
    const QString text = writePropertiesFragment(writer, {plural});
    // A payload is indented with single blanks, not with the tabs of a project file, and has no
    // XML declaration.
    QVERIFY2(text.startsWith(QStringLiteral("<properties>\n<concept_node>\n <name>%d files</name>")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("</concept_node></properties>")), qPrintable(text.right(40)));
    QVERIFY(text.contains(QStringLiteral("<tree_path>\n  <string>main</string>")));
    QVERIFY(text.contains(QStringLiteral("<parameters")));
    QVERIFY(text.contains(QStringLiteral("<text>eine Datei</text>")));
    // A plural entry keeps its approval flag in a payload.
    QCOMPARE(text.count(QStringLiteral("<approved>")), 6);
    // What a project file leaves out stays out of it after a payload was written.
    QVERIFY(writer.omitTextFields() == false);

    DataModelReader reader;
    const QList<QSharedPointer<Property>> nodes = reader.readNodesFromData(project.get(), text.toUtf8());
    QCOMPARE(nodes.size(), 1);
    // The node read belongs to no tree yet, so its path can only come from the payload.
    auto copy = nodes.first().dynamicCast<ConceptNode>();
    QVERIFY(copy);
    QCOMPARE(copy->treePath(), QStringList({"main", "files", "%d files"}));
    QCOMPARE(copy->translations()->count(), 6);
    QCOMPARE(copy->translations()->at(1)->text(), QStringLiteral("eine Datei"));
    QCOMPARE(copy->translations()->at(1)->pluralForm(), QStringLiteral("one"));
}

// Translations can keep their values with or without member properties. Neither writing nor
// reading may make those properties on the side, which would cost memory in a large project, and
// the two forms have to give the same bytes.
void tst_ProjectFile::translationsWithoutMemberPropertiesReadAndWriteAlike()
{
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"));
    QVERIFY(project);
    auto* plural = static_cast<ConceptNode*>(project->findNode({"main", "files", "%d files"}));
    PropertyListT<Translation>* translations = plural->translations();
    QVERIFY(translations->count() > 2);
    // Three entries get three kinds of content: states without a new text, a text, and a text that
    // is empty but not null.
    translations->at(0)->setSourceChangedWithoutUndo(true);
    translations->at(0)->setSortIdWithoutUndo(7);
    translations->at(1)->setTextWithoutUndo(QStringLiteral("eine Datei"));
    translations->at(2)->setTextWithoutUndo(QStringLiteral(""));
    const auto dump = [](const PropertyListT<Translation>* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) {
            const Translation* t = list->at(i);
            // Marks a null text, so that the empty text given to the third entry is told apart
            // from one that was never set.
            lines << QStringLiteral("%1 [%2] '%3'%4 %5 %6 %7")
                         .arg(t->language(), t->pluralForm(), t->text(), t->text().isNull() ? "null" : "")
                         .arg(t->isApproved())
                         .arg(t->isSourceChanged())
                         .arg(t->sortId());
        }
        return lines;
    };
    const auto withMembers = [](const PropertyListT<Translation>* list) {
        int count = 0;
        for (int i = 0; i < list->count(); ++i)
            count += list->at(i)->hasMemberProperties() ? 1 : 0;
        return count;
    };
    const QStringList values = dump(translations);
    QCOMPARE(withMembers(translations), 0);

    DataModelWriter writer(project.get());
    const QString compact = writePropertiesFragment(writer, {plural});
    // Writing only looks at the values. A writer that asked for the properties would have made
    // them, and the count would no longer be zero.
    QCOMPARE(withMembers(translations), 0);
    QVERIFY2(compact.contains(QStringLiteral("<sort_id>7</sort_id>")), qPrintable(compact));

    DataModelReader reader;
    const QList<QSharedPointer<Property>> nodes = reader.readNodesFromData(project.get(), compact.toUtf8());
    QCOMPARE(nodes.size(), 1);
    const PropertyListT<Translation>* read = nodes.first().dynamicCast<ConceptNode>()->translations();
    QCOMPARE(withMembers(read), 0);
    QCOMPARE(dump(read), values);

    // Once the members are made, they hold the same values and write the same bytes.
    for (int i = 0; i < translations->count(); ++i)
        translations->at(i)->textProperty();
    QCOMPARE(dump(translations), values);
    // The same values now come from the member properties, and the payload has to be equal to the
    // byte.
    QCOMPARE(writePropertiesFragment(writer, {plural}), compact);
}

// Each node becomes a PTF document with a header of its own, one after the other in a single text.
// A folder brings its children with it, so two headers stand for more than two nodes.
void tst_ProjectFile::ptfPayloadRoundTrip()
{
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"));
    QVERIFY(project);
    TreeNode* folder = project->findNode({"main", "files"});
    TreeNode* hello = project->findNode({"main", "hello"});
    ProjectPtfWriter writer(project.get());
    const QString text = nodesToPtf(writer, {folder, hello});
    QCOMPARE(text.count(QStringLiteral("!ptf-1 ")), 2);
    QVERIFY(text.startsWith(QStringLiteral("!ptf-1 folder_node schema=1")));

    DataModelReader reader;
    const QList<QSharedPointer<Property>> nodes = reader.readNodesFromText(project.get(), text);
    QCOMPARE(nodes.size(), 2);
    auto folderCopy = nodes.at(0).dynamicCast<FolderNode>();
    QVERIFY(folderCopy);
    QCOMPARE(folderCopy->children()->count(), 2);
    QCOMPARE(nodes.at(1).dynamicCast<ConceptNode>()->name(), QStringLiteral("hello"));

    QCOMPARE(thrownMessage([&] {
                 // A null pointer and an object that is not a tree node, such as the list of
                 // languages, are refused with the same message, also when a good node stands
                 // before them.
                 nodesToPtf(writer, {folder, nullptr});
             }),
             QStringLiteral("Cannot serialize a property that is not a tree node"));
    QCOMPARE(thrownMessage([&] { nodesToPtf(writer, {project->languages()}); }),
             QStringLiteral("Cannot serialize a property that is not a tree node"));
}

void tst_ProjectFile::payloadSizeLimit()
{
    // Pins the default limits: 134217728 bytes is 128 * 1024 * 1024. A change of either number has
    // to be made here too.
    QCOMPARE(ReaderLimits().maxPayloadBytes, qint64(134217728));
    QCOMPARE(ReaderLimits().maxPayloadItems, qint64(100000));

    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"));
    QVERIFY(project);
    ProjectPtfWriter writer(project.get());
    const QByteArray payload = nodesToPtf(writer, {project->findNode({"main", "hello"})}).toUtf8();

    ReaderLimits limits;
    // The limit counts as allowed: a payload of exactly this many bytes is read, and with a limit
    // one byte lower it is refused. The size is that of the UTF-8 bytes, not of the text in
    // characters.
    limits.maxPayloadBytes = payload.size();
    DataModelReader exact(limits);
    QCOMPARE(exact.readNodesFromData(project.get(), payload).size(), 1);
    limits.maxPayloadBytes = payload.size() - 1;
    DataModelReader smaller(limits);
    QCOMPARE(thrownMessage([&] { smaller.readNodesFromData(project.get(), payload); }),
             QStringLiteral("Clipboard payload is too large to paste"));
}

void tst_ProjectFile::payloadItemLimit()
{
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"));
    QVERIFY(project);
    ProjectPtfWriter writer(project.get());
    TreeNode* hello = project->findNode({"main", "hello"});
    // The same node three times gives three items, as items are counted in the payload and not by
    // the object they came from.
    const QByteArray payload = nodesToPtf(writer, {hello, hello, hello}).toUtf8();

    ReaderLimits limits;
    limits.maxPayloadItems = 3;
    DataModelReader exact(limits);
    QCOMPARE(exact.readNodesFromData(project.get(), payload).size(), 3);
    // One less than the payload holds. The refusal concerns the whole payload; the first two nodes
    // are not handed out.
    limits.maxPayloadItems = 2;
    DataModelReader smaller(limits);
    QCOMPARE(thrownMessage([&] { smaller.readNodesFromData(project.get(), payload); }),
             QStringLiteral("Clipboard payload holds too many items to paste"));
    // The text form of a payload is the program's own and has no limits.
    QCOMPARE(smaller.readNodesFromText(project.get(), QString::fromUtf8(payload)).size(), 3);
}

void tst_ProjectFile::payloadRefusals_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("message");
    // The PTF header has to be the very first thing in the data. An XML payload is read less
    // strictly there, as xmlPayloadReadsOnlyElements() shows.
    QTest::newRow("blank before ptf") << QByteArray(" !ptf-1 concept_node schema=1\n{\n}\n")
                                      << QStringLiteral("Not a valid clipboard payload");
    QTest::newRow("plain text") << QByteArray("hello") << QStringLiteral("Not a valid clipboard payload");
    QTest::newRow("newer schema") << QByteArray("!ptf-1 concept_node schema=2\n{\n}\n")
                                  << QStringLiteral("This clipboard payload was created with a newer version of "
                                                    "LexonEdit");
    QTest::newRow("unknown type") << QByteArray("!ptf-1 widget schema=1\n{\n}\n")
                                  << QStringLiteral("Unknown list element 'widget'");
    // The first document is sound and the second is of a newer schema. The header of each document
    // has to be checked, not only the first, or the second would be read by rules it does not
    // follow.
    QTest::newRow("ptf cut after a line feed")
        << QByteArray("!ptf-1 concept_node schema=1\n{\n}\n!ptf-1 concept_node schema=2\n{\n}\n")
        << QStringLiteral("This clipboard payload was created with a newer "
                          "version of LexonEdit");
    // The message quotes the payload. This one is short enough to appear in full.
    QTest::newRow("other root") << QByteArray("<nodes><concept_node/></nodes>")
                                << QStringLiteral("Not a valid property list: <nodes><concept_node/></nodes>");
}

void tst_ProjectFile::payloadRefusals()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);
    QSharedPointer<Project> project = DataModelReader().createProject(QStringLiteral("gettext"));
    DataModelReader reader;
    QCOMPARE(thrownMessage([&] { reader.readNodesFromData(project.get(), payload); }), message);
}

void tst_ProjectFile::brokenPayloadIsQuotedShort()
{
    QSharedPointer<Project> project = DataModelReader().createProject(QStringLiteral("gettext"));
    // The quoted part has to be cut: the payload is over a megabyte, 1048576 letters after the
    // opening tags, and none of its elements is closed. Its beginning stays in the message, which
    // keeps below 400 characters.
    const QByteArray payload = "<properties><concept_node>" + QByteArray(1 << 20, 'x');
    DataModelReader reader;
    const QString message = thrownMessage([&] { reader.readNodesFromData(project.get(), payload); });
    QVERIFY2(message.startsWith(QStringLiteral("Failed to parse XML: <properties><concept_node>xxx")),
             qPrintable(message.left(80)));
    QVERIFY(message.size() < 400);
}

void tst_ProjectFile::xmlPayloadReadsOnlyElements()
{
    QSharedPointer<Project> project = DataModelReader().createProject(QStringLiteral("gettext"));
    DataModelReader reader;
    // The payload starts with the UTF-8 byte order mark and a blank, and has text and a comment
    // between the nodes. Only the two elements count, and they come out in their order.
    const QList<QSharedPointer<Property>> nodes = reader.readNodesFromData(
        project.get(),
        "\xEF\xBB\xBF <properties>text<!-- c --><folder_node><name>a</name></folder_node> more "
        "<concept_node><name>b</name></concept_node></properties>");
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes.at(0).dynamicCast<FolderNode>()->name(), QStringLiteral("a"));
    QCOMPARE(nodes.at(1).dynamicCast<ConceptNode>()->name(), QStringLiteral("b"));
}

namespace {

/// XmlInPieces: the ID tree written in pieces of a few elements, as a large tree is.
enum class Form { Xml, Ptf, XmlInPieces };

// Saves under the file name the project already has, and lets an Error through to the caller.
void writeProject(Project* project, Form form)
{
    if (form != Form::Ptf) {
        DataModelWriter writer(project);
        if (form == Form::XmlInPieces)
            writer.setPieceSize(6);
        writeProjectXml(writer);
    } else {
        ProjectPtfWriter writer(project);
        writeProjectPtf(writer);
    }
}

} // namespace

void tst_ProjectFile::textsWithLineEndsAndControlCharactersRoundTrip_data()
{
    // The form travels as an int, since a test table takes only types known to Qt's meta-type
    // system. The tests cast it back.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QString crlf = QStringLiteral("Line one\r\n");
    QTest::newRow("xml, CR LF") << int(Form::Xml) << crlf << QStringLiteral("a\r\nb\rc");
    QTest::newRow("ptf, CR LF") << int(Form::Ptf) << crlf << QStringLiteral("a\r\nb\rc");
    // U+FEFF at the start of a text looks like a byte order mark. It is part of the name here and
    // must not be stripped, neither from the name nor from a description that has nothing else.
    QTest::newRow("xml, leading U+FEFF") << int(Form::Xml) << QString(QChar(0xfeff) + QStringLiteral("bom"))
                                         << QString(QChar(0xfeff));
    QTest::newRow("ptf, leading U+FEFF") << int(Form::Ptf) << QString(QChar(0xfeff) + QStringLiteral("bom"))
                                         << QString(QChar(0xfeff));
    // PTF holds every character; a key with a NUL (a UTF-16 file read as Latin-1) reads back.
    QTest::newRow("ptf, NUL") << int(Form::Ptf) << QString(QChar(0) + QStringLiteral("k") + QChar(0))
                              << QStringLiteral("\x01\x0b");
}

// Renames an ID to a text that is awkward to store, saves, reads the file again and finds the ID
// by that very name. The project is validated too, since a name altered on the way could clash or
// go missing.
void tst_ProjectFile::textsWithLineEndsAndControlCharactersRoundTrip()
{
    QFETCH(int, form);
    QFETCH(QString, name);
    QFETCH(QString, description);

    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    auto* hello = static_cast<ConceptNode*>(project->findNode({"main", "hello"}));
    QVERIFY(hello);
    hello->nameProperty()->setValueWithoutUndo(name);
    hello->descriptionProperty()->setValueWithoutUndo(description);
    hello->findTranslation(QStringLiteral("de-DE"), QString())->approvedProperty()->setValueWithoutUndo(true);
    project->folderNode()->updateTreePaths(project.get());
    try {
        writeProject(project.get(), Form(form));
    } catch (const Error& error) {
        QFAIL(qPrintable(error.text()));
    }

    DataModelReader reader;
    QSharedPointer<Project> reread = readProjectFile(reader, path);
    ValidateProjectVisitor().validate(reread.get());
    auto* node = static_cast<ConceptNode*>(reread->findNode({"main", name}));
    QVERIFY(node);
    QCOMPARE(node->description(), description);
    QVERIFY(node->findTranslation(QStringLiteral("de-DE"), QString())->isApproved());
}

void tst_ProjectFile::projectThatWouldNotOpenIsNotWritten_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");

    QTest::newRow("xml, U+0001 in a name")
        << int(Form::Xml) << "name"
        << "The text 'hel\\u0001lo' holds a character that XML cannot store (U+0001)";
    QTest::newRow("xml, U+000B in a description") << int(Form::Xml) << "description"
                                                  << "'a\\u000bb'";
    QTest::newRow("xml, two IDs of one name") << int(Form::Xml) << "duplicate"
                                              << "Duplicate node name detected";
    QTest::newRow("ptf, two IDs of one name") << int(Form::Ptf) << "duplicate"
                                              << "Duplicate node name detected";
    // The proof lets go of each folder once read: what is wrong inside one is found first.
    QTest::newRow("xml, two IDs of one name in a folder") << int(Form::Xml) << "duplicate in folder"
                                                          << "Duplicate node name detected: main:files.open";
    QTest::newRow("xml, a package in a folder") << int(Form::Xml) << "package in folder"
                                                << "Package nodes are only allowed on toplevel";
    QTest::newRow("xml, an ID in a folder without a language") << int(Form::Xml) << "language missing in folder"
                                                               << "Languages of id 'main:files.open' do not match";
    // Runs of IDs and folders written as pieces are proven each on a thread of its own: what is
    // wrong inside a run, or between a run and its siblings, is found as in one read.
    QTest::newRow("pieces, two IDs of one name, one in a run") << int(Form::XmlInPieces) << "duplicate"
                                                               << "Duplicate node name detected";
    QTest::newRow("pieces, two IDs of one name in a folder, one in a run")
        << int(Form::XmlInPieces) << "duplicate in folder"
        << "Duplicate node name detected: main:files.open";
    QTest::newRow("pieces, two IDs of one name in one run") << int(Form::XmlInPieces) << "duplicate in a run"
                                                            << "Duplicate node name detected: main:files.open";
    QTest::newRow("pieces, a package in a folder, in a run") << int(Form::XmlInPieces) << "package in folder"
                                                             << "Package nodes are only allowed on toplevel";
    QTest::newRow("pieces, an ID in a run without a language") << int(Form::XmlInPieces) << "language missing in folder"
                                                               << "Languages of id 'main:files.open' do not match";
    // PTF readers stop at a nesting depth that a tree of 40 folders exceeds.
    QTest::newRow("ptf, tree deeper than the reader reads") << int(Form::Ptf) << "deep"
                                                            << "maximum nesting depth exceeded";
}

// Spoils a sound project in one way, tries to save it and wants two things: an error that tells
// what is wrong, and a file on disk that has not changed by a byte. The save has to notice by
// itself that the result would not open again.
void tst_ProjectFile::projectThatWouldNotOpenIsNotWritten()
{
    QFETCH(int, form);
    QFETCH(QString, change);
    QFETCH(QString, message);

    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    if (form == int(Form::Ptf)) {
        // The same project as PTF on disk first, so that the file is one of the form written.
        writeProject(project.get(), Form::Ptf);
    }
    const QByteArray before = fileBytes(path);
    auto* hello = static_cast<ConceptNode*>(project->findNode({"main", "hello"}));
    QVERIFY(hello);
    if (change == QLatin1String("name")) {
        hello->nameProperty()->setValueWithoutUndo(QStringLiteral("hel\x01lo"));
    } else if (change == QLatin1String("description")) {
        hello->descriptionProperty()->setValueWithoutUndo(QStringLiteral("a\vb"));
    } else if (change == QLatin1String("duplicate")) {
        // The folder "files" gets the name of the ID beside it. Names have to be unique among all
        // children of a folder, whatever their kind.
        auto* folder = static_cast<FolderNode*>(project->findNode({"main", "files"}));
        folder->nameProperty()->setValueWithoutUndo(QStringLiteral("hello"));
    } else if (change == QLatin1String("duplicate in folder")) {
        project->findNode({"main", "files", "%d files"})->nameProperty()->setValueWithoutUndo(QStringLiteral("open"));
    } else if (change == QLatin1String("duplicate in a run")) {
        // Light enough to stand in one run with the other "open", and sound but for its name.
        auto* again = new ConceptNode(project.get());
        again->nameProperty()->setValueWithoutUndo(QStringLiteral("open"));
        // The new ID gets both languages of the project. With one missing, the complaint about its
        // languages could come before the one about its name.
        for (const char* language : {"de-DE", "en-US"}) {
            auto* translation = new Translation(project.get());
            translation->setLanguageWithoutUndo(QLatin1String(language));
            appendWithoutUndo(again->translations(), translation);
        }
        appendWithoutUndo(project->findFolder({"main", "files"})->children(), again);
    } else if (change == QLatin1String("package in folder")) {
        auto* package = new PackageNode(project.get());
        package->nameProperty()->setValueWithoutUndo(QStringLiteral("inner"));
        appendWithoutUndo(project->findFolder({"main", "files"})->children(), package);
    } else if (change == QLatin1String("language missing in folder")) {
        auto* open = static_cast<ConceptNode*>(project->findNode({"main", "files", "open"}));
        // Takes away the last translation of the ID, which leaves it without one of the project's
        // languages.
        open->translations()->removeAtWithoutUndo(open->translations()->count() - 1);
    } else {
        // Each new folder becomes the parent of the next one, which gives a chain of 40 folders
        // below the package. The file is correct PTF, but the reader would stop at its depth.
        FolderNode* parent = project->findFolder({"main"});
        for (int i = 0; i < 40; ++i) {
            auto* folder = new FolderNode(project.get());
            folder->nameProperty()->setValueWithoutUndo(QStringLiteral("level%1").arg(i));
            appendWithoutUndo(parent->children(), folder);
            parent = folder;
        }
    }
    project->folderNode()->updateTreePaths(project.get());

    const QString thrown = thrownMessage([&] { writeProject(project.get(), Form(form)); });
    QVERIFY2(thrown.contains(message), qPrintable(thrown));
    QCOMPARE(fileBytes(path), before);
}

void tst_ProjectFile::onlyTheProvenBytesGoUnproven_data()
{
    QTest::addColumn<QString>("proven");
    QTest::addColumn<bool>("written");
    // Bytes that would not open again are written only when those very bytes, for this very
    // file, were proven before (a project that opened from them, or the last save).
    QTest::newRow("nothing proven") << QString() << false;
    QTest::newRow("other bytes proven") << QStringLiteral("other bytes") << false;
    QTest::newRow("the bytes proven for another file") << QStringLiteral("other file") << false;
    QTest::newRow("the bytes proven") << QStringLiteral("same") << true;
}

// Tries to write half a project file, which cannot be opened, and looks at whether it gets
// through. It may do so only when the same path and the same bytes are noted as proven, because
// then nothing new is put at risk.
void tst_ProjectFile::onlyTheProvenBytesGoUnproven()
{
    QFETCH(QString, proven);
    QFETCH(bool, written);
    QString path;
    QVERIFY(readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path));
    const QByteArray before = fileBytes(path);
    // Cut in the middle, the file lacks its end tags, so no proof by reading can succeed.
    const QByteArray broken = before.left(before.size() / 2);
    ProvenProjectFile known;
    if (proven == QLatin1String("other bytes"))
        known = ProvenProjectFile::of(path, before);
    else if (proven == QLatin1String("other file"))
        known = ProvenProjectFile::of(m_dir.filePath(QStringLiteral("elsewhere.lexon")), broken);
    else if (proven == QLatin1String("same"))
        known = ProvenProjectFile::of(path, broken);
    // Kept for the comparison below. A refused write has to leave the note about the proven file
    // as it was, not clear it or replace it with the refused bytes.
    const ProvenProjectFile knownBefore = known;

    const QString thrown = thrownMessage([&] { writeProvenProjectFile(path, broken, {}, &known); });
    QCOMPARE(thrown == QLatin1String("<no error>"), written);
    QCOMPARE(fileBytes(path), written ? broken : before);
    QCOMPARE(known, written ? ProvenProjectFile::of(path, broken) : knownBefore);

    // Sound bytes are proven and written; from then on they are the proven ones.
    writeProvenProjectFile(path, before, {}, &known);
    QCOMPARE(fileBytes(path), before);
    // The note now speaks of the new bytes, whatever it held before, so that an unchanged save
    // that follows needs no proof.
    QCOMPARE(known, ProvenProjectFile::of(path, before));
}

void tst_ProjectFile::provenFileWrittenPieceByPiece_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<bool>("proven");
    QTest::addColumn<bool>("large");
    // Whether a new file is expected on disk. The write is skipped only if the bytes are on disk
    // already and are known as proven; the same bytes without that knowledge are still written.
    QTest::addColumn<bool>("rewritten");
    // What the file on disk holds against the bytes to write. Unproven bytes are a project
    // that opens (they are proven on the way); large ones span several of the hash's blocks.
    QTest::newRow("the same, proven") << QStringLiteral("same") << true << false << false;
    QTest::newRow("the same, not proven") << QStringLiteral("same") << false << false << true;
    QTest::newRow("changed in the first piece") << QStringLiteral("first") << true << false << true;
    QTest::newRow("changed in the last piece") << QStringLiteral("last") << false << false << true;
    QTest::newRow("longer") << QStringLiteral("longer") << true << false << true;
    QTest::newRow("shorter") << QStringLiteral("shorter") << false << false << true;
    QTest::newRow("no file") << QStringLiteral("none") << false << false << true;
    QTest::newRow("large, the same") << QStringLiteral("same") << true << true << false;
    QTest::newRow("large, changed in a later block") << QStringLiteral("last") << true << true << true;
    QTest::newRow("large, longer") << QStringLiteral("longer") << true << true << true;
}

// Hands the bytes to the writer in pieces while the file on disk holds the same, something
// slightly different or nothing. The content has to be right in the end in every case, and the
// inode tells whether the file was replaced or left alone.
void tst_ProjectFile::provenFileWrittenPieceByPiece()
{
    QFETCH(QString, onDisk);
    QFETCH(bool, proven);
    QFETCH(bool, large);
    QFETCH(bool, rewritten);
    QString path;
    QVERIFY(readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path));
    QByteArray bytes = fileBytes(path);
    if (large) {
        // Never proven by opening: only their being the proven bytes lets them go to disk.
        QByteArray pattern;
        for (int i = 0; i < 256; ++i)
            pattern.append(char(i * 7 + 3));
        // The pattern has 256 different bytes, so 10000 copies make 2560000 bytes. It isn't a
        // project at all, so each row with large bytes has to be marked as proven.
        bytes = pattern.repeated(10000);
    }
    QByteArray disk = bytes;
    if (onDisk == QLatin1String("first"))
        disk[0] = 'x';
    else if (onDisk == QLatin1String("last"))
        disk[disk.size() - 3] = 'x';
    else if (onDisk == QLatin1String("longer"))
        disk += "\n";
    else if (onDisk == QLatin1String("shorter"))
        disk.chop(5);
    if (onDisk == QLatin1String("none"))
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(writeBytes(path, disk));
    // A file that is rewritten is a new file (a save file renamed over the old one).
    const auto inode = [&path]() -> ino_t {
        struct stat status;
        // A missing file counts as 0, so in the row without a file any new one shows up as a
        // change.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t before = inode();
    ProvenProjectFile known;
    if (proven)
        known = ProvenProjectFile::of(path, bytes);

    // Pieces of uneven sizes, an empty one among them, crossing the blocks of the hash.
    ProvenProjectFileWriter writer(path, {}, &known);
    // The pieces for the large bytes have 1, 853332, 0, 853340 and 853327 bytes. The repeated
    // third is what makes the empty piece.
    const QList<qsizetype> cuts{0, 1, bytes.size() / 3, bytes.size() / 3, 2 * bytes.size() / 3 + 7, bytes.size()};
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        QByteArray piece = bytes.mid(cuts.at(i), cuts.at(i + 1) - cuts.at(i));
        writer.add(piece);
        // The writer takes the bytes over and leaves the caller's array empty. Nobody may use a
        // piece after it was added.
        QVERIFY(piece.isEmpty());
    }
    // Until this call the file under the final name is the old one. The decision to replace it can
    // only be made once the last piece is known.
    writer.finish();
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(known, ProvenProjectFile::of(path, bytes));
    QCOMPARE(inode() != before, rewritten);
}

void tst_ProjectFile::provenFileFailingKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("error");
    // Bytes written as they come and read back for the proof fail as bytes held whole do: the
    // proof's verdict first, then the write's.
    for (const bool streamed : {true, false}) {
        const char* mode = streamed ? "streamed" : "held";
        // A limit of -1 means that no limit is set. The failure then comes from the content alone.
        QTest::addRow("%s, refused by the proof", mode)
            << streamed << true << -1 << QStringLiteral("The project was not saved");
        QTest::addRow("%s, written in part", mode) << streamed << false << 1024 << QStringLiteral("Failed to write");
        QTest::addRow("%s, nothing written", mode) << streamed << false << 1 << QStringLiteral("Failed to write");
        // The bytes are broken and the disk is full. The error has to be the one about the
        // project, since it would remain after space was made.
        QTest::addRow("%s, both", mode) << streamed << true << 1024 << QStringLiteral("The project was not saved");
    }
}

// Lets a save fail by the content, by the disk or by both, in the streamed and in the held mode.
// Afterwards the old file, the note of what is proven and the listing of the folder have to be the
// same as before.
void tst_ProjectFile::provenFileFailingKeepsTheOldFile()
{
    QFETCH(bool, streamed);
    QFETCH(bool, broken);
    QFETCH(int, limit);
    QFETCH(QString, error);
    QString path;
    QVERIFY(readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path));
    QByteArray bytes = fileBytes(path);
    if (broken)
        bytes.chop(bytes.size() / 2);
    const QByteArray old = "<old/>";
    QVERIFY(writeBytes(path, old));
    // Hidden files are listed as well, so a temporary save file that was left behind would be
    // found even with a name that starts with a dot.
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    ProvenProjectFile known;
    QString message;
    {
        // The optional lets a row go without a limit and still ends the limit with this block. The
        // checks after it are free of it.
        std::optional<FileSizeLimit> sizeLimit;
        if (limit > 0)
            sizeLimit.emplace(limit);
        message = thrownMessage([&] {
            // The writer lives inside the action, so it is already destroyed when the folder is
            // listed. Whatever it has to clean up is done by then.
            ProvenProjectFileWriter writer(path, {}, &known,
                                           streamed ? ProvenProjectFileWriter::Bytes::Streamed
                                                    : ProvenProjectFileWriter::Bytes::Held);
            for (qsizetype at = 0; at < bytes.size(); at += 1000) {
                QByteArray piece = bytes.mid(at, 1000);
                writer.add(piece);
            }
            writer.finish();
        });
    }
    QVERIFY2(message.startsWith(error), qPrintable(message));
    QCOMPARE(fileBytes(path), old);
    // The note started empty and has to stay so, as nothing was saved.
    QCOMPARE(known, ProvenProjectFile());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

namespace {

/// The languages of the project of roundtrip.lexon.
const QStringList fixtureLanguages{QStringLiteral("de-DE"), QStringLiteral("en-US")};

} // namespace

QByteArray tst_ProjectFile::foreignLanguageFixtureCopy(QString* path, QByteArray* sound)
{
    if (!readFixtureCopy(QStringLiteral("roundtrip.lexon"), path))
        return {};
    *sound = fileBytes(*path);
    // Makes the flaw by exchanging one language code for another of the same length. The size of
    // the file and all positions in it are the same in both versions, and only the one element
    // differs.
    QByteArray flawed = *sound;
    const QByteArray german = "<language>de-DE</language>";
    // Searches from the name of the ID onwards, so the first German entry after "open" is changed
    // and not one of an ID before it.
    const qsizetype at = sound->indexOf(german, sound->indexOf("<name>open</name>"));
    flawed.replace(at, german.size(), "<language>da-DK</language>");
    return writeBytes(*path, flawed) ? flawed : QByteArray();
}

// The flaw serves as a probe. If the save succeeds, the part with the flaw was not read again; if
// it fails with the complaint about languages, it was.
void tst_ProjectFile::provenBeginningIsNotProvenAgain_data()
{
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");
    // The file on disk holds an ID of a foreign language in a folder written in runs, and the
    // save changes an ID after that folder or that ID. What the proven file holds before the
    // change is not read again where it is that file on disk, and its project had these
    // languages.
    const QString later = QStringLiteral("after the folder");
    QTest::newRow("proven, changed after the folder") << QStringLiteral("proven") << later << true;
    QTest::newRow("proven, the flawed ID changed")
        << QStringLiteral("proven") << QStringLiteral("the flawed ID") << false;
    QTest::newRow("languages not known") << QStringLiteral("no languages") << later << false;
    QTest::newRow("proven with other languages") << QStringLiteral("other languages") << later << false;
    QTest::newRow("other bytes proven") << QStringLiteral("other bytes") << later << false;
    QTest::newRow("nothing proven") << QString() << later << false;
}

// Opens the flawed file, which reading alone does not object to, changes one description and saves
// with a note of what was proven. The note is built in several states, and only the right file
// with the right languages may spare the unchanged beginning a second proof.
void tst_ProjectFile::provenBeginningIsNotProvenAgain()
{
    QFETCH(QString, known);
    QFETCH(QString, change);
    QFETCH(bool, written);
    QString path;
    QByteArray sound;
    const QByteArray flawed = foreignLanguageFixtureCopy(&path, &sound);
    QVERIFY(!flawed.isEmpty());
    DataModelReader reader;
    const QSharedPointer<Project> project = readProjectFile(reader, path);
    QVERIFY(project);

    ProvenProjectFile proven;
    // Here the note holds the sound version, which is not what lies on disk. It says nothing about
    // the flawed bytes, so they have to be proven.
    if (known == QLatin1String("other bytes"))
        proven = ProvenProjectFile::of(path, sound);
    else if (!known.isEmpty())
        proven = ProvenProjectFile::of(path, flawed);
    // Whether an ID has the right languages depends on those of the project. A proof made with
    // other languages, or with languages not noted, can't vouch for the IDs and is not used.
    if (known == QLatin1String("other languages"))
        proven.languages = QStringList{QStringLiteral("de-DE")};
    else if (!known.isEmpty() && known != QLatin1String("no languages"))
        proven.languages = fixtureLanguages;

    const QStringList changed =
        change == QLatin1String("the flawed ID") ? QStringList{"main", "files", "open"} : QStringList{"main", "hello"};
    auto* node = static_cast<ConceptNode*>(project->findNode(changed));
    QVERIFY(node);
    node->descriptionProperty()->setValueWithoutUndo(QStringLiteral("changed"));
    DataModelWriter writer(project.get());
    // Small pieces make the writer cut the tree into runs even in this small project. It is by
    // runs that parts of a file are spared.
    writer.setPieceSize(6);
    const QString thrown = thrownMessage([&] { writeProjectXml(writer, &proven); });
    if (!written) {
        QVERIFY2(thrown.contains(QLatin1String("Languages of id 'main:files.open' do not match")), qPrintable(thrown));
        QCOMPARE(fileBytes(path), flawed);
        return;
    }
    QCOMPARE(thrown, QStringLiteral("<no error>"));
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.contains("<description>changed</description>"));
    QCOMPARE(proven, ProvenProjectFile::of(path, bytes));
    // The save notes the languages along with the bytes, so that the next save can skip its
    // beginning too.
    QCOMPARE(proven.languages, std::optional<QStringList>(fixtureLanguages));
}

void tst_ProjectFile::namesProvenBeforeJoinTheirFolderCheck_data()
{
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("written");
    // An ID added after a run of the file proven before, in the run's folder: the names of the
    // run's nodes, not read again, still count against it.
    QTest::newRow("a new name") << QStringLiteral("opened") << true;
    QTest::newRow("the name of a node of the run") << QStringLiteral("open") << false;
}

// Drives the writer directly, with a run announced by hand. A new ID stands right behind the run
// in the same folder, and its name has to be compared with the names in the run although these
// bytes are not read again.
void tst_ProjectFile::namesProvenBeforeJoinTheirFolderCheck()
{
    QFETCH(QString, added);
    QFETCH(bool, written);
    QString path;
    QByteArray sound;
    const QByteArray flawed = foreignLanguageFixtureCopy(&path, &sound);
    QVERIFY(!flawed.isEmpty());
    ProvenProjectFile proven = ProvenProjectFile::of(path, flawed);
    proven.languages = fixtureLanguages;

    // The run: both IDs of main:files, from the first one's start tag to the last one's end.
    const QByteArray open = "<concept_node>";
    const QByteArray close = "</concept_node>";
    const qsizetype from = flawed.indexOf(open, flawed.indexOf("<name>files</name>"));
    // The position just behind the end tag of "open". The range is half open, from the first byte
    // of the first ID to the byte after the last one.
    const qsizetype to = flawed.indexOf(close, flawed.indexOf("<name>open</name>")) + close.size();
    // The new ID, sound, after the run in the same folder.
    const qsizetype soundFrom = sound.indexOf(open, sound.indexOf("<name>%d files</name>") + 1);
    QByteArray addedNode = sound.mid(soundFrom, sound.indexOf(close, soundFrom) + close.size() - soundFrom);
    addedNode.replace(QByteArray("<name>open</name>"), QByteArray("<name>" + added.toUtf8() + "</name>"));
    QByteArray bytes = flawed;
    // Inserted exactly at the end of the run, so from and to are valid for the new bytes as well.
    // Anything inserted before them would shift the run.
    bytes.insert(to, "\n\t\t\t\t\t\t\t" + addedNode);

    const QString thrown = thrownMessage([&] {
        ProvenProjectFileWriter writer(path, {}, &proven);
        // The names are given with the run because the writer does not read them from the bytes.
        // The run is announced before the first piece is added.
        writer.addRun(from, to, {QStringLiteral("%d files"), QStringLiteral("open")});
        for (qsizetype at = 0; at < bytes.size(); at += 700) {
            QByteArray piece = bytes.mid(at, 700);
            writer.add(piece);
        }
        writer.finish();
    });
    if (!written) {
        // The new ID is called "open" like one in the run. Finding that needs the names passed to
        // addRun().
        QVERIFY2(thrown.contains(QLatin1String("Duplicate node name detected")), qPrintable(thrown));
        QCOMPARE(fileBytes(path), flawed);
        return;
    }
    QCOMPARE(thrown, QStringLiteral("<no error>"));
    QCOMPARE(fileBytes(path), bytes);
}

void tst_ProjectFile::provenFileMakesItsMissingFolder()
{
    // Saved under a folder that is not there yet: the bytes are held, not streamed, and the
    // write that goes on to the end makes the folder.
    QString fixture;
    QVERIFY(readFixtureCopy(QStringLiteral("roundtrip.lexon"), &fixture));
    const QByteArray bytes = fileBytes(fixture);
    const QString path = m_dir.filePath(QStringLiteral("new/folder/project.lexon"));
    ProvenProjectFile known;
    ProvenProjectFileWriter writer(path, {}, &known);
    for (qsizetype at = 0; at < bytes.size(); at += 1000) {
        QByteArray piece = bytes.mid(at, 1000);
        writer.add(piece);
    }
    // Adding all the pieces has not made the first folder of the path. A save given up before
    // finish() would thus leave no empty folders behind.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("new"))));
    writer.finish();
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(known, ProvenProjectFile::of(path, bytes));
}

void tst_ProjectFile::deepNestingIsRefusedNamingTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    // The nesting goes far beyond the allowed depth, since 25000 folders with one list each make
    // 50000 levels. A reader has to count and stop, because one that called itself for each level
    // could run out of stack.
    const int depth = 50000;
    QTest::newRow("xml") << "<lexonedit_project version=\"1.3\">\n<framework>gettext</framework>\n"
            + QByteArray("<folder_node><children>").repeated(depth / 2)
            + QByteArray("</children></folder_node>").repeated(depth / 2) + "</lexonedit_project>\n"
                         << QStringLiteral("XML parser error: Elements are nested deeper than 256 levels (line 3)")
                         << 3;
    // PTF reports no line for this error, which the error shows as -1. In the XML row all the
    // nested elements stand on the third line of the file.
    QTest::newRow("ptf") << "!ptf-1 lexonedit_project schema=1\n{\n\tframework=gettext\n\tfolder_node={children=["
            + QByteArray("{folder_node children=[").repeated(depth / 2) + QByteArray("]}").repeated(depth / 2)
            + "]}\n}\n" << QStringLiteral("maximum nesting depth exceeded")
                         << -1;
}

void tst_ProjectFile::deepNestingIsRefusedNamingTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, line);

    const QString path = m_dir.filePath(QStringLiteral("deep.lexon"));
    QVERIFY(writeBytes(path, bytes));
    DataModelReader reader;
    try {
        readProjectFile(reader, path);
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        // The depth is noticed deep inside the parser, which knows nothing of files. The path has
        // to be added on the way out, for both forms.
        QCOMPARE(error.fileName(), path);
        QCOMPARE(error.lineNumber(), line);
    }
}

// A parser turns a raw carriage return into a line feed. The payload therefore may not hold one,
// neither in the name nor in the text, and still has to give both back unchanged when it is read.
void tst_ProjectFile::xmlPayloadKeepsCarriageReturns()
{
    QString path;
    QSharedPointer<Project> project = readFixtureCopy(QStringLiteral("roundtrip.lexon"), &path);
    QVERIFY(project);
    auto* hello = static_cast<ConceptNode*>(project->findNode({"main", "hello"}));
    hello->nameProperty()->setValueWithoutUndo(QStringLiteral("Line one\r\n"));
    hello->findTranslation(QStringLiteral("de-DE"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("a\rb"));
    DataModelWriter writer(project.get());
    const QString payload = writePropertiesFragment(writer, {hello});
    QVERIFY2(!payload.contains(QLatin1Char('\r')), qPrintable(payload));
    DataModelReader reader;
    const QList<QSharedPointer<Property>> nodes = reader.readNodesFromData(project.get(), payload.toUtf8());
    QCOMPARE(nodes.size(), 1);
    auto* copy = dynamic_cast<ConceptNode*>(nodes.first().get());
    QVERIFY(copy);
    QCOMPARE(copy->name(), QStringLiteral("Line one\r\n"));
    QCOMPARE(copy->findTranslation(QStringLiteral("de-DE"), QString())->text(), QStringLiteral("a\rb"));

    // A character XML cannot store stops the copy with an error that names the text.
    hello->descriptionProperty()->setValueWithoutUndo(QStringLiteral("x\x01"));
    // The description is spoiled only now, after the good payload was written, and the same writer
    // is used. The message shows the text with the character escaped.
    QVERIFY(thrownMessage([&] { writePropertiesFragment(writer, {hello}); }).contains(QStringLiteral("'x\\u0001'")));
}

void tst_ProjectFile::treeReadLastGivesTheSameProject_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readInTwoSteps");

    // The rows are cut from the fixture: what stands before the tree, the tree itself and what
    // comes after it. The second column tells whether the plain reader takes the file when it
    // reads the tree last.
    const QByteArray base = fileBytes(fixtureDir + QStringLiteral("/roundtrip.lexon"));
    QVERIFY(base.contains("</folder_node>"));
    const qsizetype treeStart = base.indexOf("<folder_node>");
    // The last end tag is the one that belongs to the root folder, as nested folders end before
    // it. Together with the first start tag it encloses the whole tree.
    const qsizetype treeEnd = base.lastIndexOf("</folder_node>") + qsizetype(strlen("</folder_node>"));
    const QByteArray tree = base.sliced(treeStart, treeEnd - treeStart);
    const auto withTree = [&](const QByteArray& replacement) -> QByteArray {
        return base.left(treeStart) + replacement + base.sliced(treeEnd);
    };
    // Nested folders around the fixture's packages, so that the packages stand at depth.
    const auto nested = [&](int folders) -> QByteArray {
        const QByteArray open = "<folder_node><name>f</name><children>";
        const QByteArray close = "</children></folder_node>";
        const qsizetype children = tree.indexOf("<children>") + qsizetype(strlen("<children>"));
        const qsizetype childrenEnd = tree.lastIndexOf("</children>");
        return withTree(tree.left(children) + open.repeated(folders) + tree.sliced(children, childrenEnd - children)
                        + close.repeated(folders) + tree.sliced(childrenEnd));
    };

    QTest::newRow("as written") << base << true;
    // The end tag has 14 characters, so the comment goes right before it. The tree's end is still
    // the last end tag in the file, and the reader can find it.
    QTest::newRow("comment in the tree holding its end tag")
        << withTree(tree.left(tree.size() - 14) + "<!-- </folder_node> -->" + tree.right(14)) << true;
    // Now the last end tag in the bytes is the one in the comment, behind the real end of the
    // tree. The quick way has to give up on such a file and not take the comment's tag for the
    // end.
    QTest::newRow("comment after the tree holding its end tag") << withTree(tree + "<!-- </folder_node> -->") << false;
    QTest::newRow("tree closed in its start tag") << withTree("<folder_node/>") << true;
    QTest::newRow("two trees") << withTree(tree + "\n\t" + tree) << false;
    QTest::newRow("tree not closed") << withTree(tree.left(tree.size() - 14)) << false;
    QTest::newRow("end tag misspelt") << withTree(tree.left(tree.size() - 14) + "</folder_nod>") << false;
    // The fixture's deepest elements stand 11 levels down; each folder adds two: the deepest
    // the plain reader takes (255, as deep as 256 allows), and 257, which the tree alone
    // would not reach.
    QTest::newRow("folders nested to the depth limit") << nested(122) << true;
    QTest::newRow("folders nested past the depth limit") << nested(123) << false;
}

// Opening a project can start work on its translation files before the tree is read. The callback
// shows what is there at that moment, and the finished project is compared with one read in a
// single step.
void tst_ProjectFile::treeReadLastGivesTheSameProject()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readInTwoSteps);

    const QString path = m_dir.filePath(QStringLiteral("two-steps.lexon"));
    QVERIFY(writeBytes(path, bytes));
    // The plain reader in two steps: what ran between them saw the project's files and
    // settings but no tree.
    int beforeTreeCalls = 0;
    int nodesBeforeTree = -1;
    QStringList pathsBeforeTree;
    // Notes how often it is called and what the project holds by then. The node count starts at
    // -1, which can't be mistaken for a count taken from a project.
    const auto beforeTree = [&](const QSharedPointer<Project>& project) {
        ++beforeTreeCalls;
        nodesBeforeTree = int(CollectNodesVisitor(project->folderNode()).nodes().size());
        pathsBeforeTree = project->translationUrlPaths();
    };
    QSharedPointer<Project> twoSteps;
    {
        DataModelReader reader;
        try {
            twoSteps = reader.readFromPlainXml(bytes, path, beforeTree);
        } catch (const Error&) {
        }
    }
    // The plain reader may decline a file by an error or by giving no project. Both leave the
    // pointer null, and both count as not read in two steps.
    QCOMPARE(bool(twoSteps), readInTwoSteps);
    if (twoSteps) {
        QCOMPARE(beforeTreeCalls, 1);
        QCOMPARE(nodesBeforeTree, 1); // the root alone
        // The paths seen early are already all there are, so work started on them in the callback
        // misses no file.
        QCOMPARE(pathsBeforeTree, twoSteps->translationUrlPaths());
        DataModelReader oneStepReader;
        const QSharedPointer<Project> oneStep = oneStepReader.readFromPlainXml(bytes, path);
        QVERIFY(oneStep);
        QCOMPARE(treePaths(twoSteps.get()), treePaths(oneStep.get()));
        QCOMPARE(QString::fromUtf8(writtenThroughDocument(twoSteps.get())),
                 QString::fromUtf8(writtenThroughDocument(oneStep.get())));
    }

    // Whichever reader takes the file in the end, the two-step road gives what the one-step
    // road gives: the same project or the same error.
    QString withMessage;
    QString withoutMessage;
    QByteArray with;
    QByteArray without;
    {
        DataModelReader reader;
        // The pointer returned by readProjectFile() lives until the end of the whole expression,
        // so the project is still there while it is written. If reading throws, the byte array
        // stays empty and the message tells the cases apart.
        withMessage =
            thrownMessage([&] { with = writtenThroughDocument(readProjectFile(reader, path, beforeTree).get()); });
    }
    {
        DataModelReader reader;
        withoutMessage = thrownMessage([&] { without = writtenThroughDocument(readProjectFile(reader, path).get()); });
    }
    QCOMPARE(withMessage, withoutMessage);
    QCOMPARE(QString::fromUtf8(with), QString::fromUtf8(without));
}

namespace {

/// A gettext project file whose package holds the nodes given.
QByteArray gettextProjectOf(const QByteArray& nodes)
{
    // A project with only a framework and a tree. It declares no languages, which is enough here
    // since the project is read and not validated.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexonedit_project version=\"1.3\">\n"
           "\t<framework>gettext</framework>\n\t<folder_node>\n\t\t<name/>\n\t\t<children>\n"
           "\t\t\t<package_node>\n\t\t\t\t<name>main</name>\n\t\t\t\t<children>\n"
        + nodes
        + "\t\t\t\t</children>\n\t\t\t</package_node>\n\t\t</children>\n\t</folder_node>\n</lexonedit_project>\n";
}

/// The project of the nodes read by a reader that reads every translation's texts and by one that
/// copies repeats.
std::pair<QSharedPointer<Project>, QSharedPointer<Project>>
readBothWays(DataModelReader& everyOne, DataModelReader& copying, const QByteArray& nodes, const QString& path)
{
    // Only the first reader is told to read each translation in full. The other one keeps its
    // default, so the copying is tested as it runs in normal use.
    everyOne.setRepeatsCopied(false);
    const QByteArray bytes = gettextProjectOf(nodes);
    return {everyOne.readFromPlainXml(bytes, path), copying.readFromPlainXml(bytes, path)};
}

/// Every translation of every ID, each member shown as the project holds it.
QString shownTranslations(Project* project)
{
    // One line for each ID, with the members of its translations in brackets. A null text is shown
    // as a word, because the copies have to keep the difference between null and empty.
    QString shown;
    for (const ConceptNode* idNode : collectConceptNodes(project->folderNode())) {
        shown += idNode->name() + u':';
        const PropertyListT<Translation>* translations = idNode->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* t = translations->at(i);
            const QString text = t->text();
            shown += QStringLiteral(" [%1|%2|%3|%4|%5|%6]")
                         .arg(t->language(), t->pluralForm(), text.isNull() ? QStringLiteral("<null>") : text)
                         .arg(t->isApproved())
                         .arg(t->isSourceChanged())
                         .arg(t->sortId());
        }
        shown += u'\n';
    }
    return shown;
}

} // namespace

void tst_ProjectFile::repeatedTranslationsReadAsTheirFirst()
{
    // Translations whose child texts repeat those of one made before (the plain reader hands
    // on the strings it read then) get what that one got: the same project as a reader that
    // reads each one's texts.
    const QStringList translations{
        "<language>de-DE</language><approved>false</approved>",
        "<language>de-DE</language><plural_form>one</plural_form><approved>true</approved>",
        "<language>en-US</language><text>Hello, w\u00f6rld &amp; more</text><source_changed>true</source_changed>",
        "<language>en-US</language><text/><sort_id>7</sort_id>",
        "<language>en-US</language><text></text><sort_id>-3</sort_id><approved>true</approved>",
        "<language>fr-FR</language><approved>false</approved><approved>true</approved><unknown>x</unknown>",
        "<approved>false</approved><language>fr-FR</language>",
        "<language>it-IT</language><sort_id> 12 </sort_id>",
    };
    QByteArray xml;
    // IDs of every translation, of some of them in other orders, and of each alone.
    QList<QList<int>> ids;
    for (int round = 0; round < 3; ++round) {
        QList<int> all;
        // The middle round goes backwards. A translation thus follows different neighbours from
        // one round to the next, and its repeat is not always found at the same distance.
        for (int i = 0; i < translations.size(); ++i)
            all.append(round == 1 ? translations.size() - 1 - i : i);
        ids.append(all);
    }
    for (int i = 0; i < translations.size(); ++i)
        ids.append({i, i});
    for (qsizetype id = 0; id < ids.size(); ++id) {
        xml += "\t\t\t\t\t<concept_node>\n\t\t\t\t\t\t<name>id" + QByteArray::number(id)
            + "</name>\n\t\t\t\t\t\t<translations>\n";
        for (const int t : ids.at(id))
            xml += "\t\t\t\t\t\t\t<translation>" + translations.at(t).toUtf8() + "</translation>\n";
        xml += "\t\t\t\t\t\t</translations>\n\t\t\t\t\t</concept_node>\n";
    }
    const QString path = m_dir.filePath(QStringLiteral("repeats.lexon"));
    DataModelReader everyOne;
    DataModelReader copying;
    const auto [read, copied] = readBothWays(everyOne, copying, xml, path);
    QVERIFY(read && copied);
    QCOMPARE(shownTranslations(copied.get()), shownTranslations(read.get()));
    // A second read by the same reader, of other bytes.
    xml.replace("<approved>true</approved>", "<approved>false</approved>");
    // Both readers are used again with approvals changed in the bytes. Strings kept from the first
    // read must not stand in for those of the second.
    const auto [readAgain, copiedAgain] = readBothWays(everyOne, copying, xml, path);
    QVERIFY(readAgain && copiedAgain);
    QCOMPARE(shownTranslations(copiedAgain.get()), shownTranslations(readAgain.get()));
    // Makes sure that the replacement did change the project. Without it the second comparison
    // could just repeat the first.
    QVERIFY(shownTranslations(copiedAgain.get()) != shownTranslations(copied.get()));
}

void tst_ProjectFile::repeatedListsReadAsTheirFirst_data()
{
    // Each ID: its translations element as the file has it; "+" before it puts the ID in a
    // folder of its own, one level deeper.
    QTest::addColumn<QStringList>("lists");
    // How many lists are copies of the one before.
    QTest::addColumn<int>("copied");

    const QString de = "<translation><language>de-DE</language><approved>false</approved></translation>";
    const QString deApproved = "<translation><language>de-DE</language><approved>true</approved></translation>";
    const QString deOne = "<translation><language>de-DE</language><plural_form>one</plural_form>"
                          "<text>ein &amp; \u00e4</text></translation>";
    const QString en = "<translation><language>en-US</language><text>Hello, w\u00f6rld &lt;b&gt;</text>"
                       "<sort_id>7</sort_id><source_changed>true</source_changed></translation>";
    const QString fr = "<translation><language>fr-FR</language><text></text><approved>true</approved>"
                       "<unknown>x</unknown></translation>";
    // Joins translations into a list element, with the same blank before each and before the end
    // tag. The blank can be chosen, which gives lists that mean the same and differ in their
    // bytes.
    const auto list = [](const QStringList& translations, const QString& blank = QStringLiteral("\n\t")) -> QString {
        QString bytes = QStringLiteral("<translations>");
        for (const QString& t : translations)
            bytes += blank + t;
        return bytes + blank + QStringLiteral("</translations>");
    };
    const QString plain = list({de, en, fr});
    QTest::newRow("the same list") << QStringList{plain, plain, plain} << 2;
    // The replacement changes just the approval in the last translation; the other "true" belongs
    // to source_changed. The third list equals the first but not the one before it, so nothing is
    // copied.
    QTest::newRow("the last flag differs")
        << QStringList{plain, list({de, en, fr}).replace("true</approved>", "false</approved>"), plain} << 0;
    // Only the list directly before counts. The third list differs from the longer one in front of
    // it, and the fourth is the one copy.
    QTest::newRow("a longer list, then the shorter") << QStringList{plain, list({de, en, fr, fr}), plain, plain} << 1;
    QTest::newRow("other blanks") << QStringList{plain, list({de, en, fr}, " "), plain} << 0;
    QTest::newRow("out of order, twice") << QStringList{list({fr, de, en, de}), list({fr, de, en, de})} << 1;
    QTest::newRow("plural forms before their singular")
        << QStringList{list({deOne, deApproved, en}), list({deOne, deApproved, en}), plain} << 1;
    QTest::newRow("a plural list between") << QStringList{plain, list({deOne, de, en}), plain, plain} << 1;
    // The bytes are the same at both depths, yet a list is copied only from one at its own level.
    // The second ID does not take over from the first, the third copies the second, and the last
    // is read afresh.
    QTest::newRow("one level deeper") << QStringList{plain, "+" + plain, "+" + plain, plain} << 1;
    QTest::newRow("empty lists") << QStringList{"<translations/>", "<translations/>", "<translations></translations>",
                                                "<translations></translations>"}
                                 << 0;
    // One copy in each pair. The comment does not get in the way, since it repeats like the rest.
    QTest::newRow("a comment in the list")
        << QStringList{list({de, "<!-- c -->", en}), list({de, "<!-- c -->", en}), plain, plain} << 2;
    // The element inside a text makes this list one that is not copied even when it repeats. The
    // single copy is the one among the two plain lists.
    QTest::newRow("a translation of another form")
        << QStringList{list({de, "<translation><language>en-US</language><text>a<b/>c</text></translation>"}),
                       list({de, "<translation><language>en-US</language><text>a<b/>c</text></translation>"}), plain,
                       plain}
        << 1;
}

void tst_ProjectFile::repeatedListsReadAsTheirFirst()
{
    // An ID's list of translations whose element repeats, byte for byte, the list of the ID
    // before gets copies of that list's translations: the same project as a reader that reads
    // every list.
    QFETCH(QStringList, lists);
    QFETCH(int, copied);
    QByteArray xml;
    for (qsizetype id = 0; id < lists.size(); ++id) {
        QString translations = lists.at(id);
        // The plus sign is only a mark for this test and is removed before the list goes into the
        // file.
        const bool deeper = translations.startsWith(u'+');
        if (deeper)
            xml += "<folder_node><name>f" + QByteArray::number(id) + "</name><children>";
        translations.remove(0, deeper ? 1 : 0);
        xml += "<concept_node>\n<name>id" + QByteArray::number(id) + "</name>\n" + translations.toUtf8()
            + "\n</concept_node>\n";
        if (deeper)
            xml += "</children></folder_node>";
    }
    const QString path = m_dir.filePath(QStringLiteral("listrepeats.lexon"));
    DataModelReader everyOne;
    DataModelReader copying;
    const auto [read, copies] = readBothWays(everyOne, copying, xml, path);
    QVERIFY(read && copies);
    // Equal projects alone would not show that copying took place. The count does, and the reader
    // that has it switched off has to report none.
    QCOMPARE(copying.listsCopied(), copied);
    QCOMPARE(everyOne.listsCopied(), 0);
    QCOMPARE(shownTranslations(copies.get()), shownTranslations(read.get()));
    QCOMPARE(QString::fromUtf8(writtenThroughDocument(copies.get())),
             QString::fromUtf8(writtenThroughDocument(read.get())));
    // Each copy is a translation of its own, in its own ID.
    for (const ConceptNode* idNode : collectConceptNodes(copies->folderNode())) {
        // A translation shared between two IDs would have the right values, and an edit in one ID
        // would then change the other. The parent has to be the list it was found in.
        for (int i = 0; i < idNode->translations()->count(); ++i)
            QCOMPARE(idNode->translations()->at(i)->parent(), idNode->translations());
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ProjectFile)
#include "tst_projectfile.moc"
