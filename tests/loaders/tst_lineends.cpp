// PO and properties files whose lines end in a CR alone (classic Mac line ends), in CR LF or
// in more than one way, opened, changed and saved through the controller as the main window
// runs it. The file's own tools must read what a save leaves: msgfmt and msgunfmt the PO
// catalogue, Java's rules the properties file. A file whose line ends a save cannot keep is
// not written, and the user is told.

#include "core/datadirectory.h"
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
                inKey = false;
                i = skipBlanks(logical, i);
                if (i < logical.size() && (logical.at(i) == u'=' || logical.at(i) == u':') && !(c == u'=' || c == u':'))
                    ++i;
                i = skipBlanks(logical, i) - 1;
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

/// The ID, the language's text before and after the edit; no ID for a settings change.
struct Change
{
    QString id;
    QString before;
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
    if (change.id.isEmpty()) {
        project->editorConfiguration()->setMachineTranslationContext(QStringLiteral("A manual"));
    } else {
        Translation* translation = nullptr;
        for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
            if (node->name() == change.id)
                translation = node->findTranslation(language, QString());
        }
        if (!translation) {
            outcome.failure = QStringLiteral("no ID ") + change.id;
            return outcome;
        }
        translation->setText(change.after, QStringLiteral("change translation"));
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

private:
    static void addColumns();
    /// Checks the outcome's bytes, texts and messages; the outcome for the format's own checks.
    static Outcome check(const QString& framework, const QString& name);
};

void tst_LineEnds::addColumns()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("id"); // empty: a settings change
    QTest::addColumn<QString>("after");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("complete");
}

Outcome tst_LineEnds::check(const QString& framework, const QString& name)
{
    QFETCH(QByteArray, input);
    QFETCH(QString, id);
    QFETCH(QString, after);
    QFETCH(QByteArray, expected);
    QFETCH(bool, complete);
    QFETCH(QStringList, texts);
    const Outcome outcome = openChangeSave(framework, name, input, {id, QString(), after});
    [&] {
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QVERIFY2(outcome.openMessages.isEmpty(), qPrintable(outcome.openMessages.join(u'\n')));
        QCOMPARE(QStringList(outcome.texts.values()), texts);
        QVERIFY2(outcome.bytes == expected,
                 qPrintable(
                     QStringLiteral("written:\n%1\nexpected:\n%2").arg(printable(outcome.bytes), printable(expected))));
        QCOMPARE(outcome.saved, complete);
        // A save that leaves the file alone where only its line ends would change tells nothing.
        if (complete) {
            QVERIFY2(outcome.saveMessages.isEmpty(), qPrintable(outcome.saveMessages.join(u'\n')));
        } else {
            QCOMPARE(outcome.saveMessages.size(), 1);
            QVERIFY2(outcome.saveMessages.first().contains(notWritten), qPrintable(outcome.saveMessages.first()));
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
    for (const auto& [ends, tag] : {std::pair("\n", "LF"), std::pair("\r\n", "CR LF"), std::pair("\r", "CR")}) {
        QTest::addRow("%s, an edit", tag) << withEnds(poFile, ends) << "Save"
                                          << "Sichern" << withEnds(edited, ends) << true << texts;
        QTest::addRow("%s, a settings change", tag)
            << withEnds(poFile, ends) << QString() << QString() << withEnds(poFile, ends) << true << texts;
    }
    // A CR between two entries of a file with line feeds ends a line as well. No save can keep
    // the file's line ends: it stays as it is.
    const QByteArray mixed = QByteArray(poFile).replace("\"Speichern\"\n\n", "\"Speichern\"\n\r");
    QTest::newRow("a CR among line feeds, an edit") << mixed << "Save"
                                                    << "Sichern" << mixed << false << texts;
    QTest::newRow("a CR among line feeds, a settings change")
        << mixed << QString() << QString() << mixed << true << texts;
    const QByteArray crLfAndCr = withEnds(poFile, "\r\n").replace("\"Speichern\"\r\n", "\"Speichern\"\r");
    QTest::newRow("CR LF and a CR alone, an edit") << crLfAndCr << "Save"
                                                   << "Sichern" << crLfAndCr << false << texts;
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
    for (const auto& [ends, tag] : {std::pair("\n", "LF"), std::pair("\r\n", "CR LF"), std::pair("\r", "CR")}) {
        QTest::addRow("%s, an edit", tag) << withEnds(propertiesFile, ends) << "greeting"
                                          << "Servus" << withEnds(edited, ends) << true << texts;
        QTest::addRow("%s, a settings change", tag) << withEnds(propertiesFile, ends) << QString() << QString()
                                                    << withEnds(propertiesFile, ends) << true << texts;
    }
    const QByteArray mixed = QByteArray(propertiesFile).replace("Hallo\n", "Hallo\r");
    QTest::newRow("a CR among line feeds, an edit") << mixed << "greeting"
                                                    << "Servus" << mixed << false << texts;
    QTest::newRow("a CR among line feeds, a settings change")
        << mixed << QString() << QString() << mixed << true << texts;
}

void tst_LineEnds::properties()
{
    const Outcome outcome = check(QStringLiteral("prop-files"), QStringLiteral("de-DE.properties"));
    if (QTest::currentTestFailed())
        return;
    // Java reads the keys of the file the save left, with their texts.
    QFETCH(QByteArray, expected);
    const QMap<QString, QString> read = javaProperties(QString::fromLatin1(outcome.bytes));
    QCOMPARE(read, javaProperties(QString::fromLatin1(expected)));
    QCOMPARE(read.keys(), (QStringList{"farewell", "greeting", "multi"}));
}

QTEST_GUILESS_MAIN(tst_LineEnds)
#include "tst_lineends.moc"
