// Real translation files go through the program's own load and save and keep everything
// the user did not change. Each row is a small fixture of one fault: the files on disk, what
// the user does, the bytes each file must hold afterwards and the messages the user must see.
// The rule they share: a file that failed to load, or that was not read this session, is never
// written; an entry the project cannot hold is skipped with a warning while the rest loads; a
// save writes only the files the edit reached, and never over another program's change.

#include "core/datadirectory.h"
#include "support/externaltools.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "loaders/createfileloader.h"
#include "model/collectnodesvisitor.h"
#include "model/editorconfiguration.h"
#include "model/ierrorreporter.h"
#include "model/translationurl.h"
#include "model/translationfilestates.h"
#include "model/treefixture.h"
#include "project/translationloadtools.h"
#include "project/translationsavetools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace treefixture;

namespace {

const QByteArray absent("<absent>");
const QByteArray same("<same>");
const QByteArray any("<any>");

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return absent;
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

using RecordingReporter = RecordingErrorReporter;

/// A reload, as the controller runs it.
bool load(const QSharedPointer<Project>& project, IErrorReporter* reporter)
{
    return TranslationLoadTools(project, reporter).load(project->translationUrlPaths(), true);
}

Translation* findTranslation(Project* project, const QString& language, const QString& id, const QString& pluralForm)
{
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        if (node->treePath().mid(1).join(u'/') == id)
            return node->findTranslation(language, pluralForm);
    }
    return nullptr;
}

QString header(const char* language)
{
    return QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Language: %1\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
        .arg(QString::fromLatin1(language));
}

QByteArray po(const char* language, const QByteArray& entries)
{
    return header(language).toUtf8() + entries;
}

} // namespace

class tst_TranslationFileSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
    }

    void loadAndSave_data();
    void loadAndSave();
};

