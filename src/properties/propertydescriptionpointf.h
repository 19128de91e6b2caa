/*
 * Declares the description of a QPointF member. Limits and default travel through the numeric base
 * class as whole points, so a minimum carries one bound for x and one for y.
 */
#pragma once

#include "properties/propertydescriptionnumber.h"

#include <QPointF>

/// Describes a point member; default (0, 0).
class PropertyDescriptionPointF : public PropertyDescriptionNumber<QPointF>
{
public:
    PropertyDescriptionPointF(const QString& name, const QString& label, const QString& toolTip);
    PropertyDescriptionPointF(const QString& name, const QString& label, const QString& toolTip, const QPointF& minimum,
                              const QPointF& maximum, int decimals);
    ~PropertyDescriptionPointF() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
