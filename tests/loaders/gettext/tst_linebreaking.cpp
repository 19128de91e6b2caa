#include "loaders/gettext/fnbunilbrk.h"
#include "loaders/gettext/linebreaking.h"

#include <QTest>

class tst_LineBreaking : public QObject
{
    Q_OBJECT

private slots:
    void specialCharset_data();
    void specialCharset();
    void width_data();
    void width();
    void widthAsTheLibraryGivesIt();
    void canBreakText();
    void pieces_data();
    void pieces();
    void fitsUnbrokenText_data();
    void fitsUnbrokenText();
    void markAfterSupplementaryCharacter();
    void wrongMarkLengthIgnored();
};

void tst_LineBreaking::specialCharset_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<bool>("special");
    for (const char* name : {"EUC-JP", "GB2312", "GBK", "EUC-TW", "BIG5", "EUC-KR", "CP949", "JOHAB"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("lower case") << "euc-kr" << false;
    QTest::newRow("johab lower") << "johab" << false;
    QTest::newRow("UTF-8") << "UTF-8" << false;
    QTest::newRow("ISO-8859-1") << "ISO-8859-1" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_LineBreaking::specialCharset()
{
    QFETCH(QString, charset);
    QFETCH(bool, special);
    QCOMPARE(isSpecialMultibyteCharset(charset), special);
}

void tst_LineBreaking::width_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cjk");
    QTest::addColumn<int>("width");
    QTest::newRow("ascii") << "msgid \"abc\"" << false << 11;
    QTest::newRow("accented") << QString::fromUtf8("été") << false << 3;
    QTest::newRow("wide ideographs") << QString::fromUtf8("日本語") << false << 6;
    QTest::newRow("supplementary wide") << QString::fromUtf8("\xF0\x9F\x98\x80") << false << 2;
    QTest::newRow("ambiguous narrow") << QString::fromUtf8("\xC2\xB1") << false << 1;
    // Ambiguous-width characters take two columns in the East Asian charsets.
    QTest::newRow("ambiguous cjk") << QString::fromUtf8("\xC2\xB1") << true << 2;
    QTest::newRow("empty") << "" << false << 0;
}

void tst_LineBreaking::width()
{
    QFETCH(QString, text);
    QFETCH(bool, cjk);
    QFETCH(int, width);
    QCOMPARE(displayWidth(text, cjk), width);
}

// The widths of most alphabets are asked of the library once and kept: each code point up to
// past them, alone and after others, measures as the library measures it.
void tst_LineBreaking::widthAsTheLibraryGivesIt()
{
    for (const bool cjk : {false, true}) {
        QString all;
        int sum = 0;
        for (char16_t codePoint = 0; codePoint < 0x900; ++codePoint) {
            const int expected = fnb_uc_width(codePoint, cjk);
            QCOMPARE(displayWidth(QStringView(&codePoint, 1), cjk), expected);
            all.append(QChar(codePoint));
            sum += expected;
        }
        QCOMPARE(displayWidth(all, cjk), sum);
    }
    // Printable ASCII is counted a block at a time: any other unit at any place of a line,
    // and a pair of surrogates across a block's end, measure as their code points.
    const auto reference = [](const QString& text, bool cjk) {
        int sum = 0;
        for (const char32_t codePoint : text.toUcs4())
            sum += fnb_uc_width(codePoint, cjk);
        return sum;
    };
    const QList<QString> others{QStringLiteral("\x7f"),   QStringLiteral("\x1f"),       QStringLiteral("\u00e9"),
                                QStringLiteral("\u4e2d"), QStringLiteral("\U0001F600"), QString(QChar(0xD800)),
                                QString(QChar(0xDC00)),   QString(QChar(0x8000)),       QString(QChar(0xFFFF))};
    for (const bool cjk : {false, true}) {
        for (int length = 0; length <= 20; ++length) {
            for (int at = 0; at <= length; ++at) {
                for (const QString& other : others) {
                    QString text(length, u'a');
                    text.insert(at, other);
                    QCOMPARE(displayWidth(text, cjk), reference(text, cjk));
                }
            }
        }
    }
}

void tst_LineBreaking::canBreakText()
{
    QVERIFY(canBreak(QStringLiteral("two words"), false));
    QVERIFY(!canBreak(QStringLiteral("oneword"), false));
    QVERIFY(!canBreak(QString(), false));
    // Between ideographs a line may break without a blank.
    QVERIFY(canBreak(QString::fromUtf8("日本語"), false));
}

void tst_LineBreaking::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("fits") << "short text" << 20 << QByteArray() << QStringList{"short text"};
    QTest::newRow("two lines") << "aaaa bbbb cccc" << 10 << QByteArray() << QStringList{"aaaa bbbb ", "cccc"};
    QTest::newRow("no opportunity") << "abcdefghijklmnopqrstuvwxyz" << 5 << QByteArray()
                                    << QStringList{"abcdefghijklmnopqrstuvwxyz"};
    QTest::newRow("empty") << "" << 10 << QByteArray() << QStringList();
    QTest::newRow("mark keeps words together")
        << "aaaa bbbb cccc" << 10 << QByteArray("          x   ") << QStringList{"aaaa ", "bbbb cccc"};
    QTest::newRow("multibyte") << QString::fromUtf8("ääää öööö üüüü") << 10 << QByteArray()
                               << QStringList{QString::fromUtf8("ääää öööö "), QString::fromUtf8("üüüü")};
    QTest::newRow("ideographs") << QString::fromUtf8("日本語日本語") << 6 << QByteArray()
                                << QStringList{QString::fromUtf8("日本語"), QString::fromUtf8("日本語")};
}

