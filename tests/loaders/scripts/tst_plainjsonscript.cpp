// Files of a known format that hold just texts are read and rewritten by the program itself
// (PlainJson), without the script: what it reads and writes must be what the script's import
// and its save through its document give, wherever the program does not leave the file to the
// script.

#include "scriptcases.h"

#include "core/compacttext.h"
#include "core/strictutf8.h"
#include "loaders/scripts/plainjson.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

/// The columns of a rewrite test: the file, the saved texts in their order as "key/key=text",
/// and whether the file is rewritten.
void addRewriteColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("rewrites");
}

void rewriteRow(const char* name, const char* text, const QStringList& items, bool rewrites)
{
    QTest::newRow(name) << QString::fromUtf8(text) << items << rewrites;
}

/// A text of the characters a JSON writer must take care of: lone surrogates, DEL, a control
/// character, a line separator, a slash, a character beyond U+FFFF.
QString specialCharacters()
{
    return QString(QChar(0xD800)) + QStringLiteral("|\x7f|\x01|\u2029|/|\U0001F600|") + QChar(0xDC00) + QChar(0xD83D);
}

/// The program's own ways of writing a JSON file from the saved texts, on its text and on its
/// bytes: the texts put in where they stand, or in the saved order.
struct PlainWrite
{
    QString (*text)(const QString&, const std::vector<PlainJson::SavedText>&);
    PlainJson::RewrittenBytes (*bytes)(QByteArrayView, const std::vector<PlainJson::SavedText>&);
};

PlainWrite plainRewrite()
{
    return {PlainJson::rewriteTexts, PlainJson::rewriteUtf8Texts};
}

PlainWrite plainReorder()
{
    return {PlainJson::reorderTexts, PlainJson::reorderUtf8Texts};
}

// What an import reports to the importer, call by call: batches of translations (segments,
// the count of each ID's segments, texts and lines) and anything else by its name.
class BatchRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList calls;

    void record(const PlainJson::ImportBatch& batch)
    {
        QStringList counts;
        for (const QChar count : batch.counts)
            counts.append(QString::number(count.unicode()));
        QStringList lines;
        for (const int line : batch.lines)
            lines.append(QString::number(line));
        calls.append(QStringLiteral("batch [%1] [%2] [%3] [%4]")
                         .arg(batch.segments.join(QLatin1Char('|')), counts.join(QLatin1Char(',')),
                              batch.texts.join(QLatin1Char('|')), lines.join(QLatin1Char(','))));
    }

public slots:
    void addTranslations(const QStringList& segments, const QString& counts, const QStringList& texts,
                         const QStringList& pluralForms, const QList<int>& lines)
    {
        if (!pluralForms.isEmpty())
            calls.append(QStringLiteral("plural forms"));
        record({segments, counts, texts, lines});
    }
    void addTranslations(const QStringList& segments, const QString& counts, const QStringList& texts,
                         const QStringList& pluralForms)
    {
        calls.append(QStringLiteral("without lines"));
        addTranslations(segments, counts, texts, pluralForms, QList<int>());
    }
    void addTranslation(const QStringList& path, const QString& text, const QString& = QString())
    {
        calls.append(QStringLiteral("one: ") + path.join(QLatin1Char('|')) + QLatin1Char('=') + text);
    }
    void setLine(int line) { calls.append(QStringLiteral("line %1").arg(line)); }
    void setFileFormat(const QString& format) { calls.append(QStringLiteral("format ") + format); }
    void addError(const QString& error, int line = -1) { calls.append(QStringLiteral("error %1: ").arg(line) + error); }
};

} // namespace

