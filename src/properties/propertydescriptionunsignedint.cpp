/*
 * Describes an unsigned member that starts at 0 and may take any unsigned int. There is no
 * constructor for narrower limits, unlike the signed and floating-point descriptions.
 */
#include "properties/propertydescriptionunsignedint.h"

#include "properties/propertydescriptionvisitor.h"

#include <limits>

PropertyDescriptionUnsignedInt::PropertyDescriptionUnsignedInt(const QString& name, const QString& label,
                                                               const QString& toolTip)
    : PropertyDescriptionNumber<unsigned int>(name, label, toolTip, 0u, 0u, std::numeric_limits<unsigned int>::max())
{
}

PropertyDescriptionUnsignedInt::~PropertyDescriptionUnsignedInt() = default;

void PropertyDescriptionUnsignedInt::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
