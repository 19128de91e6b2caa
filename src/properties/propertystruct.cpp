/*
 * Compares two structs member by member, matched by name, and sends visitors to the struct
 * operation.
 */
#include "properties/propertystruct.h"

#include "properties/propertyvisitor.h"

#include <typeinfo>

PropertyStruct::PropertyStruct(GProject* project)
    : Property(project)
{
}

PropertyStruct::~PropertyStruct() = default;

void PropertyStruct::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyStruct::valueEquals(const Property& other) const
{
    auto* o = dynamic_cast<const PropertyStruct*>(&other);
    // The cast alone would also accept a different subclass of PropertyStruct; typeid demands the
    // same most-derived class.
    if (!o || typeid(*o) != typeid(*this))
        return false;
    if (memberNames().size() != o->memberNames().size())
        return false;
    bool result = true;
    forEachMember([&](const QString& name, Property* m) {
        // forEachMember cannot be stopped early, so once a difference is found the remaining calls
        // return here.
        if (!result)
            return;
        Property* om = o->member(name);
        if (!om || !m->isComparable())
            result = false;
        else
            result = m->valueEquals(*om);
    });
    return result;
}
