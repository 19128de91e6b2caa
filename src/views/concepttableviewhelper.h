#pragma once

#include "core/observer.h"
#include "properties/propertylist.h"
#include "views/concepttreeviewrules.h"

class FolderNode;

/// A list that refers to its items without being their parent: releasing it leaves every
/// item's parent as it was.
class PropertyListWithoutParentHandling : public PropertyList
{
public:
    PropertyListWithoutParentHandling(GProject* project, const QString& itemTag);
    ~PropertyListWithoutParentHandling() override;

    /// Replaces the items in one step, touching no item's parent, and notifies once.
    void replaceItemsKeepingParents(Items items);
};

/// What the flat ID list shows: every ID of the tree as one level of rows, labelled with its
/// full translation ID. Follows every folder's children and rebuilds its list of IDs once
/// per structural change (once per dispatch of a bulk operation's changes).
class ConceptTableViewHelper : public ConceptTreeViewRules, public Observer
{
public:
    explicit ConceptTableViewHelper(QSharedPointer<Project> project);
    ~ConceptTableViewHelper() override;

    QList<Property*> children(Property* property) override;
    virtual void rebuild();

    void observableChanged(Observable* observable) override;

    const PropertyListWithoutParentHandling* idList() const { return m_idList; }

private:
    void observeFolders(FolderNode* folder);
    void collectConcepts(FolderNode* folder, PropertyList::Items& into);

    PropertyListWithoutParentHandling* m_idList;
};
