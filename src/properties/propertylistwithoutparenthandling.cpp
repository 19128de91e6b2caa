/*
 * Assigns the item list directly instead of through setItems, which makes parents follow, and
 * empties it on destruction so the base destructor finds no items to act on.
 */
#include "properties/propertylistwithoutparenthandling.h"

PropertyListWithoutParentHandling::PropertyListWithoutParentHandling(GProject* project, bool sorted,
                                                                     const QString& itemTag)
    : PropertyList(project, sorted, itemTag)
{
}

PropertyListWithoutParentHandling::~PropertyListWithoutParentHandling()
{
    // The items belong to other lists; leave their parents alone.
    m_items.clear();
}

void PropertyListWithoutParentHandling::replaceItems(const Items& newItems)
{
    m_items = newItems;
    notifyChanged();
}
