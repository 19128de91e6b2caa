// The XLIFF 1.2 loader over small hand-written files: what a load reports, how a save builds a
// language's file from the source-language file, and what happens with files that are no XLIFF.

#include "core/error.h"
#include "loaders/createfileloader.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffspans.h"
#include "model/collectnodesvisitor.h"
#include "model/frameworkinfo.h"
#include "model/treemanipulator.h"
#include "support/externaltools.h"
#include "support/filecompare.h"
#include "support/xliffpair.h"
#include "xliffproject.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

/// Every translation and description a loader reports, one line each.
class RecordingConsumer : public ITranslationsConsumer
{
public:
    // Holds the reports in the order the loader makes them. Tests such as load() compare the list
    // as a whole, so the order of the calls counts as much as their contents.
    QStringList lines;

    // The path is joined with a slash here, while the other records use a bar. The plural form is
    // not recorded. An empty language leaves two spaces in a row, which is why expected lines read
    // "source app.title  Messages".
    void setSourceText(const QStringList& path, const QString& language, const QString&, const QString& text) override
    {
        // The three texts go into one arg() call, which fills all places in a single pass. A text
        // that itself holds "%1" is therefore recorded as it is and not filled in again.
        lines << QStringLiteral("source %1 %2 %3").arg(path.join(u'/'), language, text);
    }
    // Joining with a bar shows where an ID was split. "app..empty.segment" gives
    // "app||empty|segment" in the tree format, with an empty part between the two dots, and stays
    // "app..empty.segment" in the flat one. An empty plural form shows as "[]".
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        lines << QStringLiteral("add %1 %2 [%3] %4").arg(path.join(u'|'), language, pluralForm, text);
    }
    // An empty description is recorded too, as a line that ends in a space ("description dup ").
    // Expected lists must keep that trailing space.
    void setDescription(const QStringList& path, const QString& description) override
    {
        lines << QStringLiteral("description %1 %2").arg(path.join(u'|'), description);
    }
    // This report and the next few are noted with a bare word and without their arguments. The
    // lists load() expects hold none of these words, so a loader that starts to call one of them
    // fails the comparison there.
    void setComment(const QStringList&, const QString&) override { lines << QStringLiteral("comment"); }
    void setParameters(const QStringList&, const Parameters&) override { lines << QStringLiteral("parameters"); }
    void setSourceChanged(const QStringList&) override { lines << QStringLiteral("changed"); }
    void setFileFormat(const QString& format) override { lines << QStringLiteral("format ") + format; }
    void proposeAsSourceLanguage(const QString&) override { lines << QStringLiteral("propose"); }
};

/// Rows of a test run once read as a stream and once through a document of the whole file.
void addStreamAndDocumentRows()
{
    // The column is handed to FileLoaderXLIFF::setShortcuts() by the tests that fetch it: true
    // reads the file as a stream, false builds a document of it. A test gives both rows the same
    // expected result.
    QTest::addColumn<bool>("shortcuts");
    QTest::newRow("stream") << true;
    QTest::newRow("document") << false;
}

// Gives the path of a fixture. LX_TEST_DATA_DIR has to be a string literal, since the compiler
// joins it with the folder name that follows. Tests that save work on copies, so the fixtures keep
// their bytes.
QString dataPath(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/xliff/") + name;
}

/// The unit of that id in a parsed file, searched at any depth; the last one of several.
QDomElement unitOf(const QDomDocument& document, const QString& id)
{
    // Stays a null element when no unit has the ID. Qt answers calls on a null element with null
    // elements and empty strings, so a missing unit shows up as a failed comparison and not as a
    // crash. The loop runs to the end on purpose: for an ID used twice, a later unit replaces the
    // earlier one.
    QDomElement found;
    const QDomNodeList units = document.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < units.count(); ++i) {
        if (units.item(i).toElement().attribute(QStringLiteral("id")) == id)
            found = units.item(i).toElement();
    }
    return found;
}

// Lists the ids in document order, at any depth and with repeats. A unit without an id gives an
// empty string in its place, as saveSourceLanguage() expects between "dup" and "grouped".
QStringList unitIds(const QDomDocument& document)
{
    QStringList ids;
    const QDomNodeList units = document.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < units.count(); ++i)
        ids << units.item(i).toElement().attribute(QStringLiteral("id"));
    return ids;
}

// Gives the names of the direct child elements in their order. Texts, comments and deeper elements
// are skipped, so a result such as source, target, note shows the layout of a unit whatever its
// indentation.
QStringList childTags(const QDomElement& element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags << child.tagName();
    return tags;
}

/// Everything a stream read gives, one line each (null texts marked).
QStringList describe(const xliff::StreamedFile& file)
{
    // Qt treats a null string and an empty one as equal when comparing, so a missing target and an
    // empty one would look alike. The mark keeps them apart: a null target is listed as "<null>",
    // and <target></target> as nothing.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("<null>") : value; };
    QStringList lines{QStringLiteral("languages %1 %2").arg(file.sourceLanguage, file.targetLanguage)};
    for (const xliff::StreamedUnit& unit : file.units) {
        lines << QStringLiteral("unit %1 line %2").arg(unit.id).arg(unit.line)
              << QStringLiteral("  source %1 target %2 description %3")
                     .arg(text(unit.source), text(unit.target), text(unit.description));
    }
    return lines;
}

/// Everything a table of spans holds of a file, one line each; places: with the places of its ids.
QStringList describe(const xliff::SpanTable& table, bool places = true)
{
    // The unit space is printed with a word for null or set, because an empty and a null string
    // print the same. The offsets go in as plain numbers, so two tables give equal lines only if
    // their places in the bytes are equal too.
    QStringList lines{QStringLiteral("body %1 %2 %3 %4 lead '%5' prefix '%6' space '%7' (%8)")
                          .arg(table.bodyOpenEnd)
                          .arg(table.bodyCloseLead)
                          .arg(table.bodyClose)
                          .arg(table.bodyEmptyEnd)
                          .arg(QString::fromUtf8(table.bodyLead), QString::fromUtf8(table.prefix), table.unitSpace)
                          .arg(table.unitSpace.isNull() ? "null" : "set")};
    for (qsizetype u = 0; u < table.units.size(); ++u) {
        const xliff::UnitSpan& unit = table.units.at(u);
        // The plus binds tighter than the stream operator, so both halves end up in one line for
        // the unit. With everything about a unit in one line, a failed comparison names the unit
        // that differs.
        lines << QStringLiteral("unit %1 '%2' at %3 size %4 lead %5 id at %6 size %7 hash %8 group %9")
                     .arg(u)
                     .arg(table.unitId(u))
                     .arg(unit.start)
                     .arg(unit.size)
                     .arg(unit.leadSize)
                     .arg(unit.idAt)
                     .arg(unit.idSize)
                     .arg(unit.idHash)
                     .arg(unit.group)
                + QStringLiteral(" untranslatable %1 last %2 plain %3 unheld %4 texts %5 %6")
                      .arg(unit.untranslatable)
                      .arg(unit.lastOfId)
                      .arg(unit.plainId)
                      .arg(unit.unheld)
                      .arg(unit.text)
                      .arg(unit.source);
    }
    for (const xliff::GroupSpan& group : table.groups) {
        lines << QStringLiteral("group %1 %2 %3 parent %4 keeps %5")
                     .arg(group.lead)
                     .arg(group.start)
                     .arg(group.end)
                     .arg(group.parent)
                     .arg(group.keeps);
    }
    // The size is listed even when the places are not. A table that was packed and unpacked must
    // have as many places as before, while the place of a particular unit may differ.
    lines << QStringLiteral("id places %1").arg(table.idSlots.size());
    // Places whose entry is below zero name no unit and are left out. With places set to false the
    // loop ends before its first round.
    for (qsizetype place = 0; places && place < table.idSlots.size(); ++place) {
        if (table.idSlots.at(place) >= 0)
            lines << QStringLiteral("id place %1 unit %2").arg(place).arg(table.idSlots.at(place));
    }
    return lines;
}

/// The content of a body in a file, unless it is a whole file with a body.
QByteArray wholeFile(const QByteArray& content)
{
    // The test is for "<body" without the closing bracket, so "<body/>" counts as well. Other
    // content is put into a frame of four lines, which makes its first line the fifth of the file.
    // Empty content gives a file with a body that holds no unit.
    return content.contains("<body")
        ? content
        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">\n<file source-language=\"en\" "
          "target-language=\"de\">\n<body>\n"
            + content + "</body>\n</file>\n</xliff>\n";
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the rows for the slot of the same name, and init() runs before each row. The rows share
// one temporary folder, so a test either writes its files anew, removes old ones first or uses a
// folder of its own.
class tst_FileLoaderXLIFF : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void frameworks_data();
    void frameworks();
    void otherIdsAreRefused();
    void inspection_data();
    void inspection();

    void load_data();
    void load();
    void brokenFiles_data();
    void brokenFiles();
    void latin1FileIsReadAndWrittenBack_data();
    void latin1FileIsReadAndWrittenBack();
    void encodingsAndEntityIdsKeepTheirBytes_data();
    void encodingsAndEntityIdsKeepTheirBytes();
    void idsAreFoundAsTheFileSpellsThem_data();
    void idsAreFoundAsTheFileSpellsThem();
    void newFileIsWrittenFromItsFrame();
    void fileReadAtSaveSplitsIdsAsTheLoad();
    void documentTypeIsReadWithoutItsExternalEntities_data();
    void documentTypeIsReadWithoutItsExternalEntities();
    void editOfFilesAsOtherToolsWriteThem_data();
    void editOfFilesAsOtherToolsWriteThem();
    void prefixedFilesAreTheSameDocument_data();
    void prefixedFilesAreTheSameDocument();
    void streamAndDocumentAgree_data();
    void streamAndDocumentAgree();
    void scannerAndReaderAgree_data();
    void scannerAndReaderAgree();
    void packedTablesUnpackAsTheyWere_data();
    void packedTablesUnpackAsTheyWere();
    void escapedTexts_data();
    void escapedTexts();
    void pairFileLoadedForEachRole_data();
    void pairFileLoadedForEachRole();
    void pairSaveChangesOnlyTheEdits_data();
    void pairSaveChangesOnlyTheEdits();

    void saveGermanKeepsItsOwnUnits();
    void editKeepsWhatStandsAround_data();
    void editKeepsWhatStandsAround();
    void saveSourceLanguage();
    void leftOutIdsKeepTheirUnits();
    void newIdsAreAppended();
    void withoutSourceLanguage();
    void inlineMarkupRoundTrip();
    void bareAmpersandIsEscaped();
    void translatorsPartsOfTheFileStay();
    void brokenFilesStopTheSave_data();
    void brokenFilesStopTheSave();
    void failedWriteIsReported();
    void unchangedInputsLeaveTheFile_data();
    void unchangedInputsLeaveTheFile();

private:
    /// A project over the fixtures, copied into the temporary folder: "en" the source
    /// language with en.xlf, "de" with de.xlf; both loaded.
    void openFixtureProject(const QString& format = QStringLiteral("xliff-1.2"));
    // Works on m_package, so it finds nothing before openFixtureProject() has filled it.
    ConceptNode* idNode(const QString& id) const;

    // One folder for the whole run, deleted with the test object. Files written by an earlier test
    // or row are still there when the next one starts.
    QTemporaryDir m_dir;
    QSharedPointer<Project> m_project;
    // A plain pointer to the package that openFixtureProject() added to m_project. init() clears
    // both together, so that no test starts with the package of the one before.
    PackageNode* m_package = nullptr;
    // The two paths name copies in the temporary folder. Tests may save to them or break them
    // without touching the fixtures. They are set by openFixtureProject() and are not cleared by
    // init().
    QString m_enPath;
    QString m_dePath;
};

// Runs before each row of each test. A failed check here keeps that row from running, so without a
// usable temporary folder no test goes on to write files.
void tst_FileLoaderXLIFF::init()
{
    QVERIFY(m_dir.isValid());
    m_project.reset();
    m_package = nullptr;
}

// The format decides how the IDs become paths in the tree: split at the dots in "xliff-1.2", kept
// whole in "xliff-1.2-flat". Both languages are loaded by the project's own loader, so a save that
// follows works from what that loader read.
void tst_FileLoaderXLIFF::openFixtureProject(const QString& format)
{
    // Each test function gets a folder of its own, but the rows of one function share it. For a
    // later row the copies of the row before are therefore still in place.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir().mkpath(folder);
    m_enPath = folder + QStringLiteral("/en.xlf");
    m_dePath = folder + QStringLiteral("/de.xlf");
    // QFile::copy() refuses to overwrite, so copies left by an earlier row have to go first. On
    // the first row there is nothing to remove, and the result of the call is not needed.
    QFile::remove(m_enPath);
    QFile::remove(m_dePath);
    QVERIFY(QFile::copy(dataPath(QStringLiteral("en.xlf")), m_enPath));
    QVERIFY(QFile::copy(dataPath(QStringLiteral("de.xlf")), m_dePath));
    // QFile::copy() takes over the permissions of the fixture. From a read-only source tree the
    // copies would be read-only as well, and writing to them would fail.
    QFile::setPermissions(m_enPath, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_dePath, QFile::ReadOwner | QFile::WriteOwner);
    m_project = makeXliffProject(QStringLiteral("en"));
    m_package = addPackage(m_project.data(), QStringLiteral("main"),
                           {{QStringLiteral("en"), m_enPath}, {QStringLiteral("de"), m_dePath}});
    // The source language is loaded before the translation. IDs that only de.xlf has, such as
    // "only.german", come into the tree with the second load and have no English text, which
    // saveSourceLanguage() relies on.
    loadXliff(m_project.data(), m_package, QStringLiteral("en"), m_enPath, format);
    loadXliff(m_project.data(), m_package, QStringLiteral("de"), m_dePath, format);
}

// Compares the ID as the files write it, without package and file. That works in both formats:
// "app.greeting" is found whether the tree holds it as one node or as a node below "app". The
// result is null if no node matches, so the tests ask for IDs that the fixtures hold.
ConceptNode* tst_FileLoaderXLIFF::idNode(const QString& id) const
{
    for (ConceptNode* node : collectConceptNodes(m_package)) {
        if (node->translationId(WithoutPackageAndFile) == id)
            return node;
    }
    return nullptr;
}

void tst_FileLoaderXLIFF::frameworks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("description");
    // The two frameworks share one loader class. This column selects the answers in which their
    // descriptions of themselves differ.
    QTest::addColumn<bool>("angular");
    QTest::newRow("generic") << "xliff"
                             << "Generic XLIFF format" << false;
    QTest::newRow("Angular") << "ng-xliff"
                             << "Angular, XLIFF 1.2 format" << true;
}

