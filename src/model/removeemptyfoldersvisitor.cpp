/*
 * Visits the folder's contents first, then drops those direct children the visit has left empty.
 */
#include "model/removeemptyfoldersvisitor.h"

#include "model/foldernode.h"

#include <QObject>

RemoveEmptyFoldersVisitor::RemoveEmptyFoldersVisitor() = default;
RemoveEmptyFoldersVisitor::~RemoveEmptyFoldersVisitor() = default;

void RemoveEmptyFoldersVisitor::visitFolderNode(FolderNode* node)
{
    LexonPropertyVisitor::visitFolderNode(node);
    TreeNodeList* children = node->children();
    // Runs backwards because removeAt shifts later children down: going forwards, removing child 0
    // would skip the old child 1.
    for (int i = children->count() - 1; i >= 0; --i) {
        auto* child = dynamic_cast<FolderNode*>(children->PropertyList::at(i));
        if (child && child->children()->isEmpty() && !child->isFile() && !child->isPackage())
            children->removeAt(i, tr("remove empty folder"));
    }
}