void tst_TranslationFileSafety::loadAndSave_data()
{
    QTest::addColumn<QString>("framework");
    // One file per language, named after it; absent for a language without a file yet.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("inputs");
    QTest::addColumn<bool>("loads");
    // Between load and save: a file that another program writes (name, and "keep-time" when
    // it gives the file its old modification time back, as cp -p does; bytes) ...
    QTest::addColumn<QStringList>("appearing");
    QTest::addColumn<QByteArray>("appearingBytes");
    // ... and an edit (language, ID below the package, plural form, text).
    QTest::addColumn<QStringList>("edit");
    // Whether the save wrote all the project holds: no file left alone, no edit left out.
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QList<QByteArray>>("expected");
    // Each is part of some reported message (errors and warnings alike).
    QTest::addColumn<QStringList>("messages");

    const QStringList deFr{"de.po", "fr.po"};

    QTest::newRow("po: msgid the project cannot hold is skipped, kept on disk")
        << "gettext" << deFr
        << QList<QByteArray>{po("de", "msgid \"\\n\"\nmsgstr \"\\n\"\n\nmsgid \"b\"\nmsgstr \"B\"\n"),
                             po("fr", "msgid \"b\"\nmsgstr \"Bé\"\n")}
        << true << QStringList() << QByteArray() << QStringList{"de", "b", "", "B2"} << true
        << QList<QByteArray>{po("de", "msgid \"\\n\"\nmsgstr \"\\n\"\n\nmsgid \"b\"\nmsgstr \"B2\"\n"), same}
        << QStringList{"de.po:6: Invalid translation ID", "The entry was skipped"};

    QTest::newRow("po: invalid UTF-8 fails the file, which is not written")
        << "gettext" << deFr
        << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"caf\xE9\"\n"),
                             po("fr", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n")}
        << false << QStringList() << QByteArray() << QStringList{"fr", "b", "", "B2"} << false
        << QList<QByteArray>{same, po("fr", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B2\"\n")}
        << QStringList{"de.po:10: invalid UTF-8", "de.po: Not saved, because it could not be read"};

    QTest::newRow("po: two msgstr refused with file and line, file not written")
        << "gettext" << deFr
        << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"A\"\nmsgstr \"B\"\n"),
                             po("fr", "msgid \"a\"\nmsgstr \"A\"\n")}
        << false << QStringList() << QByteArray() << QStringList() << false << QList<QByteArray>{same, same}
        << QStringList{"de.po:8: Entry has more than one msgstr", "de.po: Not saved"};

    QTest::newRow("po: UTF-16 named, not written")
        << "gettext" << deFr
        << QList<QByteArray>{QByteArray("\xFF\xFEm\0s\0g\0i\0d\0 \0\"\0\"\0\n\0", 20),
                             po("fr", "msgid \"a\"\nmsgstr \"A\"\n")}
        << false << QStringList() << QByteArray() << QStringList() << false << QList<QByteArray>{same, same}
        << QStringList{"de.po: The file is encoded in UTF-16LE", "de.po: Not saved"};

    QTest::newRow("po: a file that appeared after loading is left alone")
        << "gettext" << deFr << QList<QByteArray>{absent, po("fr", "msgid \"a\"\nmsgstr \"A\"\n")} << true
        << QStringList{"de.po"} << po("de", "msgid \"x\"\nmsgstr \"X\"\n") << QStringList() << false
        << QList<QByteArray>{po("de", "msgid \"x\"\nmsgstr \"X\"\n"), same}
        << QStringList{"de.po: Not saved, because it was not read since the project was opened"};

    // One msgid, singular in one language's file and plural in another's: each file keeps its
    // own entry, and a file that has neither gets one entry, not two.
    const QByteArray deSingular = po("de", "msgid \"apple\"\nmsgstr \"Apfel\"\n");
    const QByteArray frPlural =
        po("fr", "msgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"pomme\"\nmsgstr[1] \"pommes\"\n");
    QTest::newRow("po: singular here, plural there, saved unchanged")
        << "gettext" << QStringList{"de.po", "fr.po", "it.po"} << QList<QByteArray>{deSingular, frPlural, po("it", "")}
        << true << QStringList() << QByteArray() << QStringList{"it", "apple", "", "mela"} << true
        << QList<QByteArray>{same, same, po("it", "msgid \"apple\"\nmsgstr \"mela\"\n")}
        << QStringList{"de.po: The msgid \"apple\" is without a plural in de.po and with the plural \"apples\" in "
                       "fr.po"};
    QTest::newRow("po: singular here, plural there, plural text where the file has the singular")
        << "gettext" << QStringList{"de.po", "fr.po"} << QList<QByteArray>{deSingular, frPlural} << true
        << QStringList() << QByteArray() << QStringList{"de", "apple | apples", "", "Äpfel"} << false
        << QList<QByteArray>{same, same}
        << QStringList{"de.po:6: The translation of \"apple\" with the plural \"apples\" was not written",
                       "(the project has it with the plural \"apples\" in fr.po)"};

    // A message one file keeps as obsolete ("#~") while another has it live: gettext refuses
    // a live twin beside the obsolete entry. Only a text given in that language revives it,
    // with its comments and flags.
    const QByteArray deObsolete =
        po("de", "msgid \"a\"\nmsgstr \"A\"\n\n# Notiz\n#, c-format\n#~ msgid \"x %d\"\n#~ msgstr \"X %d alt\"\n");
    const QByteArray frLive = po("fr", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"x %d\"\nmsgstr \"X %d\"\n");
    QTest::newRow("po: obsolete here, live there, no live twin added")
        << "gettext" << deFr << QList<QByteArray>{deObsolete, frLive} << true << QStringList() << QByteArray()
        << QStringList{"de", "a", "", "A2"} << true
        << QList<QByteArray>{QByteArray(deObsolete).replace("msgstr \"A\"", "msgstr \"A2\""), same} << QStringList();
    QTest::newRow("po: obsolete entry revived by a text in its language")
        << "gettext" << deFr << QList<QByteArray>{deObsolete, frLive} << true << QStringList() << QByteArray()
        << QStringList{"de", "x %d", "", "X %d neu"} << true
        << QList<QByteArray>{po("de",
                                "msgid \"a\"\nmsgstr \"A\"\n\n# Notiz\n#, c-format\nmsgid \"x %d\"\nmsgstr "
                                "\"X %d neu\"\n"),
                             same}
        << QStringList();
    QTest::newRow("po: msgid twice warned with both lines")
        << "gettext" << QStringList{"de.po"}
        << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"Eins\"\n\nmsgid \"a\"\nmsgstr \"Zwei\"\n")} << true
        << QStringList() << QByteArray() << QStringList{"de", "a", "", "Zwei"} << true << QList<QByteArray>{same}
        << QStringList{"de.po:9: The msgid \"a\" is in the file more than once (first on line 6)"};
    // Plural forms: Polish has three, German two. The forms of the other language's file are
    // not added to the German one.
    const QByteArray dePlural = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
                                "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                                "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\n"
                                "msgstr[1] \"%d Dateien\"\n";
    const QByteArray plPlural = "msgid \"\"\nmsgstr \"\"\n\"Language: pl\\n\"\n"
                                "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                                "n%100>=20) ? 1 : 2);\\n\"\n\n"
                                "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d plik\"\n"
                                "msgstr[1] \"%d pliki\"\nmsgstr[2] \"%d plików\"\n";
    QTest::newRow("po: plural forms of another language are not added")
        << "gettext" << QStringList{"de.po", "pl.po"} << QList<QByteArray>{dePlural, plPlural} << true << QStringList()
        << QByteArray() << QStringList{"de", "%d file | %d files", "plural", "%d Dateien!"} << true
        << QList<QByteArray>{QByteArray(dePlural).replace("Dateien", "Dateien!"), same} << QStringList();

    // Characters and escapes: every character kept, every escape read as gettext reads it.
    // Wrapped at 79 columns; the second continuation line begins with U+FEFF, where a writer may
    // not break (it joins words). A text of another entry is edited, so that the file is
    // written: the entries nobody changed keep their lines and escapes.
    const QByteArray wrappedStart(
        "msgid \"a\"\nmsgstr \"\xEF\xBB\xBF"
        "A\"\n\n"
        "msgid \"\"\n\"A message long enough that a wrapping writer has to cut it into two lines or \"\n"
        "\"more\"\nmsgstr \"\"\n");
    const QByteArray editedEntry("\nmsgid \"z\"\nmsgstr \"Z\"\n");
    QTest::newRow("po: U+FEFF at the start of a msgstr and of a wrapped line")
        << "gettext" << QStringList{"de.po"}
        << QList<QByteArray>{po("de",
                                wrappedStart
                                    + "\"Eine Meldung, so lang, dass ein Programm, das Zeilen umbricht, sie in \"\n"
                                      "\"\xEF\xBB\xBFzwei Zeilen schneiden muss\"\n"
                                    + editedEntry)}
        << true << QStringList() << QByteArray() << QStringList{"de", "z", "", "Z2"} << true
        << QList<QByteArray>{po("de",
                                wrappedStart
                                    + "\"Eine Meldung, so lang, dass ein Programm, das Zeilen umbricht, sie in \"\n"
                                      "\"\xEF\xBB\xBFzwei Zeilen schneiden muss\"\n"
                                    + QByteArray(editedEntry).replace("Z\"", "Z2\""))}
        << QStringList();
    QTest::newRow("po: hexadecimal and octal escapes read as characters")
        << "gettext" << QStringList{"de.po"}
        << QList<QByteArray>{po("de", "msgid \"\\x41\"\nmsgstr \"\\102\\303\\244\\\\x41\"\n" + editedEntry)} << true
        << QStringList() << QByteArray() << QStringList{"de", "z", "", "Z2"} << true
        << QList<QByteArray>{po("de",
                                "msgid \"\\x41\"\nmsgstr \"\\102\\303\\244\\\\x41\"\n"
                                    + QByteArray(editedEntry).replace("Z\"", "Z2\""))}
        << QStringList();
    QTest::newRow("po: CR LF line ends kept")
        << "gettext" << QStringList{"de.po"}
        << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"A\"\n").replace("\n", "\r\n")} << true << QStringList()
        << QByteArray() << QStringList{"de", "a", "", "A2"} << true
        << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"A2\"\n").replace("\n", "\r\n")} << QStringList();
    QTest::newRow("po: UTF-8 byte-order mark kept")
        << "gettext" << QStringList{"de.po"}
        << QList<QByteArray>{"\xEF\xBB\xBF" + po("de", "msgid \"a\"\nmsgstr \"A\"\n")} << true << QStringList()
        << QByteArray() << QStringList{"de", "a", "", "A2"} << true
        << QList<QByteArray>{"\xEF\xBB\xBF" + po("de", "msgid \"a\"\nmsgstr \"A2\"\n")} << QStringList();

    // The merge of the loader scripts keeps the entry it could not load.
    QTest::newRow("json: key the project cannot hold is skipped, the rest loads")
        << "generic-json" << QStringList{"de.json"} << QList<QByteArray>{"{\n  \" \": \"x\",\n  \"ok\": \"fine\"\n}\n"}
        << true << QStringList() << QByteArray() << QStringList{"de", "ok", "", "good"} << true
        << QList<QByteArray>{"{\n  \" \": \"x\",\n  \"ok\": \"good\"\n}\n"}
        << QStringList{"de.json:2: Invalid translation ID", "The entry was skipped"};
    QTest::newRow("yaml: key the project cannot hold is skipped, named with its line")
        << "generic-yaml" << QStringList{"de.yaml"} << QList<QByteArray>{"# Kopf\nok: fine\n\" \": x\n"} << true
        << QStringList() << QByteArray() << QStringList{"de", "ok", "", "good"} << true
        << QList<QByteArray>{"# Kopf\nok: good\n\" \": x\n"}
        << QStringList{"de.yaml:3: Invalid translation ID", "The entry was skipped"};

    // A key the project file cannot store (an unpaired surrogate) is skipped the same way, so
    // that the project still saves.
    QTest::newRow("json: key with an unpaired surrogate is skipped, the rest loads")
        << "generic-json" << QStringList{"de.json"}
        << QList<QByteArray>{"{\n  \"a\\ud800\": \"x\",\n  \"ok\": \"fine\"\n}\n"} << true << QStringList()
        << QByteArray() << QStringList{"de", "ok", "", "good"} << true
        << QList<QByteArray>{"{\n  \"a\\ud800\": \"x\",\n  \"ok\": \"good\"\n}\n"}
        << QStringList{"de.json:2: Invalid translation ID",
                       "(ID holds a character that the project file cannot store, such as an unpaired surrogate)",
                       "The entry was skipped"};

    QTest::newRow("po: comment with a control character left out of the project, kept in the file")
        << "gettext" << QStringList{"de.po"} << QList<QByteArray>{po("de", "#. bad\x01\nmsgid \"a\"\nmsgstr \"A\"\n")}
        << true << QStringList() << QByteArray() << QStringList{"de", "a", "", "A2"} << true
        << QList<QByteArray>{po("de", "#. bad\x01\nmsgid \"a\"\nmsgstr \"A2\"\n")}
        << QStringList{"de.po:7: The comment of 'a' holds a character that the project file cannot store"};

    // Files of the loader scripts that fail to load are not written either.
    QTest::newRow("json: invalid UTF-8 fails the file, which is not written")
        << "generic-json" << QStringList{"de.json", "fr.json"}
        << QList<QByteArray>{"{\n  \"a\": \"A\",\n  \"b\": \"caf\xE9\"\n}\n", "{\n  \"a\": \"A\"\n}\n"} << false
        << QStringList() << QByteArray() << QStringList{"fr", "a", "", "A2"} << false
        << QList<QByteArray>{same, "{\n  \"a\": \"A2\"\n}\n"}
        << QStringList{"de.json:3: invalid UTF-8", "de.json: Not saved"};
    QTest::newRow("yaml: invalid UTF-8 fails the file, which is not written")
        << "generic-yaml" << QStringList{"de.yaml", "fr.yaml"} << QList<QByteArray>{"a: A\nb: caf\xE9\n", "a: A\n"}
        << false << QStringList() << QByteArray() << QStringList() << false << QList<QByteArray>{same, same}
        << QStringList{"de.yaml:2: invalid UTF-8", "de.yaml: Not saved"};
    QTest::newRow("json: a key twice fails the file, which is not written")
        << "generic-json" << QStringList{"de.json", "fr.json"}
        << QList<QByteArray>{"{\n  \"a\": \"A\",\n  \"a\": \"B\"\n}\n", "{\n  \"a\": \"A\"\n}\n"} << false
        << QStringList() << QByteArray() << QStringList() << false << QList<QByteArray>{same, same}
        << QStringList{"de.json:3: duplicate key \"a\" (first on line 2)", "de.json: Not saved"};
    QTest::newRow("properties: UTF-16 without a mark fails, no keys reach the other file")
        << "prop-files" << QStringList{"de.properties", "en.properties"}
        << QList<QByteArray>{QByteArray("a\0=\0A\0\n\0", 8), "a=A\n"} << false << QStringList() << QByteArray()
        << QStringList() << false << QList<QByteArray>{same, same}
        << QStringList{"de.properties:1: control character U+0000 in a key", "de.properties: Not saved"};

    // The rule holds for every loader: a file its loader refused is not written.
    QTest::newRow("json: broken file not written")
        << "generic-json" << QStringList{"de.json", "fr.json"}
        << QList<QByteArray>{"{\"a\": \"A\",\n\"b\": }\n", "{\"a\": \"A\"}\n"} << false << QStringList() << QByteArray()
        << QStringList{"fr", "a", "", "A2"} << false << QList<QByteArray>{same, "{\"a\": \"A2\"}\n"}
        << QStringList{"de.json: Not saved"};

    // The XML loaders: nesting deeper than the reader takes fails the file, which is not
    // written; a repeated unit id is a warning with both lines, and the file loads.
    const QByteArray xliffHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">\n"
                                 "<file source-language=\"en\" target-language=\"%1\"><body>\n";
    const QByteArray xliffTail = "</body></file></xliff>\n";
    const auto xliff = [&](const char* language, const QByteArray& units) -> QByteArray {
        return QByteArray(xliffHead).replace("%1", language) + units + xliffTail;
    };
    QTest::newRow("xliff: target nested 50000 deep, file not written")
        << "xliff" << QStringList{"de.xlf", "fr.xlf"}
        << QList<QByteArray>{xliff("de",
                                   "<trans-unit id=\"a\"><source>A</source><target>" + QByteArray("<g>").repeated(50000)
                                       + QByteArray("</g>").repeated(50000) + "</target></trans-unit>\n"),
                             xliff("fr", "<trans-unit id=\"a\"><source>A</source><target>Ah</target></trans-unit>\n")}
        << false << QStringList() << QByteArray() << QStringList() << false << QList<QByteArray>{same, any}
        << QStringList{"de.xlf:4: Elements are nested deeper than 256 levels", "de.xlf: Not saved"};
    QTest::newRow("xliff: one unit id twice, warned with both lines")
        << "xliff" << QStringList{"de.xlf"}
        << QList<QByteArray>{xliff("de",
                                   "<trans-unit id=\"a\"><target>Eins</target></trans-unit>\n"
                                   "<trans-unit id=\"a\"><target>Zwei</target></trans-unit>\n")}
        << true << QStringList() << QByteArray() << QStringList{"de", "a", "", "Zwei"} << true << QList<QByteArray>{any}
        << QStringList{"de.xlf:5: The translation unit id 'a' is used more than once (first on line 4)"};
    // Files as the XLIFF 1.2 schema takes them, in a project without a source language: each
    // file is its own template.
    const auto valid = [](const char* language, const QByteArray& units) -> QByteArray {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                          "  <file original=\"m.po\" source-language=\"en\" datatype=\"po\" target-language=\"%1\">\n"
                          "    <body>\n")
                   .replace("%1", language)
            + units + "    </body>\n  </file>\n</xliff>\n";
    };
    const QByteArray unitOne = "      <trans-unit xml:space=\"preserve\" id=\"1\">\n"
                               "        <source>One</source>\n        <target>%1</target>\n      </trans-unit>\n";
    const QByteArray unitTwo =
        "      <trans-unit xml:space=\"preserve\" id=\"2\">\n"
        "        <source>Two  spaced</source>\n        <target>%1</target>\n      </trans-unit>\n";
    // A file gains a unit for an ID it lacks only where the session gave the ID a text in its
    // language: an edit elsewhere in the file adds none (an undo would not take it back).
    const QList<QByteArray> oneFileLacksTwo{
        valid("de", QByteArray(unitOne).replace("%1", "Eins")),
        valid("fr", QByteArray(unitOne).replace("%1", "Un") + QByteArray(unitTwo).replace("%1", "Deux"))};
    QTest::newRow("xliff: a unit one file lacks comes with its source and xml:space")
        << "xliff" << QStringList{"de.xlf", "fr.xlf"} << oneFileLacksTwo << true << QStringList() << QByteArray()
        << QStringList{"de", "2", "", "Zwei"} << true
        << QList<QByteArray>{valid("de",
                                   QByteArray(unitOne).replace("%1", "Eins")
                                       + QByteArray(unitTwo).replace("%1", "Zwei")),
                             same}
        << QStringList();
    QTest::newRow("xliff: an edit of another unit adds no unit one file lacks")
        << "xliff" << QStringList{"de.xlf", "fr.xlf"} << oneFileLacksTwo << true << QStringList() << QByteArray()
        << QStringList{"de", "1", "", "Eins!"} << true
        << QList<QByteArray>{valid("de", QByteArray(unitOne).replace("%1", "Eins!")), same} << QStringList();
    const QByteArray twice = "      <trans-unit id=\"a\">\n        <source>A</source>\n        <target>Eins</target>\n"
                             "      </trans-unit>\n      <trans-unit id=\"b\">\n        <source>B</source>\n"
                             "        <target>Bee</target>\n      </trans-unit>\n      <trans-unit id=\"a\">\n"
                             "        <source>A</source>\n        <target>Zwei</target>\n      </trans-unit>\n";
    QTest::newRow("xliff: one unit id twice, both units stay")
        << "xliff" << QStringList{"de.xlf"} << QList<QByteArray>{valid("de", twice)} << true << QStringList()
        << QByteArray() << QStringList{"de", "b", "", "Biene"} << true
        << QList<QByteArray>{valid("de", QByteArray(twice).replace("Bee", "Biene"))}
        << QStringList{"de.xlf:13: The translation unit id 'a' is used more than once (first on line 5)"};
    QTest::newRow("xliff: an edit of a repeated unit id is refused, naming the lines")
        << "xliff" << QStringList{"de.xlf"} << QList<QByteArray>{valid("de", twice)} << true << QStringList()
        << QByteArray() << QStringList{"de", "a", "", "Drei"} << false << QList<QByteArray>{valid("de", twice)}
        << QStringList{"de.xlf:5: The translation of 'a' was not written: the file has the translation unit id 'a' "
                       "on more than one unit (lines 5, 13)"};
    const QByteArray resxHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";

    // Another program changes a file between the load and the save. The save writes only
    // the files the edit reached, and of those none that changed since it was read: that
    // one stays as the other program left it and is named, whether or not the change kept
    // the file's size and modification time.
    struct Format
    {
        const char* name;
        const char* framework;
        const char* extension;
        std::function<QByteArray(const char* language, const char* text)> file;
    };
    const QList<Format> formats{
        {"po", "gettext", "po",
         [](const char* language, const char* text) -> QByteArray {
             return po(language, "msgid \"a\"\nmsgstr \"" + QByteArray(text) + "\"\n");
         }},
        {"json", "generic-json", "json",
         [](const char*, const char* text) -> QByteArray { return "{\"a\": \"" + QByteArray(text) + "\"}\n"; }},
        {"xliff", "xliff", "xlf",
         [&](const char* language, const char* text) -> QByteArray {
             return xliff(language,
                          "<trans-unit id=\"a\"><source>A</source><target>" + QByteArray(text)
                              + "</target></trans-unit>\n");
         }},
        {"resx", "resx", "resx",
         [&](const char*, const char* text) -> QByteArray {
             return resxHead + "<data name=\"a\"><value>" + QByteArray(text) + "</value></data>\n</root>\n";
         }},
    };
    for (const Format& format : formats) {
        const QString de = QStringLiteral("de.") + QLatin1String(format.extension);
        const QString fr = QStringLiteral("fr.") + QLatin1String(format.extension);
        const QString notSaved =
            de + QStringLiteral(": Not saved, because another program changed it since it was read");
        for (const bool keepTime : {true, false}) {
            QStringList written{de};
            if (keepTime)
                written << QStringLiteral("keep-time");
            QTest::addRow("%s: changed on disk%s, edited, not overwritten", format.name,
                          keepTime ? " keeping size and time" : "")
                << format.framework << QStringList{de} << QList<QByteArray>{format.file("de", "Ah")} << true << written
                << format.file("de", "Oh") << QStringList{"de", "a", "", "Ah2"} << false
                << QList<QByteArray>{format.file("de", "Oh")} << QStringList{notSaved};
        }
        QTest::addRow("%s: changed on disk, grown, edited, not overwritten", format.name)
            << format.framework << QStringList{de} << QList<QByteArray>{format.file("de", "Ah")} << true
            << QStringList{de} << format.file("de", "Other program") << QStringList{"de", "a", "", "Ah2"} << false
            << QList<QByteArray>{format.file("de", "Other program")} << QStringList{notSaved};
        // The edit reaches the French file only (written as its writer lays it out): the German
        // one keeps the other program's text.
        QTest::addRow("%s: changed on disk, not reached by the edit, left alone", format.name)
            << format.framework << QStringList{de, fr}
            << QList<QByteArray>{format.file("de", "Ah"), format.file("fr", "Ah")} << true << QStringList{de}
            << format.file("de", "Other program") << QStringList{"fr", "a", "", "Ah2"} << true
            << QList<QByteArray>{format.file("de", "Other program"), any} << QStringList();
    }
    // A text is loaded with its line separators (U+2028, U+2029, U+FDD0, U+FDD1) made line
    // feeds; where the user did not change it, the file keeps its own characters.
    {
        const QByteArray separator("\xE2\x80\xA8");
        QTest::newRow("json: a line separator in a text left alone stays, the writer's layout")
            << "generic-json" << QStringList{"de.json"}
            << QList<QByteArray>{"{\n  \"a\": \"x" + separator + "y\",\n  \"b\": \"B\"\n}\n"} << true << QStringList()
            << QByteArray() << QStringList{"de", "b", "", "B2"} << true
            << QList<QByteArray>{"{\n  \"a\": \"x" + separator + "y\",\n  \"b\": \"B2\"\n}\n"} << QStringList();
        QTest::newRow("json: escaped line separators in a text left alone stay, another layout")
            << "generic-json" << QStringList{"de.json"}
            << QList<QByteArray>{"{\"a\": \"x\\u2028y\\u2029z\", \"b\": \"B\"}\n"} << true << QStringList()
            << QByteArray() << QStringList{"de", "b", "", "B2"} << true
            << QList<QByteArray>{"{\"a\": \"x\\u2028y\\u2029z\", \"b\": \"B2\"}\n"} << QStringList();
        QTest::newRow("yaml: a line separator in a text left alone stays")
            << "generic-yaml" << QStringList{"de.yaml"} << QList<QByteArray>{"a: \"x\\Ly\"\nb: B\n"} << true
            << QStringList() << QByteArray() << QStringList{"de", "b", "", "B2"} << true
            << QList<QByteArray>{"a: \"x\\Ly\"\nb: B2\n"} << QStringList();
        QTest::newRow("properties: a line separator in a text left alone stays")
            << "prop-files" << QStringList{"de.properties"} << QList<QByteArray>{"a=x\\u2028y\nb=B\n"} << true
            << QStringList() << QByteArray() << QStringList{"de", "b", "", "B2"} << true
            << QList<QByteArray>{"a=x\\u2028y\nb=B2\n"} << QStringList();
        QTest::newRow("po: a line separator in a text left alone stays")
            << "gettext" << QStringList{"de.po"}
            << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"x" + separator + "y\"\n\nmsgid \"b\"\nmsgstr \"B\"\n")}
            << true << QStringList() << QByteArray() << QStringList{"de", "b", "", "B2"} << true
            << QList<QByteArray>{po("de",
                                    "msgid \"a\"\nmsgstr \"x" + separator + "y\"\n\nmsgid \"b\"\nmsgstr \"B2\"\n")}
            << QStringList();
        // An obsolete entry: the file is written again whole.
        const QByteArray obsolete("\n#~ msgid \"o\"\n#~ msgstr \"O\"\n");
        QTest::newRow("po: a line separator in a text left alone stays, the file written whole")
            << "gettext" << QStringList{"de.po"}
            << QList<QByteArray>{po(
                   "de", "msgid \"a\"\nmsgstr \"x" + separator + "y\"\n\nmsgid \"b\"\nmsgstr \"B\"\n" + obsolete)}
            << true << QStringList() << QByteArray() << QStringList{"de", "b", "", "B2"} << true
            << QList<QByteArray>{po(
                   "de", "msgid \"a\"\nmsgstr \"x" + separator + "y\"\n\nmsgid \"b\"\nmsgstr \"B2\"\n" + obsolete)}
            << QStringList();
    }
    // A key another program added is not deleted by a save that does not reach the file.
    QTest::newRow("json: key added by another program kept")
        << "generic-json" << QStringList{"de.json", "fr.json"}
        << QList<QByteArray>{"{\"a\": \"A\"}\n", "{\"a\": \"A\"}\n"} << true << QStringList{"de.json"}
        << QByteArray("{\"a\": \"A\", \"n\": \"N\"}\n") << QStringList{"fr", "a", "", "A2"} << true
        << QList<QByteArray>{"{\"a\": \"A\", \"n\": \"N\"}\n", "{\"a\": \"A2\"}\n"} << QStringList();
    // Unchanged, nothing is written, whatever the project would write there.
    QTest::newRow("po: unchanged save writes no file")
        << "gettext" << QStringList{"de.po"} << QList<QByteArray>{po("de", "msgid \"a\"\nmsgstr \"A\"\n#, fuzzy\n")}
        << true << QStringList() << QByteArray() << QStringList() << true << QList<QByteArray>{same} << QStringList();
    QTest::newRow("resx: value nested 5000 deep, file not written")
        << "resx" << QStringList{"de.resx", "fr.resx"}
        << QList<QByteArray>{resxHead + "<data name=\"a\"><value>" + QByteArray("<b>").repeated(5000)
                                 + QByteArray("</b>").repeated(5000) + "</value></data>\n</root>\n",
                             resxHead + "<data name=\"a\"><value>Ah</value></data>\n</root>\n"}
        << false << QStringList() << QByteArray() << QStringList() << false << QList<QByteArray>{same, any}
        << QStringList{"de.resx:3: Elements are nested deeper than 256 levels", "de.resx: Not saved"};
}