void tst_FileLoaderXLIFF::frameworks()
{
    QFETCH(QString, id);
    QFETCH(QString, description);
    QFETCH(bool, angular);
    const QSharedPointer<IFileLoader> loader = createFileLoader(id);
    // A cast that fails gives null, so this checks that either name leads to the same class. What
    // differs between the two is in the framework info alone.
    QVERIFY(dynamic_cast<FileLoaderXLIFF*>(loader.data()));
    const IFrameworkInfo* info = loader->frameworkInfo();
    QCOMPARE(info->name(), id);
    QCOMPARE(info->description(), description);
    QCOMPARE(info->fileMode(), FileMode::LanguageFile);
    // The outer parentheses are needed. The preprocessor does not take braces as a group, so the
    // comma inside the list would split the macro's arguments.
    QCOMPARE(info->fileExtensions(), (QStringList{"xlf", "xliff"}));
    QCOMPARE(info->defaultFileExtension(), QStringLiteral("xlf"));
    QVERIFY(!info->saveEmptyTranslationsDefault());
    QVERIFY(info->sourceLanguageIsMandatory());
    QVERIFY(info->requiresReloadOnSourceLanguageChange());
    // The Angular variant treats the source language as read-only and changes files that are
    // there. To match, its two formats do not allow concepts to be added, removed or renamed, as
    // the last two checks of this test show.
    QCOMPARE(info->sourceLanguageIsReadonly(), angular);
    QCOMPARE(info->modifiesExistingFiles(), angular);
    QCOMPARE(info->copyTemplateDefaults(), (angular ? QStringList{"i18n=\"@@%1\""} : QStringList()));
    QCOMPARE(info->sourcesToScan(), (angular ? QStringList{"*.ts", "*.html"} : QStringList()));
    QCOMPARE(info->excludeDirs(), (QStringList{"node_modules", "vendor", "dist"}));

    const FrameworkFileFormat* tree = info->fileFormat(QStringLiteral("xliff-1.2"));
    const FrameworkFileFormat* flat = info->fileFormat(QStringLiteral("xliff-1.2-flat"));
    // Both pointers are checked before the lines below use them, so an unknown format name fails
    // here and does not crash.
    QVERIFY(tree && flat);
    QVERIFY(tree->nestedKeys() && tree->splitJoinKeys() && tree->displayTextInTreeview());
    // The tree format names the flat one as its fallback for lists. The two IDs must therefore go
    // on matching each other if one is renamed.
    QCOMPARE(tree->listFallbackFormat(), QStringLiteral("xliff-1.2-flat"));
    QVERIFY(flat->isFlat() && flat->displayTextInTreeview());
    QCOMPARE(tree->addRemoveRenameConcepts(), !angular);
    QCOMPARE(flat->addRemoveRenameConcepts(), !angular);
}

void tst_FileLoaderXLIFF::otherIdsAreRefused()
{
    // One name ends like a known framework and the other begins like one. Both must be refused, so
    // a framework is found by its whole name and not by a part of it.
    for (const QString& id : {QStringLiteral("my-xliff"), QStringLiteral("xliff2")}) {
        try {
            createFileLoader(id);
            // QFAIL returns from the function and throws nothing, so the handler below does not
            // catch it. Without this line a loader made for an unknown name would pass unseen.
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Unknown framework '%1'").arg(id));
            // The error belongs to no line of a file, which is told by -1.
            QCOMPARE(error.lineNumber(), -1);
        }
    }
}

void tst_FileLoaderXLIFF::inspection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("inspected");
    // A file of sources alone (no target language, no target) is its source language's.
    QTest::addColumn<QString>("target");
    // The file holds German targets, so it is not a file of sources alone, and the target language
    // is left open. The source language comes as the file spells it, "en", although the project in
    // the pair tests calls it "en-US".
    QTest::newRow("pair file") << xliffpair::german() << "en" << true << "";
    // The frame still names "de" as its target language here, and yet the expected answer is
    // empty. A missing source language is no failure either: the file counts as inspected.
    QTest::newRow("no source language") << wholeFile("").replace(" source-language=\"en\"", "") << "" << true << "";
    // Read no further than the file element: what breaks later does not count.
    QTest::newRow("broken after the file element")
        << QByteArray("<?xml version=\"1.0\"?>\n<xliff version=\"1.2\">\n<file source-language=\"fr-CA\">\n<body>\n")
        << "fr-CA" << true << "fr-CA";
    QTest::newRow("sources alone, a target in a prefixed file")
        << QByteArray("<?xml version=\"1.0\"?>\n<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\" "
                      "version=\"1.2\">\n<x:file source-language=\"en\">\n<x:body><x:trans-unit id=\"a\">"
                      "<x:source>A</x:source><x:target>B</x:target></x:trans-unit></x:body></x:file></x:xliff>\n")
        << "en" << true << "";
    // Content that is no XML still counts as inspected, with no languages found. The call gives
    // false in these rows only when there is no file at all.
    QTest::newRow("no XML") << QByteArray("msgid \"\"\n") << "" << true << "";
    QTest::newRow("no file") << QByteArray() << "" << false << "";
}

void tst_FileLoaderXLIFF::inspection()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, source);
    QFETCH(bool, inspected);
    QFETCH(QString, target);
    const QString path = m_dir.filePath(QStringLiteral("inspected.xlf"));
    // The rows share one path. Without the removal, the row "no file" would find the file that the
    // row before it wrote.
    QFile::remove(path);
    if (inspected)
        QVERIFY(writeBytes(path, content));
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    // The variables start with values that no row expects, and the flag starts as true. The checks
    // below can therefore only pass if the call has set every one of them.
    QString sourceLanguage = QStringLiteral("x"), targetLanguage = QStringLiteral("y"), format = QStringLiteral("z");
    bool textIds = true;
    QCOMPARE(loader.inspectTranslationFile(path, QString(), sourceLanguage, targetLanguage, format, textIds),
             inspected);
    // Nothing is asked of the output values when the file could not be inspected.
    if (!inspected)
        return;
    // The targets' language is the project's to say, by the file it binds to a language.
    QCOMPARE(sourceLanguage, source);
    QCOMPARE(targetLanguage, target);
    QVERIFY(format.isEmpty() && !textIds);
}

void tst_FileLoaderXLIFF::load_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("isSource");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("expected");

    const QString greetingDescription = QStringLiteral("description app|greeting Shown on the start page");
    // The ID "dup" stands on two units of the file. It is reported once, at the place of the first
    // unit but with the text of the second: "second duplicate" comes before "grouped", though its
    // unit stands after it. The unit without an id is not reported.
    QTest::newRow("source file, tree format")
        << "en.xlf" << true << "xliff-1.2"
        << QStringList{
               "add app|greeting en [] Hello <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\" ctype=\"x-name\"/>, "
               "<g id=\"1\" ctype=\"bold\">welcome</g>!",
               greetingDescription,
               "add app|paired en [] <bpt id=\"1\" ctype=\"bold\"><b></bpt>Bold<ept id=\"1\"></b></ept> "
               "and "
               "<ph id=\"2\" ctype=\"image\"><img/></ph> <it id=\"3\" pos=\"open\"><i></it>x "
               "<mrk mtype=\"term\" mid=\"m1\">term</mrk> & more",
               "description app|paired ",
               "add app||empty|segment en [] Two dots",
               "description app||empty|segment nested description",
               "add dup en [] second duplicate",
               "description dup ",
               "add grouped en [] In a group",
               "description grouped ",
               "add space en []   padded  ",
               "description space ",
               "add segmented en [] A. B.",
               "description segmented ",
           };
    // With the target language the same loader reports targets in place of sources, and the flat
    // format keeps each ID as one part. "segmented" has no unit in this file and so does not
    // appear, while "only.german" does.
    QTest::newRow("target file, flat format")
        << "de.xlf" << false << "xliff-1.2-flat"
        << QStringList{
               "add app.greeting de [] Hallo <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\" ctype=\"x-name\"/>, "
               "<g id=\"1\" ctype=\"bold\">willkommen</g>!",
               "description app.greeting an old description",
               "add app.paired de [] <bpt id=\"1\" ctype=\"bold\"><b></bpt>Fett<ept id=\"1\"></b></ept> "
               "und "
               "<ph id=\"2\" ctype=\"image\"><img/></ph> <it id=\"3\" pos=\"open\"><i></it>x "
               "<mrk mtype=\"term\" mid=\"m1\">Begriff</mrk> & mehr",
               "description app.paired ",
               // No target: reported with an empty text.
               "add app..empty.segment de [] ",
               "description app..empty.segment ",
               "add dup de [] zweites Duplikat",
               "description dup ",
               "add grouped de [] In einer Gruppe",
               "description grouped ",
               "add space de []   gepolstert  ",
               "description space ",
               "add only.german de [] Nur hier",
               "description only.german ",
           };
    // Without a format the IDs are split.
    QTest::newRow("no format")
        << "de.xlf" << false << ""
        << QStringList{
               "add app|greeting de [] Hallo <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\" ctype=\"x-name\"/>, "
               "<g id=\"1\" ctype=\"bold\">willkommen</g>!",
           };
}

void tst_FileLoaderXLIFF::load()
{
    QFETCH(QString, file);
    QFETCH(bool, isSource);
    QFETCH(QString, format);
    QFETCH(QStringList, expected);
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFile(dataPath(file));
    // The role decides which half of a unit is reported. The same loader gives the source text
    // when the language is the source language, and the target otherwise.
    importer.setLanguage(isSource ? QStringLiteral("en") : QStringLiteral("de"), isSource);
    // Several rounds: the attributes of inline markup must come in the file's order every
    // time, not in the order of a hash.
    for (int round = 0; round < 3; ++round) {
        // Each round starts with an empty list, because the consumer goes on appending. The loader
        // and the importer are the same in all rounds, so a second load must not depend on what
        // the first one left behind.
        consumer.lines.clear();
        loader.loadTranslationFile(dataPath(file), format, &importer, QStringLiteral("ISO-8859-1"));
        // Only as many lines are compared as the row gives. The row without a format gives one,
        // which is enough to show that "app.greeting" was split.
        QCOMPARE(consumer.lines.mid(0, expected.size()), expected);
    }
    // A row with more than two lines is a full list, so nothing may be reported beyond it. The row
    // with a single line checks the beginning only and is exempt.
    if (expected.size() > 2)
        QCOMPARE(consumer.lines.size(), expected.size());
    QVERIFY(importer.errors().isEmpty());
}

void tst_FileLoaderXLIFF::brokenFiles_data()
{
    // An empty message stands for text that comes from the parser: the test then asks only that
    // there is some. The line is 9 where the parser stopped, -1 where the file is well formed but
    // no XLIFF 1.2, and 0 for an encoding that cannot be read.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::newRow("not well formed") << "broken.xlf"
                                     << "" << 9;
    QTest::newRow("XLIFF 2.0") << "xliff2.xlf"
                               << "File does not contain valid XLIFF v1.2 data" << -1;
    QTest::newRow("other root") << "notxliff.xlf"
                                << "File does not contain valid XLIFF v1.2 data" << -1;
    QTest::newRow("encoding not read") << "shift-jis.xlf"
                                       << "" << 0;
}

void tst_FileLoaderXLIFF::brokenFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(int, line);
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    try {
        // The loader has to throw before it reports anything. A file that breaks on its ninth line
        // must not leave the units before that line in the project.
        loader.loadTranslationFile(dataPath(file), QStringLiteral("xliff-1.2"), &importer, QString());
        QFAIL("no error");
    } catch (const LexonError& error) {
        QCOMPARE(error.code(), LexonErrorCode::UnreadableFile);
        QCOMPARE(error.fileName(), dataPath(file));
        QCOMPARE(error.lineNumber(), line);
        if (!message.isEmpty())
            QCOMPARE(error.message(), message);
        else
            QVERIFY(!error.message().isEmpty());
    }
    // Nothing may have reached the consumer, so a failed load is all or nothing.
    QVERIFY(consumer.lines.isEmpty());

    // A missing file is the file tools' error.
    QVERIFY_THROWS_EXCEPTION(
        Error, loader.loadTranslationFile(dataPath(QStringLiteral("missing.xlf")), QString(), &importer, QString()));
}

void tst_FileLoaderXLIFF::latin1FileIsReadAndWrittenBack_data()
{
    addStreamAndDocumentRows();
}

// A file declared ISO-8859-1 is read as its characters; a save writes it back in Latin-1, with
// only the edit changed, a character beyond Latin-1 as a character reference, and refuses (naming
// the file, leaving it as it was) such a character where XML reads no reference.
void tst_FileLoaderXLIFF::latin1FileIsReadAndWrittenBack()
{
    QFETCH(bool, shortcuts);
    const QByteArray original = readBytes(dataPath(QStringLiteral("latin1.xlf")));
    // The literal is split after \xdc on purpose. A hex escape takes in all hex digits that
    // follow, and the b of "bersicht" is one. The same holds below for \xdf before "en", while
    // \xe4 before "ter" needs no split.
    QVERIFY(original.contains("<target>\xdc"
                              "bersicht</target>"));
    const QString path = m_dir.filePath(QStringLiteral("latin1.de.xlf"));
    QVERIFY(writeBytes(path, original));
    auto project = makeXliffProject(QStringLiteral("en"));
    // The road has to be chosen before the load, since it is the load that reads the file as a
    // stream or into a document. The cast is to the class that the XLIFF project's loader has.
    static_cast<FileLoaderXLIFF*>(project->fileLoader().data())->setShortcuts(shortcuts);
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    loadXliff(project.data(), package, QStringLiteral("de"), path);
    // Looks the node up anew on each call and dereferences it at once, so the ID has to be one
    // that the file holds. The two checks that follow show that "title" and "quit" were read.
    const auto german = [&](const QString& id) {
        return static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), id}))
            ->findTranslation(QStringLiteral("de"), QString());
    };
    QVERIFY(german(QStringLiteral("title")));
    QCOMPARE(german(QStringLiteral("title"))->text(), QStringLiteral("Übersicht"));
    QCOMPARE(german(QStringLiteral("quit"))->text(), QStringLiteral("Schließen"));

    // The file once quit's text is set and saved.
    const auto savedWith = [&](const QString& text) {
        // Sets the text, saves and reads the file back. The calls build on each other: the second
        // save starts from the file that the first one wrote, and yet each result is compared with
        // the original file.
        german(QStringLiteral("quit"))->textProperty()->setValueWithoutUndo(text);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        return readBytes(path);
    };
    // The original with the end of quit's text replaced.
    const auto originalWith = [&original](const QByteArray& end) {
        // Replaces only the end of the word, from the byte of the sharp s up to the next tag. The
        // rest of the expected file is the original byte for byte, so a save that touches anything
        // else fails. The copy is needed because replace() changes the array it is called on.
        return QByteArray(original).replace("\xdf"
                                            "en<",
                                            end);
    };
    // The a with two dots is in Latin-1, so it is written as its single byte 0xE4 and not as a
    // reference.
    LX_COMPARE_TEXT(savedWith(QStringLiteral("Schließen später")),
                    originalWith("\xdf"
                                 "en sp\xe4ter<"));

    // A character Latin-1 cannot hold is written as a character reference, and read back as itself.
    LX_COMPARE_TEXT(savedWith(QStringLiteral("Schließen € 5")),
                    originalWith("\xdf"
                                 "en &#8364; 5<"));
    {
        // A second project with a loader of its own reads the file, so the text comes from the
        // bytes on the disk and not from what the first project holds.
        auto reread = makeXliffProject(QStringLiteral("en"));
        PackageNode* rereadPackage = addPackage(reread.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadXliff(reread.data(), rereadPackage, QStringLiteral("de"), path);
        QCOMPARE(static_cast<ConceptNode*>(reread->findNode({QStringLiteral("main"), QStringLiteral("quit")}))
                     ->findTranslation(QStringLiteral("de"), QString())
                     ->text(),
                 QStringLiteral("Schließen € 5"));
    }

    // A character beyond the first plane is one reference, not one for each half of its pair.
    LX_COMPARE_TEXT(savedWith(QStringLiteral("Schließen 😀")),
                    originalWith("\xdf"
                                 "en &#128512;<"));

    // Where XML reads no reference (a CDATA section), the file is not written.
    german(QStringLiteral("quit"))->textProperty()->setValueWithoutUndo(QStringLiteral("<![CDATA[€]]>"));
    // Read after the failed text was set but before the save. The file at this point is the result
    // of the last good save, and it must be the same after the refusal.
    const QByteArray before = readBytes(path);
    try {
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        QFAIL("no error");
    } catch (const LexonError& error) {
        // The error has to say enough to act on: which file, which encoding, and which character
        // in it has no place, here the euro sign as U+20AC.
        QCOMPARE(error.fileName(), path);
        QVERIFY2(error.message().contains(QStringLiteral("ISO-8859-1")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("U+20AC")), qPrintable(error.message()));
    }
    QCOMPARE(readBytes(path), before);
}

