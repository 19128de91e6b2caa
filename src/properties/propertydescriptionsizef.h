/*
 * Declares the description of a QSizeF member. The numeric base class holds the limits as whole
 * sizes, so width and height each have their own bound within one minimum and one maximum.
 */
#pragma once

#include "properties/propertydescriptionnumber.h"

#include <QSizeF>

/// Describes a size member; default (-1, -1), an invalid size.
class PropertyDescriptionSizeF : public PropertyDescriptionNumber<QSizeF>
{
public:
    PropertyDescriptionSizeF(const QString& name, const QString& label, const QString& toolTip);
    PropertyDescriptionSizeF(const QString& name, const QString& label, const QString& toolTip, const QSizeF& minimum,
                             const QSizeF& maximum, int decimals);
    ~PropertyDescriptionSizeF() override;

    void accept(PropertyDescriptionVisitor* visitor) override;
};
