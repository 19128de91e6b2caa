/*
 * Declares the integer property, which adds only its visitor dispatch to the generic one.
 */
#pragma once

#include "properties/propertyt.h"

/// A 32-bit signed integer.
class PropertyInt : public PropertyT<int>
{
public:
    explicit PropertyInt(GProject* project, const int& value = int());
    ~PropertyInt() override;

    void accept(PropertyVisitor* visitor) override;
};
