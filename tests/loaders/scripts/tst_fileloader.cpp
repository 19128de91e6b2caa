// The script loader: files read and written as scripts expect them, and the loader's
// own rules on top of the script calls, driven with fixture scripts.

#include "support/filecompare.h"
#include "core/error.h"
#include "core/gjsengine.h"
#include "core/datadirectory.h"
#include "loaders/createfileloader.h"
#include "loaders/scripts/fileloader.h"
#include "model/iframeworkinfo.h"
#include "model/itranslationsconsumer.h"
#include "model/lexonerror.h"
#include "model/translationimporterobject.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace {

using testsupport::bytesOrMissing;

QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/loaderscript/") + name;
}

// Replaces what the file held before, so tests can reuse one name for several rows. The directory
// must already exist.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Copies a script array into a string list. A value without a `length`, such as undefined, counts
// as length 0 and gives an empty list.
QStringList stringList(const QJSValue& array)
{
    QStringList list;
    const int length = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(array.property(quint32(i)).toString());
    return list;
}

// Logs translations and the file format in one list, so a test can check their order as well as
// their content. The other reports, and a translation's plural form, leave no trace in it.
struct Consumer : ITranslationsConsumer
{
    QStringList calls;
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override { }
    void addTranslation(const QStringList& path, const QString& language, const QString&, const QString& text) override
    {
        // The three values are filled in by one arg() call, so a "%2" inside a path or a text
        // stays as it is. Path a, b, c with text x in German gives "a/b/c [de] x".
        calls.append(QStringLiteral("%1 [%2] %3").arg(path.join(QLatin1Char('/')), language, text));
    }
    void setDescription(const QStringList&, const QString&) override { }
    void setComment(const QStringList&, const QString&) override { }
    void setParameters(const QStringList&, const Parameters&) override { }
    void setSourceChanged(const QStringList&) override { }
    void setFileFormat(const QString& format) override { calls.append(QStringLiteral("format ") + format); }
    void proposeAsSourceLanguage(const QString&) override { }
};

// The message handler is a plain function and can capture nothing, so the list it fills lives in a
// function static.
QStringList& compilerWarnings()
{
    static QStringList warnings;
    return warnings;
}

// Stands in for the whole message handler while installed: messages of other categories are
// dropped, not passed on to the previous handler.
void collectCompilerWarning(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The bundled third-party modules are generated as they come.
    if (context.category && QByteArray(context.category).startsWith("qt.qml.compiler")
        && !message.contains(QLatin1String("/fileio/vendor/")))
        compilerWarnings().append(message);
}

// The encoder writes no byte-order mark by default, which is why rows that need one put FF FE or
// FE FF in front themselves.
QByteArray utf16(QStringView text, bool bigEndian)
{
    return QStringEncoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE).encode(text);
}

} // namespace

