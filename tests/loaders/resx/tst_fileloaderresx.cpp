// The RESX loader over small hand-written resource files, one rule each: what is reported,
// what inspection tells, how a save changes only the entries the project owns, in which order
// entries end up, and that broken files fail with their name and line and are never overwritten.

#include "core/error.h"
#include "loaders/createfileloader.h"
#include "loaders/gettext/languagecodes.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/translationorigin.h"
#include "resxtesttools.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// LX_TEST_DATA_DIR is joined to the literal beside it by the compiler, so it has to be defined as
// a string literal. Nothing checks that the file exists, and the "missing" cases rely on that by
// asking for a name that is not there.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/resx/") + name;
}

/// A resource file holding one entry per name, each with its text.
QByteArray resxFile(const QList<QPair<QString, QString>>& entries)
{
    // Names and texts go in as they are, without escaping, so callers must not pass markup
    // characters such as & or <. An empty list gives a valid file whose root holds no entry.
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    for (const auto& entry : entries)
        bytes += "  <data name=\"" + entry.first.toUtf8() + "\" xml:space=\"preserve\">\n    <value>"
            + entry.second.toUtf8() + "</value>\n  </data>\n";
    return bytes + "</root>\n";
}

/// Records every report in order as one line.
class RecordingConsumer : public ITranslationsConsumer
{
public:
    // The tests' expected lists hold no "source" line, so a call to this method makes their
    // comparison fail. The same goes for the description, parameters, changed and format reports
    // below.
    void setSourceText(const QStringList& path, const QString&, const QString&, const QString&) override
    {
        lines.append(QStringLiteral("source ") + path.join(u'/'));
    }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        // The plural form is added after a # only when there is one, so an expected line such as
        // "Title=First title" also states that the text came without a plural form.
        lines.append(path.join(u'/') + u'=' + text + (pluralForm.isEmpty() ? QString() : u'#' + pluralForm));
        // The recorded line looks the same for a null and an empty text, so the difference has to
        // be checked here. An entry without a value must arrive as an empty string that is not
        // null. A failed QVERIFY only leaves this method: the load goes on, but the test is marked
        // as failed.
        QVERIFY(!text.isNull());
    }
    void setDescription(const QStringList& path, const QString&) override
    {
        lines.append(QStringLiteral("description ") + path.join(u'/'));
    }
    void setComment(const QStringList& path, const QString& comment) override
    {
        lines.append(path.join(u'/') + QStringLiteral(" // ") + comment);
    }
    void setParameters(const QStringList& path, const Parameters&) override
    {
        lines.append(QStringLiteral("parameters ") + path.join(u'/'));
    }
    void setSourceChanged(const QStringList& path) override
    {
        lines.append(QStringLiteral("changed ") + path.join(u'/'));
    }
    void setFileFormat(const QString& format) override { lines.append(QStringLiteral("format ") + format); }
    // The language is the one set on the importer. Where a test sets none, the line is "propose "
    // with nothing after the blank.
    void proposeAsSourceLanguage(const QString& language) override
    {
        lines.append(QStringLiteral("propose ") + language);
    }

    QStringList lines;
};

// Without a comment argument the ID gets an empty comment. The node comes back without a text:
// callers add one for each language they need with addTranslation.
ConceptNode* addConcept(Project* project, FolderNode* parent, const QString& name, const QString& comment = QString())
{
    auto* node = addTreeNode<ConceptNode>(project, parent, name);
    node->commentProperty()->setValueWithoutUndo(comment);
    return node;
}

