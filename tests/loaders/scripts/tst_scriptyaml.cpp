// The YAML scripts' own parts: the reader (the simple reader beside js-yaml, the scanner of key
// lines, anchors, aliases and merges, mappings on one line) and the writer, which hands a file
// back in its own layout.

#include "scriptcases.h"

#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {

// The case behind most tests that go through the harness; the writer test builds its own cases
// because it runs over three frameworks, and the Rails test because it sets a language.
Case nestedYaml()
{
    return scriptCase(QStringLiteral("generic-yaml"), QStringLiteral("nested-yaml"));
}

} // namespace

// Qt Test calls each slot ending in _data once and then runs the slot of the same name once per
// row. Two kinds of test share the class: those with a Harness load a file, change the list of
// save items, save and load again, while those with ScriptModules call functions of the yaml-read
// module directly in its script engine. No state is kept between rows, since each builds its own
// harness or module set.
class tst_ScriptYaml : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the first test, so the call covers the rows of every test
    // that follows.
    void initTestCase() { quietScriptCompiler(); }

    void yamlBeyondTheScanner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("anchors") << QStringLiteral("defaults: &defaults\n  ok: OK\n  cancel: Abbrechen\n"
                                                   "dialog:\n  <<: *defaults\n  title: Dialog\n");
        QTest::newRow("flow mapping") << QStringLiteral("menu: {file: Datei, quit: Beenden}\ntitle: Titel # Kopf\n");
        QTest::newRow("tabs and documents") << QStringLiteral("---\na: b\n...\n");
        // The type of n hangs on its tag: !!str makes the plain 1 a text, where without the tag it
        // would be a number.
        QTest::newRow("tags") << QStringLiteral("a: ! 'b'\nn: !!str 1\nlogo: !!binary |\n  AAEC\n");
    }

    // Files of anchors, mappings on one line, tags and document markers are read and written
    // back with the texts they were read with.
    void yamlBeyondTheScanner()
    {
        QFETCH(QString, text);
        // A failed QVERIFY or QCOMPARE returns from the lambda only, not from the test slot. Code
        // that relies on these checks therefore has to stay inside the lambda and not follow the
        // withHarness call.
        withHarness(nestedYaml(), [&](Harness& h) {
            const Loaded loaded = h.loadText(text);
            QVERIFY(loaded.errors.isEmpty());
            // Without this check a reader that finds nothing would pass, because two empty lists
            // of entries compare equal further down.
            QVERIFY(!loaded.entries.isEmpty());
            // The third argument is the present content of the file, from which the writer takes
            // the layout; an empty string there stands for a new file, as in railsNewFile.
            const QString saved = h.save(QStringLiteral("/tmp/x.yaml"), h.itemsFor(loaded.entries), text);
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            QCOMPARE(describe(again.entries), describe(loaded.entries));
        });
    }

    // An unchanged file comes back byte for byte, an edit changes the texts it reaches in
    // place, and every key keeps the text the project has for it. Anchors, aliases and merges:
    // the edit reaches the key it names and no other that shares its text. A mapping written on
    // one line ("{a: x, b: y}") keeps its line where no text of it changed, and every entry of
    // it that did not change.
    void yamlEditsInPlace_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("edit"); // an ID; "-ID" deletes it, "+ID" adds it
        QTest::addColumn<QString>("text"); // the ID's new text
        // The whole file is expected, not just the changed line, so a lost comment, a changed
        // quote or a shifted space fails the row as well.
        QTest::addColumn<QString>("expected");
        {
            // One file covers both uses of an anchor. The mapping defaults is merged into dialog
            // and aliased as a whole by copy, so its texts also appear as dialog/ok, copy/ok and
            // so on; the single text save is aliased by toolbar/save. An edit can thus name a text
            // by an ID under which the file has no line of its own.
            const QString file = QStringLiteral("# Shared texts\n"
                                                "defaults: &defaults\n"
                                                "  ok: OK   # confirm\n"
                                                "  cancel: 'Abbrechen'\n"
                                                "dialog:\n"
                                                "  <<: *defaults\n"
                                                "  title: \"Dialog\"\n"
                                                "save: &save Speichern\n"
                                                "toolbar:\n"
                                                "  save: *save   # same as above\n"
                                                "  open: Öffnen\n"
                                                "copy: *defaults\n");
            QTest::newRow("anchors: unchanged") << file << QString() << QString() << file;
            // QString::replace changes the string it is called on, so the expected text is built
            // on a copy of file. The new text needs no quotes and is written plain, though the old
            // one stood in double quotes.
            QTest::newRow("anchors: a text beside them") << file << "dialog/title"
                                                         << "Fenster" << QString(file).replace("\"Dialog\"", "Fenster");
            // The alias would follow its anchor to the new text. To keep toolbar/save at
            // Speichern, the alias has to give way to the old text written out, and the comment
            // behind it stays.
            QTest::newRow("anchors: the anchor's text, its alias keeps the old one")
                << file << "save"
                << "Sichern"
                << QString(file)
                       .replace("&save Speichern", "&save Sichern")
                       .replace("save: *save   # same as above", "save: Speichern   # same as above");
            // The reverse case: only the alias is replaced by a text, and the anchor stays on the
            // save line although nothing refers to it any more.
            QTest::newRow("anchors: the alias's text, the anchor keeps its own")
                << file << "toolbar/save"
                << "Ablegen" << QString(file).replace("save: *save", "save: Ablegen");
            // An own key wins over a merged one, so a line "ok: Gut" below the merge changes
            // dialog/ok alone. Writing into defaults instead would change copy/ok and defaults/ok
            // too.
            QTest::newRow("anchors: a merged text, the mapping gets its own")
                << file << "dialog/ok"
                << "Gut" << QString(file).replace("  <<: *defaults\n  title", "  <<: *defaults\n  ok: Gut\n  title");
            // An alias that stands for a whole mapping has no room for an own key. It becomes a
            // block mapping that merges the same anchor and overrides one key, so copy/ok still
            // comes from defaults.
            QTest::newRow("anchors: a text of an aliased mapping, which becomes a merge")
                << file << "copy/cancel"
                << "Zurück" << QString(file).replace("copy: *defaults\n", "copy:\n  <<: *defaults\n  cancel: Zurück\n");
            // The edit is in menu, but the row watches users: its save stands after title in the
            // file, although the merge brings in a key of that name earlier. A writer that took
            // the order from the merged values would move that line; just the line of menu/open
            // may differ.
            QTest::newRow("anchors: a key that overrides a merged one after an own key stays in its place")
                << QStringLiteral("defaults: &defaults\n  save: Speichern\n  cancel: Abbrechen\nmenu:\n  open: Öffnen\n"
                                  "users:\n  <<: *defaults\n  title: Benutzer\n  save: Benutzer speichern\n")
                << "menu/open"
                << "Auf"
                << QStringLiteral("defaults: &defaults\n  save: Speichern\n  cancel: Abbrechen\nmenu:\n  open: Auf\n"
                                  "users:\n  <<: *defaults\n  title: Benutzer\n  save: Benutzer speichern\n");
            // One edit touches three places. The anchor's line takes Okay, and both users of the
            // anchor get an own "ok: OK", since they would otherwise change along with it; copy
            // has to turn from an alias into a merge for that.
            QTest::newRow("anchors: the merged mapping's text, the merging ones keep theirs")
                << file << "defaults/ok"
                << "Okay"
                << QString(file)
                       .replace("  ok: OK   # confirm", "  ok: Okay   # confirm")
                       .replace("  <<: *defaults\n  title", "  <<: *defaults\n  ok: OK\n  title")
                       .replace("copy: *defaults\n", "copy:\n  <<: *defaults\n  ok: OK\n");
        }
        {
            // The mappings differ on purpose: buttons mixes plain, double and single quotes and
            // ends in a comment, inbox has spaces inside its braces, and limits holds a number
            // beside a text. The rows below show that an edit leaves such details of the
            // neighbours alone.
            const QString file =
                QStringLiteral("---\n"
                               "buttons: {save: Speichern, cancel: \"Abbrechen\", back: 'Zurück'}  # unten\n"
                               "inbox: { one: 1 Nachricht, other: \"%{count} Nachrichten\" }\n"
                               "limits: {max: 10, label: Grenze}\n"
                               "status: Bereit\n");
            QTest::newRow("flow mapping: unchanged") << file << QString() << QString() << file;
            QTest::newRow("flow mapping: a text, the others as they were")
                << file << "buttons/cancel"
                << "Zurücksetzen" << QString(file).replace("\"Abbrechen\"", "Zurücksetzen");
            // The comma is what forces the quotes. In a block mapping this text could stand plain,
            // but between braces the comma would end the entry.
            QTest::newRow("flow mapping: a text that must be quoted in a flow mapping")
                << file << "buttons/save"
                << "Sichern, dann schließen"
                << QString(file).replace("save: Speichern", "save: \"Sichern, dann schließen\"");
            QTest::newRow("flow mapping: spaced like its neighbours")
                << file << "inbox/one"
                << "eine Nachricht" << QString(file).replace("1 Nachricht", "eine Nachricht");
            // The number 10 shares its line with the edited text and has to come out as it was
            // written.
            QTest::newRow("flow mapping: beside a number")
                << file << "limits/label"
                << "Höchstens" << QString(file).replace("label: Grenze", "label: Höchstens");
            // The entry goes together with the comma after it, leaving "{save: Speichern, back:
            // 'Zurück'}".
            QTest::newRow("flow mapping: a deleted text")
                << file << "-buttons/cancel" << QString() << QString(file).replace(" cancel: \"Abbrechen\",", "");
            // The last entry has no comma after it, so the one before it has to go instead. The
            // space inside the closing brace stays, which gives "{ one: 1 Nachricht }".
            QTest::newRow("flow mapping: the last deleted")
                << file << "-inbox/other" << QString()
                << QString(file).replace(", other: \"%{count} Nachrichten\"", "");
            // The new entry goes behind the last one and before the brace, with the comma and
            // space of its neighbours.
            QTest::newRow("flow mapping: an added text")
                << file << "+buttons/next"
                << "Weiter" << QString(file).replace("'Zurück'}", "'Zurück', next: Weiter}");
            // A block mapping cannot stand inside a flow mapping, so the new level has to be
            // written with braces as well. The comma in its text calls for quotes, as in a changed
            // text.
            QTest::newRow("flow mapping: an added mapping, in flow style too")
                << file << "+buttons/more/help"
                << "Hilfe, bitte" << QString(file).replace("'Zurück'}", "'Zurück', more: {help: \"Hilfe, bitte\"}}");
            // The outer mapping keeps the space before its closing brace, while the new inner one
            // is written without padding.
            QTest::newRow("flow mapping: an added mapping in a nested one")
                << file << "+inbox/more/help"
                << "Hilfe" << QString(file).replace("Nachrichten\" }", "Nachrichten\", more: {help: Hilfe} }");
        }
        {
            // Texts stand here among values of other kinds: a list, two empty values and a block
            // of binary data. Saving must carry those lines over unchanged even though the edits
            // name only texts. The tag on count makes 123 a text, which is why that key can be
            // edited.
            const QString file = QStringLiteral("# Tags, wie Rails sie schreibt\n"
                                                "greeting: ! 'Hallo, Welt'   # oben\n"
                                                "count: !!str 123\n"
                                                "days: [Montag, Dienstag]   # kurz\n"
                                                "nothing: ~\n"
                                                "empty:\n"
                                                "logo: !!binary |\n"
                                                "  AAECAwQFBgcICQoLDA0ODw==\n"
                                                "named: &name !!str Name\n"
                                                "status: Bereit\n");
            QTest::newRow("tags: unchanged") << file << QString() << QString() << file;
            QTest::newRow("tags: a tagged text keeps its tag and comment")
                << file << "greeting"
                << "Servus" << QString(file).replace("! 'Hallo, Welt'", "! Servus");
            // A colon followed by a space would read as a key inside a plain text, so the new text
            // is quoted; the tag stays in front of the quotes.
            QTest::newRow("tags: a text that must be quoted keeps its tag")
                << file << "count"
                << "Zahl: 7" << QString(file).replace("!!str 123", "!!str \"Zahl: 7\"");
            // Anchor and tag both stand before the text, and the replacement has to begin after
            // the two of them.
            QTest::newRow("tags: with an anchor")
                << file << "named"
                << "Nom" << QString(file).replace("&name !!str Name", "&name !!str Nom");
            QTest::newRow("tags: a text beside the values the tree does not show")
                << file << "status"
                << "Fertig" << QString(file).replace("status: Bereit", "status: Fertig");
            // A new key of the root goes after the last line, at the root's indentation.
            QTest::newRow("tags: an added text") << file << "+added"
                                                 << "Neu" << file + QStringLiteral("added: Neu\n");
        }
        // What a save writes for a file left without texts takes texts again.
        QTest::newRow("an empty mapping: an added text") << QStringLiteral("{}\n") << "+menu/added"
                                                         << "Neu" << QStringLiteral("menu:\n  added: Neu\n");
    }

    // Turns the row's edit into a changed list of save items, compares the saved file as a whole
    // and then reads it back. The second step checks the meaning apart from the layout: the texts
    // read must be those of the items, so an expected file that changes a neighbour's text fails
    // too.
    void yamlEditsInPlace()
    {
        QFETCH(QString, input);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        withHarness(nestedYaml(), [&](Harness& h) {
            const Loaded loaded = h.loadText(input);
            QVERIFY(loaded.errors.isEmpty());
            // The writer is handed the complete list of texts, never the edit itself. It has to
            // work out from the list and the old file what changed, and a text that is missing
            // from the list counts as deleted.
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            if (edit.startsWith(u'+')) {
                SaveItem added;
                // The sign is cut off and the rest split at the slashes: "+inbox/more/help" gives
                // the segments inbox, more and help, where more is a mapping the file does not
                // have yet.
                added.segments = edit.mid(1).split(u'/');
                added.text = text;
                items.append(added);
            }
            // The row's ID is one the file holds (or adds).
            bool found = edit.isEmpty() || edit.startsWith(u'+');
            // The loop runs backwards so that removeAt shifts only items already visited; going
            // forwards, it would skip the item after a removed one.
            for (qsizetype i = items.size() - 1; i >= 0; --i) {
                const QString path = items.at(i).segments.join(u'/');
                if (path == edit) {
                    items[i].text = text;
                    found = true;
                } else if (u'-' + path == edit) {
                    items.removeAt(i);
                    found = true;
                }
            }
            // Guards against a mistyped ID in a row, which would otherwise leave the items as they
            // were and test nothing. The message shows the entries that were loaded.
            QVERIFY2(found, qPrintable(describe(loaded.entries)));
            const QString saved = h.save(QStringLiteral("/tmp/x.yaml"), items, input);
            QCOMPARE(saved, expected);
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            // Maps are compared because the order may differ: an added item stands at the end of
            // the list, while the file has it inside its mapping. For "+buttons/next", the item
            // follows status but its text is read before it.
            QMap<QString, QString> want;
            for (const SaveItem& item : std::as_const(items))
                want.insert(item.segments.join(u'/'), item.text);
            QMap<QString, QString> have;
            for (const ImportedEntry& e : again.entries)
                have.insert(joinPath(e.path), e.text);
            QCOMPARE(have, want);
        });
    }

    // A file whose lines the scanner cannot follow is read, and written back only as it was:
    // the document of its values would lose its comments, quotes and layout. A save that
    // changes a text of it is refused, naming the line.
    void yamlFileTheWriterCannotSplice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("a mapping of texts over lines")
            << QStringLiteral("# Menü\nmenu: {file: Datei,\n  quit: Beenden}\ntitle: Titel # Kopf\n") << 2;
        QTest::newRow("a complex key") << QStringLiteral("title: Titel\n? menu\n: Menü\n") << 2;
    }

    void yamlFileTheWriterCannotSplice()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        withHarness(nestedYaml(), [&](Harness& h) {
            const Loaded loaded = h.loadText(text);
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            // With nothing changed the old text must come back as it is, so saving such a file is
            // refused only when there is something to write.
            QCOMPARE(h.save(QStringLiteral("/tmp/x.yaml"), items, text), text);
            // The title stands on an ordinary line outside the difficult part. That its change is
            // refused too shows that the refusal holds for the whole file.
            for (SaveItem& item : items) {
                if (item.segments == QStringList{QStringLiteral("title")})
                    item.text = QStringLiteral("Überschrift");
            }
            // A save that returns reaches QFAIL; the expected path is the ScriptFailure, whose
            // line counts from 1.
            try {
                h.save(QStringLiteral("/tmp/x.yaml"), items, text);
                QFAIL("the file was written from its values");
            } catch (const ScriptFailure& f) {
                QCOMPARE(f.line, line);
                QVERIFY2(f.message.contains(QLatin1String("entry by entry")), qPrintable(f.toString()));
            }
        });
    }

    // A YAML file of a known format is read from its values alone, without the document;
    // where that is done, the texts must be the document's, in its order.
    void yamlValuesAgreeWithTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        // Whether walkValueTexts may deliver the texts itself. False means it has to decline, so
        // that the texts are taken from the document.
        QTest::addColumn<bool>("fromValues");
        const auto row = [](const char* name, const char* text, bool fromValues) {
            QTest::newRow(name) << QString::fromUtf8(text) << fromValues;
        };
        row("nested", "# head\nb:\n  y: x\n  c: 'y' # tail\n\nd: \"z\"\na: w\n", true);
        row("a flow mapping of texts", "a: {b: x, c: y}\nd: z\n", true);
        row("a flow mapping without texts", "e: {}\nf: {n: 1}\na: x\n", true);
        // A key that overrides a merged one stands in the values where the merged one does:
        // the document gives the file's order.
        row("anchors merged", "base: &b\n  x: 1\n  t: text\nother:\n  u: more\n  <<: *b\n", false);
        row("a merged key overridden after an own key",
            "base: &b\n  t: text\n  x: one\nother:\n  <<: *b\n  u: more\n  t: own\n", false);
        row("quoted keys", "\"a b\": x\n'c''d': y\n", true);
        row("lists, dates, numbers and nulls", "l:\n  - x\n  - y\nd: 2001-12-14\nn: 5\nz: ~\na: x\n", true);
        row("block scalars", "a: |\n  line 1\n  line 2\nb: >-\n  folded\n  text\n", true);
        // Script objects list keys that are array indexes first, in rising order, and other keys
        // in the order they were added. 1.5, -1 and 1e3x are no such indexes, so they keep the
        // file's order.
        row("keys like other numbers", "1.5: x\n-1: y\n1e3x: z\na: w\n", true);
        // These names exist on ordinary script objects already, so the walk must tell a key of the
        // file from an inherited property.
        row("keys that name object properties", "__proto__: x\nconstructor:\n  toString: y\n", true);
        // The values would list 1 before b, while the file has b first. The order is lost once the
        // object is built, so the walk has to decline.
        row("a key like an index", "b: x\n1: y\n", false);
        // The same loss one level down: below a, the values give 1, 2, b where the file has b, 2,
        // 1.
        row("a key like an index further down", "a:\n  b: x\n  2: y\n  1: z\n", false);
        // 01 is read as the number 1 and so becomes an index key, although it is not written like
        // one.
        row("a number that reads as an index", "b: x\n01: y\n", false);
        row("no texts", "n: 1\nl: [a, b]\n", false);
    }

    void yamlValuesAgreeWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromValues);
        ScriptModules yaml(QStringLiteral("generic-yaml"), QStringLiteral("yaml-read"));
        QVERIFY2(yaml.failure().isEmpty(), qPrintable(yaml.failure()));
        // Both walks run in the engine on the same text and note each text as its path in JSON, an
        // equals sign and the text. JSON keeps the borders between keys visible, so a key with a
        // space or a quote in it cannot be mistaken for two. The joined lines also carry the
        // order, which is part of what is compared.
        const QJSValue both = yaml.engine().evaluate(QStringLiteral(
            "(function (yaml, merge, text) {\n"
            "    const full = [], quick = [];\n"
            "    merge.walkTexts(yaml.parseYaml(text).root, node => node.type === 'string',\n"
            "                    (keys, node) => full.push(JSON.stringify(keys) + '=' + node.value));\n"
            "    const walked = yaml.walkValueTexts(yaml.parseValues(text),\n"
            "                                       (keys, t) => quick.push(JSON.stringify(keys) + '=' + t), text);\n"
            "    return [walked, full.join('\\n'), quick.join('\\n')];\n"
            "})"));
        const QJSValue result = both.call({yaml.reader, yaml.merge, QJSValue(text)});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.property(0).toBool(), fromValues);
        // Where the walk declines, it must not have reported a single text before. A caller that
        // then turns to the document would otherwise get those texts twice.
        if (fromValues)
            QCOMPARE(result.property(2).toString(), result.property(1).toString());
        else
            QCOMPARE(result.property(2).toString(), QString());
    }

    void yamlKeyHeads_data()
    {
        QTest::addColumn<QString>("line");
        // The head up to the key's colon and the key as written, joined by '|'; empty where
        // the line starts no entry.
        QTest::addColumn<QString>("expected");
        // The line serves as the row's name too, so a failure shows the input at once.
        const auto row = [](const char* line, const char* expected) {
            QTest::newRow(line) << QString::fromUtf8(line) << QString::fromUtf8(expected);
        };
        row("a: b", "a:|a");
        row("a:", "a:|a");
        row("  a \t : b", "  a \t :|a");
        // A colon ends the key only where a space, a tab or the end of the line follows. The first
        // colon here is followed by b, so the key is "a:b".
        row("a:b: c", "a:b:|a:b");
        row("url: http://x", "url:|url");
        row("a #b: c", "a #b:|a #b");
        // A no-break space does not count as the space after a colon.
        row("a:\u00a0b", "");
        row("a:\rb", "");
        // The escaped quote does not close the key. The key is returned as written, with its
        // quotes and backslash, not decoded.
        row("\"a\\\"b\" : c", "\"a\\\"b\" :|\"a\\\"b\"");
        row("\"a\":x", "");
        // The line ends right after a backslash inside open quotes, so looking for the escaped
        // character must not run past the end.
        row("\"a\\", "");
        row("'it''s': x", "'it''s':|'it''s'");
        // Two single quotes in a row stand for one quote inside the text, so this key is never
        // closed and the line gives no head.
        row("'a'' : x", "");
        // A dash opens a list item only when a space follows it; here it is the first character of
        // an ordinary key. Compare "- a: b" below.
        row("-a: b", "-a:|-a");
        row(":x: y", ":x:|:x");
        row("- a: b", "");
        row("-: b", "");
        // The first colon is followed by another colon and belongs to the key; the second one ends
        // it.
        row("a:: b", "a::|a:");
        row("# c: d", "");
        row("[a]: b", "");
        row("&a b: c", "");
        row("\ta: b", "");
        row("a", "");
    }

    // The scanner finds a key where the YAML reader does, however long the key.
    void yamlKeyHeads()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        ScriptModules yaml(QStringLiteral("generic-yaml"), QStringLiteral("yaml-read"));
        QVERIFY2(yaml.failure().isEmpty(), qPrintable(yaml.failure()));
        const QJSValue keyHead = yaml.reader.property(QStringLiteral("keyHead"));
        const QJSValue head = keyHead.call({line});
        // keyHead returns null where no entry starts, and otherwise the head and the key at
        // positions 0 and 1. Null is turned into an empty string to match the table.
        QCOMPARE(head.isNull() ? QString() : head.property(0).toString() + u'|' + head.property(1).toString(),
                 expected);
        const QString longKey = QString(5000, u'k') + line;
        // The 5000 letters can only be put in front of a line that starts with a letter. Before a
        // quote, a dash or indentation they would make a different kind of line. The section after
        // the first bar is the key, so "a:b: c" must give the long prefix followed by "a:b".
        if (!expected.isEmpty() && line.at(0).isLetter()) {
            const QJSValue longHead = keyHead.call({longKey});
            QCOMPARE(longHead.property(1).toString(), QString(5000, u'k') + expected.section(u'|', 1));
        }
    }

    // Most YAML files are read by yaml-read's simple reader instead of js-yaml. Where it reads a
    // file, the value must be js-yaml's to the last character, keys in js-yaml's order; anything
    // it is not sure of it must leave to js-yaml, and an import gets js-yaml's values and faults
    // either way.
    void yamlSimpleReaderAgreesWithJsYaml_data()
    {
        QTest::addColumn<QString>("text");
        // Whether the simple reader reads the text (else it must refuse it).
        QTest::addColumn<bool>("read");
        const auto row = [](const char* name, const QString& text, bool read) { QTest::newRow(name) << text << read; };
        // Decoding is kept apart from row() so that a row can add characters as QChar. The null
        // character further down needs this, because it would end a C string.
        const auto utf8 = [](const char* text) { return QString::fromUtf8(text); };
        row("nesting", utf8("a:\n  b:\n    c: p\n  d: q\ne:\n      f: r\ng: s\n"), true);
        row("comments in every place",
            utf8("# head\n\na: x # after a plain text\n  # deeper, after a text\nb: 'y' # after single quotes\n"
                 "c: \"z\"   # after double quotes\n# between\nd: # after an open key\n"
                 "  # before the first nested key\n  e: w\n\n      # deeper still\n  f: v\n# at the end\n"),
            true);
        row("three dashes first", utf8("# c\n--- # start\na: x\n"), true);
        row("an indented root", utf8("  a: p\n  b:\n    c: q\n"), true);
        row("double quotes with every escape",
            utf8("\"k\\u00e9y\\t\\\"\": \"\\0 \\a \\b \\t \\\t \\n \\v \\f \\r \\e \\  \\\" \\/ \\\\ \\N \\_ \\L \\P "
                 "\\x41 \\xe9 \\xE9 \\u00e9 \\u20AC \\U0001F600 \\U0010FFFF \\uD83D\\uDE00\"\n"),
            true);
        // Between single quotes a backslash is an ordinary character, so \n stays two characters,
        // and the number sign starts no comment.
        row("single quotes", utf8("a: 'it''s'\n'b''c': ''\nd: '\\n \"q\" # no comment'\ne: '\ttab'\n"), true);
        // Near misses: a colon without a space, a number sign without a space before it, and words
        // that only begin like a null or a number. Each is an ordinary text and must not be
        // refused.
        row("plain texts",
            utf8("a: Hello, world\nb: a:b\nc: 50% off\nd: x#y\ne: it's \"quoted\"\nf: Gr\u00f6\u00dfe \U0001F600\n"
                 "g: ~x\nh: nullable\ni: 1 item\nj: yes please\nk: 12 Monkeys\nl: x [y] {z}\nm: .hidden\n"
                 "n: trailing spaces   \no: non\u00a0breaking\n"),
            true);
        // The keys are compared in the order of js-yaml's object, 0, 1, 2, 10, b, and not in that
        // of the file.
        row("keys like numbers", utf8("b: p\n2: q\n10: r\n1: s\n0: t\n"), true);
        row("quoted keys like numbers", utf8("'2': p\n\"1\": q\na: r\n"), true);
        row("keys that would be booleans elsewhere", utf8("no:\n  yes: p\n  On: q\n"), true);
        row("keys that name object properties", utf8("constructor: p\ntoString:\n  valueOf: q\nhasOwnProperty: r\n"),
            true);
        // The last key has neither a value nor a line break after it, so the end of the text has
        // to close it.
        row("empty values", utf8("a:\nb: # c\nc:\n  d:\ne: x\nf:"), true);

        // Plain values js-yaml reads as something else, or that the writer would quote.
        for (const char* value : {"yes",
                                  "No",
                                  "on",
                                  "y",
                                  "~",
                                  "null",
                                  "NULL",
                                  "true",
                                  "False",
                                  "1",
                                  "-1",
                                  "+1",
                                  "1.0",
                                  "1e3",
                                  "1_000",
                                  "0x1F",
                                  "+0x1F",
                                  "0o17",
                                  "0b101",
                                  ".5",
                                  "._5",
                                  ".inf",
                                  "-.Inf",
                                  ".NaN",
                                  "2001-12-14",
                                  "2001-12-14t21:59:43.10-05:00",
                                  "2001-12-14 21:59:43.10 -5",
                                  "<<",
                                  "="}) {
            row(QByteArray("the value ").append(value), utf8("a: ") + utf8(value) + u'\n', false);
        }
        // Keys js-yaml stores otherwise than written, or not as a plain key.
        for (const char* key : {"1.0", "007", "-1", "1e3", "0x1F", "~", "null", "True", "FALSE", "2001-12-14",
                                "1234567890123456789", "<<", "__proto__", "\"__proto__\""}) {
            // js-yaml keeps a key as the string of its value: 1.0 becomes "1", 007 becomes "7" and
            // 0x1F becomes "31". The long number does not fit a double exactly and comes out as
            // 1234567890123456800.
            row(QByteArray("the key ").append(key), utf8(key) + utf8(": x\n"), false);
        }
        row("a list", utf8("a:\n  - x\n  - z\n"), false);
        row("a list at the key's indentation", utf8("a:\n- x\n"), false);
        row("a flow sequence", utf8("a: [x, y]\n"), false);
        row("a flow mapping", utf8("a: {b: x}\n"), false);
        row("an anchor and an alias", utf8("a: &x z\nb: *x\n"), false);
        row("a merge", utf8("base: &b\n  x: z\nother:\n  <<: *b\n"), false);
        row("a tag", utf8("a: !!str 1\n"), false);
        row("a literal block", utf8("a: |\n  x\n"), false);
        row("a folded block", utf8("a: >-\n  x\n"), false);
        row("a plain text over lines", utf8("a: x\n  z\n"), false);
        row("double quotes over lines", utf8("a: \"x\n  z\"\n"), false);
        row("single quotes over lines", utf8("a: 'x\n  z'\n"), false);
        row("an escaped line break", utf8("a: \"x\\\n  z\"\n"), false);
        row("a complex key", utf8("? a\n: b\n"), false);
        row("a key twice", utf8("a: x\na: z\n"), false);
        // Number and string end up as the same property name, so these two keys collide although
        // they are written differently.
        row("a key twice, once quoted", utf8("1: x\n'1': z\n"), false);
        row("a key twice further down", utf8("a:\n  b: x\n  c:\n  b: z\n"), false);
        row("a directive", utf8("%YAML 1.2\n---\na: x\n"), false);
        row("two documents", utf8("a: x\n---\nb: z\n"), false);
        row("the end of a document", utf8("a: x\n...\n"), false);
        row("the end of a document first", utf8("...\na: x\n"), false);
        row("a byte-order mark", QChar(0xfeff) + utf8("a: x\n"), false);
        row("carriage returns", utf8("a: x\r\nb: z\r\n"), false);
        row("a carriage return in a comment", utf8("a: x\n# c\rb: z\n"), false);
        row("a tab in the indentation", utf8("a:\n\tb: x\n"), false);
        row("a tab before the value", utf8("a:\tx\n"), false);
        row("a tab in a plain text", utf8("a: x\ty\n"), false);
        row("bad indentation", utf8("a:\n    b: x\n  c: z\n"), false);
        row("a deeper key after a text", utf8("a: x\n  b: z\n"), false);
        row("a colon and a space in a plain text", utf8("a: x: z\n"), false);
        row("a plain text ending in a colon", utf8("a: x:\n"), false);
        // Some of these, such as -x, are valid plain texts. The simple reader may still refuse
        // them: a refusal costs only the way through js-yaml, while a wrong reading would change a
        // text.
        for (const char* value : {"@x", "`x`", "%x", "- x", "-x", ",x", "?x", ":x", "|x"})
            row(QByteArray("a plain text starting with ").append(value), utf8("a: ") + utf8(value) + u'\n', false);
        row("text after a quoted text", utf8("a: \"x\" z\n"), false);
        row("an unknown escape", utf8("a: \"\\q\"\n"), false);
        row("an escaped single quote", utf8("a: \"\\'\"\n"), false);
        row("a bad hexadecimal digit", utf8("a: \"\\x4g\"\n"), false);
        row("a code point beyond Unicode", utf8("a: \"\\U00110000\"\n"), false);
        row("a quote without end", utf8("a: \"x\nb: z\n"), false);
        row("a control character", utf8("a: x\x01y\n"), false);
        row("a control character in quotes", utf8("a: 'x\x01y'\n"), false);
        row("a null character in a comment", utf8("# c") + QChar(0) + utf8("\na: x\n"), false);
        row("a comment in a plain key", utf8("k: v\na #b: c\n"), false);
        row("nothing but a comment", utf8("# only a comment\n"), false);
    }

    // Compares three readings of a row: the simple reader alone, js-yaml alone, and parseValues,
    // which an import uses.
    void yamlSimpleReaderAgreesWithJsYaml()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        ScriptModules yaml(QStringLiteral("generic-yaml"), QStringLiteral("yaml-read"));
        QVERIFY2(yaml.failure().isEmpty(), qPrintable(yaml.failure()));
        const QJSValue jsYaml = yaml.import(QStringLiteral("vendor/js-yaml"));
        QVERIFY2(!jsYaml.isError(), qPrintable(jsYaml.toString()));
        // Each outcome becomes a string, either the value as JSON or the error with its line and
        // reason, so faults can be compared like values. js-yaml counts lines from 0 in its mark,
        // hence the 1 added; errors of the script's own carry their line already. Where js-yaml
        // gives no mark, the line is -1.
        const QJSValue compare = yaml.engine().evaluate(QStringLiteral(
            "(function (yaml, jsYaml, text) {\n"
            "    function outcome(read) {\n"
            "        try {\n"
            "            return JSON.stringify(read(text));\n"
            "        } catch (e) {\n"
            "            if (e.name !== 'YAMLException')\n"
            "                return 'error at line ' + e.line + ': ' + e.message;\n"
            "            return 'error at line ' + (e.mark ? e.mark.line + 1 : -1) + ': ' + (e.reason || e.message);\n"
            "        }\n"
            "    }\n"
            "    const simple = yaml.readSimpleYaml(text);\n"
            "    return [simple === null ? null : JSON.stringify(simple), outcome(t => jsYaml.load(t)),\n"
            "            outcome(t => yaml.parseValues(t))];\n"
            "})"));
        const QJSValue result = compare.call({yaml.reader, jsYaml, text});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        // Null stands for a refusal. A row fails in both directions: when the reader refuses a
        // text it should read, and when it reads one it should leave.
        QCOMPARE(!result.property(0).isNull(), read);
        if (read)
            QCOMPARE(result.property(0).toString(), result.property(1).toString());
        // Checked for refused texts too, so the step from the simple reader to js-yaml must lose
        // neither a value nor the wording and line of a fault.
        QCOMPARE(result.property(2).toString(), result.property(1).toString());
    }

    void yamlTextsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        // Mostly texts that look like something else when written plain: numbers in several
        // notations, dates, a null, a mapping, a comment, a list item. "3 Dateien" and "Version 2"
        // merely contain a number.
        for (const char* text : {"+0x1F", "._5", "2001-12-14T21:59:43Z", "2001-12-14 21:59:43", "1_000", "0o17", ".5e3",
                                 "3 Dateien", "Version 2", "yes", "~", "a: b", "#1", "- item"})
            QTest::newRow(text) << QString::fromUtf8(text);
        // Characters a YAML file cannot hold as they are: DEL, C1 controls (U+0092, the
        // apostrophe of a text decoded as Latin-1), U+0085, U+FEFF, the noncharacters.
        const std::initializer_list<std::pair<const char*, const char16_t*>> odd = {
            {"DEL", u"a\u007fb"},
            {"U+0092", u"It\u0092s"},
            {"U+0085", u"a\u0085b"},
            {"U+FEFF", u"a\ufeffb"},
            {"U+FFFE and U+FFFF", u"\ufffe-\uffff"},
            {"C1 range", u"\u0080\u009f"},
            {"line separator", u"a\u2028b"},
            {"several lines", u"Zeile 1\n\u0092Zeile 2\n"}};
        for (const auto& [name, text] : odd)
            QTest::newRow(name) << QString::fromUtf16(text);
    }

    // A text the YAML writer writes must read back as that text, not as a number, a date or
    // anything else, and must be one a reader accepts: written anew, beside texts in single
    // quotes and in a file of block texts, each written in that style where it can be, by each
    // YAML framework (Rails below its language key).
    void yamlTextsReadBackAsWritten()
    {
        QFETCH(QString, text);
        for (const QString& framework :
             {QStringLiteral("generic-yaml"), QStringLiteral("ember-yaml"), QStringLiteral("rails-yaml")}) {
            const bool rails = framework == QLatin1String("rails-yaml");
            // The variable is a copy, not a reference, because the Rails case rewrites it below.
            // With three frameworks and three starting files, each text is written and read nine
            // times.
            for (QString existing :
                 {QString(), QStringLiteral("app:\n  s: 'x'\n"), QStringLiteral("app:\n  s: |\n    x\n    y\n")}) {
                // Moves the file below the language key. The final line break is cut off first so
                // that no indentation is added after the last line: "app:" with "  s: 'x'" below
                // it becomes "de:", "  app:", "    s: 'x'". The save items keep the IDs app/s and
                // app/t without the language.
                if (rails && !existing.isEmpty())
                    existing =
                        QStringLiteral("de:\n  ") + existing.chopped(1).replace(u'\n', QStringLiteral("\n  ")) + u'\n';
                withHarness(scriptCase(framework, QStringLiteral("nested-yaml")), [&](Harness& h) {
                    QList<SaveItem> items{saveItem({QStringLiteral("app"), QStringLiteral("t")}, text)};
                    // The text already in the file has to be among the items, or the save would
                    // delete it. Its value must also be the one the file holds: the literal block
                    // reads as two lines, each with its line break.
                    if (!existing.isEmpty())
                        items.prepend(
                            saveItem({QStringLiteral("app"), QStringLiteral("s")},
                                     existing.contains(u'|') ? QStringLiteral("x\ny\n") : QStringLiteral("x")));
                    const QString saved = h.save(QStringLiteral("/tmp/de.yml"), items, existing);
                    // These characters may appear in the file only as escapes, so finding one raw
                    // is a fault even if this reader would take it. The pattern is static and so
                    // compiled once for all rows.
                    static const QRegularExpression raw(
                        QStringLiteral("[\\x{7f}-\\x{9f}\\x{2028}\\x{2029}\\x{feff}\\x{fffe}\\x{ffff}]"));
                    QVERIFY2(!saved.contains(raw), qPrintable(saved));
                    const Loaded again = h.loadText(saved);
                    QVERIFY2(again.errors.isEmpty(), qPrintable(saved));
                    QCOMPARE(again.entries.size(), items.size());
                    // The new text is the last entry in each case, either alone or after app/s in
                    // the same mapping.
                    QCOMPARE(again.entries.last().text, text);
                });
            }
        }
    }

    // Rails files name their language on top; a new file takes the project's code.
    void railsNewFile()
    {
        // The project's code has an underscore, pt_BR, while the file's top key is expected with a
        // hyphen, pt-BR.
        Case c = scriptCase(QStringLiteral("rails-yaml"), QStringLiteral("nested-yaml"));
        c.language = QStringLiteral("pt_BR");
        withHarness(c, [&](Harness& h) {
            QList<SaveItem> items;
            items.append(saveItem(QStringList{QStringLiteral("hello")}, QStringLiteral("Olá")));
            items.append(
                saveItem(QStringList{QStringLiteral("inbox"), QStringLiteral("one")}, QStringLiteral("1 mensagem")));
            items.append(saveItem(QStringList{QStringLiteral("inbox"), QStringLiteral("other")},
                                  QStringLiteral("%{count} mensagens")));
            // Some YAML readers take a plain no or yes for a boolean, so both the key and the text
            // are expected in quotes.
            items.append(saveItem(QStringList{QStringLiteral("no")}, QStringLiteral("yes")));
            const QString saved = h.save(QStringLiteral("/tmp/pt-BR.yml"), items, QString());
            QCOMPARE(saved,
                     QStringLiteral(
                         "pt-BR:\n  hello: Olá\n  inbox:\n    one: 1 mensagem\n    other: \"%{count} mensagens\"\n"
                         "  \"no\": \"yes\"\n"));
            // Inspecting the file just written must find its language in the top key, in the
            // spelling of the file and not in that of the project.
            FakeCallbacks callbacks;
            QCOMPARE(h.host.inspect(saved, &callbacks).value(QStringLiteral("targetLanguage")).toString(),
                     QStringLiteral("pt-BR"));
        });
    }
};

// The main function creates an application object without a GUI, so the test runs without a
// display. The moc file is included below because the class with Q_OBJECT is declared in a source
// file, not in a header.
QTEST_GUILESS_MAIN(tst_ScriptYaml)
#include "tst_scriptyaml.moc"
