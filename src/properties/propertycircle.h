/*
 * Binds the shared value template to GCircle; a circle created without a value holds a
 * default-constructed one.
 */
#pragma once

#include "properties/propertyt.h"

#include "properties/gcircle.h"

/// A circle.
class PropertyCircle : public PropertyT<GCircle>
{
public:
    explicit PropertyCircle(GProject* project, const GCircle& value = GCircle());
    ~PropertyCircle() override;

    void accept(PropertyVisitor* visitor) override;
};
