#pragma once

#include "model/treenode.h"
#include "properties/propertylistt.h"

/// A folder's children. Each child is written under its own kind's element name; the
/// stored tag "item" appears only in the list's error messages.
class TreeNodeList : public PropertyListT<TreeNode>
{
public:
    explicit TreeNodeList(GProject* project, bool sorted = true, const QString& itemTag = QStringLiteral("item"));
    ~TreeNodeList() override;

    QString itemTagFor(const Property* item) const override;

    /// Throws ErrorTypeConflict when item index is not a tree node.
    QSharedPointer<TreeNode> sharedNodeAt(int index) const { return sharedAt(index); }
};