/// The names of the entries in a saved file, in file order; other elements by their tag.
QStringList elementNames(const QString& path)
{
    QStringList names;
    // Working on the dump leaves indentation and line ends out of the comparison. End tags start
    // with "</" and match none of the prefixes below.
    for (const QString& line : resxDump(readBytes(path))) {
        // section takes what stands between the first and second quote, so <data name="B"> gives
        // B. This needs name to be the first attribute; an entry that starts with another
        // attribute is left out of the list.
        if (line.startsWith(QLatin1String("<data name=\"")))
            names.append(line.section(u'"', 1, 1));
        else if (line.startsWith(QLatin1String("<resheader")) || line.startsWith(QLatin1String("<assembly")))
            names.append(line.section(u' ', 0, 0).mid(1));
    }
    return names;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// before the test of that name, which then runs once per row. The tests build their own loader or
// project and share only the temporary folder and the counter for file names, so no test needs
// another to have run first.
class tst_FileLoaderRESX : public QObject
{
    Q_OBJECT

private slots:
    // Runs before all tests. If it fails, Qt Test runs none of them, so the tests need not check
    // the folder again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void factoryAndDefinition()
    {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("resx"));
        // The factory returns the interface, so the cast is what shows that the name "resx" leads
        // to this loader; a null pointer or another loader gives null here.
        QVERIFY(dynamic_cast<FileLoaderRESX*>(loader.data()));
        const IFrameworkInfo* info = loader->frameworkInfo();
        QCOMPARE(info->name(), QStringLiteral("resx"));
        QCOMPARE(info->fileExtensions(), QStringList{QStringLiteral("resx")});
        QCOMPARE(info->translationOrderDefault(), QStringLiteral("keep_original"));
        QVERIFY(info->requiresReloadOnSourceLanguageChange());
        QCOMPARE(info->fileMode(), FileMode::LanguageFile);
        const FrameworkFileFormat* tree = info->fileFormat(QStringLiteral("resx"));
        // The pointer is tested first in the same condition, so an unknown format fails the check
        // instead of being dereferenced. The same holds for the flat format below.
        QVERIFY(tree && tree->nestedKeys() && tree->splitJoinKeys());
        QCOMPARE(tree->listFallbackFormat(), QStringLiteral("plaintext-resx"));
        const FrameworkFileFormat* flat = info->fileFormat(QStringLiteral("plaintext-resx"));
        QVERIFY(flat && flat->isFlat());

        try {
            // The name is compared with its case: "Resx" is refused although "resx" is known. The
            // constructor throws, so no half-made loader is left, and the error carries -1 because
            // it belongs to no line of a file.
            FileLoaderRESX wrong(QStringLiteral("Resx"));
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Unknown framework 'Resx'"));
            QCOMPARE(error.lineNumber(), -1);
        }
    }

    // One name with a blank or a question mark is enough to make the whole file count as having
    // texts for IDs, and the flat format goes with that. Dots make no difference to the format
    // found, and a file without entries gets the tree format.
    void inspectIds_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("textIds");
        QTest::newRow("keys with dots") << QStringList{"App.Title", "Save", "Menu.File.Open"} << "resx" << false;
        QTest::newRow("keys without dots") << QStringList{"Title", "Save"} << "resx" << false;
        QTest::newRow("one name with a space") << QStringList{"Title", "Save file"} << "plaintext-resx" << true;
        QTest::newRow("a question") << QStringList{"Title", "Quit?"} << "plaintext-resx" << true;
        QTest::newRow("no entries") << QStringList() << "resx" << false;
    }
    void inspectIds()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, format);
        QFETCH(bool, textIds);
        QList<QPair<QString, QString>> entries;
        for (const QString& name : names)
            entries.append({name, QStringLiteral("OK")});
        // The rows share one file name; writeBytes truncates, so nothing of the row before is
        // left.
        const QString path = m_dir.filePath(QStringLiteral("inspect.resx"));
        writeBytes(path, resxFile(entries));

        FileLoaderRESX loader(QStringLiteral("resx"));
        // The start values differ from what is expected wherever inspection has to write: target
        // starts as "x" and must come back empty, and the format starts empty. Source starts as
        // "kept" and must stay so, since one file tells nothing about the source language here.
        QString source = QStringLiteral("kept"), target = QStringLiteral("x"), foundFormat;
        // Starting from the opposite of the expected value makes the comparison below fail if the
        // loader leaves the flag alone.
        bool foundTextIds = !textIds;
        QVERIFY(loader.inspectTranslationFile(path, QString(), source, target, foundFormat, foundTextIds));
        QCOMPARE(foundFormat, format);
        QCOMPARE(foundTextIds, textIds);
        QCOMPARE(source, QStringLiteral("kept"));
        QCOMPARE(target, QString()); // "OK" tells no language
    }

    void inspectLanguage()
    {
        FileLoaderRESX loader(QStringLiteral("resx"));
        QString source = QStringLiteral("en"), target, format;
        // Starts as true so that the false expected at the end has to come from the loader.
        bool textIds = true;
        QVERIFY(loader.inspectTranslationFile(fixture("german.resx"), QString(), source, target, format, textIds));
        // The expected code goes through normalizeCode as well, so the test asks for the
        // normalized form of "de" without fixing how that form is spelled.
        QCOMPARE(target, LanguageCodes().normalizeCode(QStringLiteral("de")));
        QCOMPARE(source, QStringLiteral("en"));
        QCOMPARE(format, QStringLiteral("resx"));
        QVERIFY(!textIds);
    }

    void inspectBrokenFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not well formed") << fixture("malformed.resx");
        QTest::newRow("not a resource file") << fixture("wrong-root.resx");
        QTest::newRow("not UTF-8") << fixture("latin1.resx");
        // There must be no file of this name among the fixtures; the row tests exactly that.
        QTest::newRow("missing") << fixture("missing.resx");
    }
    // Inspection answers false for a file it cannot use, where loadTranslationFile throws for the
    // same files. Callers can therefore probe a file without catching errors.
    void inspectBrokenFiles()
    {
        QFETCH(QString, path);
        FileLoaderRESX loader(QStringLiteral("resx"));
        QString source = QStringLiteral("s"), target = QStringLiteral("t"), format = QStringLiteral("f");
        bool textIds = true;
        QVERIFY(!loader.inspectTranslationFile(path, QString(), source, target, format, textIds));
        // Each string starts as one letter, so a single comparison shows that none of the three
        // was changed: a cleared target, for instance, would give "sf". The flag is checked by
        // itself and must still be true.
        QCOMPARE(source + target + format, QStringLiteral("stf"));
        QVERIFY(textIds);
    }

    void load_data()
    {
        // The format decides only how a name with dots becomes a path. The tree formats split
        // Menu.File.Open into three parts, which the consumer joins with slashes; the flat format
        // keeps it as one part, dots included. An empty format behaves like the tree format.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("openPath");
        // Binary resources and entries without a name are not texts; a "type" alone does not
        // make an entry binary. White space and line feeds are part of the texts, and
        // escaped markup stays escaped.
        QTest::newRow("tree format") << "resx"
                                     << "Menu/File/Open";
        QTest::newRow("no format yet") << ""
                                       << "Menu/File/Open";
        QTest::newRow("flat format") << "plaintext-resx"
                                     << "Menu.File.Open";
    }
    void load()
    {
        QFETCH(QString, format);
        QFETCH(QString, openPath);
        FileLoaderRESX loader(QStringLiteral("resx"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFile(fixture("layout.resx"));
        // The file is loaded as a translation, not as the source language. The loader still
        // reports the comments: leaving them out for translations is up to the consumer, as
        // ResxConsumer does.
        importer.setLanguage(QStringLiteral("en"), false);
        loader.loadTranslationFile(fixture("layout.resx"), format, &importer, QString());
        // The order counts too: entries come in file order, each text directly followed by its
        // comment, and the proposed language comes last. A comment is reported even when it is
        // empty, which gives the lines ending in " // ".
        const QStringList expected{
            "Greeting=Hello",
            "Greeting // Shown on the start page",
            openPath + "=_Open…",
            openPath + " // ",
            "Spaces=  two leading, one trailing ",
            "Spaces //   indented\nnote ",
            "Lines=First line\nSecond line\n",
            "Lines // ",
            "Markup=Press <b>Save</b> & wait",
            "Markup // ",
            "Typed=Typed text",
            "Typed // ",
            "NoValue=",
            "NoValue // Only a comment",
            "Blank= ",
            "Blank // ",
            // The neutral resources of a set are the source language's.
            "propose en",
        };
        QCOMPARE(consumer.lines, expected);
        // Skipping binary and nameless entries is normal behaviour and must not leave an error on
        // the importer.
        QVERIFY(importer.errors().isEmpty());
    }

    // Two entries of one name are both reported, in file order. The loader neither merges them nor
    // complains, so the consumer decides which text wins.
    void loadDuplicates()
    {
        FileLoaderRESX loader(QStringLiteral("resx"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        loader.loadTranslationFile(fixture("duplicates.resx"), QStringLiteral("resx"), &importer, QString());
        // No language was set on the importer, hence the empty one at the end of the list.
        QCOMPARE(consumer.lines,
                 QStringList({"Title=First title", "Title // ", "Title=Second title", "Title // ", "propose "}));
    }

    void loadBrokenFiles_data()
    {
        // An empty message stands for the XML parser's own text, which is only checked for being
        // there. A line of -1 means that the error belongs to the file as a whole.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::newRow("not well formed") << fixture("malformed.resx") << QString() << 7;
        QTest::newRow("not a resource file")
            << fixture("wrong-root.resx") << "File does not contain valid resource data" << -1;
        QTest::newRow("not UTF-8") << fixture("latin1.resx")
                                   << "Encoding 'ISO-8859-1' is not supported in XML files, please use UTF-8" << -1;
    }
    void loadBrokenFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // A positive line must match exactly. For an expected -1 both 0 and any negative number
        // pass: a reported 0 is compared with 0, and a reported -5 is raised to -1 and compared
        // with -1. A reported 3 stays 3 and fails.
        QFETCH(int, line);
        FileLoaderRESX loader(QStringLiteral("resx"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        try {
            loader.loadTranslationFile(path, QStringLiteral("resx"), &importer, QString());
            // QFAIL records the failure and returns from the test; it throws nothing that the
            // handler below could catch.
            QFAIL("no error");
        } catch (const LexonError& error) {
            QCOMPARE(error.code(), LexonErrorCode::UnreadableFile);
            QCOMPARE(error.fileName(), path);
            if (!message.isEmpty())
                QCOMPARE(error.message(), message);
            else
                QVERIFY(!error.message().isEmpty());
            // The encoding is refused before any line is read: no line to show.
            QCOMPARE(std::max(error.lineNumber(), -1), line < 0 && error.lineNumber() == 0 ? 0 : line);
        }
        // The error has to come before the first report. Otherwise a consumer that builds a tree
        // would be left with part of a broken file.
        QVERIFY(consumer.lines.isEmpty());
    }

    void loadMissingFile()
    {
        FileLoaderRESX loader(QStringLiteral("resx"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        const QString path = fixture("missing.resx");
        try {
            loader.loadTranslationFile(path, QStringLiteral("resx"), &importer, QString());
            QFAIL("no error");
        } catch (const Error& error) {
            // Only the path is looked for, since the user must learn which file is missing; the
            // rest of the text is free to change. The whole text is printed if the check fails.
            QVERIFY2(error.text().contains(path), qPrintable(error.text()));
        }
    }

    // Saved without a change, a file keeps every byte: the schema's empty element tags, the
    // binary resource, an entry without a value, its declaration and line ends.
    void saveUnchanged_data()
    {
        // The file is loaded as German in all rows, so the primary language alone decides its
        // role: "en" makes it a translation, "de" the source-language file, whose comments are
        // saved as well, and an empty one leaves the project without a source language.
        QTest::addColumn<QString>("primaryLanguage");
        QTest::addColumn<bool>("crlf");
        QTest::newRow("a translation's file") << "en" << false;
        QTest::newRow("the source-language file") << "de" << false;
        QTest::newRow("no source language") << "" << false;
        QTest::newRow("lines ending in CR LF") << "en" << true;
    }
    void saveUnchanged()
    {
        QFETCH(QString, primaryLanguage);
        QFETCH(bool, crlf);
        const QString path = copyFixture("layout.resx");
        // This works on a file whose lines end in a bare LF; an existing CR LF would turn into CR
        // CR LF.
        if (crlf)
            writeBytes(path, readBytes(path).replace("\n", "\r\n"));
        auto project = makeResxProject(primaryLanguage, QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"de", path}});
        loadResx(project.data(), package, QStringLiteral("de"), path);
        // Read after the line ends were changed and before anything is prepared, so the CR LF row
        // is compared with its CR LF bytes.
        const QByteArray original = readBytes(path);

        // The bytes are checked twice, first as prepared and then as saved, so a difference shows
        // whether it arose in building the content or in writing it.
        const PreparedTranslationFile prepared =
            project->fileLoader()->prepareTranslationFile(project, QStringLiteral("de"), package);
        QCOMPARE(prepared.bytes, original);
        QVERIFY(holdsPreparedBytes(prepared));
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        QCOMPARE(readBytes(path), original);
    }

    // Only the values of the entries written (and in the source-language file their comments)
    // change; the schema, headers, binary and nameless entries and other elements stay.
    void saveEdits()
    {
        const QString path = copyFixture("layout.resx");
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        // English is both the language of the file and the source language, so this save writes
        // comments as well as texts.
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", path}});
        loadResx(project.data(), package, QStringLiteral("en"), path);
        // The comparison uses the dump and not the bytes, so this test proves the content and
        // leaves the exact layout to spliceEntries. Empty comments are missing from the dump, so
        // it does not matter here whether the save adds any.
        const QStringList before = resxDump(readBytes(path));

        auto* greeting = package->findChildConcept(QStringLiteral("Greeting"));
        QVERIFY(greeting);
        greeting->findTranslation(QStringLiteral("en"), QString())
            ->textProperty()
            ->setValueWithoutUndo("Hi <b>there</b>");
        greeting->commentProperty()->setValueWithoutUndo(QStringLiteral("Start page\n  second line"));
        // The new text has an empty line, leading blanks and characters that XML must escape. All
        // of it has to come back unchanged when the file is parsed again.
        auto* lines = package->findChildConcept(QStringLiteral("Lines"));
        lines->findTranslation(QStringLiteral("en"), QString())
            ->textProperty()
            ->setValueWithoutUndo("One\n\n  Two & 3 < 4");
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);

        QStringList expected = before;
        // Counting from the start tag, the dump holds <value> at +1, its text at +2, </value> at
        // +3, <comment> at +4 and the comment's text at +5. That is where the offsets 2 and 5
        // below come from.
        qsizetype at = expected.indexOf("<data name=\"Greeting\" xml:space=\"preserve\">");
        // indexOf gives -1 for a missing line, and the offsets would then replace unrelated lines
        // near the top of the dump.
        QVERIFY(at > 0);
        // A value is plain text: the typed tags are text.
        expected.replace(at + 2, QStringLiteral("text:Hi <b>there</b>"));
        expected.replace(at + 5, QStringLiteral("text:Start page\n  second line"));
        at = expected.indexOf("<data name=\"Lines\" xml:space=\"preserve\">");
        expected.replace(at + 2, QStringLiteral("text:One\n\n  Two & 3 < 4"));
        QCOMPARE(resxDump(readBytes(path)), expected);
    }

    // A save writes what changed into the entry's own bytes and leaves every other byte; a new
    // entry is laid out like the file's last one. Each file is read back as it was written.
    void spliceEntries_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("language"); // "en" is the source language
        QTest::addColumn<QString>("change"); // "edit|comment|rename|add|delete NAME[=TEXT]"
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("utf16");

        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
        // An entry that no row changes. Where it is part of a file it must come out byte for byte
        // as it went in.
        const QByteArray b = "  <data name=\"B\">\n    <value>b</value>\n  </data>\n";
        // The empty tag has to be opened into a pair to hold the text. The entry stands on one
        // line and stays on one line.
        QTest::newRow("an empty value tag")
            << head + "  <data name=\"A\"><value/></data>\n</root>\n"
            << "de"
            << "edit A=x" << head + "  <data name=\"A\"><value>x</value></data>\n</root>\n"
            << false;
        // The new value goes before the comment, on a line of its own with the comment's
        // indentation.
        QTest::newRow("a value missing before the comment")
            << head + "  <data name=\"A\">\n    <comment>c</comment>\n  </data>\n</root>\n"
            << "de"
            << "edit A=x"
            << head + "  <data name=\"A\">\n    <value>x</value>\n    <comment>c</comment>\n  </data>\n</root>\n"
            << false;
        // The self-closing element, with the blank before its slash, becomes a start and an end
        // tag, and the value inside gets the same indentation as in entry B.
        QTest::newRow("an empty data element")
            << head + "  <data name=\"A\" />\n" + b + "</root>\n"
            << "de"
            << "edit A=x" << head + "  <data name=\"A\">\n    <value>x</value>\n  </data>\n" + b + "</root>\n"
            << false;
        // Only " & Co" is new, so only that is inserted, as " &amp; Co". The quotes keep the
        // &quot; spelling of the file, although a plain quote would be valid there: in the next
        // row a newly typed quote is written plainly.
        QTest::newRow("a typed & beside the escapes the file spells")
            << head + "  <data name=\"A\"><value>Tom &amp; &quot;Jerry&quot; &lt;3</value></data>\n</root>\n"
            << "de"
            << "edit A=Tom & \"Jerry\" <3 & Co"
            << head + "  <data name=\"A\"><value>Tom &amp; &quot;Jerry&quot; &lt;3 &amp; Co</value></data>\n</root>\n"
            << false;
        // Of the typed characters only < needs an escape here; > and the quotes stay as typed.
        // Written without the escape, the text would become a child element of the value.
        QTest::newRow("a typed inline element of XLIFF is text too")
            << head + "  <data name=\"A\"><value>a</value></data>\n</root>\n"
            << "de"
            << "edit A=a <x id=\"1\"/>"
            << head + "  <data name=\"A\"><value>a &lt;x id=\"1\"/></value></data>\n</root>\n"
            << false;
        // The attribute keeps its place and its single quotes. An apostrophe in the new name would
        // end the attribute early, so it becomes &apos;, and & becomes &amp;.
        QTest::newRow("renamed, single quotes, other attributes kept")
            << head + "  <data type='System.String' name='A' xml:space='preserve'><value>a</value></data>\n</root>\n"
            << "de"
            << "rename A=B&C'"
            << head
                + "  <data type='System.String' name='B&amp;C&apos;' xml:space='preserve'><value>a</value></data>\n"
                  "</root>\n"
            << false;
        // Here xml:space stands before name, unlike in the other files, so that the next row can
        // show that a new entry copies the order of the attributes too. The constant ends before
        // </root> so that rows can add entries to it.
        const QByteArray crlf = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n"
                                "  <data xml:space=\"preserve\" name=\"A\">\r\n    <value>a</value>\r\n  </data>\r\n";
        QTest::newRow("added to CR LF lines, attributes as the entries have them") << crlf + "</root>"
                                                                                   << "de"
                                                                                   << "add N=Neu"
                                                                                   << crlf
                + "  <data xml:space=\"preserve\" name=\"N\">\r\n    <value>Neu</value>\r\n  </data>\r\n"
                  "</root>" << false;
        // The project holds a bare LF in the text, and the file gets CR LF like its other lines;
        // otherwise one save would leave mixed line ends. There is no line end after </root>, and
        // none is added.
        QTest::newRow("a typed tag, which is text, and a line feed in CR LF lines")
            << crlf + "</root>"
            << "de"
            << "edit A=x <b>y</b>\nz"
            << QByteArray(crlf).replace("<value>a</value>", "<value>x &lt;b>y&lt;/b>\r\nz</value>") + "</root>"
            << false;
        // A header has a name and a value just as an entry does, but it is no entry: the new one
        // gets a name attribute only and goes after the header.
        const QByteArray header =
            head + "  <resheader name=\"resmimetype\">\n    <value>text/microsoft-resx</value>\n  </resheader>\n";
        QTest::newRow("added to a file without entries")
            << header + "</root>\n"
            << "de"
            << "add N=Neu" << header + "  <data name=\"N\">\n    <value>Neu</value>\n  </data>\n</root>\n"
            << false;
        // With neither an entry nor a child element to copy from, the new entry is indented by two
        // blanks and its value by four. The root tag has to be opened first.
        QTest::newRow("added to an empty root")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root/>\n") << "de"
            << "add N=Neu" << head + "  <data name=\"N\">\n    <value>Neu</value>\n  </data>\n</root>\n"
            << false;
        // The indentation and the line end of the deleted entry go with it, so no empty line stays
        // behind.
        QTest::newRow("the first entry deleted")
            << head + "  <data name=\"A\">\n    <value>a</value>\n  </data>\n" + b + "</root>\n"
            << "de"
            << "delete A" << head + b + "</root>\n"
            << false;
        // The comment element is made after the value, on its own line. B has no comment in the
        // project either and is not given an empty element, so entries that nobody touched keep
        // their bytes even in the source-language file.
        QTest::newRow("a comment of the source language")
            << head + "  <data name=\"A\">\n    <value>a</value>\n  </data>\n" + b + "</root>\n"
            << "en"
            << "comment A=Menu"
            << head + "  <data name=\"A\">\n    <value>a</value>\n    <comment>Menu</comment>\n  </data>\n" + b
                + "</root>\n"
            << false;
        // The row is written in UTF-8 like the others; spliceEntries converts both the file and
        // the expected result. The save has to keep the encoding it finds.
        QTest::newRow("UTF-16") << header + "  <data name=\"A\">\n    <value>ä</value>\n  </data>\n</root>\n"
                                << "de"
                                << "edit A=ö"
                                << header + "  <data name=\"A\">\n    <value>ö</value>\n  </data>\n</root>\n"
                                << true;
    }
    void spliceEntries()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, language);
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        QFETCH(bool, utf16);
        // Turns a row's bytes into the encoding under test. For UTF-16 it adds the byte order mark
        // and changes the declaration to match, since a file declaring utf-8 would contradict its
        // own bytes. The conversion to QByteArray is needed because the encoder returns a helper
        // type and both returns of the lambda must have the same type.
        const auto encoded = [utf16](const QByteArray& bytes) {
            if (!utf16)
                return bytes;
            QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
            return QByteArray(
                encoder(QString::fromUtf8(bytes).replace(QStringLiteral("utf-8"), QStringLiteral("utf-16"))));
        };
        // The counter gives each row a file of its own.
        const QString path = m_dir.filePath(QStringLiteral("splice%1.resx").arg(++m_copies));
        writeBytes(path, encoded(file));
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{language, path}});
        loadResx(project.data(), package, language, path);
        // Called between loading and changing, so it sees the texts as the file had them and not
        // the edit made below.
        markTranslationOrigins({package}, false);

        const QString action = change.section(u' ', 0, 0);
        // The first blank ends the action and the first = ends the name; the text is all that
        // follows. So "edit A=a <x id="1"/>" gives edit, A and a <x id="1"/>, with its later blank
        // and = kept. "delete A" gives an empty text. A name cannot contain =.
        const QString name = change.section(u' ', 1).section(u'=', 0, 0);
        const QString text = change.section(u'=', 1);
        ConceptNode* node = package->findChildConcept(name);
        // Only "add" may name an ID that is not in the tree yet. The other actions use the node
        // without another check, so a typing error in a row stops here.
        QVERIFY(node || action == QLatin1String("add"));
        if (action == QLatin1String("edit")) {
            node->findTranslation(language, QString())->textProperty()->setValueWithoutUndo(text);
        } else if (action == QLatin1String("comment")) {
            node->commentProperty()->setValueWithoutUndo(text);
        } else if (action == QLatin1String("rename")) {
            // The name and the path in the tree are stored separately, so a rename has to set
            // both. The path starts with the name of the package.
            node->nameProperty()->setValueWithoutUndo(text);
            node->treePathProperty()->setValueWithoutUndo({QStringLiteral("main"), text});
        } else if (action == QLatin1String("add")) {
            addTranslation(addConcept(project.data(), package, name), language, QString(), text, 0);
        } else {
            // Any other action ends up here, which for the rows above is only "delete". Stepping i
            // back after a removal keeps the loop from passing over the child that moved into the
            // free place.
            for (int i = 0; i < package->children()->count(); ++i) {
                if (package->children()->at(i) == node)
                    package->children()->removeAtWithoutUndo(i--);
            }
        }
        project->fileLoader()->saveTranslationFile(project, language, package, nullptr);
        const QByteArray written = readBytes(path);
        const auto decoded = [utf16](const QByteArray& bytes) {
            return utf16 ? QString(QStringDecoder(QStringDecoder::Utf16LE)(bytes)) : QString::fromUtf8(bytes);
        };
        // The texts are compared first because a failure is then readable, in UTF-16 above all.
        // The bytes compared next also catch what decoding could hide.
        QCOMPARE(decoded(written), decoded(encoded(expected)));
        QCOMPARE(written, encoded(expected));

        // Read back as written.
        QString source, target, format;
        bool textIds = false;
        // Inspection returns false for a file that is not well formed, so this catches a splice
        // that damaged the XML.
        QVERIFY(project->fileLoader()->inspectTranslationFile(path, QString(), source, target, format, textIds));
    }

    void saveNewFiles()
    {
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        // The folder "new" does not exist and the test does not create it: saving has to do that.
        const QString en = m_dir.filePath(QStringLiteral("new/Strings.resx"));
        const QString de = m_dir.filePath(QStringLiteral("new/Strings.de.resx"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", en}, {"de", de}});
        // Menu is a folder without texts of its own, so the entry of Open has to carry the folder
        // in its name.
        FolderNode* menu = addTreeNode<FolderNode>(project.data(), package, QStringLiteral("Menu"));
        ConceptNode* open = addConcept(project.data(), menu, QStringLiteral("Open"));
        ConceptNode* title =
            addConcept(project.data(), package, QStringLiteral("Title"), QStringLiteral("Window title"));
        addTranslation(title, "en", QString(), "Files & folders", 0);
        addTranslation(title, "de", QString(), "Dateien & Ordner", 0);
        // Title has sort id 0 and Open 1, the reverse of the order in which they were added to the
        // tree above.
        addTranslation(open, "en", QString(), "Open", 1);
        // The leading blanks and the line feed at the end belong to the text and must reach the
        // new file.
        addTranslation(open, "de", QString(), "  Öffnen\n", 1);

        project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        QCOMPARE(QString::fromUtf8(readBytes(en)), QString::fromUtf8(readBytes(fixture("new-source.expected.resx"))));
        QCOMPARE(QString::fromUtf8(readBytes(de)),
                 QString::fromUtf8(readBytes(fixture("new-translation.expected.resx"))));
    }

    void order_data()
    {
        // readUnder is the order setting in force when the file was read, order the one in force
        // when it is saved. Entries may move only if the two differ.
        QTest::addColumn<QString>("readUnder");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // The file holds B, the assembly, A and C; the project adds D. The source file's order
        // was C, A, B. Entries move only where the user changed the setting since the file was
        // read; a new one goes after the entry of the ID before it in the tree, or, alphabetically,
        // before the first entry whose ID sorts after it (none here: at the end).
        const QStringList asRead{"resheader", "B", "assembly", "A", "C", "D"};
        QTest::newRow("keep original") << "keep_original"
                                       << "keep_original"
                                       << "de" << asRead;
        QTest::newRow("alphabetically, as read") << "alphabetically"
                                                 << "alphabetically"
                                                 << "de" << asRead;
        // The sorted entries end up together behind the assembly, which stood between B and A
        // before. Elements that are not entries keep their order among themselves.
        QTest::newRow("changed to alphabetically") << "keep_original"
                                                   << "alphabetically"
                                                   << "de" << QStringList{"resheader", "assembly", "A", "B", "C", "D"};
        // The source-language file is itself the model for this order, so there is nothing to
        // bring it in line with, although the setting changed.
        QTest::newRow("changed to source order, source file") << "alphabetically"
                                                              << "primary_language"
                                                              << "en" << asRead;
        // C, A, B are the places 0, 1 and 2 in the source file; D has place 3 there and comes
        // last.
        QTest::newRow("changed to source order, translation")
            << "keep_original"
            << "primary_language"
            << "de" << QStringList{"resheader", "assembly", "C", "A", "B", "D"};
        QTest::newRow("source order, as read") << "primary_language"
                                               << "primary_language"
                                               << "de" << asRead;
        // Keeping the original order means the order the file has now, so switching to it moves
        // nothing.
        QTest::newRow("changed to keep original") << "alphabetically"
                                                  << "keep_original"
                                                  << "de" << asRead;
    }
    void order()
    {
        QFETCH(QString, readUnder);
        QFETCH(QString, order);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        const QByteArray file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                "  <resheader name=\"resmimetype\"><value>text/microsoft-resx</value></resheader>\n"
                                "  <data name=\"B\"><value>b</value></data>\n"
                                "  <assembly alias=\"x\" name=\"y\"/>\n"
                                "  <data name=\"A\"><value>a</value></data>\n"
                                "  <data name=\"C\"><value>c</value></data>\n"
                                "</root>\n";
        const QString path = m_dir.filePath(QStringLiteral("order.resx"));
        writeBytes(path, file);
        // The project gets the new setting straight away; the order in force at reading is
        // recorded for the path below, as if the file had been loaded under it.
        auto project = makeResxProject(QStringLiteral("en"), order);
        // The names in the order of their values.
        const QStringList orders{"alphabetically", "primary_language", "keep_original"};
        project->translationFileStates().setReadUnderOrder(path, int(orders.indexOf(readUnder)));
        // The other language needs a file of its own in the package but is never saved here, so
        // that path is only a name.
        const QString other = language == QLatin1String("en") ? QStringLiteral("de") : QStringLiteral("en");
        PackageNode* package =
            addPackage(project.data(), QStringLiteral("main"), {{language, path}, {other, path + ".other"}});
        // In the tree the IDs come alphabetically; the sort ids are the places they had in their files.
        const QStringList names{"A", "B", "C", "D"};
        // The places in the file by name: B stands first, so A has 1, B has 0 and C has 2. D is
        // not in the file and has no place.
        const QList<int> fileOrder{1, 0, 2, Translation::NoSortId};
        // The same for the source language: C has 0, A has 1, B has 2 and D has 3, which reads C,
        // A, B, D.
        const QList<int> sourceOrder{1, 2, 0, 3};
        for (int i = 0; i < names.size(); ++i) {
            ConceptNode* node = addConcept(project.data(), package, names.at(i));
            // The lower-case names are exactly the values in the file, so the save finds no text
            // to change for A, B and C and the test sees only moves and the new D.
            addTranslation(node, language, QString(), names.at(i).toLower(), fileOrder.at(i));
            // When the file is the English one, the source texts were already added by the line
            // above; a second set would give each ID two texts of one language.
            if (language != QLatin1String("en"))
                addTranslation(node, "en", QString(), names.at(i), sourceOrder.at(i));
        }
        project->fileLoader()->saveTranslationFile(project, language, package, nullptr);
        QCOMPARE(elementNames(path), expected);
    }

    // An entry the project no longer has goes; two entries of one name both stay as they
    // were, and a text of the name that differs is not written, nor is a delete of the name.
    void removedAndDuplicateEntries()
    {
        const QString path = copyFixture("duplicates.resx");
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"de", path}});
        ConceptNode* title = addConcept(project.data(), package, QStringLiteral("Title"));
        // The file was not loaded, so the project knows one Title with a text that neither entry
        // has. The save cannot tell which of the two is meant and leaves both alone.
        addTranslation(title, "de", QString(), "Titel", 0);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        const QStringList dump = resxDump(readBytes(path));
        QCOMPARE(dump.count("<data name=\"Title\" xml:space=\"preserve\">"), 2);
        QVERIFY(dump.indexOf("text:First title") < dump.indexOf("text:Second title"));
        QVERIFY(!dump.contains("text:Titel"));

        package->children()->removeAtWithoutUndo(0);
        ConceptNode* other = addConcept(project.data(), package, QStringLiteral("Other"));
        addTranslation(other, "de", QString(), "Anderes", 1);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        // Title is no longer in the project, yet both entries stay because the name is not unique.
        // The new entry goes after them.
        QCOMPARE(elementNames(path), QStringList({"Title", "Title", "Other"}));
    }

    // The comment of an ID goes to the source-language file only; a translator's comment in
    // another file stays as it was.
    void commentsOnlyInSourceFile()
    {
        const QByteArray file =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
            "  <data name=\"Save\"><value>Speichern</value><comment>Translator's note</comment></data>\n"
            "  <data name=\"Quit\"><value>Beenden</value></data>\n"
            "</root>\n";
        const QString de = m_dir.filePath(QStringLiteral("comments.de.resx"));
        const QString en = m_dir.filePath(QStringLiteral("comments.resx"));
        writeBytes(de, file);
        // Without a file of that name, the save of the source language builds a new one.
        QFile::remove(en);
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", en}, {"de", de}});
        // German is not the source language, so ResxConsumer drops the translator's note: the
        // project does not know it, and the save must keep it in the file all the same.
        loadResx(project.data(), package, QStringLiteral("de"), de);
        package->findChildConcept(QStringLiteral("Save"))->commentProperty()->setValueWithoutUndo("Button");
        for (const char* name : {"Save", "Quit"})
            addTranslation(package->findChildConcept(QString::fromLatin1(name)), "en", QString(), name);

        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);
        QCOMPARE(resxDump(readBytes(de)), resxDump(file));
        const QByteArray source = readBytes(en);
        // The count that follows looks for "<comment" without the closing bracket, so it finds
        // <comment> and <comment/> alike but not the end tags. Two entries make two comments.
        QVERIFY(source.contains("<comment>Button</comment>"));
        // Every entry of the source-language file has a comment, if only an empty one.
        QCOMPARE(source.count("<comment"), 2);
    }

    /// Which IDs leaving a file this session did not read have comments there; a file that is
    /// no resource file fails as its load does, naming the file and line.
    void idsWithNotes_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The numbers are positions in the list of paths that the test asks about, not places in
        // the file: 1 is Save. The comment of Open is a single blank and counts as none.
        QTest::addColumn<QList<qsizetype>>("noted");
        QTest::addColumn<int>("line"); // of the error; 0 for none

        QTest::newRow("comments") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
            "  <data name=\"Quit\"><value>Beenden</value></data>\n"
            "  <data name=\"Save\"><value>Speichern</value>"
            "<comment>Translator's note</comment></data>\n"
            "  <data name=\"Open\"><value>Öffnen</value><comment> </comment></data>\n"
            "</root>\n") << QList<qsizetype>{1}
                                  << 0;
        // The broken fixtures are passed as bytes and written under the test's own name, so the
        // error has to name that file and not the fixture.
        QTest::newRow("not well formed") << readBytes(fixture("malformed.resx")) << QList<qsizetype>() << 7;
        QTest::newRow("not a resource file") << readBytes(fixture("wrong-root.resx")) << QList<qsizetype>() << -1;
    }
    void idsWithNotes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<qsizetype>, noted);
        QFETCH(int, line);
        const QString path = m_dir.filePath(QStringLiteral("noted.de.resx"));
        writeBytes(path, file);
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        // The package only gets the path. Nothing is loaded, so the answer has to come from
        // reading the file itself.
        addPackage(project.data(), QStringLiteral("main"), {{"de", path}});
        const QList<QStringList> paths{{"main", "Quit"}, {"main", "Save"}, {"main", "Open"}};
        try {
            QCOMPARE(project->fileLoader()->idsWithNotes(*project, QStringLiteral("de"), path, paths), noted);
            // Reached only without an error. A row that expects one has a line other than 0 and
            // fails here.
            QCOMPARE(line, 0);
        } catch (const LexonError& error) {
            // A row that expects no error fails on one, whatever line it names.
            QVERIFY2(line != 0, qPrintable(error.text()));
            QCOMPARE(error.code(), LexonErrorCode::UnreadableFile);
            QCOMPARE(error.fileName(), path);
            QCOMPARE(error.lineNumber(), line);
        }
    }

    // A file that cannot be read stops the save before anything is written.
    void brokenFileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("line");
        QTest::newRow("not well formed") << "malformed.resx" << 7;
        QTest::newRow("not a resource file") << "wrong-root.resx" << -1;
    }
    void brokenFileIsNotOverwritten()
    {
        QFETCH(QString, name);
        QFETCH(int, line);
        // The save is aimed at a copy, so a loader that did overwrite the file would not spoil the
        // fixture for other tests.
        const QString path = copyFixture(name);
        const QByteArray before = readBytes(path);
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"de", path}});
        // The project has a text to write, so the save has a reason to touch the file; it must
        // fail on reading the old content first.
        addTranslation(addConcept(project.data(), package, QStringLiteral("Greeting")), "de", QString(), "Hallo", 0);
        try {
            project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
            QFAIL("no error");
        } catch (const LexonError& error) {
            QCOMPARE(error.code(), LexonErrorCode::UnreadableFile);
            QCOMPARE(error.fileName(), path);
            QCOMPARE(error.lineNumber(), line);
        }
        // Compared as bytes, because a broken file cannot be compared by its elements.
        QCOMPARE(readBytes(path), before);
    }

    void unwritableFileIsReported()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        // A plain file stands where the path needs a folder, so the target can be neither created
        // nor opened. Unlike taking away write permission, this also works for a user who may
        // write everywhere.
        writeBytes(blocker, "a file where a folder should be");
        const QString path = blocker + QStringLiteral("/Strings.resx");
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", path}});
        addTranslation(addConcept(project.data(), package, QStringLiteral("Greeting")), "en", QString(), "Hello", 0);
        QVERIFY_THROWS_EXCEPTION(
            Error, project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr));
        // The save must not remove or replace the blocking file to make room for its folder.
        QCOMPARE(readBytes(blocker), QByteArray("a file where a folder should be"));
    }

    void languageWithoutFile()
    {
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", m_dir.filePath("x.resx")}});
        try {
            // The package has a file for "en" only. The language must appear in the message in
            // quotes, so the user sees which one lacks a file.
            project->fileLoader()->saveTranslationFile(project, QStringLiteral("fr"), package, nullptr);
            QFAIL("no error");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(QLatin1String("'fr'")), qPrintable(error.message()));
        }
    }

private:
    // Gives a test its own copy that it may overwrite, for example copy3-layout.resx. readBytes
    // returns empty bytes for a file it cannot open, so a misspelled fixture name leads to an
    // empty copy and not to an error here.
    QString copyFixture(const QString& name)
    {
        const QString path = m_dir.filePath(QStringLiteral("copy%1-").arg(++m_copies) + name);
        QFile::remove(path);
        writeBytes(path, readBytes(fixture(name)));
        return path;
    }

    // The folder and everything in it are deleted when the test object is destroyed.
    QTemporaryDir m_dir;
    // Counted up before each use by copyFixture and spliceEntries, so names do not repeat within a
    // run.
    int m_copies = 0;
};

// The tests need an event loop and application object but no windows, so they also run on machines
// without a display. The moc file has to be included because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FileLoaderRESX)
#include "tst_fileloaderresx.moc"
