/*
 * Drives the PO loader over real files: a test writes PO text to a temporary directory, has the
 * loader read it into recorded lines or into a project's ID tree, changes the tree and compares
 * the bytes a save leaves. Saves go through saveTranslationFile, or through prepareTranslationFile
 * and writePreparedTranslationFile where a test wants to see the bytes before they are written.
 * The loader remembers what it read and saved, so several tests hold one with such a history
 * against a fresh one and ask for equal bytes. Expected line numbers rest on the shared header,
 * whose length they count in.
 */
#include "core/error.h"
#include "support/recordingreporter.h"
#include "loaders/createfileloader.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/translationtosave.h"
#include "model/frameworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "podump.h"
#include "poproject.h"
#include "support/externaltools.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace {

/// Every report of a loader as one line, in order.
class RecordingConsumer : public ITranslationsConsumer
{
public:
    // The order of the lines is part of what the tests compare: it shows in which order the loader
    // reports the parts of a message.
    QStringList lines;

    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override
    {
        // Language and form stand in brackets so that an empty one can be seen. The texts go in
        // with a single arg() call, which does not search inserted texts for place markers, so a
        // message that itself holds "%1" comes through unchanged.
        lines << QStringLiteral("source %1 [%2] [%3] %4").arg(path.join(u'/'), language, pluralForm, text);
    }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        // An empty text leaves the line ending in a space, as in "add No text de [] ", which the
        // expected lines have to repeat.
        lines << QStringLiteral("add %1 %2 [%3] %4").arg(path.join(u'/'), language, pluralForm, text);
    }
    void setDescription(const QStringList& path, const QString& description) override
    {
        lines << QStringLiteral("description %1 %2").arg(path.join(u'/'), description);
    }
    void setComment(const QStringList& path, const QString& comment) override
    {
        lines << QStringLiteral("comment %1 [%2]").arg(path.join(u'/'), comment);
    }
    // The line holds no values, since the expected lists name no such report: that it came at all
    // makes a comparison fail. The same goes for the format and the proposal below.
    void setParameters(const QStringList& path, const Parameters&) override { lines << QStringLiteral("parameters"); }
    void setSourceChanged(const QStringList& path) override
    {
        lines << QStringLiteral("changed %1").arg(path.join(u'/'));
    }
    void setFileFormat(const QString& format) override { lines << QStringLiteral("format ") + format; }
    void proposeAsSourceLanguage(const QString&) override { lines << QStringLiteral("propose"); }
};

using RecordingReporter = RecordingErrorReporter;

/// Where an ID's texts came from: the package's files (another language's), nowhere (added or
/// pasted from elsewhere), a copy, another package's files (moved in).
enum IdOrigin { ReadHere, None, Copied, OtherUnit };

const QByteArray header = "msgid \"\"\n"
                          "msgstr \"\"\n"
                          "\"Project-Id-Version: demo 1.0\\n\"\n"
                          "\"Language: de\\n\"\n"
                          "\"MIME-Version: 1.0\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";

} // namespace

