/*
 * Ties a yes/no description to its default of false and to the boolean overload of the visitor,
 * which accept() picks by the static type of this.
 */
#include "properties/propertydescriptionbool.h"

#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionBool::PropertyDescriptionBool(const QString& name, const QString& label, const QString& toolTip)
    : PropertyDescriptionT<bool>(name, label, toolTip, false)
{
}

PropertyDescriptionBool::~PropertyDescriptionBool() = default;

void PropertyDescriptionBool::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
