/*
 * Builds a preset as a dynamic struct with a name and a nested data struct shaped by the
 * description, and finds out whether references in the project tree hold it. The name member
 * points back to its preset and asks that question before a rename. The accessors look members up
 * by key, so the constructor has to add both under those same keys.
 */
#include "properties/propertypreset.h"

#include "properties/collectpropertiesvisitor.h"
#include "properties/gproject.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertyreference.h"
#include "properties/propertystring.h"
#include "properties/propertyvisitor.h"

#include <QCoreApplication>

namespace {

// The "name" member. The project file stores references to a named preset by its
// name, so a named preset that references use keeps its name.
class PresetNameProperty : public PropertyString
{
public:
    // Only stores the pointer, because the preset passes itself here while its own constructor is
    // still running.
    PresetNameProperty(GProject* project, PropertyPreset* preset)
        : PropertyString(project)
        , m_preset(preset)
    {
    }

    void setValue(const QString& value, const QString& undoText) override
    {
        // The tree walk in isReferenced comes last, so a first naming or setting the same name
        // again skips it. Changing "A" to "B", or to an empty name, throws while a reference holds
        // the preset.
        if (!m_value.isEmpty() && value != m_value && m_preset->isReferenced())
            throw Error(QCoreApplication::translate("PropertyPresetCollection",
                                                    "property preset '%1' is in use and cannot be renamed")
                            .arg(m_value));
        PropertyString::setValue(value, undoText);
    }

private:
    PropertyPreset* m_preset;
};

} // namespace

PropertyPreset::PropertyPreset(GProject* project, PropertyDescriptionPreset* description)
    : PropertyStructDynamic(project)
    , m_description(description)
{
    addProperty(QStringLiteral("name"), std::make_unique<PresetNameProperty>(project, this));
    addProperty(QStringLiteral("data"),
                std::make_unique<PropertyStructDynamic>(
                    project, description ? description->memberDescriptions() : QList<PropertyDescription*>()));
}

PropertyPreset::~PropertyPreset() = default;

void PropertyPreset::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

PropertyString* PropertyPreset::nameProperty() const
{
    return typedMember<PropertyString>(QStringLiteral("name"));
}

PropertyStruct* PropertyPreset::data() const
{
    return typedMember<PropertyStruct>(QStringLiteral("data"));
}

bool PropertyPreset::hasName() const
{
    return !nameProperty()->value().isEmpty();
}

QString PropertyPreset::name() const
{
    return nameProperty()->value();
}

QString PropertyPreset::presetType() const
{
    return m_description ? m_description->presetType() : QString();
}

bool PropertyPreset::isReferenced() const
{
    GProject* root = project();
    if (!root)
        return false;
    const QList<Property*> all = CollectPropertiesVisitor::collect(root);
    for (Property* p : all) {
        auto* reference = dynamic_cast<PropertyReference*>(p);
        // Compares object identity, so a reference to another preset of the same name does not
        // count.
        if (reference && reference->value().data() == this)
            return true;
    }
    return false;
}