void tst_FileLoaderXLIFF::encodingsAndEntityIdsKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<bool>("entityIds");
    QTest::addColumn<bool>("shortcuts");
    // Every kind of file is run over both roads, so the six rows in the loop make twelve in all.
    // The name of the road is part of the row's name, which keeps the names apart.
    for (const bool shortcuts : {true, false}) {
        const char* road = shortcuts ? "stream" : "document";
        QTest::addRow("UTF-16 LE with a mark, %s", road) << QByteArray("UTF-16LE") << true << false << shortcuts;
        QTest::addRow("UTF-16 BE with a mark, %s", road) << QByteArray("UTF-16BE") << true << false << shortcuts;
        QTest::addRow("UTF-16 LE without a mark, %s", road) << QByteArray("UTF-16LE") << false << false << shortcuts;
        QTest::addRow("UTF-8 with a mark, %s", road) << QByteArray("UTF-8") << true << false << shortcuts;
        QTest::addRow("ids spelled with entities, %s", road) << QByteArray("UTF-8") << false << true << shortcuts;
        QTest::addRow("UTF-16 and ids spelled with entities, %s", road)
            << QByteArray("UTF-16LE") << true << true << shortcuts;
    }
}

// A file in UTF-16 (or with a mark), or whose ids are spelled with the entities of its
// document type, is saved from what its load read: only the edited units' bytes change, in
// the file's own encoding with its mark.
void tst_FileLoaderXLIFF::encodingsAndEntityIdsKeepTheirBytes()
{
    QFETCH(QByteArray, encoding);
    QFETCH(bool, mark);
    QFETCH(bool, entityIds);
    QFETCH(bool, shortcuts);
    // The declaration says "UTF-16" for both byte orders. Which one it is has to come from the
    // mark or, in the row without one, from the first bytes themselves.
    const QString declared = encoding == "UTF-8" ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16");
    // Builds the whole file around the one text that changes. The carriage returns, the state, the
    // note and the resname are there to be kept: a save that wrote a unit anew from the project's
    // data could lose any of them.
    const auto text = [&](const QString& quit) -> QString {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(declared)
            + (entityIds ? QStringLiteral("<!DOCTYPE xliff [\r\n  <!ENTITY app \"app\">\r\n]>\r\n") : QString())
            + QStringLiteral("<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\r\n"
                             "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" "
                             "original=\"m\">\r\n    <body>\r\n"
                             "      <trans-unit id=\"%1\" resname=\"open\">\r\n        <source>Open</source>\r\n"
                             "        <target state=\"final\">Öffnen</target>\r\n"
                             "        <note from=\"developer\">menu</note>\r\n      </trans-unit>\r\n"
                             "      <trans-unit id=\"%2\">\r\n        <source>Quit</source>\r\n"
                             "        <target>%3</target>\r\n      </trans-unit>\r\n    </body>\r\n  </file>\r\n"
                             "</xliff>\r\n")
                  .arg(entityIds ? QStringLiteral("&app;.open") : QStringLiteral("app.open"),
                       entityIds ? QStringLiteral("&app;.quit") : QStringLiteral("app.quit"), quit);
    };
    const auto bytesOf = [&](const QString& content) {
        // value() throws if Qt does not know the name, so a mistyped encoding in a row stops the
        // test at once. The mark is written only on request; the default flag writes none, which
        // the row "without a mark" needs.
        QStringEncoder encoder(QStringConverter::encodingForName(encoding.constData()).value(),
                               mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        return QByteArray(encoder(content));
    };
    const QByteArray original = bytesOf(text(QStringLiteral("Beenden")));
    const QString path = m_dir.filePath(QStringLiteral("encoded.de.xlf"));
    QVERIFY(writeBytes(path, original));
    auto project = makeXliffProject(QStringLiteral("en"));
    static_cast<FileLoaderXLIFF*>(project->fileLoader().data())->setShortcuts(shortcuts);
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    const QString format = QStringLiteral("xliff-1.2-flat");
    loadXliff(project.data(), package, QStringLiteral("de"), path, format);
    const auto node = [&](const QString& id) {
        return static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), id}));
    };
    // The tree holds the ID with its entity replaced: "&app;.quit" in the file is "app.quit" here.
    // The save has to find its way back from that ID to the unit with the other spelling.
    QVERIFY(node(QStringLiteral("app.quit")));
    QCOMPARE(node(QStringLiteral("app.open"))->findTranslation(QStringLiteral("de"), QString())->text(),
             QStringLiteral("Öffnen"));

    // Unchanged, nothing is written.
    const PreparedTranslationFile unchanged =
        project->fileLoader()->prepareTranslationFile(project, QStringLiteral("de"), package);
    // prepareTranslationFile() tells by this flag whether the file would change. It must be false
    // right after a load, although the ids and the encoding are not in their plain form.
    QVERIFY(!unchanged.write);

    node(QStringLiteral("app.quit"))
        ->findTranslation(QStringLiteral("de"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("Schließen"));
    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    // The expected bytes come from the same builder with the new word. The mark, the carriage
    // returns, the document type and the "&app;" in the ids all have to be as they were.
    QCOMPARE(readBytes(path), bytesOf(text(QStringLiteral("Schließen"))));
}

void tst_FileLoaderXLIFF::idsAreFoundAsTheFileSpellsThem_data()
{
    QTest::addColumn<QByteArray>("spelled");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("shortcuts");
    // The size is more than 16 bits can count, whose highest number is 65535. An id of this length
    // has to be found like a short one.
    const QByteArray longId(70000, 'x');
    for (const bool shortcuts : {true, false}) {
        const char* road = shortcuts ? "stream" : "document";
        QTest::addRow("plain, %s", road) << QByteArray("id=\"app.open\"") << QStringLiteral("app.open") << shortcuts;
        QTest::addRow("single quotes, %s", road)
            << QByteArray("id='app.open'") << QStringLiteral("app.open") << shortcuts;
        // The reference 46 is the full stop, so the id reads as "app.open" while its bytes in the
        // file differ from that.
        QTest::addRow("character reference, %s", road)
            << QByteArray("id=\"app&#46;open\"") << QStringLiteral("app.open") << shortcuts;
        // XML reads a tab in an attribute value as a space. The ID in the tree therefore has a
        // space, which stands nowhere in the file's id.
        QTest::addRow("tab read as a space, %s", road)
            << QByteArray("id=\"app\topen\"") << QStringLiteral("app open") << shortcuts;
        QTest::addRow("id after another attribute, %s", road)
            << QByteArray("resname=\"o\" id=\"&quot;open&quot;\"") << QStringLiteral("\"open\"") << shortcuts;
        QTest::addRow("a long id, %s", road)
            << QByteArray("id=\"" + longId + '"') << QString::fromLatin1(longId) << shortcuts;
    }
}

// However a unit's id is spelled, a save finds the unit of its ID in the file's bytes: an
// unchanged save writes nothing, an edit changes only that unit's target.
void tst_FileLoaderXLIFF::idsAreFoundAsTheFileSpellsThem()
{
    QFETCH(QByteArray, spelled);
    QFETCH(QString, id);
    QFETCH(bool, shortcuts);
    // The unit under test stands between two others. An edit placed too early or too late would
    // damage a neighbour, and the comparison of the whole file would show it.
    const auto bytes = [&](const QByteArray& target) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
               "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"m\">\n"
               "    <body>\n"
               "      <trans-unit id=\"before\">\n        <source>Before</source>\n        <target>Vor</target>\n"
               "      </trans-unit>\n"
               "      <trans-unit "
            + spelled + ">\n        <source>Open</source>\n        <target>" + target
            + "</target>\n      </trans-unit>\n"
              "      <trans-unit id=\"after\">\n        <source>After</source>\n        <target>Nach</target>\n"
              "      </trans-unit>\n    </body>\n  </file>\n</xliff>\n";
    };
    const QString path = m_dir.filePath(QStringLiteral("spelled.de.xlf"));
    QVERIFY(writeBytes(path, bytes("Öffnen")));
    auto project = makeXliffProject(QStringLiteral("en"));
    static_cast<FileLoaderXLIFF*>(project->fileLoader().data())->setShortcuts(shortcuts);
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    loadXliff(project.data(), package, QStringLiteral("de"), path, QStringLiteral("xliff-1.2-flat"));
    // The search uses the ID as a reader understands it, not as the file spells it. With the flat
    // format it is one part of the path, dots and all.
    auto* node = static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), id}));
    QVERIFY(node);

    const PreparedTranslationFile unchanged =
        project->fileLoader()->prepareTranslationFile(project, QStringLiteral("de"), package);
    // If the save failed to match the unit with its ID, it would take the unit as new or as gone,
    // and the flag would be set.
    QVERIFY(!unchanged.write);
    node->findTranslation(QStringLiteral("de"), QString())->textProperty()->setValueWithoutUndo(QStringLiteral("Auf"));
    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    QCOMPARE(readBytes(path), bytes("Auf"));
}

// A file that is not there yet is written from a frame of its own: the declaration, the root,
// one file element naming the languages and the body, with a unit for each ID that has a text
// in the file's language, its source the source language's text, in the order of the tree.
// The source language's file is no template: its groups and notes stay its own.
void tst_FileLoaderXLIFF::newFileIsWrittenFromItsFrame()
{
    const QString enPath = m_dir.filePath(QStringLiteral("frame.en.xlf"));
    const QString dePath = m_dir.filePath(QStringLiteral("frame.de.xlf"));
    // The source file lists b before a, sits them in different groups and has its own datatype and
    // original. None of that may show up in the German file, whose frame says "plaintext" and
    // names the German file itself as its original.
    QVERIFY(writeBytes(enPath,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">\n<file "
                       "source-language=\"en\" datatype=\"html\" original=\"app.html\">\n<body>\n<group id=\"g\">\n"
                       "<trans-unit id=\"b\"><source>B &amp; b</source><note>about b</note></trans-unit>\n</group>\n"
                       "<trans-unit id=\"a\"><source>A</source></trans-unit>\n"
                       "<trans-unit id=\"c\"><source>C</source></trans-unit>\n</body>\n</file>\n</xliff>\n"));
    auto project = makeXliffProject(QStringLiteral("en"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"),
                                      {{QStringLiteral("en"), enPath}, {QStringLiteral("de"), dePath}});
    loadXliff(project.data(), package, QStringLiteral("en"), enPath, QStringLiteral("xliff-1.2-flat"));
    const QList<ConceptNode*> nodes = collectConceptNodes(package);
    QCOMPARE(nodes.size(), 3);
    for (ConceptNode* node : nodes) {
        const QString id = node->translationId(WithoutPackageAndFile);
        // "c" has no German text: the file gets no unit of it.
        if (id != QLatin1String("c"))
            addTranslation(node, QStringLiteral("de"), QString(), id.toUpper() + QStringLiteral(" <auf> Deutsch"));
    }
    // Kept to show at the end that saving German leaves the English file alone.
    const QByteArray english = readBytes(enPath);
    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    // The expected units are built in the order in which collectConceptNodes() gave the nodes, so
    // the test does not depend on whether the tree has a or b first.
    QByteArray units;
    for (ConceptNode* node : nodes) {
        const QByteArray id = node->translationId(WithoutPackageAndFile).toUtf8();
        if (id == "c")
            continue;
        // The source is written from the English text in the project, "B & b", and has its
        // ampersand escaped again. In the target the less-than sign is escaped and the
        // greater-than sign stays: "B <auf> Deutsch" becomes "B &lt;auf> Deutsch".
        const QByteArray source = id == "b" ? "B &amp; b" : "A";
        units += "      <trans-unit id=\"" + id + "\">\n        <source>" + source + "</source>\n        <target>"
            + id.toUpper() + " &lt;auf> Deutsch</target>\n      </trans-unit>\n";
    }
    LX_COMPARE_TEXT(readBytes(dePath),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                    "  <file datatype=\"plaintext\" original=\"frame.de.xlf\" source-language=\"en\" "
                    "target-language=\"de\">\n    <body>\n"
                        + units + "    </body>\n  </file>\n</xliff>\n");
    QCOMPARE(readBytes(enPath), english);
    // An empty answer means that there was no complaint. It is printed as the message when the
    // check fails.
    const QString complaint = fileToolComplaint(dePath);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

// A file the session did not load is read when it is saved, with its ids split as the
// project's format splits them: in flat IDs "a..b" is an ID the tree holds, so the delete of it
// takes its unit out, as it would from a file the session loaded.
void tst_FileLoaderXLIFF::fileReadAtSaveSplitsIdsAsTheLoad()
{
    const QString enPath = m_dir.filePath(QStringLiteral("flat.en.xlf"));
    const QString dePath = m_dir.filePath(QStringLiteral("flat.de.xlf"));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\" "
                            "xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n<file source-language=\"en\" "
                            "datatype=\"plaintext\" original=\"x\">\n<body>";
    const QByteArray tail = "\n</body>\n</file>\n</xliff>\n";
    // The unit begins with the line break before it. When it is removed, that break has to go too,
    // since the expected file at the end is the head, the other unit and the tail with no empty
    // line between them.
    const QByteArray dotted = "\n<trans-unit id=\"a..b\"><source>AB</source><target>AB de</target></trans-unit>";
    const QByteArray plain = "\n<trans-unit id=\"c\"><source>C</source><target>C de</target></trans-unit>";
    QVERIFY(writeBytes(enPath,
                       head
                           + "\n<trans-unit id=\"a..b\"><source>AB</source></trans-unit>"
                             "\n<trans-unit id=\"c\"><source>C</source></trans-unit>"
                           + tail));
    QVERIFY(writeBytes(dePath, head + dotted + plain + tail));
    auto project = makeXliffProject(QStringLiteral("en"));
    // The German file is never loaded here, so its format is not learned from a load of it. The
    // project has to hold the flat format before the save reads the file.
    project->setDetectedFileFormat(QStringLiteral("xliff-1.2-flat"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"),
                                      {{QStringLiteral("en"), enPath}, {QStringLiteral("de"), dePath}});
    loadXliff(project.data(), package, QStringLiteral("en"), enPath, QStringLiteral("xliff-1.2-flat"));
    auto* dottedId = static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), QStringLiteral("a..b")}));
    auto* plainId = static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), QStringLiteral("c")}));
    QVERIFY(dottedId && plainId);
    // The text equals the one in the file, so this unit gives the save nothing to change. The only
    // difference left is the removed ID.
    addTranslation(plainId, QStringLiteral("de"), QString(), QStringLiteral("C de"));
    // The node was loaded from the English file and has no German text in the project. Its removal
    // alone must be enough to take the unit out of the German file.
    TreeManipulator(project).removeNodes({dottedId}, false);

    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    LX_COMPARE_TEXT(readBytes(dePath), head + plain + tail);
}

