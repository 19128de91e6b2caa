/*
 * Routes an unsigned long long property to its own visitor overload, separate from the unsigned
 * int one; PropertyT does the rest.
 */
#include "properties/propertyunsignedlonglong.h"

#include "properties/propertyvisitor.h"

PropertyUnsignedLongLong::PropertyUnsignedLongLong(GProject* project, const unsigned long long& value)
    : PropertyT<unsigned long long>(project, value)
{
}

PropertyUnsignedLongLong::~PropertyUnsignedLongLong() = default;

void PropertyUnsignedLongLong::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
