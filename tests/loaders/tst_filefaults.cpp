// Translation files that other programs wrote, opened, edited and saved through the
// controller as the main window runs it. Each table is one kind of file the loaders met
// badly: a resource name on two entries, a PO entry with more plural forms than its header
// names, an XML file in UTF-16 or with a byte-order mark, a PO file whose bytes are not in
// the charset its header names. Each row gives the file, the edit, the bytes the file must
// hold after the save and what the user must be told.

#include "core/datadirectory.h"
#include "model/collectnodesvisitor.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// The file, read as a whole; a note when it cannot be read.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

/// An ID's translation, by the ID's name below its package (the last segment of its path
/// for a flat project).
Translation* findTranslation(const QSharedPointer<Project>& project, const QString& language, const QString& id,
                             const QString& pluralForm)
{
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        if (node->treePath().mid(1).join(u'.') == id || node->name() == id)
            return node->findTranslation(language, pluralForm);
    }
    return nullptr;
}

/// What became of one file: its bytes after the save, and the messages of the load and of
/// the save (errors and warnings alike).
struct Outcome
{
    QByteArray bytes;
    QStringList loadMessages;
    QStringList saveMessages;
    bool saved = false;
    /// The project stays modified after the save.
    bool modified = false;
    /// The texts the project read, by "id|plural form".
    QHash<QString, QString> texts;
};

/// Opens a new project of the framework with the file (named after its language) bound to
/// package "main", edits one translation (language, ID, plural form, text) and saves.
Outcome openEditSave(const QString& framework, const QString& name, const QByteArray& input, const QStringList& edit)
{
    Outcome outcome;
    QTemporaryDir dir;
    if (!dir.isValid())
        return outcome;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return outcome;
    file.write(input);
    file.close();

    RecordingErrorReporter reporter;
    ProjectController controller(&reporter);
    const NewProjectResult created = controller.newProject(framework);
    if (!created.project) {
        outcome.loadMessages << QStringLiteral("<no project: %1>").arg(created.error.text());
        return outcome;
    }
    const QString language = QFileInfo(name).completeBaseName();
    if (!controller.addLanguageFiles(QStringLiteral("main"), {language}, {path}))
        outcome.loadMessages << QStringLiteral("<not bound>");
    outcome.loadMessages << reporter.errorTexts() << reporter.warningTexts();
    reporter.clear();
    const QSharedPointer<Project> project = controller.project();
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        for (int i = 0; i < node->translations()->count(); ++i) {
            const Translation* translation = node->translations()->at(i);
            outcome.texts.insert(node->name() + u'|' + translation->pluralForm(), translation->text());
        }
    }
    Translation* translation = findTranslation(project, edit.at(0), edit.at(1), edit.at(2));
    if (!translation) {
        outcome.saveMessages << QStringLiteral("<no translation %1>").arg(edit.join(u' '));
        return outcome;
    }
    translation->setText(edit.at(3), QString());
    outcome.saved = controller.saveProject(dir.filePath(QStringLiteral("project.lexon")));
    outcome.modified = controller.isModified();
    outcome.saveMessages << reporter.errorTexts() << reporter.warningTexts();
    outcome.bytes = readBytes(path);
    return outcome;
}

/// Empty when every expected message is part of one of the messages, else what is missing.
QString missingMessages(const QStringList& messages, const QStringList& expected)
{
    const QString all = messages.join(u'\n');
    QStringList missing;
    for (const QString& message : expected) {
        if (!all.contains(message))
            missing << message;
    }
    if (missing.isEmpty() && (expected.isEmpty() == messages.isEmpty()))
        return QString();
    return QStringLiteral("missing:\n  %1\namong:\n  %2")
        .arg(missing.join(QStringLiteral("\n  ")), messages.join(QStringLiteral("\n  ")));
}

QByteArray utf16(const QByteArray& utf8, QStringEncoder::Encoding encoding, bool byteOrderMark)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder(QString::fromUtf8(utf8));
}

const QStringList none;

} // namespace

class tst_FileFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void resxRepeatedNames_data();
    void resxRepeatedNames();
    void poPluralFormsBeyondHeader_data();
    void poPluralFormsBeyondHeader();
    void xmlEncodingKept_data();
    void xmlEncodingKept();
    void poCharset_data();
    void poCharset();

