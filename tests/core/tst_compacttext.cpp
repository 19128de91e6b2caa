/*
 * Checks that CompactText gives back exactly the QString it was built from and compares the way
 * QString does. A table of texts feeds one test that converts, copies and compares each of them,
 * and a second test sets Latin-1 text against wider text of equal length.
 */
#include "core/compacttext.h"

#include <QTest>

class tst_CompactText : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QString(QLatin1String(""));
        QTest::newRow("ascii") << QStringLiteral("Open file\n%s");
        QTest::newRow("latin-1 edges") << QStringLiteral("\u00e4\u00e9\u00f1\u00ff\u0001");
        // The zero is filled in at run time, giving three characters with a NUL in the middle;
        // code that stops at a NUL would return just the first.
        QTest::newRow("nul inside") << QString(QStringLiteral("a%1b")).arg(QChar(0));
        QTest::newRow("one wide character") << QStringLiteral("Caf\u00e9 \u20ac");
        QTest::newRow("cjk") << QStringLiteral("\u30d5\u30a1\u30a4\u30eb\u3092\u958b\u304f");
        QTest::newRow("surrogate pair") << QStringLiteral("smile \U0001F600");
        // Not valid UTF-16 on its own, so a detour through UTF-8 would lose it.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800));
        QTest::newRow("first code point past latin-1") << QString(QChar(0x100));
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const CompactText compact(text);
        const QString back = compact.toString();
        QCOMPARE(back, text);
        // Needed besides the comparison above, because QString treats null and empty as equal.
        QCOMPARE(back.isNull(), text.isNull());
        QCOMPARE(compact.isNull(), text.isNull());
        QCOMPARE(compact.isEmpty(), text.isEmpty());
        QVERIFY(compact == text);
        // Equality is QString's: a null and an empty text are equal, and nothing else is.
        QCOMPARE(compact == QString(), text.isEmpty());
        QCOMPARE(compact == QString(QLatin1String("")), text.isEmpty());
        QVERIFY(compact != QString(text + QLatin1Char('x')));
        // A copy holds bytes of its own and is the same text.
        const CompactText copy = compact.copied();
        QCOMPARE(copy.toString(), text);
        QCOMPARE(copy.isNull(), text.isNull());
        QVERIFY(copy == compact);
        QCOMPARE(compact == CompactText(QString()), text.isEmpty());
        QVERIFY(compact != CompactText(QString(text + QLatin1Char('x'))));
        if (!text.isEmpty()) {
            QString other = text;
            // Flipping the lowest bit always gives a different first character at the same length,
            // for example O (0x4f) becomes N (0x4e).
            other[0] = QChar(other.at(0).unicode() ^ 1);
            QVERIFY(compact != other);
            QVERIFY(compact != text.left(text.size() - 1));
        }
    }

    void narrowTextAgainstWideText()
    {
        // The same length in characters, one in Latin-1 and one beyond it.
        QVERIFY(CompactText(QStringLiteral("\u00e9t\u00e9")) != QStringLiteral("\u0113t\u00e9"));
        QVERIFY(CompactText(QStringLiteral("\u0113t\u00e9")) != QStringLiteral("\u00e9t\u00e9"));
        QVERIFY(CompactText(QStringLiteral("\u0113t\u00e9")) == QStringLiteral("\u0113t\u00e9"));
    }
};

QTEST_GUILESS_MAIN(tst_CompactText)
#include "tst_compacttext.moc"
