/*
 * Wraps one unsigned int as an undoable property that starts at 0 unless told otherwise.
 */
#pragma once

#include "properties/propertyt.h"

/// A 32-bit unsigned integer.
class PropertyUnsignedInt : public PropertyT<unsigned int>
{
public:
    explicit PropertyUnsignedInt(GProject* project, const unsigned int& value = 0u);
    ~PropertyUnsignedInt() override;

    void accept(PropertyVisitor* visitor) override;
};
