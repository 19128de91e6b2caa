/*
 * Keeps the presets of one type in an unsorted list and guards its undoable changes. The raw
 * append checks class, name and uniqueness before passing the item on; remove, removeAt and clear
 * first ask whether a reference in the project still holds the preset. These checks run before the
 * base list is touched, so a refusal changes nothing. Lookups by name scan in list order.
 */
#include "properties/propertypresetcollection.h"

#include "properties/propertydescriptionpreset.h"
#include "properties/propertystring.h"
#include "properties/propertyvisitor.h"

#include <QCoreApplication>

PropertyPresetCollection::PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* description)
    : PropertyListT<PropertyPreset>(project, false, QStringLiteral("preset"))
    , m_description(description)
{
}

PropertyPresetCollection::~PropertyPresetCollection() = default;

void PropertyPresetCollection::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

QString PropertyPresetCollection::presetType() const
{
    return m_description ? m_description->presetType() : QString();
}

void PropertyPresetCollection::append(Property* item, const QString& undoText)
{
    auto* preset = dynamic_cast<PropertyPreset*>(item);
    if (!preset)
        throw ErrorTypeConflict(tr("cannot add property to list (expected item tag '%1'): wrong type").arg(itemTag()));
    const QString name = preset->name();
    if (name.isEmpty())
        throw Error(tr("cannot add unnamed property preset to collection '%1'").arg(presetType()));
    if (contains(name))
        throw ErrorAlreadyExists(tr("property preset '%1' already exists in '%2'").arg(name, presetType()));
    // For type "brush" and name "Red", an empty undo text becomes "Add brush Red".
    const QString text = undoText.isEmpty() ? QStringLiteral("Add %1 %2").arg(presetType(), name) : undoText;
    PropertyListT<PropertyPreset>::append(item, text);
}

void PropertyPresetCollection::append(QSharedPointer<Property> item, const QString& undoText)
{
    PropertyListT<PropertyPreset>::append(item, undoText);
}

void PropertyPresetCollection::remove(const QString& name, const QString& undoText)
{
    // Matches are gathered before anything is removed, because a removal during the scan would
    // shift the indexes. There can be several, since filling the list without undo does not check
    // for duplicates.
    QList<PropertyPreset*> matches;
    for (int i = 0; i < count(); ++i) {
        PropertyPreset* p = at(i);
        if (p->name() == name)
            matches.append(p);
    }
    if (matches.isEmpty())
        throw ErrorDoesNotExist(tr("property preset '%1' not found in '%2'").arg(name, presetType()));
    // Every match is checked before the first removal; otherwise a referenced second match would
    // throw with the first already gone.
    for (PropertyPreset* p : std::as_const(matches))
        checkNotReferenced(p);
    const QString text = undoText.isEmpty() ? QStringLiteral("Remove %1 %2").arg(presetType(), name) : undoText;
    // Calls the base directly, because the override would walk the project tree again for each
    // preset already checked.
    for (PropertyPreset* p : std::as_const(matches))
        PropertyList::remove(p, text);
}

void PropertyPresetCollection::remove(Property* item, const QString& undoText)
{
    checkNotReferenced(item);
    PropertyList::remove(item, undoText);
}

void PropertyPresetCollection::removeAt(int index, const QString& undoText)
{
    checkNotReferenced(PropertyList::at(index));
    PropertyList::removeAt(index, undoText);
}

void PropertyPresetCollection::clear(const QString& undoText)
{
    // One referenced preset refuses the whole clear.
    for (int i = 0; i < count(); ++i)
        checkNotReferenced(PropertyList::at(i));
    PropertyList::clear(undoText);
}

void PropertyPresetCollection::checkNotReferenced(const Property* item) const
{
    auto* preset = dynamic_cast<const PropertyPreset*>(item);
    // Null and items of another class pass, as only a preset can be the target of a reference.
    if (!preset)
        return;
    // A preset that is not in this list passes even if referenced, since removing it here takes
    // nothing out. This scan by address also spares the tree walk in that case.
    const bool held = std::any_of(m_items.cbegin(), m_items.cend(),
                                  [item](const QSharedPointer<Property>& p) { return p.data() == item; });
    if (held && preset->isReferenced())
        throw Error(
            tr("property preset '%1' is in use and cannot be removed from '%2'").arg(preset->name(), presetType()));
}

bool PropertyPresetCollection::contains(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        auto* p = dynamic_cast<PropertyPreset*>(PropertyList::at(i));
        if (p && p->name() == name)
            return true;
    }
    return false;
}

QSharedPointer<PropertyPreset> PropertyPresetCollection::preset(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        QSharedPointer<PropertyPreset> p = PropertyList::sharedAt(i).dynamicCast<PropertyPreset>();
        if (p && p->name() == name)
            return p;
    }
    throw ErrorDoesNotExist(tr("property preset '%1' not found in '%2'").arg(name, presetType()));
}

QStringList PropertyPresetCollection::presetNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        auto* p = dynamic_cast<PropertyPreset*>(PropertyList::at(i));
        // An item of another class yields an empty name instead of being skipped, so the position
        // in the result equals the index in the list.
        names.append(p ? p->name() : QString());
    }
    return names;
}
