/*
 * Wraps one unsigned long long as an undoable property that starts at 0 by default.
 */
#pragma once

#include "properties/propertyt.h"

/// A 64-bit unsigned integer.
class PropertyUnsignedLongLong : public PropertyT<unsigned long long>
{
public:
    explicit PropertyUnsignedLongLong(GProject* project, const unsigned long long& value = 0ull);
    ~PropertyUnsignedLongLong() override;

    void accept(PropertyVisitor* visitor) override;
};
