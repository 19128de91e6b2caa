// PO and properties files whose lines end in a CR alone (classic Mac line ends), in CR LF or
// in more than one way, opened, changed and saved through the controller as the main window
// runs it. The file's own tools must read what a save leaves: msgfmt and msgunfmt the PO
// catalogue, Java's rules the properties file. A file whose line ends a save cannot keep is
// not written, and the user is told.

#include "core/datadirectory.h"
#include "loaders/gettext/lineends.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "support/externaltools.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// The texts of a language by ID name (with its plural form after a "|" where it has one).
QMap<QString, QString> textsOf(const QSharedPointer<Project>& project, const QString& language)
{
    QMap<QString, QString> texts;
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        for (int i = 0; i < node->translations()->count(); ++i) {
            const Translation* translation = node->translations()->at(i);
            if (translation->language() != language)
                continue;
            const QString form = translation->pluralForm();
            texts.insert(form.isEmpty() ? node->name() : node->name() + u'|' + form, translation->text());
        }
    }
    return texts;
}

/// The keys and values of a properties file as java.util.Properties.load reads them: a line
/// ends at a LF, a CR LF or a CR alone; an odd number of backslashes at its end continues it.
QMap<QString, QString> javaProperties(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\f'; };
    const auto skipBlanks = [&](const QString& s, qsizetype at) {
        while (at < s.size() && isBlank(s.at(at)))
            ++at;
        return at;
    };
    QMap<QString, QString> result;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString logical = lines.at(n).mid(skipBlanks(lines.at(n), 0));
        if (logical.isEmpty() || logical.startsWith(u'#') || logical.startsWith(u'!'))
            continue;
        const auto continued = [](const QString& s) {
            qsizetype backslashes = 0;
            while (backslashes < s.size() && s.at(s.size() - 1 - backslashes) == u'\\')
                ++backslashes;
            return backslashes % 2 == 1;
        };
        while (continued(logical) && n + 1 < lines.size()) {
            logical.chop(1);
            ++n;
            logical += lines.at(n).mid(skipBlanks(lines.at(n), 0));
        }
        // Unescaped at once; the key ends at the first separator no backslash escapes.
        QString key;
        QString value;
        bool inKey = true;
        for (qsizetype i = 0; i < logical.size(); ++i) {
            QChar c = logical.at(i);
            if (c == u'\\' && i + 1 < logical.size()) {
                const QChar d = logical.at(++i);
                if (d == u'u' && i + 4 < logical.size()) {
                    c = QChar(char16_t(logical.mid(i + 1, 4).toUShort(nullptr, 16)));
                    i += 4;
                } else {
                    c = d == u't' ? u'\t' : d == u'n' ? u'\n' : d == u'r' ? u'\r' : d == u'f' ? u'\f' : d;
                }
            } else if (inKey && (c == u'=' || c == u':' || isBlank(c))) {
                // Blanks after the key may hold the separator; blanks after it are no part of the value.
                inKey = false;
                qsizetype next = skipBlanks(logical, i + 1);
                if (isBlank(c) && next < logical.size() && (logical.at(next) == u'=' || logical.at(next) == u':'))
                    next = skipBlanks(logical, next + 1);
                i = next - 1;
                continue;
            }
            (inKey ? key : value).append(c);
        }
        result.insert(key, value);
    }
    return result;
}

/// The messages of a PO file as msgfmt compiles them and msgunfmt gives them back; an error
/// text where a tool refuses the file.
QString compiledMessages(const QString& poPath)
{
    const QString mo = poPath + QStringLiteral(".mo");
    QString errorText;
    if (!runExternalTool(QStringLiteral("msgfmt"), {QStringLiteral("-o"), mo, poPath}, &errorText))
        return QStringLiteral("<msgfmt: %1>").arg(errorText);
    const QString out = poPath + QStringLiteral(".unpacked");
    if (!runExternalTool(QStringLiteral("msgunfmt"), {QStringLiteral("-o"), out, mo}, &errorText))
        return QStringLiteral("<msgunfmt: %1>").arg(errorText);
    return QString::fromUtf8(readBytes(out));
}

