/*
 * Checks that editing a text keeps the line ends it was stored with. An edit shows each of them as
 * a line feed, and withLineEndsOf() puts the stored ones back into the edited text, using the list
 * of pasted line ends for breaks that came from a paste. Each row gives the stored text, the
 * edited text, the pasted line ends and the expected result.
 */
#include "model/lineends.h"

#include <QTest>

using namespace lineends;

class tst_LineEnds : public QObject
{
    Q_OBJECT

private slots:
    void storedTextOfWhatAnEditGivesBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("pasted");
        QTest::addColumn<QString>("expected");
        const QString ls(QChar(0x2028));
        const QString ps(QChar(0x2029));
        QTest::newRow("shown unchanged, CR LF") << "a\r\nb"
                                                << "a\nb" << QStringList() << "a\r\nb";
        QTest::newRow("shown unchanged, lone CR") << "a\rb"
                                                  << "a\nb" << QStringList() << "a\rb";
        QTest::newRow("shown unchanged, separators") << "a" + ls + "b" + ps + "c"
                                                     << "a\nb\nc" << QStringList() << "a" + ls + "b" + ps + "c";
        QTest::newRow("shown unchanged, mixed") << "a\r\nb\nc\rd"
                                                << "a\nb\nc\nd" << QStringList() << "a\r\nb\nc\rd";
        QTest::newRow("typed at the end") << "a\r\nb"
                                          << "a\nbc" << QStringList() << "a\r\nbc";
        QTest::newRow("typed at the start") << "a\rb"
                                            << "xa\nb" << QStringList() << "xa\rb";
        // A new break takes the line end of the stored text if that has a single kind, here CR LF.
        // In a mixed text, or beside separators, it stays a line feed.
        QTest::newRow("a break typed in a CR LF text") << "a\r\nb"
                                                       << "a\nb\nc" << QStringList() << "a\r\nb\r\nc";
        QTest::newRow("a break typed in a mixed text") << "a\r\nb\nc"
                                                       << "a\nb\nc\nd" << QStringList() << "a\r\nb\nc\nd";
        QTest::newRow("a break typed beside separators") << "a" + ls + "b"
                                                         << "a\nb\nc" << QStringList() << "a" + ls + "b\nc";
        // The unchanged "a" and "c" keep the breaks next to them, CR LF and CR. The break between
        // "x" and "y" is new and the stored text is mixed, so it stays a line feed.
        QTest::newRow("the middle line replaced") << "a\r\nb\rc"
                                                  << "a\nx\ny\nc" << QStringList() << "a\r\nx\ny\rc";
        // The remaining break keeps its own CR. Handing out the stored line ends from the start
        // would give it the CR LF of the deleted one.
        QTest::newRow("a break deleted") << "a\r\nb\rc"
                                         << "ab\nc" << QStringList() << "ab\rc";
        QTest::newRow("a pasted CR in a plain text") << "ab"
                                                     << "a1\n2b" << QStringList{"\r"} << "a1\r2b";
        // The first break is the stored one. The two new ones take the pasted line ends in order,
        // CR LF and then CR.
        QTest::newRow("pasted CR LF and CR") << "a\nb"
                                             << "a\nx\ny\nzb" << QStringList{"\r\n", "\r"} << "a\nx\r\ny\rzb";
        QTest::newRow("pasted line feeds alone") << "ab"
                                                 << "a1\n2b" << QStringList{"\n"} << "a1\n2b";
        QTest::newRow("plain text typed") << "ab"
                                          << "a\nb" << QStringList() << "a\nb";
        QTest::newRow("everything deleted") << "a\r\nb"
                                            << "" << QStringList() << "";
        QTest::newRow("empty stored") << ""
                                      << "x\ny" << QStringList() << "x\ny";
    }

    void storedTextOfWhatAnEditGivesBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QStringList, pasted);
        QFETCH(QString, expected);
        // Each stored line end must become exactly one line feed, with CR LF counted as one:
        // "a\r\nb\rc" gives 2 on both sides.
        QCOMPARE(withLineFeeds(stored).count(u'\n'), lineEndsOf(stored).size());
        QCOMPARE(withLineEndsOf(shown, stored, &pasted), expected);
    }
};

QTEST_APPLESS_MAIN(tst_LineEnds)
#include "tst_lineends.moc"
