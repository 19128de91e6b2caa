/*
 * Checks the value types GPolygonF and GCircle: signed area and orientation, closed, mirrored and
 * rotated copies, circle comparison, containment and streaming. The area and equality tests take
 * their rows from the matching _data functions; the others use fixed shapes. Coordinates follow
 * the screen with y pointing down, and a clockwise polygon has a positive area. Several expected
 * values pin single precision rounding, so a change to double arithmetic would fail here.
 */
#include "properties/gcircle.h"
#include "properties/gpolygonf.h"

#include <QDataStream>
#include <QRectF>
#include <QTest>
#include <cmath>

// Lets Qt Test store these types in data columns and fetch them again. It must stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(GCircle)
Q_DECLARE_METATYPE(GPolygonF)

namespace {
GPolygonF polygon(std::initializer_list<QPointF> points)
{
    return GPolygonF(QList<QPointF>(points));
}
} // namespace

class tst_Geometry : public QObject
{
    Q_OBJECT

private slots:
    void area_data()
    {
        QTest::addColumn<GPolygonF>("poly");
        QTest::addColumn<float>("area");
        QTest::addColumn<bool>("clockwise");

        // The cross products of neighbouring points are 0, 1 and 0; half their sum is 0.5.
        // Reversing the order flips the sign, as in the next row.
        QTest::newRow("clockwise triangle") << polygon({{0, 0}, {1, 0}, {1, 1}}) << 0.5f << true;
        QTest::newRow("counter-clockwise triangle") << polygon({{0, 0}, {1, 1}, {1, 0}}) << -0.5f << false;
        // Shapes without area count as not clockwise, so only a positive area is clockwise.
        QTest::newRow("two points") << polygon({{0, 0}, {1, 1}}) << 0.0f << false;
        QTest::newRow("one line") << polygon({{0, 0}, {1, 1}, {2, 2}}) << 0.0f << false;
        QTest::newRow("rectangle") << GPolygonF::fromRect(QRectF(1, 2, 3, 4)) << 12.0f << true;
        // The running sum is single precision: 1e8 + 1 loses its 1 (in double the area is -0.5).
        QTest::newRow("single precision sum")
            << polygon({{0, 0}, {1e4, 0}, {1e4, 1e4 + 1e-4}, {2e4, 1e4}}) << -1.0f << false;
    }
    void area()
    {
        QFETCH(GPolygonF, poly);
        QFETCH(float, area);
        QFETCH(bool, clockwise);
        // In the last row the products are 1e8 + 1 and -1e8 - 2. The first is stored as 1e8, the
        // sum becomes -2 and the area -1.
        QCOMPARE(poly.signedArea(), area);
        QCOMPARE(poly.isClockwise(), clockwise);
    }

    void orientationCopies()
    {
        // With zero area the line is not clockwise, so clockwise() reverses it and
        // counterClockwise() returns it unchanged.
        const GPolygonF line = polygon({{0, 0}, {1, 1}});
        QCOMPARE(line.clockwise(), polygon({{1, 1}, {0, 0}}));
        QCOMPARE(line.counterClockwise(), line);
        const GPolygonF cw = polygon({{0, 0}, {1, 0}, {1, 1}});
        QCOMPARE(cw.clockwise(), cw);
        QCOMPARE(cw.counterClockwise(), cw.reversed());
        QVERIFY(!cw.counterClockwise().isClockwise());
    }

    void closed()
    {
        // The first point is appended even when the last one already equals it, so 3 points become
        // 4. An empty polygon stays empty.
        QCOMPARE(polygon({{0, 0}, {1, 0}, {0, 0}}).closed().size(), 4);
        QCOMPARE(polygon({{0, 0}, {1, 0}, {0, 0}}).closed().last(), QPointF(0, 0));
        QVERIFY(GPolygonF().closed().isEmpty());
    }

    void fromRect() { QCOMPARE(GPolygonF::fromRect(QRectF(1, 2, 3, 4)), polygon({{1, 2}, {4, 2}, {4, 6}, {1, 6}})); }

