// A save whose texts are not the ones the file holds (IDs renamed, moved, copied or deleted, a
// new language's file) is worked out by the program without the script where the file holds
// nothing but texts in the writer's layout: the text the script's save through its document
// gives, on the text and on its bytes in UTF-8, or none where the script must decide.

#include "scriptcases.h"

#include <QTest>

namespace {

// A save of an i18next file whose folders went elsewhere (each folder as "a/b", followed by
// where it went), both ways: the script's through its document, and what the program's writing
// takes for it.
class FolderSave
{
public:
    FolderSave(const QString& text, const QStringList& items, const QStringList& folders)
        : text(text)
        , host(scriptPath(QStringLiteral("i18next")))
    {
        splitItemSegments(items, &segments, &texts);
        QStringList folderList;
        for (const QString& folder : folders)
            folderList.append(QString(folder).replace(QLatin1Char('/'), QChar(0)));
        QJSValue fileMeta = host.engine().newObject();
        fileMeta.setProperty(QStringLiteral("folders"), host.engine().toScriptValue(folderList));
        script = documentSave(host, text, segments, texts, QVariantMap(), fileMeta);
        placement = PlainJson::Placement::of(plainJsonOf(host), QString());
        saved = savedTexts(segments, texts);
    }
    FolderSave(const FolderSave&) = delete;
    FolderSave& operator=(const FolderSave&) = delete;

    /// The program's writing of the file, on its text and on its bytes in UTF-8.
    QString own() const { return PlainJson::writeTexts(text, saved, placement); }
    PlainJson::RewrittenBytes ownBytes() const { return PlainJson::writeUtf8Texts(text.toUtf8(), saved, placement); }

    QString text;
    ScriptHost host;
    QList<QStringList> segments;
    QStringList texts;
    /// The script's save through its document, as documentSave gives it.
    QString script;
    PlainJson::Placement placement;
    std::vector<PlainJson::SavedText> saved;
};

} // namespace

