#pragma once

#include "core/textutils.h"

#include <QStringList>

class TreeNode;

/// The plural categories a pluralization folder may hold, in the order the tree shows
/// them: "zero", "one", "few", "many", "other".
const QStringList& pluralCategoryNames();

/// The order of two nodes in the tree: siblings by their shown names (plural categories
/// by category order inside a pluralization folder), other nodes by their tree paths.
bool treeNodeLessThan(const TreeNode* a, const TreeNode* b, NameCompareMode mode);

/// The first of the children of one folder in that order (the earliest of equal ones); null
/// for none. Each shown name is read once. Throws what reading a shown name throws.
TreeNode* firstSibling(const QList<TreeNode*>& siblings, NameCompareMode mode);
