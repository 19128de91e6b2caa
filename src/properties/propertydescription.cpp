/*
 * Stores the three texts at construction; with no setters, they stay fixed afterwards.
 */
#include "properties/propertydescription.h"

PropertyDescription::PropertyDescription(const QString& name, const QString& label, const QString& toolTip)
    : m_name(name)
    , m_label(label)
    , m_toolTip(toolTip)
{
}

PropertyDescription::~PropertyDescription() = default;
