#pragma once

#include "properties/propertystruct.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QStringList>
#include <memory>

class PropertyDescription;

/// A struct whose members are added by name at run time; it owns them. Members keep
/// the order in which they were added.
class PropertyStructDynamic : public PropertyStruct
{
    Q_DECLARE_TR_FUNCTIONS(PropertyStructDynamic)
public:
    /// One default-valued member per description, in list order. The descriptions stay
    /// the caller's and must outlive the struct.
    explicit PropertyStructDynamic(GProject* project,
                                   const QList<PropertyDescription*>& descriptions = QList<PropertyDescription*>());
    ~PropertyStructDynamic() override;

    QStringList memberNames() const override;
    Property* member(const QString& name) const override;
    /// Walks the names as they were at the start. Throws ErrorDoesNotExist when a
    /// listed name has no member.
    void forEachMember(const MemberCallback& callback) const override;

    /// Takes the member over. A name that is present already throws ErrorAlreadyExists
    /// and leaves the member with the caller.
    template<class P>
    P* addProperty(const QString& name, std::unique_ptr<P>&& member)
    {
        checkNewMemberName(name);
        insertMember(name, member.get());
        return member.release();
    }

protected:
    void checkNewMemberName(const QString& name) const;
    void insertMember(const QString& name, Property* member);

private:
    void deleteMembers();

    QStringList m_memberOrder;
    QMap<QString, Property*> m_members;
};
