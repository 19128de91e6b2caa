#pragma once

#include "properties/propertyt.h"

#include "properties/gfilename.h"

/// A file path, stored exactly as set.
class PropertyFilename : public PropertyT<GFileName>
{
public:
    explicit PropertyFilename(GProject* project, const GFileName& value = GFileName());
    ~PropertyFilename() override;

    void accept(PropertyVisitor* visitor) override;
};
