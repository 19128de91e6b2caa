/*
 * Resolves one kind of conflict on its own: an ID that is also the prefix of plural forms, as a.b
 * beside a.b.one and a.b.few, moves to a.b.other. The analysis comes first and only fills members
 * with the groups found in the tree and in the load. Then the tree's nodes are turned into folders
 * and the loaded groups are handed to the buffer to be extended likewise. One conflict of another
 * shape sends the whole load to the base class instead.
 */
#include "model/treeconflicthandlerrails.h"

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translationbuffer.h"
#include "properties/gundomacroguard.h"

#include <algorithm>

namespace {

// The categories of rails plural keys; "two" is deliberately not among them, so that
// the analysis agrees with the categories pluralization folders are recognised by.
const QStringList& railsPluralCategories()
{
    static const QStringList categories{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"),
                                        QStringLiteral("many"), QStringLiteral("other")};
    return categories;
}

constexpr int maxSubKeys = 8;

void splitPaths(const QList<QStringList>& paths, QSet<QStringList>& full, QSet<QStringList>& prefixes)
{
    for (const QStringList& path : paths) {
        full.insert(path);
        // The path a.b.c gives the prefixes a and a.b. The full path is left out, or each ID would
        // conflict with itself.
        for (qsizetype k = 1; k < path.size(); ++k)
            prefixes.insert(path.mid(0, k));
    }
}

} // namespace

TreeConflictHandlerRails::TreeConflictHandlerRails(IErrorReporter* errorReporter)
    : TreeConflictHandler(errorReporter)
{
}

TreeConflictHandlerRails::~TreeConflictHandlerRails() = default;

bool TreeConflictHandlerRails::handleConflicts(Project* project, TranslationBuffer* buffer, bool reloadAll)
{
    QList<QStringList> existing;
    if (!reloadAll)
        existing = CollectNodesVisitor(project->folderNode()).conceptTreePaths();
    analyseConflicts(existing, buffer->distinctIdPaths());
    // Nothing has been converted at this point, so the base class sees the tree and the buffer as
    // they came.
    if (m_otherConflicts)
        return TreeConflictHandler::handleConflicts(project, buffer, reloadAll);
    convertPluralizationIds(project, buffer);
    return true;
}

void TreeConflictHandlerRails::analyseConflicts(const QList<QStringList>& existing, const QList<QStringList>& loaded)
{
    QSet<QStringList> existingFull;
    QSet<QStringList> existingPrefixes;
    QSet<QStringList> loadedFull;
    QSet<QStringList> loadedPrefixes;
    splitPaths(existing, existingFull, existingPrefixes);
    splitPaths(loaded, loadedFull, loadedPrefixes);
    // Prefixes of both sides count for each side: a.b in the tree conflicts with a loaded a.b.one.
    // An ID that both sides hold lands in both groups and is converted in both places.
    const QSet<QStringList> allPrefixes = existingPrefixes + loadedPrefixes;
    const QList<QStringList> allPaths = (existingFull + loadedFull).values();
    bool conflict = false;
    m_loadedGroups = analyseIds(allPrefixes, allPaths, loadedFull, conflict);
    m_existingGroups = analyseIds(allPrefixes, allPaths, existingFull, conflict);
    if (conflict)
        m_otherConflicts = true;
}

QList<QStringList> TreeConflictHandlerRails::analyseIds(const QSet<QStringList>& allPrefixes,
                                                        const QList<QStringList>& allPaths,
                                                        const QSet<QStringList>& fullPaths, bool& conflict) const
{
    QList<QStringList> candidates;
    for (const QStringList& path : fullPaths) {
        if (allPrefixes.contains(path))
            candidates.append(path);
    }
    for (const QStringList& candidate : std::as_const(candidates)) {
        if (!isPluralizationGroup(candidate, allPaths)) {
            conflict = true;
            // One candidate that is no plural group is enough to give up the list, as the caller
            // then converts nothing.
            return {};
        }
    }
    // The candidates come from a hash set, whose order is arbitrary; sorting makes the conversion
    // run in a fixed order.
    std::sort(candidates.begin(), candidates.end(), stringListLessThan);
    return candidates;
}

// Judges a group by the keys right below it: "one" and "few" make a plural group, and so does
// "other" alone, but "one" alone or "one" with "two" does not. Further keys such as "title" do no
// harm beside two categories, up to maxSubKeys keys in all. Any path two or more levels below the
// group rules it out.
bool TreeConflictHandlerRails::isPluralizationGroup(const QStringList& group, const QList<QStringList>& paths)
{
    QStringList subKeys;
    for (const QStringList& path : paths) {
        if (!stringListStartsWith(path, group) || path.size() == group.size())
            continue;
        if (path.size() > group.size() + 1)
            return false;
        subKeys.append(path.last());
        if (subKeys.size() > maxSubKeys)
            return false;
    }
    bool result = subKeys.size() == 1 && subKeys.first() == QLatin1String("other");
    const auto categoryCount = std::count_if(subKeys.cbegin(), subKeys.cend(),
                                             [](const QString& key) { return railsPluralCategories().contains(key); });
    if (categoryCount > 1)
        result = true;
    return result;
}

void TreeConflictHandlerRails::convertPluralizationIds(Project* project, TranslationBuffer* buffer)
{
    GUndoMacroGuard guard(project->undoStack(), tr("Convert pluralization IDs"), true);
    const QString other = QStringLiteral("other");
    for (const QStringList& group : std::as_const(m_existingGroups)) {
        // A stored path that reaches no folder leaves its group alone.
        auto* parent = dynamic_cast<FolderNode*>(project->folderNode()->findByPath(group.mid(0, group.size() - 1)));
        if (!parent)
            continue;
        TreeNodeList* children = parent->children();
        int index = -1;
        // Keeps the node alive between its removal from the parent and its append to the new
        // folder.
        QSharedPointer<TreeNode> conceptNode;
        for (int i = 0; i < children->count(); ++i) {
            QSharedPointer<TreeNode> child = children->sharedNodeAt(i);
            if (child->name() == group.last()) {
                index = i;
                conceptNode = child;
                break;
            }
        }
        // A child of that name that is a folder is left as it is; only an ID can become the
        // "other" form.
        if (!conceptNode || !conceptNode->isConcept())
            continue;
        // Taken out first, so that the parent does not hold the ID and the folder under one name.
        children->removeAt(index, QStringLiteral("remove pluralization conceptNode"));
        auto* folder = new FolderNode(project);
        folder->setName(group.last(), tr("set folder name"));
        folder->setTreePath(group, tr("set folder path"));
        children->append(static_cast<TreeNode*>(folder), tr("add pluralization folder"));
        conceptNode->setName(other, QStringLiteral("set conceptNode name"));
        // Name and tree path are set separately and must agree: for the group a.b the folder has
        // the path a.b, and the node, now named "other", has a.b.other.
        conceptNode->setTreePath(QStringList(group) << other, tr("set folder path"));
        folder->children()->append(conceptNode, tr("add pluralization id"));
    }
    // Runs also when groups of the tree were skipped above, since the loaded IDs are still in the
    // buffer and not in the tree.
    buffer->extendIdPaths(m_loadedGroups, other);
}
