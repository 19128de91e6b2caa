/*
 * Each formatter writes its value as one log item: spacing goes off while the parts are inserted,
 * then space() turns it on again and adds the single separating space. The stream is passed by
 * value, which makes one more handle on the same record, so the text lands in the caller's
 * statement.
 */
#pragma once

// Log formatters for the value types of Qt Gui. Header-only, so that the core
// library needs no Qt Gui; include it where those types are logged.

#include "core/glogstream.h"

#include <QPolygon>
#include <QPolygonF>
#include <QVector2D>
#include <QVector3D>

inline GLogStream operator<<(GLogStream s, const QVector2D& v)
{
    if (s.isNull())
        return s;
    s.nospace();
    s << "QVector2D(" << v.x() << ", " << v.y() << ")";
    s.space();
    return s;
}

inline GLogStream operator<<(GLogStream s, const QVector3D& v)
{
    if (s.isNull())
        return s;
    s.nospace();
    s << "QVector3D(" << v.x() << ", " << v.y() << ", " << v.z() << ")";
    s.space();
    return s;
}

inline GLogStream operator<<(GLogStream s, const QPolygonF& v)
{
    // Leaving here spares a disabled statement the work of building the point list.
    if (s.isNull())
        return s;
    QStringList points;
    points.reserve(v.size());
    // Coordinates keep up to eight significant digits: (0, 0) and (1.5, 2) are joined as "(0,0)
    // (1.5,2)".
    for (const QPointF& p : v)
        points << QLatin1Char('(') + QString::number(p.x(), 'g', 8) + QLatin1Char(',') + QString::number(p.y(), 'g', 8)
                + QLatin1Char(')');
    s.nospace();
    s << "[ " << points.join(QLatin1Char(' ')).toUtf8().constData() << " ]";
    s.space();
    return s;
}

inline GLogStream operator<<(GLogStream s, const QPolygon& v)
{
    if (s.isNull())
        return s;
    QStringList points;
    points.reserve(v.size());
    for (const QPoint& p : v)
        points << QLatin1Char('(') + QString::number(p.x()) + QLatin1Char(',') + QString::number(p.y())
                + QLatin1Char(')');
    s.nospace();
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // during the insertion.
    s << "[ " << points.join(QLatin1Char(' ')).toUtf8().constData() << " ]";
    s.space();
    return s;
}
