/*
 * Passes the starting list to the generic property and dispatches to the visitor's integer-list
 * overload.
 */
#include "properties/propertyintlist.h"

#include "properties/propertyvisitor.h"

PropertyIntList::PropertyIntList(GProject* project, const QList<int>& value)
    : PropertyT<QList<int>>(project, value)
{
}

PropertyIntList::~PropertyIntList() = default;

void PropertyIntList::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
