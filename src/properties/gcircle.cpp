/*
 * Derives a circle's bounds, hit test and equality from its centre and radius, and streams both.
 * Reading must keep the order of writing, centre before radius.
 */
#include "properties/gcircle.h"

#include <QDataStream>
#include <QRectF>

GCircle::GCircle(const QRectF& boundingRect)
    : m_centre(boundingRect.center())
    , m_radius(boundingRect.width() / 2.0)
{
}

QRectF GCircle::boundingRect() const
{
    // A negative radius gives a negative size: centre (0, 0) with radius -1 yields (1, 1, -2, -2).
    return QRectF(m_centre.x() - m_radius, m_centre.y() - m_radius, 2 * m_radius, 2 * m_radius);
}

bool GCircle::contains(const QPointF& point) const
{
    const double dx = point.x() - m_centre.x();
    const double dy = point.y() - m_centre.y();
    // Squares save the root; for radius 5 around the origin, (3, 4) gives 25 < 25, so false.
    return dx * dx + dy * dy < m_radius * m_radius;
}

bool GCircle::operator==(const GCircle& other) const
{
    return m_radius == other.m_radius && m_centre == other.m_centre;
}

QDataStream& operator<<(QDataStream& stream, const GCircle& circle)
{
    return stream << circle.centre() << circle.radius();
}

QDataStream& operator>>(QDataStream& stream, GCircle& circle)
{
    QPointF centre;
    double radius = 0.0;
    stream >> centre >> radius;
    circle = GCircle(centre, radius);
    return stream;
}
