#pragma once

#include "properties/propertydescription.h"

#include <QHash>
#include <QList>
#include <memory>

/// Describes a preset type: its name (the key under which a project keeps the presets
/// of this type) and the descriptions of its members, which it owns.
class PropertyDescriptionPreset : public PropertyDescription
{
public:
    /// Name and label stay empty.
    PropertyDescriptionPreset(const QString& presetType, const QString& toolTip);
    ~PropertyDescriptionPreset() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    QString presetType() const { return m_presetType; }
    QList<PropertyDescription*> memberDescriptions() const { return m_memberDescriptions; }
    /// Throws ErrorDoesNotExist when no member of that name is described.
    PropertyDescription* memberDescription(const QString& name) const;
    /// Takes the description over. A name that is described already throws
    /// ErrorAlreadyExists and leaves the description with the caller.
    template<class D>
    D* addMemberDescription(std::unique_ptr<D>&& description)
    {
        checkNewMember(description->name());
        insertMember(description.get());
        return description.release();
    }

private:
    void checkNewMember(const QString& name) const;
    void insertMember(PropertyDescription* description);

    QString m_presetType;
    QList<PropertyDescription*> m_memberDescriptions;
    QHash<QString, PropertyDescription*> m_index;
};
