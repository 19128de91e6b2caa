#pragma once

#include "core/observer.h"

#include <QList>

class Property;
class PropertyList;
class PropertyTreeViewModel;
class PropertyTreeViewRules;

/// One shown property of a PropertyTreeViewModel, with its shown children in groups: group 0
/// holds the single children, group i + 1 the elements of child list i. It follows those
/// lists, whatever its view rules have it observe, and its own property; a property or
/// list that is destroyed is dropped (its rows go) instead of being read again.
class PropertyTreeViewItem : public Observer
{
public:
    /// Builds the item and its whole subtree, and registers it with the model.
    PropertyTreeViewItem(PropertyTreeViewModel* model, PropertyTreeViewItem* parentItem, Property* property,
                         PropertyTreeViewRules* rules);
    ~PropertyTreeViewItem() override;

    PropertyTreeViewItem(const PropertyTreeViewItem&) = delete;
    PropertyTreeViewItem& operator=(const PropertyTreeViewItem&) = delete;

    Property* property() const { return m_property; }
    PropertyTreeViewItem* parentItem() const { return m_parentItem; }
    int childCount() const;
    PropertyTreeViewItem* childAt(int row) const;
    /// -1 when the item is not a child of this one.
    int rowOf(const PropertyTreeViewItem* child) const;

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

private:
    void synchronise(int listIndex);
    void removeGroup(int listIndex);
    int groupOffset(int group) const;

    PropertyTreeViewModel* m_model;
    PropertyTreeViewItem* m_parentItem;
    Property* m_property;
    QList<QList<PropertyTreeViewItem*>> m_childGroups;
    QList<PropertyList*> m_childLists;
    PropertyTreeViewRules* m_rules;
};
