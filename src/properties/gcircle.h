#pragma once

#include <QPointF>

class QDataStream;
class QRectF;

/// A circle: centre and radius. Any radius is allowed, negative and zero included.
class GCircle
{
public:
    /// Centre (0, 0), radius 1.
    GCircle() = default;
    GCircle(const QPointF& centre, double radius)
        : m_centre(centre)
        , m_radius(radius)
    {
    }
    /// Centred in the rectangle, with half its width as radius; the height is not used.
    explicit GCircle(const QRectF& boundingRect);

    QPointF centre() const { return m_centre; }
    double radius() const { return m_radius; }
    void setCentre(const QPointF& centre) { m_centre = centre; }
    void setRadius(double radius) { m_radius = radius; }

    QRectF boundingRect() const;
    /// Strictly inside: points on the circle are outside.
    bool contains(const QPointF& point) const;

    /// Radii exactly equal (NaN equals nothing), centres equal by QPointF's fuzzy rule.
    bool operator==(const GCircle& other) const;
    bool operator!=(const GCircle& other) const { return !(*this == other); }

private:
    QPointF m_centre{0.0, 0.0};
    double m_radius = 1.0;
};

QDataStream& operator<<(QDataStream& stream, const GCircle& circle);
QDataStream& operator>>(QDataStream& stream, GCircle& circle);
