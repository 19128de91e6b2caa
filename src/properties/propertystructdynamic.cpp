/*
 * Keeps run-time members in a map for lookup by name and in a parallel name list for order. The
 * constructor lets each description accept a PropertyStructFactory, which calls back into
 * addProperty, so checkNewMemberName runs before insertMember. Both containers must change
 * together, since forEachMember throws for a listed name that the map lacks.
 */
#include "properties/propertystructdynamic.h"

#include "properties/propertydescription.h"
#include "properties/propertystructfactory.h"

#include <typeinfo>

PropertyStructDynamic::PropertyStructDynamic(GProject* project, const QList<PropertyDescription*>& descriptions)
    : PropertyStruct(project)
{
    try {
        PropertyStructFactory factory(project, this);
        for (PropertyDescription* d : descriptions)
            d->accept(&factory);
    } catch (...) {
        // The destructor does not run for a struct that was never finished.
        deleteMembers();
        throw;
    }
}

PropertyStructDynamic::~PropertyStructDynamic()
{
    deleteMembers();
}

void PropertyStructDynamic::deleteMembers()
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        // Detached before deletion, so the member no longer has this struct as its parent when its
        // destructor runs.
        it.value()->setParent(nullptr);
        delete it.value();
    }
    m_members.clear();
    m_memberOrder.clear();
}

QStringList PropertyStructDynamic::memberNames() const
{
    return m_memberOrder;
}

Property* PropertyStructDynamic::member(const QString& name) const
{
    return m_members.value(name);
}

void PropertyStructDynamic::forEachMember(const MemberCallback& callback) const
{
    // Iterating over a copy keeps the loop valid when a callback adds a member; the new one is not
    // visited in this walk.
    const QStringList names = m_memberOrder;
    for (const QString& name : names) {
        Property* m = member(name);
        if (!m)
            throw ErrorDoesNotExist(tr("requested undefined property '%1'").arg(name));
        callback(name, m);
    }
}

void PropertyStructDynamic::checkNewMemberName(const QString& name) const
{
    if (m_members.contains(name))
        throw ErrorAlreadyExists(
            tr("property '%1' already exists in struct '%2'").arg(name, QString::fromLatin1(typeid(*this).name())));
}

void PropertyStructDynamic::insertMember(const QString& name, Property* member)
{
    // QMap::insert would replace the pointer of an existing name and lose the old member, so
    // callers check the name first.
    m_members.insert(name, member);
    m_memberOrder.append(name);
    member->setParent(this);
}
