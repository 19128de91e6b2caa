/*
 * Compares digests that SaveInputs builds from a sequence of numbers, texts, flags and byte
 * arrays. A change to a part must change the digest, while two ways of adding the same parts must
 * give the same one: a CompactText like its string, and addTranslationParts() like the single
 * calls. Parts are added in order and result() is read last. Many rounds shift the position at
 * which a text is added, so that it meets the limits of the pending parts in different ways.
 */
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
    // Passed by address, so the array is declared here to outlive the call to result().
    inputs.addBytes(&bytes);
    for (int i = 0; i < 3000; ++i) {
        inputs.addNumber(i);
        // Replaces the text of one round; its number and flag stay, so the text alone must make
        // the digest differ. With -1 no round matches.
        inputs.addText(i == changed ? QStringLiteral("changed") : QStringLiteral("segment %1").arg(i));
        inputs.addFlag(i % 3 == 0);
        // The large text follows round 1500's own parts, so round 1499 lies before it and round
        // 1501 is the first after it.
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
        // Changes the last of 6000 characters, which a digest that dropped the tail of a long text
        // would miss.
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
        // The same parts must give the same digest twice; otherwise the inequality below would
        // prove nothing.
        QCOMPARE(digest(-1, large), base);
        QVERIFY(digest(changed, largeText) != base);
    }

    // A translation's text goes into a digest as it is kept or as a string, whichever it
    // has: both must give the same digest, in every position of the pending parts.
    void compactTextAsItsString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QString(QLatin1String(""));
        QTest::newRow("Latin-1") << QStringLiteral("Gr\u00fc\u00dfe, caf\u00e9");
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u20ac");
        // U+00E9 fits in Latin-1 and U+20AC does not, so this row and the next cover long texts of
        // both kinds.
        QTest::newRow("Latin-1, longer than half the pending parts") << QString(3000, QChar(0xe9));
        QTest::newRow("wide, longer than half the pending parts") << QString(3000, QChar(0x20ac));
    }
    void compactTextAsItsString()
    {
        QFETCH(QString, text);
        // Parts of every size before it: the text meets the pending parts' end at every offset.
        for (int before = 0; before < 40; ++before) {
            SaveInputs asString;
            SaveInputs asCompact;
            for (SaveInputs* inputs : {&asString, &asCompact}) {
                // The lengths run from 0 to 36 and start over, empty texts included. With before
                // at 0 the last part has 199 % 37 = 14 characters; at 1 another of 15 follows,
                // which moves the text's start further on.
                for (int i = 0; i < 200 + before; ++i)
                    inputs->addText(QString(i % 37, QLatin1Char('p')));
            }
            asString.addText(text);
            asCompact.addText(CompactText(text));
            // A part after the text shows that both ways also leave the digest ready for what
            // comes next.
            asString.addNumber(7);
            asCompact.addNumber(7);
            QCOMPARE(asCompact.result(), asString.result());
        }
    }

    // A translation's parts go in together where they fit: the digest of the parts one by
    // one, wherever the pending parts end.
    void translationPartsAsOneByOne_data()
    {
        QTest::addColumn<QString>("pluralForm");
        QTest::addColumn<QString>("text");
        QTest::newRow("no plural form, Latin-1") << QString() << QStringLiteral("Gr\u00fc\u00dfe, caf\u00e9");
        QTest::newRow("an empty plural form, an empty text")
            << QString(QLatin1String("")) << QString(QLatin1String(""));
        QTest::newRow("a plural form, beyond Latin-1")
            << QStringLiteral("one") << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u20ac");
        QTest::newRow("a null text") << QStringLiteral("few") << QString();
        QTest::newRow("Latin-1, longer than half the pending parts") << QString() << QString(4097, QChar(0xe9));
        QTest::newRow("Latin-1, half the pending parts") << QString() << QString(2048, QChar(0xe9));
        QTest::newRow("wide, longer than half the pending parts") << QString() << QString(2049, QChar(0x20ac));
        // 2048 characters of two bytes are 4096 bytes; the row above has one character more, so
        // the two stand on either side of the limit.
        QTest::newRow("wide, half the pending parts") << QString() << QString(2048, QChar(0x20ac));
        QTest::newRow("a plural form longer than half the pending parts")
            << QString(2049, QLatin1Char('o')) << QStringLiteral("x");
    }
    void translationPartsAsOneByOne()
    {
        QFETCH(QString, pluralForm);
        QFETCH(QString, text);
        for (int before = 0; before < 60; ++before) {
            SaveInputs oneByOne;
            SaveInputs together;
            for (SaveInputs* inputs : {&oneByOne, &together}) {
                for (int i = 0; i < 200 + before; ++i)
                    inputs->addText(QString(i % 37, QLatin1Char('p')));
            }
            // Counts through the four pairs of flags: 2, for example, gives false and then true.
            // All four sets go into the same two digests, so later sets start where earlier ones
            // ended.
            for (int flags = 0; flags < 4; ++flags) {
                oneByOne.addNumber(before);
                oneByOne.addText(pluralForm);
                oneByOne.addText(CompactText(text));
                oneByOne.addFlag(flags & 1);
                oneByOne.addFlag(flags & 2);
                oneByOne.addNumber(-before);
                // The arguments stand in the order of the six calls above, which is the order the
                // digest depends on. The last number is negative from the second round on.
                together.addTranslationParts(before, pluralForm, CompactText(text), flags & 1, flags & 2, -before);
            }
            QCOMPARE(together.result(), oneByOne.result());
        }
    }

    void emptyAndNullDiffer()
    {
        // Starts from a new SaveInputs at each call, so two results differ by their parts alone.
        const auto of = [](const std::function<void(SaveInputs&)>& parts) {
            SaveInputs inputs;
            parts(inputs);
            return inputs.result();
        };
        const QByteArray empty;
        // A null pointer and an empty array are different inputs and must not share a digest.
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
};

// A QCoreApplication is enough for these tests.
QTEST_GUILESS_MAIN(tst_KeptFiles)
#include "tst_keptfiles.moc"