void tst_FileLoaderXLIFF::documentTypeIsReadWithoutItsExternalEntities_data()
{
    addStreamAndDocumentRows();
}

// A file with a document type (internal and external entities), a comment and a style sheet
// before its root: the internal entity reads as its text, the external one is never read
// (the file beside it names a secret the load must not see).
void tst_FileLoaderXLIFF::documentTypeIsReadWithoutItsExternalEntities()
{
    QFETCH(bool, shortcuts);
    const QString path = dataPath(QStringLiteral("doctype/messages.de.xlf"));
    // Without the file beside it the test would prove nothing, since there would be no secret to
    // read.
    QVERIFY(QFileInfo::exists(dataPath(QStringLiteral("doctype/secret.txt"))));
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    loader.setShortcuts(shortcuts);
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFile(path);
    importer.setLanguage(QStringLiteral("de"), false);
    loader.loadTranslationFile(path, QStringLiteral("xliff-1.2"), &importer, QString());
    const QStringList added = consumer.lines.filter(QStringLiteral("add "));
    // "Leck " ends in a space: the reference to the external entity stood after it and gives no
    // text. The load goes on and reports the unit without it.
    QCOMPARE(added, (QStringList{"add about de [] Über Lexi", "add leak de [] Leck ", "add quit de [] Beenden"}));
    QVERIFY(consumer.lines.filter(QStringLiteral("SECRET")).isEmpty());
}

void tst_FileLoaderXLIFF::editOfFilesAsOtherToolsWriteThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("id");
    // The three files differ in where the prefix stands: on the root, on the file element or on a
    // single unit. The same ID is edited in each, so the saved target has to be written with the
    // names that its own file uses.
    for (const char* file : {"prefixed/root-prefix.xlf", "prefixed/file-prefix.xlf", "prefixed/unit-prefix.xlf"})
        QTest::newRow(file) << file << "app.quit";
    QTest::newRow("document type, comment and style sheet before the root") << "doctype/messages.de.xlf"
                                                                            << "quit";
}

// One edit in a file with namespace prefixes or a document type: the file stays the same but
// for the edited target (the prefixes it uses, the DOCTYPE with its entity references in
// units nobody touched, what stands before the root), the schema and a namespace-aware parser
// take it, and it reads back with the edit.
void tst_FileLoaderXLIFF::editOfFilesAsOtherToolsWriteThem()
{
    QFETCH(QString, file);
    QFETCH(QString, id);
    // Each row has a folder of its own, because the secret file has to stand next to the saved
    // copy under a fixed name.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("messages.de.xlf"));
    const QByteArray original = readBytes(dataPath(file));
    QVERIFY(writeBytes(path, original));
    // The copy gets the neighbour that its document type names, so that reading the external
    // entity would be possible here as well.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("secret.txt")), "SECRET\n"));
    const QString format = QStringLiteral("xliff-1.2-flat");
    auto project = makeXliffProject(QStringLiteral("en"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    loadXliff(project.data(), package, QStringLiteral("de"), path, format);
    auto* node = static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), id}));
    QVERIFY(node);
    node->findTranslation(QStringLiteral("de"), QString())->textProperty()->setValueWithoutUndo(QStringLiteral("Ende"));
    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    // replace() changes all matches, so the expected file is right only while the fixture holds
    // ">Beenden<" once. The prefix of the tag is not part of the pattern, which lets one line
    // serve all rows.
    LX_COMPARE_TEXT(readBytes(path), QByteArray(original).replace(">Beenden<", ">Ende<"));
    const QString complaint = fileToolComplaint(path);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

    auto reread = makeXliffProject(QStringLiteral("en"));
    PackageNode* again = addPackage(reread.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    loadXliff(reread.data(), again, QStringLiteral("de"), path, format);
    // All three units have to be found again, not just the edited one. A save that broke a
    // namespace would make units disappear for the loader.
    QCOMPARE(collectConceptNodes(again).size(), 3);
    QCOMPARE(static_cast<ConceptNode*>(reread->findNode({QStringLiteral("main"), id}))
                 ->findTranslation(QStringLiteral("de"), QString())
                 ->text(),
             QStringLiteral("Ende"));
}

void tst_FileLoaderXLIFF::prefixedFilesAreTheSameDocument_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shortcuts");
    for (const char* file : {"root-prefix.xlf", "file-prefix.xlf", "unit-prefix.xlf"}) {
        QTest::addRow("%s, stream", file) << file << true;
        QTest::addRow("%s, document", file) << file << false;
    }
}

// Elements are XLIFF's by their namespace and local name: a file that names them with a
// prefix (on the root, on its file element, on one unit alone) reads as the file without.
void tst_FileLoaderXLIFF::prefixedFilesAreTheSameDocument()
{
    QFETCH(QString, file);
    QFETCH(bool, shortcuts);
    // Loads one file with a fresh loader and gives back what was reported. An error becomes a line
    // of the result, so a file that fails to load shows its reason in the comparison.
    const auto load = [shortcuts](const QString& path, bool isSource) {
        FileLoaderXLIFF loader(QStringLiteral("xliff"));
        loader.setShortcuts(shortcuts);
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFile(path);
        importer.setLanguage(isSource ? QStringLiteral("en") : QStringLiteral("de"), isSource);
        try {
            loader.loadTranslationFile(path, QStringLiteral("xliff-1.2"), &importer, QString());
        } catch (const Error& error) {
            consumer.lines << QStringLiteral("error ") + error.text();
        }
        return consumer.lines;
    };
    const QString plain = dataPath(QStringLiteral("prefixed/plain.xlf"));
    const QString prefixed = dataPath(QStringLiteral("prefixed/") + file);
    const QStringList german = load(prefixed, false);
    // Checked before the two files are compared. If both failed or were read as empty, they would
    // be equal, and the comparison alone would pass.
    QCOMPARE(german.filter(QStringLiteral("add ")).size(), 3);
    QVERIFY2(german.contains(QStringLiteral("add app|quit de [] Beenden")), qPrintable(german.join(u'\n')));
    QVERIFY(german.contains(QStringLiteral("description app|title The window's title")));
    QCOMPARE(german, load(plain, false));
    // In the other role the sources are reported, so the prefixed source elements are covered as
    // well as the targets.
    QCOMPARE(load(prefixed, true), load(plain, true));

    // Its languages are found as well.
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    QString sourceLanguage, targetLanguage, format;
    bool textIds = false;
    QVERIFY(loader.inspectTranslationFile(prefixed, QString(), sourceLanguage, targetLanguage, format, textIds));
    QCOMPARE(sourceLanguage, QStringLiteral("en"));
}

void tst_FileLoaderXLIFF::streamAndDocumentAgree_data()
{
    // Each row: the content of a body (or, starting with "<?xml", a whole file).
    QTest::addColumn<QByteArray>("content");
    const auto unit = [](const QByteArray& id, const QByteArray& inside) -> QByteArray {
        return "<trans-unit id=\"" + id + "\">" + inside + "</trans-unit>\n";
    };
    // The target holds a carriage return as a reference and another as a raw byte before a line
    // feed. XML keeps the first and turns the raw pair into one line feed, so both roads have to
    // treat them differently.
    QTest::newRow("escapes") << unit("a",
                                     "<source>a &amp; b &lt; c &gt; d \" ' &quot;</source>"
                                     "<target>x &#13;\r\ny\tz &#xe9; \xc3\xa9 \xf0\x9f\x98\x80</target>");
    // Covers the steps between missing, empty and blank: a unit with blanks for a source, one with
    // empty elements, one without a target and one without a source.
    QTest::newRow("white space") << unit("a", "<source>  </source><target>\n  padded  \n</target>")
            + unit("b", "<source/><target></target>") + unit("c", "<source>only</source>")
            + unit("d", "<target>only</target>");
    // Several notes may claim to be the description, may be empty, or may stand inside another
    // note or an alternative translation. The two roads have to settle on the same one with the
    // same text. The target inside alt-trans is not the unit's own.
    QTest::newRow("notes") << unit("a",
                                   "<source>A</source><note from=\"developer\">dev</note>"
                                   "<note from=\"description\">one <![CDATA[<two>]]> three</note>"
                                   "<note from=\"description\">late</note>")
            + unit("b", "<note from=\"description\"></note><note from=\"description\">x</note>")
            + unit("c",
                   "<alt-trans><note from=\"description\">deep<note>er</note></note>"
                   "<target>not this one</target></alt-trans><source>C</source>")
            + unit("d", "<note>outer <note from=\"description\">inner</note></note>");
    // "a" comes three times and "b" twice, in and out of a group, with two units that have no
    // usable id between them. The roads must agree on which unit gives the text and on where it is
    // reported.
    QTest::newRow("repeated ids and groups") << unit("a", "<source>1</source><target>eins</target>")
            + "<group id=\"g\">\n" + unit("b", "<source>B</source>") + unit("a", "<source>2</source>") + "</group>\n"
            + unit("", "<source>no id</source>") + "<trans-unit><source>none</source></trans-unit>"
            + unit("a", "<source>3</source><target>drei</target>") + unit("b", "<source>B2</source>");
    QTest::newRow("second source and target")
        << unit("a", "<source>first</source><target>erst</target><source>second</source><target>zweit</target>");
    QTest::newRow("markup in a text") << unit("a", "<source>a <g id=\"1\" ctype=\"x\">b</g></source>")
            + unit("b", "<source>plain</source><target>einfach</target>");
    QTest::newRow("CDATA in a text") << unit("a", "<source><![CDATA[<b>]]></source><target>t</target>");
    QTest::newRow("comment in a text") << unit("a", "<source>a<!-- c -->b</source><target>t</target>");
    // These references are well shaped, but they name characters that XML does not allow: U+FFFE,
    // a lone surrogate and a control character.
    QTest::newRow("characters XML cannot hold")
        << unit("a", "<source>&#xFFFE;</source><target>&#xDFFF;</target>") + unit("b", "<source>&#1;</source>");
    QTest::newRow("unit in a unit") << unit("a", "<source>A</source>" + unit("b", "<source>B</source>"));
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The place for the target language is filled with replace() on a copy, since QByteArray has
    // no arg(). The rows set it to the source language, to a regional form of German and to plain
    // German.
    const QByteArray open = "<xliff version=\"1.2\">\n<file source-language=\"en\" target-language=\"%1\">\n";
    const QByteArray units =
        unit("a", "<source>key.a</source><target>A</target>") + unit("b", "<source>key.b</source>");
    QTest::newRow("targets hold the source language")
        << declaration + QByteArray(open).replace("%1", "en") + "<body>\n" + units + "</body>\n</file>\n</xliff>\n";
    QTest::newRow("target language of the loaded language")
        << declaration + QByteArray(open).replace("%1", "de-DE") + "<body>\n" + units + "</body>\n</file>\n</xliff>\n";
    QTest::newRow("units in a later file") << declaration + QByteArray(open).replace("%1", "de") + "<body>\n" + units
            + "</body>\n</file>\n" + "<file source-language=\"en\" target-language=\"de\"><body>"
            + unit("c", "<source>C</source>") + "</body></file>\n</xliff>\n";
    QTest::newRow("no body in the first file")
        << declaration + "<xliff version=\"1.2\"><file/><file><body>" + units + "</body></file></xliff>\n";
    QTest::newRow("other root") << declaration + "<xlf><file><body>" + units + "</body></file></xlf>\n";
    QTest::newRow("not well formed") << unit("a", "<source>A</target>");
    QTest::newRow("other encoding") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<xliff><file><body/></file></xliff>\n");
    QTest::newRow("Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<xliff><file><body>")
            + unit("a", "<source>\xc4</source><target>\xfc&#xe9;</target>") + "</body></file></xliff>\n";
    // Three hundred elements inside each other. Whatever a road does at that depth, the other has
    // to do the same, error text and line included.
    QTest::newRow("nested too deep") << unit(
        "a", "<source>A</source>" + QByteArray("<x>").repeated(300) + QByteArray("</x>").repeated(300));
    QTest::newRow("start tags over several lines")
        << QByteArray("<trans-unit\n approved='yes'\n id = 'a'>\n<source\n>A</source><target xml:lang=\"de\">B</target>"
                      "</trans-unit\n>\n<!-- between -->\n")
            + unit("a", "<source>again</source>");
    QTest::newRow("namespaces") << declaration
            + "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
              "<file source-language=\"en\" target-language=\"de\"><body>\n"
            + units + "</body></file></xliff>\n";
    // The units are there twice, so each ID is repeated. The line numbers have to come out alike
    // although each line now ends in two characters.
    QTest::newRow("carriage returns") << QByteArray(declaration).replace("\n", "\r\n")
            + "<xliff version=\"1.2\">\r\n<file source-language=\"en\" target-language=\"de\"><body>\r\n"
            + QByteArray(units).replace("\n", "\r\n") + QByteArray(units).replace("\n", "\r\n")
            + "</body></file></xliff>\r\n";
    // The fault stands in the second unit. The stream has read a good unit by then, and what it
    // reports must still equal what the document's road reports for the whole file.
    QTest::newRow("repeated attribute") << unit("a", "<source>A</source>") + "\n\n"
            + unit("b", "<source>B</source><target state=\"a\" state=\"b\">C</target>");
    QTest::newRow("bare ampersand") << unit("a", "<source>A</source>") + "\n" + unit("b", "<source>a & b</source>");
    // An element counts by its namespace. The unit without a prefix has none here and is not
    // XLIFF's, the one with q belongs to another, and the last is XLIFF's through its own default
    // namespace. So "a" and "d" are the units to find.
    QTest::newRow("prefixed elements") << declaration
            + "<x:xliff version=\"1.2\" xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
              "<x:file source-language=\"en\" target-language=\"de\"><x:body>\n"
              "<x:trans-unit id=\"a\"><x:source>A <x:g id=\"1\">b</x:g></x:source><x:target>T</x:target>"
              "<x:note from=\"description\">d</x:note></x:trans-unit>\n"
              "<trans-unit id=\"b\"><source>not XLIFF's</source></trans-unit>\n"
              "<q:trans-unit xmlns:q=\"urn:other\" id=\"c\"><q:source>nor this</q:source></q:trans-unit>\n"
              "<trans-unit xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" id=\"d\"><target>D</target></trans-unit>\n"
              "</x:body></x:file></x:xliff>\n";
    QTest::newRow("document type") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE xliff [<!ENTITY e \"ee\">]>\n"
                                                 "<xliff><file><body>")
            + unit("a", "<source>&e;</source>") + "</body></file></xliff>\n";
}

