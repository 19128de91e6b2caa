#pragma once

#include <QPolygonF>

class QRectF;

/// A polygon in widget coordinates (y grows downwards), open unless closed() is used.
/// Every operation returns a new polygon and leaves this one unchanged.
class GPolygonF : public QPolygonF
{
public:
    GPolygonF() = default;
    GPolygonF(const QPolygonF& other)
        : QPolygonF(other)
    {
    }
    GPolygonF(const QList<QPointF>& points)
        : QPolygonF(points)
    {
    }

    /// Half the shoelace sum, accumulated in single precision; 0 below three points.
    float signedArea() const;
    /// Clockwise on screen: a positive signed area.
    bool isClockwise() const;
    GPolygonF clockwise() const;
    GPolygonF counterClockwise() const;
    GPolygonF reversed() const;
    /// A copy with the first point appended at the end.
    GPolygonF closed() const;
    /// Mirrored about the vertical centre line of the bounding rectangle.
    GPolygonF mirroredHorizontally() const;
    /// Mirrored about the horizontal centre line of the bounding rectangle.
    GPolygonF mirroredVertically() const;
    /// Rotated about the centre of the bounding rectangle; Qt's angles grow counter-clockwise.
    GPolygonF rotated(float degrees) const;
    /// The corners top-left, top-right, bottom-right, bottom-left.
    static GPolygonF fromRect(const QRectF& rect);
};