private:
    /// The columns of every table: the framework, the file's name and bytes, the edit
    /// (language, ID, plural form, text), the bytes after the save and parts of the messages
    /// of the load and of the save.
    static void addColumns();
    static void check();
};

void tst_FileFaults::addColumns()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("edit");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("loadMessages");
    QTest::addColumn<QStringList>("saveMessages");
}

void tst_FileFaults::check()
{
    QFETCH(QString, framework);
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, edit);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, loadMessages);
    QFETCH(QStringList, saveMessages);

    const Outcome outcome = openEditSave(framework, name, input, edit);
    const QString load = missingMessages(outcome.loadMessages, loadMessages);
    QVERIFY2(load.isEmpty(), qPrintable(QStringLiteral("load: ") + load));
    const QString save = missingMessages(outcome.saveMessages, saveMessages);
    QVERIFY2(save.isEmpty(), qPrintable(QStringLiteral("save: ") + save));
    QVERIFY2(outcome.bytes == expected,
             qPrintable(QStringLiteral("written:\n%1\nexpected:\n%2")
                            .arg(QString::fromLatin1(outcome.bytes.toPercentEncoding(" \n<>=\"/!?:;,.()%|")),
                                 QString::fromLatin1(expected.toPercentEncoding(" \n<>=\"/!?:;,.()%|")))));
    // An edit the file refused stays unsaved: the save answers so, and the project stays modified.
    const bool refused = outcome.saveMessages.join(u'\n').contains(QStringLiteral("was not written"));
    QCOMPARE(outcome.saved, !refused);
    QCOMPARE(outcome.modified, refused);
}

void tst_FileFaults::resxRepeatedNames_data()
{
    addColumns();
    const QByteArray twice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                             "  <data name=\"a\">\n    <value>Eins</value>\n  </data>\n"
                             "  <data name=\"b\">\n    <value>Bee</value>\n  </data>\n"
                             "  <data name=\"a\">\n    <value>Zwei</value>\n  </data>\n</root>\n";
    const QStringList warned{"de-DE.resx:9: The resource name 'a' is used more than once (first on line 3)"};
    QTest::newRow("an edit of another name keeps both entries of the name")
        << "resx"
        << "de-DE.resx" << twice << QStringList{"de-DE", "b", "", "Biene"} << QByteArray(twice).replace("Bee", "Biene")
        << warned << none;
    QTest::newRow("an edit of the name is not written, naming both lines")
        << "resx"
        << "de-DE.resx" << twice << QStringList{"de-DE", "a", "", "Drei"} << twice << warned
        << QStringList{"de-DE.resx:3: The translation of 'a' was not written: the file has the resource name 'a' on "
                       "more than one data element (lines 3, 9)"};
    const QByteArray thrice = QByteArray(twice).replace("</root>",
                                                        "  <data name=\"a\">\n    <value>Drei</value>\n"
                                                        "  </data>\n</root>");
    QTest::newRow("a name on three entries, each named")
        << "resx"
        << "de-DE.resx" << thrice << QStringList{"de-DE", "a", "", "Vier"} << thrice
        << QStringList{"de-DE.resx:9: The resource name 'a' is used more than once (first on line 3)",
                       "de-DE.resx:12: The resource name 'a' is used more than once (first on line 3)"}
        << QStringList{"(lines 3, 9, 12)"};
}

void tst_FileFaults::resxRepeatedNames()
{
    check();
}

