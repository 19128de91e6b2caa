/*
 * Folder behaviour under the file node's own item tag; the content handling is FolderNode's.
 */
#include "model/filenode.h"

#include "model/itemtags.h"

FileNode::FileNode(GProject* project)
    : FolderNode(project)
{
}

FileNode::~FileNode() = default;

QString FileNode::itemTag() const
{
    return ItemTags::fileNode();
}
