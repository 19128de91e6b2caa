/*
 * Routes folder and concept nodes through visitTreeNode into the generic struct visit, so one
 * override there catches both; a translation bypasses it and goes straight to its members.
 */
#include "model/lexonpropertyvisitor.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/translation.h"

LexonPropertyVisitor::~LexonPropertyVisitor() = default;

void LexonPropertyVisitor::visitTreeNode(TreeNode* node)
{
    visit(static_cast<PropertyStruct*>(node));
}

void LexonPropertyVisitor::visitFolderNode(FolderNode* node)
{
    visitTreeNode(node);
}

void LexonPropertyVisitor::visitConceptNode(ConceptNode* node)
{
    visitTreeNode(node);
}

void LexonPropertyVisitor::visitTranslation(Translation* translation)
{
    translation->visitMembers(this);
}
