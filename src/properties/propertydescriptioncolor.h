#pragma once

#include "properties/propertydescriptiont.h"

#include <QColor>

/// Describes a colour member; its default is the invalid colour.
class PropertyDescriptionColor : public PropertyDescriptionT<QColor>
{
public:
    PropertyDescriptionColor(const QString& name, const QString& label, const QString& toolTip);
    ~PropertyDescriptionColor() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
