#pragma once

#include "properties/propertylistt.h"
#include "properties/propertypreset.h"

#include <QCoreApplication>

class PropertyDescriptionPreset;

/// The presets of one preset type in a project. Its undoable append keeps the names
/// unique and non-empty; readers fill it without undo and without those checks.
class PropertyPresetCollection : public PropertyListT<PropertyPreset>
{
    Q_DECLARE_TR_FUNCTIONS(PropertyPresetCollection)
public:
    PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* description);
    ~PropertyPresetCollection() override;

    void accept(PropertyVisitor* visitor) override;

    /// Refuses an unnamed preset and a name already present. The undo text defaults to
    /// "Add <type> <name>". A refused item stays the caller's.
    void append(Property* item, const QString& undoText) override;
    /// Like the typed list's: checks the class only (readers use it for stored presets).
    void append(QSharedPointer<Property> item, const QString& undoText) override;

    using PropertyList::remove;
    /// Undoable; one step per preset of that name. The undo text defaults to
    /// "Remove <type> <name>". Throws ErrorDoesNotExist when no preset has the name,
    /// and Error when a reference in the project still uses it.
    void remove(const QString& name, const QString& undoText);
    /// These refuse to take out a preset that a reference in the project still uses.
    void remove(Property* item, const QString& undoText) override;
    void removeAt(int index, const QString& undoText) override;
    void clear(const QString& undoText) override;

    bool contains(const QString& name) const;
    /// The first preset of that name; throws ErrorDoesNotExist when there is none.
    QSharedPointer<PropertyPreset> preset(const QString& name) const;
    QStringList presetNames() const;
    PropertyDescriptionPreset* description() const { return m_description; }
    QString presetType() const;

private:
    void checkNotReferenced(const Property* item) const;

    PropertyDescriptionPreset* m_description;
};