void tst_LineBreaking::pieces()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QByteArray, marks);
    QFETCH(QStringList, expected);
    const QStringList pieces = lineBreakPieces(text, width, 0, 0, marks, false);
    QCOMPARE(pieces, expected);
    QCOMPARE(pieces.join(QString()), text);
}

void tst_LineBreaking::fitsUnbrokenText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cjk");
    QTest::addColumn<bool>("fits");

    const QString words = QString::fromUtf8("ääää öööö üüüü"); // 14 columns
    QTest::newRow("narrower") << words << 20 << false << true;
    QTest::newRow("as wide") << words << 14 << false << true;
    QTest::newRow("one column wider") << words << 13 << false << false;
    QTest::newRow("ideographs as wide") << QString::fromUtf8("日本語 日本語") << 13 << false << true;
    QTest::newRow("ideographs wider") << QString::fromUtf8("日本語 日本語") << 12 << false << false;
    QTest::newRow("ambiguous width") << QString::fromUtf8("\xC2\xB1\xC2\xB1 \xC2\xB1\xC2\xB1") << 5 << false << true;
    QTest::newRow("ambiguous width, cjk")
        << QString::fromUtf8("\xC2\xB1\xC2\xB1 \xC2\xB1\xC2\xB1") << 5 << true << false;
    QTest::newRow("combining marks count none")
        << QString::fromUtf8("e\xCC\x81 e\xCC\x81 e\xCC\x81 e\xCC\x81") << 7 << false << true;
    QTest::newRow("four bytes") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9F\x98\x80 x") << 7 << false << true;
    QTest::newRow("four bytes wider") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9F\x98\x80 x") << 6 << false
                                      << false;
    QTest::newRow("a control character counts none") << QStringLiteral("ab\x01 cd") << 5 << false << true;
    // Characters that end a line elsewhere are text in a PO file, whose lines end at line
    // feeds only: a line that fits holds them.
    QTest::newRow("line separator") << QString::fromUtf8("ab\xE2\x80\xA8"
                                                         "cd")
                                    << 40 << false << true;
    QTest::newRow("paragraph separator") << QString::fromUtf8("ab\xE2\x80\xA9"
                                                              "cd")
                                         << 40 << false << true;
    QTest::newRow("next line") << QString::fromUtf8("ab\xC2\x85"
                                                    "cd")
                               << 40 << false << true;
    // Characters after which a line always ends, whatever the width.
    QTest::newRow("line feed") << QStringLiteral("ab\ncd") << 40 << false << false;
    QTest::newRow("form feed") << QStringLiteral("ab\fcd") << 40 << false << false;
    // UTF-8 holds another character in its place.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u" a" << 40 << false << false;
    QTest::newRow("width zero") << QString::fromUtf8("\xCC\x81 \xCC\x81") << 0 << false << false;
}

void tst_LineBreaking::fitsUnbrokenText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, cjk);
    QFETCH(bool, fits);
    QCOMPARE(fitsUnbroken(text, width, cjk), fits);
    // What it answers without the line breaking, the line breaking answers too: one piece,
    // the text as it is, even where every place may begin a line.
    if (fits) {
        QCOMPARE(lineBreakPieces(text, width, 0, 0, QByteArray(), cjk), QStringList{text});
        QCOMPARE(lineBreakPieces(text, width, 0, 0, QByteArray(text.size(), ' '), cjk), QStringList{text});
    }
    // Where it asks, the rows are cut: the columns are counted as the line breaking counts them.
    if (!fits && !QByteArray(QTest::currentDataTag()).startsWith("lone") && width > 0)
        QVERIFY(lineBreakPieces(text, width, 0, 0, QByteArray(), cjk).size() > 1);
}

void tst_LineBreaking::markAfterSupplementaryCharacter()
{
    // U+1F600 takes two UTF-16 positions and four UTF-8 bytes; the mark of the "b" after the
    // blank must still land on the "b".
    const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80 bb cc");
    QCOMPARE(text.size(), 9);
    const QStringList unmarked = lineBreakPieces(text, 7, 0, 0, QByteArray(), false);
    QCOMPARE(unmarked, (QStringList{QString::fromUtf8("a\xF0\x9F\x98\x80 bb "), "cc"}));
    QByteArray marks(text.size(), ' ');
    marks[7] = 'x'; // no line may begin at the first "c"
    const QStringList marked = lineBreakPieces(text, 7, 0, 0, marks, false);
    QCOMPARE(marked, (QStringList{QString::fromUtf8("a\xF0\x9F\x98\x80 "), "bb cc"}));
}

void tst_LineBreaking::wrongMarkLengthIgnored()
{
    const QString text = QStringLiteral("aaaa bbbb cccc");
    const QStringList pieces = lineBreakPieces(text, 10, 0, 0, QByteArray("xxxxxxxxxxxxxxxxxxxxx"), false);
    QCOMPARE(pieces, (QStringList{"aaaa bbbb ", "cccc"}));
}

QTEST_GUILESS_MAIN(tst_LineBreaking)
#include "tst_linebreaking.moc"
