/*
 * Gives a text description a null QString as its default, which also counts as empty, and routes
 * accept() to the visitor's string overload.
 */
#include "properties/propertydescriptionstring.h"

#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionString::PropertyDescriptionString(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionT<QString>(name, label, toolTip, QString())
{
}

PropertyDescriptionString::~PropertyDescriptionString() = default;

void PropertyDescriptionString::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