QByteArray withEnds(const QByteArray& lf, const char* ends)
{
    return QByteArray(lf).replace("\n", ends);
}

/// A PO file with a header, a context, plural forms and a string over several lines. No
/// comment: gettext's reader runs a comment on to the next line feed.
const QByteArray poFile = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Language: de\\n\"\n\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                          "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\xC3\x96\x66\x66nen\"\n\n"
                          "msgid \"Save\"\nmsgstr \"Speichern\"\n\n"
                          "msgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"eine Datei\"\n"
                          "msgstr[1] \"%d Dateien\"\n\n"
                          "msgid \"Long\"\nmsgstr \"\"\n\"Zeile eins\\n\"\n\"Zeile zwei\"\n";

/// A properties file with a comment, an escape and a continued line.
const QByteArray propertiesFile = "# Greetings\ngreeting=Hallo\nfarewell=Tsch\\u00fcss\n"
                                  "multi=eins \\\n    zwei\n";

/// What a row changes before the save: a text, the review mark of a text, or a setting the
/// framework's writer reads (each file is then written again, with whatever line ends it keeps).
enum class Edit {
    Text,
    /// The translation is marked as needing review: a PO file gets a "#, fuzzy" line.
    Review,
    /// Whether empty translations are saved, switched.
    SaveEmpty,
    /// The order of the translations in a file, switched to another.
    Order,
    /// The project's file encoding, from ISO-8859-1 to UTF-8.
    Encoding,
};

/// The edit, and for a text or its review mark the ID and the language's text after the edit.
struct Change
{
    Edit edit = Edit::Text;
    QString id;
    QString after;
};

/// What became of the file: its bytes after the save, the texts the project read, and the
/// messages of the open and of the save.
struct Outcome
{
    QByteArray bytes;
    QMap<QString, QString> texts;
    QStringList openMessages;
    QStringList saveMessages;
    /// The save wrote everything: the project is no longer modified.
    bool saved = false;
    QString failure;
};

/// Binds the file (named after its language) to a new project of the framework and saves it;
/// opens that project again as the window opens one, changes it and saves it again.
Outcome openChangeSave(const QString& framework, const QString& name, const QByteArray& input, const Change& change)
{
    Outcome outcome;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QString projectPath = dir.filePath(QStringLiteral("project.lexon"));
    if (!dir.isValid() || !writeBytes(path, input)) {
        outcome.failure = QStringLiteral("no file");
        return outcome;
    }
    const QString language = QFileInfo(name).completeBaseName();
    {
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        if (!controller.newProject(framework).project
            || !controller.addLanguageFiles(QStringLiteral("main"), {language}, {path})
            || !controller.saveProject(projectPath)) {
            outcome.failure =
                QStringLiteral("not bound: ") + (reporter.errorTexts() + reporter.warningTexts()).join(u'\n');
            return outcome;
        }
    }
    RecordingErrorReporter reporter;
    ProjectController controller(&reporter);
    const QSharedPointer<Project> project = controller.loadProject(projectPath);
    if (!project) {
        outcome.failure = QStringLiteral("not opened: ") + reporter.errorTexts().join(u'\n');
        return outcome;
    }
    outcome.openMessages << reporter.errorTexts() << reporter.warningTexts();
    reporter.clear();
    outcome.texts = textsOf(project, language);
    EditorConfiguration* settings = project->editorConfiguration();
    switch (change.edit) {
    case Edit::SaveEmpty:
        settings->saveEmptyTranslationsProperty()->setValue(!settings->saveEmptyTranslationsProperty()->value(),
                                                            QStringLiteral("save empty translations"));
        break;
    case Edit::Order:
        settings->setTranslationOrder(settings->translationOrder() == EditorConfiguration::KeepOriginal
                                          ? EditorConfiguration::Alphabetically
                                          : EditorConfiguration::KeepOriginal);
        break;
    case Edit::Encoding:
        if (project->encoding() != QLatin1String("ISO-8859-1")) {
            outcome.failure = QStringLiteral("read as ") + project->encoding();
            return outcome;
        }
        project->setFileEncoding(QStringLiteral("UTF-8"));
        break;
    case Edit::Text:
    case Edit::Review: {
        Translation* translation = nullptr;
        for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
            if (node->name() == change.id)
                translation = node->findTranslation(language, QString());
        }
        if (!translation) {
            outcome.failure = QStringLiteral("no ID ") + change.id;
            return outcome;
        }
        if (change.edit == Edit::Review)
            translation->setSourceChanged(true, QStringLiteral("needs review"));
        else
            translation->setText(change.after, QStringLiteral("change translation"));
        break;
    }
    }
    // A save that left a file unwritten keeps the project modified.
    outcome.saved = controller.saveProject(projectPath) && !controller.isModified();
    outcome.saveMessages << reporter.errorTexts() << reporter.warningTexts();
    outcome.bytes = readBytes(path);
    return outcome;
}