void tst_TranslationFileSafety::loadAndSave()
{
    QFETCH(QString, framework);
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, inputs);
    QFETCH(bool, loads);
    QFETCH(QStringList, appearing);
    QFETCH(QByteArray, appearingBytes);
    QFETCH(QStringList, edit);
    QFETCH(bool, saves);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(QStringList, messages);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSharedPointer<Project> project(new Project(createFileLoader(framework)));
    project->frameworkProperty()->setValueWithoutUndo(framework);
    project->editorConfiguration()->applyFrameworkDefaults(project->frameworkInfo());
    project->editorConfiguration()->setTranslationOrder(EditorConfiguration::KeepOriginal);
    TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));
    QStringList paths;
    // The files the format's own tool takes: a save must leave them so.
    QList<bool> valid;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString language = QFileInfo(names.at(i)).completeBaseName();
        const QString path = dir.filePath(names.at(i));
        paths.append(path);
        addLanguage(project.data(), language);
        if (inputs.at(i) != absent)
            writeBytes(path, inputs.at(i));
        valid.append(inputs.at(i) == absent || formatToolComplaint(path).isEmpty());
        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValueWithoutUndo(language);
        url->setPath(path);
        appendWithoutUndo(package->translationUrls(), url);
    }

    RecordingReporter reporter;
    QCOMPARE(load(project, &reporter), loads);
    if (!appearing.isEmpty()) {
        const QString target = dir.filePath(appearing.first());
        const QDateTime time = QFileInfo(target).lastModified();
        writeBytes(target, appearingBytes);
        if (appearing.contains(QStringLiteral("keep-time"))) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
            file.close();
            QCOMPARE(QFileInfo(target).lastModified(), time);
        }
    }
    if (!edit.isEmpty()) {
        Translation* translation = findTranslation(project.data(), edit.at(0), edit.at(1), edit.at(2));
        QVERIFY2(translation, qPrintable(edit.join(u' ')));
        translation->textProperty()->setValueWithoutUndo(edit.at(3));
    }
    QCOMPARE(TranslationSaveTools(project, &reporter).saveTranslationFiles(), saves);

    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray written = readBytes(paths.at(i));
        if (valid.at(i) && written != absent && written != inputs.at(i)) {
            const QString complaint = formatToolComplaint(paths.at(i));
            QVERIFY2(complaint.isEmpty(), qPrintable(complaint + QString::fromUtf8(written)));
        }
        QByteArray want = expected.at(i);
        if (want == same)
            want = inputs.at(i) == absent && !appearing.isEmpty() ? appearingBytes : inputs.at(i);
        if (want == any)
            continue;
        const QByteArray have = readBytes(paths.at(i));
        QVERIFY2(have == want,
                 qPrintable(names.at(i) + QStringLiteral(":\n") + QString::fromUtf8(have)
                            + QStringLiteral("\nexpected:\n") + QString::fromUtf8(want)));
    }
    // What the project recorded of each file is what the file holds, however the save wrote
    // it (text mode among them): only a file another program wrote since the load differs.
    const TranslationFileStates& states = project->translationFileStates();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::optional<FileContentState> recorded = states.contentState(paths.at(i));
        if (!recorded || (!appearing.isEmpty() && appearing.first() == names.at(i)))
            continue;
        QVERIFY2(*recorded == fileContentState(paths.at(i)), qPrintable(names.at(i)));
    }
    const QString all = (reporter.errorTexts() + reporter.warningTexts()).join(u'\n');
    for (const QString& message : messages)
        QVERIFY2(all.contains(message), qPrintable(message + QStringLiteral(" not among\n") + reporter.describe()));
    if (messages.isEmpty())
        QVERIFY2(all.isEmpty(), qPrintable(reporter.describe()));
    // Failures come as errors, files left alone and entries skipped as warnings.
    for (const QString& warning : reporter.warningTexts())
        QVERIFY(!reporter.errorTexts().contains(warning));
}

QTEST_GUILESS_MAIN(tst_TranslationFileSafety)
#include "tst_translationfilesafety.moc"
