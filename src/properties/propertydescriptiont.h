/*
 * Adds a typed default value to the common name, label and tool tip, as the base for the concrete
 * descriptions.
 */
#pragma once

#include "properties/propertydescription.h"

/// A description with a default value of type T.
template<class T>
class PropertyDescriptionT : public PropertyDescription
{
public:
    PropertyDescriptionT(const QString& name, const QString& label, const QString& toolTip, const T& defaultValue)
        : PropertyDescription(name, label, toolTip)
        , m_defaultValue(defaultValue)
    {
    }
    ~PropertyDescriptionT() override = default;

    T defaultValue() const { return m_defaultValue; }
    // Stores the value unchecked; limits kept by a numeric subclass are not consulted.
    virtual void setDefaultValue(const T& value) { m_defaultValue = value; }

private:
    T m_defaultValue;
};
