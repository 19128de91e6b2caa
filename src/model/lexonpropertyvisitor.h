#pragma once

#include "properties/propertyvisitordefault.h"

class ConceptNode;
class FolderNode;
class Translation;
class TreeNode;

/// The visitor base of the data model: one hook per node class. A hook that does not
/// end in the generic struct visit of its node stops the walk at that node.
class LexonPropertyVisitor : public PropertyVisitorDefault
{
public:
    ~LexonPropertyVisitor() override;

    /// Any tree node without a hook of its own; lets the node's members accept the visitor.
    virtual void visitTreeNode(TreeNode* node);
    /// Folders, file nodes and package nodes; calls visitTreeNode.
    virtual void visitFolderNode(FolderNode* node);
    /// Calls visitTreeNode.
    virtual void visitConceptNode(ConceptNode* node);
    /// Lets the translation's members accept the visitor (Translation::visitMembers).
    virtual void visitTranslation(Translation* translation);
    /// The model's visitors reach a translation itself through visitTranslation; their
    /// walk of its members, which none of them looks at, may see a copy.
    bool visitsValuesOnly() const override { return true; }
};
