// Files are checked for well-formed UTF-8 before a save writes them from their bytes: a
// malformed sequence anywhere, also deep inside long runs of ASCII, is found where it is.

#include "core/strictutf8.h"

#include <QTest>

class tst_StrictUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void firstInvalidByteAfterAscii_data()
    {
        QTest::addColumn<QByteArray>("sequence");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a byte no UTF-8 has") << QByteArray("\xFF") << false;
        QTest::newRow("a continuation byte alone") << QByteArray("\x80") << false;
        QTest::newRow("an overlong form") << QByteArray("\xC0\x80") << false;
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("a sequence cut at the end") << QByteArray("\xE2\x82") << false;
        QTest::newRow("a sequence cut by ASCII") << QByteArray("\xE2\x82x") << false;
        QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << true;
        QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    }

    void firstInvalidByteAfterAscii()
    {
        QFETCH(QByteArray, sequence);
        QFETCH(bool, valid);
        // Before and across the boundaries of the words the check reads ASCII in.
        for (qsizetype ascii = 0; ascii <= 33; ++ascii) {
            for (const qsizetype after : {0, 1, 9}) {
                const QByteArray bytes = QByteArray(ascii, 'a') + sequence + QByteArray(after, 'b');
                const qsizetype expected = valid ? -1 : ascii;
                QVERIFY2(firstInvalidUtf8Byte(bytes) == expected,
                         qPrintable(QStringLiteral("%1 ASCII bytes before, %2 after").arg(ascii).arg(after)));
            }
        }
        // A malformed byte after valid sequences and long ASCII runs.
        const QByteArray before = QByteArray(13, 'a') + "\xC3\xA9" + QByteArray(21, 'b') + "\xE2\x82\xAC";
        QCOMPARE(firstInvalidUtf8Byte(before + sequence), valid ? -1 : before.size());
    }

    void emptyBytesAreValid() { QCOMPARE(firstInvalidUtf8Byte(QByteArray()), -1); }
};

QTEST_GUILESS_MAIN(tst_StrictUtf8)
#include "tst_strictutf8.moc"
