// The Laravel PHP script's own parts: its scanner of translation files beside php-parser, and
// the commas its writer puts between entries.

#include "scriptcases.h"

#include <QTest>

// Runs the Laravel script's PHP modules in a JavaScript engine and checks two of their results
// with php-parser as the judge. One test reads PHP sources with the script's scanner and with
// php-parser and compares both documents as JSON; the other saves lists of texts into PHP sources,
// compares the file written and has php-parser read it. Rows come from the methods ending in
// _data, which Qt Test calls before the test of the same name. Each row builds its own
// ScriptModules, and failure() is looked at before the engine is used.
class tst_ScriptPhp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quietScriptCompiler(); }

    // Laravel PHP files that hold only what translation files hold are read by a scanner of
    // the script's own instead of php-parser. Where the scanner reads a file, its document must
    // be php-parser's in every field (each slice of source text around the entries, each
    // decoded string); anything else it must leave to php-parser, errors included. An import
    // that reads a file without its document gets the texts the document holds, in its order.
    void phpScannerAgreesWithTheParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scanned");
        const auto row = [](const char* name, const char* text, bool scanned) {
            QTest::newRow(name) << QString::fromUtf8(text) << scanned;
        };
        row("short form", "<?php\n\nreturn [\n    'a' => 'x',\n    'b' => 'y',\n];\n", true);
        row("long form, nested, no trailing commas",
            "<?php\nreturn array(\n    'menu' => array(\n        'file' => 'Datei',\n        'quit' => 'Beenden'\n"
            "    ),\n    'title' => [ 'x' => 'y' ]\n);\n",
            true);
        row("comments in every position",
            "<?php\n"
            "/**\n"
            " * Messages.\n"
            " */\n"
            "// before the return\n"
            "return /* before the array */ [ // after the opening\n"
            "    # a hash comment\n"
            "    'a' /* after a key */ => /* before a value */ 'x', // after an item\n"
            "    /** a doc comment */\n"
            "    'b' => 'y' /* before the comma */ , /* after the comma */ /* and another */\n"
            "    'c' => [ /* only a comment */ ],\n"
            "    'd' => array /* before the parenthesis */ ( 'e' => 'f' ) # after a nested array\n"
            "    , 'g' => 'h' /* over\n"
            "    lines */ , 'i' => 'j' /**/\n"
            "    // before the closing\n"
            "]; // after the statement\n"
            "/* at the end */\n",
            true);
        row("escapes in single quotes",
            "<?php return ['it\\'s' => 'a\\\\b', 'c' => 'no \\n escape', 'd' => '\\\\\\'', 'e' => 'back\\\\'];", true);
        row("escapes in double quotes",
            "<?php return [\n"
            "    \"q\\\"uote\" => \"tab\\there\\nline\\r\\v\\f\\e\",\n"
            "    \"hex\" => \"\\x41\\x4g\\X7e\\x\",\n"
            "    \"octal\" => \"\\101\\0\\8\\777\",\n"
            "    \"unicode\" => \"\\u{e9}\\u{1F600}\\u{}\\u41\",\n"
            "    \"kept\" => \"\\q\\\\\\{}\",\n"
            "];\n",
            true);
        row("concatenation",
            "<?php return [\n"
            "    'a' => 'one ' . 'two' . \"three\\n\",\n"
            "    'b' . \"c\" => 'x',\n"
            "    'd' => 'x' /* c */ . // c\n"
            "        'y',\n"
            "];\n",
            true);
        row("integer keys and items without keys",
            "<?php return [0 => 'zero', 12 => 'twelve', 007 => 'seven', 'list' => ['x', 'y' . 'z'], 'n'];", true);
        row("values that are no texts",
            "<?php return ['n' => 42, 't' => true, 'f' => FALSE, 'z' => null, 'e' => [], 'l' => array( )];", true);
        row("arrays without keys, whose texts are no translations",
            "<?php return [['a' => 'x'], 'b' => ['c' => 'y', array('d' => ['e' => 'z'])], 'f' => 'w'];", true);
        row("empty", "<?php return [];", true);
        row("declare", "<?php\ndeclare(strict_types=1);\n\nreturn [\n    'a' => 'x',\n];\n", true);
        row("no semicolon at the end", "<?php return ['a' => 'x']", true);
        row("tabs and CR LF", "<?php\r\nreturn [\r\n\t'a' => 'x', // c\r\n\t'b' => 'y'\r\n];\r\n", true);
        row("upper-case array and double-quoted keys", "<?php return ARRAY(\"a\" => \"x\", \"b\" => [ ]);", true);
        row("first item on the opening line", "<?php return ['a' => 'x',\n  'b' => ['c' => 'y',\n      'd' => 'z']];",
            true);

        // From here on the scanner has to give null. Some of these sources are valid PHP that
        // holds more than plain texts, such as interpolation, a heredoc or a spread; others are
        // faults, such as a missing comma or a comment without end, whose message is php-parser's
        // to give.
        row("interpolation", "<?php return ['a' => \"Hello $name\"];", false);
        row("interpolation in braces", "<?php return ['a' => \"Hello {$user->name}\"];", false);
        row("an escaped dollar", "<?php return ['a' => \"costs \\$5\"];", false);
        row("a code point beyond Unicode", "<?php return ['a' => \"\\u{110000}\"];", false);
        row("heredoc", "<?php return [\n    'a' => <<<EOT\n    Text\n    EOT,\n];\n", false);
        row("nowdoc", "<?php return [\n    'a' => <<<'EOT'\n    Text\n    EOT,\n];\n", false);
        row("spread", "<?php return [...$other, 'a' => 'x'];", false);
        row("by reference", "<?php return ['a' => &$x];", false);
        row("a function call", "<?php return ['a' => __('x')];", false);
        row("a constant", "<?php return ['a' => PHP_EOL];", false);
        row("a negative number", "<?php return ['a' => -1];", false);
        row("a parenthesised value", "<?php return ['a' => ('x')];", false);
        row("a class constant key", "<?php return [Foo::BAR => 'x'];", false);
        row("an empty item", "<?php return ['a' => 'x', , 'b' => 'y'];", false);
        row("a parenthesis in a comment before array's", "<?php return array /* ( */ ('a' => 'x');", false);
        row("a closing tag", "<?php return ['a' => 'x'];\n?>\n", false);
        // PHP ends its code at ?> even inside a line comment, so what follows here is output and
        // the array is never closed. A scanner that skipped the comment up to the line feed would
        // read a file that PHP cannot.
        row("a closing tag in a line comment", "<?php return [\n    'a' => 'x', // ?> ends PHP\n];\n", false);
        row("an attribute", "<?php return [\n    #[Attr]\n    'a' => 'x',\n];\n", false);
        row("text before the opening tag", " <?php return ['a' => 'x'];", false);
        row("statements before the return", "<?php\n$x = 1;\nreturn ['a' => 'x'];\n", false);
        row("statements after the return", "<?php\nreturn ['a' => 'x'];\nreturn ['b' => 'y'];\n", false);
        row("no return", "<?php\n$lang = ['a' => 'x'];\n", false);
        row("a missing comma", "<?php\nreturn [\n    'a' => 'x'\n    'b' => 'y'\n];\n", false);
        row("a string without end", "<?php\nreturn [\n    'a' => 'x,\n];\n", false);
        row("a comment without end", "<?php\nreturn ['a' => 'x']; /* open", false);
    }

    void phpScannerAgreesWithTheParser()
    {
        QFETCH(QString, text);
        QFETCH(bool, scanned);
        ScriptModules php(QStringLiteral("laravel"), QStringLiteral("php-read"));
        QVERIFY2(php.failure().isEmpty(), qPrintable(php.failure()));
        // The function returns five values by position: the scanner's document as JSON or null,
        // php-parser's as JSON or its error, whether the scan with a callback returned true, the
        // texts walked in the document and the texts the callback got. The walk follows strings
        // and objects only: ['a' => 'x', 'b' => ['c' => 'y']] gives "a=x|b/c=y".
        const QJSValue compare = php.engine().evaluate(QStringLiteral(
            "(function (php, text) {\n"
            "    let parsed;\n"
            "    try { parsed = JSON.stringify(php.parseWithPhpParser(text)); }\n"
            "    catch (e) { parsed = 'error: ' + e.message; }\n"
            "    const doc = php.scanDocument(text);\n"
            "    const walked = [], sent = [];\n"
            "    (function walk(obj, keys) {\n"
            "        for (const e of obj.entries) {\n"
            "            if (e.value.type === 'string') walked.push(keys.concat([e.key]).join('/') + '=' + "
            "e.value.value);\n"
            "            else if (e.value.type === 'object') walk(e.value, keys.concat([e.key]));\n"
            "        }\n"
            "    })(doc ? doc.root : { entries: [] }, []);\n"
            "    const read = php.scanDocument(text, (keys, t) => sent.push(keys.join('/') + '=' + t));\n"
            "    return [doc === null ? null : JSON.stringify(doc), parsed, read === true, walked.join('|'), "
            "sent.join('|')];\n"
            "})"));
        const QJSValue result = compare.call({php.reader, text});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        // For a refused file only the two refusals are checked: null for the document and anything
        // but true for the scan with a callback. What that callback got before the scanner gave up
        // is not compared, since a refusal may come after some texts.
        QCOMPARE(!result.property(0).isNull(), scanned);
        QCOMPARE(result.property(2).toBool(), scanned);
        if (scanned) {
            // Comparing the JSON text is stricter than comparing values: the fields of each node
            // must also stand in the same order, so a field added to one reader needs the same
            // place in the other.
            QCOMPARE(result.property(0).toString(), result.property(1).toString());
            QCOMPARE(result.property(4).toString(), result.property(3).toString());
        }
    }

    // A comma after a comment or on the next line belongs to the next entry's lead; a save
    // writes one comma between two entries whatever it keeps, drops or moves, and an unchanged
    // save gives back the same text.
    void phpCommasBetweenEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* text, const QStringList& items, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << items << QString::fromUtf8(expected);
        };
        // The comma stands in front of 'b', on its line. The rows that use this source move or
        // drop entries: with 'b' first, or alone, that comma would come before the first entry,
        // which PHP refuses, so the expected files have it after each entry instead.
        const char* nextLine = "<?php\nreturn [\n    'a' => 'x'\n    ,'b' => 'y',\n];\n";
        row("after a comment", "<?php\nreturn ['a' => 'x' /* c */, 'b' => 'y'];\n", {"a=x", "b=y"},
            "<?php\nreturn ['a' => 'x' /* c */, 'b' => 'y'];\n");
        row("after a line comment", "<?php\nreturn [\n    'a' => 'x' // c\n    , 'b' => 'y'\n];\n", {"a=x", "b=y"},
            "<?php\nreturn [\n    'a' => 'x' // c\n    , 'b' => 'y'\n];\n");
        row("on the next line, unchanged", nextLine, {"a=x", "b=y"}, nextLine);
        row("on the next line, entries swapped", nextLine, {"b=y", "a=x"},
            "<?php\nreturn [\n    'b' => 'y',\n    'a' => 'x',\n];\n");
        row("the entry before it dropped", nextLine, {"b=y"}, "<?php\nreturn [\n    'b' => 'y',\n];\n");
        // Entries written into an array the file holds empty end as the file's other entries do.
        row("into an empty array", "<?php\nreturn [\n    'a' => 'x',\n    'attributes' => [],\n];\n",
            {"a=x", "attributes/b=y"},
            "<?php\nreturn [\n    'a' => 'x',\n    'attributes' => [\n        'b' => 'y',\n    ],\n];\n");
        row("into an empty array, no trailing commas",
            "<?php\nreturn array(\n    'a' => 'x',\n    'c' => array()\n);\n", {"a=x", "c/b=y"},
            "<?php\nreturn array(\n    'a' => 'x',\n    'c' => array(\n        'b' => 'y'\n    )\n);\n");
        row("into an empty file's array", "<?php\n\nreturn [ ];\n", {"a=x"},
            "<?php\n\nreturn [\n    'a' => 'x',\n];\n");
        // The closing comma stands on a line of its own after a line comment. With 'c' added, 'b'
        // is no longer last and needs a comma of its own; it goes directly after 'y', because
        // behind "// c" it would be part of the comment. The old closing comma then serves 'c'.
        row("in the closing, a text added", "<?php\nreturn [\n    'a' => 'x'\n    ,'b' => 'y' // c\n    ,\n];\n",
            {"a=x", "b=y", "c=z"},
            "<?php\nreturn [\n    'a' => 'x'\n    ,'b' => 'y', // c\n    'c' => 'z'\n    ,\n];\n");
    }

    void phpCommasBetweenEntries()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        ScriptModules php(QStringLiteral("laravel"), QStringLiteral("php-read"));
        QVERIFY2(php.failure().isEmpty(), qPrintable(php.failure()));
        // The existing source is the last argument of saveFile, the items come before it. The
        // result goes back through php-parser, so that a file which matches the expected text but
        // is no PHP would still fail, with the parser's message in the second value.
        const QJSValue save = php.engine().evaluate(
            QStringLiteral("(function (php, fileio, text, items) {\n"
                           "    const saved = fileio.saveFile('x', { format: 'php-tree' }, 'de', items, text);\n"
                           "    let parsed = 'parses';\n"
                           "    try { php.parseWithPhpParser(saved); } catch (e) { parsed = 'error: ' + e.message; }\n"
                           "    return [saved, parsed];\n"
                           "})"));
        const QJSValue result =
            save.call({php.reader, php.host.fileio(), QJSValue(text), jsItems(php.engine(), items)});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.property(0).toString(), expected);
        QCOMPARE(result.property(1).toString(), QStringLiteral("parses"));
    }
};

// The tests need an event loop at most, no windows, so the main function is the one without a GUI.
// The moc output is included because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_ScriptPhp)
#include "tst_scriptphp.moc"