void tst_FileLoaderXLIFF::streamAndDocumentAgree()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("agree.xlf"));
    // A row is taken as a whole file if it starts with a declaration. wholeFile() decides by the
    // body instead, so rows cannot be moved from one test to the other without a look at this.
    const QByteArray file = content.startsWith("<?xml")
        ? content
        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">\n<file source-language=\"en\" "
          "target-language=\"de\">\n<body>\n"
            + content + "</body>\n</file>\n</xliff>\n";
    QVERIFY(writeBytes(path, file));
    // What a load reports, or the error it throws.
    const auto load = [&path](bool streaming, bool isSource, const QString& format) {
        // A new loader for each call, so that nothing kept from one road can help the other.
        FileLoaderXLIFF loader(QStringLiteral("xliff"));
        loader.setShortcuts(streaming);
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFile(path);
        importer.setLanguage(isSource ? QStringLiteral("en") : QStringLiteral("de"), isSource);
        try {
            loader.loadTranslationFile(path, format, &importer, QString());
        } catch (const LexonError& error) {
            // Message and line number are both part of the result. The two roads therefore have to
            // fail at the same line and in the same words.
            consumer.lines << QStringLiteral("error %1 %2").arg(error.message()).arg(error.lineNumber());
        } catch (const Error& error) {
            consumer.lines << QStringLiteral("error %1").arg(error.text());
        }
        // Warnings are added after the reports and the error, in the same place for both roads,
        // with their line numbers.
        for (const Error& warning : importer.takeWarnings())
            consumer.lines << QStringLiteral("warning %1 %2").arg(warning.text()).arg(warning.lineNumber());
        return consumer.lines;
    };
    for (const bool isSource : {true, false}) {
        for (const QString& format : {QStringLiteral("xliff-1.2"), QStringLiteral("xliff-1.2-flat")}) {
            const QStringList streamed = load(true, isSource, format);
            // Two empty lists would be equal, so a row from which neither road reports anything
            // has to fail here.
            QVERIFY(!streamed.isEmpty());
            QCOMPARE(streamed, load(false, isSource, format));
        }
    }
}

void tst_FileLoaderXLIFF::scannerAndReaderAgree_data()
{
    // Each row: the content of a body (or, with a body, a whole file), and whether the
    // scanner reads it rather than leaving it to Qt's reader.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("scanned");
    const auto unit = [](const QByteArray& id, const QByteArray& inside) -> QByteArray {
        return "<trans-unit id=\"" + id + "\">" + inside + "</trans-unit>\n";
    };
    // Used in two ways: alone, when wholeFile() puts the frame around it, and inside the whole
    // files that the next helper builds. The second unit has no target, the first no description.
    const QByteArray units = unit("a", "<source>A</source><target state=\"translated\">eins</target>")
        + unit("b", "<source>B</source><note from=\"description\">about b</note>");
    // The start and the end can be changed to vary what stands around the file element: a
    // declaration, comments, a second file or stray text.
    const auto file = [&units](const QByteArray& start, const QByteArray& end = "</xliff>\n") -> QByteArray {
        return start + "<file source-language=\"en\" target-language=\"de\"><body>\n" + units + "</body></file>\n"
            + end;
    };
    QTest::newRow("as saves write it") << units << true;
    // The references in the target are the characters at the edges of what XML allows: U+D7FF and
    // U+E000 lie on either side of the surrogates, and U+FFFD comes just before the two
    // noncharacters U+FFFE and U+FFFF.
    QTest::newRow("references") << unit(
        "a&amp;b",
        "<source>a &amp; b &lt; c &gt; d &quot; &apos; &#13;&#10;&#xe9;&#233;&#x1F600;"
        "</source><target state=\"x&lt;&#x41;&quot;\">&#xD7FF;&#xE000;&#xFFFD;</target>")
                                << true;
    QTest::newRow("characters of two to four bytes") << unit("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                                                             "<source>\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80</source>")
            + units << true;
    // XML 1.0 allows DEL and the characters from U+0080 to U+009F, raw and as references. The
    // scanner must not turn them away along with the control characters below the space.
    QTest::newRow("C1 controls, DEL and line separators")
        << unit("a\xc2\x85", "<source>\x7f\xc2\x80\xc2\x9f\xe2\x80\xa8&#x85;&#x7F;&#x2029;&#xFEFF;</source>") << true;
    QTest::newRow("attributes in other orders and quotes") << QByteArray(
        "<trans-unit approved='yes' id = 'a' xml:space=\"preserve\" >"
        "<source xml:lang=\"en\">A</source><target state='new' xml:lang='de' >A</target></trans-unit>\n"
        "<trans-unit xml:space=\"default\" id=\"b\"><target xml:lang=\"de\" state=\"final\"/></trans-unit>\n"
        "<trans-unit id=\"c\" approved=\"no\"><target state=\"new\">C</target></trans-unit>\n")
                                                           << true;
    QTest::newRow("start tags over several lines")
        << QByteArray("<trans-unit\n  id=\"a\"\n  resname=\"r\"\n><source\n>A</source\n></trans-unit\n>\n")
            + unit("b", "<source>B\nB</source><target>\n</target>")
        << true;
    // A comment may stand between elements and inside a note, and "<!---->" is a complete one.
    // Inside a source it makes the scanner give up, as the row "a comment in a text" shows.
    QTest::newRow("comments outside texts") << "<!-- before -->"
            + unit("a", "<!-- in --><source>A</source><!----><note from=\"description\">x<!-- y -->z</note>")
            + "<!-- - - after -->\n" + unit("b", "<source>B</source>")
                                            << true;
    // Elements inside a note do not stop the scanner, while markup inside a source does. The
    // nested note and the reference in the name of the last one have to be read as Qt's reader
    // reads them.
    QTest::newRow("notes") << unit("a",
                                   "<source>A</source><note from=\"developer\">dev</note><note>plain</note>"
                                   "<note from=\"description\">one <b>two</b> three</note>"
                                   "<note from=\"description\">late</note>")
            + unit("b", "<alt-trans><note from=\"descr&#105;ption\">deep<note>er</note></note></alt-trans>")
                           << true;
    QTest::newRow("empty elements, no ids and groups") << "<trans-unit id=\"e\"/>\n<group id=\"g\">"
            + unit("a", "<source/><target></target>") + unit("", "<source>no id</source>")
            + "<trans-unit><source>none</source></trans-unit></group>\n"
            + unit("a", "<source>again</source>") << true;
    // Mixes what the table of spans has to note beside the ids: a unit marked as not to be
    // translated, groups in groups, an empty group, a bin-unit and text straight in the body.
    QTest::newRow("what a save keeps of groups and units")
        << "text <!-- c --><trans-unit id=\"x\" translate=\"no\"><source>X</source></trans-unit>\n  <group>\n"
            + unit("a", "<source>A</source>") + "  <bin-unit id=\"b\"/><group>" + unit("c", "<source>C</source>")
            + "</group>\n<group/></group>\n<group><trans-unit translate=\"yes\" id=\"d\"/></group>\n"
        << true;
    QTest::newRow("empty body") << QByteArray("<xliff>\n<file source-language=\"en\">\n  <body/>\n</file>\n</xliff>\n")
                                << true;
    QTest::newRow("body of blanks") << QByteArray(
        "<xliff><file source-language=\"en\"> <body>\n\t</body></file></xliff>")
                                    << true;
    // Only the three characters "]]>" together are forbidden in a text. Brackets alone, "]>" and
    // the form with a reference are fine, and the scanner must not stop at them. The rows on the
    // end of CDATA further down hold the forbidden form.
    QTest::newRow("brackets that end nothing")
        << unit("a]]", "<source>]]a]>b]] ]</source><target state=\"]]&gt;\">]]&gt; ]]</target><note>]]</note>") << true;
    QTest::newRow("references in values and texts at their ends") << unit(
        "&amp;", "<source>&lt;</source><target state=\"&#x41;\">&#233;</target><note from=\"&amp;\">&amp;</note>")
                                                                  << true;
    // More units than a save searches among before it makes a table of their IDs, some of
    // them twice, with what a save takes over from each: attributes, a target's attributes,
    // notes from someone (a reference among them) and other children.
    QByteArray many;
    for (int i = 0; i < 150; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Where i modulo 7 is 3 the unit takes the id of the one before: i = 3 gives a second
        // "u2". That makes 21 ids that occur twice among 150 units.
        many += "<trans-unit id=\"u" + QByteArray::number(i % 7 == 3 ? i - 1 : i) + "\" resname=\"r" + n
            + (i % 5 == 0 ? "\" approved=\"yes" : "") + "\"><source>S" + n + "</source>"
            + (i % 4 == 1 ? QByteArray() : "<target state=\"s" + n + "\" xml:lang=\"de\">T" + n + "</target>")
            + (i % 6 == 2 ? QByteArray("<note from=\"a&amp;b\">n</note><note>m</note><context-group/>") : QByteArray())
            + "</trans-unit>\n";
    }
    QTest::newRow("many units, some twice") << many << true;
    // Lines are counted in blocks of bytes: a text of thousands of lines, lines of every length
    // up to a block and beyond, and units whose lines end on and beside the blocks' ends.
    QByteArray lines;
    // The lengths run from 0 to 36 characters and then start over, so the line feeds fall on ever
    // different places of a block.
    for (int i = 0; i < 400; ++i)
        lines += QByteArray(i % 37, 'x') + '\n';
    QByteArray shortLines;
    // The growing run of blanks moves each unit's source by one more place. The units come before
    // and after the long texts, so a wrong count in between shows in the line of each unit after
    // it.
    for (int i = 0; i < 40; ++i)
        shortLines += unit("l" + QByteArray::number(i), "\n" + QByteArray(i, ' ') + "<source>L</source>\n");
    QTest::newRow("lines of every length") << unit("long", "<source>" + lines + "</source>") + shortLines
            + unit("after", "<source>\n\n</source><target>" + lines + "</target>")
            + shortLines << true;
    QTest::newRow("texts of blanks only") << QByteArray(
        "<trans-unit id=\"a\">\n\t <source> \n\t</source>\t\n<target>\n </target> <note from=\"description\"> \t"
        "</note>\n</trans-unit>\n<trans-unit id=\"b\"><source>\n</source><target> </target></trans-unit>\n")
                                          << true;
    // The reference 105 is an i and hexadecimal 64 is a d, so those names spell "description" once
    // they are read. The others only come close: one letter more, a space at the end, a capital
    // letter or nothing at all.
    QTest::newRow("descriptions named with references and almost")
        << unit("a",
                "<source>A</source><note from=\"descriptions\">no</note><note from=\"description \">no</note>"
                "<note from=\"descr&#105;ption\">yes</note>")
            + unit("b",
                   "<source>B</source><note from=\"&#x64;escription\">first</note><note "
                   "from=\"description\">second</note>")
            + unit("c", "<source>C</source><note from=\"Description\">no</note><note from=\"\">no</note>")
        << true;
    // A value in single quotes may hold a double quote and the other way round, so the scanner has
    // to look for the quote that opened the value. The ids it gives must have the references
    // replaced.
    QTest::newRow("quotes of the other kind in values")
        << QByteArray("<trans-unit id='it\"s' resname=\"it's\"><source>A</source><target state='say \"x\"'>T</target>"
                      "<note from=\"description\">d</note></trans-unit>\n")
            + unit("b&amp;&quot;", "<source>B</source><target state=\"&apos;'\">U</target>")
        << true;
    QTest::newRow("markup in a text")
        << unit("a", "<source>a <g id=\"1\" ctype=\"x\">b</g> <x id=\"2\"/></source><target>t</target>") + units
        << false;
    QTest::newRow("a comment in a text") << unit("a", "<source>a<!-- c -->b</source>") << false;
    // A default namespace and a declared prefix that no element uses are no reason to leave the
    // file to Qt's reader. Using a prefix is, as two rows further down show.
    QTest::newRow("namespaces") << file(
        "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" xmlns:x=\"urn:x\">\n")
                                << true;
    QTest::newRow("declarations") << file(
        "<?xml version='1.0' encoding='utf-8' standalone=\"yes\" ?>\n<!-- c -->\n<xliff version=\"1.2\">\n",
        "</xliff><!-- c -->\n\n") << true;
    QTest::newRow("no declaration") << file("<xliff>") << true;
    // The second file element has another source language and its unit lies three groups deep.
    // Both readers must treat the later file alike, and the table has to close the groups in the
    // right order.
    QTest::newRow("later file and nesting")
        << file("<xliff>",
                "<file source-language=\"fr\"><body><group><group><group>" + unit("z", "<source>Z</source>")
                    + "</group></group></group></body></file></xliff>")
        << true;
    // What Qt's reader reads to the end but refuses.
    QTest::newRow("first file without body")
        << QByteArray("<xliff><file/><file><body>") + units + "</body></file></xliff>" << false;
    QTest::newRow("other root") << QByteArray("<xlf><file><body>") + units + "</body></file></xlf>" << false;
    // Left to Qt's reader.
    QTest::newRow("CDATA") << unit("a", "<source>A</source><note from=\"description\"><![CDATA[<b>]]></note>") << false;
    QTest::newRow("processing instruction") << units + "<?pi data?>\n" << false;
    QTest::newRow("document type")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE xliff [<!ENTITY e \"ee\">]>\n<xliff><file><body>")
            + unit("a", "<source>&e;</source>") + "</body></file></xliff>\n"
        << false;
    QTest::newRow("other entity") << unit("a", "<source>&nbsp;</source>") << false;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + file("<xliff>") << false;
    QTest::newRow("other encoding") << file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<xliff>") << false;
    // XML turns a carriage return and line feed into a single line feed, so the text would not be
    // the bytes of the file. The scanner leaves such files alone even though Qt's reader can read
    // them.
    QTest::newRow("carriage returns") << file("<?xml version=\"1.0\"?>\r\n<xliff>\r\n") << false;
    // A tab inside a value reads as a space, so the id would differ from its bytes. The same goes
    // for the row with a line feed in a value.
    QTest::newRow("tab in an attribute value") << unit("a\tb", "<source>A</source>") << false;
    QTest::newRow("prefixed element") << units + "<x:note xmlns:x=\"urn:x\">n</x:note>\n" << false;
    QTest::newRow("prefixed attribute") << unit("a", "<source x:a=\"1\" xmlns:x=\"urn:x\">A</source>") << false;
    QTest::newRow("non-ASCII name") << units + "<n\xc3\xa9/>\n" << false;
    // Broken files, which the document's road reports.
    QTest::newRow("character XML cannot hold") << unit("a", "<source>&#1;</source>") << false;
    QTest::newRow("control character") << unit("a", "<source>\x01</source>") << false;
    QTest::newRow("noncharacter") << unit("a", "<source>\xef\xbf\xbe</source>") << false;
    QTest::newRow("not UTF-8") << unit("a", "<source>\xe9</source>") << false;
    QTest::newRow("end of CDATA in a text") << unit("a", "<source>a]]>b</source>") << false;
    QTest::newRow("end of CDATA after brackets") << unit("a", "<source>]]]]></source>") << false;
    QTest::newRow("end of CDATA between texts") << unit("a", "<source>A</source>]]>") << false;
    QTest::newRow("line feed in an attribute value") << unit("a\nb", "<source>A</source>") << false;
    QTest::newRow("less-than in a unit's value") << unit("a<b", "<source>A</source>") << false;
    QTest::newRow("unknown reference in a value") << unit("a&nbsp;", "<source>A</source>") << false;
    QTest::newRow("repeated attribute") << unit("a", "<source>A</source><target state=\"a\" state=\"b\"/>") << false;
    QTest::newRow("attributes without space") << unit("a", "<target state=\"a\"xml:lang=\"de\"/>") << false;
    QTest::newRow("bare ampersand") << unit("a", "<source>a & b</source>") << false;
    QTest::newRow("less-than in a value") << unit("a", "<target state=\"<\"/>") << false;
    QTest::newRow("unquoted value") << unit("a", "<target state=new/>") << false;
    QTest::newRow("other end tag") << unit("a", "<source>A</target>") << false;
    QTest::newRow("unfinished") << QByteArray("<xliff><file><body>") + units << false;
    QTest::newRow("text after the document") << file("<xliff>", "</xliff>\ntext\n") << false;
    QTest::newRow("two documents") << file("<xliff>", "</xliff><xliff/>") << false;
    QTest::newRow("space before the declaration") << file(" <?xml version=\"1.0\"?><xliff>") << false;
    QTest::newRow("two dashes in a comment") << units + "<!-- a -- b -->\n" << false;
    // With an id on the outer unit the scanner itself gives up. Without one it reads on, which is
    // the case of the next row.
    QTest::newRow("unit in a unit") << unit("a", "<source>A</source>" + unit("b", "<source>B</source>")) << false;
    // Read by the scanner; the table of spans refuses a unit inside any unit.
    QTest::newRow("unit in a unit without id")
        << QByteArray("<trans-unit><source>A</source>") + unit("b", "<source>B</source>") + "</trans-unit>\n"
        << true;
    QTest::newRow("nested too deep") << unit(
        "a", "<source>A</source>" + QByteArray("<x>").repeated(300) + QByteArray("</x>").repeated(300))
                                     << false;
}

void tst_FileLoaderXLIFF::scannerAndReaderAgree()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, scanned);
    const QByteArray data = wholeFile(content);
    // Both settings are run for each row. Each comparison below is between two results with the
    // same setting.
    for (const bool keepSources : {true, false}) {
        xliff::StreamedFile scannedFile;
        const bool scannerRead = xliff::scanStreamed(data, scannedFile, keepSources);
        // Compared in both directions: a file the scanner should read but refuses fails as much as
        // one it should refuse but reads. Otherwise the scanner could leave everything to Qt's
        // reader and no other check would notice.
        QCOMPARE(scannerRead, scanned);
        xliff::StreamedFile read;
        const bool readerRead = xliff::readStreamedByQt(data, read, keepSources);
        if (scannerRead) {
            // The scanner may refuse what Qt's reader reads, but not the other way round. Whatever
            // it accepts has to be a file that the reader accepts too, with the same content.
            QVERIFY(readerRead);
            QCOMPARE(describe(scannedFile), describe(read));
        }
        // What the scanner takes of the spans in the same pass is what their own scan reads.
        xliff::StreamedFile withSpans;
        xliff::SpanTable spans;
        bool spansRead = false;
        // Asking for the spans in the same pass must not change whether the file is read, nor what
        // is read from it.
        QCOMPARE(xliff::scanStreamed(data, withSpans, keepSources, &spans, &spansRead), scannerRead);
        xliff::SpanTable scannedSpans;
        const bool spansScanned = xliff::scanSpans(data, scannedSpans);
        if (scannerRead) {
            QCOMPARE(describe(withSpans), describe(scannedFile));
            // The two answers are compared only when the scanner took the file. They may both be
            // false even so: a unit inside a unit without an id is read, but no table of spans is
            // made of it.
            QCOMPARE(spansRead, spansScanned);
        }
        if (spansRead)
            QCOMPARE(describe(spans), describe(scannedSpans));
        // Whichever reads it, readStreamed gives the reader's answer.
        xliff::StreamedFile streamed;
        // Checks the entry point that picks a road by itself. Where the scanner refuses, the
        // answer has to be that of Qt's reader, including its refusals.
        QCOMPARE(xliff::readStreamed(data, streamed, keepSources), readerRead);
        if (readerRead)
            QCOMPARE(describe(streamed), describe(read));
    }
}

