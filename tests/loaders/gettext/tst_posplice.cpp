// A save of a PO file the project loaded writes it from the bytes the load read: an edit
// changes the edited entry's lines only, whatever the other entries' markers, wrapping and
// line ends; a plural translation gets the header gettext's tools need for it.

#include "loaders/gettext/fileloaderpo.h"
#include "loaders/gettext/pluralforms.h"
#include "model/ierrorreporter.h"
#include "model/lexonwarning.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "poproject.h"
#include "support/externaltools.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The header entry has an empty msgid and ends with a line feed, so the entries appended to it
// start with "\n" to get their blank line. msgfmt does not count it as a message. It names a rule
// of two plural forms, so rows built on it need no change to the header. Two tests further down
// declare a local header of the same name that hides this one.
const QByteArray header = "msgid \"\"\n"
                          "msgstr \"\"\n"
                          "\"Language: de\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";

using testsupport::bytesOrMissing;

/// What `msgfmt --statistics` says of the file (its counts of translated, fuzzy and
/// untranslated messages); a null string where msgfmt is not installed.
QString statistics(const QString& path)
{
    // A null string tells the caller to leave out the comparison of counts. The comparison of the
    // bytes does not depend on the tool.
    if (!missingProgram({QStringLiteral("msgfmt")}).isEmpty())
        return QString();
    QProcess process;
    // The arguments go to the program as a list without a shell, so blanks, commas and quotes in a
    // path need no escaping. The compiled catalogue is thrown away because just the counts matter.
    process.start(QStringLiteral("msgfmt"),
                  {QStringLiteral("--statistics"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    process.waitForFinished(60000);
    // msgfmt prints its statistics on standard error. The line end is trimmed so that the text
    // equals the one in the data row.
    return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

// Finds an entry by the name the load gave it. That name is the msgid alone, "Open @toolbar" for a
// msgid with a context, or "%d file | %d files" for a plural.
ConceptNode* conceptAt(PackageNode* package, const QString& name)
{
    ConceptNode* node = package->findChildConcept(name);
    // QVERIFY would return from this helper alone and needs a void function. Ending the run here
    // lets callers use the result without a check of their own.
    if (!node)
        qFatal("no concept %s", qPrintable(name));
    return node;
}

} // namespace

// The tests share one shape: write a PO file, load it into a new project, change the model, save
// through the project's loader and compare the bytes on disk. Qt Test runs each private slot as a
// test, once for every row that the slot of the same name with _data adds. The columns are fetched
// by name, and their types must match those streamed into the rows.
class tst_POSplice : public QObject
{
    Q_OBJECT

private:
    // One directory serves the rows of all tests and is removed with the test object. File names
    // are made from the row names, and several tests add a prefix such as "flag_" or "plural-" to
    // keep their files apart.
    QTemporaryDir m_dir;

    // Writes the bytes as they are: the file is not opened in text mode, so LF and CR LF reach the
    // disk unchanged. The QFile is closed when it goes out of scope, so the content is on disk
    // before the load reads the path. This is a plain method outside the slots, so Qt Test does
    // not run it as a test.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // The expected bytes are derived from the input by replacing the edited text and nothing else.
    // QByteArray::replace changes its object in place and replaces every occurrence, so it works
    // on a copy, and the searched text must occur once in the file. The quotes in the pattern help
    // with that: "\"B\"" does not match a B elsewhere.
    void oneEditChangesOneEntry_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("stats");

        // gettext reads each marker alike with or without a blank after it: the fuzzy entry
        // stays fuzzy, and its wrapped msgid, references, notes and previous msgid (continued
        // on a line of its own) keep their lines.
        const QByteArray markers = header
            + "\n#,fuzzy\nmsgid \"Open\"\nmsgstr \"x\"\n"
              "\n#translator\n#:src/a.c:12\n#.note\n#,c-format\n#|msgid \"old \"\n#|\"continued %d\"\n"
              "msgid \"\"\n\"abc \"\n\"def %d\"\nmsgstr \"ghi %d\"\n"
              "\nmsgid \"Close\"\nmsgstr \"Schliessen\"\n";
        // Three entries follow the header: "Open" is fuzzy, the wrapped one and "Close" are
        // translated. Editing "Close" leaves the counts at 2 and 1.
        QTest::newRow("markers without a blank") << markers << "Close"
                                                 << "Zu" << QByteArray(markers).replace("\"Schliessen\"", "\"Zu\"")
                                                 << "2 translated messages, 1 fuzzy translation.";
        // A new text does not take the review mark away: the "#,fuzzy" line stays in its spelling
        // without a blank, and the counts are those of the row above.
        QTest::newRow("markers without a blank, the fuzzy entry's text")
            << markers << "Open"
            << "Offen" << QByteArray(markers).replace("msgstr \"x\"", "msgstr \"Offen\"")
            << "2 translated messages, 1 fuzzy translation.";

        // As msgunfmt writes a compiled catalogue: no string wrapped, line feeds within a line.
        const QByteArray unwrapped = header
            + "\nmsgid \"First line\\nSecond line\\n\"\nmsgstr \"Erste Zeile\\nZweite Zeile\\n\"\n"
              "\nmsgid \"A rather long message that a writer wrapping at seventy-nine columns would cut in two\"\n"
              "msgstr \"Eine recht lange Meldung, die ein Schreiber, der bei neunundsiebzig Spalten umbricht, "
              "schneiden würde\"\n"
              "\nmsgid \"Edit\"\nmsgstr \"Bearbeiten\"\n";
        // The escapes are the two UTF-8 bytes of "Ä". The second one ends before the "n" because
        // that is no hexadecimal digit; a following letter from a to f would be read as part of
        // it.
        QTest::newRow("unwrapped line feeds")
            << unwrapped << "Edit"
            << "Ändern" << QByteArray(unwrapped).replace("\"Bearbeiten\"", "\"\xC3\x84ndern\"")
            << "3 translated messages.";

        // One msgid in two contexts, its lines as another tool wrapped them.
        const QByteArray contexts = header
            + "\nmsgctxt \"\"\n\"menu\"\nmsgid \"\"\n\"Open\"\nmsgstr \"Öffnen\"\n"
              "\nmsgctxt \"toolbar\"\nmsgid \"\"\n\"Open\"\nmsgstr \"Auf\"\n";
        // Both entries have the msgid "Open", so the context in the name picks the one to edit.
        // The other one's msgctxt and msgid, wrapped after an empty first string, must stay as
        // they are.
        QTest::newRow("one msgid in two contexts")
            << contexts << "Open @toolbar"
            << "Aufmachen" << QByteArray(contexts).replace("\"Auf\"", "\"Aufmachen\"") << "2 translated messages.";

        // A file that begins with an empty line, ends without a line end, and has CR LF lines.
        const QByteArray blankFirst = "\n" + header + "\nmsgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"";
        // The edited entry is the last one, so its new msgstr line must also end without a line
        // feed.
        QTest::newRow("an empty first line, no line end at the end")
            << blankFirst << "b"
            << "B2" << QByteArray(blankFirst).replace("\"B\"", "\"B2\"") << "2 translated messages.";
        // This replaces real line feeds only. The "\\n" inside the header's strings is a backslash
        // and an n in the file and stays.
        QByteArray crLf = QByteArray(markers).replace("\n", "\r\n");
        QTest::newRow("CR LF") << crLf << "Close"
                               << "Zu" << QByteArray(crLf).replace("\"Schliessen\"", "\"Zu\"")
                               << "2 translated messages, 1 fuzzy translation.";

        // A changed entry gets its msgstr lines as the writer lays them out; its comments stay.
        const QByteArray wrapped = header
            + "\n# note\nmsgid \"Long\"\nmsgstr \"\"\n\"one\\n\"\n\"two\"\n"
              "\nmsgid \"x\"\nmsgstr \"X\"\n";
        // The text has a line feed inside, so the writer puts an empty string after msgstr and
        // then one string per line. The input is laid out the same way, which the test needs: it
        // puts the old text back at the end and expects the input byte for byte, although the
        // entry was written anew twice.
        QTest::newRow("a changed entry's msgstr lines")
            << wrapped << "Long"
            << "eins\nzwei" << QByteArray(wrapped).replace("\"one\\n\"\n\"two\"", "\"eins\\n\"\n\"zwei\"")
            << "2 translated messages.";
    }

    // Edits one translation, saves and compares, then restores the old text and saves again. The
    // second save happens without a reload, so it also shows that the loader can go on from the
    // file it has just written.
    void oneEditChangesOneEntry()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QFETCH(QString, stats);
        const QString path = write(QStringLiteral("%1.po").arg(QTest::currentDataTag()).replace(u' ', u'_'), input);
        const QSharedPointer<Project> project = makeGettextProject();
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadIntoProject(project.data(), package, QStringLiteral("de"), path);
        // A flag line without a blank marks the entry for review.
        if (input.contains("#,fuzzy"))
            QVERIFY(conceptAt(package, QStringLiteral("Open"))->translations()->at(0)->isSourceChanged());

        // The package has the single language "de" and the entry has no plural, so the first
        // translation is the one to edit.
        Translation* translation = conceptAt(package, id)->translations()->at(0);
        // The text is kept as the load decoded it, with real line feeds in place of the escapes,
        // so that restoring it gives the model the value it started with.
        const QString before = translation->text();
        translation->textProperty()->setValueWithoutUndo(text);
        RecordingErrorReporter reporter;
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        QCOMPARE(reporter.warningTexts(), QStringList());
        LX_COMPARE_TEXT(bytesOrMissing(path), expected);
        // The counts show that gettext's own parser reads the saved file as meant, which a
        // comparison of bytes alone does not tell.
        const QString said = statistics(path);
        if (!said.isNull())
            QCOMPARE(said, stats);
        QCOMPARE(formatToolComplaint(path), QString());

        // The text back as it was, the file is too.
        translation->textProperty()->setValueWithoutUndo(before);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        LX_COMPARE_TEXT(bytesOrMissing(path), input);
    }

    // The review flag alone changed: the entry gets its flag line (or loses it), its text and
    // the other entries stay.
    void reviewFlagAloneChangesTheEntry_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray open = "\nmsgid \"Open\"\nmsgstr \"Offen\"\n";
        const QByteArray close = "\n# note\nmsgid \"Close\"\nmsgstr \"Zu\"\n";
        // The new flag line goes below the translator's note and directly above the msgid, written
        // as "#, fuzzy" with a blank.
        QTest::newRow("marked") << header + open + close << "Close" << true
                                << header + open + "\n# note\n#, fuzzy\nmsgid \"Close\"\nmsgstr \"Zu\"\n";
        // Fuzzy is the only flag here, so the whole line goes and no bare "#," remains.
        QTest::newRow("no longer marked") << header + "\n#, fuzzy\nmsgid \"Open\"\nmsgstr \"Offen\"\n" + close << "Open"
                                          << false << header + open + close;
    }
    void reviewFlagAloneChangesTheEntry()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, id);
        QFETCH(bool, fuzzy);
        QFETCH(QByteArray, expected);
        const QString path =
            write(QStringLiteral("flag_%1.po").arg(QTest::currentDataTag()).replace(u' ', u'_'), input);
        const QSharedPointer<Project> project = makeGettextProject();
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadIntoProject(project.data(), package, QStringLiteral("de"), path);
        Translation* translation = conceptAt(package, id)->translations()->at(0);
        // The loaded state must be the opposite of the one to set. Otherwise the save would have
        // nothing to change and the row would prove nothing about the flag.
        QCOMPARE(translation->isSourceChanged(), !fuzzy);
        translation->sourceChangedProperty()->setValueWithoutUndo(fuzzy);
        RecordingErrorReporter reporter;
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        QCOMPARE(reporter.warningTexts(), QStringList());
        LX_COMPARE_TEXT(bytesOrMissing(path), expected);
        QCOMPARE(formatToolComplaint(path), QString());

        // Turning the flag back must undo the edit to the byte, so a line added by the first save
        // is removed and a line removed by it comes back in the same place.
        translation->sourceChangedProperty()->setValueWithoutUndo(!fuzzy);
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        LX_COMPARE_TEXT(bytesOrMissing(path), input);
    }

    // A new entry goes among the file's entries where the order setting places it, set apart
    // by blank lines like the others, with the file's line ends; the others keep their bytes.
    void newEntryGoesAmongTheOthers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray a = "\n# first\nmsgid \"a\"\nmsgstr \"A\"\n";
        const QByteArray c = "\n#: c.c:3\nmsgid \"c\"\nmsgstr \"C\"\n";
        // Builds the entry the writer is expected to produce, blank line first: entry("b") gives
        // msgid "b" and msgstr "B". The test uses the same rule when it gives the new concept its
        // ID in upper case; "0" has no upper case and stays "0". The stated return type makes the
        // result a QByteArray of its own even where Qt's string builder turns + into an expression
        // that refers to temporaries.
        const auto entry = [](const char* id) -> QByteArray {
            return "\nmsgid \"" + QByteArray(id) + "\"\nmsgstr \"" + QByteArray(id).toUpper() + "\"\n";
        };
        // The order column holds an int, and Qt Test wants the streamed type to be the column's,
        // so the enum values are first stored as ints.
        const int alphabetically = EditorConfiguration::Alphabetically;
        const int keepOriginal = EditorConfiguration::KeepOriginal;
        QTest::newRow("alphabetically, between two")
            << header + a + c << alphabetically << "b" << header + a + entry("b") + c;
        QTest::newRow("alphabetically, before the first")
            << header + a + c << alphabetically << "0" << header + entry("0") + a + c;
        // The new entry goes before the first one whose ID sorts after it. With the file's order
        // c, a, that is c, so b comes first although a follows later. The entries already there
        // are not sorted.
        QTest::newRow("alphabetically, in a file of another order")
            << header + c + a << alphabetically << "b" << header + entry("b") + c + a;
        // The same file as above with the original order kept: b lands behind a, which here is the
        // end of the file.
        QTest::newRow("after the ID before it") << header + c + a << keepOriginal << "b" << header + c + a + entry("b");
        QTest::newRow("after the ID before it, CR LF")
            << QByteArray(header + c + a).replace("\n", "\r\n") << keepOriginal << "b"
            << QByteArray(header + c + a + entry("b")).replace("\n", "\r\n");
        // Without its last line feed the file ends in the middle of a line. The save has to end
        // that line first: of the two line feeds expected before the new msgid, one closes the
        // msgstr of c and the other is the blank line.
        QByteArray unended = header + a + c;
        unended.chop(1);
        QTest::newRow("after the last entry, which has no line end")
            << unended << keepOriginal << "d" << unended + "\n" + entry("d");
    }
    void newEntryGoesAmongTheOthers()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, order);
        QFETCH(QString, id);
        QFETCH(QByteArray, expected);
        const QString path = write(QStringLiteral("%1.po").arg(QTest::currentDataTag()).replace(u' ', u'_'), input);
        const QSharedPointer<Project> project = makeGettextProject();
        // The enum value serves as an index into the description's elements, so both must keep the
        // same order. The setting is made before the file is loaded.
        project->editorConfiguration()->translationOrderProperty()->setValueWithoutUndo(
            EditorConfiguration::translationOrderDescription()->elements().at(order));
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadIntoProject(project.data(), package, QStringLiteral("de"), path);
        // The concept is added after the load, so the file has no lines for it and the save must
        // both place it and write it.
        auto* added = addTreeNode<ConceptNode>(project.data(), package, id);
        addTranslation(added, QStringLiteral("de"), QString(), id.toUpper());
        RecordingErrorReporter reporter;
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        QCOMPARE(reporter.warningTexts(), QStringList());
        LX_COMPARE_TEXT(bytesOrMissing(path), expected);
        QCOMPARE(formatToolComplaint(path), QString());
    }

    void pluralWithoutPluralForms_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("expected");
        // An empty string means that no warning may come. Any other text must be contained in the
        // one warning expected.
        QTest::addColumn<QString>("warning");
        // The forms the project shows: those of the rule the file gets.
        QTest::addColumn<int>("forms");

        const QByteArray entries = "\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n"
                                   "\nmsgid \"x\"\nmsgstr \"X\"\n";
        const QByteArray translated =
            QByteArray(entries).replace("msgstr[0] \"\"\nmsgstr[1] \"\"", "msgstr[0] \"eine\"\nmsgstr[1] \"viele\"");
        const QByteArray plainHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        const QByteArray forms = "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";
        // The rule becomes the last line of the header entry. The header's other lines keep their
        // bytes.
        QTest::newRow("a header without Plural-Forms")
            << plainHeader + entries << "de" << plainHeader + forms + translated << QString() << 2;
        // Here the header's string stands on the msgstr line itself. It is not wrapped anew: the
        // rule follows as a continuation line.
        const QByteArray oneLine = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        QTest::newRow("a header of one line")
            << oneLine + entries << "de" << oneLine + forms + translated << QString() << 2;
        // Dropping the first byte removes the blank line, so the file starts with an entry. The
        // save puts a header with the charset and the rule before it. The region in "de-AT" makes
        // no difference to the rule.
        QTest::newRow("no header") << entries.mid(1) << "de-AT" << plainHeader + forms + translated << QString() << 2;
        // The rule added has three forms: every entry with a plural gets them all, the one
        // translated and the one that held msgstr[0] alone, which nobody changed. The one
        // translated has a text for two of them: it is written fuzzy.
        const QByteArray single = "\nmsgid \"%d dir\"\nmsgid_plural \"%d dirs\"\nmsgstr[0] \"\"\n";
        // The rule comes from the project's own function, so the row does not repeat its formula.
        // That it has three forms is checked by the count of 3 and by the msgstr[2] lines.
        const QByteArray three = "\"Plural-Forms: " + gettextPluralForms("ru").toUtf8() + "\\n\"\n";
        // "%d file" ends up with "eine", "viele" and an empty third form, so it is partly filled
        // and gets the mark and the warning. "%d dir" has three empty forms: it is merely
        // untranslated and gets neither.
        QTest::newRow("a language of three forms") << plainHeader + entries + single << "ru"
                                                   << plainHeader + three
                + QByteArray(translated)
                      .replace("msgstr[1] \"viele\"\n", "msgstr[1] \"viele\"\nmsgstr[2] \"\"\n")
                      .replace("\nmsgid \"%d file\"", "\n#, fuzzy\nmsgid \"%d file\"")
                + QByteArray(single).replace("msgstr[0] \"\"\n", "msgstr[0] \"\"\nmsgstr[1] \"\"\nmsgstr[2] \"\"\n")
                                                   << "has texts for some of its plural forms only" << 3;
        // With no rule to add, the header stays as it was, and the texts are still written.
        QTest::newRow("a language of unknown rules")
            << plainHeader + entries << "xx-unknown" << plainHeader + translated
            << "The file holds plural translations, but its header names no plural rule" << 2;
    }

    void pluralWithoutPluralForms()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, language);
        QFETCH(QByteArray, expected);
        QFETCH(QString, warning);
        QFETCH(int, forms);
        const QString path =
            write(QStringLiteral("plural-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'_'), input);
        const QSharedPointer<Project> project = makeGettextProject();
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{language, path}});
        loadIntoProject(project.data(), package, language, path);
        ConceptNode* files = conceptAt(package, QStringLiteral("%d file | %d files"));
        // The count is checked before any save. For "ru" the load already gives three translations
        // although the entry in the file has two msgstr lines. The check also covers the access to
        // the first two forms below.
        QCOMPARE(files->translations()->count(), forms);
        // The translations of a plural stand in the order of their msgstr index, so the first
        // becomes msgstr[0] and the second msgstr[1].
        files->translations()->at(0)->textProperty()->setValueWithoutUndo(QStringLiteral("eine"));
        files->translations()->at(1)->textProperty()->setValueWithoutUndo(QStringLiteral("viele"));
        RecordingErrorReporter reporter;
        project->fileLoader()->saveTranslationFile(project, language, package, &reporter);
        LX_COMPARE_TEXT(bytesOrMissing(path), expected);
        // The tools' verdict is asked only where no warning is expected. One of the rows with a
        // warning leaves a plural without a rule in the header.
        if (warning.isEmpty()) {
            QCOMPARE(reporter.warningTexts(), QStringList());
            QCOMPARE(formatToolComplaint(path), QString());
        } else {
            QCOMPARE(reporter.warningTexts().size(), 1);
            QVERIFY2(reporter.warningTexts().first().contains(warning), qPrintable(reporter.warningTexts().first()));
        }
    }

    // The rows give the text of the second form before that of the first, in the order of the
    // columns. Swapping them would still compile, as both are strings.
    void fuzzyMarkOfPartlyFilledPlural_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("second"); // the text the second form gets
        QTest::addColumn<QString>("first"); // the text the first form gets
        QTest::addColumn<bool>("fuzzyAfter");
        const QByteArray partly = "#, fuzzy\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                  "msgstr[0] \"eine\"\nmsgstr[1] \"\"\n";
        const QByteArray full = QByteArray(partly).replace("msgstr[1] \"\"", "msgstr[1] \"viele\"");
        // The first form gets the text it already has, so filling the second is the only change,
        // and that is enough to remove the mark.
        QTest::newRow("every form filled: the mark goes") << partly << "viele"
                                                          << "eine" << false;
        QTest::newRow("still a form empty: the mark stays") << partly << ""
                                                            << "eins" << true;
        // This entry was fuzzy with both forms filled when it was loaded, so the mark did not come
        // from an empty form. Having all forms filled after the edit is therefore no reason to
        // remove it.
        QTest::newRow("a fuzzy plural of full forms edited: the mark stays") << full << "viele"
                                                                             << "eins" << true;
    }

    // A save writes a partly filled plural fuzzy until each form has its text: filled after a
    // reopen, the mark goes with the save that fills it.
    void fuzzyMarkOfPartlyFilledPlural()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, second);
        QFETCH(QString, first);
        QFETCH(bool, fuzzyAfter);
        const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                  "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";
        const QString path =
            write(QStringLiteral("fuzzy-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'_'), header + before);
        const QSharedPointer<Project> project = makeGettextProject();
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadIntoProject(project.data(), package, QStringLiteral("de"), path);
        ConceptNode* files = conceptAt(package, QStringLiteral("%d file | %d files"));
        files->translations()->at(0)->textProperty()->setValueWithoutUndo(first);
        files->translations()->at(1)->textProperty()->setValueWithoutUndo(second);
        RecordingErrorReporter reporter;
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        const QByteArray written = bytesOrMissing(path);
        // The header has no flag and the file has a single entry, so the flag text anywhere in the
        // file belongs to that entry.
        QCOMPARE(written.contains("#, fuzzy"), fuzzyAfter);
        QVERIFY2(written.contains(QByteArray("msgstr[0] \"" + first.toUtf8() + "\"")), written.constData());
        QCOMPARE(formatToolComplaint(path), QString());
    }

    void lineFeedsOfTheMsgid_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fuzzyAfter");
        QTest::addColumn<bool>("warns");
        const QByteArray ending = "msgid \"Hello\\n\"\nmsgstr \"\"\n";
        const QByteArray starting = "msgid \"\\nHello\"\nmsgstr \"\"\n";
        const QByteArray marked = "#, fuzzy\nmsgid \"Hello\\n\"\nmsgstr \"Hallo\"\n";
        // The msgid ends with a line feed and "Hallo" does not, so the entry is marked and
        // reported.
        QTest::newRow("typed without the msgid's last line feed") << ending << "Hallo" << true << true;
        QTest::newRow("typed with it") << ending << "Hallo\n" << false << false;
        QTest::newRow("typed without the msgid's first line feed") << starting << "Hallo" << true << true;
        // The rule works in both directions: an extra line feed in the translation counts just
        // like a lacking one.
        QTest::newRow("a line feed the msgid has not") << QByteArray("msgid \"Hello\"\nmsgstr \"\"\n") << "Hallo\n"
                                                       << true << true;
        // The loaded "Hallo" lacks the final line feed and is fuzzy. Typing "Hallo\n" makes both
        // ends agree, so the mark goes without a warning.
        QTest::newRow("the mark goes once mended") << marked << "Hallo\n" << false << false;
        // "Hallo!" still lacks the line feed, so the mark stays. The entry was already fuzzy in
        // the file, and the row expects no warning for it.
        QTest::newRow("the mark stays while not") << marked << "Hallo!" << true << false;
    }

    // A translation whose line feeds at its ends disagree with the msgid's is written fuzzy, with
    // a warning naming it: msgfmt -c refuses the whole catalogue otherwise.
    void lineFeedsOfTheMsgid()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, typed);
        QFETCH(bool, fuzzyAfter);
        QFETCH(bool, warns);
        const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        const QString path =
            write(QStringLiteral("ends-%1.po").arg(QTest::currentDataTag()).replace(u' ', u'_'), header + entry);
        const QSharedPointer<Project> project = makeGettextProject();
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadIntoProject(project.data(), package, QStringLiteral("de"), path);
        // The header entry does not become a concept, so the one child is the entry under test. It
        // is taken by position, which spares the test from knowing how a msgid with line feeds is
        // named.
        QCOMPARE(package->children()->count(), 1);
        auto* id = dynamic_cast<ConceptNode*>(package->children()->at(0));
        QVERIFY(id);
        id->translations()->at(0)->textProperty()->setValueWithoutUndo(typed);
        RecordingErrorReporter reporter;
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        const QByteArray written = bytesOrMissing(path);
        QCOMPARE(written.contains("#, fuzzy"), fuzzyAfter);
        // The typed line feed is searched for in its escaped form: "Hallo\n" must stand as one
        // string on the msgstr line, since a line feed at the very end does not make the writer
        // wrap. The text is written as typed even when it is marked; the save does not add the
        // lacking line feed.
        QVERIFY2(written.contains(QByteArray(QByteArray("msgstr \"") + typed.toUtf8().replace("\n", "\\n") + '"')),
                 written.constData());
        // The exact count also catches a second warning for the same entry.
        QCOMPARE(reporter.warningTexts().size(), warns ? 1 : 0);
        if (warns)
            QVERIFY2(reporter.warningTexts().first().contains("does not begin and end with a line break"),
                     qPrintable(reporter.warningTexts().first()));
        QCOMPARE(formatToolComplaint(path), QString());
    }
};

// The tests need no window system, so the main function creates a QCoreApplication. The class is
// declared in a source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_POSplice)
#include "tst_posplice.moc"
