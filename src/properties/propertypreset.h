#pragma once

#include "properties/propertystructdynamic.h"

class PropertyDescriptionPreset;
class PropertyString;

/// A named, reusable set of values of one preset type: the members "name" and "data".
/// A preset without a name is the private preset of one reference.
class PropertyPreset : public PropertyStructDynamic
{
public:
    /// "data" gets one default-valued member per member description of the type.
    PropertyPreset(GProject* project, PropertyDescriptionPreset* description);
    ~PropertyPreset() override;

    void accept(PropertyVisitor* visitor) override;

    PropertyString* nameProperty() const;
    PropertyStruct* data() const;
    bool hasName() const;
    QString name() const;
    PropertyDescriptionPreset* description() const { return m_description; }
    /// The preset type's name, or an empty string without a description.
    QString presetType() const;
    /// For the copier, which gives a copy its source's type after filling it.
    void setDescription(PropertyDescriptionPreset* description) { m_description = description; }

    /// Whether a reference inside the project's tree holds this preset. Such a preset
    /// is written by name, so it may not be renamed or leave its collection.
    bool isReferenced() const;

private:
    PropertyDescriptionPreset* m_description;
};