QString printable(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" <>=\"/!?:;,.()%|#[]$"));
}

const QString notWritten = QStringLiteral("The file was not written: its lines end in more than one way");

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(LineEnds)

class tst_LineEnds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void po_data();
    void po();
    void properties_data();
    void properties();
    void kindOfAFilesLineEnds_data();
    void kindOfAFilesLineEnds();

private:
    static void addColumns();
    /// Checks the outcome's bytes, texts and messages; the outcome for the format's own checks.
    static Outcome check(const QString& framework, const QString& name);
};

void tst_LineEnds::addColumns()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("complete");
    /// What the one message of the save says; none when empty (and the save complete).
    QTest::addColumn<QString>("message");
}

Outcome tst_LineEnds::check(const QString& framework, const QString& name)
{
    QFETCH(QByteArray, input);
    QFETCH(Edit, edit);
    QFETCH(QString, id);
    QFETCH(QString, after);
    QFETCH(QByteArray, expected);
    QFETCH(bool, complete);
    QFETCH(QString, message);
    QFETCH(QStringList, texts);
    const Outcome outcome = openChangeSave(framework, name, input, {edit, id, after});
    [&] {
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QVERIFY2(outcome.openMessages.isEmpty(), qPrintable(outcome.openMessages.join(u'\n')));
        QCOMPARE(QStringList(outcome.texts.values()), texts);
        QVERIFY2(outcome.bytes == expected,
                 qPrintable(
                     QStringLiteral("written:\n%1\nexpected:\n%2").arg(printable(outcome.bytes), printable(expected))));
        QCOMPARE(outcome.saved, complete);
        // A save that leaves the file alone where only its line ends would change tells nothing.
        if (message.isEmpty()) {
            QVERIFY2(outcome.saveMessages.isEmpty(), qPrintable(outcome.saveMessages.join(u'\n')));
        } else {
            QCOMPARE(outcome.saveMessages.size(), 1);
            QVERIFY2(outcome.saveMessages.first().contains(message), qPrintable(outcome.saveMessages.first()));
            QVERIFY2(outcome.saveMessages.first().contains(name), qPrintable(outcome.saveMessages.first()));
        }
    }();
    return outcome;
}

