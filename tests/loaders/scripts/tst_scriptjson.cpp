// The JSON scripts' own parts: the document reader and its quick read for imports, the shared
// merge of the saved texts into the document, and the ARB and formatjs metadata beside the
// texts.

#include "scriptcases.h"

#include <QJsonDocument>
#include <QTest>

// Checks the JSON scripts in two ways. Some tests load the reader and merge modules into an engine
// through ScriptModules and run a small JavaScript function that takes two routes to the same
// result, which must then agree as strings. The others go through a Harness made from a Case: it
// loads a text into entries, turns entries into save items and merges items into an existing text,
// and the result is compared as text or parsed again with QJsonDocument. Slots ending in _data
// supply the rows for the slot of the same name.
class tst_ScriptJson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quietScriptCompiler(); }

    // An import reads JSON without building the document; it must find the same texts and
    // the same faults as the document does.
    void quickReadAgreesWithTheDocument_data() { addJsonReadRows(); }

    // For each row the same text is read twice in one engine, and the two results are compared as
    // JSON strings. The valid column says whether the text should be readable; values, where
    // given, fixes the expected texts, so that two reads wrong in the same way are still noticed.
    void quickReadAgreesWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, values);
        ScriptModules json(QStringLiteral("generic-json"), QStringLiteral("json-doc"));
        QVERIFY2(json.failure().isEmpty(), qPrintable(json.failure()));
        // The full read builds the document and walks it; the quick read passes a collector object
        // as second argument and takes the texts from it. Both return their properties in the same
        // order, which JSON.stringify keeps, so equal results give equal strings. run() turns an
        // exception into an object with message and line, so faults are compared as well.
        // keys.slice() copies the path, which keeps it apart from the array the walk hands over. A
        // root that is not an object gives empty lists, and the quick read has to match that.
        const QJSValue compare = json.engine().evaluate(QStringLiteral(
            "(function (doc, merge, text) {\n"
            "    const isText = node => node.type === 'string';\n"
            "    function run(read) {\n"
            "        try { return read(); } catch (e) { return { error: String(e.message), line: e.line }; }\n"
            "    }\n"
            "    const full = run(() => {\n"
            "        const d = doc.parseJson(text);\n"
            "        const paths = [], values = [];\n"
            "        const object = d.root.type === 'object';\n"
            "        if (object)\n"
            "            merge.walkTexts(d.root, isText, (keys, node) => { paths.push(keys.slice()); "
            "values.push(node.value); });\n"
            "        return { type: d.root.type, line: d.root.line, paths: paths, values: values,\n"
            "                 nests: object && merge.hasNesting(d.root, isText) };\n"
            "    });\n"
            "    const quick = run(() => {\n"
            "        const d = doc.parseJson(text, { paths: [], values: [], nested: [] });\n"
            "        return { type: d.root.type, line: d.root.line, paths: d.texts.paths, values: d.texts.values,\n"
            "                 nests: d.texts.nested.length > 0 };\n"
            "    });\n"
            "    return [JSON.stringify(full), JSON.stringify(quick), full.values ? full.values.join('|') : ''];\n"
            "})"));
        const QJSValue result = compare.call({json.reader, json.merge, text});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QString full = result.property(0).toString();
        const QString quick = result.property(1).toString();
        QCOMPARE(quick, full);
        QCOMPARE(!full.contains(QLatin1String("\"error\"")), valid);
        // An empty values column means the row leaves the texts unchecked. Otherwise they are
        // joined with '|', so a file with the texts a and b needs a|b.
        if (!values.isEmpty())
            QCOMPARE(result.property(2).toString(), values);
    }

    // Where the file holds a group of texts and another language a text under the same key,
    // the empty text of an unchanged save leaves the group alone; a text for it is refused
    // rather than written as a second entry of the same key.
    void textWhereTheFileHoldsAGroup()
    {
        Case c;
        c.framework = QStringLiteral("generic-json");
        c.format = QStringLiteral("flat-json");
        // In flat-json the item help.intro is one segment, yet the file holds it as intro inside
        // help. The other two items name a group and an array, which hold no text of their own.
        const QString existing =
            QStringLiteral("{\n  \"help\": {\n    \"intro\": \"Einführung\"\n  },\n  \"list\": [1, 2]\n}\n");
        try {
            Harness h(c);
            const QList<SaveItem> unchanged{saveItem({QStringLiteral("help")}, QString()),
                                            saveItem({QStringLiteral("help.intro")}, QStringLiteral("Einführung")),
                                            saveItem({QStringLiteral("list")}, QString())};
            QCOMPARE(h.save(QStringLiteral("/tmp/de.json"), unchanged, existing), existing);
            h.save(QStringLiteral("/tmp/de.json"), {saveItem({QStringLiteral("help")}, QStringLiteral("Hilfe"))},
                   existing);
            QFAIL("a text was written over a group");
        } catch (const ScriptFailure& f) {
            // A failure from the first save would land here too; the message tells the expected
            // refusal from it.
            QVERIFY2(f.message.contains(QLatin1String("holds a group of texts")), qPrintable(f.toString()));
        }
    }

    // Keys are looked up by name in objects without prototype: a key that names an object's
    // own machinery is a key like any other.
    void keysThatNameObjectProperties()
    {
        Case c = scriptCase(QStringLiteral("generic-json"), QStringLiteral("nested-json"));
        c.language = QStringLiteral("de");
        withHarness(c, [&](Harness& h) {
            // On an ordinary JavaScript object, assigning a string to __proto__ stores nothing,
            // and constructor, toString and valueOf are found by inheritance even when the file
            // does not have them.
            const QString existing =
                QStringLiteral("{\n  \"__proto__\": \"a\",\n  \"constructor\": {\n    \"toString\": \"b\"\n  }\n}\n");
            const Loaded loaded = h.loadText(existing);
            QVERIFY(loaded.errors.isEmpty());
            QCOMPARE(describe(loaded.entries), QStringLiteral("__proto__ = a\nconstructor/toString = b"));
            // One text changes, one stays and valueOf is new. An inherited valueOf would look like
            // an existing entry; instead it has to be added after toString, in the same object and
            // with the file's indentation.
            const QString saved =
                h.save(QStringLiteral("de.json"),
                       {saveItem({QStringLiteral("__proto__")}, QStringLiteral("A")),
                        saveItem({QStringLiteral("constructor"), QStringLiteral("toString")}, QStringLiteral("b")),
                        saveItem({QStringLiteral("constructor"), QStringLiteral("valueOf")}, QStringLiteral("c"))},
                       existing);
            QCOMPARE(saved,
                     QStringLiteral("{\n  \"__proto__\": \"A\",\n  \"constructor\": {\n    \"toString\": \"b\",\n"
                                    "    \"valueOf\": \"c\"\n  }\n}\n"));
        });
    }

    // The merger first walks down one key per segment, starting from the object of the text
    // before where the two share it; what it finds so must be what its search finds.
    void descentFindsWhatTheSearchFinds_data()
    {
        QTest::addColumn<QString>("file");
        // Each item: its segments joined by '/', '=', its text; items separated by ';'.
        QTest::addColumn<QString>("items");
        // a/b/d shares a/b with the item before, so the walk can go on from that object. a/e then
        // steps back up to a, and a/b/f adds a key to a group already visited.
        QTest::newRow("nested, in order") << "{\"a\": {\"b\": {\"c\": \"1\", \"d\": \"2\"}, \"e\": \"3\"}}"
                                          << "a/b/c=1;a/b/d=X;a/e=3;a/b/f=new";
        // The delimiter is a dot, so a/b could be meant by the nested b or by the key "a.b". Both
        // exist here with different texts, and the two routes must pick the same one.
        QTest::newRow("dotted and nested keys side by side")
            << "{\"a.b\": \"1\", \"a\": {\"b\": \"2\", \"c\": \"3\"}, \"x\": {\"y.z\": \"4\"}}"
            << "a/b=A;a/c=C;a.b=D;x/y/z=Z;x/y.z=W";
        // h/k asks for a group where h is a text, the two i/j items put a text where j is a group,
        // and g/k at the end returns to a group left long before. A refusal has to be the same on
        // both routes.
        QTest::newRow("a text where a group is, and back")
            << "{\"g\": {\"k\": \"1\"}, \"h\": \"2\", \"i\": {\"j\": {\"k\": \"3\"}}}"
            << "g/k=1;h/k=X;h=2;i/j/k=3;i/j=;i/j=Y;i/q/k=4;g/k=5";
        // q occurs under both p and s. Moving from p/q/r to s/q/r, the object of the item before
        // must not be taken over, although the last two segments are equal.
        QTest::newRow("the same prefix under other parents")
            << "{\"p\": {\"q\": {\"r\": \"1\"}}, \"s\": {\"q\": {\"r\": \"2\"}}}"
            << "p/q/r=1;s/q/r=2;p/q/t=3;s/q/r=4;p/q/r=5";
    }

    // Runs the same puts through the normal merger and through one without the walk, and compares
    // everything that came out. No expected result is written down: the search is the measure for
    // the descent.
    void descentFindsWhatTheSearchFinds()
    {
        QFETCH(QString, file);
        QFETCH(QString, items);
        ScriptModules json(QStringLiteral("generic-json"), QStringLiteral("json-doc"));
        QVERIFY2(json.failure().isEmpty(), qPrintable(json.failure()));
        // Each call parses the text anew, so the second run does not see the changes of the first.
        // SearchOnly makes descend() return null, which leaves the search to find the place. The
        // override works by name: if the method were renamed in TreeMerger alone, both runs would
        // take the same route and the comparison would prove nothing. A refused put adds an error
        // line and the next item follows; "i/j=" splits into the path i/j and an empty text.
        const QJSValue run = json.engine().evaluate(QStringLiteral(
            "(function (doc, merge, text, list, searchOnly) {\n"
            "    class SearchOnly extends merge.TreeMerger { descend() { return null; } }\n"
            "    const d = doc.parseJson(text);\n"
            "    const options = { delimiter: '.', nestNew: true, isText: n => n.type === 'string',\n"
            "        textOf: n => n.value, makeText: t => doc.stringNode(t, d.style), makeObject: doc.objectNode,\n"
            "        makeEntry: (k, v) => doc.entry(k, v, d.style) };\n"
            "    const m = searchOnly ? new SearchOnly(d.root, options) : new merge.TreeMerger(d.root, options);\n"
            "    const out = [];\n"
            "    for (const item of list.split(';')) {\n"
            "        const [path, value] = item.split('=');\n"
            "        try { m.put(path.split('/'), value); } catch (e) { out.push('error ' + e.message); }\n"
            "    }\n"
            "    m.finish();\n"
            "    out.push(doc.serialize(d.root, d.style));\n"
            "    return out.join('\\n');\n"
            "})"));
        const QJSValue descending = run.call({json.reader, json.merge, file, items, false});
        const QJSValue searching = run.call({json.reader, json.merge, file, items, true});
        QVERIFY2(!descending.isError(), qPrintable(descending.toString()));
        QVERIFY2(!searching.isError(), qPrintable(searching.toString()));
        QCOMPARE(descending.toString(), searching.toString());
    }

    // In the source language file, comments and parameters go to the "@key" entries.
    void arbMetadata()
    {
        Case c = scriptCase(QStringLiteral("arb"), QStringLiteral("arb"));
        c.file = QStringLiteral("arb/app_en.arb");
        c.primary = true;
        withHarness(c, [&](Harness& h) {
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            for (SaveItem& item : items) {
                const QString id = item.segments.join(QLatin1Char('.'));
                if (id == QLatin1String("appTitle")) {
                    item.comment = QStringLiteral("Shown in the title bar");
                } else if (id == QLatin1String("helloWorld")) {
                    item.parameters.insert(QStringLiteral("userName"),
                                           QJsonObject{{QStringLiteral("type"), QStringLiteral("String")}});
                } else if (id == QLatin1String("pronoun")) {
                    // Both the parameters and their order are emptied, after which the "@pronoun"
                    // entry is expected to be gone, not left behind as an empty object.
                    item.parameters = QJsonObject();
                    item.parameterOrder.clear();
                } else if (id == QLatin1String("plain")) {
                    item.comment = QStringLiteral("Now described");
                }
            }
            SaveItem added;
            added.segments = QStringList{QStringLiteral("newKey")};
            added.text = QStringLiteral("New {n}");
            added.comment = QStringLiteral("Fresh");
            added.parameterOrder = QStringList{QStringLiteral("n")};
            added.parameters.insert(QStringLiteral("n"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}});
            // Second place, right behind appTitle and ahead of helloWorld: the order checks on the
            // saved text below depend on it.
            items.insert(1, added);
            const QString saved = h.save(path, items, ScriptHost::readText(path, QString()));
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(saved.toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(saved));
            QCOMPARE(o.value(QStringLiteral("@appTitle")).toObject().value(QStringLiteral("description")).toString(),
                     QStringLiteral("Shown in the title bar"));
            const QJsonObject hello = o.value(QStringLiteral("@helloWorld")).toObject();
            QCOMPARE(hello.value(QStringLiteral("description")).toString(), QStringLiteral("Greets the user by name"));
            QCOMPARE(
                hello.value(QStringLiteral("placeholders")).toObject().value(QStringLiteral("userName")).toObject(),
                (QJsonObject{{QStringLiteral("type"), QStringLiteral("String")}}));
            QVERIFY(!o.contains(QStringLiteral("@pronoun")));
            QCOMPARE(o.value(QStringLiteral("@newKey")).toObject().value(QStringLiteral("description")).toString(),
                     QStringLiteral("Fresh"));
            QCOMPARE(o.value(QStringLiteral("@newKey"))
                         .toObject()
                         .value(QStringLiteral("placeholders"))
                         .toObject()
                         .value(QStringLiteral("n"))
                         .toObject()
                         .value(QStringLiteral("type"))
                         .toString(),
                     QStringLiteral("int"));
            // Metadata follows its key; what did not change keeps its text.
            QVERIFY(saved.indexOf(QLatin1String("\"@newKey\"")) > saved.indexOf(QLatin1String("\"newKey\"")));
            // indexOf() gives -1 for a missing string, which would pass this comparison. The check
            // before it rules that out, as -1 is not greater than any position. The opening quote
            // in the search keeps "newKey" from matching inside "@newKey".
            QVERIFY(saved.indexOf(QLatin1String("\"@newKey\"")) < saved.indexOf(QLatin1String("\"helloWorld\"")));
            QVERIFY(saved.indexOf(QLatin1String("\"@plain\"")) > saved.indexOf(QLatin1String("\"plain\"")));
            QVERIFY(saved.contains(QLatin1String(
                "      \"count\": {\n        \"type\": \"num\",\n        \"format\": \"compact\"\n      }")));

            // Reading the result gives the comments and parameters back.
            const Loaded again = h.loadText(saved);
            // Without this flag the loop would pass silently if the new key were not read back at
            // all.
            bool sawNew = false;
            for (const ImportedEntry& e : again.entries) {
                if (e.path == QStringList{QStringLiteral("newKey")}) {
                    sawNew = true;
                    QCOMPARE(e.comment, QStringLiteral("Fresh"));
                    QCOMPARE(e.parameters.size(), 1);
                    QCOMPARE(e.parameters.first().first, QStringLiteral("n"));
                }
            }
            QVERIFY(sawNew);

            // Another language's save sends no metadata: the entries stay, except those of removed keys.
            Case other = c;
            other.primary = false;
            Harness h2(other);
            QList<SaveItem> fewer = h2.itemsFor(loaded.entries);
            // Taking an item out of the list is how a key is removed. The save has to drop both
            // the text and its "@appTitle" entry, and the search for the bare name covers the two.
            fewer.removeFirst(); // appTitle
            const QString saved2 = h2.save(path, fewer, ScriptHost::readText(path, QString()));
            QVERIFY(!saved2.contains(QLatin1String("appTitle")));
            QVERIFY(
                saved2.contains(QLatin1String("\"@helloWorld\": {\n    \"description\": \"Greets the user by name\"")));
            QVERIFY(saved2.startsWith(QLatin1String("{\n  \"@@locale\": \"en\",\n  \"helloWorld\"")));
        });
    }

    // A file past the size where metadata lookups go through an index: each key finds its own
    // "@key" entry, also after entries were added and removed during the save.
    void arbMetadataInALargeFile()
    {
        Case c;
        c.framework = QStringLiteral("arb");
        c.format = QStringLiteral("arb");
        c.primary = true;
        // Must stay above the size at which the lookup changes to an index, or this test covers
        // the ordinary lookup again.
        const int count = 60;
        QJsonObject file{{QStringLiteral("@@locale"), QStringLiteral("en")}};
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("key%1").arg(i);
            file.insert(key, QStringLiteral("Text %1").arg(i));
            file.insert(QLatin1Char('@') + key,
                        QJsonObject{{QStringLiteral("description"), QStringLiteral("About %1").arg(i)}});
        }
        // QJsonObject keeps its keys sorted, and '@' sorts before 'k', so all the "@key" entries
        // end up ahead of the texts. No text has its own metadata as a neighbour, and each entry
        // must be found by name.
        const QString existing = QString::fromUtf8(QJsonDocument(file).toJson());
        withHarness(c, [&](Harness& h) {
            const Loaded loaded = h.loadText(existing);
            QVERIFY(loaded.errors.isEmpty());
            QCOMPARE(loaded.entries.size(), count);
            for (const ImportedEntry& e : loaded.entries)
                QCOMPARE(e.comment, QStringLiteral("About ") + e.path.join(QLatin1Char('.')).mid(3));

            QList<SaveItem> items = h.itemsFor(loaded.entries);
            for (SaveItem& item : items) {
                // mid(3) cuts off "key": key13 gives 13, which loses its comment, and key17 gives
                // 17, which gets a new one. Of the 60 keys, six are of each kind and 48 keep their
                // description.
                const int i = item.segments.join(QLatin1Char('.')).mid(3).toInt();
                if (i % 10 == 3)
                    item.comment = QString(); // removes its "@key" entry
                else if (i % 10 == 7)
                    item.comment = QStringLiteral("Changed %1").arg(i);
            }
            for (int i = 0; i < 3; ++i) {
                SaveItem added;
                added.segments = QStringList{QStringLiteral("added%1").arg(i)};
                added.text = QStringLiteral("Added");
                added.comment = QStringLiteral("New %1").arg(i);
                // Places 5, 25 and 45 in the growing list, so that additions fall between removals
                // and changes and not after them.
                items.insert(20 * i + 5, added);
            }
            const QString saved = h.save(QStringLiteral("app_en.arb"), items, existing);
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(saved.toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(saved));
            for (int i = 0; i < count; ++i) {
                const QString meta = QStringLiteral("@key%1").arg(i);
                const QString description = o.value(meta).toObject().value(QStringLiteral("description")).toString();
                // The entry itself must be gone; an empty description would also be read from an
                // entry left without one.
                if (i % 10 == 3)
                    QVERIFY2(!o.contains(meta), qPrintable(meta));
                else if (i % 10 == 7)
                    QCOMPARE(description, QStringLiteral("Changed %1").arg(i));
                else
                    QCOMPARE(description, QStringLiteral("About %1").arg(i));
            }
            for (int i = 0; i < 3; ++i)
                QCOMPARE(o.value(QStringLiteral("@added%1").arg(i))
                             .toObject()
                             .value(QStringLiteral("description"))
                             .toString(),
                         QStringLiteral("New %1").arg(i));
            // A parsed object holds one value per key and would hide a second entry, so the raw
            // text is counted. key7 has a changed comment, which must replace the old one and not
            // stand beside it.
            QCOMPARE(saved.count(QLatin1String("\"@key7\"")), 1);
        });
    }

    // A new ARB file names its locale as its file name spells it, which is how the project's
    // other files are named; a name that spells no part of the language leaves the code.
    void arbNewFileLocale_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::newRow("language only") << "/tmp/l10n/app_pl.arb"
                                       << "pl-PL"
                                       << "pl";
        QTest::newRow("language and region") << "/tmp/l10n/app_pt_BR.arb"
                                             << "pt-BR"
                                             << "pt_BR";
        // The name's spelling is taken as it is, with its underscore and without the region TW,
        // which it does not mention.
        QTest::newRow("script") << "/tmp/l10n/app_zh_Hant.arb"
                                << "zh-Hant-TW"
                                << "zh_Hant";
        QTest::newRow("same code") << "/tmp/l10n/app_de.arb"
                                   << "de"
                                   << "de";
        // The name has three parts between underscores; intl and messages match nothing in fr-FR,
        // which leaves fr.
        QTest::newRow("prefix with an underscore") << "/tmp/intl_messages_fr.arb"
                                                   << "fr-FR"
                                                   << "fr";
        // Nothing in the name matches fr-FR, so the code goes in unchanged, hyphen included.
        QTest::newRow("a name without the language") << "/tmp/l10n/strings.arb"
                                                     << "fr-FR"
                                                     << "fr-FR";
    }

    void arbNewFileLocale()
    {
        QFETCH(QString, path);
        QFETCH(QString, language);
        QFETCH(QString, locale);
        Case c = scriptCase(QStringLiteral("arb"), QStringLiteral("arb"));
        c.language = language;
        withHarness(c, [&](Harness& h) {
            // No existing text is passed, so the script writes the document from scratch and has
            // to choose the locale itself.
            const QString saved = h.save(path, {saveItem({QStringLiteral("hello")}, QStringLiteral("Hi"))}, QString());
            QCOMPARE(QJsonDocument::fromJson(saved.toUtf8()).object().value(QStringLiteral("@@locale")).toString(),
                     locale);
        });
    }

    // formatjs descriptions reach the importer; new messages take the file's object form.
    void formatjsMessages()
    {
        Case c = scriptCase(QStringLiteral("react-formatjs-extract"), QStringLiteral("formatjs"));
        c.file = QStringLiteral("react-formatjs-extract/fr.json");
        withHarness(c, [&](Harness& h) {
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            QCOMPARE(loaded.entries.first().description, QStringLiteral("Date shown in the header"));
            QVERIFY(loaded.entries.first().hasDescription);
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            items.append(saveItem(QStringList{QStringLiteral("xT9mVw")},
                                  QStringLiteral("{count, plural, one {# message} other {# messages}}")));
            const QString saved = h.save(path, items, ScriptHost::readText(path, QString()));
            QVERIFY2(saved.contains(QLatin1String("  \"xT9mVw\": {\n    \"defaultMessage\": \"{count, plural,")),
                     qPrintable(saved));
            // An entry the test did not touch keeps its description when a new message is added.
            QVERIFY(saved.contains(QLatin1String("\"description\": \"Title of the home page\"")));
        });
    }
};

QTEST_GUILESS_MAIN(tst_ScriptJson)
#include "tst_scriptjson.moc"
