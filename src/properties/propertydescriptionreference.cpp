/*
 * Describes a member that points to a preset, keeping a plain pointer to the preset's description.
 * Unlike the value descriptions it has no default value, since it derives straight from
 * PropertyDescription.
 */
#include "properties/propertydescriptionreference.h"

#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionReference::PropertyDescriptionReference(PropertyDescriptionPreset* presetDescription,
                                                           const QString& name, const QString& label,
                                                           const QString& toolTip)
    : PropertyDescription(name, label, toolTip)
    , m_presetDescription(presetDescription)
{
}

PropertyDescriptionReference::~PropertyDescriptionReference() = default;

void PropertyDescriptionReference::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
