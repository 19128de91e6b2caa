/*
 * Computes a polygon's orientation and derives changed copies from it: reordered, closed, mirrored
 * or rotated. Orientation rests on one shoelace sum whose sign decides whether clockwise() or
 * counterClockwise() reverses the points. Mirroring and rotating take their axis or centre from
 * the bounding rectangle.
 */
#include "properties/gpolygonf.h"

#include <QLineF>
#include <QRectF>

namespace {

// Starts with the closing edge from last to first point, then adds the others in order. The square
// (0,0), (1,0), (1,1), (0,1) sums to 2, hence area 1 and clockwise.
float shoelaceSum(const QPolygonF& p)
{
    const qsizetype n = p.size();
    if (n < 3)
        return 0.0f;
    // The sum is kept in single precision on purpose: stored orientation decisions
    // depend on exactly this rounding.
    float sum = float(p[n - 1].x() * p[0].y() - p[n - 1].y() * p[0].x() + 0.0);
    for (qsizetype i = 0; i + 1 < n; ++i)
        sum = float(double(sum) + (p[i].x() * p[i + 1].y() - p[i].y() * p[i + 1].x()));
    return sum;
}

} // namespace

float GPolygonF::signedArea() const
{
    return shoelaceSum(*this) * 0.5f;
}

bool GPolygonF::isClockwise() const
{
    return shoelaceSum(*this) * 0.5f > 0.0f;
}

GPolygonF GPolygonF::clockwise() const
{
    // A polygon without area or with fewer than three points fails this test, so it is reversed
    // here but returned unchanged by counterClockwise().
    if (size() >= 3 && signedArea() > 0.0f)
        return *this;
    return reversed();
}

GPolygonF GPolygonF::counterClockwise() const
{
    if (size() >= 3 && signedArea() > 0.0f)
        return reversed();
    return *this;
}

GPolygonF GPolygonF::reversed() const
{
    GPolygonF result;
    result.reserve(size());
    for (qsizetype i = size() - 1; i >= 0; --i)
        result.append(at(i));
    return result;
}

GPolygonF GPolygonF::closed() const
{
    GPolygonF result(*this);
    // at(0) needs a point, so an empty polygon stays empty.
    if (!isEmpty())
        result.append(at(0));
    return result;
}

GPolygonF GPolygonF::mirroredHorizontally() const
{
    const QRectF bounds = boundingRect();
    const float a = float(bounds.left() + 0.5 * bounds.width());
    // Reflection about a is 2a - x: bounds from 2 to 6 give a = 4, d = 8, and x = 2 becomes 6. The
    // point order stays, so the winding flips.
    const float d = a + a;
    GPolygonF result;
    result.reserve(size());
    for (const QPointF& p : *this)
        result.append(QPointF(double(d) - p.x(), p.y()));
    return result;
}

GPolygonF GPolygonF::mirroredVertically() const
{
    const QRectF bounds = boundingRect();
    const float a = float(bounds.top() + 0.5 * bounds.height());
    const float d = a + a;
    GPolygonF result;
    result.reserve(size());
    for (const QPointF& p : *this)
        result.append(QPointF(p.x(), double(d) - p.y()));
    return result;
}

GPolygonF GPolygonF::rotated(float degrees) const
{
    const QRectF bounds = boundingRect();
    const QPointF centre(bounds.left() + 0.5 * bounds.width(), bounds.top() + 0.5 * bounds.height());
    GPolygonF result;
    result.reserve(size());
    for (const QPointF& p : *this) {
        QLineF line(centre, p);
        const float angle = float(line.angle()) + degrees;
        // setAngle() keeps the start point and length, so p2 moves on a circle around the centre:
        // (1, 0) turned by 90 about the origin lands at (0, -1), upwards on screen.
        line.setAngle(angle);
        result.append(line.p2());
    }
    return result;
}

GPolygonF GPolygonF::fromRect(const QRectF& rect)
{
    GPolygonF result;
    result.reserve(4);
    // With positive width and height this order runs clockwise, giving a positive signed area.
    result.append(QPointF(rect.x(), rect.y()));
    result.append(QPointF(rect.x() + rect.width(), rect.y()));
    result.append(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    result.append(QPointF(rect.x(), rect.y() + rect.height()));
    return result;
}