    void mirror()
    {
        const GPolygonF p = polygon({{0, 0}, {3, 1}});
        // Mirrors about the middle of the polygon's own extent: x runs from 0 to 3, so each x
        // becomes 3 - x.
        QCOMPARE(p.mirroredHorizontally(), polygon({{3, 0}, {0, 1}}));
        QCOMPARE(p.mirroredVertically(), polygon({{0, 1}, {3, 0}}));
        QVERIFY(GPolygonF().mirroredHorizontally().isEmpty());

        // The centre line is rounded to single precision before mirroring.
        const GPolygonF thin = polygon({{0.1, 0}, {0.1, 1}});
        // float(0.1) is slightly above the double 0.1, so the mirrored x differs from 0.1 by about
        // 3e-8, enough for QCOMPARE to notice.
        const double d = double(float(0.1) + float(0.1));
        QCOMPARE(thin.mirroredHorizontally().first().x(), d - 0.1);
    }

    void rotate()
    {
        // Centre (1, 1): the point to its right moves above it on screen.
        const GPolygonF p = polygon({{0, 1}, {2, 1}, {1, 1}});
        const GPolygonF r = p.rotated(90.0f);
        // Sine and cosine of 90 degrees are not exact after rounding, hence the tolerance. (2, 1)
        // goes to (1, 0), and (0, 1) goes to a point with y = 2.
        QVERIFY(std::abs(r[1].x() - 1.0) < 1e-6);
        QVERIFY(std::abs(r[1].y() - 0.0) < 1e-6);
        QVERIFY(std::abs(r[0].y() - 2.0) < 1e-6);
        QCOMPARE(r[2], QPointF(1, 1));
    }

    void circleEquality_data()
    {
        QTest::addColumn<GCircle>("a");
        QTest::addColumn<GCircle>("b");
        QTest::addColumn<bool>("equal");
        // Centres are compared with a tolerance that also works near zero, but radii exactly: a
        // difference of 1e-15 is enough to make circles unequal.
        QTest::newRow("centre near zero") << GCircle(QPointF(0, 0), 2) << GCircle(QPointF(1e-13, 0), 2) << true;
        QTest::newRow("centre apart") << GCircle(QPointF(1, 0), 2) << GCircle(QPointF(1.000001, 0), 2) << false;
        QTest::newRow("radius exact") << GCircle(QPointF(0, 0), 1) << GCircle(QPointF(0, 0), 1 + 1e-15) << false;
        // NaN is not equal to itself, so two circles built alike still differ.
        QTest::newRow("NaN radius") << GCircle(QPointF(0, 0), std::nan("")) << GCircle(QPointF(0, 0), std::nan(""))
                                    << false;
        QTest::newRow("default") << GCircle() << GCircle(QPointF(0, 0), 1.0) << true;
    }
    void circleEquality()
    {
        QFETCH(GCircle, a);
        QFETCH(GCircle, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
    }

    void circleGeometry()
    {
        const GCircle fromRect(QRectF(0, 0, 10, 4));
        QCOMPARE(fromRect.centre(), QPointF(5, 2));
        // Half the longer side, 10 / 2; the shorter side would give 2.
        QCOMPARE(fromRect.radius(), 5.0);
        QCOMPARE(GCircle(QPointF(5, 5), 2).boundingRect(), QRectF(3, 3, 4, 4));
        const GCircle unit;
        // The border does not belong to the circle, so a circle of radius 0 does not contain even
        // its centre.
        QVERIFY(!unit.contains(QPointF(1, 0)));
        QVERIFY(unit.contains(QPointF(0.5, 0.5)));
        QVERIFY(!GCircle(QPointF(0, 0), 0).contains(QPointF(0, 0)));
    }

    void circleStream()
    {
        const GCircle circle(QPointF(1.25, -3.5), 0.1);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << circle;
        }
        // Three doubles of 8 bytes each: the centre's x and y, and the radius.
        QCOMPARE(bytes.size(), 24);
        QDataStream in(bytes);
        GCircle back;
        in >> back;
        // Radii compare exactly, so 0.1 must come back with no precision lost.
        QCOMPARE(back, circle);
    }
};

QTEST_GUILESS_MAIN(tst_Geometry)
#include "tst_geometry.moc"