void tst_FileLoaderXLIFF::packedTablesUnpackAsTheyWere_data()
{
    // Takes over all rows of the scanner test. The column "scanned" comes along and is simply not
    // fetched.
    scannerAndReaderAgree_data();
}

void tst_FileLoaderXLIFF::packedTablesUnpackAsTheyWere()
{
    QFETCH(QByteArray, content);
    const QByteArray data = wholeFile(content);
    xliff::SpanTable table;
    // Rows that give no table have nothing to pack, and they end here as passed.
    if (!xliff::scanSpans(data, table))
        return;
    // What a load reports of the units: with sources of their own, and without.
    for (const bool sources : {true, false}) {
        for (qsizetype u = 0; u < table.units.size(); ++u) {
            // A reference, because the loop writes into the table itself. It puts in the values a
            // load would add, which scanSpans() alone does not provide.
            xliff::UnitSpan& unit = table.units[u];
            // The product gives each unit a different number that fills the whole width of the
            // type. It is unsigned, so it may wrap round without harm. A packed form that cut the
            // number short would be found out.
            unit.text = size_t(u) * 0x9e3779b97f4a7c15u;
            // The condition reads as "sources and an odd u". In the first round the odd units get
            // a source value of their own and the even ones the digest of an empty text; in the
            // second round all units get the digest. Packing has to bring back the mixed table and
            // the uniform one.
            unit.source = sources && u % 2 ? size_t(u) : xliff::textDigest(QString(QLatin1String("")));
            // True for units 1, 4, 7 and so on. The pattern of three does not fall together with
            // the pattern of two for the sources, so flags swapped between the fields would show.
            unit.unheld = u % 3 == 1;
        }
        // The packed form is unpacked with the bytes of the file at hand. Offsets into these bytes
        // mean something only with the same content.
        const xliff::SpanTable unpacked = xliff::unpackSpans(xliff::packSpans(table), table.bytes);
        // The places of the ids are left out of the comparison. An unpacked table may arrange them
        // in another way as long as the searches below find the same units.
        QCOMPARE(describe(unpacked, false), describe(table, false));
        // For an id used more than once the search has to give the same unit in both tables, not
        // just any unit with that id.
        for (qsizetype u = 0; u < table.units.size(); ++u)
            QCOMPARE(unpacked.lastUnitOf(table.unitId(u)), table.lastUnitOf(table.unitId(u)));
        // An id that is not there gives -1. The search has to come to an end in a table of any
        // size, also in one without units.
        QCOMPARE(unpacked.lastUnitOf(u"no such id"), -1);
    }
}

void tst_FileLoaderXLIFF::escapedTexts_data()
{
    // Each row: a text, and what the writer makes of it (null: it refuses the text).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << QStringLiteral("plain \u00e9 \u20ac text") << QStringLiteral("plain \u00e9 \u20ac text");
    QTest::newRow("empty") << QString(QLatin1String("")) << QString(QLatin1String(""));
    // A carriage return becomes a reference, since a reader would otherwise turn it into a line
    // feed. Tab, line feed and the single quote stay. The greater-than sign is escaped here, while
    // the targets that a save writes keep it as it is.
    QTest::newRow("escapes") << QStringLiteral("<a href=\"x\">&amp;</a>'\r\n\t")
                             << QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;'&#13;\n\t");
    QTest::newRow("escapes at the ends") << QStringLiteral("&x<") << QStringLiteral("&amp;x&lt;");
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"a\U0001F600b") << QString::fromUcs4(U"a\U0001F600b");
    QTest::newRow("control character") << QStringLiteral("a\u0001b") << QString();
    QTest::newRow("U+FFFE") << QStringLiteral("a\ufffe") << QString();
    QTest::newRow("U+FFFF") << QStringLiteral("<\uffff") << QString();
    // C++ does not allow a surrogate as an escape in a string literal, so a lone one is built from
    // its number. Here it comes after an ampersand: what was already escaped has to be taken back
    // on the refusal.
    QTest::newRow("high surrogate alone at the end") << QStringLiteral("&a") + QChar(0xD83D) << QString();
    QTest::newRow("high surrogate before a letter") << QStringLiteral("a") + QChar(0xD83D) + u'b' << QString();
    QTest::newRow("low surrogate alone") << QStringLiteral("a") + QChar(0xDE00) << QString();
    QTest::newRow("quotes and greater-than")
        << QStringLiteral("\"a>b\"c>") << QStringLiteral("&quot;a&gt;b&quot;c&gt;");
    QTest::newRow("wide characters between escapes")
        << QString::fromUcs4(U"\u00e9>\u20ac\"\U0001F600>\U0001F600")
        << QString::fromUcs4(U"\u00e9&gt;\u20ac&quot;\U0001F600&gt;\U0001F600");
    QTest::newRow("carriage return alone") << QStringLiteral("a\rb") << QStringLiteral("a&#13;b");
    QTest::newRow("tab, line feed, DEL and C1")
        << QStringLiteral("\ta\nb\u007f\u0085\u00a0") << QStringLiteral("\ta\nb\u007f\u0085\u00a0");
    QTest::newRow("highest characters") << QString::fromUcs4(U"\ufffd\U0010FFFF")
                                        << QString::fromUcs4(U"\ufffd\U0010FFFF");
    // Texts are read eight characters at a time: each character to look at in every place of
    // a block, at the ends of texts of every length around a block, and after runs that need
    // no look, ASCII or not.
    const QString plain = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again.");
    // The emoji takes places 26 and 27 of this text. The places used below go up to 24, so nothing
    // is inserted between its two halves. Anyone who shortens the text or adds places has to keep
    // it that way.
    const QString wide =
        QString::fromUcs4(U"Gr\u00fc\u00dfe \u20ac \u00e9t\u00e9 \ud55c\uad6d\uc5b4 zw\u00f6lf und \U0001F600 mehr");
    // Pairs of what is inserted and what it has to become, where a null string means that the
    // whole text is refused. U+D7FF and U+E000 are the neighbours of the surrogates and must pass.
    // The last entry is a high surrogate followed by a letter.
    const QList<std::pair<QString, QString>> looked{
        {QStringLiteral(">"), QStringLiteral("&gt;")},
        {QStringLiteral("\""), QStringLiteral("&quot;")},
        {QStringLiteral("<"), QStringLiteral("&lt;")},
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral("\r"), QStringLiteral("&#13;")},
        {QStringLiteral("\t\n"), QStringLiteral("\t\n")},
        {QStringLiteral("\u00e9"), QStringLiteral("\u00e9")},
        {QStringLiteral("\ud7ff\ue000"), QStringLiteral("\ud7ff\ue000")},
        {QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F600")},
        {QStringLiteral("\u0001"), QString()},
        {QStringLiteral("\u001f"), QString()},
        {QStringLiteral("\ufffe"), QString()},
        {QString(QChar(0xDC00)), QString()},
        {QString(QChar(0xD800)) + u'x', QString()},
    };
    for (const QString& run : {plain, wide}) {
        for (const auto& [character, escape] : looked) {
            // The places lie at the start, in the middle and on both sides of the borders at 8, 16
            // and 24. With 14 entries and two texts that makes 280 rows.
            for (const qsizetype at : {0, 1, 5, 7, 8, 9, 15, 16, 23, 24}) {
                const QString text = run.left(at) + character + run.mid(at);
                // The name holds the first UTF-16 unit of what is inserted, so an emoji is listed
                // under its high surrogate, U+D83D.
                QTest::addRow("U+%04X at %d of %s", unsigned(character.at(0).unicode()), int(at),
                              run == plain ? "ASCII" : "wide")
                    << text << (escape.isNull() ? QString() : run.left(at) + escape + run.mid(at));
            }
        }
        // Texts without anything to escape, with lengths on and beside multiples of eight. left()
        // gives the whole text when it is shorter than the size asked for, as the wide one is at
        // 40.
        for (const qsizetype size : {7, 8, 9, 15, 16, 17, 24, 40})
            QTest::addRow("%d characters of %s", int(size), run == plain ? "ASCII" : "wide")
                << run.left(size) << run.left(size);
    }
    // A pair of surrogates across the end of a block, and alone at a text's last place.
    QTest::newRow("surrogate pair across a block") << QStringLiteral("1234567") + QString::fromUcs4(U"\U0001F600")
            + plain << QStringLiteral("1234567") + QString::fromUcs4(U"\U0001F600") + plain;
    // After whole blocks the last character starts a pair that never ends. The check must not look
    // past the end of the text to find that out.
    QTest::newRow("high surrogate last after blocks") << plain + QChar(0xD83D) << QString();
}

void tst_FileLoaderXLIFF::escapedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    // Appended to what the text goes after, which a refusal leaves as it was.
    for (const QString& start : {QString(QLatin1String("")), QStringLiteral("start ")}) {
        QString out = start;
        // The result tells whether the text could be written. The expected value is null for a
        // refusal and merely empty for an empty text, so the row "empty" asks for success.
        QCOMPARE(xliff::appendEscaped(out, text), !escaped.isNull());
        // On a refusal the output has to be exactly the start again. Characters written before the
        // bad one was met must not stay behind.
        QCOMPARE(out, escaped.isNull() ? start : start + escaped);
        // The writer and firstNonXmlCharacter() have to agree on what XML can hold: a text is
        // refused exactly when that function finds a place in it.
        QCOMPARE(escaped.isNull(), firstNonXmlCharacter(text) >= 0);
    }
}

