/*
 * Runs the converters over iconv charsets in both directions: the decoder takes bytes to UTF-8
 * with convert or to a QString with decode, and the encoder takes a QString to bytes. Results are
 * checked together with the error flag, which is preset to the opposite of the expected value so
 * that an untouched flag cannot pass for a written one. Expected debug messages are registered
 * before the call that logs them, since QTest fails a test whose announced message never comes.
 */
#include "core/gstringconverter.h"

#include <QtTest/QtTest>

using namespace Qt::Literals::StringLiterals;

class tst_GStringConverter : public QObject
{
    Q_OBJECT

private slots:
    void utf8IsPassThrough_data();
    void utf8IsPassThrough();
    void unknownCharsetIsInvalid();
    void latin1RoundTrip();
    void decode_data();
    void decode();
    void encoderReportsCharactersTheCharsetCannotHold();
    void illegalInputByteIsDropped();
    void incompleteSequenceAtEnd();
    void outputLongerThanFourTimesInput();
    void statefulEncodingIsClosedAtEnd();
    void eachConversionStartsInInitialState();
    void emptyInput();
};

void tst_GStringConverter::utf8IsPassThrough_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("upper") << u"UTF-8"_s;
    QTest::newRow("lower") << u"utf-8"_s;
}

void tst_GStringConverter::utf8IsPassThrough()
{
    QFETCH(QString, name);
    GStringDecoder decoder(name);
    QVERIFY(decoder.isValid());
    // The literal is split because a hex escape takes every hex digit after it: \xffb would be
    // read as one number too large for a char.
    const QByteArray broken("a\xff"
                            "b");
    bool error = true;
    // Pass-through leaves the flag alone: callers that read it clear it first.
    QCOMPARE(decoder.convert(broken, &error), broken);
    QVERIFY(error);
    // Only the step to QString replaces the bad byte with U+FFFD; convert returned it as it was.
    QCOMPARE(decoder.decode(broken), u"a\ufffdb"_s);
}

void tst_GStringConverter::unknownCharsetIsInvalid()
{
    // The constructor itself opens the conversion and logs the failure, so the message is
    // announced first. The decoder has UTF-8 as its target, the encoder below as its source.
    QTest::ignoreMessage(QtDebugMsg, R"(iconv_open failed for encoding "x-no-such-charset" -> "UTF-8")");
    GStringDecoder decoder(u"x-no-such-charset"_s);
    QVERIFY(!decoder.isValid());
    QTest::ignoreMessage(QtDebugMsg, "Invalid GStringDecoder");
    QVERIFY(decoder.decode("abc").isEmpty());

    QTest::ignoreMessage(QtDebugMsg, R"(iconv_open failed for encoding "UTF-8" -> "x-no-such-charset")");
    GStringEncoder encoder(u"x-no-such-charset"_s);
    QVERIFY(!encoder.isValid());
    bool error = false;
    QTest::ignoreMessage(QtDebugMsg, "Invalid GStringDecoder");
    QVERIFY(encoder.encode(u"abc"_s, &error).isEmpty());
    QVERIFY(error);
}

void tst_GStringConverter::latin1RoundTrip()
{
    GStringDecoder decoder(u"ISO-8859-1"_s);
    GStringEncoder encoder(u"ISO-8859-1"_s);
    QVERIFY(decoder.isValid());
    QVERIFY(encoder.isValid());
    QCOMPARE(decoder.decode("\xe9"), u"\u00e9"_s);
    bool error = true;
    QCOMPARE(encoder.encode(u"\u00e9"_s, &error), QByteArray("\xe9"));
    QVERIFY(!error);
}

void tst_GStringConverter::decode_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The space ends the hex escape, which would otherwise take in the 5.
    QTest::newRow("windows-1252 euro") << u"WINDOWS-1252"_s << QByteArray("\x80 5") << u"\u20ac 5"_s;
    QTest::newRow("koi8-r") << u"KOI8-R"_s << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4")
                            << u"\u041f\u0440\u0438\u0432\u0435\u0442"_s;
    QTest::newRow("shift_jis") << u"SHIFT_JIS"_s << QByteArray("\x93\xfa\x96\x7b") << u"\u65e5\u672c"_s;
    // The length is given because the text holds zero bytes; measured as a C string it would end
    // after the h.
    QTest::newRow("utf-16le") << u"UTF-16LE"_s << QByteArray("h\0i\0", 4) << u"hi"_s;
    QTest::newRow("iso-2022-jp") << u"ISO-2022-JP"_s << QByteArray("\x1b$BF|K\\\x1b(B") << u"\u65e5\u672c"_s;
}

