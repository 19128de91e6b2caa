#pragma once

#include "properties/propertylist.h"

/// A list that only gathers items owned by other lists: replaceItems never changes an
/// item's parent. Its inherited mutators would, so its users call replaceItems only.
class PropertyListWithoutParentHandling : public PropertyList
{
public:
    PropertyListWithoutParentHandling(GProject* project, bool sorted, const QString& itemTag);
    ~PropertyListWithoutParentHandling() override;

    /// Replaces the items unchanged and notifies once.
    void replaceItems(const Items& newItems);
};
