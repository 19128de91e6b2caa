#pragma once

#include "properties/propertydescriptiont.h"

/// Describes a text member; its default is the empty string.
class PropertyDescriptionString : public PropertyDescriptionT<QString>
{
public:
    PropertyDescriptionString(const QString& name, const QString& label, const QString& toolTip);
    ~PropertyDescriptionString() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