void tst_FileFaults::poPluralFormsBeyondHeader_data()
{
    addColumns();
    const QByteArray file = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
                            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                            "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                            "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\n"
                            "msgstr[1] \"%d Dateien\"\nmsgstr[2] \"%d Dateien (alt)\"\n\n"
                            "msgid \"a\"\nmsgstr \"A\"\n";
    const QStringList warned{"de-DE.po:7: The msgid \"%d file\" has 3 plural forms, more than the 2 that the header "
                             "names (nplurals=2)"};
    QTest::newRow("an edit of another message is written")
        << "gettext"
        << "de-DE.po" << file << QStringList{"de-DE", "a", "", "A2"}
        << QByteArray(file).replace("msgstr \"A\"", "msgstr \"A2\"") << warned << none;
    QTest::newRow("an edit of a form the header names is written, the form beyond stays")
        << "gettext"
        << "de-DE.po" << file << QStringList{"de-DE", "%d file | %d files", "plural 1", "%d Dateien!"}
        << QByteArray(file).replace("\"%d Dateien\"", "\"%d Dateien!\"") << warned << none;
    QTest::newRow("an edit of the form beyond is not written, naming the line")
        << "gettext"
        << "de-DE.po" << file << QStringList{"de-DE", "%d file | %d files", "plural 2", "neu"} << file << warned
        << QStringList{"de-DE.po:7: The translation of \"%d file\" in plural form 2 was not written: the header of "
                       "this file names 2 plural forms"};
    const QByteArray japanese = "msgid \"\"\nmsgstr \"\"\n\"Language: ja\\n\"\n"
                                "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\"Plural-Forms: nplurals=1; plural=0;\\n\"\n\n"
                                "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d\"\n"
                                "msgstr[1] \"%d!\"\n\nmsgid \"a\"\nmsgstr \"A\"\n";
    QTest::newRow("one form named, an emptied message keeps the form beyond")
        << "gettext"
        << "ja-JP.po" << japanese << QStringList{"ja-JP", "%d file | %d files", "", ""}
        << QByteArray(japanese).replace("msgstr[0] \"%d\"", "msgstr[0] \"\"")
        << QStringList{"ja-JP.po:7: The msgid \"%d file\" has 2 plural forms, more than the 1 that the header names"}
        << none;
}

void tst_FileFaults::poPluralFormsBeyondHeader()
{
    check();
}

void tst_FileFaults::xmlEncodingKept_data()
{
    addColumns();
    const QByteArray xliff =
        "<?xml version=\"1.0\" encoding=\"%1\"?>\n"
        "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
        "  <file original=\"m.po\" source-language=\"en\" datatype=\"po\" target-language=\"de-DE\">\n"
        "    <body>\n      <trans-unit id=\"a\">\n        <source>A</source>\n"
        "        <target>%2</target>\n      </trans-unit>\n    </body>\n  </file>\n</xliff>\n";
    const QByteArray resx = "<?xml version=\"1.0\" encoding=\"%1\"?>\n<root>\n  <data name=\"a\">\n"
                            "    <value>%2</value>\n  </data>\n</root>\n";
    const auto fill = [](QByteArray text, const char* encoding, const char* value) -> QByteArray {
        return text.replace("%1", encoding).replace("%2", value);
    };
    const QStringList edit{"de-DE", "a", "", "Äh"};
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("xliff: UTF-8 with a byte-order mark") << "xliff"
                                                         << "de-DE.xlf" << mark + fill(xliff, "UTF-8", "Ah") << edit
                                                         << mark + fill(xliff, "UTF-8", "\xC3\x84h") << none << none;
    QTest::newRow("resx: UTF-8 with a byte-order mark") << "resx"
                                                        << "de-DE.resx" << mark + fill(resx, "UTF-8", "Ah") << edit
                                                        << mark + fill(resx, "UTF-8", "\xC3\x84h") << none << none;
    QTest::newRow("resx: UTF-8 with a byte-order mark and CR LF")
        << "resx"
        << "de-DE.resx" << mark + fill(resx, "UTF-8", "Ah").replace("\n", "\r\n") << edit
        << mark + fill(resx, "UTF-8", "\xC3\x84h").replace("\n", "\r\n") << none << none;
    for (const bool littleEndian : {true, false}) {
        const QStringEncoder::Encoding encoding =
            littleEndian ? QStringEncoder::Encoding::Utf16LE : QStringEncoder::Encoding::Utf16BE;
        const char* order = littleEndian ? "LE" : "BE";
        QTest::addRow("xliff: UTF-16%s with a byte-order mark", order)
            << "xliff"
            << "de-DE.xlf" << utf16(fill(xliff, "UTF-16", "Ah"), encoding, true) << edit
            << utf16(fill(xliff, "UTF-16", "\xC3\x84h"), encoding, true) << none << none;
        QTest::addRow("resx: UTF-16%s with a byte-order mark", order)
            << "resx"
            << "de-DE.resx" << utf16(fill(resx, "utf-16", "Ah"), encoding, true) << edit
            << utf16(fill(resx, "utf-16", "\xC3\x84h"), encoding, true) << none << none;
    }
    QTest::newRow("resx: UTF-16LE without a mark, CR LF")
        << "resx"
        << "de-DE.resx"
        << utf16(fill(resx, "UTF-16LE", "Ah").replace("\n", "\r\n"), QStringEncoder::Encoding::Utf16LE, false) << edit
        << utf16(fill(resx, "UTF-16LE", "\xC3\x84h").replace("\n", "\r\n"), QStringEncoder::Encoding::Utf16LE, false)
        << none << none;
}

