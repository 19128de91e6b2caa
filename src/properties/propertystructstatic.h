#pragma once

#include "properties/propertystruct.h"
#include "properties/propertystructschema.h"

/// A struct whose members are data members of the class, declared once per class in
/// its PropertyStructSchema. A class provides a static schema() built on first use
/// from field() entries with its base class's schema() as base, returns it from
/// schemaVirtual(), and after constructing its members calls adoptDeclaredMembers().
class PropertyStructStatic : public PropertyStruct
{
public:
    explicit PropertyStructStatic(GProject* project);
    ~PropertyStructStatic() override;

    QStringList memberNames() const override;
    Property* member(const QString& name) const override;
    Property* memberInOrder(const QString& name, int& hint) const override;
    void forEachMember(const MemberCallback& callback) const override;

    virtual const PropertyStructSchema* schemaVirtual() const = 0;
    /// The process-wide instance holding the class's defaults, or null.
    virtual const PropertyStructStatic* defaultPrototype() const;

    const PropertyStructSchema* schema() const { return schemaVirtual(); }

    /// Called by the model before it creates a class's default prototype; does nothing.
    static void registerSchemaType(const char* typeName);

protected:
    /// Makes this struct the parent of the members that the given schema declares itself.
    void adoptDeclaredMembers(const PropertyStructSchema* schema);
};

/// A schema entry for the data member `member` of class S under name.
template<class S, class P>
PropertyStructSchema::Entry field(P S::*member, const QString& name, PropertyFieldFlags flags = {})
{
    return PropertyStructSchema::Entry{
        name, flags, [member](PropertyStructStatic* s) -> Property* { return &(static_cast<S*>(s)->*member); }};
}
