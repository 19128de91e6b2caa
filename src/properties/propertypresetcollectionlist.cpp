/*
 * Holds preset collections and makes room before an append, so that an empty collection of the
 * same type gives way and a filled one causes a refusal. Both appends shown here go through
 * makeRoomFor first and then call the base list.
 */
#include "properties/propertypresetcollectionlist.h"

#include "properties/propertydescriptionpreset.h"

PropertyPresetCollectionList::PropertyPresetCollectionList(GProject* project)
    : PropertyListT<PropertyPresetCollection>(project, false, QStringLiteral("item"))
{
}

PropertyPresetCollectionList::~PropertyPresetCollectionList() = default;

QString PropertyPresetCollectionList::itemTagFor(const Property* item) const
{
    auto* collection = dynamic_cast<const PropertyPresetCollection*>(item);
    // A collection of type "brush" gets "brush_list"; an item that is no collection gets just
    // "_list".
    return (collection ? collection->presetType() : QString()) + QStringLiteral("_list");
}

void PropertyPresetCollectionList::appendWithoutUndo(Property* item)
{
    auto* collection = dynamic_cast<PropertyPresetCollection*>(item);
    if (!collection)
        throw ErrorTypeConflict(tr("cannot add property to list (expected item tag '%1'): wrong type").arg(itemTag()));
    // Has to run before the append, since afterwards it would find the new collection itself and
    // refuse it.
    makeRoomFor(collection);
    PropertyList::appendWithoutUndo(item);
}

void PropertyPresetCollectionList::append(PropertyPresetCollection* collection, const QString& undoText)
{
    makeRoomFor(collection);
    PropertyList::append(static_cast<Property*>(collection), undoText);
}

void PropertyPresetCollectionList::makeRoomFor(const PropertyPresetCollection* collection)
{
    const QString type = collection->presetType();
    QList<int> emptyOnes;
    for (int i = 0; i < count(); ++i) {
        auto* existing = dynamic_cast<PropertyPresetCollection*>(PropertyList::at(i));
        if (!existing || existing->presetType() != type)
            continue;
        if (existing == collection || !existing->isEmpty())
            throw ErrorAlreadyExists(tr("preset collection of type '%1' already exists").arg(type));
        // Indexes are stored in rising order and removed from the back: with 1 and 3, taking out 3
        // first leaves 1 valid.
        emptyOnes.append(i);
    }
    // Checked first, so a refusal leaves the list as it was.
    for (int k = int(emptyOnes.size()) - 1; k >= 0; --k)
        removeAtWithoutUndo(emptyOnes[k]);
}
