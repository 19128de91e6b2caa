/*
 * Binds the shared value template to bool; without a given value it starts false.
 */
#pragma once

#include "properties/propertyt.h"

/// A yes/no value.
class PropertyBool : public PropertyT<bool>
{
public:
    explicit PropertyBool(GProject* project, const bool& value = bool());
    ~PropertyBool() override;

    void accept(PropertyVisitor* visitor) override;
};