// A function with a `_data` partner runs once per row of the table the partner builds, fetching
// the columns by name. The functions share one temporary directory and two process-wide settings,
// the data directory and the logging rules, so a test sets the data directory it needs before it
// creates a loader by id.
class tst_FileLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Silences the script compiler except for critical messages. everyShippedScriptLoads()
        // changes these rules for its own run and puts the same ones back.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        // When this fails, Qt Test runs none of the test functions, which would have nowhere to
        // put their files.
        QVERIFY(m_dir.isValid());
    }

    void readingGivesLineFeeds_data()
    {
        // `bytes` is the file on disk, `encoding` the name handed to the loader, `text` what the
        // script should get. A null encoding leaves the choice to the loader, and these rows
        // expect UTF-8 unless a mark says otherwise.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QByteArray("a=1\r\nb=2\r\n") << QString() << QStringLiteral("a=1\nb=2\n");
        // A CR alone ends a line as Java's properties and YAML read it.
        QTest::newRow("CR alone") << QByteArray("a=1\rb=2\r") << QString() << QStringLiteral("a=1\nb=2\n");
        // Three line ends of three kinds: the CR after x, the LF after y and the closing CR LF
        // become one LF each, so the last pair must not turn into two.
        QTest::newRow("a CR alone among line feeds")
            << QByteArray("a=x\ry\n\r\n") << QString() << QStringLiteral("a=x\ny\n\n");
        // The mark is consumed by the decoding and must not reach the script as a U+FEFF in front
        // of the first key.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFk=v") << QString() << QStringLiteral("k=v");
        QTest::newRow("Latin-1") << QByteArray("k=Gr\xFC\xDF") << QStringLiteral("ISO-8859-1")
                                 << QStringLiteral("k=Grüß");
        QTest::newRow("UTF-8 by name") << QByteArray("k=Gr\xC3\xBC\xC3\x9F") << QStringLiteral("UTF-8")
                                       << QStringLiteral("k=Grüß");
        // Every byte is the code point of its value, by any of the names of Latin-1.
        QByteArray everyByte;
        QString everyCode;
        for (int b = 1; b < 256; ++b) {
            // CR is left out because reading turns it into LF, so it would not come back as its
            // own code point. LF passes unchanged and stays in.
            if (b == '\r')
                continue;
            everyByte.append(char(b));
            everyCode.append(QChar(char16_t(b)));
        }
        for (const char* name : {"ISO-8859-1", "latin1", "ISO_8859-1"})
            QTest::newRow(qPrintable(QStringLiteral("every byte, %1").arg(QLatin1String(name))))
                << everyByte << QString::fromLatin1(name) << everyCode;
        // Byte 80 is the euro sign in Windows-1252 but the control character U+0080 in Latin-1, so
        // the row tells the two decoders apart.
        QTest::newRow("Windows-1252 is not Latin-1")
            << QByteArray("k=\x80") << QStringLiteral("windows-1252") << QStringLiteral("k=€");
        // C3 BC is one ü in UTF-8; taken as Latin-1, as the name asks, it would come out as two
        // characters.
        QTest::newRow("a UTF-8 mark outweighs Latin-1")
            << QByteArray("\xEF\xBB\xBFk=\xC3\xBC") << QStringLiteral("ISO-8859-1") << QStringLiteral("k=ü");
        // In UTF-16LE a CR LF is the bytes 0D 00 0A 00, so a search for 0D 0A in the raw bytes
        // would miss it. The mark also has to win over the Latin-1 name, as the euro sign shows.
        QTest::newRow("UTF-16LE with its mark") << (QByteArray("\xFF\xFE") + utf16(u"k=€\r\nb=2", false))
                                                << QStringLiteral("ISO-8859-1") << QStringLiteral("k=€\nb=2");
        QTest::newRow("UTF-16BE with its mark")
            << (QByteArray("\xFE\xFF") + utf16(u"k=€", true)) << QString() << QStringLiteral("k=€");
    }

    // Bytes that are no text of the file's encoding fail the read, naming the file and the
    // line, instead of reaching the script as U+FFFD that a save would write back.
    void invalidBytesFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        // A line of -1 is expected where the whole file is refused and no single line is to blame.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("Latin-1 byte in UTF-8")
            << QByteArray("a=1\nb=Gr\xFC\xDF\n") << QString() << 2 << QStringLiteral("invalid UTF-8");
        QTest::newRow("after a UTF-8 mark") << QByteArray("\xEF\xBB\xBF\n\n\xC3") << QStringLiteral("ISO-8859-1") << 3
                                            << QStringLiteral("invalid UTF-8");
        // C0 AF spells "/" in two bytes where one is enough, a form that UTF-8 forbids.
        QTest::newRow("overlong form") << QByteArray("k=\xC0\xAF") << QStringLiteral("UTF-8") << 1
                                       << QStringLiteral("invalid UTF-8");
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 may not encode.
        QTest::newRow("encoded surrogate")
            << QByteArray("k=\xED\xA0\x80") << QString() << 1 << QStringLiteral("invalid UTF-8");
        // The array is built from a C string and so ends before the NUL: three bytes remain, the
        // mark and a single k, which is half a UTF-16 unit.
        QTest::newRow("UTF-16 cut in half")
            << QByteArray("\xFF\xFEk\0=") << QString() << -1 << QStringLiteral("not valid UTF-16 text");
        // The size is given because the NUL bytes would otherwise end the array early. The UTF-32
        // mark starts with the UTF-16LE mark FF FE, so the loader has to tell them apart by the
        // two zero bytes that follow.
        QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0k\0\0\0", 8) << QString() << -1
                                << QStringLiteral("UTF-32 text is not supported");
    }

    // Expects an exception for the row's bytes and checks the file, the line and part of the text
    // it carries. A read that succeeds ends the test at the QFAIL.
    void invalidBytesFailTheRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(int, line);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(QStringLiteral("invalid.txt"));
        put(path, bytes);
        try {
            FileLoader::readFileForScript(path, encoding);
            QFAIL("the read succeeded");
        } catch (const Error& error) {
            QCOMPARE(error.fileName(), path);
            QCOMPARE(error.lineNumber(), line);
            QVERIFY2(error.text().contains(message), qPrintable(error.text()));
        }
    }

    void readingGivesLineFeeds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        const QString path = m_dir.filePath(QStringLiteral("read.txt"));
        put(path, bytes);
        QCOMPARE(FileLoader::readFileForScript(path, encoding), text);
    }

    // An unknown encoding name must fail even though the content is plain ASCII that a fallback
    // would read correctly; a file that does not exist must throw rather than give an empty text.
    void readingFailures()
    {
        const QString path = m_dir.filePath(QStringLiteral("read-failure.txt"));
        put(path, "k=v");
        QVERIFY_THROWS_EXCEPTION(Error, FileLoader::readFileForScript(path, QStringLiteral("no-such-charset")));
        QVERIFY_THROWS_EXCEPTION(Error,
                                 FileLoader::readFileForScript(m_dir.filePath(QStringLiteral("absent")), QString()));
    }

    void writing_data()
    {
        // `before` is what the file holds when the save begins and `after` what it should hold
        // then. The script's text uses LF throughout, so other line ends in `after` can only come
        // from the old file.
        QTest::addColumn<QByteArray>("before"); // "<missing>": no file
        QTest::addColumn<QString>("text"); // "<null>": a null text
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("null text writes nothing")
            << QByteArray("<missing>") << "<null>" << QString() << QByteArray("<missing>");
        QTest::newRow("null text keeps the old file")
            << QByteArray("old") << "<null>" << QString() << QByteArray("old");
        QTest::newRow("empty text writes an empty file") << QByteArray("old") << "" << QString() << QByteArray();
        QTest::newRow("new file gets LF") << QByteArray("<missing>") << "a\nb\n" << QString() << QByteArray("a\nb\n");
        // The old file decides the line ends: x and y ended in CR LF, so both LFs of the new text
        // are written as CR LF.
        QTest::newRow("CR LF file keeps CR LF") << QByteArray("x\r\ny\r\n") << "a\nb\n"
                                                << QString() << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF file stays LF") << QByteArray("x\ny\n") << "a\nb\n" << QString() << QByteArray("a\nb\n");
        QTest::newRow("CR file keeps CR") << QByteArray("x\ry\r") << "a\nb\n" << QString() << QByteArray("a\rb\r");
        // An old file without a line end gives nothing to follow, so it is treated like a new one.
        QTest::newRow("a file of one line gets LF") << QByteArray("x") << "a\nb\n" << QString() << QByteArray("a\nb\n");
        // The old file's mark decides the encoding as well. Latin-1 has no euro sign, so the save
        // would fail if the named encoding were used.
        QTest::newRow("UTF-16 with CR stays so") << (QByteArray("\xFE\xFF") + utf16(u"x\r", true)) << "k=€\n"
                                                 << "ISO-8859-1" << (QByteArray("\xFE\xFF") + utf16(u"k=€\r", true));
        QTest::newRow("Latin-1") << QByteArray("<missing>") << "k=Grüß"
                                 << "ISO-8859-1" << QByteArray("k=Gr\xFC\xDF");
        QTest::newRow("UTF-8 without BOM")
            << QByteArray("<missing>") << "k=€" << QString() << QByteArray("k=\xE2\x82\xAC");
        // With the mark kept, ü is written as C3 BC; the named Latin-1 would give the single byte
        // FC.
        QTest::newRow("a UTF-8 mark stays") << QByteArray("\xEF\xBB\xBFx\n") << "k=ü\n"
                                            << "ISO-8859-1" << QByteArray("\xEF\xBB\xBFk=\xC3\xBC\n");
        QTest::newRow("UTF-16 stays UTF-16 with CR LF")
            << (QByteArray("\xFF\xFE") + utf16(u"x\r\n", false)) << "k=€\n"
            << "ISO-8859-1" << (QByteArray("\xFF\xFE") + utf16(u"k=€\r\n", false));
    }

    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);
        QFETCH(QString, encoding);
        QFETCH(QByteArray, after);
        // The row's tag names the file, so rows do not see each other's output and a "<missing>"
        // row really starts without a file.
        const QString path = m_dir.filePath(QStringLiteral("write/%1.txt").arg(QTest::currentDataTag()));
        if (before != "<missing>") {
            QDir().mkpath(QFileInfo(path).path());
            put(path, before);
        }
        // A null text and an empty one mean different things here: null leaves the disk alone,
        // while "" replaces the content with nothing. The marker keeps the two apart in the table.
        FileLoader::writeSavedFile(path, text == QLatin1String("<null>") ? QString() : text, encoding);
        QCOMPARE(bytesOrMissing(path), after);
    }

    void writingFailuresKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("message");
        // Serves twice, as the content put in place before the save and as the content expected
        // after the failure.
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("text the encoding cannot hold") << "k=€"
                                                       << "ISO-8859-1"
                                                       << "cannot represent" << QByteArray("old");
        QTest::newRow("unknown encoding") << "k=v"
                                          << "no-such-charset"
                                          << "Unknown encoding 'no-such-charset'" << QByteArray("old");
        // The lines of such a file would all get one kind of line end.
        for (const char* old : {"a=1\nb=2\r\n", "a=1\r\nb=2\r", "a=1\rb=2\n"})
            QTest::addRow("mixed line ends %s", QByteArray(old).toPercentEncoding().constData())
                << "a=1\nb=2\n"
                << QString() << "its lines end in more than one way" << QByteArray(old);
    }

    // A save that fails must throw an error naming the file and leave the old bytes as they were.
    // Hence the encoding and the line ends have to be settled before the old content is given up.
    void writingFailuresKeepTheOldFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoding);
        QFETCH(QString, message);
        QFETCH(QByteArray, old);
        const QString path = m_dir.filePath(QStringLiteral("kept.txt"));
        put(path, old);
        try {
            FileLoader::writeSavedFile(path, text, encoding);
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QCOMPARE(e.fileName(), path);
        }
        QCOMPARE(bytesOrMissing(path), old);
    }

    void inspection_data()
    {
        QTest::addColumn<QString>("answer"); // script expression for inspectFile's result
        // True in these rows, since even an answer of the wrong type counts as an inspected file.
        // The false result belongs to a script that throws, as inspectionFailures() shows.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("result"); // source, target, format, text ids
        // The parentheses make the braces an object literal; without them the script engine would
        // read a block. The codes are normalised on the way out: en_us becomes en-US, and de gains
        // a region as de-DE.
        QTest::newRow("languages normalised")
            << "({ sourceLanguage: 'en_us', targetLanguage: 'de', format: 'nested', idType: 'text' })" << true
            << QStringList{"en-US", "de-DE", "nested", "true"};
        // An unknown language comes back empty rather than as written, a missing format is empty
        // too, and idType is compared with case, so TEXT does not switch text ids on.
        QTest::newRow("unknown language and TEXT")
            << "({ targetLanguage: 'xx-nowhere', idType: 'TEXT' })" << true << QStringList{"", "", "", "false"};
        QTest::newRow("not an object") << "'de'" << true << QStringList{"", "", "", "false"};
    }

    // Plants the row's answer in the fixture script and checks how the loader turns it into its
    // four output values.
    void inspection()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(QStringList, result);
        FileLoader loader;
        loader.loadScript(fixture(QStringLiteral("recorder.mjs")));
        // The fixture answers a call with what stands under the call's name in `fileio.result`.
        // The answer is evaluated in the loader's own engine because a script object cannot be
        // used in another engine.
        loader.script()
            .fileio()
            .property(QStringLiteral("result"))
            .setProperty(QStringLiteral("inspectFile"), loader.script().engine().evaluate(answer));
        const QString path = m_dir.filePath(QStringLiteral("inspect.json"));
        put(path, "{}");
        QString source, target, format;
        bool textIds = false;
        QCOMPARE(loader.inspectTranslationFile(path, QString(), source, target, format, textIds), ok);
        // The four outputs are compared as one list, so a single check covers them together, with
        // the flag spelled out as text.
        QCOMPARE((QStringList{source, target, format, textIds ? QStringLiteral("true") : QStringLiteral("false")}),
                 result);
    }

    void inspectionFailures()
    {
        FileLoader loader;
        loader.loadScript(fixture(QStringLiteral("recorder.mjs")));
        // A message under a call's name in `fileio.fail` makes the fixture throw it from that
        // call.
        loader.script()
            .fileio()
            .property(QStringLiteral("fail"))
            .setProperty(QStringLiteral("inspectFile"), QStringLiteral("unreadable"));
        const QString path = m_dir.filePath(QStringLiteral("inspect-failure.json"));
        put(path, "{}");
        // These starting values differ from the empty strings and false of an empty result, so
        // overwriting them would show.
        QString source = QStringLiteral("s"), target = QStringLiteral("t"), format = QStringLiteral("f");
        bool textIds = true;
        // A script failure only makes the file uninspectable; the caller's values stay.
        QVERIFY(!loader.inspectTranslationFile(path, QString(), source, target, format, textIds));
        QCOMPARE((QStringList{source, target, format}), (QStringList{"s", "t", "f"}));
        QVERIFY(textIds);
        // An unreadable file is an error of its own.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 loader.inspectTranslationFile(m_dir.filePath(QStringLiteral("absent")), QString(),
                                                               source, target, format, textIds));
    }

    // Follows one import from file to consumer: the loader decodes the file, the script parses it
    // and reports to the importer object, and that calls the consumer.
    void loadingReportsToTheImporter()
    {
        FileLoader loader;
        loader.loadScript(fixture(QStringLiteral("reporter.mjs")));
        QCOMPARE(loader.frameworkInfo()->name(), QStringLiteral("reporter"));
        const QString path = m_dir.filePath(QStringLiteral("load.txt"));
        put(path, "greeting=Hallo\r\nfarewell=Tsch\xC3\xBC\x73\r\n");
        Consumer consumer;
        // The importer works on a pointer to the consumer, so the consumer is declared first and
        // is destroyed after it.
        TranslationImporterObject importer(&consumer);
        importer.setLanguage(QStringLiteral("de"), false);
        importer.setFile(path);
        loader.loadTranslationFile(path, QStringLiteral("flat"), &importer, QString());
        // The format is reported ahead of the translations. The file itself names no language;
        // "de" is the one set on the importer.
        QCOMPARE(consumer.calls, (QStringList{"format flat", "greeting [de] Hallo", "farewell [de] Tschüs"}));

        // A blank file reaches no script.
        put(path, "\n  \n");
        // Without this the calls of the first import would still be in the list and the check for
        // none would fail.
        consumer.calls.clear();
        loader.loadTranslationFile(path, QString(), &importer, QString());
        QVERIFY(consumer.calls.isEmpty());
    }

    // Unlike an inspection, which turns a script failure into false, an import has to throw it,
    // with a prefix added to the script's message and the file named.
    void loadingFailuresAreThrown()
    {
        FileLoader loader;
        loader.loadScript(fixture(QStringLiteral("recorder.mjs")));
        loader.script()
            .fileio()
            .property(QStringLiteral("fail"))
            .setProperty(QStringLiteral("importData"), QStringLiteral("broken"));
        const QString path = m_dir.filePath(QStringLiteral("load-failure.txt"));
        // The content must not be blank: a blank file is not handed to the script, so the planted
        // failure would not happen.
        put(path, "x");
        Consumer consumer;
        TranslationImporterObject importer(&consumer);
        try {
            loader.loadTranslationFile(path, QString(), &importer, QString());
            QFAIL("no error");
        } catch (const LexonError& e) {
            QCOMPARE(e.code(), LexonErrorCode::Unusable);
            QCOMPARE(e.message(), QStringLiteral("Failed to import translation file: broken"));
            QCOMPARE(e.fileName(), path);
        }
    }

    void metadataFollowsTheFramework_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QStringList>("calls");
        // The sequence without metadata: one prepareExport, a saveTranslation for each of the two
        // items, then getSaveFile.
        const QStringList plain = {"prepareExport", "saveTranslation", "saveTranslation", "getSaveFile"};
        // For the primary language both items get a comment and a parameters call, the latter
        // although the test sets no parameters. For another language the same script gets none of
        // them.
        QTest::newRow("arb, primary language")
            << "as-arb.mjs" << true
            << QStringList{"prepareExport",   "saveTranslation",     "setMetadata comment",    "setMetadata parameters",
                           "saveTranslation", "setMetadata comment", "setMetadata parameters", "getSaveFile"};
        QTest::newRow("arb, other language") << "as-arb.mjs" << false << plain;
        // Both items carry the changed flag, yet it is passed on only for the first, the one
        // without a plural form. The comment is not sent as metadata here.
        QTest::newRow("gettext: singular only")
            << "as-gettext.mjs" << true
            << QStringList{"prepareExport", "saveTranslation", "setMetadata sourceChanged", "saveTranslation",
                           "getSaveFile"};
        QTest::newRow("other framework") << "recorder.mjs" << true << plain;
    }

    // Exports the same two items through different fixture scripts and reads back from the
    // script's log which calls it received.
    void metadataFollowsTheFramework()
    {
        QFETCH(QString, script);
        QFETCH(bool, primary);
        QFETCH(QStringList, calls);
        FileLoader loader;
        loader.loadScript(fixture(script));
        FileLoader::ExportItem singular;
        singular.segments = {QStringLiteral("app"), QStringLiteral("title")};
        singular.text = QStringLiteral("Titel");
        singular.comment = QStringLiteral("window title");
        singular.sourceChanged = true;
        // A copy that differs in the plural form alone, so any difference between the calls for
        // the two items comes from that.
        FileLoader::ExportItem plural = singular;
        plural.pluralForm = QStringLiteral("other");
        // The path is only passed along, not written to: the export returns the text to save, and
        // the null result here means there is nothing to write.
        QVERIFY(loader
                    .exportToScript({}, QStringLiteral("/tmp/de.arb"), QStringLiteral("de"), primary,
                                    {singular, plural}, QString())
                    .isNull());
        QStringList names;
        for (const QString& entry : stringList(loader.script().fileio().property(QStringLiteral("log")))) {
            const QStringList words = entry.split(QLatin1Char(' '));
            QString name = words.first();
            // Splitting at the quotes puts the third quoted string in section 5. The two segments
            // "app" and "title" take the first two places, which leaves the metadata key third; an
            // item with more or fewer segments would shift it.
            if (name == QLatin1String("setMetadata"))
                name += QLatin1Char(' ') + entry.section(QLatin1Char('"'), 5, 5);
            names.append(name);
        }
        QCOMPARE(names, calls);
    }

    // A loader on which no script was loaded still answers its calls: the inspection succeeds with
    // empty results, the import reports nothing and the export returns null.
    void emptyIdLoaderFindsAndWritesNothing()
    {
        FileLoader loader;
        const QString path = m_dir.filePath(QStringLiteral("scriptless.json"));
        put(path, "{\"a\": \"b\"}");
        // Filled in beforehand to show that they are cleared, whereas a failed inspection leaves
        // the caller's values as they are.
        QString source = QStringLiteral("s"), target = QStringLiteral("t"), format = QStringLiteral("f");
        bool textIds = true;
        QVERIFY(loader.inspectTranslationFile(path, QString(), source, target, format, textIds));
        QVERIFY(source.isEmpty() && target.isEmpty() && format.isEmpty() && !textIds);
        Consumer consumer;
        TranslationImporterObject importer(&consumer);
        loader.loadTranslationFile(path, QString(), &importer, QString());
        QVERIFY(consumer.calls.isEmpty());
        QVERIFY(loader.exportToScript({}, path, QStringLiteral("de"), true, {}, QString()).isNull());
    }

    // A JSON file of a known format that holds nothing unusual is read without the script;
    // anything else, faults included, the script reads: the texts and lines the importer is
    // told, and each fault with its line, are the script's.
    void jsonReadsAsTheScriptReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("line");
        // The dot in the key "b.c" separates levels just as nesting does, so the path has three
        // segments: a, b and c.
        QTest::newRow("plain") << QByteArray("{\n  \"a\": {\n    \"b.c\": \"x\"\n  },\n  \"d\": \"y\"\n}\n")
                               << QStringList{"a/b/c [de] x", "d [de] y"} << QString() << -1;
        // The list gives no translation and no error, and the entry after it is still read.
        QTest::newRow("a list") << QByteArray("{\n  \"l\": [\"z\"],\n  \"d\": \"y\"\n}\n") << QStringList{"d [de] y"}
                                << QString() << -1;
        QTest::newRow("a key twice") << QByteArray("{\n  \"a\": \"x\",\n  \"a\": \"y\"\n}\n") << QStringList()
                                     << QStringLiteral("duplicate key \"a\" (first on line 2)") << 3;
        QTest::newRow("a missing comma") << QByteArray("{\n  \"a\": \"x\"\n  \"b\": \"y\"\n}\n") << QStringList()
                                         << QStringLiteral("unexpected character '\"', expected ',' or '}'") << 3;
        QTest::newRow("a bad escape") << QByteArray("{\n  \"a\": \"x\",\n\n  \"b\": \"\\x\"\n}\n") << QStringList()
                                      << QStringLiteral("invalid escape sequence in string") << 4;
    }

    // Goes through createFileLoader() as opposed to a fixture script, so the shipped i18next
    // script and the loader's own JSON reading are both in play.
    void jsonReadsAsTheScriptReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, calls);
        QFETCH(QString, error);
        QFETCH(int, line);
        // The data directory is where createFileLoader() looks for scripts. It is set here because
        // factoryLoadsTheScript() points it at a directory of its own, and tests can run in any
        // selection.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("i18next"));
        const QString path = m_dir.filePath(QStringLiteral("read-as-script.json"));
        put(path, json);
        Consumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setLanguage(QStringLiteral("de"), false);
        importer.setFile(path);
        loader->loadTranslationFile(path, QStringLiteral("nested-json"), &importer, QString());
        // Rows without an error compare the calls; the others compare the one reported error
        // instead.
        if (error.isEmpty()) {
            QVERIFY(importer.errors().isEmpty());
            QCOMPARE(consumer.calls, calls);
            return;
        }
        QCOMPARE(importer.errors().size(), 1);
        QCOMPARE(importer.errors().first().message(), error);
        QCOMPARE(importer.errors().first().lineNumber(), line);
        QCOMPARE(importer.errors().first().fileName(), path);
    }

    // Worker threads read with engines of their own: each file reads as it does alone,
    // also after the loader let those engines go, all at once or one thread's at a time.
    // Files that hold a list are the script's to read; the others the loader reads itself.
    void readsOnSeveralThreadsAtOnce_data()
    {
        QTest::addColumn<bool>("list");
        QTest::newRow("read by the loader") << false;
        QTest::newRow("read by the script") << true;
    }

    // Reads twelve files one after another for reference, then three times on four threads, and
    // expects the same calls for each file.
    void readsOnSeveralThreadsAtOnce()
    {
        QFETCH(bool, list);
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("i18next"));
        QVERIFY(loader->loadsConcurrently());
        QStringList paths;
        for (int f = 0; f < 12; ++f) {
            QByteArray json = list ? "{\n  \"list\": [1, 2],\n" : "{\n";
            // File 3 with i = 7 gets "g7": {"k3": "Datei 3 Text 7"}. File and entry number are
            // both in the text, so a result mixed up between threads cannot match.
            for (int i = 0; i < 300; ++i)
                json += QStringLiteral("  \"g%2\": {\"k%1\": \"Datei %1 Text %2\"},\n").arg(f).arg(i).toUtf8();
            json += "  \"last\": \"Ende\"\n}\n";
            paths.append(m_dir.filePath(QStringLiteral("threads-%1.json").arg(f)));
            put(paths.last(), json);
        }
        // Consumer and importer are local to the call, so concurrent calls share nothing but the
        // loader. An error is returned as a list of its text, which then fails the comparison and
        // shows what went wrong.
        const auto read = [&loader](const QString& path) {
            Consumer consumer;
            TranslationImporterObject importer(&consumer);
            importer.setLanguage(QStringLiteral("de"), false);
            importer.setFile(path);
            loader->loadTranslationFile(path, QStringLiteral("nested-json"), &importer, QString());
            if (!importer.errors().isEmpty())
                return QStringList{importer.errors().first().text()};
            return consumer.calls;
        };
        QList<QStringList> alone;
        for (const QString& path : std::as_const(paths))
            alone.append(read(path));
        // 300 entries from the loop and "last"; the list adds none. The count also shows that the
        // reference is a real reading and not the one-element list of an error.
        QCOMPARE(alone.first().size(), 301);
        // The second round begins after releaseConcurrentResources(), so it shows that reading
        // works again once the engines are gone.
        for (int round = 0; round < 3; ++round) {
            QThreadPool pool;
            // Fewer threads than files, so a thread goes on to further files and meets the engine
            // it used before.
            pool.setMaxThreadCount(4);
            // The last round lets a thread's engine go after every other file, as a load does
            // once no reading is left to begin; the thread's next file makes another.
            const auto readAndRelease = [&](const QString& path) {
                const QStringList calls = read(path);
                // Paths 1, 3, 5 and so on to 11 release after reading, and the even ones do not,
                // so engines are both reused and made anew within the round.
                if (round == 2 && paths.indexOf(path) % 2 == 1)
                    loader->releaseThreadResources();
                return calls;
            };
            // Waits for all files and returns the results in the order of `paths`, whichever
            // thread finishes first, so they can be compared directly with `alone`.
            const QList<QStringList> together = QtConcurrent::blockingMapped(&pool, paths, readAndRelease);
            QCOMPARE(together, alone);
            // Called after blockingMapped has returned, when no thread is reading any more.
            loader->releaseConcurrentResources();
        }
    }

    // Builds a small data directory from fixtures to check how an id leads to a script and how a
    // script that cannot be used is reported.
    void factoryLoadsTheScript()
    {
        const QString data = m_dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/fileio")));
        QVERIFY(QFile::copy(fixture(QStringLiteral("minimal.mjs")), data + QStringLiteral("/fileio/minimal.mjs")));
        // There is no laravel.mjs in this directory, so the id "laravel" can only succeed by way
        // of laravel-php.mjs. The copy still calls itself "minimal", which is the name expected
        // below.
        QVERIFY(QFile::copy(fixture(QStringLiteral("minimal.mjs")), data + QStringLiteral("/fileio/laravel-php.mjs")));
        QVERIFY(QFile::copy(fixture(QStringLiteral("no-info.mjs")), data + QStringLiteral("/fileio/broken.mjs")));
        setDataDirectory(data);
        QCOMPARE(createFileLoader(QStringLiteral("minimal"))->frameworkInfo()->name(), QStringLiteral("minimal"));
        QCOMPARE(createFileLoader(QStringLiteral("laravel"))->frameworkInfo()->name(), QStringLiteral("minimal"));
        try {
            createFileLoader(QStringLiteral("broken"));
            QFAIL("no error");
        } catch (const LexonError& e) {
            // A script without the info object must stop the factory with an error instead of
            // yielding a loader that lacks its framework's data.
            QCOMPARE(e.code(), LexonErrorCode::Unusable);
            QCOMPARE(e.message(), QStringLiteral("Loader script does not define fileio/info"));
        }
    }

    void everyShippedScriptLoads()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        const QStringList scripts =
            QDir(QStringLiteral(LX_DATA_BUILD_DIR "/fileio")).entryList({QStringLiteral("*.mjs")}, QDir::Files);
        // With a wrong or empty directory the loop below would have nothing to do and the test
        // would pass without loading a script.
        QVERIFY(scripts.size() >= 16);
        // The script compiler's warnings on our scripts ("used before its declaration") are faults.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=true"));
        compilerWarnings().clear();
        // The previous handler is kept so that it can be put back; until then compiler warnings go
        // to the list.
        const QtMessageHandler previous = qInstallMessageHandler(collectCompilerWarning);
        for (const QString& script : scripts) {
            // Removes ".mjs", which turns the file name into the id the factory takes.
            const QString id = script.chopped(4);
            try {
                const QSharedPointer<IFileLoader> loader = createFileLoader(id);
                QVERIFY2(!loader->frameworkInfo()->name().isEmpty(), qPrintable(id));
            } catch (const Error& e) {
                // QFAIL returns from the test, so the handler has to be put back before it, or it
                // would swallow the messages of later tests.
                qInstallMessageHandler(previous);
                QFAIL(qPrintable(id + QStringLiteral(": ") + e.text()));
            }
        }
        // Handler and rules are restored before the warnings are checked, since a failing check
        // leaves the function at once.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        QVERIFY2(compilerWarnings().isEmpty(), qPrintable(compilerWarnings().join(u'\n')));
    }

    // Every shipped script takes a file's translations in one saveFile call; what it writes
    // must be what the calls per translation give it, for a new file and for one that exists.
    void saveFileWritesWhatTheCallsPerTranslationWrite()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        const auto item = [](const QStringList& segments, const QString& text) {
            FileLoader::ExportItem exportItem;
            exportItem.segments = segments;
            exportItem.text = text;
            return exportItem;
        };
        // Texts and keys that test a writer: quotes, a line break, a backslash and a tab need
        // escaping, a null text has no value, "a" nests three deep, and script objects list a key
        // like "7" ahead of others whatever the order of insertion.
        const QList<FileLoader::ExportItem> first = {
            item({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("Titel")),
            item({QStringLiteral("app"), QStringLiteral("quote")}, QStringLiteral("say \"hi\"\n\\ and\ttab")),
            item({QStringLiteral("menu")}, QString()),
            item({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("deep")),
            item({QStringLiteral("7")}, QStringLiteral("number-like key")),
        };
        // Meant for an existing file: one text changes and holds a character outside the basic
        // plane, "menu" goes from null to empty, and a new key brings half a surrogate pair, which
        // has no valid encoding.
        const QList<FileLoader::ExportItem> second = {
            item({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("Neuer Titel \U0001F600")),
            item({QStringLiteral("menu")}, QStringLiteral("")),
            item({QStringLiteral("new"), QStringLiteral("key")}, QStringLiteral("lone \xD800 half")),
        };
        const QStringList scripts =
            QDir(QStringLiteral(LX_DATA_BUILD_DIR "/fileio")).entryList({QStringLiteral("*.mjs")}, QDir::Files);
        QVERIFY(scripts.size() >= 16);
        for (const QString& script : scripts) {
            const QString id = script.chopped(4);
            // Only a name for the script to work with; the test compares the returned texts and
            // writes no file.
            const QString path = m_dir.filePath(QStringLiteral("de.") + id);
            FileLoader loader;
            loader.loadScript(QStringLiteral(LX_DATA_BUILD_DIR "/fileio/") + script);
            // Without saveFile the export would itself use the calls per translation, and the
            // comparison would hold a result against its own twin.
            QVERIFY2(loader.script().hasSaveFile(), qPrintable(id));
            // The calls the program makes for a script without saveFile.
            const auto perTranslation = [&](const QList<FileLoader::ExportItem>& items,
                                            const QString& existing) -> QString {
                LoaderScript& s = loader.script();
                try {
                    // The order matters: the export is prepared first, then takes the
                    // translations, and the file's text is asked for last.
                    s.scriptPrepareExport(s.configurationToScript({}), path, QStringLiteral("de"));
                    for (const FileLoader::ExportItem& exportItem : items)
                        s.scriptSaveTranslation(exportItem.segments, exportItem.text, QString(), QString());
                    return s.scriptGetSaveFile(path, existing);
                } catch (const LexonError& e) {
                    // A failure becomes a text like any other, so the two ways must also agree on
                    // whether they fail and with which message.
                    return QStringLiteral("failed: ") + e.message();
                }
            };
            const auto inOneCall = [&](const QList<FileLoader::ExportItem>& items, const QString& existing) -> QString {
                try {
                    // ARB metadata is switched off because the calls per translation above send
                    // none; otherwise the two ways would be given different input.
                    return loader.exportToScript({}, path, QStringLiteral("de"), false, items, existing);
                } catch (const LexonError& e) {
                    return QStringLiteral("failed: ") + e.message();
                }
            };
            const QString created = perTranslation(first, QString());
            QCOMPARE(inOneCall(first, QString()), created);
            // Two equal failures would pass the comparison above, and the error text would then
            // serve as the existing file in the next step.
            QVERIFY2(!created.startsWith(QLatin1String("failed")), qPrintable(id + QStringLiteral(": ") + created));
            // Both ways start from the same created text. A script may refuse the second set, for
            // instance its broken surrogate, as long as it does so with the same message either
            // way.
            QCOMPARE(inOneCall(second, created), perTranslation(second, created));
        }
    }

private:
    // Deleted with its content when the test object goes. It is shared by the tests, so file names
    // are chosen per test.
    QTemporaryDir m_dir;
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(tst_FileLoader)
#include "tst_fileloader.moc"