void tst_FileFaults::xmlEncodingKept()
{
    check();
}

void tst_FileFaults::poCharset_data()
{
    addColumns();
    QTest::addColumn<QString>("readId");
    QTest::addColumn<QString>("readText");
    const auto po = [](const char* charset, const QByteArray& entries) -> QByteArray {
        return QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"Content-Type: text/plain; charset=")
            + charset + "\\n\"\n\n" + entries;
    };
    // Wrapped at 79 columns: the string of "long" is cut after its last blank that fits.
    const QByteArray wrapped = "msgid \"long\"\nmsgstr \"\"\n"
                               "\"Ein langer Text, der umbrochen wurde, weil er breiter ist als eine Zeile, die \"\n"
                               "\"passt.\"\n\n";
    // "Å" is C3 85 in UTF-8: read as ISO-8859-1, a character U+0085 after another.
    const QByteArray utf8Entries =
        wrapped + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"\xC3\x85ngstr\xC3\xB6m\"\n";
    QTest::newRow("UTF-8 bytes under an ISO-8859-1 header: read and written as UTF-8, the header follows")
        << "gettext"
        << "de-DE.po" << po("ISO-8859-1", utf8Entries) << QStringList{"de-DE", "a", "", "\xC3\x84"}
        << po("UTF-8", QByteArray(utf8Entries).replace("msgstr \"A\"", "msgstr \"\xC3\x84\""))
        << QStringList{"de-DE.po:1: The header names the charset ISO-8859-1, but the file's bytes are UTF-8"}
        << QStringList{"The header of 'de-DE.po' named the charset ISO-8859-1, but the file is written in UTF-8"} << "b"
        << QString::fromUtf8("\xC3\x85ngstr\xC3\xB6m");
    // NEL is text in a PO file: its lines end at line feeds only.
    const QByteArray separators = wrapped + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"x\xC2\x85y.\"\n";
    QTest::newRow("UTF-8: NEL stays inside its line")
        << "gettext"
        << "de-DE.po" << po("UTF-8", separators) << QStringList{"de-DE", "a", "", "A2"}
        << po("UTF-8", QByteArray(separators).replace("msgstr \"A\"", "msgstr \"A2\"")) << none << none << "b"
        << QString::fromUtf8("x\xC2\x85y.");
    // A file really in ISO-8859-1 (its "é" is no UTF-8) keeps its charset; its byte 0x85 is
    // a character there, and not a line end either.
    const QByteArray latin1 = wrapped + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"caf\xE9\x85 fin\"\n";
    QTest::newRow("ISO-8859-1 with the byte 0x85: kept, not cut")
        << "gettext"
        << "de-DE.po" << po("ISO-8859-1", latin1) << QStringList{"de-DE", "a", "", "\xC3\x84"}
        << po("ISO-8859-1", QByteArray(latin1).replace("msgstr \"A\"", "msgstr \"\xC4\"")) << none << none << "b"
        << QString::fromUtf8("caf\xC3\xA9\xC2\x85 fin");
}

void tst_FileFaults::poCharset()
{
    check();
    QFETCH(QString, framework);
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, edit);
    QFETCH(QString, readId);
    QFETCH(QString, readText);
    const Outcome outcome = openEditSave(framework, name, input, edit);
    QCOMPARE(outcome.texts.value(readId + u'|'), readText);
}

QTEST_GUILESS_MAIN(tst_FileFaults)
#include "tst_filefaults.moc"