class tst_PlainJsonMerge : public QObject
{
    Q_OBJECT

private slots:
    void mergeAgreesWithTheScript_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("merges");
        const auto row = [](const char* name, const char* framework, const char* format, const QString& text,
                            const QStringList& items, bool merges) {
            QTest::newRow(name) << QString::fromLatin1(framework) << QString::fromLatin1(format) << text << items
                                << merges;
        };
        const QString nested =
            QStringLiteral("{\n  \"d\": \"z\",\n  \"a\": {\n    \"c\": \"y\",\n    \"b\": \"x\"\n  }\n}\n");
        const char* i18next = "i18next";
        row("the same texts in another order", i18next, "", nested, {"a/b=x", "a/c=y", "d=z"}, true);
        row("a new text at the top", i18next, "", nested, {"a/b=x", "a/c=y", "d=z", "e=new"}, true);
        row("a new text in an object", i18next, "", nested, {"a/b=x", "a/n=new", "a/c=y", "d=z"}, true);
        row("a text no longer saved", i18next, "", nested, {"d=z", "a/b=x"}, true);
        row("every text of an object gone", i18next, "", nested, {"d=z"}, true);
        row("every text gone", i18next, "", nested, {}, true);
        row("a key renamed", i18next, "", nested, {"a/b=x", "a/k=y", "d=z"}, true);
        row("a folder renamed", i18next, "", nested, {"d=z", "f/b=x", "f/c=y"}, true);
        row("a text moved into new folders", i18next, "", nested, {"a/b=x", "d=z", "g/h/i=y"}, true);
        row("a text copied", i18next, "", nested, {"a/b=x", "a/c=y", "d=z", "f/c=y"}, true);
        // A key copied into a group goes into it; the group stays where its own keys put it.
        const QString groups = QStringLiteral(
            "{\n  \"x\": {\n    \"b\": \"1\"\n  },\n  \"y\": \"2\",\n  \"g\": {\n    \"c\": \"3\"\n  }\n}\n");
        row("a text copied into a group, saved first", i18next, "", groups, {"x/b=1", "g/n=new", "y=2", "g/c=3"}, true);
        row("a text copied into a nested group", i18next, "", groups, {"g/h/n=new", "x/b=1", "y=2", "g/c=3"}, true);
        row("texts changed and a key renamed", i18next, "", nested, {"a/b=new \u00e9", "a/k=\"q\"\n", "d=z"}, true);
        row("new keys in a file of ASCII escapes", i18next, "", QStringLiteral("{\n  \"a\": \"caf\\u00e9\"\n}"),
            {"a=caf\u00e9", "\u00fc/\u00e9=\u00e4 /"}, true);
        row("new texts of quotes, backslashes, slashes and controls", i18next, "", nested,
            {"a/b=x", "a/c=y", "d=z", "n/q=say \"hi\"", "n/r=C:\\dir\\f", "n/s=a/b", "n/t=tab\there", "n/u=\u0001"},
            true);
        row("new texts beyond ASCII", i18next, "", nested,
            {"a/b=x", "a/c=y", "d=z", "n/l=Gr\u00fc\u00dfe", "n/w=\u65e5\u672c", "n/e=\U0001F600", "n/p=\u2028"}, true);
        row("new keys in a file of escaped slashes", i18next, "", QStringLiteral("{\n  \"a\": \"\\/\"\n}"),
            {"a=/", "b/c=x/y"}, true);
        row("four spaces and a tab", i18next, "",
            QStringLiteral("{\n\t\"b\" : {\n\t\t\"c\" : \"y\"\n\t},\n\t\"a\" : \"x\"\n}"), {"a=x", "b/d=z", "e/f=g"},
            true);
        row("compact without spaces", i18next, "", QStringLiteral("{\"b\":\"y\",\"a\":{\"c\":\"x\"}}"),
            {"a/c=x", "a/d=w", "b=z"}, true);
        row("an empty file object gets texts", i18next, "", QStringLiteral("{}\n"), {"a/b=x", "c=y"}, true);
        row("an empty file object stays empty", i18next, "", QStringLiteral(" { } "), {}, true);
        row("an empty file object over lines stays empty", i18next, "", QStringLiteral("{\n}"), {}, true);
        // Dotted keys: texts found through keys that join segments, new ones dotted too.
        const QString flat = QStringLiteral("{\n  \"a.b\": \"x\",\n  \"c\": \"y\"\n}\n");
        row("a dotted file, a new text", i18next, "", flat, {"a/b=x", "a/z=n", "c=y"}, true);
        row("a dotted file, a text gone", i18next, "", flat, {"c=y"}, true);
        row("a dotted file in the flat format", i18next, "flat-json", flat, {"a.b=x", "a.z=n", "c=y"}, true);
        row("a plain file in the flat format", i18next, "flat-json", QStringLiteral("{\n  \"c\": \"y\"\n}"),
            {"a.b=x", "c=y"}, true);
        row("a plain file in the nested format", i18next, "nested-json", QStringLiteral("{\n  \"c\": \"y\"\n}"),
            {"a.b=x", "c=y"}, true);
        // New files, as each framework lays one out.
        row("a new file", i18next, "", QString(), {"a/b=x", "a/c=y", "d=z"}, true);
        row("a new file of blanks", i18next, "", QStringLiteral(" \n\t\n"), {"a/b=x", "d=z"}, true);
        row("a new file in the flat format", i18next, "flat-json", QString(), {"a.b=x", "d=z"}, true);
        row("a new file of IDs with dots", i18next, "nested-json", QString(), {"a.b=x", "a.c=y"}, true);
        row("a new file of no texts", i18next, "", QString(), {}, true);
        row("a new file of a framework of four spaces", "laravel-json", "", QString(), {"a.b=x", "c=y"}, true);
        row("a new file of a framework of dotted keys", "react-json", "", QString(), {"a/b=x", "c=y"}, true);
        row("a dotted framework's nested file", "react-json", "", nested, {"a/b=x", "a/n=m", "d=z"}, true);
        // What the script decides.
        row("a dotted key beside objects, a text gone", i18next, "",
            QStringLiteral("{\n  \"a.b\": \"x\",\n  \"c\": {\n    \"d\": \"y\"\n  }\n}"), {"c/d=y"}, false);
        row("a text where the file holds a group", i18next, "", nested, {"d=z", "a=x"}, false);
        row("a text that becomes a group", i18next, "", QStringLiteral("{\n  \"a\": \"x\"\n}"), {"a/b=y"}, false);
        row("a text saved twice", i18next, "", nested, {"d=z", "e=x", "e=x"}, false);
        row("a blank key left out", i18next, "", QStringLiteral("{\n  \" \": \"x\",\n  \"b\": \"y\"\n}"), {"b=y"},
            false);
        row("a key of a control character left out", i18next, "",
            QStringLiteral("{\n  \"\\u0001\": \"x\",\n  \"b\": \"y\"\n}"), {"b=y"}, false);
        row("a key with a blank part left out", i18next, "", QStringLiteral("{\n  \"a. \": \"x\",\n  \"b\": \"y\"\n}"),
            {"b=y"}, false);
        row("a number beside the texts", i18next, "", QStringLiteral("{\n  \"n\": 1,\n  \"a\": \"x\"\n}"), {"b=y"},
            false);
        row("an empty object inside", i18next, "", QStringLiteral("{\n  \"e\": {},\n  \"a\": \"x\"\n}"), {"b=y"},
            false);
        row("a layout the writer changes", i18next, "", QStringLiteral("{\n  \"a\": \"x\",\n   \"b\": \"y\"\n}"),
            {"a=x"}, false);
        // A file that spells a text in its own way: the merge keeps it where no text goes to
        // new keys (ownSpellingsAreTheScripts).
        const QString ownSpelling = QStringLiteral("{\n  \"a\": \"O\\u2026\",\n  \"b\": \"\u00fc\"\n}\n");
        row("a text spelled in the file's own way, another gone", i18next, "", ownSpelling, {"a=O\u2026"}, true);
        row("a text spelled in the file's own way, another changed", i18next, "", ownSpelling, {"a=O\u2026", "b=new"},
            true);
        row("a text spelled in the file's own way, a new one", i18next, "", ownSpelling,
            {"a=O\u2026", "b=\u00fc", "c=y"}, false);
        row("a byte-order mark", i18next, "", QChar(0xFEFF) + QStringLiteral("{\n  \"a\": \"x\"\n}"), {"b=y"}, false);
    }

    void mergeAgreesWithTheScript()
    {
        QFETCH(QString, framework);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(bool, merges);
        ScriptHost host(scriptPath(framework));
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        QVariantMap config;
        if (!format.isEmpty())
            config.insert(QStringLiteral("format"), format);
        const QString script = documentSave(host, text, segments, texts, config);
        QVERIFY2(!script.startsWith(QLatin1String("failed: ")), qPrintable(script));

        const PlainJson::Placement placement = PlainJson::Placement::of(plainJsonOf(host), format);
        const std::vector<PlainJson::SavedText> saved = savedTexts(segments, texts);
        const QString own = PlainJson::mergeTexts(text, saved, placement);
        if (!merges) {
            QVERIFY2(own.isNull(), qPrintable(own));
        } else {
            QVERIFY2(!script.startsWith(QLatin1String("refused: ")), qPrintable(script));
            QCOMPARE(own, script);
        }

        // The same file in UTF-8, merged on its bytes.
        const QByteArray bytes = text.toUtf8();
        const PlainJson::RewrittenBytes onBytes = PlainJson::mergeUtf8Texts(bytes, saved, placement);
        using Outcome = PlainJson::RewrittenBytes::Outcome;
        if (own.isNull() || bytes.startsWith("\xEF\xBB\xBF")) {
            QCOMPARE(onBytes.outcome, Outcome::Declined);
        } else if (own == text) {
            QCOMPARE(onBytes.outcome, Outcome::Unchanged);
        } else {
            QCOMPARE(onBytes.outcome, Outcome::Changed);
            QCOMPARE(QString::fromUtf8(onBytes.bytes), own);
        }
        // And the save's front, which tries the rewrite first, gives the same.
        QCOMPARE(PlainJson::writeTexts(text, saved, placement), own);

        // The texts as the project keeps them (one byte per character where they can be)
        // are written as the same literals.
        const std::vector<CompactText> compact = compactTexts(texts);
        const std::vector<PlainJson::SavedText> kept = savedTexts(segments, compact);
        QCOMPARE(PlainJson::mergeTexts(text, kept, placement), own);
        const PlainJson::RewrittenBytes keptOnBytes = PlainJson::mergeUtf8Texts(bytes, kept, placement);
        QCOMPARE(keptOnBytes.outcome, onBytes.outcome);
        QCOMPARE(keptOnBytes.bytes, onBytes.bytes);
    }

    // Where a folder was renamed, moved or deleted, the script takes it whole (with what it
    // holds beyond texts); in a file of texts alone that is what the merge does key by key.
    void folderMovesAgreeWithTheScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // Each folder the file holds with a text the project keeps, and where it went.
        QTest::addColumn<QStringList>("folders");
        const QString nested =
            QStringLiteral("{\n  \"d\": \"z\",\n  \"a\": {\n    \"c\": \"y\",\n    \"b\": \"x\",\n    \"s\": {\n"
                           "      \"t\": \"u\"\n    }\n  },\n  \"g\": {\n    \"h\": \"v\"\n  }\n}\n");
        QTest::newRow("renamed where it stands") << nested << QStringList{"d=z", "f/c=y", "f/b=x", "f/s/t=u", "g/h=v"}
                                                 << QStringList{"a", "f", "a/s", "f/s", "g", "g"};
        QTest::newRow("renamed, saved in the tree's order")
            << nested << QStringList{"d=z", "g/h=v", "k/b=x", "k/c=y", "k/s/t=u"}
            << QStringList{"a", "k", "a/s", "k/s", "g", "g"};
        QTest::newRow("moved into another folder")
            << nested << QStringList{"d=z", "g/h=v", "g/a/c=y", "g/a/b=x", "g/a/s/t=u"}
            << QStringList{"a", "g/a", "a/s", "g/a/s", "g", "g"};
        QTest::newRow("moved into new folders")
            << nested << QStringList{"d=z", "g/h=v", "n/m/a/c=y", "n/m/a/b=x", "n/m/a/s/t=u"}
            << QStringList{"a", "n/m/a", "a/s", "n/m/a/s", "g", "g"};
        QTest::newRow("a folder inside renamed") << nested << QStringList{"d=z", "a/c=y", "a/b=x", "a/r/t=u", "g/h=v"}
                                                 << QStringList{"a", "a", "a/s", "a/r", "g", "g"};
        QTest::newRow("moved up") << nested << QStringList{"d=z", "a/c=y", "a/b=x", "g/h=v", "s/t=u"}
                                  << QStringList{"a", "a", "a/s", "s", "g", "g"};
        QTest::newRow("deleted") << nested << QStringList{"d=z", "g/h=v"} << QStringList{"g", "g"};
        QTest::newRow("renamed and a text changed")
            << nested << QStringList{"d=z", "f/c=new", "f/b=x", "f/s/t=u", "g/h=v"}
            << QStringList{"a", "f", "a/s", "f/s", "g", "g"};
        QTest::newRow("two folders swapped") << nested << QStringList{"d=z", "g/c=y", "g/b=x", "g/s/t=u", "a/h=v"}
                                             << QStringList{"a", "g", "a/s", "g/s", "g", "a"};
    }
    void folderMovesAgreeWithTheScript()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QStringList, folders);
        const FolderSave save(text, items, folders);
        QVERIFY2(!save.script.startsWith(QLatin1String("refused: ")), qPrintable(save.script));
        QCOMPARE(save.own(), save.script);
        QCOMPARE(QString::fromUtf8(save.ownBytes().bytes), save.script);
    }

    // The project has a text's line separators as the file holds them. Where the file spells
    // one raw (the writer escapes each), the merge leaves the file to the script, which takes
    // a moved text over as the file spells it.
    void movedLineSeparatorsAreTheScripts()
    {
        const QString text = QStringLiteral("{\n  \"a\": {\n    \"b\": \"x\u2028y\",\n    \"c\": \"p\\u2029q\"\n  },\n"
                                            "  \"g\": {\n    \"h\": \"v\"\n  }\n}\n");
        const FolderSave save(text, {"g/h=v", "g/a/b=x\u2028y", "g/a/c=p\u2029q"}, {"a", "g/a", "g", "g"});
        QCOMPARE(save.script,
                 QStringLiteral("{\n  \"g\": {\n    \"h\": \"v\",\n    \"a\": {\n      \"b\": "
                                "\"x\u2028y\",\n      \"c\": \"p\\u2029q\"\n    }\n  }\n}\n"));

        QVERIFY(save.own().isNull());
        QCOMPARE(save.ownBytes().outcome, PlainJson::RewrittenBytes::Outcome::Declined);
        // The same with the texts as the project keeps them: in UTF-16 code units, as the
        // separators are beyond Latin-1, with another such character or without.
        for (const QString& beyond : {QString(), QStringLiteral("\u20ac")}) {
            QStringList keptTexts = save.texts;
            for (qsizetype i = 1; i < keptTexts.size(); ++i)
                keptTexts[i].prepend(beyond);
            const std::vector<CompactText> compact = compactTexts(keptTexts);
            for (qsizetype i = 0; i < keptTexts.size(); ++i)
                QCOMPARE(compact.at(size_t(i)).isWide(), i > 0);
            const std::vector<PlainJson::SavedText> kept = savedTexts(save.segments, compact);
            QVERIFY(PlainJson::mergeTexts(text, kept, save.placement).isNull());
            QCOMPARE(PlainJson::mergeUtf8Texts(text.toUtf8(), kept, save.placement).outcome,
                     PlainJson::RewrittenBytes::Outcome::Declined);
        }
        // A new text of several lines in a file without separators is the merge's.
        const QString plain = QString(text).replace(QChar(0x2028), u' ').replace(QStringLiteral("\\u2029"), " ");
        QVERIFY(!PlainJson::writeTexts(plain, save.saved, save.placement).isNull());
    }

    // A folder moved whole keeps its keys and texts as the file spells them, also where the
    // writer would spell them otherwise; a key or text moved alone is written anew. The merge
    // cannot tell the one from the other: where the file spells a key or a text in its own way,
    // a save that puts texts at new keys is the script's.
    void ownSpellingsAreTheScripts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("folders");
        // The literal the script keeps in the moved folder.
        QTest::addColumn<QString>("kept");
        const QString escapedText = QStringLiteral("{\n  \"a\": {\n    \"t\": \"x\",\n    \"m\": {\n      \"o\": "
                                                   "\"O\\u2026\"\n    },\n    \"p\": \"\u00fc\"\n  }\n}\n");
        QTest::newRow("a text escaped in a file of plain characters")
            << escapedText << QStringList{"f/t=x", "f/m/o=O\u2026", "f/p=\u00fc"} << QStringList{"a", "f", "a/m", "f/m"}
            << QStringLiteral("\"O\\u2026\"");
        QTest::newRow("the same, saved in another order")
            << escapedText << QStringList{"f/m/o=O\u2026", "f/p=\u00fc", "f/t=x"} << QStringList{"a", "f", "a/m", "f/m"}
            << QStringLiteral("\"O\\u2026\"");
        QTest::newRow("a key escaped") << QStringLiteral(
            "{\n  \"a\": {\n    \"\\u0062\": \"x\"\n  },\n  \"c\": \"y\"\n}\n")
                                       << QStringList{"f/b=x", "c=y"} << QStringList{"a", "f"}
                                       << QStringLiteral("\"\\u0062\"");
        QTest::newRow("a slash left plain in a file of escaped slashes")
            << QStringLiteral("{\n  \"a\": {\n    \"b\": \"x/y\"\n  },\n  \"c\": \"p\\/q\"\n}\n")
            << QStringList{"f/b=x/y", "c=p/q"} << QStringList{"a", "f"} << QStringLiteral("\"x/y\"");
        QTest::newRow("a tab escaped by its code")
            << QStringLiteral("{\n  \"a\": {\n    \"b\": \"x\\u0009y\"\n  }\n}\n") << QStringList{"f/b=x\ty"}
            << QStringList{"a", "f"} << QStringLiteral("\"x\\u0009y\"");
    }
    void ownSpellingsAreTheScripts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QStringList, folders);
        QFETCH(QString, kept);
        const FolderSave save(text, items, folders);
        QVERIFY2(!save.script.startsWith(QLatin1String("refused: ")), qPrintable(save.script));
        QVERIFY2(save.script.contains(kept), qPrintable(save.script));
        QVERIFY(save.own().isNull());
        QCOMPARE(save.ownBytes().outcome, PlainJson::RewrittenBytes::Outcome::Declined);
    }

    // The IDs' segments are read in the nodes' tree paths past the package (and a language
    // folder's file): the segments skipped are never compared, nor put in new keys.
    void mergeSkipsLeadingSegments()
    {
        const QString text = QStringLiteral("{\n  \"main\": {\n    \"a\": \"x\"\n  }\n}\n");
        const QList<QStringList> paths = {{"app", "main", "a"}, {"app", "b", "c"}};
        const QStringList texts = {QStringLiteral("x"), QStringLiteral("y")};
        const PlainJson::Placement placement{QStringLiteral("."), true, false, QStringLiteral("  ")};
        QCOMPARE(PlainJson::mergeTexts(text, savedTexts(paths, texts, 1), placement),
                 QStringLiteral("{\n  \"main\": {\n    \"a\": \"x\"\n  },\n  \"b\": {\n    \"c\": \"y\"\n  }\n}\n"));
    }
};

QTEST_GUILESS_MAIN(tst_PlainJsonMerge)
#include "tst_plainjsonmerge.moc"
