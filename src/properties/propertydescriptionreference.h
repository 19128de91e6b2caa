#pragma once

#include "properties/propertydescription.h"

class PropertyDescriptionPreset;

/// Describes a member that refers to a preset of one preset type.
class PropertyDescriptionReference : public PropertyDescription
{
public:
    /// The preset description is not owned and must outlive this description.
    PropertyDescriptionReference(PropertyDescriptionPreset* presetDescription, const QString& name,
                                 const QString& label, const QString& toolTip);
    ~PropertyDescriptionReference() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    PropertyDescriptionPreset* presetDescription() const { return m_presetDescription; }

private:
    PropertyDescriptionPreset* m_presetDescription;
};
