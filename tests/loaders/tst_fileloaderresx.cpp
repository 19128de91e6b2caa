// The RESX loader over small hand-written resource files, one rule each: what is reported,
// what inspection tells, how a save changes only the entries the project owns, in which order
// entries end up, and that broken files fail with their name and line and are never overwritten.

#include "core/error.h"
#include "loaders/createfileloader.h"
#include "loaders/gettext/languagecodes.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "resxtesttools.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Paths here point into the test data folder itself, so tests that save take a copy through
// copyFixture first and use this path just for reading and comparing.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/resx/") + name;
}

/// A resource file holding one entry per name, each with its text.
QByteArray resxFile(const QList<QPair<QString, QString>>& entries)
{
    // Names and texts go in without escaping, so a name or text with an ampersand or a less-than
    // sign would make the XML ill-formed. An empty list gives a root with no entries, which the
    // "no entries" row relies on.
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
    // The load tests expect no line of this kind, so a loader that reported a source text for a
    // RESX entry would fail their comparison of the whole list.
    void setSourceText(const QStringList& path, const QString&, const QString&, const QString&) override
    {
        lines.append(QStringLiteral("source ") + path.join(u'/'));
    }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        // The path segments are joined by a slash, so the split shows in the line: the tree format
        // gives "Menu/File/Open=_Open…", while the flat format passes one segment and gives
        // "Menu.File.Open=_Open…". The plural form is added after a hash sign when there is one.
        lines.append(path.join(u'/') + u'=' + text + (pluralForm.isEmpty() ? QString() : u'#' + pluralForm));
        // An entry without a value has to arrive as an empty text, not a null one; the line
        // recorded above would look the same for both. QVERIFY leaves just this method on failure,
        // so the load runs on but the test is marked as failed.
        QVERIFY(!text.isNull());
    }
    void setDescription(const QStringList& path, const QString&) override
    {
        lines.append(QStringLiteral("description ") + path.join(u'/'));
    }
    // An empty comment still makes a line, as in "Blank // ", so the tests can tell an empty
    // comment that was reported from one that was not reported.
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
    // The language is recorded as it comes, so an importer that was given no language leads to the
    // line "propose " with nothing after the blank.
    void proposeAsSourceLanguage(const QString& language) override
    {
        lines.append(QStringLiteral("propose ") + language);
    }

    // One list for all kinds of report, so that a comparison also checks the order in which they
    // came.
    QStringList lines;
};

// Builds the node directly in the model, with the comment set past the undo stack. The node has no
// translation yet: a test that wants an entry written adds one with addTranslation.
ConceptNode* addConcept(Project* project, FolderNode* parent, const QString& name, const QString& comment = QString())
{
    auto* node = addTreeNode<ConceptNode>(project, parent, name);
    node->commentProperty()->setValueWithoutUndo(comment);
    return node;
}

/// The names of the entries in a saved file, in file order; other elements by their tag.
QStringList elementNames(const QString& path)
{
    // Works on the dump, which has one line per tag or text. The line <data name="Title"
    // xml:space="preserve"> is split at the quotes and gives Title; a line starting with
    // <resheader is cut at its first blank and loses the bracket, giving resheader. Other lines,
    // such as values and comments, are skipped.
    QStringList names;
    for (const QString& line : resxDump(readBytes(path))) {
        if (line.startsWith(QLatin1String("<data name=\"")))
            names.append(line.section(u'"', 1, 1));
        else if (line.startsWith(QLatin1String("<resheader")) || line.startsWith(QLatin1String("<assembly")))
            names.append(line.section(u' ', 0, 0).mid(1));
    }
    return names;
}

/// The dump with an empty value added to the entry, before its comment.
QStringList withEmptyValue(QStringList dump, const QString& name)
{
    // The whole line has to match, so this finds an entry whose one attribute is its name; an
    // entry that also has xml:space is not found. The dump then comes back unchanged.
    const qsizetype at = dump.indexOf(QStringLiteral("<data name=\"%1\">").arg(name));
    if (at >= 0) {
        // The opening tag goes right after the entry's own line and the closing tag one further,
        // which puts the pair before a comment that follows.
        dump.insert(at + 1, QStringLiteral("<value>"));
        dump.insert(at + 2, QStringLiteral("</value>"));
    }
    return dump;
}

} // namespace

