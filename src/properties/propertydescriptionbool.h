#pragma once

#include "properties/propertydescriptiont.h"

/// Describes a yes/no member; its default is false.
class PropertyDescriptionBool : public PropertyDescriptionT<bool>
{
public:
    PropertyDescriptionBool(const QString& name, const QString& label, const QString& toolTip);
    ~PropertyDescriptionBool() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
