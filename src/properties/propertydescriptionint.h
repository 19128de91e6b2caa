#pragma once

#include "properties/propertydescriptionnumber.h"

/// Describes an integer member; default 0, full int range unless limits are given.
class PropertyDescriptionInt : public PropertyDescriptionNumber<int>
{
public:
    PropertyDescriptionInt(const QString& name, const QString& label, const QString& toolTip);
    PropertyDescriptionInt(const QString& name, const QString& label, const QString& toolTip, int minimum, int maximum);
    ~PropertyDescriptionInt() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    /// The editor's slider then moves in doublings of the (positive) minimum.
    void setPowerOfTwo() { m_powerOfTwo = true; }
    bool isPowerOfTwo() const { return m_powerOfTwo; }

private:
    bool m_powerOfTwo = false;
};
