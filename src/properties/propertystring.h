#pragma once

#include "properties/propertyt.h"

#include <QString>

/// A text; compared by UTF-16 code units, a null and an empty text are equal.
class PropertyString : public PropertyT<QString>
{
public:
    explicit PropertyString(GProject* project, const QString& value = QString());
    ~PropertyString() override;

    void accept(PropertyVisitor* visitor) override;
};
