#pragma once

#include "properties/propertyt.h"

#include "properties/gpolygonf.h"

/// A polygon; equal when all points are equal in order.
class PropertyPolygon : public PropertyT<GPolygonF>
{
public:
    explicit PropertyPolygon(GProject* project, const GPolygonF& value = GPolygonF());
    ~PropertyPolygon() override;

    void accept(PropertyVisitor* visitor) override;
};