void tst_FileLoaderXLIFF::pairFileLoadedForEachRole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("isSource");
    QTest::addColumn<bool>("takesSourceTexts");
    QTest::addColumn<QStringList>("expected");
    // The texts are German although the file also holds English sources. The language in each line
    // is the "de-DE" of the project and not the file's own spelling.
    const QStringList german{"add app.title de-DE [] Nachrichten", "add app.greeting de-DE [] Hallo Welt",
                             "add app.farewell de-DE [] Auf Wiedersehen", "add menu.open de-DE [] Öffnen...",
                             "add menu.quit de-DE [] Beenden"};
    QTest::newRow("a translation") << "de-DE" << false << false << german;
    // The file's targets are in the language the project reads it as, which the file names
    // without its region: its sources are another language's.
    QTest::newRow("chosen as the source language") << "de-DE" << true << false << german;
    // The source language has no file of its own: the files' sources are its texts.
    QTest::newRow("sources taken besides")
        << "de-DE" << false << true
        << (german
            + QStringList{"source app.title  Messages", "source app.greeting  Hello, world",
                          "source app.farewell  Goodbye", "source menu.open  Open...", "source menu.quit  Quit"});
}

void tst_FileLoaderXLIFF::pairFileLoadedForEachRole()
{
    QFETCH(QString, language);
    QFETCH(bool, isSource);
    QFETCH(bool, takesSourceTexts);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(QStringLiteral("messages.de.xlf"));
    QVERIFY(writeBytes(path, xliffpair::german()));
    for (const bool shortcuts : {true, false}) {
        FileLoaderXLIFF loader(QStringLiteral("xliff"));
        loader.setShortcuts(shortcuts);
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFile(path);
        importer.setLanguage(language, isSource);
        // Asks for the sources as well, through setSourceText(). They come with an empty language,
        // so the expected lines have two spaces after the ID.
        importer.setTakesSourceTexts(takesSourceTexts);
        loader.loadTranslationFile(path, QStringLiteral("xliff-1.2-flat"), &importer, QString());
        QStringList reported;
        for (const QString& line : std::as_const(consumer.lines)) {
            // Descriptions are not part of this test and are dropped before the comparison.
            if (!line.startsWith(QLatin1String("description")))
                reported << line;
        }
        // The units come in no defined order.
        reported.sort();
        // Both lists are sorted, so the rows may give their lines in any order. The fetched value
        // is copied first, because sort() works in place.
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(reported, sorted);
        QVERIFY(importer.errors().isEmpty());
    }
}

void tst_FileLoaderXLIFF::pairSaveChangesOnlyTheEdits_data()
{
    // How the project holds the English sources of a pair of files that hold them beside
    // their German and French targets.
    QTest::addColumn<QString>("sources");
    QTest::newRow("a source file not written yet") << "new file";
    QTest::newRow("kept in the files") << "embedded";
    QTest::newRow("a source file") << "file";
}

void tst_FileLoaderXLIFF::pairSaveChangesOnlyTheEdits()
{
    QFETCH(QString, sources);
    // The bytes of every file after each of two saves, one before any edit, one after.
    const auto save = [&](bool shortcuts) {
        QByteArrayList files;
        // A folder for each call, so that the two roads start from the same files and neither sees
        // what the other one saved.
        QTemporaryDir dir;
        const QString enPath = dir.filePath(QStringLiteral("messages.xlf"));
        const QString dePath = dir.filePath(QStringLiteral("messages.de.xlf"));
        const QString frPath = dir.filePath(QStringLiteral("messages.fr.xlf"));
        // A failed write gives back the empty list. The checking macros return without a value and
        // cannot be used in a function that has a result, so the count of four after the call is
        // what reports the failure.
        if (!writeBytes(dePath, xliffpair::german()) || !writeBytes(frPath, xliffpair::french()))
            return files;
        // In the first row the path of the English file is known to the project but the file is
        // not there, and in the second there is no path at all. Only the third has the file on the
        // disk.
        if (sources == QLatin1String("file") && !writeBytes(enPath, xliffpair::file("")))
            return files;
        // The project names its languages with regions, while the file gives its source language
        // as "en". A save must not replace the file's spelling with the project's.
        const QString en = QStringLiteral("en-US");
        auto project = makeXliffProject(en);
        auto* loader = dynamic_cast<FileLoaderXLIFF*>(project->fileLoader().data());
        loader->setShortcuts(shortcuts);
        QList<QPair<QString, QString>> urls{{QStringLiteral("de-DE"), dePath}, {QStringLiteral("fr-FR"), frPath}};
        if (sources == QLatin1String("embedded"))
            project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        else
            urls.prepend({en, enPath});
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), urls);
        const QString format = QStringLiteral("xliff-1.2-flat");
        if (sources == QLatin1String("file"))
            loadXliff(project.data(), package, en, enPath, format);
        loadXliff(project.data(), package, QStringLiteral("de-DE"), dePath, format);
        loadXliff(project.data(), package, QStringLiteral("fr-FR"), frPath, format);
        // The English texts are taken from the German file itself by a plain parser, so the
        // project gets the sources without the help of the loader under test.
        const QDomDocument english = readDom(dePath);
        for (ConceptNode* node : collectConceptNodes(package)) {
            const QString source = unitOf(english, node->translationId(WithoutPackageAndFile))
                                       .firstChildElement(QStringLiteral("source"))
                                       .text();
            // Where the sources are kept in the files, the project holds them as read; a
            // language whose file is not read yet holds empty texts.
            if (sources == QLatin1String("embedded"))
                addTranslation(node, en, QString(), source);
            else if (sources == QLatin1String("new file"))
                addTranslation(node, en, QString(), QString());
        }
        // Saves the two translations, never the English file, and then keeps both contents. Two
        // calls give four entries: German and French before the edits, then German and French
        // after them.
        const auto saveAll = [&] {
            for (const QString& language : {QStringLiteral("de-DE"), QStringLiteral("fr-FR")})
                project->fileLoader()->saveTranslationFile(project, language, package, nullptr);
            files << readBytes(dePath) << readBytes(frPath);
        };
        // The first save comes before any edit. It shows that the way the project holds its
        // sources does not change a file by itself.
        saveAll();
        for (ConceptNode* node : collectConceptNodes(package)) {
            const QString id = node->translationId(WithoutPackageAndFile);
            // Only French texts are edited. The German file is saved again all the same and must
            // be as it was.
            Translation* french = node->findTranslation(QStringLiteral("fr-FR"), QString());
            if (id == QLatin1String("app.title"))
                french->textProperty()->setValueWithoutUndo(xliffpair::editedTitle);
            else if (id == QLatin1String("menu.quit"))
                french->textProperty()->setValueWithoutUndo(xliffpair::editedQuit);
        }
        saveAll();
        return files;
    };
    // Read as a stream and into a document.
    for (const bool shortcuts : {true, false}) {
        const QByteArrayList files = save(shortcuts);
        // Fewer than four mean that a file could not be written. The check also guards the
        // accesses by index that follow.
        QCOMPARE(files.size(), 4);
        // Unchanged, a save writes back what the files hold: their sources, their own
        // spelling of their languages, their states.
        LX_COMPARE_TEXT(files.at(0), xliffpair::german());
        LX_COMPARE_TEXT(files.at(1), xliffpair::french());
        // The edits reach their targets and states only.
        LX_COMPARE_TEXT(files.at(2), xliffpair::german());
        // The expected file is the French one built with the two edits in it, so a changed state
        // is part of the comparison.
        LX_COMPARE_TEXT(files.at(3), xliffpair::french(true));
    }
}

void tst_FileLoaderXLIFF::saveGermanKeepsItsOwnUnits()
{
    openFixtureProject();
    idNode(QStringLiteral("space"))
        ->findTranslation(QStringLiteral("de"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("  neu  "));
    // Read after the edit in the project but before the save. The edit has not reached the disk
    // yet, so these are still the bytes of the fixture.
    const QByteArray original = readBytes(m_dePath);
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);

    // The German file is the template of its own units, whatever the source language's file
    // holds (other sources, notes, contexts, a unit without id): only the edited target changes.
    const QByteArray saved = readBytes(m_dePath);
    // The blanks around the new text are part of it. They have to be written as typed and not
    // trimmed or fitted to the indentation.
    QByteArray expected = original;
    expected.replace("<target>  gepolstert  </target>", "<target>  neu  </target>");
    LX_COMPARE_TEXT(saved, expected);

    // Saving again changes nothing.
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    QCOMPARE(readBytes(m_dePath), saved);
}

void tst_FileLoaderXLIFF::editKeepsWhatStandsAround_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Gives the same two units with either kind of line end, so that the rows differ in nothing
    // else. The first unit stays untouched in all of them.
    const auto units = [](const QByteArray& lineEnd) -> QByteArray {
        return "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">" + lineEnd
            + "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"m\">" + lineEnd
            + "    <body>" + lineEnd + "      <trans-unit id=\"a\">" + lineEnd + "        <source>About</source>"
            + lineEnd + "        <target>Über</target>" + lineEnd + "      </trans-unit>" + lineEnd
            + "      <trans-unit id=\"b\">" + lineEnd + "        <source>Open</source>" + lineEnd
            + "        <target>Öffnen</target>" + lineEnd + "      </trans-unit>" + lineEnd + "    </body>" + lineEnd
            + "  </file>" + lineEnd + "</xliff>" + lineEnd;
    };
    // These lines end in a plain line feed in all rows. In the row with CR LF the file therefore
    // mixes both kinds, and each line has to keep its own.
    const QByteArray prolog = "<!DOCTYPE xliff [\n  <!ENTITY product \"Lexi\">\n]>\n<!-- before the root -->\n"
                              "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n";
    QTest::newRow("DOCTYPE with an entity, a comment and a PI before the root") << head + prolog
            + units("\n") << QByteArray("<target>Öffnen</target>") << QByteArray("<target>Aufmachen</target>");
    QTest::newRow("CR LF lines") << head + prolog + units("\r\n") << QByteArray("<target>Öffnen</target>")
                                 << QByteArray("<target>Aufmachen</target>");
    // The target of "b" is taken out first, so the save has to add one. It goes on a line of its
    // own after the source, with the unit's CR LF and the indentation of eight blanks, although
    // the declaration above ends in a plain line feed.
    QTest::newRow("a target gained, on the unit's own lines")
        << head + QByteArray(units("\r\n")).replace("        <target>Öffnen</target>\r\n", "")
        << QByteArray("<source>Open</source>")
        << QByteArray("<source>Open</source>\r\n        <target>Aufmachen</target>");
}

void tst_FileLoaderXLIFF::editKeepsWhatStandsAround()
{
    // An edit rewrites the content of its target only: the DOCTYPE and its entity references
    // in units nobody touched, what stands before the root and the line ends stay.
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString path = m_dir.filePath(QStringLiteral("around-de.xlf"));
    QVERIFY(writeBytes(path, file));
    auto project = makeXliffProject(QStringLiteral("en"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    loadXliff(project.data(), package, QStringLiteral("de"), path, QStringLiteral("xliff-1.2-flat"));
    // Found through the tree of this project, since idNode() looks only at the fixture project.
    ConceptNode* b = nullptr;
    for (ConceptNode* node : collectConceptNodes(package)) {
        if (node->translationId(WithoutPackageAndFile) == QLatin1String("b"))
            b = node;
    }
    QVERIFY(b);
    b->findTranslation(QStringLiteral("de"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("Aufmachen"));
    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    LX_COMPARE_TEXT(readBytes(path), QByteArray(file).replace(before, after));
}

void tst_FileLoaderXLIFF::saveSourceLanguage()
{
    // The German file is loaded as well, which brings "only.german" into the tree. Such an ID has
    // no English text and must not get into the English file.
    openFixtureProject(QStringLiteral("xliff-1.2-flat"));
    const QByteArray original = readBytes(m_enPath);
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("en"), m_package, nullptr);
    const QByteArray saved = readBytes(m_enPath);
    // The project holds the IDs only de.xlf had, without English texts: the source file gains
    // no unit for them, and keeps every unit it has, without target.
    const QDomDocument document = readDom(m_enPath);
    // The project holds German texts for these IDs. None of them may be written into the file of
    // sources, neither as a target nor as a target language on the file element.
    QVERIFY(document.elementsByTagName(QStringLiteral("target")).isEmpty());
    QVERIFY(!saved.contains("target-language"));
    // The unit without an id and both units of "dup" are still there, in their old order. IDs
    // alone would not show a changed unit, so the bytes are compared as well.
    QCOMPARE(unitIds(document),
             (QStringList{"app.greeting", "app.paired", "app..empty.segment", "dup", "", "grouped", "dup", "space",
                          "segmented"}));
    LX_COMPARE_TEXT(saved, original);
}

void tst_FileLoaderXLIFF::leftOutIdsKeepTheirUnits()
{
    openFixtureProject();
    // Taken before the save, to show further down that the untouched unit had the expected form
    // from the start.
    const QByteArray original = readBytes(m_dePath);
    // Both IDs had a German text. Emptying it is an edit and has to be saved, unlike a text that
    // was never there.
    for (const QString& id : {QStringLiteral("app.paired"), QStringLiteral("grouped")})
        idNode(id)->findTranslation(QStringLiteral("de"), QString())->textProperty()->setValueWithoutUndo(QString());
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    const QByteArray saved = readBytes(m_dePath);
    QDomDocument document = readDom(m_dePath);
    // "segmented" has no unit in de.xlf and gets none. "app..empty.segment" had no German
    // text either: its unit stays as de.xlf had it, byte for byte.
    QCOMPARE(unitIds(document),
             (QStringList{"app.greeting", "app.paired", "app..empty.segment", "dup", "grouped", "dup", "space",
                          "only.german"}));
    const QByteArray untranslated = "<trans-unit id=\"app..empty.segment\">\n        <source>Two dots</source>\n"
                                    "      </trans-unit>";
    QVERIFY(original.contains(untranslated));
    QVERIFY2(saved.contains(untranslated), saved.constData());
    // The texts the user emptied are written empty, the grouped one too; a target's state stays.
    for (const QString& id : {QStringLiteral("app.paired"), QStringLiteral("grouped")}) {
        const QDomElement target = unitOf(document, id).firstChildElement(QStringLiteral("target"));
        QVERIFY(!target.isNull());
        // The element has to be really empty: not even white space may be left where the text and
        // its inline markup stood.
        QVERIFY(!target.hasChildNodes());
    }
    QCOMPARE(unitOf(document, QStringLiteral("app.paired"))
                 .firstChildElement(QStringLiteral("target"))
                 .attribute(QStringLiteral("state")),
             QStringLiteral("needs-review-translation"));

    // Saved with empty translations, every ID has its unit with a target.
    m_project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(true);
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    document = readDom(m_dePath);
    // A unit that is not there would give an empty text too. The count below settles it: the eight
    // units from before and the one of "segmented" make nine.
    QCOMPARE(unitOf(document, QStringLiteral("segmented")).firstChildElement(QStringLiteral("target")).text(),
             QString());
    QCOMPARE(unitIds(document).size(), 9);
}

void tst_FileLoaderXLIFF::newIdsAreAppended()
{
    openFixtureProject(QStringLiteral("xliff-1.2-flat"));
    // Two IDs that neither file holds. Both get a source and a target, which is what a new unit
    // needs.
    for (const QString& id : {QStringLiteral("zeta"), QStringLiteral("alpha")}) {
        auto* node = addTreeNode<ConceptNode>(m_project.data(), m_package, id);
        addTranslation(node, QStringLiteral("en"), QString(), id + QStringLiteral(" source"));
        // The text holds an inline element beside plain words. In the new unit it has to be
        // written as an element, not as escaped text.
        addTranslation(node, QStringLiteral("de"), QString(), id + QStringLiteral(" <x id=\"1\"/> Ziel"));
    }
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    const QDomDocument document = readDom(m_dePath);
    // Each new unit goes after the unit of the ID before it in the tree.
    QCOMPARE(unitIds(document),
             (QStringList{"app.greeting", "app.paired", "app..empty.segment", "dup", "grouped", "dup", "space", "zeta",
                          "only.german", "alpha"}));
    const QDomElement zeta = unitOf(document, QStringLiteral("zeta"));
    QCOMPARE(childTags(zeta), (QStringList{"source", "target"}));
    QCOMPARE(zeta.firstChildElement(QStringLiteral("target")).firstChildElement().tagName(), QStringLiteral("x"));
    // The new unit stands straight in the body and not in the group that another unit of the file
    // belongs to.
    QCOMPARE(zeta.parentNode().toElement().tagName(), QStringLiteral("body"));
}

void tst_FileLoaderXLIFF::withoutSourceLanguage()
{
    const QString path = m_dir.filePath(QStringLiteral("nosource-fr.xlf"));
    // An empty source language, and a German or English file is nowhere in sight: the only path is
    // one where no file exists yet.
    auto project = makeXliffProject(QString());
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("fr"), path}});
    auto* node = addTreeNode<ConceptNode>(project.data(), package, QStringLiteral("key"));
    addTranslation(node, QStringLiteral("fr"), QString(), QStringLiteral("clé"));
    // Every XLIFF file names its source language: without one no file is made, and the save
    // says why, naming the file.
    try {
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("fr"), package, nullptr);
        QFAIL("no error");
    } catch (const LexonError& error) {
        QCOMPARE(error.fileName(), path);
        QVERIFY2(error.message().contains(QStringLiteral("no source language")), qPrintable(error.message()));
    }
    // The save has to fail before it creates anything, so not even an empty file may be left.
    QVERIFY(!QFileInfo::exists(path));
}

