#include "core/keptfiles.h"

#include "core/compacttext.h"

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

    /// A text hashes alike given as a string or as a compact text, whatever its form, and
    /// the digest goes over the bytes, not the pieces they came in.
    void compactTextsHashAlike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QString(QLatin1String(""));
        QTest::newRow("Latin-1") << QStringLiteral("Gr\u00fc\u00dfe");
        QTest::newRow("wide") << QStringLiteral("\u4f60\u597d");
        QTest::newRow("Latin-1, longer than the buffer") << QString(9000, QChar(0xe9));
        QTest::newRow("wide, longer than the buffer") << QString(5000, QChar(0x4e00)) + QLatin1Char('a');
    }
    void compactTextsHashAlike()
    {
        QFETCH(QString, text);
        const auto of = [](const std::function<void(SaveInputs&)>& part) {
            SaveInputs inputs;
            inputs.addNumber(7);
            part(inputs);
            inputs.addText(QStringLiteral("after"));
            return inputs.result();
        };
        const QByteArray asString = of([&](SaveInputs& in) { in.addCompactText(text, text.isNull()); });
        QCOMPARE(of([&](SaveInputs& in) { in.addCompactText(CompactText(text)); }), asString);
        QCOMPARE(of([&](SaveInputs& in) { in.addCompactText(CompactText(text).copied()); }), asString);
        // Another text of the same length, one character apart at its end, differs.
        if (!text.isEmpty()) {
            QString other = text;
            other[other.size() - 1] = QLatin1Char('x');
            QVERIFY(of([&](SaveInputs& in) { in.addCompactText(CompactText(other)); }) != asString);
        }
        QVERIFY(of([&](SaveInputs& in) { in.addCompactText(CompactText(QStringLiteral("a"))); }) != asString);
    }
};

QTEST_GUILESS_MAIN(tst_KeptFiles)
#include "tst_keptfiles.moc"
