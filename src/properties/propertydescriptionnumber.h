#pragma once

#include "properties/propertydescriptiont.h"

/// A numeric description: limits, percent display and decimals for the editors.
template<class T>
class PropertyDescriptionNumber : public PropertyDescriptionT<T>
{
public:
    PropertyDescriptionNumber(const QString& name, const QString& label, const QString& toolTip, const T& defaultValue,
                              const T& minimum, const T& maximum, bool percent = false, int decimals = 2)
        : PropertyDescriptionT<T>(name, label, toolTip, defaultValue)
        , m_minimum(minimum)
        , m_maximum(maximum)
        , m_percent(percent)
        , m_decimals(decimals)
    {
    }
    ~PropertyDescriptionNumber() override = default;

    T minimum() const { return m_minimum; }
    T maximum() const { return m_maximum; }
    /// The editor shows and accepts the value as a percentage.
    bool percent() const { return m_percent; }
    int decimals() const { return m_decimals; }

private:
    T m_minimum;
    T m_maximum;
    bool m_percent;
    int m_decimals;
};
