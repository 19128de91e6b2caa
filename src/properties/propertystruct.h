#pragma once

#include "core/error.h"
#include "properties/property.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <functional>

/// A record of named member properties. Generic code reaches the members only through
/// memberNames, member and forEachMember.
class PropertyStruct : public Property
{
    Q_DECLARE_TR_FUNCTIONS(PropertyStruct)
public:
    using MemberCallback = std::function<void(const QString& name, Property* member)>;

    explicit PropertyStruct(GProject* project);
    ~PropertyStruct() override;

    void accept(PropertyVisitor* visitor) override;
    /// Same most-derived class and equal members; a member that is not comparable
    /// makes the struct unequal to everything, itself included.
    bool valueEquals(const Property& other) const override;

    virtual QStringList memberNames() const = 0;
    /// The member of that name, or null.
    virtual Property* member(const QString& name) const = 0;
    /// The same, for a reader that meets the members in their order: hint is where to look
    /// first, and is set to where the next member would be.
    virtual Property* memberInOrder(const QString& name, int& hint) const
    {
        Q_UNUSED(hint);
        return member(name);
    }
    /// Calls the callback once per member, in member order.
    virtual void forEachMember(const MemberCallback& callback) const = 0;

    /// The member of that name as a P. Throws ErrorDoesNotExist when there is none and
    /// ErrorTypeConflict when it is of another class.
    template<class P>
    P* typedMember(const QString& name) const
    {
        Property* m = member(name);
        if (!m)
            throw ErrorDoesNotExist(tr("requested undefined property '%1'").arg(name));
        P* typed = dynamic_cast<P*>(m);
        if (!typed)
            throw ErrorTypeConflict(tr("requested property '%1' has wrong type").arg(name));
        return typed;
    }
};
