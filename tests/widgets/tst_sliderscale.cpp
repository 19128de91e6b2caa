/*
 * Checks how slider positions 0 to 9999 map to values, for an int scale and a double one. QTest
 * pairs rows_data() with rows(): the first fills a table and the second runs once for each row of
 * it. The other tests also go from value back to position, and cover clamping and the short scales
 * made by doubling. Every test builds its own constant scales, so no state passes from one to the
 * next.
 */
#include "widgets/gsliderscale.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_SliderScale : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<GSliderScale>("scale");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("value");

        const GSliderScale def;
        // From 1 to 100 there are 99 steps, and 9999 / 99 gives 101 positions to a step. Position
        // 100 therefore still gives 1, 101 gives 2, and only the last position reaches 100.
        QTest::newRow("default 0") << def << 0 << 1;
        QTest::newRow("default 100") << def << 100 << 1;
        QTest::newRow("default 101") << def << 101 << 2;
        QTest::newRow("default 9998") << def << 9998 << 99;
        QTest::newRow("default 9999") << def << 9999 << 100;

        const GSliderScale halves(10, 100, 400);
        // The two halves meet at the middle value: 4999 ends the first and 5000 starts the second,
        // both at 100. Results are cut, not rounded: 10 + 4998 * 90 / 4999 is 99.98 and the row
        // expects 99.
        QTest::newRow("halves 0") << halves << 0 << 10;
        QTest::newRow("halves 4998") << halves << 4998 << 99;
        QTest::newRow("halves 4999") << halves << 4999 << 100;
        QTest::newRow("halves 5000") << halves << 5000 << 100;
        QTest::newRow("halves 9999") << halves << 9999 << 400;

        const GSliderScale three(0, 1000, 1, 2, 40, 20, 100);
        // The rows fit a rise of 1 per 100 positions over the first 40 percent and 2 per 100 over
        // the next 20. Position 4000 already stands one step of 2 above 39, hence 41, and 5999
        // gives 41 + 1999 / 50 = 80.
        QTest::newRow("three 99") << three << 99 << 0;
        QTest::newRow("three 100") << three << 100 << 1;
        QTest::newRow("three 3999") << three << 3999 << 39;
        QTest::newRow("three 4000") << three << 4000 << 41;
        QTest::newRow("three 5999") << three << 5999 << 80;
        QTest::newRow("three 6000") << three << 6000 << 80;
        QTest::newRow("three 9998") << three << 9998 << 999;
        QTest::newRow("three 9999") << three << 9999 << 1000;

        const GSliderScale zoom(10, 5000, 4, 20, 25, 50, 100);
        // A rise of 4 per 100 is 1 every 25 positions, and 20 per 100 is 1 every 5. So 2500 gives
        // 109 + 20 = 129 and 7499 gives 129 + 4999 / 5 = 1128.
        QTest::newRow("zoom 24") << zoom << 24 << 10;
        QTest::newRow("zoom 25") << zoom << 25 << 11;
        QTest::newRow("zoom 2499") << zoom << 2499 << 109;
        QTest::newRow("zoom 2500") << zoom << 2500 << 129;
        QTest::newRow("zoom 2505") << zoom << 2505 << 130;
        QTest::newRow("zoom 7499") << zoom << 7499 << 1128;
        QTest::newRow("zoom 7500") << zoom << 7500 << 1129;
        QTest::newRow("zoom 9999") << zoom << 9999 << 5000;

        // A span whose products leave 32 bits still ends at its bounds and never falls back.
        const GSliderScale wide(0, INT_MAX);
        QTest::newRow("wide 0") << wide << 0 << 0;
        QTest::newRow("wide 9999") << wide << 9999 << INT_MAX;
    }

    void rows()
    {
        QFETCH(GSliderScale, scale);
        QFETCH(int, position);
        QFETCH(int, value);
        QCOMPARE(scale.count(), 10000);
        QCOMPARE(scale.valueAt(position), value);
        // Neighbouring positions may share a value, but none may fall below the one before it.
        QVERIFY(std::is_sorted(scale.values().begin(), scale.values().end()));
    }

    void positions()
    {
        const GSliderScale def;
        QCOMPARE(def.minimum(), 1);
        QCOMPARE(def.maximum(), 100);
        QCOMPARE(def.positionOf(100), 9999);
        // Positions 101 to 201 all give 2, and the first of them comes back.
        QCOMPARE(def.positionOf(2), 101);
        QCOMPARE(def.positionOf(1), 0);
        QCOMPARE(def.positionOf(-5), 0);
        QCOMPARE(def.positionOf(1000), 9999);

        const GSliderScale three(0, 1000, 1, 2, 40, 20, 100);
        QCOMPARE(three.positionOf(40), 4000); // between 39 and 41: the larger one
        QCOMPARE(three.clamp(1001), 1000);
        QCOMPARE(three.clamp(-1), 0);
        QCOMPARE(three.clamp(500), 500);
    }

    void powersOfTwo()
    {
        const GSliderScale small = GSliderScale::powersOfTwo(3, 20);
        // The next doubling, 24, would pass 20.
        QCOMPARE(small.values(), QList<int>({3, 6, 12}));
        QCOMPARE(small.count(), 3);

        const GSliderScale thousand = GSliderScale::powersOfTwo(1, 1000);
        QCOMPARE(thousand.count(), 10);
        QCOMPARE(thousand.valueAt(9), 512);
        // The maximum stays 1000 although the last value is 512, so clamp() keeps 1000 while
        // positionOf() can only answer with the last index.
        QCOMPARE(thousand.maximum(), 1000);
        QCOMPARE(thousand.clamp(1000), 1000);
        QCOMPARE(thousand.positionOf(1000), 9);
        QCOMPARE(thousand.positionOf(100), 7); // 128

        // Arguments no caller passes still end: the full int range and a minimum of zero.
        QCOMPARE(GSliderScale::powersOfTwo(1, INT_MAX).count(), 31);
        // Zero doubled stays zero and would never pass the maximum, so one value is all there is.
        QCOMPARE(GSliderScale::powersOfTwo(0, 100).count(), 1);
    }

    void doubles()
    {
        const GSliderScaleF def;
        QCOMPARE(def.count(), 10000);
        QCOMPARE(def.valueAt(0), 1.0);
        QCOMPARE(def.valueAt(9999), 100.0);
        // NaN compares false with every bound, so it needs its own answer: the minimum.
        QCOMPARE(def.clamp(std::numeric_limits<double>::quiet_NaN()), 1.0);
        QCOMPARE(def.clamp(200.0), 100.0);
        QCOMPARE(def.clamp(0.5), 1.0);
        QCOMPARE(def.positionOf(100.0), 9999);
        QCOMPARE(def.positionOf(0.0), 0);

        const GSliderScaleF range(0.0, 9.999);
        QCOMPARE(range.valueAt(1), 0.001);
        // 0.0015 lies between the values at positions 1 and 2, and the larger one wins.
        QCOMPARE(range.positionOf(0.0015), 2);

        const GSliderScaleF halves(10.0, 100.0, 400.0);
        QCOMPARE(halves.valueAt(4999), 100.0);
        QCOMPARE(halves.valueAt(5000), 100.0);
        QCOMPARE(halves.valueAt(9999), 400.0);

        const GSliderScaleF three(0.0, 1000.0, 1.0, 2.0, 40, 20, 100);
        QCOMPARE(three.count(), 10000);
        QCOMPARE(three.valueAt(100), 1.0);
        QCOMPARE(three.valueAt(9999), 1000.0);
        QVERIFY(std::is_sorted(three.values().begin(), three.values().end()));
    }
};

QTEST_APPLESS_MAIN(tst_SliderScale)
#include "tst_sliderscale.moc"
