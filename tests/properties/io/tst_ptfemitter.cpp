/*
 * Compares the exact bytes PtfEmitter produces: which strings get quotes, how characters are
 * escaped and how headers, structs and lists are laid out. An emitter appends to a QByteArray
 * owned by the test. Calls have to come in order: key() before a value in a struct,
 * nextListElement() before a list item, and an end for each begin. A key only owes its equals
 * sign; the value that follows decides whether it is written. Separators and indentation come from
 * these calls too, so tests without them show the bare pieces.
 */
#include "properties/io/ptfemitter.h"

#include <QTest>

class tst_PtfEmitter : public QObject
{
    Q_OBJECT

private slots:
    void needsQuoting_data();
    void needsQuoting();
    void escapes();
    void header_data();
    void header();
    void emptyRoot();
    void booleans();
    void emptyContainers();
    void singleLineStructs();
    void nestedMultiLineFrames();
    void listElementsDropOwedEquals();
    void numberForms_data();
    void numberForms();
    void documentsFollowEachOther();
};

void tst_PtfEmitter::needsQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("quoted");

    // The first rows are texts that would be lost or look like a boolean or number if written
    // bare. Case counts: "true" is quoted, "True" is not.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << true;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("integer") << "12" << true;
    QTest::newRow("negative") << "-3.5" << true;
    QTest::newRow("exponent") << "1e5" << true;
    QTest::newRow("space") << "a b" << true;
    QTest::newRow("tab") << "a\tb" << true;
    // Unicode spaces count as spaces too, not only the ASCII ones.
    QTest::newRow("no-break space") << QString("a\u00a0b") << true;
    QTest::newRow("next line") << QString("a\u0085b") << true;
    QTest::newRow("ideographic space") << QString("a\u3000b") << true;
    QTest::newRow("equals") << "x=y" << true;
    // A closing bracket or brace forces quotes even at the end of the text, while an opening one
    // does so only as the first character: "[a" is quoted, "a[b" is not.
    QTest::newRow("closing brace") << "a}" << true;
    QTest::newRow("closing bracket") << "a]" << true;
    QTest::newRow("leading bracket") << "[a" << true;
    QTest::newRow("leading brace") << "{a" << true;
    QTest::newRow("leading bang") << "!a" << true;
    QTest::newRow("leading quote") << "\"a" << true;
    QTest::newRow("inner bracket") << "a[b" << false;
    QTest::newRow("inner brace") << "a{b" << false;
    // A backslash alone needs no quotes and is then written once, not doubled; escapes exist only
    // inside quotes.
    QTest::newRow("backslash path") << "C:\\path" << false;
    QTest::newRow("inner quote") << "say\"hi" << false;
    QTest::newRow("comma colon hash") << "a,b:c#d" << false;
    QTest::newRow("plain") << "en_US" << false;
    QTest::newRow("non-ascii") << QString("gr\u00fc\u00dfe") << false;
    // A bare value cannot start with a NUL byte where the reader expects an entry.
    QTest::newRow("leading NUL") << QString(QChar(0) + QStringLiteral("key")) << true;
    QTest::newRow("control character") << QString("a\u0001b") << true;
    QTest::newRow("leading U+FEFF") << QString("\ufeffa") << false;
}

void tst_PtfEmitter::needsQuoting()
{
    QFETCH(QString, text);
    QFETCH(bool, quoted);
    // The predicate and the writer are checked against the same column, so they cannot drift
    // apart.
    QCOMPARE(PtfEmitter::needsQuoting(text), quoted);

    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.writeString(text);
    if (quoted)
        QVERIFY(out.startsWith('"') && out.endsWith('"'));
    else
        QCOMPARE(out, text.toUtf8());
}

void tst_PtfEmitter::escapes()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    // In the literal, \x01 ends before g, which is no hex digit. Line break, carriage return, tab,
    // backslash and quote get a backslash escape; the control character 0x01 stays a raw byte, and
    // the accented letter becomes its two UTF-8 bytes c3 a9.
    emitter.writeString(QString("a\nb\rc\td\\e\"f\x01g\u00e9"));
    QCOMPARE(out, QByteArray("\"a\\nb\\rc\\td\\\\e\\\"f\x01g\xc3\xa9\""));
}

void tst_PtfEmitter::header_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<int>("schema");
    QTest::addColumn<QByteArray>("expected");
    // Without an app version the whole " app=" part is left out, not written empty.
    QTest::newRow("no app") << "" << 1 << QByteArray("!ptf-1 lexonedit_project schema=1\n");
    QTest::newRow("app") << "1.2.3" << 7 << QByteArray("!ptf-1 lexonedit_project schema=7 app=1.2.3\n");
    QTest::newRow("negative schema") << "" << -2 << QByteArray("!ptf-1 lexonedit_project schema=-2\n");
}

void tst_PtfEmitter::header()
{
    QFETCH(QString, app);
    QFETCH(int, schema);
    QFETCH(QByteArray, expected);
    // Starts with content to show that the emitter appends and does not clear the buffer.
    QByteArray out("kept");
    PtfEmitter emitter(&out);
    emitter.writeHeader("lexonedit_project", 1, schema, app);
    QCOMPARE(out, "kept" + expected);
}

void tst_PtfEmitter::emptyRoot()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.writeHeader("T", 1, 1, QString());
    emitter.beginDocument();
    emitter.endDocument();
    // A root without keys closes on the line it was opened on, with the usual line break after it.
    QCOMPARE(out, QByteArray("!ptf-1 T schema=1\n{}\n"));
}

