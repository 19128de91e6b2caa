#pragma once

#include "properties/propertydescriptionnumber.h"

/// Describes an unsigned integer member; default 0, full range.
class PropertyDescriptionUnsignedInt : public PropertyDescriptionNumber<unsigned int>
{
public:
    PropertyDescriptionUnsignedInt(const QString& name, const QString& label, const QString& toolTip);
    ~PropertyDescriptionUnsignedInt() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
