/*
 * Passes an unsigned int property to the visitor overload for its own type; everything else comes
 * from PropertyT.
 */
#include "properties/propertyunsignedint.h"

#include "properties/propertyvisitor.h"

PropertyUnsignedInt::PropertyUnsignedInt(GProject* project, const unsigned int& value)
    : PropertyT<unsigned int>(project, value)
{
}

PropertyUnsignedInt::~PropertyUnsignedInt() = default;

void PropertyUnsignedInt::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