void tst_LineEnds::po_data()
{
    addColumns();
    QTest::addColumn<QStringList>("texts");
    const QStringList texts{"Zeile eins\nZeile zwei", "\u00d6ffnen", "Speichern", "eine Datei", "%d Dateien"};
    const QByteArray edited = QByteArray(poFile).replace("\"Speichern\"", "\"Sichern\"");
    const QByteArray reviewed = QByteArray(poFile).replace("msgid \"Save\"", "#, fuzzy\nmsgid \"Save\"");
    for (const auto& [ends, tag] : {std::pair("\n", "LF"), std::pair("\r\n", "CR LF"), std::pair("\r", "CR")}) {
        QTest::addRow("%s, an edit", tag) << withEnds(poFile, ends) << Edit::Text << "Save"
                                          << "Sichern" << withEnds(edited, ends) << true << QString() << texts;
        // The one setting a PO file's writer reads.
        QTest::addRow("%s, empty translations saved or not", tag)
            << withEnds(poFile, ends) << Edit::SaveEmpty << QString() << QString() << withEnds(poFile, ends) << true
            << QString() << texts;
    }
    QTest::newRow("LF, marked for review")
        << poFile << Edit::Review << "Save" << QString() << reviewed << true << QString() << texts;
    QTest::newRow("CR LF, marked for review") << withEnds(poFile, "\r\n") << Edit::Review << "Save" << QString()
                                              << withEnds(reviewed, "\r\n") << true << QString() << texts;
    // gettext runs a comment line on to the next line feed: the "#, fuzzy" line would swallow
    // the rest of a file without any, so the file gets line feeds, and the user hears why.
    QTest::newRow("CR, marked for review")
        << withEnds(poFile, "\r") << Edit::Review << "Save" << QString() << reviewed << true
        << QStringLiteral("The lines of the file end in line feeds now") << texts;
    // A CR between two entries of a file with line feeds ends a line as well. Each line keeps
    // its line end: the edited entry's as it had it.
    const QByteArray mixed = QByteArray(poFile).replace("\"Speichern\"\n\n", "\"Speichern\"\n\r");
    const QByteArray mixedEdited = QByteArray(mixed).replace("\"Speichern\"", "\"Sichern\"");
    QTest::newRow("a CR among line feeds, an edit") << mixed << Edit::Text << "Save"
                                                    << "Sichern" << mixedEdited << true << QString() << texts;
    QTest::newRow("a CR among line feeds, empty translations saved or not")
        << mixed << Edit::SaveEmpty << QString() << QString() << mixed << true << QString() << texts;
    const QByteArray crLfAndCr = withEnds(poFile, "\r\n").replace("\"Speichern\"\r\n", "\"Speichern\"\r");
    QTest::newRow("CR LF and a CR alone, an edit")
        << crLfAndCr << Edit::Text << "Save"
        << "Sichern" << QByteArray(crLfAndCr).replace("\"Speichern\"", "\"Sichern\"") << true << QString() << texts;
}

void tst_LineEnds::po()
{
    const Outcome outcome = check(QStringLiteral("gettext"), QStringLiteral("de-DE.po"));
    if (QTest::currentTestFailed())
        return;
    // gettext's tools read every entry of what the save left, as of the file expected.
    QFETCH(QByteArray, expected);
    const QString missing = missingProgram({QStringLiteral("msgfmt"), QStringLiteral("msgunfmt")});
    if (!missing.isEmpty())
        LX_REQUIRE_EXTERNAL(qPrintable(missing));
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.po"));
    const QString reference = dir.filePath(QStringLiteral("reference.po"));
    QVERIFY(writeBytes(saved, outcome.bytes));
    QVERIFY(writeBytes(reference, QByteArray(expected).replace("\r\n", "\n").replace('\r', '\n')));
    const QString messages = compiledMessages(saved);
    QVERIFY2(messages.contains(QLatin1String("msgstr[1] \"%d Dateien\"")), qPrintable(messages));
    QCOMPARE(messages, compiledMessages(reference));
}

