/*
 * Holds a shared pointer to a preset and lets the undoable setter accept only a non-null preset
 * with the description this reference expects. Construction gives it a fresh unnamed preset of
 * that description, so it starts with a value of its own.
 */
#include "properties/propertyreference.h"

#include "core/error.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertypreset.h"
#include "properties/propertyvisitor.h"

#include <QCoreApplication>

namespace {

// A reference without a description expects a null preset description, which matches presets that
// have none either.
PropertyDescriptionPreset* presetDescriptionOf(const PropertyDescriptionReference* description)
{
    return description ? description->presetDescription() : nullptr;
}

QString typeOf(const PropertyDescriptionPreset* description)
{
    return description ? description->presetType() : QString();
}

} // namespace

PropertyReference::PropertyReference(GProject* project, PropertyDescriptionReference* description)
    : PropertyT<QSharedPointer<PropertyPreset>>(
        project, QSharedPointer<PropertyPreset>(new PropertyPreset(project, presetDescriptionOf(description))))
    , m_description(description)
{
}

PropertyReference::~PropertyReference() = default;

void PropertyReference::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyReference::isComparable() const
{
    // Because of this, a list that contains a reference never compares equal to another.
    return false;
}

void PropertyReference::setValue(const QSharedPointer<PropertyPreset>& preset, const QString& undoText)
{
    if (!preset)
        throw Error(QCoreApplication::translate("PropertyReference", "reference property may not be set to NULL"));
    PropertyDescriptionPreset* expected = presetDescriptionOf(m_description);
    // Compares the description objects, not their type names, so two separate descriptions with
    // the same type name still conflict. The names serve only the message.
    if (preset->description() != expected)
        throw ErrorTypeConflict(QCoreApplication::translate(
                                    "PropertyReference", "cannot assign type '%1' to reference property of type '%2'")
                                    .arg(typeOf(preset->description()), typeOf(expected)));
    PropertyT<QSharedPointer<PropertyPreset>>::setValue(preset, undoText);
}