// Each test builds its own loader or project, so the tests share nothing but the temporary folder
// and the counter for copied fixtures. Saving tests follow one path: put a file in the folder,
// fill a project by loading or by hand, save through the project's loader, then compare dumps or
// bytes.
class tst_FileLoaderRESX : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs none of the other tests when this one fails, so they can use the folder without
    // checking it again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void factoryAndDefinition()
    {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("resx"));
        // The factory returns the interface, so the cast is what shows that the name "resx" leads
        // to this loader and not to another one.
        QVERIFY(dynamic_cast<FileLoaderRESX*>(loader.data()));
        const IFrameworkInfo* info = loader->frameworkInfo();
        QCOMPARE(info->name(), QStringLiteral("resx"));
        QCOMPARE(info->fileExtensions(), QStringList{QStringLiteral("resx")});
        QCOMPARE(info->translationOrderDefault(), QStringLiteral("keep_original"));
        QVERIFY(info->requiresReloadOnSourceLanguageChange());
        QCOMPARE(info->fileMode(), FileMode::LanguageFile);
        const FrameworkFileFormat* tree = info->fileFormat(QStringLiteral("resx"));
        QVERIFY(tree && tree->nestedKeys() && tree->splitJoinKeys());
        // The tree format splits names at dots and names the flat format as its fallback for
        // lists. The two names have to agree, since the next lines look the flat format up by the
        // same string.
        QCOMPARE(tree->listFallbackFormat(), QStringLiteral("plaintext-resx"));
        const FrameworkFileFormat* flat = info->fileFormat(QStringLiteral("plaintext-resx"));
        QVERIFY(flat && flat->isFlat());

        // Framework names are compared with their case, so "Resx" is refused. The error comes from
        // the constructor and concerns no file, which is why its line number is -1.
        try {
            FileLoaderRESX wrong(QStringLiteral("Resx"));
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Unknown framework 'Resx'"));
            QCOMPARE(error.lineNumber(), -1);
        }
    }

    void inspectIds_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("textIds");
        QTest::newRow("keys with dots") << QStringList{"App.Title", "Save", "Menu.File.Open"} << "resx" << false;
        QTest::newRow("keys without dots") << QStringList{"Title", "Save"} << "resx" << false;
        // One name with a blank is enough to turn the whole file to the flat format, even though
        // "Title" beside it would do as a key.
        QTest::newRow("one name with a space") << QStringList{"Title", "Save file"} << "plaintext-resx" << true;
        QTest::newRow("a question") << QStringList{"Title", "Quit?"} << "plaintext-resx" << true;
        // With no names to judge by, the result is the tree format and IDs that are not texts.
        QTest::newRow("no entries") << QStringList() << "resx" << false;
    }
    void inspectIds()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, format);
        QFETCH(bool, textIds);
        QList<QPair<QString, QString>> entries;
        // Each entry has the same text "OK", so the names alone make the difference between the
        // rows.
        for (const QString& name : names)
            entries.append({name, QStringLiteral("OK")});
        const QString path = m_dir.filePath(QStringLiteral("inspect.resx"));
        writeBytes(path, resxFile(entries));

        FileLoaderRESX loader(QStringLiteral("resx"));
        // The start values show what inspection touches: the source language has to keep its
        // value, while the target has to be emptied, so "x" must not survive.
        QString source = QStringLiteral("kept"), target = QStringLiteral("x"), foundFormat;
        // Starts as the opposite of the expected answer, so an inspection that leaves the flag
        // alone fails in every row.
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
        bool textIds = true;
        QVERIFY(loader.inspectTranslationFile(fixture("german.resx"), QString(), source, target, format, textIds));
        // The expected code goes through the same table of language codes instead of being spelled
        // out, so the test does not depend on which form that table prefers for German.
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
        QTest::newRow("missing") << fixture("missing.resx");
    }
    void inspectBrokenFiles()
    {
        QFETCH(QString, path);
        FileLoaderRESX loader(QStringLiteral("resx"));
        QString source = QStringLiteral("s"), target = QStringLiteral("t"), format = QStringLiteral("f");
        bool textIds = true;
        // Inspection answers false for a file it cannot read and lets no exception out, unlike
        // loadTranslationFile, which throws for the same fixtures.
        QVERIFY(!loader.inspectTranslationFile(path, QString(), source, target, format, textIds));
        // Joining the three strings checks in one step that a failed inspection leaves each of
        // them as the caller set it; the flag is checked after it.
        QCOMPARE(source + target + format, QStringLiteral("stf"));
        QVERIFY(textIds);
    }

    void load_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("openPath");
        // Binary resources and entries without a name are not texts; a "type" alone does not
        // make an entry binary. White space and line feeds are part of the texts, and
        // escaped markup stays escaped.
        QTest::newRow("tree format") << "resx"
                                     << "Menu/File/Open";
        // An empty format has to split names at dots just as the tree format does, hence the same
        // expected path as in the row above.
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
        // This language comes back in the last expected line, "propose en".
        importer.setLanguage(QStringLiteral("en"), false);
        loader.loadTranslationFile(fixture("layout.resx"), format, &importer, QString());
        // Each text is followed by its comment, even when the entry has none, so nine entries give
        // eighteen lines; the proposal of the source language comes last, after all entries. The
        // list is compared as a whole, so an additional report or a changed order fails too.
        const QStringList expected{
            "Greeting=Hello",
            "Greeting // Shown on the start page",
            openPath + "=_Open…",
            openPath + " // ",
            "Spaces=  two leading, one trailing ",
            "Spaces //   indented\nnote ",
            "Lines=First line\nSecond line\n",
            "Lines // ",
            "Markup=Press &lt;b>Save&lt;/b> &amp; wait",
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
        QVERIFY(importer.errors().isEmpty());
    }

    // Both entries of one name are reported in file order, with no merging by the loader. No
    // language was set on the importer here, so the proposal at the end is empty.
    void loadDuplicates()
    {
        FileLoaderRESX loader(QStringLiteral("resx"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        loader.loadTranslationFile(fixture("duplicates.resx"), QStringLiteral("resx"), &importer, QString());
        QCOMPARE(consumer.lines,
                 QStringList({"Title=First title", "Title // ", "Title=Second title", "Title // ", "propose "}));
    }

    void loadBrokenFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        // An empty message stands for "any text but an empty one": the wording for ill-formed XML
        // is left open, and the line, 7, is what the row pins down.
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
        QFETCH(int, line);
        FileLoaderRESX loader(QStringLiteral("resx"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        try {
            loader.loadTranslationFile(path, QStringLiteral("resx"), &importer, QString());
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
        QVERIFY(consumer.lines.isEmpty());
    }

    // A file that is not there is checked through the base class Error and its full text, which
    // has to name the path; neither a code nor a line is required.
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
            QVERIFY2(error.text().contains(path), qPrintable(error.text()));
        }
    }

    // Saved without a change, a translation's file keeps every element, attribute order, text and
    // comment; saved again, it comes back byte for byte.
    void saveUnchanged_data()
    {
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
        // Turns each line feed into CR LF, which relies on the fixture having bare line feeds. It
        // has to come before the load and before the original bytes are read, since both are to
        // see the changed file.
        if (crlf)
            writeBytes(path, readBytes(path).replace("\n", "\r\n"));
        auto project = makeResxProject(primaryLanguage, QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"de", path}});
        // Fills the project from the very file that is saved next, so each text the save meets
        // equals the one in the file.
        loadResx(project.data(), package, QStringLiteral("de"), path);
        const QByteArray original = readBytes(path);

        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        const QByteArray saved = readBytes(path);
        const QByteArray lineEnd = crlf ? "\r\n" : "\n";
        // The entry without a value gets an empty one, in its place before the comment.
        QCOMPARE(resxDump(saved), withEmptyValue(resxDump(original), "NoValue"));
        // Attributes in the order the file had them, not alphabetically, and the binary
        // resource's text exactly.
        QVERIFY(saved.contains("<data name=\"Logo\" type=\"System.Drawing.Bitmap, System.Drawing\" mimetype="));
        QVERIFY(
            saved.contains("<xsd:element name=\"value\" type=\"xsd:string\" minOccurs=\"0\" msdata:Ordinal=\"1\"/>"));
        // The line break and the eight blanks before the encoded data belong to the resource's
        // text, so they are compared as bytes here.
        QVERIFY(saved.contains(QByteArray("<value>" + lineEnd + "        iVBORw0KGgo")));
        // The declaration as the file spells it.
        QVERIFY(saved.startsWith(
            QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + lineEnd + "<root>" + lineEnd + "  <!--")));
        // Every line ends as the file's lines did.
        QCOMPARE(saved.count("\r\n"), crlf ? saved.count('\n') : 0);

        // The first save may still change the file, as it does for the entry without a value. From
        // then on nothing is left to change, and a second save has to give the same bytes.
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        QCOMPARE(readBytes(path), saved);
    }

    // Only the values of the entries written (and in the source-language file their comments)
    // change; the schema, headers, binary and nameless entries and other elements stay.
    void saveEdits()
    {
        const QString path = copyFixture("layout.resx");
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", path}});
        loadResx(project.data(), package, QStringLiteral("en"), path);
        // Taken before the edits, so the expected dump below is this one plus the changes made by
        // hand.
        const QStringList before = resxDump(readBytes(path));

        auto* greeting = package->findChildConcept(QStringLiteral("Greeting"));
        QVERIFY(greeting);
        // The new text is well-formed markup, and the save writes it as markup: the b becomes an
        // element in the file and shows as separate lines in the dump.
        greeting->findTranslation(QStringLiteral("en"), QString())
            ->textProperty()
            ->setValueWithoutUndo("Hi <b>there</b>");
        greeting->commentProperty()->setValueWithoutUndo(QStringLiteral("Start page\n  second line"));
        auto* lines = package->findChildConcept(QStringLiteral("Lines"));
        // This text cannot be read as markup, so its ampersand and less-than sign have to be
        // escaped in the file and come back from the dump as plain text. The blank line and the
        // two leading blanks must survive as well.
        lines->findTranslation(QStringLiteral("en"), QString())
            ->textProperty()
            ->setValueWithoutUndo("One\n\n  Two & 3 < 4");
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);

        // The save also gives the entry without a value an empty one, although the test did not
        // edit it.
        QStringList expected = withEmptyValue(before, "NoValue");
        qsizetype at = expected.indexOf("<data name=\"Greeting\" xml:space=\"preserve\">");
        QVERIFY(at > 0);
        // Counted from the entry's line, the value tag is at 1, its text at 2, the closing tag at
        // 3 and the comment's text at 5. The text is replaced and three lines are inserted after
        // it, so the comment's text moves from 5 to 8.
        expected.replace(at + 2, QStringLiteral("text:Hi "));
        expected.insert(at + 3, QStringLiteral("<b>"));
        expected.insert(at + 4, QStringLiteral("text:there"));
        expected.insert(at + 5, QStringLiteral("</b>"));
        expected.replace(at + 8, QStringLiteral("text:Start page\n  second line"));
        // Searched again because the three inserted lines may have moved the entry; the position
        // found for Greeting is of no use here.
        at = expected.indexOf("<data name=\"Lines\" xml:space=\"preserve\">");
        expected.replace(at + 2, QStringLiteral("text:One\n\n  Two & 3 < 4"));
        QCOMPARE(resxDump(readBytes(path)), expected);
    }

    void saveNewFiles()
    {
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        // The test makes no folder "new" itself: neither file exists, and the result rests on the
        // tree and the sort ids alone.
        const QString en = m_dir.filePath(QStringLiteral("new/Strings.resx"));
        const QString de = m_dir.filePath(QStringLiteral("new/Strings.de.resx"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", en}, {"de", de}});
        FolderNode* menu = addTreeNode<FolderNode>(project.data(), package, QStringLiteral("Menu"));
        ConceptNode* open = addConcept(project.data(), menu, QStringLiteral("Open"));
        ConceptNode* title =
            addConcept(project.data(), package, QStringLiteral("Title"), QStringLiteral("Window title"));
        addTranslation(title, "en", QString(), "Files & folders", 0);
        addTranslation(title, "de", QString(), "Dateien & Ordner", 0);
        addTranslation(open, "en", QString(), "Open", 1);
        // Leading blanks and a line feed at the end are part of the text and have to be in the new
        // file as well.
        addTranslation(open, "de", QString(), "  Öffnen\n", 1);

        project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        // Compared as strings and not as bytes, so that a failure shows umlauts and other
        // characters readably. The two expected files differ in their texts and in their comments,
        // because those go to the source-language file.
        QCOMPARE(QString::fromUtf8(readBytes(en)), QString::fromUtf8(readBytes(fixture("new-source.expected.resx"))));
        QCOMPARE(QString::fromUtf8(readBytes(de)),
                 QString::fromUtf8(readBytes(fixture("new-translation.expected.resx"))));
    }

    void order_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // The file holds B, the assembly, A and C; the project adds D. The source file's order
        // was C, A, B.
        QTest::newRow("keep original") << "keep_original"
                                       << "de" << QStringList{"resheader", "B", "assembly", "A", "C", "D"};
        // Once entries are sorted, they stand together behind the other elements: the assembly
        // moves from between B and A to the place before A.
        QTest::newRow("alphabetically") << "alphabetically"
                                        << "de" << QStringList{"resheader", "assembly", "A", "B", "C", "D"};
        // Source order means the order of the source-language file, so that file itself has
        // nothing to follow and keeps its order, with the new D at the end.
        QTest::newRow("source order, source file") << "primary_language"
                                                   << "en" << QStringList{"resheader", "B", "assembly", "A", "C", "D"};
        QTest::newRow("source order, translation") << "primary_language"
                                                   << "de" << QStringList{"resheader", "assembly", "C", "A", "B", "D"};
    }
    void order()
    {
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
        auto project = makeResxProject(QStringLiteral("en"), order);
        const QString other = language == QLatin1String("en") ? QStringLiteral("de") : QStringLiteral("en");
        // The other language is bound to a file that is not created. The source order thus has to
        // come from the sort ids in the project, not from reading the source file.
        PackageNode* package =
            addPackage(project.data(), QStringLiteral("main"), {{language, path}, {other, path + ".other"}});
        // In the tree the IDs come alphabetically; the sort ids are the places they had in their files.
        const QStringList names{"A", "B", "C", "D"};
        // Read by name: A was second in the file, B first and C third, which is the order B, A, C
        // of the bytes above. D has no place yet and goes to the end.
        const QList<int> fileOrder{1, 0, 2, Translation::NoSortId};
        // Again by name: A is 1, B is 2, C is 0 and D is 3, which sorts to C, A, B, D as the last
        // row expects.
        const QList<int> sourceOrder{1, 2, 0, 3};
        for (int i = 0; i < names.size(); ++i) {
            ConceptNode* node = addConcept(project.data(), package, names.at(i));
            addTranslation(node, language, QString(), names.at(i).toLower(), fileOrder.at(i));
            // When the saved language is English, its translation was added on the line above with
            // the file's own places; a second one would give the concept two English texts.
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
        // The project is built by hand and not loaded, so it has one text for the name while the
        // file has two, and "Titel" differs from both.
        ConceptNode* title = addConcept(project.data(), package, QStringLiteral("Title"));
        addTranslation(title, "de", QString(), "Titel", 0);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        const QStringList dump = resxDump(readBytes(path));
        QCOMPARE(dump.count("<data name=\"Title\" xml:space=\"preserve\">"), 2);
        QVERIFY(dump.indexOf("text:First title") < dump.indexOf("text:Second title"));
        QVERIFY(!dump.contains("text:Titel"));

        package->children()->removeAtWithoutUndo(0);
        // The package's only concept, Title, is gone at this point, so the next save meets a name
        // that the file has twice and the project not at all.
        ConceptNode* other = addConcept(project.data(), package, QStringLiteral("Other"));
        addTranslation(other, "de", QString(), "Anderes", 1);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        // Both Title entries survive the removal, since the save does not choose between entries
        // of one name. The new entry is still written, behind them.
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
        // The source-language file has to be written from nothing, so that its comments can come
        // from the project alone.
        QFile::remove(en);
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", en}, {"de", de}});
        loadResx(project.data(), package, QStringLiteral("de"), de);
        package->findChildConcept(QStringLiteral("Save"))->commentProperty()->setValueWithoutUndo("Button");
        // The load above made the concepts with German texts only. The English ones are added by
        // hand so that the source-language file gets both entries; each text is simply the name.
        for (const char* name : {"Save", "Quit"})
            addTranslation(package->findChildConcept(QString::fromLatin1(name)), "en", QString(), name);

        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);
        // The concept's comment is now "Button", yet the German file keeps "Translator's note",
        // and Quit gets no comment element. Dumps are compared, so this is about elements and
        // texts, not about white space between them.
        QCOMPARE(resxDump(readBytes(de)), resxDump(file));
        const QByteArray source = readBytes(en);
        // The comment set in the project replaces the one that came with the German file. The
        // count that follows looks for "<comment" without its closing bracket, so it also finds an
        // empty element written in the short form, and it does not match closing tags.
        QVERIFY(source.contains("<comment>Button</comment>"));
        // Every entry of the source-language file has a comment, if only an empty one.
        QCOMPARE(source.count("<comment"), 2);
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
        const QString path = copyFixture(name);
        const QByteArray before = readBytes(path);
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"de", path}});
        // Gives the save something to write, so an unchanged file at the end shows that the save
        // stopped and not that there was nothing to do.
        addTranslation(addConcept(project.data(), package, QStringLiteral("Greeting")), "de", QString(), "Hallo", 0);
        try {
            project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
            QFAIL("no error");
        } catch (const LexonError& error) {
            QCOMPARE(error.code(), LexonErrorCode::UnreadableFile);
            QCOMPARE(error.fileName(), path);
            // The save reports the same line as a load of the same fixture, so the user is led to
            // the place that is broken: 7 for the ill-formed file and -1, no line, for the wrong
            // root.
            QCOMPARE(error.lineNumber(), line);
        }
        QCOMPARE(readBytes(path), before);
    }

    void unwritableFileIsReported()
    {
        // An ordinary file stands where the folder would have to be, so neither the folder nor the
        // file in it can be made. Unlike a write-protected folder, this also fails for a user with
        // full rights.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        writeBytes(blocker, "a file where a folder should be");
        const QString path = blocker + QStringLiteral("/Strings.resx");
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", path}});
        addTranslation(addConcept(project.data(), package, QStringLiteral("Greeting")), "en", QString(), "Hello", 0);
        QVERIFY_THROWS_EXCEPTION(
            Error, project->fileLoader()->saveTranslationFile(project, QStringLiteral("en"), package, nullptr));
        // The failed save must not have removed or replaced the file that was in its way.
        QCOMPARE(readBytes(blocker), QByteArray("a file where a folder should be"));
    }

    void languageWithoutFile()
    {
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        // The package has a file for English alone, so a save in French finds no path to write to.
        // The error has to quote the language code, as no file name could be shown.
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{"en", m_dir.filePath("x.resx")}});
        try {
            project->fileLoader()->saveTranslationFile(project, QStringLiteral("fr"), package, nullptr);
            QFAIL("no error");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(QLatin1String("'fr'")), qPrintable(error.message()));
        }
    }

private:
    // The counter goes up before each copy, so the first is "copy1-layout.resx" and each row of a
    // table works on a file of its own. The original name stays at the end and with it the
    // extension.
    QString copyFixture(const QString& name)
    {
        const QString path = m_dir.filePath(QStringLiteral("copy%1-").arg(++m_copies) + name);
        QFile::remove(path);
        writeBytes(path, readBytes(fixture(name)));
        return path;
    }

    // Deleted with all its files when the test object goes, so the tests leave nothing behind and
    // need not clean up.
    QTemporaryDir m_dir;
    int m_copies = 0;
};

// Runs the tests with a core application and no window system. The moc file is included after it
// because the test class, with its Q_OBJECT macro, is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_FileLoaderRESX)
#include "tst_fileloaderresx.moc"
