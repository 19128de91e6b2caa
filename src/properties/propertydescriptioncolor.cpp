/*
 * Gives a colour description a default-constructed QColor as its default and routes accept() to
 * the visitor's colour overload, so callers need only the base class.
 */
#include "properties/propertydescriptioncolor.h"

#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionColor::PropertyDescriptionColor(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionT<QColor>(name, label, toolTip, QColor())
{
}

PropertyDescriptionColor::~PropertyDescriptionColor() = default;

void PropertyDescriptionColor::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
