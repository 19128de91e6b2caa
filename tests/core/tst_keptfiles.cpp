#include "core/keptfiles.h"

#include <QTest>

#include <functional>

namespace {

/// The digest of a save made of many small parts around a large one, with one change at
/// the part numbered changed (none for -1).
QByteArray digest(int changed, const QString& largeText)
{
    SaveInputs inputs;
    const QByteArray bytes(20000, 'b');
    inputs.addBytes(&bytes);
    for (int i = 0; i < 3000; ++i) {
        inputs.addNumber(i);
        inputs.addText(i == changed ? QStringLiteral("changed") : QStringLiteral("segment %1").arg(i));
        inputs.addFlag(i % 3 == 0);
        if (i == 1500)
            inputs.addText(largeText);
    }
    return inputs.result();
}

} // namespace

class tst_KeptFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyPartCounts_data()
    {
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("largeText");
        const QString large(6000, QLatin1Char('x'));
        QTest::newRow("a part at the start") << 0 << large;
        QTest::newRow("a part in the middle") << 1499 << large;
        QTest::newRow("a part after the large one") << 1501 << large;
        QTest::newRow("the last part") << 2999 << large;
        QString largeChanged = large;
        largeChanged[5999] = QLatin1Char('y');
        QTest::newRow("the large part's end") << -1 << largeChanged;
        QTest::newRow("the large part shorter") << -1 << large.left(5999);
        QTest::newRow("null instead of the large part") << -1 << QString();
    }
    void everyPartCounts()
    {
        QFETCH(int, changed);
        QFETCH(QString, largeText);
        const QString large(6000, QLatin1Char('x'));
        const QByteArray base = digest(-1, large);
        QCOMPARE(digest(-1, large), base);
        QVERIFY(digest(changed, largeText) != base);
    }

    void emptyAndNullDiffer()
    {
        const auto of = [](const std::function<void(SaveInputs&)>& parts) {
            SaveInputs inputs;
            parts(inputs);
            return inputs.result();
        };
        const QByteArray empty;
        QVERIFY(of([&](SaveInputs& in) { in.addBytes(nullptr); }) != of([&](SaveInputs& in) { in.addBytes(&empty); }));
        QVERIFY(of([](SaveInputs& in) { in.addText(QString()); })
                != of([](SaveInputs& in) { in.addText(QLatin1String("")); }));
        // Parts keep their bounds: "ab" + "c" is not "a" + "bc".
        QVERIFY(of([](SaveInputs& in) {
                    in.addText(QStringLiteral("ab"));
                    in.addText(QStringLiteral("c"));
                })
                != of([](SaveInputs& in) {
                       in.addText(QStringLiteral("a"));
                       in.addText(QStringLiteral("bc"));
                   }));
    }

    // A translation's text is kept compact or as a string: a digest must not tell which.
    void compactTextAsItsString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("before");
        QTest::newRow("null") << QString() << 10;
        QTest::newRow("empty") << QString(QLatin1String("")) << 10;
        QTest::newRow("Latin-1") << QStringLiteral("Gr\u00fc\u00dfe") << 10;
        QTest::newRow("wide") << QStringLiteral("\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439") << 10;
        // Parts fill a buffer before they go to the hash: one that ends just before it is full.
        QTest::newRow("at the buffer's end") << QString(40, QLatin1Char('a')) << 1010;
        QTest::newRow("half the buffer") << QString(2048, QLatin1Char('h')) << 10;
        QTest::newRow("more than half the buffer") << QString(2049, QLatin1Char('m')) << 1010;
        QTest::newRow("long wide") << QString(3000, QChar(0x416)) << 10;
    }
    void compactTextAsItsString()
    {
        QFETCH(QString, text);
        QFETCH(int, before);
        const auto of = [&](const std::function<void(SaveInputs&)>& addText) {
            SaveInputs inputs;
            for (int i = 0; i < before; ++i)
                inputs.addNumber(i);
            addText(inputs);
            inputs.addText(QStringLiteral("after"));
            return inputs.result();
        };
        const CompactText compact(text);
        QCOMPARE(of([&](SaveInputs& in) { in.addText(compact); }), of([&](SaveInputs& in) { in.addText(text); }));
        QVERIFY(of([&](SaveInputs& in) { in.addText(CompactText(text + QLatin1Char('!'))); })
                != of([&](SaveInputs& in) { in.addText(text); }));
    }
};

QTEST_GUILESS_MAIN(tst_KeptFiles)
#include "tst_keptfiles.moc"
