/*
 * Compares nodes the way the tree shows them and picks the first of a group in one pass, without
 * sorting. Nodes of the same folder are compared by a sibling key, or by its category position in
 * a pluralization folder; all others by stored tree path.
 */
#include "model/treeorder.h"

#include "core/textutils.h"
#include "model/conceptdisplayname.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"

const QStringList& pluralCategoryNames()
{
    static const QStringList names{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"),
                                   QStringLiteral("many"), QStringLiteral("other")};
    return names;
}

namespace {

QString siblingKey(const TreeNode* node)
{
    // A concept is ordered by its display name, which can differ from the name that sortKey
    // returns.
    if (node->isConcept())
        return const_cast<ConceptNode*>(static_cast<const ConceptNode*>(node))
            ->conceptDisplayNameProperty()
            ->currentValue();
    return node->sortKey();
}

} // namespace

bool treeNodeLessThan(const TreeNode* a, const TreeNode* b, NameCompareMode mode)
{
    FolderNode* parentA = a->parentFolder();
    FolderNode* parentB = b->parentFolder();
    if (parentA && parentA == parentB) {
        const QString keyA = siblingKey(a);
        const QString keyB = siblingKey(b);
        // Position decides, not spelling: "one" (1) comes before "few" (2). A key outside the list
        // gets -1 and so sorts before "zero".
        if (parentA->isPluralizationFolderProperty()->value())
            return pluralCategoryNames().indexOf(keyA) < pluralCategoryNames().indexOf(keyB);
        return compareNames(keyA, keyB, mode) < 0;
    }
    return pathListLessThan(a->treePath(), b->treePath(), mode);
}

TreeNode* firstSibling(const QList<TreeNode*>& siblings, NameCompareMode mode)
{
    if (siblings.isEmpty())
        return nullptr;
    FolderNode* parent = siblings.first()->parentFolder();
    // Without a parent folder there are no sibling keys to compare, so treeNodeLessThan falls back
    // to tree paths.
    if (!parent) {
        TreeNode* first = siblings.first();
        for (TreeNode* node : siblings) {
            if (treeNodeLessThan(node, first, mode))
                first = node;
        }
        return first;
    }
    // Read from the first node's parent alone, so the nodes passed in must all be children of that
    // folder.
    const bool plural = parent->isPluralizationFolderProperty()->value();
    TreeNode* first = siblings.first();
    QString firstKey = siblingKey(first);
    for (qsizetype i = 1; i < siblings.size(); ++i) {
        TreeNode* node = siblings.at(i);
        QString key = siblingKey(node);
        const bool less = plural ? pluralCategoryNames().indexOf(key) < pluralCategoryNames().indexOf(firstKey)
                                 : compareNames(key, firstKey, mode) < 0;
        if (less) {
            first = node;
            firstKey = std::move(key);
        }
    }
    return first;
}