void tst_FileLoaderXLIFF::inlineMarkupRoundTrip()
{
    openFixtureProject();
    // Kept from before the save, in the form the tree shows: inline elements as markup with the
    // text inside them unescaped.
    const QString text = idNode(QStringLiteral("app.paired"))->findTranslation(QStringLiteral("de"), QString())->text();
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);

    // Read back, every inline element is markup again, with its attributes in the file's order.
    auto project = makeXliffProject(QStringLiteral("en"));
    // The saved file is read into a second project, so the comparison does not use anything the
    // first loader still holds.
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), m_dePath}});
    loadXliff(project.data(), package, QStringLiteral("de"), m_dePath);
    const QList<ConceptNode*> nodes = collectConceptNodes(package);
    QString reread;
    for (ConceptNode* node : nodes) {
        if (node->translationId(WithoutPackageAndFile) == QLatin1String("app.paired"))
            reread = node->findTranslation(QStringLiteral("de"), QString())->text();
    }
    QCOMPARE(reread, text);
    const QByteArray saved = readBytes(m_dePath);
    // Inside a bpt element the original code is text and stays escaped, while the bpt element
    // itself is written as an element. The attributes have the order they have in the fixture.
    QVERIFY(saved.contains("<target state=\"needs-review-translation\"><bpt id=\"1\" ctype=\"bold\">&lt;b&gt;</bpt>"
                           "Fett<ept id=\"1\">&lt;/b&gt;</ept>"));
    QVERIFY(saved.contains("<x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\" ctype=\"x-name\"/>"));
}

void tst_FileLoaderXLIFF::bareAmpersandIsEscaped()
{
    openFixtureProject();
    idNode(QStringLiteral("space"))
        ->findTranslation(QStringLiteral("de"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("Salz & Pfeffer <b>"));
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    // "<b>" is no inline element of XLIFF, so it is written as text. The less-than sign and the
    // ampersand are escaped and the greater-than sign is not.
    QVERIFY(readBytes(m_dePath).contains("<target>Salz &amp; Pfeffer &lt;b></target>"));

    // The importer is connected to a recorder instead of the project, so the text is what the file
    // gives and not what the project already holds.
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setLanguage(QStringLiteral("de"), false);
    m_project->fileLoader()->loadTranslationFile(m_dePath, QStringLiteral("xliff-1.2-flat"), &importer, QString());
    // Read back as it was typed.
    QVERIFY(consumer.lines.contains(QStringLiteral("add space de [] Salz & Pfeffer <b>")));
}

void tst_FileLoaderXLIFF::translatorsPartsOfTheFileStay()
{
    openFixtureProject();
    idNode(QStringLiteral("app.greeting"))
        ->findTranslation(QStringLiteral("de"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("Servus!"));
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    const QByteArray saved = readBytes(m_dePath);
    const QDomDocument document = readDom(m_dePath);

    // The state of the translation, its approval, the translator's notes and the alternative
    // translation are the German file's, as it had them; nothing comes from the source
    // language's file.
    const QDomElement greeting = unitOf(document, QStringLiteral("app.greeting"));
    // Only the content between the tags is new. The state stays "final" even though the text has
    // changed; the loader does not decide anew whether it is still approved.
    QVERIFY(saved.contains("<target state=\"final\" state-qualifier=\"exact-match\">Servus!</target>"));
    QCOMPARE(greeting.attribute(QStringLiteral("approved")), QStringLiteral("yes"));
    // Neither the order nor the number of children may change: two notes and the alternative
    // translation stay behind the target.
    QCOMPARE(childTags(greeting), (QStringList{"source", "target", "note", "note", "alt-trans"}));
    QCOMPARE(greeting.elementsByTagName(QStringLiteral("note")).item(0).toElement().text(),
             QStringLiteral("checked with the style guide"));
    QVERIFY(saved.contains("an old description"));
    QVERIFY(saved.contains("<target state=\"needs-review-translation\">"));

    // A unit only the German file had keeps what it had.
    const QDomElement onlyGerman = unitOf(document, QStringLiteral("only.german"));
    QCOMPARE(onlyGerman.attribute(QStringLiteral("translate")), QStringLiteral("yes"));
    QCOMPARE(childTags(onlyGerman), (QStringList{"source", "target", "note"}));
    // This unit was not edited, and the source language has no text for it. Its attributes and its
    // note have nowhere to come from but the German file.
    QCOMPARE(onlyGerman.firstChildElement(QStringLiteral("target")).attribute(QStringLiteral("state")),
             QStringLiteral("translated"));

    // Saving again changes nothing.
    m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
    QCOMPARE(readBytes(m_dePath), saved);
}

void tst_FileLoaderXLIFF::brokenFilesStopTheSave_data()
{
    QTest::addColumn<bool>("breakSource");
    QTest::newRow("source-language file") << true;
    QTest::newRow("language's own file") << false;
}

void tst_FileLoaderXLIFF::brokenFilesStopTheSave()
{
    QFETCH(bool, breakSource);
    openFixtureProject();
    // The fixture project is loaded before the file is broken, so the project has all its texts
    // and only the file on the disk is at fault.
    const QString broken = breakSource ? m_enPath : m_dePath;
    const QByteArray brokenBytes = readBytes(dataPath(QStringLiteral("broken.xlf")));
    QVERIFY(writeBytes(broken, brokenBytes));
    idNode(QStringLiteral("space"))
        ->findTranslation(QStringLiteral("de"), QString())
        ->textProperty()
        ->setValueWithoutUndo(QStringLiteral("gepolstert"));
    // Read after the file was broken. In the row that breaks the German file these are the broken
    // bytes, and they have to be left as they are.
    const QByteArray german = readBytes(m_dePath);
    // A loader that did not read the files reads the German file at the save; the source
    // language's file is no template of it, so only the German file's own faults stop it.
    FileLoaderXLIFF fresh(QStringLiteral("xliff"));
    if (breakSource) {
        // The save is done in its two steps, preparing the bytes and writing them. The broken
        // English file must not disturb either, and it is not repaired or rewritten by it.
        writePreparedTranslationFile(fresh.prepareTranslationFile(m_project, QStringLiteral("de"), m_package), nullptr);
        QVERIFY(readBytes(m_dePath).contains("gepolstert"));
        QCOMPARE(readBytes(m_enPath), brokenBytes);
        return;
    }
    try {
        fresh.saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
        QFAIL("no error");
    } catch (const LexonError& error) {
        QCOMPARE(error.code(), LexonErrorCode::UnreadableFile);
        QCOMPARE(error.fileName(), broken);
        // The same fixture and the same line as in brokenFiles(), so a save names the place of the
        // fault just as a load does.
        QCOMPARE(error.lineNumber(), 9);
    }
    // The edit of "space" is lost to the file but not half written: nothing was saved.
    QCOMPARE(readBytes(m_dePath), german);
}

void tst_FileLoaderXLIFF::failedWriteIsReported()
{
    openFixtureProject();
    // A folder that cannot be made, whatever the rights of the user running the test.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    // An ordinary file stands where the path below needs a folder.
    QVERIFY(writeBytes(blocker, "a file"));
    TranslationUrl* url = m_project->findTranslationUrl(QStringLiteral("main"), QStringLiteral("de"));
    QVERIFY(url);
    url->pathProperty()->setValueWithoutUndo(GFileName(blocker + QStringLiteral("/de.xlf")));
    try {
        m_project->fileLoader()->saveTranslationFile(m_project, QStringLiteral("de"), m_package, nullptr);
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Failed to write")), qPrintable(error.message()));
    }
    // The write must not clear the way by replacing the file that blocks it.
    QCOMPARE(readBytes(blocker), QByteArray("a file"));
}

void tst_FileLoaderXLIFF::unchangedInputsLeaveTheFile_data()
{
    // Each row changes one thing a save of the German file works from, or nothing.
    QTest::addColumn<std::function<void()>>("change");
    const QString de = QStringLiteral("de");
    const QString en = QStringLiteral("en");
    // The rows are run after this function has ended, so they hold copies of this helper and of
    // the language names. The helper keeps only the test object and looks up the node when it is
    // called, after openFixtureProject() has built the project.
    const auto setText = [this](const QString& id, const QString& language, const QString& text) {
        idNode(id)->findTranslation(language, QString())->textProperty()->setValueWithoutUndo(text);
    };
    QTest::newRow("nothing") << std::function<void()>([] {});
    QTest::newRow("a text of the file's language")
        << std::function<void()>([=] { setText(QStringLiteral("space"), de, QStringLiteral("gepolstert")); });
    // Counts as no change for the German file, since the German unit has a source of its own. The
    // test expects the same bytes for this row as for "nothing".
    QTest::newRow("a source text") << std::function<void()>(
        [=] { setText(QStringLiteral("space"), en, QStringLiteral("padded")); });
    QTest::newRow("a new ID") << std::function<void()>([this] {
        auto* node = addTreeNode<ConceptNode>(m_project.data(), m_package, QStringLiteral("zeta"));
        addTranslation(node, QStringLiteral("en"), QString(), QStringLiteral("Zeta"));
        addTranslation(node, QStringLiteral("de"), QString(), QStringLiteral("Zeta auf Deutsch"));
    });
    // The name and the path of the node are both set by hand, because the values are written
    // directly. The German file knows only the old ID, so the save has to deal with the unit that
    // no longer belongs to any node.
    QTest::newRow("an ID renamed") << std::function<void()>([this] {
        ConceptNode* node = idNode(QStringLiteral("space"));
        node->nameProperty()->setValueWithoutUndo(QStringLiteral("spaces"));
        node->treePathProperty()->setValueWithoutUndo({QStringLiteral("main"), QStringLiteral("spaces")});
    });
    QTest::newRow("empty translations saved") << std::function<void()>(
        [this] { m_project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(true); });
}

void tst_FileLoaderXLIFF::unchangedInputsLeaveTheFile()
{
    // A save that changes nothing leaves the file as it is. Any save writes what a loader
    // that never read the file writes, reading it at the save.
    QFETCH(std::function<void()>, change);
    openFixtureProject();
    const QString de = QStringLiteral("de");
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    // Saved once before the change. Whatever differs later then comes from the change, and the
    // loader has been through a whole save.
    loader->saveTranslationFile(m_project, de, m_package, nullptr);
    const QByteArray before = readBytes(m_dePath);
    // The number of the file on the disk. It differs when a save puts a new file in the place of
    // the old one, even with equal content. A failed call gives 0. The word struct is needed
    // because the function of the same name hides the type.
    const auto inode = [this] {
        struct stat status;
        return ::stat(QFile::encodeName(m_dePath).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const ino_t untouched = inode();

    change();
    FileLoaderXLIFF fresh(QStringLiteral("xliff"));
    // Prepared before the project's own save, since the fresh loader reads the German file at this
    // moment. After the save it would start from the new content. Nothing is written by this step.
    const QByteArray expected = fresh.prepareTranslationFile(m_project, de, m_package).bytes;
    // Through a worker of the loader, as a project's save goes.
    const PreparedTranslationFile prepared = loader->prepareTranslationFile(m_project, de, m_package);
    writePreparedTranslationFile(prepared, nullptr);
    LX_COMPARE_TEXT(readBytes(m_dePath), expected);
    // The source language's texts give only the sources of units new to the file: the
    // German file's own sources stay.
    const QByteArray tag(QTest::currentDataTag());
    if (tag == "nothing" || tag == "a source text") {
        // The file may neither be marked for writing nor be replaced by an equal one. The third
        // check shows that the loader without any knowledge of the file comes to the same bytes.
        QVERIFY(!prepared.write);
        QCOMPARE(inode(), untouched);
        QCOMPARE(expected, before);
    } else {
        // Else the row would not show that the change was seen.
        QVERIFY(expected != before);
    }
}

#include "tst_fileloaderxliff.moc"

// Runs the class with a core application and no graphical one, so the tests need no display.
QTEST_GUILESS_MAIN(tst_FileLoaderXLIFF)
