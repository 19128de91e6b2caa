// The properties script: lines read as Java reads them, and files written in the project's
// encoding as Java reads them.

#include "scriptcases.h"

#include <QTest>

// Loads and saves Java properties text through the prop-files script and compares the entries and
// the text it gives. One test writes three texts into a new file and checks the bytes in two
// encodings; the other reads small files, compares the entries and saves them back unchanged. Both
// set the encoding in a Case and do their work in the function handed to withHarness.
class tst_ScriptProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quietScriptCompiler(); }

    void propertiesEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("latin-1") << QStringLiteral("ISO-8859-1")
                                 << QByteArray("app.title=\\u00DCbersicht \\u2013 \\u20AC\n"
                                               "key\\ with\\=sep=a\\nb\\\\c\n"
                                               "lead=\\ leading space\n");
        QTest::newRow("utf-8") << QStringLiteral("UTF-8")
                               << QByteArray("app.title=\xc3\x9c"
                                             "bersicht \xe2\x80\x93 \xe2\x82\xac\n"
                                             "key\\ with\\=sep=a\\nb\\\\c\n"
                                             "lead=\\ leading space\n");
    }

    // A new properties file is written as Java reads it in the project's encoding.
    void propertiesEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, expected);
        Case c = scriptCase(QStringLiteral("prop-files"), QStringLiteral("properties"));
        c.encoding = encoding;
        withHarness(c, [&](Harness& h) {
            QList<SaveItem> items;
            items.append(saveItem(QStringList{QStringLiteral("app.title")}, QStringLiteral("Übersicht – €")));
            items.append(saveItem(QStringList{QStringLiteral("key with=sep")}, QStringLiteral("a\nb\\c")));
            items.append(saveItem(QStringList{QStringLiteral("lead")}, QStringLiteral(" leading space")));
            const QString saved = h.save(QStringLiteral("/tmp/x.properties"), items, QString());
            const QByteArray bytes = ScriptHost::encode(saved, encoding);
            QCOMPARE(bytes, expected);
            // The saved string is loaded, not the encoded bytes, so this half checks the escapes
            // of the script while the bytes above check the encoding.
            const Loaded again = h.loadText(saved);
            QCOMPARE(again.entries.size(), 3);
            QCOMPARE(again.entries.at(1).path, QStringList{QStringLiteral("key with=sep")});
            QCOMPARE(again.entries.at(1).text, QStringLiteral("a\nb\\c"));
            QCOMPARE(again.entries.at(2).text, QStringLiteral(" leading space"));
        });
    }

    void propertiesLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("entries");
        QTest::newRow("separators") << "a=1\nb:2\nc 3\nd\t:\t4\ne = = 5\n"
                                    << "a = 1\nb = 2\nc = 3\nd = 4\ne = = 5";
        QTest::newRow("indented, no value") << "  x = y\n\tlonely\nempty=\n"
                                            << "x = y\nlonely = \nempty = ";
        QTest::newRow("escaped separators in keys") << "a\\=b\\:c\\ d=v\nk\\ =w\nwin\\\\path=x\n"
                                                    << "a=b:c d = v\nk  = w\nwin\\path = x";
        QTest::newRow("comments and blank lines") << "# one\n! two\n\n   \nk=v\n# last\n"
                                                  << "k = v";
        // A single backslash at the end of a line joins the next one and the blanks that start it
        // are dropped, but those before the backslash stay: "first \", "    second\" and a tab
        // with "third" give "first secondthird".
        QTest::newRow("continuation lines") << "multi=first \\\n    second\\\n\tthird\nnext=n\n"
                                            << "multi = first secondthird\nnext = n";
        // Two backslashes are one escaped backslash and join nothing, so b is a key of its own.
        QTest::newRow("an even number of backslashes ends the line") << "a=x\\\\\nb=y\n"
                                                                     << "a = x\\\nb = y";
        QTest::newRow("a backslash at the end of the file") << "k=v\\"
                                                            << "k = v";
        QTest::newRow("a key of one escape") << "\\=\n"
                                             << "= = ";
    }

    // Keys, separators and values are told apart as Java reads them; an unchanged save gives
    // back the same text.
    void propertiesLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, entries);
        Case c = scriptCase(QStringLiteral("prop-files"), QStringLiteral("properties"));
        c.encoding = QStringLiteral("UTF-8");
        withHarness(c, [&](Harness& h) {
            const Loaded loaded = h.loadText(text);
            QVERIFY2(loaded.errors.isEmpty(),
                     qPrintable(loaded.errors.isEmpty() ? QString() : loaded.errors.first().message));
            QCOMPARE(describe(loaded.entries), entries);
            // The text goes in as the existing file too; its comments, blank lines and joined
            // lines are not among the entries and can only come from there.
            QCOMPARE(h.save(QStringLiteral("/tmp/x.properties"), h.itemsFor(loaded.entries), text), text);
        });
    }
};

QTEST_GUILESS_MAIN(tst_ScriptProperties)
#include "tst_scriptproperties.moc"
