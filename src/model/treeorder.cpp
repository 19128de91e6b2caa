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
        if (parentA->isPluralizationFolderProperty()->value())
            return pluralCategoryNames().indexOf(keyA) < pluralCategoryNames().indexOf(keyB);
        return compareNames(keyA, keyB, mode) < 0;
    }
    return pathListLessThan(a->treePath(), b->treePath(), mode);
}