class tst_PlainJsonScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quietScriptCompiler(); }

    /// What the script's import reports for the file in the format, and what the program's
    /// own reading of such files reports (nothing where it leaves the file to the script).
    static void readBothWays(ScriptHost& host, const QString& text, const QString& format, QStringList* script,
                             QStringList* own, bool* read)
    {
        BatchRecorder scriptRecorder;
        try {
            host.importData(text, format, &scriptRecorder);
        } catch (const ScriptFailure& f) {
            scriptRecorder.calls.append(QStringLiteral("failed: ") + f.toString());
        }
        *script = scriptRecorder.calls;
        const PlainJson::Framework framework = plainJsonOf(host);
        BatchRecorder ownRecorder;
        *read =
            PlainJson::readTexts(text, framework.delimiter, framework.splits(format),
                                 [&ownRecorder](const PlainJson::ImportBatch& batch) { ownRecorder.record(batch); });
        // A file the program leaves to the script gets nothing from it.
        QVERIFY(*read || ownRecorder.calls.isEmpty());
        *own = ownRecorder.calls;
    }

    // A JSON file that holds just the saved texts is written without its document; where it
    // is, the text must be what the document gives, and where anything could differ the
    // document must decide.
    static void rewriteRows()
    {
        addRewriteColumns();
        const auto row = rewriteRow;
        const char* nested = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n";
        row("unchanged", nested, {"a/b=x", "a/c=y", "d=z"}, true);
        row("one text changed", nested, {"a/b=x", "a/c=new", "d=z"}, true);
        row("a text that needs escapes", nested, {"a/b=x", "a/c=say \"hi\"\nnow\t\u2028", "d=z"}, true);
        row("four spaces", "{\n    \"a\": {\n        \"b\": \"x\"\n    }\n}", {"a/b=y"}, true);
        row("tabs", "{\n\t\"a\": \"x\",\n\t\"b\": \"y\"\n}\n", {"a=1", "b=y"}, true);
        row("compact", "{\"a\": \"x\", \"b\": {\"c\": \"y\"}}", {"a=x", "b/c=z"}, true);
        row("compact without spaces", "{\"a\":\"x\",\"b\":\"y\"}", {"a=x", "b=z"}, true);
        row("space before the colon", "{\n  \"a\" : \"x\",\n  \"b\" : \"y\"\n}", {"a=x", "b=z"}, true);
        row("escapes kept where the text stays",
            "{\n  \"k\\u00e9y\": \"v\\n\",\n  \"p\": \"\\u00e9\",\n  \"q\": \"r\"\n}",
            {"k\u00e9y=v\n", "p=\u00e9", "q=s"}, true);
        row("a file of ASCII escapes", "{\n  \"a\": \"caf\\u00e9\",\n  \"b\": \"x\"\n}", {"a=caf\u00e9", "b=\u00fcber"},
            true);
        row("escaped slashes", "{\n  \"u\": \"a\\/b\",\n  \"v\": \"x\"\n}", {"u=a/b", "v=c/d"}, true);
        row("ASCII escapes beside a raw character, a slash after an escaped backslash",
            "{\n  \"a\": \"caf\\u00e9\",\n  \"b\": \"x\\\\/\",\n  \"c\": \"\u00fc\"\n}",
            {"a=caf\u00e9", "b=x\\/", "c=\u00fcber/\u00e9"}, true);
        row("numbers and empty objects stay", "{\n  \"n\": 1.5e3,\n  \"e\": {},\n  \"a\": \"x\",\n  \"t\": null\n}",
            {"a=y"}, true);
        row("space around the document", "\n\n{\n  \"a\": \"x\"\n}\n \n", {"a=y"}, true);
        row("an empty file object", "{}", {}, true);
        row("a dotted key saved whole", "{\n  \"a.b\": \"x\"\n}", {"a.b=y"}, true);
        row("keys that name object properties",
            "{\n  \"__proto__\": {\n    \"x\": \"1\"\n  },\n  \"constructor\": \"c\"\n}",
            {"__proto__/x=2", "constructor=c"}, true);
        row("a dotted key saved split", "{\n  \"a.b\": \"x\"\n}", {"a/b=y"}, false);
        row("a text where the file holds a group", nested, {"a=x", "d=z"}, false);
        row("a number where a text is saved", "{\n  \"a\": 1\n}", {"a=x"}, false);
        row("a list", "{\n  \"l\": [1, 2],\n  \"a\": \"x\"\n}", {"a=x"}, false);
        row("an empty object broken over lines", "{\n  \"e\": {\n  },\n  \"a\": \"x\"\n}", {"a=x"}, false);
        row("indentation the writer changes", "{\n  \"a\": \"x\",\n   \"b\": \"y\"\n}", {"a=x", "b=y"}, false);
        row("separators that differ", "{\n  \"a\": \"x\",\n  \"b\":\"y\"\n}", {"a=x", "b=y"}, false);
        row("a line break after the colon", "{\n  \"a\":\n    \"x\"\n}", {"a=x"}, false);
        QTest::newRow("a byte order mark")
            << QChar(0xFEFF) + QStringLiteral("{\n  \"a\": \"x\"\n}") << QStringList{"a=x"} << false;
        row("a top-level list", "[\"x\"]", {}, false);
        // Files the document refuses: the document must say why.
        row("an object key twice", "{\n  \"a\": {\n    \"x\": \"1\"\n  },\n  \"a\": {\n    \"y\": \"2\"\n  }\n}",
            {"a/x=1", "a/y=2"}, false);
        row("a bad escape", "{\n  \"a\": \"\\q\"\n}", {"a=x"}, false);
        // The program has each line separator of a text as a line feed: a text that stayed
        // keeps the file's own characters.
        row("line separators in texts that stayed",
            "{\n  \"a\": \"x\u2028y\",\n  \"b\": \"p\\u2029q\",\n  \"c\": \"z\"\n}", {"a=x\ny", "b=p\nq", "c=new"},
            true);
        row("a trailing comma", "{\n  \"a\": \"x\",\n}", {"a=x"}, false);
        row("garbage after the end", "{\n  \"a\": \"x\"\n}\nx", {"a=x"}, false);
        // Past a few dozen object keys they are looked up through an index.
        QString many = QStringLiteral("{\n");
        QStringList manyItems;
        for (int i = 0; i < 40; ++i) {
            many += QStringLiteral("  \"k%1\": {\n    \"t\": \"v\"\n  },\n").arg(i);
            manyItems << QStringLiteral("k%1/t=v").arg(i);
        }
        QTest::newRow("many objects") << many + QStringLiteral("  \"last\": \"v\"\n}")
                                      << (manyItems + QStringList{"last=w"}) << true;
        QTest::newRow("many objects, one twice") << many + QStringLiteral("  \"k3\": {\n    \"u\": \"v\"\n  }\n}")
                                                 << (manyItems + QStringList{"k3/u=v"}) << false;
    }

    // A file that holds just the saved texts in the writer's layout, but in another order than
    // the saved one (a file from another tool), is put in the saved order without its document:
    // the same text as the document's, or none where the document must decide.
    static void reorderRows()
    {
        addRewriteColumns();
        const auto row = rewriteRow;
        const char* nested = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n";
        row("the file's own order", nested, {"a/b=x", "a/c=y", "d=z"}, true);
        row("reversed", nested, {"d=z", "a/c=y", "a/b=x"}, true);
        row("an object between the texts of another", nested, {"a/b=x", "d=z", "a/c=y"}, true);
        row("texts changed, one that needs escapes", nested, {"d=new", "a/c=say \"hi\"\n\u00e9", "a/b=x"}, true);
        row("escapes kept where the text stays", "{\n  \"q\": \"r\",\n  \"k\\u00e9y\": \"v\\n\"\n}",
            {"k\u00e9y=v\n", "q=s"}, true);
        row("a file of ASCII escapes", "{\n  \"b\": \"x\",\n  \"a\": \"caf\\u00e9\"\n}", {"a=caf\u00e9", "b=\u00fcber"},
            true);
        row("tabs and space before the colon", "{\n\t\"b\" : {\n\t\t\"c\" : \"y\"\n\t},\n\t\"a\" : \"x\"\n}",
            {"a=x", "b/c=z"}, true);
        row("compact without spaces", "{\"b\":\"y\",\"a\":{\"c\":\"x\"}}", {"a/c=x", "b=z"}, true);
        row("space around the document", "\n{\n  \"b\": \"y\",\n  \"a\": \"x\"\n}\n \n", {"a=x", "b=y"}, true);
        row("keys that name object properties",
            "{\n  \"constructor\": \"c\",\n  \"__proto__\": {\n    \"x\": \"1\"\n  }\n}",
            {"__proto__/x=2", "constructor=c"}, true);
        // A moved entry would get other blanks than it had: the document's.
        row("compact with spaces", "{\"b\": \"y\", \"a\": \"x\"}", {"a=x", "b=y"}, false);
        row("a new text", nested, {"d=z", "a/b=x", "a/c=y", "e=new"}, false);
        row("a text no longer saved", nested, {"d=z", "a/b=x"}, false);
        row("a text saved twice", nested, {"d=z", "a/b=x", "a/c=y", "d=z"}, false);
        row("a text where the file holds a group", nested, {"d=z", "a=x"}, false);
        row("a text below a text", nested, {"d/e=z", "a/b=x", "a/c=y"}, false);
        row("a dotted key saved split", "{\n  \"b\": \"y\",\n  \"a.b\": \"x\"\n}", {"a/b=x", "b=y"}, false);
        row("a number", "{\n  \"b\": \"y\",\n  \"n\": 1,\n  \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("a list", "{\n  \"b\": \"y\",\n  \"l\": [1],\n  \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("an empty object", "{\n  \"b\": \"y\",\n  \"e\": {},\n  \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("indentation the writer changes", "{\n  \"b\": \"y\",\n   \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("an object key twice", "{\n  \"a\": {\n    \"x\": \"1\"\n  },\n  \"a\": {\n    \"y\": \"2\"\n  }\n}",
            {"a/y=2", "a/x=1"}, false);
        row("a text key twice, escaped once", "{\n  \"a\": \"1\",\n  \"\\u0061\": \"2\"\n}", {"a=1", "a=2"}, false);
        row("line separators in texts that stayed",
            "{\n  \"a\": \"x\u2028y\",\n  \"b\": \"p\\u2029q\",\n  \"c\": \"z\"\n}", {"c=new", "b=p\nq", "a=x\ny"},
            true);
        // Past a few dozen keys an object's keys are looked up through an index.
        QString many = QStringLiteral("{\n");
        QStringList manyItems;
        for (int i = 0; i < 40; ++i) {
            many += QStringLiteral("  \"k%1\": {\n    \"t\": \"v\",\n    \"u\": \"w\"\n  },\n").arg(i);
            manyItems.prepend(QStringLiteral("k%1/t=v").arg(i));
            manyItems.prepend(QStringLiteral("k%1/u=w").arg(i));
        }
        QTest::newRow("many objects, reversed")
            << many + QStringLiteral("  \"last\": \"v\"\n}") << (QStringList{"last=x"} + manyItems) << true;
        QTest::newRow("many objects, one twice") << many + QStringLiteral("  \"k3\": {\n    \"z\": \"v\"\n  }\n}")
                                                 << (QStringList{"k3/z=v"} + manyItems) << false;
    }

    // A save in alphabetical order puts a file of another order in that order; one in the
    // file's own order gives the file back. The program's reorder and the document agree.
    void reorderWritesTheSavedOrder_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        const QString file =
            QStringLiteral("{\n  \"z\": {\n    \"b\": \"1\",\n    \"a\": \"2\"\n  },\n  \"m\": \"3\"\n}\n");
        QTest::newRow("alphabetically") << QStringList{
            "m=3", "z/a=2",
            "z/b=1"} << QStringLiteral("{\n  \"m\": \"3\",\n  \"z\": {\n    \"a\": \"2\",\n    \"b\": \"1\"\n  }\n}\n");
        QTest::newRow("keep_original") << QStringList{"z/b=1", "z/a=2", "m=3"} << file;
    }

    void reorderWritesTheSavedOrder()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        const QString file =
            QStringLiteral("{\n  \"z\": {\n    \"b\": \"1\",\n    \"a\": \"2\"\n  },\n  \"m\": \"3\"\n}\n");
        ScriptHost host(scriptPath(QStringLiteral("i18next")));
        QList<QStringList> paths;
        QStringList texts;
        splitItemSegments(items, &paths, &texts);
        QCOMPARE(PlainJson::reorderTexts(file, savedTexts(paths, texts)), expected);
        QCOMPARE(documentSave(host, file, paths, texts), expected);
    }

    // Files of a known format that hold nothing unusual are read by the program without the
    // script: it must report what the script reports, batch by batch, and leave everything
    // else (lists, faults) to the script.
    void plainReadAgreesWithTheScript_data()
    {
        addJsonReadRows();
        const auto row = [](const char* name, const QString& text) {
            QTest::newRow(name) << text << true << QString();
        };
        row("dotted keys, nested", QStringLiteral("{\"a.b\": {\"c\": \"x\", \"d.e\": \"y\"}, \"f\": \"z\"}"));
        row("keys that split into empty segments", QStringLiteral("{\"a.\": \"x\", \".b\": {\"c..d\": \"y\"}}"));
        row("escaped keys and texts", QStringLiteral("{\"\\u0061\\\"\": {\"\\/\": \"\\b\\f\\r\\t\\u00E9\\u2028\"}}"));
        row("a lone surrogate", QStringLiteral("{\"a\": \"\\ud800x\", \"b\": \"\\udc00\"}"));
        row("a key on each line",
            QStringLiteral("\n\n{\r\n  \"a\": \"x\",\n\n  \"b\"\n:\n\"y\",\n  \"c\": {\n    \"d\": \"z\"\n  }\n}\n\n"));
        row("scalars",
            QStringLiteral("{\"a\": -0, \"b\": 1.5e+3, \"c\": 2E5, \"d\": false, \"e\": null, \"f\": \"x\"}"));
        row("a number with a bare point", QStringLiteral("{\"a\": 1., \"b\": \"x\"}"));
        row("a number with a bare exponent", QStringLiteral("{\"a\": 1e, \"b\": \"x\"}"));
        row("a leading zero", QStringLiteral("{\"a\": 01, \"b\": \"x\"}"));
        row("an empty key", QStringLiteral("{\"\": \"x\", \"a\": {\"\": \"y\"}}"));
        row("a byte order mark", QChar(0xFEFF) + QStringLiteral("{\"a\": \"x\"}"));
        row("unterminated escape", QStringLiteral("{\"a\": \"x\\"));
        row("short unicode escape", QStringLiteral("{\"a\": \"\\u12\"}"));
        row("a unicode escape with a letter past f", QStringLiteral("{\"a\": \"\\u00g1\"}"));
        row("a control character in a key", QStringLiteral("{\"a\x01\": \"x\"}"));
        row("nothing after the colon", QStringLiteral("{\"a\": "));
        QString deep = QStringLiteral("{\"t\": \"x\"");
        for (int depth = 1; depth < 200; ++depth)
            deep = QStringLiteral("{\"k\": ") + deep + QStringLiteral("}");
        row("as deep as the reader goes", deep + QStringLiteral("}"));
        row("deeper", QStringLiteral("{\"k\": ") + deep + QStringLiteral("}}"));
        // The script sends its translations in batches of 4096.
        QString many = QStringLiteral("{\n");
        for (int i = 0; i < 9000; ++i)
            many += QStringLiteral("  \"g%1\": {\n    \"k.%1\": \"text %1\"\n  },\n").arg(i);
        row("more texts than a batch", many + QStringLiteral("  \"last\": \"x\"\n}\n"));
    }

    void plainReadAgreesWithTheScript()
    {
        QFETCH(QString, text);
        // Frameworks with both formats, one of another name and one with a flat format only.
        const QList<QPair<QString, QString>> formats = {{QStringLiteral("i18next"), QStringLiteral("nested-json")},
                                                        {QStringLiteral("i18next"), QStringLiteral("flat-json")},
                                                        {QStringLiteral("react-json"), QStringLiteral("json-tree")},
                                                        {QStringLiteral("laravel-json"), QStringLiteral("json")}};
        for (const auto& [frameworkName, format] : formats) {
            ScriptHost host(scriptPath(frameworkName));
            QStringList script;
            QStringList own;
            bool read = false;
            readBothWays(host, text, format, &script, &own, &read);
            if (read)
                QCOMPARE(own, script);
            // What the script reads without fault, outside lists, the program reads too.
            const bool plain = !script.join(QString()).contains(QLatin1String("error"))
                && !text.contains(QLatin1Char('[')) && text.trimmed().startsWith(QLatin1Char('{'));
            QCOMPARE(read, plain);
        }
    }

    /// What rewriting the bytes gave, as rowed in the tables.
    static QString outcomeName(PlainJson::RewrittenBytes::Outcome outcome)
    {
        switch (outcome) {
        case PlainJson::RewrittenBytes::Outcome::Unchanged:
            return QStringLiteral("unchanged");
        case PlainJson::RewrittenBytes::Outcome::Changed:
            return QStringLiteral("changed");
        default:
            return QStringLiteral("declined");
        }
    }

    /// The rewrite of a file's bytes against the rewrite of its text decoded as UTF-8, byte for
    /// byte (bytes that are no UTF-8 or start with a byte-order mark declined), with the texts
    /// given as strings and as translations keep them (compact, in Latin-1 or UTF-16); the
    /// text's rewrite with compact texts too. Gives what the bytes' rewrite did.
    static QString checkUtf8Rewrite(const QByteArray& bytes, const QList<QStringList>& paths, const QStringList& texts,
                                    const PlainWrite& write = plainRewrite())
    {
        const std::vector<CompactText> compact = compactTexts(texts);
        const std::vector<PlainJson::SavedText> asStrings = savedTexts(paths, texts);
        const std::vector<PlainJson::SavedText> asCompact = savedTexts(paths, compact);
        const QString decoded = QString::fromUtf8(bytes);
        const QString expected = write.text(decoded, asStrings);
        const QString fromCompact = write.text(decoded, asCompact);
        if (fromCompact.isNull() != expected.isNull() || fromCompact != expected) {
            QTest::qFail("compact texts rewrite the text otherwise", __FILE__, __LINE__);
            return QString();
        }
        QString outcome;
        for (const std::vector<PlainJson::SavedText>* saved : {&asStrings, &asCompact}) {
            const PlainJson::RewrittenBytes own = write.bytes(bytes, *saved);
            QString wanted = QStringLiteral("changed");
            // A byte-order mark is the caller's to tell (QString::fromUtf8 drops it).
            if (firstInvalidUtf8Byte(bytes) >= 0 || bytes.startsWith("\xEF\xBB\xBF") || expected.isNull())
                wanted = QStringLiteral("declined");
            else if (expected == decoded)
                wanted = QStringLiteral("unchanged");
            const QString name = saved == &asStrings ? QStringLiteral("strings") : QStringLiteral("compact texts");
            if (outcomeName(own.outcome) != wanted) {
                QTest::qFail(qPrintable(QStringLiteral("%1: %2, not %3").arg(name, outcomeName(own.outcome), wanted)),
                             __FILE__, __LINE__);
                return QString();
            }
            if (own.outcome == PlainJson::RewrittenBytes::Outcome::Changed && own.bytes != expected.toUtf8()) {
                QTest::qFail(qPrintable(name + QStringLiteral(": ") + QString::fromUtf8(own.bytes)), __FILE__,
                             __LINE__);
                return QString();
            }
            outcome = wanted;
        }
        return outcome;
    }

    /// The program's own writing of the file with the texts at the paths (`write`) against the
    /// script's save through its document: the same text wherever the program writes it.
    static void checkPlainRewrite(ScriptHost& host, const QString& text, const QList<QStringList>& paths,
                                  const QStringList& texts, bool* rewrites = nullptr,
                                  const PlainWrite& write = plainRewrite())
    {
        const QString own = write.text(text, savedTexts(paths, texts));
        if (rewrites)
            *rewrites = !own.isNull();
        if (!own.isNull())
            QCOMPARE(own, documentSave(host, text, paths, texts));
        // The same file in UTF-8 is rewritten on its bytes.
        checkUtf8Rewrite(text.toUtf8(), paths, texts, write);
    }

    /// checkPlainRewrite of the items ("key/key=text") for i18next, which writes where the
    /// row says.
    static void checkPlainRewriteOf(const QString& text, const QStringList& items, bool rewrites,
                                    const PlainWrite& write)
    {
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        ScriptHost host(scriptPath(QStringLiteral("i18next")));
        bool own = false;
        checkPlainRewrite(host, text, segments, texts, &own, write);
        QCOMPARE(own, rewrites);
    }

    // A save of a file that holds just the saved texts in the writer's layout is worked out by
    // the program without the script: the text the script's document gives, or none where
    // anything could differ and the document must decide.
    void rewriteAgreesWithTheDocument_data()
    {
        rewriteRows();
        const auto row = [](const char* name, const QString& text, const QStringList& items, bool rewrites) {
            QTest::newRow(name) << text << items << rewrites;
        };
        const QString nested =
            QStringLiteral("{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n");
        const QString special = specialCharacters();
        row("special characters", nested, {"a/b=" + special, "a/c=y", "d=z"}, true);
        row("special characters, ASCII escapes", QStringLiteral("{\n  \"a\": \"\\u00e9\",\n  \"b\": \"x\"\n}"),
            {"a=\u00e9", "b=" + special}, true);
        row("special characters, escaped slashes", QStringLiteral("{\n  \"a\": \"\\/\",\n  \"b\": \"x\"\n}"),
            {"a=/", "b=" + special}, true);
        row("a low escape is no ASCII escape", QStringLiteral("{\n  \"a\": \"\\u007f\",\n  \"b\": \"x\"\n}"),
            {"a=\x7f", "b=\u00e9"}, true);
        row("ASCII escapes beside other text", QStringLiteral("{\n  \"a\": \"\\u00e9\",\n  \"b\": \"\u00fc\"\n}"),
            {"a=\u00e9", "b=\u00e4"}, true);
        row("escaped keys", QStringLiteral("{\n  \"\\u0061\": {\n    \"b\\\"\": \"x\"\n  }\n}"), {"a/b\"=y"}, true);
        row("an object key twice, escaped once",
            QStringLiteral("{\n  \"a\": {\n    \"x\": \"1\"\n  },\n  \"\\u0061\": {\n    \"y\": \"2\"\n  }\n}"),
            {"a/x=1", "a/y=2"}, false);
        row("a carriage return in the layout", QStringLiteral("{\r\n  \"a\": \"x\"\r\n}"), {"a=y"}, false);
        row("an indentation after a blank line", QStringLiteral("{\n\n\t\"a\": \"x\"\n}"), {"a=y"}, false);
        row("an empty object with a carriage return", QStringLiteral("{\n  \"e\": { \r},\n  \"a\": \"x\"\n}"), {"a=y"},
            true);
        row("scalars the reader takes", QStringLiteral("{\n  \"n\": -0.5E-3,\n  \"m\": 0,\n  \"a\": \"x\"\n}"), {"a=y"},
            true);
        row("a number with a bare point", QStringLiteral("{\n  \"n\": 1.,\n  \"a\": \"x\"\n}"), {"a=y"}, false);
        row("an entry without its indentation", QStringLiteral("{\n  \"a\": \"x\",\n\"b\": \"y\"\n}"), {"a=x", "b=z"},
            false);
        row("a unicode escape with a letter past f", QStringLiteral("{\n  \"a\": \"\\u00g1\"\n}"), {"a=x"}, false);
        row("more texts saved than the file holds", nested, {"a/b=x", "a/c=y", "d=z", "d=z"}, false);
        row("a text at a key of another depth", nested, {"a/b=x", "a/c=y", "d/e=z"}, false);
    }

    void rewriteAgreesWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(bool, rewrites);
        checkPlainRewriteOf(text, items, rewrites, plainRewrite());
    }

    // A save reads the IDs' segments in the nodes' tree paths, past the package (and a
    // language folder's file): the segments skipped are never compared, even where they
    // would match no key, and the rewrite is the one of the segments alone.
    void plainRewriteSkipsLeadingSegments_data() { rewriteAgreesWithTheDocument_data(); }

    void plainRewriteSkipsLeadingSegments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        checkLeadingSegmentsSkipped(text, items, plainRewrite());
    }

    static void checkLeadingSegmentsSkipped(const QString& text, const QStringList& items, const PlainWrite& write)
    {
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        const QString expected = write.text(text, savedTexts(segments, texts));
        for (const QStringList& leading :
             {QStringList{QStringLiteral("main")}, QStringList{QStringLiteral("main"), QStringLiteral("translation")},
              QStringList{QStringLiteral("a"), QStringLiteral("b")}}) {
            QList<QStringList> treePaths;
            for (const QStringList& path : std::as_const(segments))
                treePaths.append(leading + path);
            const QString own = write.text(text, savedTexts(treePaths, texts, leading.size()));
            QCOMPARE(own.isNull(), expected.isNull());
            QCOMPARE(own, expected);
        }
        // Skipping one segment too few finds other keys.
        if (!expected.isNull() && !segments.isEmpty()) {
            const QStringList leading{QStringLiteral("main")};
            QList<QStringList> treePaths;
            for (const QStringList& path : std::as_const(segments))
                treePaths.append(leading + path);
            QVERIFY(write.text(text, savedTexts(treePaths, texts)).isNull());
        }
    }

    // A save of a file that holds just the saved texts in the writer's layout, in another order
    // than the saved one (a file from another tool), is put in the saved order by the program
    // without the script: the same text as the script's document's save (on the text, and on
    // the bytes in UTF-8), or none where the script must decide.
    void reorderAgreesWithTheDocument_data()
    {
        reorderRows();
        const auto row = [](const char* name, const QString& text, const QStringList& items, bool reorders) {
            QTest::newRow(name) << text << items << reorders;
        };
        const QString nested =
            QStringLiteral("{\n  \"d\": \"z\",\n  \"a\": {\n    \"c\": \"y\",\n    \"b\": \"x\"\n  }\n}\n");
        const QString special = specialCharacters();
        row("special characters", nested, {"a/b=" + special, "a/c=y", "d=z"}, true);
        row("special characters, ASCII escapes", QStringLiteral("{\n  \"b\": \"x\",\n  \"a\": \"\\u00e9\"\n}"),
            {"a=\u00e9", "b=" + special}, true);
        row("special characters, escaped slashes", QStringLiteral("{\n  \"b\": \"x\",\n  \"a\": \"\\/\"\n}"),
            {"a=/", "b=" + special}, true);
        row("escaped keys", QStringLiteral("{\n  \"\\u0062\": \"y\",\n  \"a\": {\n    \"b\\\"\": \"x\"\n  }\n}"),
            {"a/b\"=x", "b=z"}, true);
        row("keys beyond ASCII",
            QStringLiteral("{\n  \"\u00fc\": \"1\",\n  \"\u00e4\": {\n    \"\U0001F600\": \"\u20ac\",\n    \"\u0436\": "
                           "\"2\"\n  }\n}"),
            {"\u00e4/\u0436=2", "\u00e4/\U0001F600=\u20ac\u20ac", "\u00fc=1"}, true);
        row("plural forms",
            QStringLiteral("{\n  \"item_other\": \"{{count}} items\",\n  \"item_one\": \"one item\",\n"
                           "  \"item_zero\": \"no items\"\n}\n"),
            {"item_one=one item", "item_other={{count}} items", "item_zero=nothing"}, true);
        row("the same key in two objects",
            QStringLiteral("{\n  \"b\": {\n    \"x\": \"1\"\n  },\n  \"a\": {\n    \"x\": \"2\"\n  }\n}"),
            {"a/x=2", "b/x=1"}, true);
        row("an empty key", QStringLiteral("{\n  \"b\": \"y\",\n  \"\": \"x\"\n}"), {"=x", "b=y"}, true);
        row("integer-like keys", QStringLiteral("{\n  \"9\": \"y\",\n  \"10\": \"x\"\n}"), {"10=x", "9=y"}, true);
        row("four spaces", QStringLiteral("{\n    \"b\": {\n        \"c\": \"y\"\n    },\n    \"a\": \"x\"\n}"),
            {"a=x", "b/c=z"}, true);
        row("a carriage return in the layout", QStringLiteral("{\r\n  \"b\": \"y\",\r\n  \"a\": \"x\"\r\n}"),
            {"a=x", "b=y"}, false);
        row("a tab in a text", QStringLiteral("{\n  \"b\": \"y\tz\",\n  \"a\": \"x\"\n}"), {"a=x", "b=y\tz"}, false);
        row("a byte-order mark", QChar(0xFEFF) + QStringLiteral("{\n  \"b\": \"y\",\n  \"a\": \"x\"\n}"),
            {"a=x", "b=y"}, false);
        // As deep as the reader goes, and deeper.
        QString deep = QStringLiteral("{\"t\":\"x\",\"s\":\"y\"");
        QString deepKeys;
        for (int depth = 1; depth < 200; ++depth) {
            deep = QStringLiteral("{\"k\":") + deep + QStringLiteral("}");
            deepKeys += QStringLiteral("k/");
        }
        row("as deep as the reader goes", deep + QStringLiteral("}"), {deepKeys + "s=y", deepKeys + "t=x"}, true);
        row("deeper", QStringLiteral("{\"k\":") + deep + QStringLiteral("}}"),
            {"k/" + deepKeys + "s=y", "k/" + deepKeys + "t=x"}, false);
        // Past the first few dozen keys the program's table of keys grows.
        QString many = QStringLiteral("{\n");
        QStringList manyItems;
        for (int i = 99; i >= 0; --i) {
            many += QStringLiteral("  \"k%1\": {\n    \"t\": \"v%1\"\n  },\n").arg(i, 2, 10, QLatin1Char('0'));
            manyItems.append(QStringLiteral("k%1/t=v%1").arg(99 - i, 2, 10, QLatin1Char('0')));
        }
        row("a hundred objects, reversed", many + QStringLiteral("  \"last\": \"v\"\n}"),
            manyItems + QStringList{"last=w"}, true);
    }

    void reorderAgreesWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(bool, rewrites);
        checkPlainRewriteOf(text, items, rewrites, plainReorder());
    }

    void plainReorderSkipsLeadingSegments_data() { reorderAgreesWithTheDocument_data(); }

    void plainReorderSkipsLeadingSegments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        checkLeadingSegmentsSkipped(text, items, plainReorder());
    }

    // A file read as UTF-8 is rewritten on its bytes, comparing the file's literals with the
    // translations' texts as they keep them: byte for byte what the rewrite of the decoded
    // text gives, encoded again; bytes that are no UTF-8 are left to the decoder.
    void utf8RewriteAgreesWithTheTextRewrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("outcome");
        const auto row = [](const char* name, const QByteArray& bytes, const QStringList& items, const char* outcome) {
            QTest::newRow(name) << bytes << items << QString::fromLatin1(outcome);
        };
        const QByteArray nested = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n";
        row("unchanged", nested, {"a/b=x", "a/c=y", "d=z"}, "unchanged");
        row("one text changed", nested, {"a/b=x", "a/c=new", "d=z"}, "changed");
        row("a text cut short", nested, {"a/b=x", "a/c=", "d=z"}, "changed");
        row("a text made longer", nested, {"a/b=x", "a/c=yy", "d=zz"}, "changed");
        const QByteArray latin1 = "{\n  \"\xc3\xa4\": \"Gr\xc3\xb6\xc3\x9f"
                                  "e\",\n  \"b\": \"caf\xc3\xa9\"\n}";
        row("Latin-1 keys and texts", latin1, {"\u00e4=Gr\u00f6\u00dfe", "b=caf\u00e9"}, "unchanged");
        row("a Latin-1 character changed for another", latin1, {"\u00e4=Gr\u00f6\u00dfe", "b=caf\u00e8"}, "changed");
        row("a key changed for another", latin1, {"\u00f6=Gr\u00f6\u00dfe", "b=caf\u00e9"}, "declined");
        // The text's Latin-1 bytes are the file's UTF-8 bytes of another text.
        row("a text whose Latin-1 bytes are the file's", latin1, {"\u00e4=Gr\u00c3\u00b6\u00c3\u009fe", "b=caf\u00e9"},
            "changed");
        row("a file holding what UTF-8 read as Latin-1 gives", "{\n  \"a\": \"\xc3\x83\xc2\xa4\"\n}", {"a=\u00e4"},
            "changed");
        const QByteArray wide =
            "{\n  \"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87\": {\n    \"t\": \"\xe6\x97\xa5\xe6\x9c\xac\"\n"
            "  },\n  \"e\": \"\xf0\x9f\x98\x80 \xce\xa9\"\n}\n";
        row("keys and texts beyond Latin-1", wide, {"\u043a\u043b\u044e\u0447/t=\u65e5\u672c", "e=\U0001F600 \u03a9"},
            "unchanged");
        row("a character beyond the BMP changed", wide,
            {"\u043a\u043b\u044e\u0447/t=\u65e5\u672c", "e=\U0001F601 \u03a9"}, "changed");
        row("a text beyond Latin-1 cut short", wide, {"\u043a\u043b\u044e\u0447/t=\u65e5", "e=\U0001F600 \u03a9"},
            "changed");
        row("a lone surrogate where the file has a pair", wide,
            {"\u043a\u043b\u044e\u0447/t=\u65e5\u672c",
             QStringLiteral("e=") + QChar(0xD83D) + QStringLiteral(" \u03a9")},
            "changed");
        row("escapes of characters beyond ASCII", "{\n  \"k\\u00e9y\": \"\\u65e5\\ud83d\\ude00\",\n  \"b\": \"x\"\n}",
            {"k\u00e9y=\u65e5\U0001F600", "b=\u00e9"}, "changed");
        row("a raw character beside ASCII escapes", "{\n  \"a\": \"\\u00e9\",\n  \"b\": \"\xef\xbb\xbf\"\n}",
            {"a=\u00e9", "b=\u00fc"}, "changed");
        row("a raw character beside ASCII escapes, not a mark", "{\n  \"a\": \"\\u00e9\",\n  \"b\": \"\xc3\xbc\"\n}",
            {"a=\u00e9", "b=\u00f6"}, "changed");
        row("line and paragraph separators", "{\n  \"a\": \"\xe2\x80\xa8\",\n  \"b\": \"x\"\n}",
            {"a=\u2028", "b=\u2029"}, "changed");
        row("controls beyond ASCII", "{\n  \"a\": \"\x7f\xc2\x85\",\n  \"b\": \"x\"\n}", {"a=\x7f\u0085", "b=y"},
            "changed");
        row("plural keys and dotted keys",
            "{\n  \"n.m\": {\n    \"item_one\": \"\xc3\xa4\",\n    \"item_other\": \"s\"\n  }\n}",
            {"n.m/item_one=\u00e4", "n.m/item_other=\u00f6"}, "changed");
        row("compact, with spaces", "{\"\xc3\xa4\": \"x\", \"b\": {\"c\": \"\xe2\x82\xac\"}}",
            {"\u00e4=x", "b/c=\u20ac\u20ac"}, "changed");
        row("an indentation after a no-break space", "{\n \xc2\xa0\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("an indentation of ideographic space", "{\n\xe3\x80\x80\"a\": \"x\"\n}", {"a=y"}, "declined");
        row("a space whose class is not certain", "{\n  \xe1\xa0\x8e\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("a byte-order mark", "\xef\xbb\xbf{\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("a list", "{\n  \"l\": [\"\xc3\xa4\"],\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("an object key twice",
            "{\n  \"\xc3\xa4\": {\n    \"x\": \"1\"\n  },\n  \"\\u00e4\": {\n    \"y\": \"2\"\n  }\n}",
            {"\u00e4/x=1", "\u00e4/y=2"}, "declined");
        row("a text key twice", "{\n  \"\xc3\xa4\": \"1\",\n  \"\xc3\xa4\": \"2\"\n}", {"\u00e4=1"}, "declined");
        row("indentation the writer changes", "{\n  \"\xc3\xa4\": \"x\",\n   \"b\": \"y\"\n}", {"\u00e4=x", "b=z"},
            "declined");
        static const char withNul[] = "{\n  \"a\": \"x\0y\"\n}";
        row("a control character in a text", QByteArray(withNul, sizeof withNul - 1), {"a=x"}, "declined");
        // Bytes that are no UTF-8: the decoder reports them, whatever the text's rewrite would do.
        row("a cut sequence", "{\n  \"a\": \"\xc3\"\n}", {"a=x"}, "declined");
        row("a lone continuation byte", "{\n  \"a\": \"\x80\"\n}", {"a=x"}, "declined");
        row("an overlong form", "{\n  \"a\": \"\xc0\xaf\"\n}", {"a=x"}, "declined");
        row("a surrogate in UTF-8", "{\n  \"a\": \"\xed\xa0\x80\"\n}", {"a=x"}, "declined");
        row("beyond U+10FFFF", "{\n  \"a\": \"\xf4\x90\x80\x80\"\n}", {"a=x"}, "declined");
        row("a sequence cut at the end", "{\n  \"a\": \"x\"\n}\xe2\x82", {"a=y"}, "declined");
    }

    void utf8RewriteAgreesWithTheTextRewrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, items);
        QFETCH(QString, outcome);
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        const QString own = checkUtf8Rewrite(bytes, segments, texts);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(own, outcome);
    }

    // New texts are quoted as the script's writer quotes them, in each of its styles.
    void plainQuoteAgreesWithTheScript()
    {
        ScriptModules json(QStringLiteral("i18next"), QStringLiteral("json-doc"));
        QVERIFY2(json.failure().isEmpty(), qPrintable(json.failure()));
        QJSEngine& engine = json.engine();
        const QJSValue quote = engine.evaluate(QStringLiteral(
            "(function (doc, texts, asciiOnly, escapeSlash) {\n"
            "    return texts.map(t => doc.quote(t, { asciiOnly: asciiOnly, escapeSlash: escapeSlash }));\n"
            "})"));
        // Every UTF-16 code unit alone, and between others (surrogates paired and not).
        QStringList texts;
        for (int c = 0; c < 0x10000; ++c)
            texts.append(QStringLiteral("a") + QChar(char16_t(c)) + QStringLiteral("/"));
        texts << QString() << QStringLiteral("\U0001F600\U0001F600") << (QString(QChar(0xD83D)) + QChar(0xD83D))
              << (QString(QChar(0xDE00)) + QStringLiteral("\U0001F600"))
              << (QStringLiteral("\U0001F600") + QChar(0xDE00));
        for (const bool asciiOnly : {false, true}) {
            for (const bool escapeSlash : {false, true}) {
                const QStringList script =
                    quote.call({json.reader, engine.toScriptValue(texts), asciiOnly, escapeSlash})
                        .toVariant()
                        .toStringList();
                QCOMPARE(script.size(), texts.size());
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    const QString own = PlainJson::quote(texts.at(i), asciiOnly, escapeSlash);
                    if (own != script.at(i))
                        QFAIL(qPrintable(QStringLiteral("text %1 (ASCII only %2, escaped slashes %3): %4 against %5")
                                             .arg(i)
                                             .arg(asciiOnly)
                                             .arg(escapeSlash)
                                             .arg(own, script.at(i))));
                }
            }
        }
    }

    /// A file of the seed: nested objects laid out mostly as the writer lays them out, with keys
    /// and texts that need escapes, scalars, lists and empty objects, and sometimes a fault.
    static QString generatedJson(QRandomGenerator& random)
    {
        static const QStringList keys = {
            QStringLiteral("a"),         QStringLiteral("b"),      QStringLiteral("c.d"),     QStringLiteral("\u00e4"),
            QStringLiteral("k\\u00e9"),  QStringLiteral("q\\\"x"), QStringLiteral("1"),       QStringLiteral("a."),
            QStringLiteral(""),          QStringLiteral("x y"),    QStringLiteral("\\ud800"), QStringLiteral("s\\/t"),
            QStringLiteral("__proto__"), QStringLiteral("\\u0061")};
        static const QStringList texts = {
            QStringLiteral("x"),         QStringLiteral("Hello world"),   QStringLiteral("caf\\u00e9"),
            QStringLiteral("\u00e9"),    QStringLiteral("line\\nbreak"),  QStringLiteral("tab\\tx"),
            QStringLiteral("quote\\\""), QStringLiteral("back\\\\slash"), QStringLiteral("a\\/b"),
            QStringLiteral("\\u2028"),   QStringLiteral("\\u001f"),       QStringLiteral("\\ud83d\\ude00"),
            QStringLiteral(""),          QStringLiteral("\\u0041"),       QStringLiteral("\U0001F600")};
        static const QStringList scalars = {QStringLiteral("1"),      QStringLiteral("-0"),   QStringLiteral("1.5e+3"),
                                            QStringLiteral("true"),   QStringLiteral("null"), QStringLiteral("2E5"),
                                            QStringLiteral("[1, 2]"), QStringLiteral("[]"),   QStringLiteral("{}")};
        static const QStringList indents = {QStringLiteral("  "), QStringLiteral("    "), QStringLiteral("\t"),
                                            QString(), QString()};
        static const QStringList seps = {QStringLiteral(": "), QStringLiteral(": "), QStringLiteral(":"),
                                         QStringLiteral(" : ")};
        const QString indent = indents.at(random.bounded(indents.size()));
        const bool compact = indent.isEmpty();
        const QString comma = compact && random.bounded(2) ? QStringLiteral(", ") : QStringLiteral(",");
        const QString sep = seps.at(random.bounded(seps.size()));
        std::function<QString(int)> object = [&](int depth) {
            const int entries = int(random.bounded(depth == 0 ? 6 : 4));
            if (entries == 0)
                return QStringLiteral("{}");
            const QString inner = compact ? QString() : QStringLiteral("\n") + indent.repeated(depth + 1);
            const QString close = compact ? QString() : QStringLiteral("\n") + indent.repeated(depth);
            QString out = QStringLiteral("{") + inner;
            QStringList used;
            for (int i = 0; i < entries; ++i) {
                QString key = keys.at(random.bounded(keys.size()));
                // Keys mostly differ within an object.
                for (int tries = 0; used.contains(key) && tries < 3; ++tries)
                    key = keys.at(random.bounded(keys.size()));
                used.append(key);
                if (i > 0)
                    out += compact ? comma : QLatin1Char(',') + inner;
                out += QLatin1Char('"') + key + QLatin1Char('"') + sep;
                const quint32 kind = random.bounded(10);
                if (kind < 6)
                    out += QLatin1Char('"') + texts.at(random.bounded(texts.size())) + QLatin1Char('"');
                else if (kind < 8 && depth < 3)
                    out += object(depth + 1);
                else
                    out += scalars.at(random.bounded(scalars.size()));
            }
            return QString(out + close + QLatin1Char('}'));
        };
        QString text = object(0) + (random.bounded(2) ? QStringLiteral("\n") : QString());
        // A fault or an unusual layout: a character dropped, doubled or put in.
        if (random.bounded(3) == 0 && !text.isEmpty()) {
            static const QString inserts = QStringLiteral(" \n\t\r,\"\\{}:x1");
            const qsizetype at = random.bounded(text.size());
            switch (random.bounded(4)) {
            case 0:
                text.remove(at, 1);
                break;
            case 3: {
                // A line indented otherwise.
                const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), at);
                if (lineFeed >= 0) {
                    qsizetype end = lineFeed + 1;
                    while (end < text.size() && (text.at(end) == u' ' || text.at(end) == u'\t'))
                        ++end;
                    text.replace(lineFeed + 1, end - lineFeed - 1,
                                 random.bounded(2) ? QString() : QStringLiteral("   "));
                }
                break;
            }
            case 1:
                text.insert(at, text.at(at));
                break;
            default:
                text.insert(at, inserts.at(random.bounded(inserts.size())));
            }
        }
        return text;
    }

    // Generated files, read and rewritten both ways: the program's reading and rewriting must
    // give what the script's give wherever they do not leave the file to the script.
    void plainJsonAgreesWithTheScriptOnGeneratedFiles()
    {
        ScriptModules json(QStringLiteral("i18next"), QStringLiteral("json-doc"));
        QVERIFY2(json.failure().isEmpty(), qPrintable(json.failure()));
        ScriptHost& host = json.host;
        const QJSValue texts = host.engine().evaluate(
            QStringLiteral("(function (doc, text) {\n"
                           "    try {\n"
                           "        const d = doc.parseJson(text, { paths: [], values: [], nested: [] });\n"
                           "        return [d.texts.paths, d.texts.values];\n"
                           "    } catch (e) { return null; }\n"
                           "})"));
        static const QStringList newTexts = {
            QStringLiteral("new"),     QStringLiteral("\u00e9"),     QStringLiteral("a/b"),
            QStringLiteral("line\nx"), QStringLiteral("\"q\""),      QStringLiteral("\u2028"),
            QString(QChar(0xD800)),    QStringLiteral("\U0001F600"), QStringLiteral("\x7f\x01\t\\")};
        QRandomGenerator random(20261215);
        int read = 0;
        int rewritten = 0;
        for (int run = 0; run < 1500; ++run) {
            const QString text = generatedJson(random);
            for (const QString& format : {QStringLiteral("nested-json"), QStringLiteral("flat-json")}) {
                QStringList script;
                QStringList own;
                bool plain = false;
                readBothWays(host, text, format, &script, &own, &plain);
                if (plain) {
                    ++read;
                    QVERIFY2(own == script, qPrintable(text));
                }
            }
            const QJSValue found = texts.call({json.reader, text});
            if (found.isNull())
                continue;
            QList<QStringList> paths;
            QStringList values;
            const QVariantList foundPaths = found.property(0).toVariant().toList();
            for (const QVariant& path : foundPaths)
                paths.append(path.toStringList());
            values = found.property(1).toVariant().toStringList();
            // Some texts changed; sometimes one more, one fewer or two swapped.
            for (QString& value : values) {
                if (random.bounded(4) == 0)
                    value = newTexts.at(random.bounded(newTexts.size()));
            }
            const quint32 change = random.bounded(8);
            if (change == 0) {
                paths.append({QStringLiteral("new")});
                values.append(QStringLiteral("x"));
            } else if (change == 1 && !paths.isEmpty()) {
                paths.removeLast();
                values.removeLast();
            } else if (change == 2 && paths.size() > 1) {
                paths.swapItemsAt(0, 1);
                values.swapItemsAt(0, 1);
            }
            bool own = false;
            checkPlainRewrite(host, text, paths, values, &own);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("rewriting ") + text));
            rewritten += own ? 1 : 0;
        }
        // Both halves had work: a generator that made no such files would prove nothing.
        QVERIFY2(read > 500 && rewritten > 200,
                 qPrintable(QStringLiteral("%1 read, %2 rewritten").arg(read).arg(rewritten)));
    }
};

QTEST_GUILESS_MAIN(tst_PlainJsonScript)
#include "tst_plainjsonscript.moc"
