/*
 * Connects the text-list property to visitors; PropertyT compares and replaces the list as one
 * whole value.
 */
#include "properties/propertystringlist.h"

#include "properties/propertyvisitor.h"

PropertyStringList::PropertyStringList(GProject* project, const QList<QString>& value)
    : PropertyT<QList<QString>>(project, value)
{
}

PropertyStringList::~PropertyStringList() = default;

void PropertyStringList::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
