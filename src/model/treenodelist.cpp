#include "model/treenodelist.h"

TreeNodeList::TreeNodeList(GProject* project, bool sorted, const QString& itemTag)
    : PropertyListT<TreeNode>(project, sorted, itemTag)
{
}

TreeNodeList::~TreeNodeList() = default;

QString TreeNodeList::itemTagFor(const Property* item) const
{
    // Only tree nodes get into the list (the appends refuse anything else).
    return static_cast<const TreeNode*>(item)->itemTag();
}
