/*
 * Owns the member descriptions of a preset type and finds them by name. A list keeps the order of
 * insertion and a hash serves the lookups; both hold the same pointers, so they must change
 * together.
 */
#include "properties/propertydescriptionpreset.h"

#include "core/error.h"
#include "properties/propertydescriptionvisitor.h"

#include <QCoreApplication>

PropertyDescriptionPreset::PropertyDescriptionPreset(const QString& presetType, const QString& toolTip)
    : PropertyDescription(QString(), QString(), toolTip)
    , m_presetType(presetType)
{
}

PropertyDescriptionPreset::~PropertyDescriptionPreset()
{
    // Deletes through the list only; the hash holds the same pointers, and deleting through it too
    // would free them twice.
    qDeleteAll(m_memberDescriptions);
}

void PropertyDescriptionPreset::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

PropertyDescription* PropertyDescriptionPreset::memberDescription(const QString& memberName) const
{
    // QHash::value() gives a null pointer for an unknown name, which the test below turns into an
    // exception.
    PropertyDescription* d = m_index.value(memberName);
    if (!d)
        throw ErrorDoesNotExist(
            QCoreApplication::translate("PropertyDescription", "property '%1' does not exist in preset '%2'")
                .arg(memberName, m_presetType));
    return d;
}

// Runs before insertMember(), so a duplicate name throws while the caller's unique_ptr still owns
// the description.
void PropertyDescriptionPreset::checkNewMember(const QString& memberName) const
{
    if (m_index.contains(memberName))
        throw ErrorAlreadyExists(
            QCoreApplication::translate("PropertyDescription", "property '%1' already exists in preset '%2'")
                .arg(memberName, m_presetType));
}

void PropertyDescriptionPreset::insertMember(PropertyDescription* description)
{
    m_memberDescriptions.append(description);
    m_index.insert(description->name(), description);
}
