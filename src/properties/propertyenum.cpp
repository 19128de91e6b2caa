/*
 * Holds one element of an enumeration and checks each undoable change against the elements that
 * the description lists at that moment.
 */
#include "properties/propertyenum.h"

#include "core/error.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyvisitor.h"

namespace {
PropertyEnumElement defaultOf(const PropertyDescriptionEnum* description)
{
    // Without a description the value starts as an element with empty label and name and number
    // -1.
    return description ? description->defaultValue() : PropertyEnumElement();
}
} // namespace

PropertyEnum::PropertyEnum(GProject* project, const PropertyDescriptionEnum* description)
    : PropertyT<PropertyEnumElement>(project, defaultOf(description))
    , m_description(description)
{
}

PropertyEnum::~PropertyEnum() = default;

void PropertyEnum::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyEnum::setValue(const PropertyEnumElement& value, const QString& undoText)
{
    const QList<PropertyEnumElement> elements =
        m_description ? m_description->elements() : QList<PropertyEnumElement>();
    // Compares label and name, so an element whose number differs still passes. Without a
    // description the list is empty and any element is refused.
    if (!elements.contains(value))
        throw ErrorTypeConflict(
            QStringLiteral("%1 (%2) is not an element of enum %3")
                .arg(value.name(), value.label(), m_description ? m_description->name() : QString()));
    // Reached only after the check, so a refused element leaves neither a changed value nor an
    // undo step.
    PropertyT<PropertyEnumElement>::setValue(value, undoText);
}
