/*
 * Builds package nodes on FolderNode and supplies their own item tag.
 */
#include "model/packagenode.h"

#include "model/itemtags.h"

PackageNode::PackageNode(GProject* project)
    : FolderNode(project)
{
}

PackageNode::~PackageNode() = default;

QString PackageNode::itemTag() const
{
    return ItemTags::packageNode();
}
