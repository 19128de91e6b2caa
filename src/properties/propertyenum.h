#pragma once

#include "properties/propertyenumelement.h"
#include "properties/propertyt.h"

class PropertyDescriptionEnum;

/// An element of an enumeration. The description lists the allowed elements; it is
/// not owned and must outlive the property.
class PropertyEnum : public PropertyT<PropertyEnumElement>
{
public:
    /// The value starts as the description's default element.
    PropertyEnum(GProject* project, const PropertyDescriptionEnum* description);
    ~PropertyEnum() override;

    void accept(PropertyVisitor* visitor) override;

    const PropertyDescriptionEnum* description() const { return m_description; }

    /// Throws ErrorTypeConflict for an element that the enumeration does not list.
    /// setValueWithoutUndo makes no such check, so readers may store any element.
    void setValue(const PropertyEnumElement& value, const QString& undoText) override;

private:
    const PropertyDescriptionEnum* m_description;
};
