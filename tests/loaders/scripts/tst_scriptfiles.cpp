// Every shipped loader script over the fixture files listed in tests/data/fileio/cases.json,
// driven the way the script loader drives them: read, saved unchanged, edited, written anew,
// inspected, and refused where the file is broken; and what every format's import and save
// share.

#include "scriptcases.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// Sends each fixture through a script and back: a load gives entries, these become save items, and
// a save merges the items into the existing text and returns the new one, which is compared or
// loaded again. The data functions choose the rows, by a key the case must hold, by loadsCleanly,
// or from texts written out here. Order matters throughout, since items and entries are matched by
// index and a file is expected to come out in saving order. Most of the test bodies run inside
// withHarness, while the test of broken files builds its harness by hand to tell failures apart.
class tst_ScriptFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quietScriptCompiler(); }

    void roundTrip_data() { addCaseRows(loadsCleanly); }

    // Loading reports the texts; saving them unchanged gives the file back byte for byte.
    void roundTrip()
    {
        const Case c = rowCase();
        // The body is a lambda, so a failing QVERIFY returns from the lambda only. Code placed
        // after withHarness would still run.
        withHarness(c, [&](Harness& h) {
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            // Prints the errors before the check below stops the test, so the log shows what the
            // script objected to.
            for (const ImportedError& e : loaded.errors)
                qWarning() << e.line << e.message;
            QVERIFY(loaded.errors.isEmpty());
            QVERIFY(!loaded.entries.isEmpty());

            // The texts and the comments the case names, each at an ID the file holds.
            for (const auto& [key, field] :
                 {std::pair{"expect", &ImportedEntry::text}, std::pair{"comments", &ImportedEntry::comment}}) {
                // The member pointer lets one loop compare the texts and then the comments. A case
                // without the key gives an empty object and nothing to compare.
                const QJsonObject expect = c.json.value(QLatin1String(key)).toObject();
                for (auto it = expect.begin(); it != expect.end(); ++it) {
                    bool found = false;
                    for (const ImportedEntry& e : loaded.entries) {
                        if (joinPath(e.path) == it.key()) {
                            QCOMPARE(e.*field, it.value().toString());
                            found = true;
                        }
                    }
                    // Without this, an ID that the script dropped would go unnoticed, since the
                    // comparison above runs only on a match.
                    QVERIFY2(found, qPrintable(it.key() + QStringLiteral(" not in\n") + describe(loaded.entries)));
                }
            }

            // The text is decoded and later encoded with the same encoding, and the result is held
            // against bytes read straight from disk. A difference that shows only in the encoded
            // form therefore fails too.
            const QString existing = ScriptHost::readText(path, c.encoding);
            const QString saved = h.save(path, h.itemsFor(loaded.entries), existing);
            const QByteArray original = readBytes(path);
            const QByteArray bytes = ScriptHost::encode(saved, c.encoding);
            QVERIFY2(bytes == original, qPrintable(firstDifference(original, bytes)));
        });
    }

    void lineEnds_data() { addCaseRows(loadsCleanly); }

    // Every script reads a file whose lines end in CR LF, or in a CR alone, as the file with
    // line feeds; a save after an edit gives the lines the file's own ends again.
    void lineEnds()
    {
        const Case c = rowCase();
        const QString lfPath = fixture(c.file);
        const QByteArray lf = readBytes(lfPath);
        // Line ends in UTF-16 are not single bytes; a fixture with carriage returns of its own
        // has no plain line feeds to turn into others.
        if (lf.contains('\r') || lf.startsWith("\xFF\xFE") || lf.startsWith("\xFE\xFF")
            || c.encoding.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive))
            return;
        withHarness(c, [&](Harness& h) {
            const Loaded plain = h.loadFile(lfPath);
            QVERIFY(plain.errors.isEmpty());
            QVERIFY(!plain.entries.isEmpty());
            QList<SaveItem> items = h.itemsFor(plain.entries);
            // With a changed text the save has something to write, so handing back the old content
            // would not do. The list is not empty, as checked above.
            items.first().text = QStringLiteral("changed");
            const QString savedLf = h.save(lfPath, items, ScriptHost::readText(lfPath, c.encoding));
            // The result for line feeds is the yardstick for both other kinds of line end.
            const QByteArray bytesLf = FileLoader::savedFileBytes(lfPath, savedLf, c.encoding);
            QTemporaryDir dir;
            // Both rounds use the same path; opening for writing alone truncates the file of the
            // round before.
            for (const char* ends : {"\r\n", "\r"}) {
                const QString path = dir.filePath(QFileInfo(c.file).fileName());
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // Works on a copy, because replace changes the array in place. The text "a\nb\n"
                // becomes "a\r\nb\r\n" in the first round and "a\rb\r" in the second.
                file.write(QByteArray(lf).replace("\n", ends));
                // Closing writes out what is still buffered, before the script reads the file.
                file.close();
                const Loaded loaded = h.loadFile(path);
                QVERIFY(loaded.errors.isEmpty());
                QCOMPARE(describe(loaded.entries), describe(plain.entries));
                const QString saved = h.save(path, items, ScriptHost::readText(path, c.encoding));
                // The saved text itself still has line feeds, whatever the file on disk uses.
                QCOMPARE(saved, savedLf);
                // Text and encoding equal those of the call for the line-feed file, so only the
                // path can tell which ends to use. The file therefore has to exist at this point.
                const QByteArray bytes = FileLoader::savedFileBytes(path, saved, c.encoding);
                QVERIFY2(bytes == QByteArray(bytesLf).replace("\n", ends),
                         qPrintable(firstDifference(QByteArray(bytesLf).replace("\n", ends), bytes)));
            }
        });
    }

    void edit_data() { addCaseRows(QStringLiteral("edit")); }

    // Changing one text changes that text in the file and nothing else.
    void edit()
    {
        const Case c = rowCase();
        const QJsonObject edit = c.json.value(QStringLiteral("edit")).toObject();
        const QString target = edit.value(QStringLiteral("path")).toString();
        const QString newText = edit.value(QStringLiteral("text")).toString();
        withHarness(c, [&](Harness& h) {
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            // Stays at -1 if no entry has the path, which the check after the loop catches before
            // the index is used. The index serves entries and items alike, as both lists are in
            // the same order.
            int at = -1;
            for (int i = 0; i < loaded.entries.size(); ++i) {
                if (joinPath(loaded.entries.at(i).path) == target)
                    at = i;
            }
            QVERIFY2(at >= 0, qPrintable(target));
            items[at].text = newText;
            const QString saved = h.save(path, items, ScriptHost::readText(path, c.encoding));

            // One contiguous change, holding the new text.
            const QString original = ScriptHost::readText(path, c.encoding);
            // Cuts off the common start and the common end, so what is left in the middle is the
            // change. From "a: old\n" to "a: bold\n" the head is 3 and the tail 4, so nothing is
            // removed and "b" is added.
            qsizetype head = 0;
            while (head < original.size() && head < saved.size() && original.at(head) == saved.at(head))
                ++head;
            // The tail is limited to what the head leaves over, otherwise both could count the
            // same characters. From "aa" to "aaa" the head takes 2, the tail stays 0 and one "a"
            // is added.
            qsizetype tail = 0;
            while (tail < original.size() - head && tail < saved.size() - head
                   && original.at(original.size() - 1 - tail) == saved.at(saved.size() - 1 - tail))
                ++tail;
            const QString removed = original.mid(head, original.size() - head - tail);
            const QString added = saved.mid(head, saved.size() - head - tail);
            // Two line feeds at most may fall into the replaced part, so a save that lays out a
            // larger stretch anew fails.
            QVERIFY2(!removed.contains(QLatin1Char('\n')) || removed.count(QLatin1Char('\n')) <= 2,
                     qPrintable(QStringLiteral("removed: ") + removed));
            // The case gives a raw form where the file spells the text differently, for instance
            // with escapes; otherwise the new text itself is expected. It is looked for in the
            // whole saved text, since the added part may be only a piece of it. The original must
            // not hold it already, or finding it would prove nothing.
            const QString expectedRaw = edit.value(QStringLiteral("raw")).toString(newText);
            QVERIFY2(saved.contains(expectedRaw) && !original.contains(expectedRaw),
                     qPrintable(QStringLiteral("added: ") + added));
            // Bounds the size of the change: with a raw text of 3 characters and 5 removed, at
            // most 16 may be added.
            QVERIFY2(added.size() <= expectedRaw.size() + 8 + removed.size(),
                     qPrintable(QStringLiteral("added: ") + added));

            // Loaded again, only that text differs.
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            QCOMPARE(again.entries.size(), loaded.entries.size());
            for (int i = 0; i < again.entries.size(); ++i) {
                QCOMPARE(again.entries.at(i).path, loaded.entries.at(i).path);
                // Compares by position, so a save that kept the texts but moved an entry would
                // fail as well.
                QCOMPARE(again.entries.at(i).text, i == at ? newText : loaded.entries.at(i).text);
            }
        });
    }

    void newFile_data() { addCaseRows(loadsCleanly); }

    // A file written from nothing loads back with the same texts, in saving order,
    // also when that order differs from the file's.
    void newFile()
    {
        const Case c = rowCase();
        withHarness(c, [&](Harness& h) {
            const Loaded loaded = h.loadFile(fixture(c.file));
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            QTemporaryDir dir;
            // Keeps the fixture's file name, and with it the extension, but in a folder of its
            // own.
            const QString target = dir.filePath(QFileInfo(c.file).fileName());
            // The null string stands for a file that does not exist yet, so the script has no
            // layout to follow.
            const QString fresh = h.save(target, items, QString());
            QVERIFY(!fresh.isNull());
            const Loaded again = h.loadText(fresh);
            QVERIFY2(again.errors.isEmpty(), qPrintable(fresh));
            QCOMPARE(describe(again.entries), describe(loaded.entries));

            // Saved in reverse order into the existing file.
            std::reverse(items.begin(), items.end());
            // The existing text still has the old order, so the script must move entries rather
            // than only replace texts.
            const QString reordered = h.save(target, items, ScriptHost::readText(fixture(c.file), c.encoding));
            const Loaded third = h.loadText(reordered);
            QVERIFY(third.errors.isEmpty());
            QList<ImportedEntry> reversed = loaded.entries;
            std::reverse(reversed.begin(), reversed.end());
            QCOMPARE(describe(third.entries), describe(reversed));

            // An ID left out of the save is gone from the file.
            items.removeLast();
            // The items are already reversed, so the one just removed is the first entry of the
            // file: from a, b, c the save gets c, b.
            const QString fewer = h.save(target, items, ScriptHost::readText(fixture(c.file), c.encoding));
            const Loaded fourth = h.loadText(fewer);
            QCOMPARE(fourth.entries.size(), loaded.entries.size() - 1);
            QCOMPARE(describe(fourth.entries), describe(reversed.mid(0, reversed.size() - 1)));
        });
    }

    void inspect_data() { addCaseRows(QStringLiteral("inspect")); }

    void inspect()
    {
        const Case c = rowCase();
        const QJsonObject expected = c.json.value(QStringLiteral("inspect")).toObject();
        withHarness(c, [&](Harness& h) {
            FakeCallbacks callbacks;
            // What the fake replies when the script asks it to guess a language; empty if the case
            // names no guess.
            callbacks.answer = expected.value(QStringLiteral("guess")).toString();
            const QVariantMap result = h.host.inspect(ScriptHost::readText(fixture(c.file), c.encoding), &callbacks);
            for (const QString& key : {QStringLiteral("format"), QStringLiteral("idType"),
                                       QStringLiteral("targetLanguage"), QStringLiteral("sourceLanguage")}) {
                // Only the results that the case names are compared, so a case may leave the
                // others open.
                if (expected.contains(key))
                    QCOMPARE(result.value(key).toString(), expected.value(key).toString());
            }
            // The guess is asked from the file's texts, not from its keys.
            if (expected.contains(QStringLiteral("sample"))) {
                // A case with a sample demands that the script asked at all, and the check keeps
                // first() from being called on an empty list.
                QVERIFY(!callbacks.samples.isEmpty());
                QVERIFY2(callbacks.samples.first().contains(expected.value(QStringLiteral("sample")).toString()),
                         qPrintable(callbacks.samples.first()));
            }
        });
    }

    void malformed_data() { addCaseRows(QStringLiteral("errorLine")); }

    // A syntax error is reported with its line, through the importer or as a failure.
    void malformed()
    {
        const Case c = rowCase();
        const int line = c.json.value(QStringLiteral("errorLine")).toInt();
        // Shared by the three steps below. Its construction has a try block of its own, because a
        // ScriptFailure there means that the script does not load, whereas one from reading the
        // broken file is an accepted outcome.
        std::unique_ptr<Harness> h;
        try {
            h.reset(new Harness(c));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
        try {
            const Loaded loaded = h->loadFile(fixture(c.file));
            // Without an exception the importer must have been given an error, and the first one
            // has to carry the line.
            QVERIFY2(!loaded.errors.isEmpty(), qPrintable(describe(loaded.entries)));
            QCOMPARE(loaded.errors.first().line, line);
            QVERIFY(!loaded.errors.first().message.isEmpty());
        } catch (const ScriptFailure& f) {
            // The other accepted way: the script throws, and the failure has to name the same
            // line.
            QCOMPARE(f.line, line);
        }
        // Inspecting it says nothing rather than failing.
        try {
            FakeCallbacks callbacks;
            const QVariantMap result = h->host.inspect(ScriptHost::readText(fixture(c.file), c.encoding), &callbacks);
            QVERIFY(result.value(QStringLiteral("format")).toString().isEmpty());
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
        // Saving over a file that cannot be read fails instead of losing its content.
        try {
            const QString text = ScriptHost::readText(fixture(c.file), c.encoding);
            // One made-up item is enough, as the save is expected to fail on the existing text.
            SaveItem item;
            item.segments = QStringList{QStringLiteral("x")};
            item.text = QStringLiteral("y");
            h->save(fixture(c.file), {item}, text);
            // Reached only if the save returned normally; the catch below is the outcome wanted.
            QFAIL("saving over a broken file succeeded");
        } catch (const ScriptFailure& f) {
            QVERIFY(!f.message.isEmpty());
        }
    }

    void newKeysFollowTheFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("text");
        // Holds a piece of the expected file together with its neighbours, so it fixes the place,
        // the indentation and the quoting of the new key as well as its text.
        QTest::addColumn<QString>("written");
        // The group app/menu exists, so the key joins it, and the line before it gains a comma.
        QTest::newRow("nested json") << "generic-json"
                                     << "generic-json/de.json"
                                     << "nested-json" << QStringList{"app", "menu", "help"} << "Hilfe"
                                     << "\"quit\": \"Beenden\",\n      \"help\": \"Hilfe\"\n    }";
        QTest::newRow("dotted json") << "generic-json"
                                     << "generic-json/fr-flat.json"
                                     << "nested-json" << QStringList{"app", "about"} << "À propos"
                                     << "\n    \"app.about\": \"\\u00c0 propos\"";
        QTest::newRow("react-intl tree") << "react-json"
                                         << "react-json/de.json"
                                         << "json-tree" << QStringList{"cart", "empty"} << "Leer"
                                         << "\n  \"cart.empty\": \"Leer\"";
        // The text contains a colon and a space, which YAML would not read as part of a plain
        // scalar, so it must be quoted. The comment on the line before has to survive.
        QTest::newRow("nested yaml")
            << "generic-yaml"
            << "generic-yaml/fr.yaml"
            << "nested-yaml" << QStringList{"app", "menu", "help"} << "Aide: en ligne"
            << "        quit: Quitter   # raccourci Ctrl+Q\n        help: \"Aide: en ligne\"\n";
        // The segments do not include the language key that heads a Rails file.
        QTest::newRow("rails") << "rails-yaml"
                               << "rails-yaml/en.yml"
                               << "nested-yaml" << QStringList{"messages", "farewell"} << "Bye"
                               << "    greeting: Hi %{name}\n    farewell: Bye\n";
        // No reset group exists yet, so a new array goes to the end of the file, with the
        // apostrophe escaped for a PHP string in single quotes.
        QTest::newRow("laravel") << "laravel"
                                 << "laravel/en/auth.php"
                                 << "php-tree" << QStringList{"reset", "sent"} << "We've sent it."
                                 << "seconds.',\n    'reset' => [\n        'sent' => 'We\\'ve sent it.',\n    ],\n\n];";
        // The new line is written with a bare equals sign even though its neighbour separates key
        // and text by a colon with spaces.
        QTest::newRow("properties") << "prop-files"
                                    << "prop-files/messages_de_utf8.properties"
                                    << "properties-tree" << QStringList{"app", "menu", "help"} << "Hilfe"
                                    << "\napp.menu.quit : Beenden\napp.menu.help=Hilfe\n\n";
    }

    // A key that the file lacks is written the way the file writes its keys, after the
    // translations saved before it.
    void newKeysFollowTheFile()
    {
        QFETCH(QString, framework);
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QStringList, segments);
        QFETCH(QString, text);
        QFETCH(QString, written);
        Case c = scriptCase(framework, format);
        c.file = file;
        // Only the properties row names an encoding; the others pass a null one.
        c.encoding = framework == QLatin1String("prop-files") ? QStringLiteral("UTF-8") : QString();
        withHarness(c, [&](Harness& h) {
            const QString path = fixture(file);
            const Loaded loaded = h.loadFile(path);
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            int after = -1;
            for (int i = 0; i < items.size(); ++i) {
                // Finds the last item in the same group, comparing all segments but the last. For
                // app/menu/help both app/menu/quit and a deeper app/menu/x/y qualify, while
                // app/title does not.
                if (items.at(i).segments.mid(0, segments.size() - 1) == segments.mid(0, segments.size() - 1))
                    after = i;
            }
            // No item shares the group, as for reset/sent in the Laravel row, so the new one goes
            // to the end.
            if (after < 0)
                after = int(items.size()) - 1;
            items.insert(after + 1, saveItem(segments, text));
            const QString saved = h.save(path, items, ScriptHost::readText(path, c.encoding));
            QVERIFY2(saved.contains(written), qPrintable(saved));
            const Loaded again = h.loadText(saved);
            QCOMPARE(again.entries.size(), loaded.entries.size() + 1);
            // The new text is found at the position it had in the save, so the file follows the
            // saving order.
            QCOMPARE(again.entries.at(after + 1).text, text);
        });
    }

    // Without a format the import tells it from the file, as inspecting the file does.
    void importTellsTheFormatAsInspectionDoes_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::newRow("nested") << "generic-json"
                                << "{\"a\": {\"b\": \"x\"}}"
                                << "nested-json";
        // Keys that look like dotted paths count as nested, although the object itself is flat.
        QTest::newRow("dotted keys") << "generic-json"
                                     << "{\"a.b\": \"x\", \"c\": \"y\"}"
                                     << "nested-json";
        // This key contains a dot too, but it is a sentence, so the format has to be the flat one.
        QTest::newRow("texts as keys") << "generic-json"
                                       << "{\"Hello world.\": \"Hallo Welt.\"}"
                                       << "flat-json";
        // The empty format means that only the agreement of import and inspection is checked.
        QTest::newRow("react") << "react-json"
                               << "{\"Save file\": \"Datei speichern\"}" << QString();
    }

    void importTellsTheFormatAsInspectionDoes()
    {
        QFETCH(QString, framework);
        QFETCH(QString, text);
        QFETCH(QString, format);
        withHarness(scriptCase(framework, QString()), [&](Harness& h) {
            FakeCallbacks callbacks;
            const QString inspected = h.host.inspect(text, &callbacks).value(QStringLiteral("format")).toString();
            if (!format.isEmpty())
                QCOMPARE(inspected, format);
            RecordingImporter importer(QStringLiteral("de"), false);
            // The null format makes the script work it out from the text, and the importer records
            // what it reports.
            h.host.importData(text, QString(), importer.object());
            QCOMPARE(importer.fileFormat, inspected);
            QVERIFY(!importer.entries.isEmpty());
        });
    }

    // An import of a known format hands on the texts of a simple file as the script's own fast
    // reader (the simple YAML reader, the Laravel scanner) reads them; where that reader or the
    // walk of the values gives up partway, the full parser reads the file and nothing goes on
    // twice.
    void importOfAKnownFormat_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("entries");
        // A refused text must give at least one error and no entries, so texts read before the
        // fault must not be handed on.
        QTest::addColumn<bool>("refused");
        // Takes plain literals and converts them, since the columns are declared as QString. The
        // entries are in the form describe() gives: a path joined by slashes, an equals sign and
        // the text, one entry to a line.
        const auto row = [](const char* name, const char* framework, const char* format, const char* text,
                            const char* entries, bool refused = false) {
            QTest::newRow(name) << QString::fromUtf8(framework) << QString::fromUtf8(format) << QString::fromUtf8(text)
                                << QString::fromUtf8(entries) << refused;
        };
        // The dotted key c.d is split, so it gives the path a/c/d just as real nesting would.
        row("simple", "generic-yaml", "nested-yaml", "a:\n  b: x\n  c.d: 'q'\ne: w\n", "a/b = x\na/c/d = q\ne = w");
        // A literal block keeps its final line feed, hence the one at the end of the expected
        // text.
        row("a block scalar after texts", "generic-yaml", "nested-yaml", "a: x\nb: |\n  block\n", "a = x\nb = block\n");
        // A JavaScript object lists keys such as 1 ahead of other keys, so walking a plain object
        // would give 1 before b. The order of the file is expected instead.
        row("a key like an index after texts", "generic-yaml", "nested-yaml", "b: x\n1: w\n", "b = x\n1 = w");
        // The repeated a comes after two good texts, and neither of them may reach the importer.
        row("a key twice", "generic-yaml", "nested-yaml", "a: x\nb: w\na: v\n", "", true);
        // The language key en is not part of the paths, unlike the top key of an ordinary YAML
        // file.
        row("rails", "rails-yaml", "nested-yaml", "en:\n  a: x\n  b:\n    c: w\n", "a = x\nb/c = w");
        row("rails: two language keys", "rails-yaml", "nested-yaml", "en:\n  a: x\nde:\n  b: w\n", "", true);
        // A string with a variable in it is no fixed text, so d is left out, while e after it must
        // still arrive, and a and b/c only once.
        row("laravel: a text the scanner gives up on", "laravel", "php-tree",
            "<?php return ['a' => 'x', 'b' => ['c' => 'y'], 'd' => \"Hi $name\", 'e' => 'z'];",
            "a = x\nb/c = y\ne = z");
    }

    void importOfAKnownFormat()
    {
        QFETCH(QString, framework);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, entries);
        QFETCH(bool, refused);
        Case c = scriptCase(framework, format);
        c.encoding = QStringLiteral("UTF-8");
        withHarness(c, [&](Harness& h) {
            const Loaded loaded = h.loadText(text);
            // Checks both directions: a refused text needs an error, and any other text must have
            // none.
            QCOMPARE(!loaded.errors.isEmpty(), refused);
            QCOMPARE(describe(loaded.entries), entries);
        });
    }
};

// As the class is defined in this source file, its moc output has to be included here for the
// slots to be found.
QTEST_GUILESS_MAIN(tst_ScriptFiles)
#include "tst_scriptfiles.moc"
