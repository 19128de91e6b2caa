#pragma once

#include "properties/propertylistt.h"
#include "properties/propertypresetcollection.h"

#include <QCoreApplication>

/// The project's list of preset collections: at most one collection per preset type,
/// each written under "<type>_list".
class PropertyPresetCollectionList : public PropertyListT<PropertyPresetCollection>
{
    Q_DECLARE_TR_FUNCTIONS(PropertyPresetCollectionList)
public:
    explicit PropertyPresetCollectionList(GProject* project);
    ~PropertyPresetCollectionList() override;

    QString itemTagFor(const Property* item) const override;

    using PropertyListT<PropertyPresetCollection>::appendWithoutUndo;
    /// A collection whose type is present but empty replaces it; one whose type holds
    /// presets already is refused with ErrorAlreadyExists.
    void appendWithoutUndo(Property* item) override;

    using PropertyListT<PropertyPresetCollection>::append;
    /// Undoable, with the same one-per-type rule as appendWithoutUndo.
    void append(PropertyPresetCollection* collection, const QString& undoText);

private:
    void makeRoomFor(const PropertyPresetCollection* collection);
};
