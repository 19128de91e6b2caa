#pragma once

#include "core/observer.h"

#include <QList>

class Property;
class PropertyList;
class PropertyTreeViewModel;
class PropertyTreeViewRules;

/// One shown property of a PropertyTreeViewModel, with its shown children in groups: group 0
/// holds the single children, group i + 1 the elements of child list i. The children are
/// made when first asked for (a view asks for the rows of what it shows), so a large tree
/// costs only its shown part. From then on the item follows those lists; always whatever
/// its view rules have it observe, and its own property. A property or list that is
/// destroyed is dropped (its rows go) instead of being read again.
class PropertyTreeViewItem : public Observer
{
public:
    /// Builds the item (not its children) and registers it with the model.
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
    /// Makes the child items unless they are there.
    void ensureChildren() const;

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

private:
    void synchronise(int listIndex);
    void removeGroup(int listIndex);
    int groupOffset(int group) const;
    void buildChildren();

    PropertyTreeViewModel* m_model;
    PropertyTreeViewItem* m_parentItem;
    Property* m_property;
    QList<QList<PropertyTreeViewItem*>> m_childGroups;
    QList<PropertyList*> m_childLists;
    PropertyTreeViewRules* m_rules;
    bool m_childrenBuilt = false;
    /// Where this item last stood in its group: rows of long lists are found without a search.
    mutable qsizetype m_indexHint = 0;
};
