#pragma once

#include <QList>
#include <QVariant>

class Observer;
class Property;

/// A view's rules for a property tree: what a PropertyTreeViewModel shows of it (children,
/// item data, editability).
class PropertyTreeViewRules
{
public:
    /// The properties shown under a property, in order; a PropertyList among them stands
    /// for its elements.
    virtual QList<Property*> children(Property* property) = 0;
    /// What the row of the property shows for an item role.
    virtual QVariant data(Property* property, int role) = 0;
    /// Registers the row's observer with whatever must refresh the property's row.
    virtual void observeProperty(Property* property, Observer* observer) = 0;
    /// Whether rows may be edited in the view.
    virtual bool isEditable() const { return false; }
    virtual ~PropertyTreeViewRules() = default;
};