void tst_LineEnds::properties_data()
{
    addColumns();
    QTest::addColumn<QStringList>("texts");
    const QStringList texts{"Tsch\u00fcss", "Hallo", "eins zwei"};
    const QByteArray edited = QByteArray(propertiesFile).replace("=Hallo", "=Servus");
    // The farewell in the project's encoding, ISO-8859-1, and after a switch to UTF-8.
    const QByteArray latin1 = QByteArray(propertiesFile).replace("\\u00fc", "\xFC");
    const QByteArray utf8 = QByteArray(propertiesFile).replace("\\u00fc", "\xC3\xBC");
    for (const auto& [ends, tag] : {std::pair("\n", "LF"), std::pair("\r\n", "CR LF"), std::pair("\r", "CR")}) {
        QTest::addRow("%s, an edit", tag) << withEnds(propertiesFile, ends) << Edit::Text << "greeting"
                                          << "Servus" << withEnds(edited, ends) << true << QString() << texts;
        // Settings the writer reads: each file is written again, with its line ends.
        QTest::addRow("%s, empty translations saved or not", tag)
            << withEnds(propertiesFile, ends) << Edit::SaveEmpty << QString() << QString()
            << withEnds(propertiesFile, ends) << true << QString() << texts;
        // The program edits these files in place (the order setting is not offered): another
        // order leaves them as they are.
        QTest::addRow("%s, another order", tag)
            << withEnds(propertiesFile, ends) << Edit::Order << QString() << QString() << withEnds(propertiesFile, ends)
            << true << QString() << texts;
        QTest::addRow("%s, another encoding", tag)
            << withEnds(latin1, ends) << Edit::Encoding << QString() << QString() << withEnds(utf8, ends) << true
            << QStringLiteral("was read in ISO-8859-1 and is written in UTF-8 now") << texts;
    }
    const QByteArray mixed = QByteArray(propertiesFile).replace("Hallo\n", "Hallo\r");
    QTest::newRow("a CR among line feeds, an edit") << mixed << Edit::Text << "greeting"
                                                    << "Servus" << mixed << false << notWritten << texts;
    QTest::newRow("a CR among line feeds, empty translations saved or not")
        << mixed << Edit::SaveEmpty << QString() << QString() << mixed << true << QString() << texts;
}

void tst_LineEnds::properties()
{
    const Outcome outcome = check(QStringLiteral("prop-files"), QStringLiteral("de-DE.properties"));
    if (QTest::currentTestFailed())
        return;
    // Java reads the keys of the file the save left, with their texts.
    QFETCH(QByteArray, expected);
    QFETCH(Edit, edit);
    // Java reads a properties file in the encoding it is given, as the project does.
    const auto decoded = [edit](const QByteArray& bytes) {
        return edit == Edit::Encoding ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    };
    const QMap<QString, QString> read = javaProperties(decoded(outcome.bytes));
    QCOMPARE(read, javaProperties(decoded(expected)));
    QCOMPARE(read.value(QStringLiteral("farewell")), QStringLiteral("Tsch\u00fcss"));
    QCOMPARE(read.keys(), (QStringList{"farewell", "greeting", "multi"}));
}

void tst_LineEnds::kindOfAFilesLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LineEnds>("expected");
    QTest::newRow("empty") << QByteArray() << LineEnds::None;
    QTest::newRow("one line") << QByteArray("a") << LineEnds::None;
    QTest::newRow("LF") << QByteArray("a\nb\n") << LineEnds::Lf;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << LineEnds::CrLf;
    QTest::newRow("CR") << QByteArray("a\rb") << LineEnds::Cr;
    QTest::newRow("CR LF and LF") << QByteArray("a\r\nb\n") << LineEnds::Mixed;
    QTest::newRow("CR and LF") << QByteArray("a\rb\n") << LineEnds::Mixed;
    QTest::newRow("LF then CR") << QByteArray("a\n\r") << LineEnds::Mixed;
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\n") << LineEnds::Mixed;
}

void tst_LineEnds::kindOfAFilesLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LineEnds, expected);
    QCOMPARE(lineEndsIn(bytes), expected);
    // What a save that rewrites the lines finds in them.
    QByteArray normalised = bytes;
    QCOMPARE(normaliseLineEnds(&normalised), expected);
}

QTEST_GUILESS_MAIN(tst_LineEnds)
#include "tst_lineends.moc"
