#pragma once

#include "properties/propertyt.h"

/// A double; NaN equals nothing, so setting NaN always counts as a change.
class PropertyDouble : public PropertyT<double>
{
public:
    explicit PropertyDouble(GProject* project, const double& value = double());
    ~PropertyDouble() override;

    void accept(PropertyVisitor* visitor) override;
};
