#pragma once

#include "properties/propertyt.h"

#include <QRectF>

/// A rectangle; its four numbers compare by Qt's fuzzy rule.
class PropertyRect : public PropertyT<QRectF>
{
public:
    explicit PropertyRect(GProject* project, const QRectF& value = QRectF());
    ~PropertyRect() override;

    void accept(PropertyVisitor* visitor) override;
};
