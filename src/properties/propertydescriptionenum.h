#pragma once

#include "properties/propertydescriptiont.h"
#include "properties/propertyenumelement.h"

#include <QList>

/// Describes an enumeration member: its elements, in order, and the default element.
class PropertyDescriptionEnum : public PropertyDescriptionT<PropertyEnumElement>
{
public:
    /// A default element with a name becomes the first element of the list.
    PropertyDescriptionEnum(const QString& name, const QString& label, const QString& toolTip,
                            const PropertyEnumElement& defaultElement);
    ~PropertyDescriptionEnum() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    QList<PropertyEnumElement> elements() const { return m_elements; }
    /// The first element of that name; throws ErrorDoesNotExist when there is none.
    PropertyEnumElement element(const QString& name) const;
    /// The first element of that number; throws ErrorTypeConflict when there is none.
    PropertyEnumElement elementByValue(int value) const;
    /// Makes the element of that name the default; throws like element().
    void setDefaultElement(const QString& name);
    /// Appends without checking for an existing name or number.
    void addElement(const PropertyEnumElement& element);
    void addElement(const QString& label, const QString& name);

private:
    QList<PropertyEnumElement> m_elements;
};
