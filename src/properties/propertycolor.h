/*
 * Binds the shared value template to QColor; the default is an invalid colour, not black.
 */
#pragma once

#include "properties/propertyt.h"

#include <QColor>

/// A colour.
class PropertyColor : public PropertyT<QColor>
{
public:
    explicit PropertyColor(GProject* project, const QColor& value = QColor());
    ~PropertyColor() override;

    void accept(PropertyVisitor* visitor) override;
};
