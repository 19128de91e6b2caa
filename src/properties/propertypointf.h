#pragma once

#include "properties/propertyt.h"

#include <QPointF>

/// A point; coordinates compare by Qt's fuzzy rule.
class PropertyPointF : public PropertyT<QPointF>
{
public:
    explicit PropertyPointF(GProject* project, const QPointF& value = QPointF());
    ~PropertyPointF() override;

    void accept(PropertyVisitor* visitor) override;
};