void tst_PtfEmitter::booleans()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.beginDocument();
    // A true value is the key alone, so the owed equals sign is dropped; false is spelled out as
    // off=false. In the single-line struct the same rule gives {a b c=false}.
    emitter.key("on");
    emitter.writeBool(true);
    emitter.key("off");
    emitter.writeBool(false);
    emitter.key("s");
    emitter.beginStruct(PtfEmitter::SingleLine);
    emitter.key("a");
    emitter.writeBool(true);
    emitter.key("b");
    emitter.writeBool(true);
    emitter.key("c");
    emitter.writeBool(false);
    emitter.endStruct();
    emitter.endDocument();
    QCOMPARE(out, QByteArray("{\n\ton\n\toff=false\n\ts={a b c=false}\n}\n"));
}

void tst_PtfEmitter::emptyContainers()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.beginDocument();
    emitter.key("a");
    // MultiLine only takes effect with the first entry. An empty struct or list closes at once as
    // {} or [], and one with a type name as {T}.
    emitter.beginStruct(PtfEmitter::MultiLine);
    emitter.endStruct();
    emitter.key("b");
    emitter.beginStruct(PtfEmitter::MultiLine, "T");
    emitter.endStruct();
    emitter.key("c");
    emitter.beginList(PtfEmitter::MultiLine);
    emitter.endList();
    emitter.endDocument();
    QCOMPARE(out, QByteArray("{\n\ta={}\n\tb={T}\n\tc=[]\n}\n"));
}

void tst_PtfEmitter::singleLineStructs()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.beginStruct(PtfEmitter::SingleLine);
    emitter.key("x");
    emitter.writeScalar("1");
    emitter.key("y");
    emitter.writeDouble(2.5);
    emitter.endStruct();
    // Follows the first struct with nothing between them: spaces are written between the entries
    // of a struct, and here neither key() nor nextListElement() was called.
    emitter.beginStruct(PtfEmitter::SingleLine, "T");
    emitter.key("a");
    emitter.writeScalar("1");
    emitter.endStruct();
    QCOMPARE(out, QByteArray("{x=1 y=2.5}{T a=1}"));
}

void tst_PtfEmitter::nestedMultiLineFrames()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.beginDocument();
    emitter.key("entries");
    emitter.beginList(PtfEmitter::MultiLine);
    // Each open frame adds one tab: "entries" has one, the struct in the list two, its fields
    // three. A closing bracket returns to the indentation of the line that opened it.
    emitter.nextListElement();
    emitter.beginStruct(PtfEmitter::MultiLine, "T");
    emitter.key("name");
    emitter.writeString("a b");
    emitter.key("n");
    emitter.writeScalar("-3");
    emitter.endStruct();
    emitter.endList();
    emitter.endDocument();
    QCOMPARE(out, QByteArray("{\n\tentries=[\n\t\t{T\n\t\t\tname=\"a b\"\n\t\t\tn=-3\n\t\t}\n\t]\n}\n"));
}

void tst_PtfEmitter::listElementsDropOwedEquals()
{
    QByteArray out;
    PtfEmitter emitter(&out);
    emitter.beginDocument();
    emitter.key("l");
    // The equals sign owed by key("l") is paid by the opening bracket. Elements are separated by
    // one space and get no sign of their own, and the empty string still shows up as "".
    emitter.beginList(PtfEmitter::SingleLine);
    for (const QString& s : {QString("a"), QString("b c"), QString()}) {
        emitter.nextListElement();
        emitter.writeString(s);
    }
    emitter.endList();
    emitter.endDocument();
    QCOMPARE(out, QByteArray("{\n\tl=[a \"b c\" \"\"]\n}\n"));
}

void tst_PtfEmitter::numberForms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("asDouble");
    QTest::addColumn<QString>("asFloat");
    // Doubles are written with up to 17 significant digits, which turns 0.1 into
    // 0.10000000000000001, while floats get the shortest form that reads back as the same float.
    QTest::newRow("0.1") << 0.1 << "0.10000000000000001"
                         << "0.1";
    QTest::newRow("whole") << -3.0 << "-3"
                           << "-3";
    QTest::newRow("large") << 1e20 << "1e+20"
                           << "1e+20";
    QTest::newRow("third") << 1.0 / 3 << "0.33333333333333331"
                           << "0.33333334";
    // The formatting functions accept infinity; refusing such values is not their task.
    QTest::newRow("inf") << qInf() << "inf"
                         << "inf";
}

void tst_PtfEmitter::numberForms()
{
    QFETCH(double, value);
    QFETCH(QString, asDouble);
    QFETCH(QString, asFloat);
    QCOMPARE(formatPtfDouble(value), asDouble);
    // The cast comes first, so 1.0 / 3 is rounded to the nearest float and then written as
    // 0.33333334.
    QCOMPARE(formatPtfFloat(float(value)), asFloat);
}

void tst_PtfEmitter::documentsFollowEachOther()
{
    QByteArray out;
    for (int i = 0; i < 2; ++i) {
        // A new emitter for each document on the same buffer. No separator is needed, because
        // endDocument leaves the buffer at the start of a line.
        PtfEmitter emitter(&out);
        emitter.writeHeader("T", 1, 1, QString());
        emitter.beginDocument();
        emitter.key("k");
        emitter.writeString("v");
        emitter.endDocument();
    }
    QCOMPARE(out, QByteArray("!ptf-1 T schema=1\n{\n\tk=v\n}\n!ptf-1 T schema=1\n{\n\tk=v\n}\n"));
}

QTEST_GUILESS_MAIN(tst_PtfEmitter)
#include "tst_ptfemitter.moc"
