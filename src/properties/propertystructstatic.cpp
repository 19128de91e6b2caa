/*
 * Serves member access from a table shared by all instances of a class: the schema stores
 * accessors, and each call applies one to this object. schema() is virtual underneath, so lookups
 * use the table of the most-derived class.
 */
#include "properties/propertystructstatic.h"

PropertyStructStatic::PropertyStructStatic(GProject* project)
    : PropertyStruct(project)
{
}

PropertyStructStatic::~PropertyStructStatic() = default;

QStringList PropertyStructStatic::memberNames() const
{
    return schema()->names();
}

Property* PropertyStructStatic::member(const QString& name) const
{
    const PropertyStructSchema* s = schema();
    const int i = s->indexOf(name);
    if (i < 0)
        return nullptr;
    return s->fields()[i].accessor(const_cast<PropertyStructStatic*>(this));
}

Property* PropertyStructStatic::memberInOrder(const QString& name, int& hint) const
{
    const PropertyStructSchema* s = schema();
    const int i = s->indexOf(name, hint);
    if (i < 0)
        return nullptr;
    // Moves only on a hit: with fields a, b, c, finding b sets hint to 2, so the next search
    // starts at c.
    hint = i + 1;
    return s->fields()[i].accessor(const_cast<PropertyStructStatic*>(this));
}

void PropertyStructStatic::forEachMember(const MemberCallback& callback) const
{
    auto* self = const_cast<PropertyStructStatic*>(this);
    for (const PropertyStructSchema::Entry& entry : schema()->fields())
        callback(entry.name, entry.accessor(self));
}

const PropertyStructStatic* PropertyStructStatic::defaultPrototype() const
{
    return nullptr;
}

void PropertyStructStatic::registerSchemaType(const char*)
{
}

void PropertyStructStatic::adoptDeclaredMembers(const PropertyStructSchema* s)
{
    // Inherited fields are left out because each class adopts its own with its own schema. The
    // accessors yield addresses of data members, so those must be constructed before this runs.
    for (const PropertyStructSchema::Entry& entry : s->declaredFields())
        entry.accessor(this)->setParent(this);
}
