#pragma once

#include "properties/propertydescriptionnumber.h"

/// Describes a floating-point member; default 0, all finite doubles unless limits are given.
class PropertyDescriptionDouble : public PropertyDescriptionNumber<double>
{
public:
    PropertyDescriptionDouble(const QString& name, const QString& label, const QString& toolTip);
    PropertyDescriptionDouble(const QString& name, const QString& label, const QString& toolTip, double minimum,
                              double maximum);
    ~PropertyDescriptionDouble() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