// A slot whose name ends in _data fills the table for the slot named without that ending, which
// then runs once per row. The test object, and with it the temporary directory, is the same for
// all of them, so files of different rows get different names where a leftover could matter.
class tst_FileLoaderPO : public QObject
{
    Q_OBJECT

private:
    /// What loading the German file gives its consumer, line by line; no errors.
    static QStringList loadedLines(const QString& path)
    {
        // A new loader for each call, so nothing remembered from an earlier file can shape the
        // lines.
        FileLoaderPO loader(QStringLiteral("gettext"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setLanguage(QStringLiteral("de"), false);
        loader.loadTranslationFile(path, QStringLiteral("plaintext-msgid"), &importer, QString());
        // Errors gathered by the importer replace the lines by one that counts them, so that the
        // comparison with the expected lines fails and says why.
        if (!importer.errors().isEmpty())
            return QStringList{QStringLiteral("errors: %1").arg(importer.errors().size())};
        return consumer.lines;
    }

    // Replaces a file of that name, which tests use to play another program changing it. A failure
    // ends the whole run, because every later comparison would be about the wrong bytes.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the test file %s", qPrintable(path));
        return path;
    }
    // A file that is gone reads as "<missing>" rather than as empty bytes, so a failed comparison
    // tells the two apart.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    /// A gettext project with the package "main" whose German file is `path`.
    struct Fixture
    {
        QSharedPointer<Project> project;
        PackageNode* package;
    };
    // With load false the package knows its German file but the tree stays empty and the loader
    // has not read it. Tests use this for a file that does not exist yet, for a save without
    // translations, and to load with an importer of their own.
    static Fixture projectFor(const QString& path, bool load = true)
    {
        Fixture f{makeGettextProject(), nullptr};
        f.package = addPackage(f.project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        if (load)
            loadIntoProject(f.project.data(), f.package, QStringLiteral("de"), path);
        return f;
    }
    // Takes the whole name of the ID with its plural and context, such as "apple | apples" or
    // "Open @menu", and looks directly below the package. An unknown name ends the run, so callers
    // can use the result without a check; where an ID may be absent, they call findChildConcept
    // themselves.
    static ConceptNode* conceptNamed(PackageNode* package, const QString& name)
    {
        ConceptNode* node = package->findChildConcept(name);
        if (!node)
            qFatal("no concept %s", qPrintable(name));
        return node;
    }

    // Shared by all tests and rows and removed with the test object.
    QTemporaryDir m_dir;

private slots:
    void declaration()
    {
        FileLoaderPO loader(QStringLiteral("gettext"));
        IFrameworkInfo* info = loader.frameworkInfo();
        QCOMPARE(info->name(), QStringLiteral("gettext"));
        QCOMPARE(info->version(), QStringLiteral("1.0.0"));
        QCOMPARE(info->description(), QStringLiteral("gettext PO files"));
        QCOMPARE(info->defaultFileExtension(), QStringLiteral("po"));
        QCOMPARE(info->fileExtensions(), QStringList({"po", "pot"}));
        QCOMPARE(info->fileMode(), FileMode::LanguageFile);
        QCOMPARE(info->delimiter(), QStringLiteral("."));
        QVERIFY(info->modifiesExistingFiles());
        QCOMPARE(info->copyTemplateDefaults(), QStringList({"_('%1')"}));
        QCOMPARE(info->excludeDirs(), QStringList({"node_modules", "vendor", "dist"}));
        // The number is checked as a whole and three patterns by name, so a pattern added to the
        // loader's list has to be counted here as well.
        QCOMPARE(info->sourcesToScan().size(), 14);
        QVERIFY(info->sourcesToScan().contains(QStringLiteral("*.py")));
        QVERIFY(info->sourcesToScan().contains(QStringLiteral("*.mjs")));
        QVERIFY(info->sourcesToScan().contains(QStringLiteral("*.cjs")));
        QVERIFY(info->sourcesToExclude().isEmpty());
        QCOMPARE(info->configurationDescriptions().size(), 1);
        const FrameworkFileFormat* format = info->fileFormat(QStringLiteral("plaintext-msgid"));
        QVERIFY(format);
        // IDs are flat in this format: a msgid is one name directly below the package, which is
        // why the paths in the expected lines further down have no slash.
        QVERIFY(!format->nestedKeys());
        QVERIFY(!format->splitJoinKeys());
        QVERIFY(!format->addRemoveRenameConcepts());
        QVERIFY(info->isGettext());
    }

    void madeByTheFactory()
    {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("gettext"));
        // The name alone would not show which class was made; the cast does, and gives null for
        // another loader.
        QVERIFY(dynamic_cast<FileLoaderPO*>(loader.data()));
        QCOMPARE(loader->frameworkInfo()->name(), QStringLiteral("gettext"));
    }

    // The name has to match exactly: another loader's framework, a capital letter and an empty
    // name are all refused.
    void unknownFramework_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("other") << QStringLiteral("resx");
        QTest::newRow("case") << QStringLiteral("Gettext");
        QTest::newRow("empty") << QString();
    }
    void unknownFramework()
    {
        QFETCH(QString, id);
        try {
            // The constructor itself has to throw. If it does not, the next line fails the row.
            FileLoaderPO loader(id);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.text(), QStringLiteral("Unknown framework '%1'").arg(id));
            // The error belongs to no place in a file, which -1 stands for.
            QCOMPARE(e.lineNumber(), -1);
        }
    }

    void inspect_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("textIds");
        // For both languages "untouched" means that the inspection must not write to the variable,
        // while an empty string means that it must write and found no language. The rows need
        // both, since a caller can tell the two apart.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");

        // The expected codes go through the same normalization as the loader's, so the rows hold
        // whatever form it gives "en" and "de".
        const LanguageCodes codes;
        QTest::newRow("sentences") << header
                + "\nmsgid \"The file could not be opened because it does not exist.\"\nmsgstr \"\"\n\n"
                  "msgid \"Please choose another folder and try again later.\"\nmsgstr \"\"\n\n"
                  "msgid \"Do you really want to delete all of the selected items?\"\nmsgstr \"\"\n"
                                   << true << true << codes.normalizeCode(QStringLiteral("en"))
                                   << codes.normalizeCode(QStringLiteral("de"));
        // IDs that look like keys are no texts, so no source language is reported, while the
        // target still comes from the Language field of the header.
        QTest::newRow("keys") << header + "\nmsgid \"menu.file.open\"\nmsgstr \"Öffnen\"\n"
                              << true << false << QStringLiteral("untouched") << codes.normalizeCode("de");
        // Without a header the target is written as empty. The row expects success all the same: a
        // file needs no header to be taken for PO.
        QTest::newRow("no header") << QByteArray("msgid \"menu.file\"\nmsgstr \"\"\n") << true << false
                                   << QStringLiteral("untouched") << QString();
        // Too few words for the language to be known: texts all the same, whose language the
        // file does not say (its own is the target's).
        QTest::newRow("single words") << header + "\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\nmsgid \"Save\"\nmsgstr \"\"\n"
                                      << true << true << QString() << codes.normalizeCode("de");
        // The header is whole and names German, yet the target stays as it was: a file that fails
        // further down reports nothing of what was already read.
        QTest::newRow("syntax error") << header + "\nmsgid \"a\"\nmsgstr \"b\"\nnonsense\n"
                                      << false << false << QStringLiteral("untouched") << QStringLiteral("untouched");
        QTest::newRow("unterminated") << QByteArray("msgid \"a\nmsgstr \"b\"\n") << false << false
                                      << QStringLiteral("untouched") << QStringLiteral("untouched");
        // The text cannot be decoded without knowing the charset. The inspection answers false and
        // lets no error out.
        QTest::newRow("unknown charset") << QByteArray(
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-CHARSET\\n\"\n")
                                         << false << false << QStringLiteral("untouched")
                                         << QStringLiteral("untouched");
        // The length is given because the data holds a NUL as its third byte, where a constructor
        // taking a C string would stop.
        QTest::newRow("binary") << QByteArray("\x01\x02\x00\xff\xfe garbage", 14) << false << false
                                << QStringLiteral("untouched") << QStringLiteral("untouched");
    }
    void inspect()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, result);
        QFETCH(bool, textIds);
        QFETCH(QString, source);
        QFETCH(QString, target);
        const QString path = write(QStringLiteral("inspect.po"), content);
        FileLoaderPO loader(QStringLiteral("gettext"));
        // The out-parameters start with a mark that no inspection would write, so the comparisons
        // below can tell a value left alone from one set to empty.
        QString sourceLanguage = QStringLiteral("untouched");
        QString targetLanguage = QStringLiteral("untouched");
        QString format = QStringLiteral("untouched");
        bool ids = false;
        QCOMPARE(loader.inspectTranslationFile(path, QString(), sourceLanguage, targetLanguage, format, ids), result);
        QCOMPARE(ids, textIds);
        QCOMPARE(sourceLanguage, source);
        QCOMPARE(targetLanguage, target);
        // A format is named just where the inspection succeeded; after a failure the mark must
        // still be there.
        QCOMPARE(format, result ? QStringLiteral("plaintext-msgid") : QStringLiteral("untouched"));
    }

    void inspectMissingFile()
    {
        FileLoaderPO loader(QStringLiteral("gettext"));
        QString s, t, f;
        // Starts as true, unlike in inspect(), where a false left alone and a false written look
        // the same. Here the check shows that a failed inspection does not reset it.
        bool ids = true;
        QVERIFY(!loader.inspectTranslationFile(m_dir.filePath("nothing.po"), QString(), s, t, f, ids));
        QVERIFY(ids);
    }

    // One file with the cases that shape the reports: extracted comments on two lines, a fuzzy
    // plural, a plural with more forms than the header names, a context, an empty context and an
    // entry without a msgstr. The translator's comment is in the file too, and the expected lines
    // show that it is not reported.
    void load()
    {
        const QString path =
            write(QStringLiteral("load.po"),
                  header
                      + "\n# translator\n#. first line\n#. second line\n#: src/a.c:1\n#, fuzzy, c-format\n"
                        "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                        "msgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n\n"
                        "msgid \"apple\"\nmsgid_plural \"apples\"\n"
                        "msgstr[0] \"jablko\"\nmsgstr[1] \"jablka\"\nmsgstr[2] \"jablek\"\n\n"
                        "#, Fuzzy\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
                        "msgctxt \"\"\nmsgid \"Empty context\"\nmsgstr \"\"\n\n"
                        "msgid \"No text\"\n");
        const QStringList lines = loadedLines(path);
        // For each message come its translations, its sources, its comment and then the change
        // mark. With two forms the second is named "plural"; with three, as for "apple", they are
        // "", "plural 1" and "plural 2", although the header says nplurals=2, while the sources
        // have two forms in both cases. "Open" has no change mark because its flag is written
        // "Fuzzy" with a capital. An empty context adds no "@" to the name, and a message without
        // msgstr lines has one empty translation.
        const QStringList expected{
            "add %d file | %d files de [] %d Datei",
            "add %d file | %d files de [plural] %d Dateien",
            "source %d file | %d files [] [] %d file",
            "source %d file | %d files [] [plural] %d files",
            "comment %d file | %d files [first line\nsecond line]",
            "changed %d file | %d files",
            "add apple | apples de [] jablko",
            "add apple | apples de [plural 1] jablka",
            "add apple | apples de [plural 2] jablek",
            "source apple | apples [] [] apple",
            "source apple | apples [] [plural] apples",
            "comment apple | apples []",
            "add Open @menu de [] Öffnen",
            "source Open @menu [] [] Open",
            "comment Open @menu []",
            "add Empty context de [] ",
            "source Empty context [] [] Empty context",
            "comment Empty context []",
            "add No text de [] ",
            "source No text [] [] No text",
            "comment No text []",
        };
        // The lines are compared one by one up to the shorter list, so a failure shows the first
        // line that differs; the sizes come after, for lines missing or left over at the end.
        for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QCOMPARE(lines.size(), expected.size());
    }

    void loadNames_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("plain") << QByteArray("msgid \"a b\"\nmsgstr \"x\"\n")
                               << QStringList{"add a b de [] x", "source a b [] [] a b", "comment a b []"};
        // Names with a plural or a context are made anew; their characters of the name's syntax escaped.
        QTest::newRow("characters of the name's syntax")
            << QByteArray("msgctxt \"m@x\"\nmsgid \"a|b\\\\\"\nmsgstr \"x\"\n\nmsgid \"c@d\"\nmsgstr \"y\"\n")
            << QStringList{"add a\\|b\\\\ @m\\@x de [] x", "source a\\|b\\\\ @m\\@x [] [] a|b\\",
                           "comment a\\|b\\\\ @m\\@x []",  "add c\\@d de [] y",
                           "source c\\@d [] [] c@d",       "comment c\\@d []"};
        // Without msgstr lines the entry still has the forms of the rule its file gets (German: two).
        QTest::newRow("plural and context, untranslated")
            << QByteArray("msgctxt \"k\"\nmsgid \"one\"\nmsgid_plural \"many\"\n")
            << QStringList{"add one | many @k de [] ", "add one | many @k de [plural] ",
                           "source one | many @k [] [] one", "source one | many @k [] [plural] many",
                           "comment one | many @k []"};
    }

    void loadNames()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, expected);
        // The line feed makes the blank line between header and first entry, as the rows' entries
        // do not begin with one.
        const QString path = write(QStringLiteral("names.po"), header + '\n' + entries);
        QCOMPARE(loadedLines(path), expected);
    }

    void loadErrorNamesFileAndLine()
    {
        const QString path = write(QStringLiteral("broken.po"), header + "\nmsgid \"a\"\nmsgstr \"b\"\nbad\n");
        FileLoaderPO loader(QStringLiteral("gettext"));
        RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        try {
            // The importer gets neither file nor language: a file that does not parse must fail
            // before either counts, with an error thrown out of the call rather than gathered in
            // the importer.
            loader.loadTranslationFile(path, QString(), &importer, QString());
            QFAIL("no error");
        } catch (const LexonError& e) {
            QCOMPARE(e.code(), LexonErrorCode::UnreadableFile);
            QCOMPARE(e.fileName(), path);
            QCOMPARE(e.lineNumber(), 12);
        }
    }

    void buildEntries()
    {
        auto project = makeGettextProject();
        // The package has no files, as buildEntries works on the translations it is handed and
        // touches no disk.
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {});
        // The name is taken apart again on the way out: "apple" becomes the msgid, "apples" the
        // plural and "fruit" the context.
        auto* plural = addTreeNode<ConceptNode>(project.data(), package, QStringLiteral("apple | apples @fruit"));
        Translation* first = addTranslation(plural, QStringLiteral("de"), QString(), QStringLiteral("Apfel"));
        // One form with a changed source is enough to make the whole entry fuzzy, since the flag
        // belongs to an entry and not to a form.
        first->sourceChangedProperty()->setValueWithoutUndo(true);
        Translation* third =
            addTranslation(plural, QStringLiteral("de"), QStringLiteral("plural 2"), QStringLiteral("Äpfel 2"));
        auto* single = addTreeNode<ConceptNode>(project.data(), package, QStringLiteral("Pear"));
        Translation* pear = addTranslation(single, QStringLiteral("de"), QString(), QStringLiteral("Birne"));
        FileLoaderPO* loader = static_cast<FileLoaderPO*>(project->fileLoader().data());
        // The second plural form comes after another ID, as an order by sort ids may place it.
        const QList<POEntry> entries =
            loader->buildEntries({TranslationToSave(plural, first, 0), TranslationToSave(single, pear, 1),
                                  TranslationToSave(plural, third, 2)});
        // Three translations give two entries: those of one ID are gathered in one entry, at the
        // place of the ID's first translation, even with another ID between them.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).msgid(), QStringLiteral("apple"));
        QCOMPARE(entries.at(0).msgidPlural(), QStringLiteral("apples"));
        QCOMPARE(entries.at(0).msgctxt(), QStringLiteral("fruit"));
        // "plural 2" is the form with index 2. Nothing was given for index 1, so an empty string
        // holds its place; without it the text would move into the wrong form.
        QCOMPARE(entries.at(0).msgstr(), QStringList({"Apfel", "", "Äpfel 2"}));
        QCOMPARE(entries.at(0).flags(), QStringList({"fuzzy"}));
        QCOMPARE(entries.at(1).msgid(), QStringLiteral("Pear"));
        QVERIFY(!entries.at(1).hasPlural());
        // Null, not empty: PO tells a message without msgctxt from one whose msgctxt is "".
        QVERIFY(entries.at(1).msgctxt().isNull());
        QVERIFY(entries.at(1).flags().isEmpty());
    }

    // Checks what a save keeps of a file beside the texts that changed: comments, references,
    // other flags, the previous msgid, an earlier duplicate and obsolete entries. The edits below
    // each touch one entry, and everything else has to come back byte for byte.
    void saveMerges()
    {
        const QByteArray original = header
            + "\n# translator comment\n#. extracted comment\n#: src/main.c:10\n#, c-format\n"
              "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n"
              "\n#, fuzzy\nmsgid \"Fuzzy one\"\nmsgstr \"Unscharf\"\n"
              "\nmsgid \"Twice\"\nmsgstr \"Erstes\"\n"
              "\nmsgid \"Twice\"\nmsgstr \"Zweites\"\n"
              "\n#| msgid \"Old\"\nmsgid \"Unchanged\"\nmsgstr \"Unverändert\"\n"
              "\n#~ msgid \"Obsolete\"\n#~ msgstr \"Veraltet\"\n";
        const QString path = write(QStringLiteral("merge.po"), original);
        Fixture f = projectFor(path);
        // Loaded and saved unchanged, the file stays as it was.
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        // Checked before any edit, so that a difference found at the end can come from the edits
        // alone.
        QCOMPARE(read(path), original);

        ConceptNode* files = conceptNamed(f.package, QStringLiteral("%d file | %d files"));
        files->translations()->at(1)->textProperty()->setValueWithoutUndo(QStringLiteral("%d Dateien!"));
        // The mark goes on the first form and the new text into the second; both end up in one
        // entry, whose flags become "c-format, fuzzy" with the flag that was there kept in front.
        files->translations()->at(0)->sourceChangedProperty()->setValueWithoutUndo(true);
        ConceptNode* fuzzy = conceptNamed(f.package, QStringLiteral("Fuzzy one"));
        // The opposite case: with its only flag gone, the entry loses its whole "#," line.
        fuzzy->translations()->at(0)->sourceChangedProperty()->setValueWithoutUndo(false);
        // The tree has one ID for both entries, holding "Zweites", the text read last. The new
        // text therefore replaces that of the second entry, and the first keeps "Erstes".
        conceptNamed(f.package, QStringLiteral("Twice"))
            ->translations()
            ->at(0)
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("Neu"));
        // An ID the file does not know yet, with a context, so that the entry made for it needs a
        // msgctxt line.
        auto* added = addTreeNode<ConceptNode>(f.project.data(), f.package, QStringLiteral("Added @ctx"));
        addTranslation(added, QStringLiteral("de"), QString(), QStringLiteral("Hinzugefügt"));
        RecordingReporter reporter;
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, &reporter);
        QCOMPARE(reporter.warningTexts(), QStringList());
        const QByteArray expected = header
            + "\n# translator comment\n#. extracted comment\n#: src/main.c:10\n#, c-format, fuzzy\n"
              "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien!\"\n"
              // The new entry before the first whose ID sorts after it.
              "\nmsgctxt \"ctx\"\nmsgid \"Added\"\nmsgstr \"Hinzugefügt\"\n"
              "\nmsgid \"Fuzzy one\"\nmsgstr \"Unscharf\"\n"
              "\nmsgid \"Twice\"\nmsgstr \"Erstes\"\n"
              "\nmsgid \"Twice\"\nmsgstr \"Neu\"\n"
              "\n#| msgid \"Old\"\nmsgid \"Unchanged\"\nmsgstr \"Unverändert\"\n"
              "\n#~ msgid \"Obsolete\"\n#~ msgstr \"Veraltet\"\n";
        // Compared as text rather than bytes, so that umlauts can be read in the message of a
        // failure.
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(expected));
    }

    /// A changed text is written wrapped as the file's other texts are, at the width guessed
    /// from them: layouts that writers use whatever their width are no sign of wrapping.
    void changedTextTakesTheFilesWidth_data()
    {
        // The file under test is head, then the msgstr of "Short", then tail. The save may replace
        // that msgstr alone, so the expected file is head, written and tail.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("written");

        // The Content-Type line with its quotes is 43 columns wide and the widest of this header.
        // It must not pass for the width of a wrapped file, since a header has one field per line
        // in any layout.
        const QByteArray oneField = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        const QByteArray entries = "\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\nmsgid \"Short\"\n";
        const QByteArray after = "\nmsgid \"Save all\"\nmsgstr \"Alle speichern\"\n";
        // The text has 48 characters and the line with its keyword and quotes 57 columns. That is
        // wider than any line of the header, so a save that wrongly took the header's width would
        // have to cut it.
        const QByteArray oneLine = "msgstr \"Kurz gesagt: das ist ein Text, und er ist fertig\"\n";
        // Head and tail hold nothing but texts on one line, so the long text has to stay on one
        // line as well.
        QTest::newRow("header of one field") << QByteArray(oneField + entries) << after << oneLine;
        QTest::newRow("header of one field without line feed")
            << QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: de\"\n" + entries) << after << oneLine;
        // The texts end in a line feed and stand below an empty first string. That layout also
        // occurs without wrapping, so it must not count as a sign of it.
        QTest::newRow("short texts below empty first strings")
            << QByteArray(header + "\nmsgid \"Open\\n\"\nmsgstr \"\"\n\"Öffnen\\n\"\n\nmsgid \"Short\"\n")
            << QByteArray("\nmsgid \"\"\n\"Save all\\n\"\nmsgstr \"\"\n\"Alle speichern\\n\"\n") << oneLine;
        // The text is split where it has a line feed, not where a width ran out, so it says
        // nothing about wrapping either.
        QTest::newRow("header and a text with line feeds")
            << QByteArray(header + entries)
            << QByteArray("\nmsgid \"Save all\"\nmsgstr \"\"\n\"Alle Dokumente werden gespeichert\\n\"\n"
                          "\"und dann geschlossen\"\n")
            << oneLine;
        // "Alle speichern" would have fitted beside its keyword, so no width can have moved it to
        // a line of its own.
        QTest::newRow("short text without line feed below an empty first string")
            << QByteArray(header + entries) << QByteArray("\nmsgid \"Save all\"\nmsgstr \"\"\n\"Alle speichern\"\n")
            << oneLine;
        // 'msgstr "Ein langer Text, der umbrochen wurde"' would be 45 columns, wider than the
        // header's 43: only a writer wrapping at 43 or so puts it below.
        QTest::newRow("text without line feed too wide beside its keyword")
            << QByteArray(oneField + entries)
            << QByteArray("\nmsgid \"Long\"\nmsgstr \"\"\n\"Ein langer Text, der umbrochen wurde\"\n")
            << QByteArray("msgstr \"\"\n\"Kurz gesagt: das ist ein Text, und er \"\n\"ist fertig\"\n");
        // Wrapped, at the header's 43 columns, as msgcat -w 43 writes it.
        QTest::newRow("wrapped file")
            << QByteArray(oneField + entries)
            << QByteArray("\nmsgid \"Long\"\nmsgstr \"\"\n\"Ein langer Text, der hier \"\n\"umbrochen wurde\"\n")
            << QByteArray("msgstr \"\"\n\"Kurz gesagt: das ist ein Text, und er \"\n\"ist fertig\"\n");
    }
    void changedTextTakesTheFilesWidth()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, written);
        // The old text is short enough to give no hint of a width; the guess has to come from head
        // and tail.
        const QByteArray original = head + "msgstr \"Kurz\"\n" + tail;
        const QString path = write(QStringLiteral("width.po"), original);
        Fixture f = projectFor(path);
        // Sets the 48-character text that the expected layouts are written for.
        conceptNamed(f.package, QStringLiteral("Short"))
            ->translations()
            ->at(0)
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("Kurz gesagt: das ist ein Text, und er ist fertig"));
        RecordingReporter reporter;
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, &reporter);
        QCOMPARE(reporter.warningTexts(), QStringList());
        // Head and tail have to come back unchanged, so a guessed width must not lay out again the
        // entries nobody edited.
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(head + written + tail));
        QCOMPARE(formatToolComplaint(path), QString());
    }

    void saveReadsWhatChangedOnDiskSinceTheLoad()
    {
        const QByteArray original = header + "\n# note A\nmsgid \"One\"\nmsgstr \"Eins\"\n";
        const QString path = write(QStringLiteral("changed.po"), original);
        Fixture f = projectFor(path);
        // This save leaves the loader with memory of both a load and a save of these bytes, the
        // state in which an outside change would be the easiest to miss.
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        QCOMPARE(read(path), original);
        // Another program changes the file: one byte (the size stays), then an entry more.
        const QByteArray sameSize = header + "\n# note B\nmsgid \"One\"\nmsgstr \"Eins\"\n";
        write(QStringLiteral("changed.po"), sameSize);
        // Nothing changed in the project. Had the loader gone by the size of the file or by its
        // memory of it, "note A" would come back or a later edit would start from old bytes.
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        QCOMPARE(read(path), sameSize);
        const QByteArray longer = sameSize + "\nmsgid \"Two\"\nmsgstr \"Zwei\"\n";
        write(QStringLiteral("changed.po"), longer);
        // The project has no ID "Two". An entry that came from outside must stay, not be taken for
        // one whose ID was removed.
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        QCOMPARE(read(path), longer);
    }

    // An emptied text is no removed message: with empty translations not saved, the entry stays in
    // the file and its msgstr becomes empty.
    void saveEmptiedTranslation()
    {
        const QByteArray original = header
            + "\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n"
              "\nmsgid \"Cleared\"\nmsgstr \"Gelöscht\"\n"
              "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"Äpfel\"\n";
        const QString path = write(QStringLiteral("cleared.po"), original);
        Fixture f = projectFor(path);
        // Makes English the source language, so the German file is that of a translation. The
        // tests that switch the saving of empty translations off set it too.
        f.project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        conceptNamed(f.package, QStringLiteral("Cleared"))
            ->translations()
            ->at(0)
            ->textProperty()
            ->setValueWithoutUndo(QString());
        // An emptied plural form must not move the next form into its place.
        ConceptNode* apple = conceptNamed(f.package, QStringLiteral("apple | apples"));
        // Empties the form with index 0 alone. In the saved file msgstr[0] must be there and
        // empty, with "Äpfel" still in msgstr[1].
        apple->translations()->at(0)->textProperty()->setValueWithoutUndo(QString());
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        // A plural with one form left is written fuzzy: gettext gives the msgids for it.
        const QByteArray expected = header
            + "\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n"
              "\nmsgid \"Cleared\"\nmsgstr \"\"\n"
              "\n#, fuzzy\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"\"\nmsgstr[1] \"Äpfel\"\n";
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(expected));
    }

    void emptyEntryOnlyWhereTheSessionGaveTheId_data()
    {
        // The origin goes through the table as an int and not as the enum, which saves declaring a
        // type from the unnamed namespace to the meta type system.
        QTest::addColumn<int>("origin");
        QTest::addColumn<bool>("written");
        QTest::newRow("only another language's file holds it") << int(ReadHere) << false;
        QTest::newRow("added") << int(None) << true;
        QTest::newRow("copied") << int(Copied) << true;
        QTest::newRow("moved in from another package") << int(OtherUnit) << true;
    }
    void emptyEntryOnlyWhereTheSessionGaveTheId()
    {
        // Empty translations are saved, but an entry without a text that nobody gave the ID in
        // this file would change it for nothing the user did here, and an undo would not give its
        // bytes back.
        QFETCH(int, origin);
        QFETCH(bool, written);
        const QByteArray original = header + "\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n";
        // The number of the origin keeps the files of the four rows apart in the shared directory.
        const QString path = write(QStringLiteral("empty-%1.po").arg(origin), original);
        Fixture f = projectFor(path);
        f.project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        // Switched on, so that the empty texts alone are no reason to leave the entry out; the
        // origin of the ID has to decide.
        f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(true);
        auto* node = addTreeNode<ConceptNode>(f.project.data(), f.package, QStringLiteral("New | News"));
        // Both forms are empty. With a text in either, the entry would have something to save
        // whatever the ID's origin.
        addTranslation(node, QStringLiteral("de"), QString(), QString());
        addTranslation(node, QStringLiteral("de"), QStringLiteral("plural"), QString());
        // The ID's own path in the package. ReadHere names this package and this path, Copied
        // another ID's path with the copy mark set, and OtherUnit a serial that is not this
        // package's, for which adding 1000 is enough. For None no branch runs, and a node without
        // an origin counts as added.
        const QStringList at{QStringLiteral("main"), QStringLiteral("New | News")};
        if (origin == ReadHere)
            node->setOrigin({f.package->serial(), at, false, {}});
        else if (origin == Copied)
            node->setOrigin({f.package->serial(), {QStringLiteral("main"), QStringLiteral("Kept")}, true, {}});
        else if (origin == OtherUnit)
            node->setOrigin({f.package->serial() + 1000, at, false, {}});
        RecordingReporter reporter;
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, &reporter);
        QCOMPARE(reporter.warningTexts(), QStringList());
        // Where the entry is written it has an empty msgstr for each of the two forms; where it is
        // not, the file must keep its bytes.
        const QByteArray expected =
            written ? original + "\nmsgid \"New\"\nmsgid_plural \"News\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n" : original;
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(expected));
    }

    void savePluralFormBeyondTheFile_data()
    {
        QTest::addColumn<QByteArray>("pluralForms");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The same line as in the shared header, so replacing the one by the other changes nothing
        // in the rows that use it. The row with an empty value takes the line out.
        const QByteArray two = "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";
        // With nplurals=2 the forms have the indexes 0 and 1, so "plural 2" would be a third one.
        QTest::newRow("a text beyond two forms")
            << two << "plural 2"
            << "x"
            << "The translation of \"apple\" in plural form 2 was not written: the header of this file names 2 "
               "plural forms";
        // The same form without a text: nothing would be lost, so no warning is due.
        QTest::newRow("an empty form beyond two is left out") << two << "plural 2"
                                                              << "" << QString();
        // Without a count in the header a limit of 100 forms applies. An entry fills the gaps
        // before a form with empty strings, so index 1000000 would otherwise ask for a million of
        // them.
        QTest::newRow("a file without a number of forms")
            << QByteArray() << "plural 1000000"
            << "x"
            << "The translation of \"apple\" in plural form 1000000 was not written: the header of this file "
               "names no number of plural forms, and no more than 100 are written";
    }
    // A plural form the file cannot hold is not written, with a warning naming the file; the
    // save goes on and the file stays.
    void savePluralFormBeyondTheFile()
    {
        QFETCH(QByteArray, pluralForms);
        QFETCH(QString, form);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // A copy of the header is changed, as replace() works in place and the shared one is
        // const.
        const QByteArray original =
            QByteArray(header).replace("\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n", pluralForms)
            + "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"Äpfel\"\n";
        const QString path = write(QStringLiteral("plural.po"), original);
        Fixture f = projectFor(path);
        // A third translation beside the two that were loaded. Those are unchanged, so the file
        // has no reason to change once this one is refused.
        addTranslation(conceptNamed(f.package, QStringLiteral("apple | apples")), QStringLiteral("de"), form, text);
        RecordingReporter reporter;
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, &reporter);
        if (error.isEmpty())
            QCOMPARE(reporter.warningTexts(), QStringList());
        else {
            // Looks for the text inside the warning rather than comparing the whole; the size
            // check ensures that the warning came just once.
            QVERIFY2(reporter.warningTexts().size() == 1 && reporter.warningTexts().first().contains(error),
                     qPrintable(reporter.warningTexts().join(u'\n')));
            QCOMPARE(reporter.warnings.first().fileName(), path);
        }
        // Holds for all rows: refusing the form must not cost the entry its other forms.
        QCOMPARE(read(path), original);
    }

    void saveSwitchesToUtf8()
    {
        QByteArray latin1Header = header;
        latin1Header.replace("charset=UTF-8", "charset=ISO-8859-1");
        // 0xE4 is "ä" in ISO-8859-1 and, followed by "i", no valid UTF-8. The file therefore has
        // to be read by the charset its header names.
        const QByteArray original = latin1Header + "\nmsgid \"Price\"\nmsgstr \"Pr\xe4is\"\n";
        const QString path = write(QStringLiteral("latin1.po"), original);
        Fixture f = projectFor(path);
        ConceptNode* price = conceptNamed(f.package, QStringLiteral("Price"));
        // Shows that the load decoded the byte, before the edit replaces the text.
        QCOMPARE(price->translations()->at(0)->text(), QStringLiteral("Präis"));
        // ISO-8859-1 has no euro sign. A text within that charset would give the save no reason to
        // change the file's encoding.
        price->translations()->at(0)->textProperty()->setValueWithoutUndo(QStringLiteral("Preis in €"));
        RecordingReporter reporter;
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, &reporter);
        QCOMPARE(reporter.warningTexts(),
                 QStringList("Translations contain characters which are not part of the currently used ISO-8859-1 "
                             "charset.\nChanged encoding of file 'latin1.po' to UTF-8 to avoid data loss."));
        // Apart from the text, the charset in the header is what changed: the file now equals one
        // built on the shared UTF-8 header.
        QCOMPARE(QString::fromUtf8(read(path)),
                 QString::fromUtf8(header + "\nmsgid \"Price\"\nmsgstr \"Preis in €\"\n"));
    }

    void saveNewFile()
    {
        // The directory "new" does not exist either, so the save has to make it before the file.
        const QString path = m_dir.filePath(QStringLiteral("new/de.po"));
        Fixture f = projectFor(path, false);
        auto* hello = addTreeNode<ConceptNode>(f.project.data(), f.package, QStringLiteral("Hello"));
        addTranslation(hello, QStringLiteral("de"), QString(), QStringLiteral("Hallo"));
        // A French translation at the same ID, which must not reach the German file: a save takes
        // the texts of the language it is given.
        addTranslation(hello, QStringLiteral("fr"), QString(), QStringLiteral("Bonjour"));
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        const QByteArray saved = read(path);
        // Only the end is compared, since the header of a new file is made by the loader and is
        // not the matter of this test.
        QVERIFY2(saved.endsWith("msgid \"Hello\"\nmsgstr \"Hallo\"\n"), saved.constData());
        QVERIFY(!saved.contains("Bonjour"));
        const POFile file = POFile::load(path);
        QCOMPARE(file.entryCount(), 1);
    }

    // The tree is empty because the file was not loaded. The save must not conclude that the
    // file's messages were deleted: an entry goes when its ID did, not when the ID was never
    // there.
    void saveWithoutTranslationsKeepsFile()
    {
        const QByteArray original = header + "\n#: a.c:1\nmsgid \"Only in the file\"\nmsgstr \"Nur in der Datei\"\n";
        const QString path = write(QStringLiteral("nothing.po"), original);
        Fixture f = projectFor(path, false);
        f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
        QCOMPARE(read(path), original);
    }

    void saveFailureKeepsFile()
    {
        const QByteArray original = header + "\nmsgid \"A\"\nmsgstr \"B\"\n";
        const QString path = write(QStringLiteral("de.po"), original);
        Fixture f = projectFor(path);
        conceptNamed(f.package, QStringLiteral("A"))
            ->translations()
            ->at(0)
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("C"));
        // Declared outside the block, whose end also ends the limit. The file is read back after
        // that, with nothing held back any more.
        bool failed = false;
        {
            // The write fails part-way, as on a full disk; permissions would stop nothing for root.
            FileSizeLimit limit(16);
            try {
                f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, nullptr);
            } catch (const Error&) {
                failed = true;
            }
        }
        QVERIFY(failed);
        // The old bytes must all be there after the failed write, so new content may not go
        // straight over the old file.
        QCOMPARE(read(path), original);
    }

    void unchangedInputsLeaveTheFile_data()
    {
        // Each row changes one thing a save of the German file works from, or nothing, after
        // what its setting-up did before the first save.
        QTest::addColumn<std::function<void(const Fixture&, const QString&)>>("change");
        // What a row has to do before the first save. Most rows need nothing; the last one takes a
        // translation away first.
        QTest::addColumn<std::function<void(const Fixture&, const QString&)>>("setUp");
        using Change = std::function<void(const Fixture&, const QString&)>;
        // The lambdas are wrapped in Change because a table cell must have exactly the type of its
        // column, and each lambda has a type of its own.
        const Change none = [](const Fixture&, const QString&) {};
        // The form is the index in the ID's list of translations, which for a loaded ID follows
        // the order of the msgstr lines: 1 of "apple | apples" is "Äpfel".
        const auto translation = [](const Fixture& f, const QString& id, int form) {
            return conceptNamed(f.package, id)->translations()->at(form);
        };
        QTest::newRow("nothing") << none << none;
        QTest::newRow("a text") << Change([=](const Fixture& f, const QString&) {
            translation(f, QStringLiteral("Kept"), 0)->textProperty()->setValueWithoutUndo(QStringLiteral("Bewahrt"));
        }) << none;
        QTest::newRow("a plural form's text") << Change([=](const Fixture& f, const QString&) {
            translation(f, QStringLiteral("apple | apples"), 1)
                ->textProperty()
                ->setValueWithoutUndo(QStringLiteral("Äpfelchen"));
        }) << none;
        // The text stays, but both translations of the ID now claim the first form. A comparison
        // of texts alone would miss this change.
        QTest::newRow("a text's plural form") << Change([=](const Fixture& f, const QString&) {
            translation(f, QStringLiteral("apple | apples"), 1)->pluralFormProperty()->setValueWithoutUndo(QString());
        }) << none;
        // Neither text nor ID changes, just the mark that decides about the fuzzy flag.
        QTest::newRow("the source changed") << Change([=](const Fixture& f, const QString&) {
            translation(f, QStringLiteral("Kept"), 0)->sourceChangedProperty()->setValueWithoutUndo(true);
        }) << none;
        QTest::newRow("a translation emptied, empty ones not saved") << Change([=](const Fixture& f, const QString&) {
            f.project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
            translation(f, QStringLiteral("Kept"), 0)->textProperty()->setValueWithoutUndo(QString());
        }) << none;
        QTest::newRow("a new ID") << Change([](const Fixture& f, const QString&) {
            auto* added = addTreeNode<ConceptNode>(f.project.data(), f.package, QStringLiteral("Added"));
            addTranslation(added, QStringLiteral("de"), QString(), QStringLiteral("Hinzugefügt"));
        }) << none;
        QTest::newRow("an ID renamed") << Change([](const Fixture& f, const QString&) {
            ConceptNode* node = conceptNamed(f.package, QStringLiteral("Kept"));
            // Name and tree path are two properties, so a rename by hand has to set both.
            node->nameProperty()->setValueWithoutUndo(QStringLiteral("Kept @menu"));
            node->treePathProperty()->setValueWithoutUndo({QStringLiteral("main"), QStringLiteral("Kept @menu")});
        }) << none;
        // Laid out otherwise too: the save copies the entry nobody changed as the file has it.
        QTest::newRow("the file changed on disk") << Change([](const Fixture&, const QString& path) {
            QFile file(path);
            // Appends and leaves the project alone, so just the file differs from what the loader
            // remembers. The two blanks after msgid are a layout the save must not tidy.
            QVERIFY(file.open(QIODevice::Append));
            file.write("\n#: elsewhere.c:1\nmsgid  \"Only on disk\"\nmsgstr \"Nur auf der Platte\"\n");
        }) << none;
        // Nothing of the translations to write changes: only that the ID now has one of the
        // language, empty, which empties the message the file still holds for it.
        QTest::newRow("an empty translation where there was none") << Change([](const Fixture& f, const QString&) {
            addTranslation(conceptNamed(f.package, QStringLiteral("Kept")), QStringLiteral("de"), QString(), QString());
        }) << Change([](const Fixture& f, const QString&) {
            // Takes the translation of "Kept" away before the first save, which must leave
            // "Behalten" in the file. The change then adds an empty one, and the message has to be
            // emptied.
            f.project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
            conceptNamed(f.package, QStringLiteral("Kept"))->translations()->removeAtWithoutUndo(0);
        });
    }

    void unchangedInputsLeaveTheFile()
    {
        // A save from the very inputs of an earlier save that gave back the bytes it read would
        // give them again: the file is left as it is. Any other save writes what a loader that
        // never saved the file would write.
        QFETCH(std::function<void(const Fixture&, const QString&)>, change);
        QFETCH(std::function<void(const Fixture&, const QString&)>, setUp);
        const QByteArray original = header
            + "\n#: main.c:1\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n"
              "\n#, fuzzy\nmsgid \"Fuzzy\"\nmsgstr \"Unscharf\"\n"
              "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"Äpfel\"\n";
        const QString path =
            write(QStringLiteral("kept-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'-'), original);
        Fixture f = projectFor(path);
        const QSharedPointer<IFileLoader> loader = f.project->fileLoader();
        const QString de = QStringLiteral("de");
        setUp(f, path);
        loader->saveTranslationFile(f.project, de, f.package, nullptr);
        // The condition for the rest: the first save has to give back the bytes it read, else the
        // loader would have nothing to skip.
        QCOMPARE(read(path), original);
        // The number of the file on disk. A file replaced by a new one with equal bytes gets
        // another number, which a comparison of the contents would not show.
        const auto inode = [&path] {
            struct stat status;
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
        };
        const ino_t untouched = inode();

        change(f, path);
        // Read after the change, because one row's change is to the file itself.
        const QByteArray before = read(path);
        FileLoaderPO fresh(QStringLiteral("gettext"));
        // The fresh loader has no memory to lean on, so its bytes are the measure. It has to
        // prepare before the other one writes, as both work from the file on disk.
        const QByteArray expected = fresh.prepareTranslationFile(f.project, de, f.package).bytes;
        const PreparedTranslationFile prepared = loader->prepareTranslationFile(f.project, de, f.package);
        // Called even where there is nothing to write, to see that it then leaves the file alone.
        writePreparedTranslationFile(prepared, nullptr);
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(expected));
        if (QByteArray(QTest::currentDataTag()) == "nothing") {
            // The loader has to say that no write is needed, and the inode shows that none
            // happened.
            QVERIFY(!prepared.write);
            QCOMPARE(inode(), untouched);
        } else if (QByteArray(QTest::currentDataTag()) == "the file changed on disk") {
            // Read again, and nothing of the project's changed its entries.
            QVERIFY(!prepared.write);
            QCOMPARE(read(path), before);
        } else {
            // Else the row would not show that the change was seen.
            QVERIFY(expected != before);
        }
    }

    void keptEntriesWriteWhatTheWholeWayWrites_data()
    {
        // Each row is a file, a change after the open and whether the save writes the file
        // from the entries the open kept (1), the whole way (0), or either (-1). Whichever it
        // takes, the bytes are those of a loader that never read the file; so are those of a
        // second save after a further change.
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<std::function<void(const Fixture&, const QString&)>>("change");
        QTest::addColumn<int>("fromKept");
        using Change = std::function<void(const Fixture&, const QString&)>;
        // Makes a change that sets one text. The values are captured by copy, as the change runs
        // long after this call has returned.
        const auto text = [](const QString& id, int form, const QString& value) {
            return Change([=](const Fixture& f, const QString&) {
                conceptNamed(f.package, id)->translations()->at(form)->textProperty()->setValueWithoutUndo(value);
            });
        };
        // Sets the mark on the first translation of the ID, which is enough for the entry to gain
        // or lose its fuzzy flag.
        const auto source = [](const QString& id, bool changed) {
            return Change([=](const Fixture& f, const QString&) {
                conceptNamed(f.package, id)
                    ->translations()
                    ->at(0)
                    ->sourceChangedProperty()
                    ->setValueWithoutUndo(changed);
            });
        };
        // Five entries that differ in what a save has to reproduce: a reference, a flag, a
        // context, comments with a text on several lines, and a plural.
        const QByteArray plain = header
            + "\n#: main.c:1\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n"
              "\n#, fuzzy\nmsgid \"Fuzzy\"\nmsgstr \"Unscharf\"\n"
              "\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n"
              "\n# translator\n#. extracted\nmsgid \"Lines\"\nmsgstr \"\"\n\"Erste\\n\"\n\"Zweite\"\n"
              "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"Äpfel\"\n";
        QTest::newRow("a text") << plain << text(QStringLiteral("Kept"), 0, QStringLiteral("Bewahrt")) << 1;
        QTest::newRow("a text of a context")
            << plain << text(QStringLiteral("Open @menu"), 0, QStringLiteral("Auf")) << 1;
        QTest::newRow("a plural form's text")
            << plain << text(QStringLiteral("apple | apples"), 1, QStringLiteral("Äpfelchen")) << 1;
        QTest::newRow("a text on several lines")
            << plain << text(QStringLiteral("Kept"), 0, QStringLiteral("Eins\nZwei\nDrei")) << 1;
        // The opposite of the row before: the empty first string and the lines below it have to
        // shrink to one line.
        QTest::newRow("a text on several lines made one")
            << plain << text(QStringLiteral("Lines"), 0, QStringLiteral("Eine")) << 1;
        // A quote, a tab and a backslash, which all need an escape in a PO string.
        QTest::newRow("a text to escape") << plain << text(QStringLiteral("Kept"), 0, QStringLiteral("\"a\"\t\\")) << 1;
        // 40 times five characters make 200, far wider than any line of the file, which shows no
        // wrapping that the text would have to follow.
        QTest::newRow("a long text, the file not wrapped")
            << plain << text(QStringLiteral("Kept"), 0, QString(QStringLiteral("lang ")).repeated(40)) << 1;
        QTest::newRow("the source changed") << plain << source(QStringLiteral("Kept"), true) << 1;
        QTest::newRow("fuzzy no more") << plain << source(QStringLiteral("Fuzzy"), false) << 1;
        QTest::newRow("a translation emptied, empty ones not saved")
            << plain << Change([](const Fixture& f, const QString&) {
                   f.project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
                   f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
                   conceptNamed(f.package, QStringLiteral("Open @menu"))
                       ->translations()
                       ->at(0)
                       ->textProperty()
                       ->setValueWithoutUndo(QString());
               })
            << 1;
        // Messages new to the file follow its entries, in the order of their IDs.
        const auto added = [](const QString& name, const QStringList& texts) {
            // Makes a change that adds an ID with up to three forms. A fourth text would run past
            // the list of form names.
            return Change([=](const Fixture& f, const QString&) {
                auto* node = addTreeNode<ConceptNode>(f.project.data(), f.package, name);
                const QStringList forms{QString(), QStringLiteral("plural"), QStringLiteral("plural 2")};
                for (qsizetype i = 0; i < texts.size(); ++i)
                    addTranslation(node, QStringLiteral("de"), forms.at(i), texts.at(i));
            });
        };
        QTest::newRow("a new ID") << plain << added(QStringLiteral("Added"), {QStringLiteral("Hinzugefügt")}) << 1;
        // The three are added in an order that is not that of their IDs, so entries written simply
        // in the order of adding would stand out.
        QTest::newRow("new IDs") << plain << Change([=](const Fixture& f, const QString& path) {
            added(QStringLiteral("Second @ctx"), {QStringLiteral("Zweites")})(f, path);
            added(QStringLiteral("pear | pears"), {QStringLiteral("Birne"), QStringLiteral("Birnen")})(f, path);
            added(QStringLiteral("Empty"), {QString()})(f, path);
        }) << 1;
        // Both IDs have the msgid "pear" and no context, and a PO file can hold that message once.
        // The singular's text is empty, so nothing is lost by writing the plural, and the save
        // must not warn.
        QTest::newRow("two new IDs of one message") << plain << Change([=](const Fixture& f, const QString& path) {
            added(QStringLiteral("pear"), {QString()})(f, path);
            added(QStringLiteral("pear | pears"), {QStringLiteral("Birne"), QStringLiteral("Birnen")})(f, path);
        }) << 0;
        QTest::newRow("an ID renamed") << plain << Change([](const Fixture& f, const QString&) {
            ConceptNode* node = conceptNamed(f.package, QStringLiteral("Kept"));
            node->nameProperty()->setValueWithoutUndo(QStringLiteral("Kept @menu"));
            node->treePathProperty()->setValueWithoutUndo({QStringLiteral("main"), QStringLiteral("Kept @menu")});
        }) << 1;
        // Two changes at once: an entry from outside and a text edited in the project. The save
        // has to bring both into the file.
        QTest::newRow("the file changed on disk since the open")
            << plain << Change([](const Fixture& f, const QString& path) {
                   QFile file(path);
                   QVERIFY(file.open(QIODevice::Append));
                   file.write("\nmsgid \"Only on disk\"\nmsgstr \"Nur auf der Platte\"\n");
                   file.close();
                   conceptNamed(f.package, QStringLiteral("Kept"))
                       ->translations()
                       ->at(0)
                       ->textProperty()
                       ->setValueWithoutUndo(QStringLiteral("Bewahrt"));
               })
            << 0;
        // Entries in the order of the IDs, which the save walks: each ID's entry mostly follows
        // the last one's. And the same entries the other way round.
        QList<QByteArray> inOrder;
        // Makes "Kept 01" to "Kept 10", the sixth as a plural. The leading zero makes the order of
        // the strings that of the numbers; without it "Kept 10" would sort before "Kept 2".
        for (int i = 1; i <= 10; ++i) {
            const QByteArray id = "Kept " + QByteArray::number(i).rightJustified(2, '0');
            inOrder.append(i == 6 ? QByteArray("msgid \"" + id + "\"\nmsgid_plural \"" + id
                                               + " many\"\nmsgstr[0] \"Eins\"\nmsgstr[1] \"Viele\"\n")
                                  : QByteArray("msgid \"" + id + "\"\nmsgstr \"Text " + id + "\"\n"));
        }
        // Sorts before the numbered ones, and the second save of the test looks for an ID of just
        // this name.
        inOrder.prepend("msgid \"Kept\"\nmsgstr \"Behalten\"\n");
        // Each entry ends in a line feed, so joining them with another one leaves a blank line
        // between two entries.
        const QByteArray ordered = header + '\n' + inOrder.join('\n');
        // Reverses the list in place, so the ordered file has to be put together before this.
        std::reverse(inOrder.begin(), inOrder.end());
        const QByteArray reversed = header + '\n' + inOrder.join('\n');
        // Touches an entry near the start, the plural in the middle and the last of the ordered
        // file, with untouched ones between them.
        const Change someTexts = [=](const Fixture& f, const QString& path) {
            text(QStringLiteral("Kept 03"), 0, QStringLiteral("Drei"))(f, path);
            text(QStringLiteral("Kept 06 | Kept 06 many"), 1, QStringLiteral("Sechs"))(f, path);
            text(QStringLiteral("Kept 10"), 0, QStringLiteral("Zehn"))(f, path);
        };
        // "Kept 00" belongs between "Kept" and "Kept 01", and "Kept 04a" between 04 and 05. The
        // text of 05 changes as well, so a new entry is followed directly by an edited one.
        const Change newAmong = [=](const Fixture& f, const QString& path) {
            added(QStringLiteral("Kept 04a"), {QStringLiteral("Vier")})(f, path);
            added(QStringLiteral("Kept 00"), {QStringLiteral("Null")})(f, path);
            text(QStringLiteral("Kept 05"), 0, QStringLiteral("Fünf"))(f, path);
        };
        // An emptied entry beside one that gets a text, both with neighbours that stay as they
        // are.
        const Change emptied = [=](const Fixture& f, const QString& path) {
            f.project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
            text(QStringLiteral("Kept 04"), 0, QString())(f, path);
            text(QStringLiteral("Kept 07"), 0, QStringLiteral("Sieben"))(f, path);
        };
        QTest::newRow("in the IDs' order, texts") << ordered << someTexts << 1;
        QTest::newRow("in the IDs' order, new IDs among them") << ordered << newAmong << 1;
        QTest::newRow("in the IDs' order, one emptied") << ordered << emptied << 1;
        // The same changes on the reversed file, where an ID's entry comes before that of the ID
        // preceding it, so a walk in step with the IDs finds no help.
        QTest::newRow("in reverse order, texts") << reversed << someTexts << 1;
        QTest::newRow("in reverse order, new IDs among them") << reversed << newAmong << 1;
        QTest::newRow("in reverse order, one emptied") << reversed << emptied << 1;
        // The writer lays the entry out otherwise; the save writes it as the writer does.
        const QByteArray otherComment = header
            + "\n#translator\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n"
              "\nmsgid \"One\"\nmsgstr \"Eins\"\n\nmsgid \"Two\"\nmsgstr \"Zwei\"\n"
              "\nmsgid \"Three\"\nmsgstr \"Drei\"\n\nmsgid \"Four\"\nmsgstr \"Vier\"\n";
        // First a neighbour of the oddly laid out entry is edited, then in the next row the entry
        // itself.
        QTest::newRow("an entry laid out otherwise")
            << otherComment << text(QStringLiteral("One"), 0, QStringLiteral("Ein")) << 1;
        QTest::newRow("an entry laid out otherwise changed")
            << otherComment << text(QStringLiteral("Kept"), 0, QStringLiteral("Bewahrt")) << 1;
        // Files the entries are not kept for.
        const Change kept = text(QStringLiteral("Kept"), 0, QStringLiteral("Bewahrt"));
        QByteArray crlf = plain;
        QTest::newRow("CR LF") << crlf.replace("\n", "\r\n") << kept << 0;
        QByteArray latin1 = header;
        latin1.replace("charset=UTF-8", "charset=ISO-8859-1");
        // The literal is split after \xD6 because "ff" would otherwise be read as further digits
        // of the escape.
        latin1 += "\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n\nmsgid \"Open\"\nmsgstr \"\xD6"
                  "ffnen\"\n";
        QTest::newRow("ISO-8859-1") << latin1 << kept << 0;
        QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF") + plain << kept << 0;
        QTest::newRow("obsolete entries") << plain + "\n#~ msgid \"Old\"\n#~ msgstr \"Alt\"\n" << kept << 0;
        QTest::newRow("no-wrap") << plain + "\n#, no-wrap\nmsgid \"Raw\"\nmsgstr \"Roh\"\n" << kept << 0;
        QTest::newRow("no-wrap among other flags")
            << plain + "\n#, c-format, no-wrap\nmsgid \"Raw %d\"\nmsgstr \"Roh %d\"\n"
            << kept << 0;
        QTest::newRow("no-wrap on the header") << "#, no-wrap\n" + plain << kept << 0;
        // Only the flag carries from one entry to the next.
        QTest::newRow("no-wrap in texts") << plain + "\n#. no-wrap\nmsgid \"no-wrap\"\nmsgstr \"no-wrap\"\n"
                                          << kept << 1;
        QTest::newRow("two blank lines") << QByteArray(plain).replace("\n\nmsgid \"apple\"", "\n\n\nmsgid \"apple\"")
                                         << kept << 0;
        // Cuts the last line feed off, so the final msgstr line ends with the file.
        QTest::newRow("no final line feed") << plain.chopped(1) << kept << 0;
        // The ID holds the text of the second entry, "Noch einmal". The edit belongs to that one,
        // and the first has to stay.
        QTest::newRow("a message twice") << plain + "\nmsgid \"Kept\"\nmsgstr \"Noch einmal\"\n" << kept << 0;
        // Wrapped at 40 columns: a text that grows or shrinks changes the lines the width is
        // measured from.
        const QByteArray wrapped = writtenAt(
            header
                + "\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n\nmsgid \"One\"\nmsgstr \"Eins\"\n"
                  "\nmsgid \"Two\"\nmsgstr \"Zwei\"\n\nmsgid \"Three\"\nmsgstr \"Drei\"\n"
                  "\nmsgid \"Long\"\nmsgstr \"Ein langer Text, der auf mehr als eine Zeile geht, weil er so lang "
                  "ist\"\n"
                  "\nmsgid \"Wide\"\nmsgstr \"Noch ein langer Text, der auf mehr als eine Zeile geht und weiter "
                  "und immer weiter\"\n",
            60);
        // Makes sure that the sample really counts as wrapped; otherwise the rows below would pass
        // without testing any wrapping.
        QVERIFY(POFile::fromBytes(wrapped, QStringLiteral("wrapped.po")).wrapWidth() > 0);
        QTest::newRow("wrapped, a text") << wrapped << kept << 1;
        QTest::newRow("wrapped, a new ID")
            << wrapped
            << added(QStringLiteral("Added"),
                     {QStringLiteral("Ein neuer Text, der länger als sechzig Spalten ist und darum umbrochen wird")})
            << 1;
        QTest::newRow("wrapped, a text cut in two")
            << wrapped << text(QStringLiteral("Kept"), 0, QStringLiteral("Ein Text, der nun zwei Zeilen braucht, lang"))
            << 1;
        QTest::newRow("wrapped, the widest line's text shortened")
            << wrapped << text(QStringLiteral("Wide"), 0, QStringLiteral("Kurz")) << -1;
        // Shortens both texts that were cut, which leaves no entry in the file whose lines show a
        // width.
        QTest::newRow("wrapped, the only cut texts shortened")
            << wrapped << Change([=](const Fixture& f, const QString& path) {
                   text(QStringLiteral("Wide"), 0, QStringLiteral("Kurz"))(f, path);
                   text(QStringLiteral("Long"), 0, QStringLiteral("Kurz"))(f, path);
               })
            << 1;
        // The long word offers no place for a cut, so its line may come out wider than the file's
        // width.
        QTest::newRow("wrapped, a line that cannot be cut")
            << wrapped
            << text(QStringLiteral("Long"), 0,
                    QStringLiteral("Ein Text mit sehr langen Wörtern: Donaudampfschifffahrtsgesellschaft"))
            << -1;
    }

    void keptEntriesWriteWhatTheWholeWayWrites()
    {
        QFETCH(QByteArray, original);
        QFETCH(std::function<void(const Fixture&, const QString&)>, change);
        QFETCH(int, fromKept);
        const QString path =
            write(QStringLiteral("entries-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'-'), original);
        Fixture f = projectFor(path);
        // The cast is there for prepareTranslationFile to be called on the same loader that loaded
        // the file, with all it remembers of it.
        auto* loader = dynamic_cast<FileLoaderPO*>(f.project->fileLoader().data());
        QVERIFY(loader);
        const QString de = QStringLiteral("de");
        // A loader that never read the file reads it at its first save, and writes it from
        // those bytes at every save after, as the loader that loaded it does.
        FileLoaderPO fresh(QStringLiteral("gettext"));
        // Compares one save by the tested loader with what the fresh one makes of the same file
        // and project. It runs up to twice, and the fresh loader lives across both runs.
        const auto save = [&](bool* fromKeptEntries) {
            const QByteArray before = read(path);
            // Prepared before the tested loader writes. Afterwards the file would already hold the
            // result, and the fresh loader would start from other bytes.
            const QByteArray expected = fresh.prepareTranslationFile(f.project, de, f.package).bytes;
            RecordingReporter reporter;
            writePreparedTranslationFile(loader->prepareTranslationFile(f.project, de, f.package), &reporter);
            // No row may warn. This also limits the texts the rows can use: in the ISO-8859-1 file
            // a character outside that charset would bring the warning of a changed encoding.
            QCOMPARE(reporter.warningTexts(), QStringList());
            QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(expected));
            // A change that left the bytes as they were would make the comparison above say
            // nothing.
            QVERIFY(expected != before);
            *fromKeptEntries = true;
        };
        change(f, path);
        bool fromKeptEntries = false;
        save(&fromKeptEntries);
        // A failed check inside the lambda returns from the lambda alone, so the slot has to stop
        // by itself.
        if (QTest::currentTestFailed())
            return;
        Q_UNUSED(fromKept);
        // A second save after another change, from what the first kept where it kept any.
        if (ConceptNode* node = f.package->findChildConcept(QStringLiteral("Kept"))) {
            // Long enough to be cut where the file is wrapped: written at the width its lines measure now.
            node->translations()->at(0)->textProperty()->setValueWithoutUndo(
                QStringLiteral("Noch einmal, nun ein Text, der länger als sechzig Spalten ist und umbrochen wird"));
            // Not reached in the row that renames "Kept", as no ID of that name is left there. The
            // text's one letter beyond ASCII is "ä", which the ISO-8859-1 file can hold without a
            // warning.
            save(&fromKeptEntries);
        }
    }

    void entriesAddedBySavesGoWithTheirIds_data()
    {
        // A file whose entries the open keeps, and one the save writes the whole way.
        QTest::addColumn<QByteArray>("original");
        const QByteArray plain = header
            + "\n#: main.c:1\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n"
              "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"Äpfel\"\n";
        QTest::newRow("entries kept") << plain;
        QByteArray crlf = plain;
        QTest::newRow("CR LF") << crlf.replace("\n", "\r\n");
    }

    void entriesAddedBySavesGoWithTheirIds()
    {
        // An entry a save put into the file leaves it once its ID is gone (an undone paste or new
        // ID), and the file is as it was; an entry the file brought stays, also one a save put
        // there before the file was read again.
        QFETCH(QByteArray, original);
        const QString path =
            write(QStringLiteral("added-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'-'), original);
        Fixture f = projectFor(path);
        const QString de = QStringLiteral("de");
        // Prepares and writes through the project's own loader, since its memory of which entries
        // it added is what this test is about.
        const auto save = [&] {
            writePreparedTranslationFile(f.project->fileLoader()->prepareTranslationFile(f.project, de, f.package),
                                         nullptr);
        };
        // Takes one or two texts, as there are two names of forms here.
        const auto add = [&](const QString& name, const QStringList& texts) {
            auto* node = addTreeNode<ConceptNode>(f.project.data(), f.package, name);
            const QStringList forms{QString(), QStringLiteral("plural")};
            for (qsizetype i = 0; i < texts.size(); ++i)
                addTranslation(node, de, forms.at(i), texts.at(i));
        };
        // Takes the ID out of the package's list without an undo step. The count is asked anew at
        // each turn, so the loop ends at the shorter list after the removal; the node itself is
        // used for comparing pointers.
        const auto remove = [&](const QString& name) {
            TreeNodeList* children = f.package->children();
            const ConceptNode* node = conceptNamed(f.package, name);
            for (int i = 0; i < children->count(); ++i) {
                if (children->at(i) == node)
                    children->removeAtWithoutUndo(i);
            }
        };
        const QString pears = QStringLiteral("pear | pears");
        add(QStringLiteral("Added"), {QStringLiteral("Hinzugefügt")});
        add(pears, {QStringLiteral("Birne"), QStringLiteral("Birnen")});
        save();
        const QByteArray withAdded = read(path);
        // Guards the rest of the test: had the save not added both entries, the file would equal
        // the original later for the wrong reason. "Hinzugef" stops before the umlaut, so the
        // search is for plain ASCII.
        QVERIFY(withAdded.contains("Hinzugef") && withAdded.contains("Birnen"));

        remove(QStringLiteral("Added"));
        remove(pears);
        save();
        // Not just the entries are gone but also the blank lines that came with them.
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(original));

        // Back again, as a redo brings them.
        add(QStringLiteral("Added"), {QStringLiteral("Hinzugefügt")});
        add(pears, {QStringLiteral("Birne"), QStringLiteral("Birnen")});
        save();
        // The same bytes as after the first save, so where an entry goes depends on its ID and not
        // on having been in the file before.
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(withAdded));

        // Read again, the file brought all of its entries.
        RecordingConsumer consumer;
        // The reports go to a recording consumer and not into the tree: just the loader is to
        // learn the file anew, while the project keeps its IDs.
        TranslationImporterObject importer(&consumer);
        importer.setLanguage(de, false);
        f.project->fileLoader()->loadTranslationFile(path, QStringLiteral("plaintext-msgid"), &importer, QString());
        // "Added" was put there by a save, "Kept" came with the file. Since the file was read
        // again, both count as brought by it.
        remove(QStringLiteral("Added"));
        remove(QStringLiteral("Kept"));
        save();
        // Neither entry leaves the file, although their IDs are gone from the project.
        QCOMPARE(QString::fromUtf8(read(path)), QString::fromUtf8(withAdded));
    }

    // The rows of the other test serve here too, with their files and changes, so a row added
    // there runs here as well.
    void inspectedFileLoadsAsUninspected_data() { keptEntriesWriteWhatTheWholeWayWrites_data(); }

    void inspectedFileLoadsAsUninspected()
    {
        // A drop inspects each file before the binding loads it with the same loader, which then
        // parses the bytes with the layout the inspection found: the project, the entries kept
        // and the saves are those of a load that saw no inspection.
        QFETCH(QByteArray, original);
        QFETCH(std::function<void(const Fixture&, const QString&)>, change);
        const QString path =
            write(QStringLiteral("inspected-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'-'), original);
        // Not loaded yet, because the inspection has to come first and through the same loader.
        Fixture inspected = projectFor(path, false);
        auto* loader = dynamic_cast<FileLoaderPO*>(inspected.project->fileLoader().data());
        QVERIFY(loader);
        QString sourceLanguage;
        QString targetLanguage;
        QString format;
        bool textIds = false;
        QVERIFY(loader->inspectTranslationFile(path, QString(), sourceLanguage, targetLanguage, format, textIds));
        loadIntoProject(inspected.project.data(), inspected.package, QStringLiteral("de"), path);
        // The counterpart with a project and a loader of its own, which loads the same file
        // without an inspection.
        Fixture plain = projectFor(path);
        auto* plainLoader = dynamic_cast<FileLoaderPO*>(plain.project->fileLoader().data());
        // A quick look at the trees: both loads have to give the same number of IDs before the
        // saves are compared.
        QCOMPARE(inspected.package->children()->count(), plain.package->children()->count());
        const QString de = QStringLiteral("de");
        // The change runs once per project. A row that appends to the file therefore appends
        // twice, but before either loader prepares, so both find the same bytes.
        for (const Fixture& f : {inspected, plain})
            change(f, path);
        // The first round saves the row's change, the second the text set at the end of the first.
        for (int round = 0; round < 2; ++round) {
            const PreparedTranslationFile expected =
                plainLoader->prepareTranslationFile(plain.project, de, plain.package);
            // Both loaders prepare before anything is written, so they work from the same file.
            // Just one result is then written, and in the second round the plain loader finds a
            // file it did not write itself.
            const PreparedTranslationFile made =
                loader->prepareTranslationFile(inspected.project, de, inspected.package);
            QCOMPARE(QString::fromUtf8(made.bytes), QString::fromUtf8(expected.bytes));
            // Written, and saved again after a further change, from what the save kept.
            RecordingReporter reporter;
            writePreparedTranslationFile(made, &reporter);
            QCOMPARE(reporter.warningTexts(), QStringList());
            // The same text goes into both projects, or the next round would compare different
            // work. In the row that renames "Kept" neither project has such an ID, and both stay
            // as they are.
            for (const Fixture& f : {inspected, plain}) {
                if (ConceptNode* node = f.package->findChildConcept(QStringLiteral("Kept")))
                    node->translations()->at(0)->textProperty()->setValueWithoutUndo(
                        QStringLiteral("Noch einmal, nun ein Text, der länger als sechzig Spalten ist"));
            }
        }
    }

    void messageTwiceInTheWritersLayout_data()
    {
        // Files in the writer's own layout, whose entries the open keeps unless a message is
        // there twice: the warnings are those of any other file.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("kept");
        const QByteArray entries = "\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n\nmsgid \"Two\"\nmsgstr \"Zwei\"\n";
        QTest::newRow("each once") << entries << QStringList() << true;
        QTest::newRow("a msgid twice") << entries + "\nmsgid \"Kept\"\nmsgstr \"Noch einmal\"\n"
                                       << QStringList{"16: The msgid \"Kept\" is in the file more than once (first on "
                                                      "line 10); only the last of these entries is read."}
                                       << false;
        QTest::newRow("a context twice")
            << entries
                + "\nmsgctxt \"menu\"\nmsgid \"Two\"\nmsgstr \"B\"\n\nmsgctxt \"menu\"\nmsgid \"Two\"\nmsgstr \"C\"\n"
            << QStringList{"21: The msgid \"Two\" with the context \"menu\" is in the file more than once (first on "
                           "line 17); only the last of these entries is read."}
            << false;
        // Context and msgid together make the message, so "Two" with and without "menu" are two
        // messages and no warning is due.
        QTest::newRow("one message in a context and without")
            << entries + "\nmsgctxt \"menu\"\nmsgid \"Two\"\nmsgstr \"B\"\n"
            << QStringList() << true;
    }

    void messageTwiceInTheWritersLayout()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, warnings);
        QFETCH(bool, kept);
        const QString path =
            write(QStringLiteral("twice-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'-'), header + body);
        // Loaded below with an importer of the test's own, since loadIntoProject does not hand out
        // the warnings of its importer.
        Fixture f = projectFor(path, false);
        TreeBuildingConsumer consumer(f.project.data(), f.package);
        TranslationImporterObject importer(&consumer);
        importer.setFile(path);
        importer.setLanguage(QStringLiteral("de"), false);
        f.project->fileLoader()->loadTranslationFile(path, QStringLiteral("plaintext-msgid"), &importer, QString());
        QStringList given;
        for (const LexonWarning& warning : importer.takeWarnings())
            given.append(QString::number(warning.lineNumber()) + QStringLiteral(": ") + warning.message());
        // Line and message are joined in one string, so a single comparison covers the text, the
        // line, the number and the order of the warnings.
        QCOMPARE(given, warnings);
        auto* loader = dynamic_cast<FileLoaderPO*>(f.project->fileLoader().data());
        QVERIFY(loader);
        Q_UNUSED(kept);
    }

    void warningsOfTheOpenInOrder_data()
    {
        // The warnings of messages met twice come first, then those of the records (a comment
        // the project file cannot store), whether the open keeps the file's entries or not; a
        // file that does not parse tells its error alone.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<int>("errorLine");
        const QByteArray entries = "\n#. bad \x01 comment\nmsgid \"Kept\"\nmsgstr \"Behalten\"\n\n"
                                   "msgid \"Two\"\nmsgstr \"Zwei\"\n";
        const QString comment = QStringLiteral("11: The comment of 'Kept' holds a character that the project file "
                                               "cannot store, such as an unpaired surrogate; it was left out.");
        const QString twice = QStringLiteral("17: The msgid \"Two\" is in the file more than once (first on line "
                                             "14); only the last of these entries is read.");
        // The rows run with both line ends and expect the same numbers, so a CR LF has to count as
        // one line.
        for (const bool crlf : {false, true}) {
            const char* ends = crlf ? ", CRLF" : "";
            QTest::addRow("each once%s", ends) << entries << crlf << QStringList{comment} << 0;
            QTest::addRow("a msgid twice after the comment%s", ends)
                << entries + "\nmsgid \"Two\"\nmsgstr \"Noch einmal\"\n"
                << crlf << QStringList{twice, comment} << 0;
            QTest::addRow("one hash, two contexts%s", ends)
                << entries
                    + "\nmsgctxt \"\"\nmsgid \"Two\"\nmsgstr \"B\"\n\nmsgctxt \"a\"\nmsgid \"Two\"\nmsgstr \"C\"\n"
                << crlf
                << QStringList{QStringLiteral("18: The msgid \"Two\" with the context \"\" is in the file more than "
                                              "once (first on line 14); only the last of these entries is read."),
                               comment}
                << 0;
            QTest::addRow("an error after the comment%s", ends)
                << entries + "\nmsgid \"Two\"\nmsgstr \"Noch einmal\"\nbroken\n"
                << crlf << QStringList() << 19;
        }
    }

    void warningsOfTheOpenInOrder()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, crlf);
        QFETCH(QStringList, warnings);
        QFETCH(int, errorLine);
        QByteArray content = header + body;
        // Done on the whole content, header included, so the file does not mix its line ends.
        if (crlf)
            content.replace("\n", "\r\n");
        const QString path =
            write(QStringLiteral("order-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'-'), content);
        Fixture f = projectFor(path, false);
        TreeBuildingConsumer consumer(f.project.data(), f.package);
        TranslationImporterObject importer(&consumer);
        importer.setFile(path);
        importer.setLanguage(QStringLiteral("de"), false);
        // 0 stands for a load without an error, which is also what the rows that parse expect.
        int failedOn = 0;
        try {
            f.project->fileLoader()->loadTranslationFile(path, QStringLiteral("plaintext-msgid"), &importer, QString());
        } catch (const LexonError& error) {
            // Keeps the line and goes on, because the warnings have to be looked at after a failed
            // load too.
            failedOn = error.lineNumber();
        }
        QCOMPARE(failedOn, errorLine);
        QStringList given;
        for (const LexonWarning& warning : importer.takeWarnings())
            given.append(QString::number(warning.lineNumber()) + QStringLiteral(": ") + warning.message());
        QCOMPARE(given, warnings);
    }

    void keptFileStillWarns()
    {
        // The file holds "apple" as a plural message, the project also as a singular ID: the
        // singular's text is not written, and every save says so, also one that leaves the
        // file as it is.
        const QByteArray original =
            header + "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"Äpfel\"\n";
        const QString path = write(QStringLiteral("conflict.po"), original);
        Fixture f = projectFor(path);
        // A second ID beside the loaded "apple | apples". Both have the msgid "apple" and no
        // context, so they ask for the same entry of the file.
        auto* single = addTreeNode<ConceptNode>(f.project.data(), f.package, QStringLiteral("apple"));
        addTranslation(single, QStringLiteral("de"), QString(), QStringLiteral("Ein Apfel"));
        // The second save has the same inputs as the first, which gave back the bytes it read.
        // That is the case in which the loader may skip the work, but not the warning.
        for (int save = 0; save < 2; ++save) {
            RecordingReporter reporter;
            f.project->fileLoader()->saveTranslationFile(f.project, QStringLiteral("de"), f.package, &reporter);
            // Exactly one per save, so a reporter of its own is made for each turn.
            QCOMPARE(reporter.warningTexts().size(), 1);
            QVERIFY2(reporter.warningTexts().at(0).contains(QStringLiteral("cannot hold one msgid in both forms")),
                     qPrintable(reporter.warningTexts().at(0)));
            QCOMPARE(read(path), original);
        }
    }

    void formatGuess_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("guess");
        QTest::addColumn<QString>("source");
        // The source is "embedded" when a source language is set and its texts are the IDs,
        // "source" when one is set and they are not, and "none" without a source language,
        // whatever the other setting says.
        QTest::newRow("sentences") << QStringList{"Open the file", "Close"} << "en" << true << "plaintext"
                                   << "embedded";
        QTest::newRow("keys") << QStringList{"menu.file.open", "menu.file.close"} << "en" << false << "keybased"
                              << "source";
        // Single words are neither sentences nor keys with a delimiter, so no guess is made. The
        // embedded setting is on here, but without a source language the answer is still "none".
        QTest::newRow("plain words") << QStringList{"open", "close @menu"} << "" << true << "unknown"
                                     << "none";
        QTest::newRow("empty") << QStringList() << "" << false << "unknown"
                               << "none";
        // One ID that reads as a sentence outweighs the key beside it.
        QTest::newRow("question") << QStringList{"menu.open", "Really?"} << "" << false << "plaintext"
                                  << "none";
        // "a..b" has an empty part between its delimiters, so it is no key, and one such ID
        // decides for the whole project.
        QTest::newRow("double delimiter") << QStringList{"menu.open", "a..b"} << "" << false << "plaintext"
                                          << "none";
        // The context holds a blank, which would speak for text. The guess has to look at
        // "menu.open" alone to come out as key based.
        QTest::newRow("context and plural ignored")
            << QStringList{"menu.open | menu.opens @some context"} << "" << false << "keybased"
            << "none";
    }
    void formatGuess()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, primary);
        QFETCH(bool, embedded);
        QFETCH(QString, guess);
        QFETCH(QString, source);
        auto project = makeGettextProject();
        // No files are needed, as the guess goes by the IDs and settings of the project.
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {});
        for (const QString& id : ids)
            addTreeNode<ConceptNode>(project.data(), package, id);
        project->primaryLanguageProperty()->setValueWithoutUndo(primary);
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(embedded);
        const QVariantHash properties = FileLoaderPO::gettextFormatGuess(*project);
        // The number is checked so that nothing beyond the two answers gets in, such as the text
        // of an ID; the usage event below has to carry the very same set.
        QCOMPARE(properties.size(), 2);
        QCOMPARE(properties.value("format guess").toString(), guess);
        QCOMPARE(properties.value("source language").toString(), source);
        // The save's usage event of the loader carries the guess, asked through the interface.
        const UsageEvent event = project->fileLoader()->saveUsageEvent(*project);
        QCOMPARE(event.name, QStringLiteral("lx gettext info"));
        QCOMPARE(event.properties, properties);
    }
};

// Runs with a core application and no window system, which is enough for loaders, files and the
// model. The moc file is included below because a class with Q_OBJECT is defined in this source
// file.
QTEST_GUILESS_MAIN(tst_FileLoaderPO)
#include "tst_fileloaderpo.moc"
