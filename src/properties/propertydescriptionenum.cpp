/*
 * Keeps the ordered elements of an enumeration and looks them up by name or number with linear
 * searches that throw when nothing matches. Elements are handed out as copies, so an element's
 * number has to be set before it is added.
 */
#include "properties/propertydescriptionenum.h"

#include "core/error.h"
#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionEnum::PropertyDescriptionEnum(const QString& name, const QString& label, const QString& toolTip,
                                                 const PropertyEnumElement& defaultElement)
    : PropertyDescriptionT<PropertyEnumElement>(name, label, toolTip, defaultElement)
{
    // An unnamed default is stored as the default value but not listed, so elements() starts
    // empty.
    if (!defaultElement.name().isEmpty())
        m_elements.append(defaultElement);
}

PropertyDescriptionEnum::~PropertyDescriptionEnum() = default;

void PropertyDescriptionEnum::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

PropertyEnumElement PropertyDescriptionEnum::element(const QString& elementName) const
{
    for (const PropertyEnumElement& e : m_elements) {
        if (e.name() == elementName)
            return e;
    }
    throw ErrorDoesNotExist(
        QStringLiteral("Enumeration type '%1' does not have '%2' element").arg(name(), elementName));
}

PropertyEnumElement PropertyDescriptionEnum::elementByValue(int value) const
{
    for (const PropertyEnumElement& e : m_elements) {
        // Numbers need not be unique. Elements left at -1 all match -1, and the first of them is
        // returned.
        if (e.number == value)
            return e;
    }
    throw ErrorTypeConflict(
        QStringLiteral("elementByName() failed: Enumeration %1 doesn't contain element with value %2")
            .arg(name())
            .arg(value));
}

void PropertyDescriptionEnum::setDefaultElement(const QString& elementName)
{
    // The lookup throws before anything is stored, so an unknown name leaves the old default in
    // place.
    setDefaultValue(element(elementName));
}

void PropertyDescriptionEnum::addElement(const PropertyEnumElement& e)
{
    m_elements.append(e);
}

void PropertyDescriptionEnum::addElement(const QString& label, const QString& elementName)
{
    // The new element keeps number -1.
    m_elements.append(PropertyEnumElement(label, elementName));
}