void tst_GStringConverter::decode()
{
    QFETCH(QString, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    GStringDecoder decoder(charset);
    QVERIFY(decoder.isValid());
    QCOMPARE(decoder.decode(bytes), text);
}

void tst_GStringConverter::encoderReportsCharactersTheCharsetCannotHold()
{
    GStringEncoder encoder(u"ISO-8859-1"_s);
    // Each of the three UTF-8 bytes of the character is refused in turn.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Illegal byte sequence in input");
    bool error = false;
    QCOMPARE(encoder.encode(u"a\u4e2db"_s, &error), QByteArray("ab"));
    QVERIFY(error);

    // The flag is cleared again by the next clean conversion.
    QCOMPARE(encoder.encode(u"ok"_s, &error), QByteArray("ok"));
    QVERIFY(!error);
}

void tst_GStringConverter::illegalInputByteIsDropped()
{
    GStringDecoder decoder(u"ASCII"_s);
    QTest::ignoreMessage(QtDebugMsg, "Illegal byte sequence in input");
    bool error = false;
    QCOMPARE(decoder.convert("a\xff"
                             "b",
                             &error),
             QByteArray("ab"));
    QVERIFY(error);
}

void tst_GStringConverter::incompleteSequenceAtEnd()
{
    GStringDecoder decoder(u"UTF-16LE"_s);
    QTest::ignoreMessage(QtDebugMsg, "Incomplete multibyte sequence in input");
    bool error = false;
    // The first two bytes make a whole UTF-16 unit, the letter a. The third is half a unit, so it
    // yields no output and sets the flag.
    QCOMPARE(decoder.convert(QByteArray("a\0b", 3), &error), QByteArray("a"));
    QVERIFY(error);
}

void tst_GStringConverter::outputLongerThanFourTimesInput()
{
    // This Tamil charset turns one byte into a cluster of four characters, twelve UTF-8 bytes.
    GStringDecoder decoder(u"TSCII"_s);
    QVERIFY(decoder.isValid());
    const QByteArray input(50, '\x82');
    bool error = true;
    const QByteArray output = decoder.convert(input, &error);
    QVERIFY(!error);
    // A buffer of four times the input would have 200 bytes, room for 16 whole clusters, while the
    // full result needs 600.
    QCOMPARE(output.size(), 50 * 12);
    // Three bytes each for U+0BB8, U+0BCD, U+0BB0 and U+0BC0.
    QCOMPARE(output.left(12), QByteArray("\xe0\xae\xb8\xe0\xaf\x8d\xe0\xae\xb0\xe0\xaf\x80"));
}

void tst_GStringConverter::statefulEncodingIsClosedAtEnd()
{
    GStringEncoder encoder(u"ISO-2022-JP"_s);
    QVERIFY(encoder.isValid());
    bool error = true;
    const QByteArray bytes = encoder.encode(u"\u65e5\u672c"_s, &error);
    QVERIFY(!error);
    // Without the closing escape the text after it would be read as kanji.
    QCOMPARE(bytes, QByteArray("\x1b$BF|K\\\x1b(B"));
    QCOMPARE(GStringDecoder(u"ISO-2022-JP"_s).decode(bytes + "abc"), u"\u65e5\u672cabc"_s);
}

void tst_GStringConverter::eachConversionStartsInInitialState()
{
    GStringEncoder encoder(u"ISO-2022-JP"_s);
    const QByteArray first = encoder.encode(u"\u65e5"_s);
    // If the shift state of the first call carried over, the second result could lack its opening
    // escape.
    QCOMPARE(encoder.encode(u"\u65e5"_s), first);
    // ASCII is the initial state, so a plain letter needs no escape at all.
    QCOMPARE(encoder.encode(u"a"_s), QByteArray("a"));
}

void tst_GStringConverter::emptyInput()
{
    GStringEncoder encoder(u"ISO-2022-JP"_s);
    bool error = true;
    // Even a charset with shift states writes no escapes for empty text, and the flag is still
    // cleared.
    QVERIFY(encoder.encode(QString(), &error).isEmpty());
    QVERIFY(!error);
    QVERIFY(GStringDecoder(u"ISO-8859-1"_s).decode(QByteArray()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_GStringConverter)
#include "tst_gstringconverter.moc"
