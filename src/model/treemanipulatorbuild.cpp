// The whole-tree conversions of TreeManipulator: flattening folders into flat IDs and
// building folders back from them.

#include "core/error.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/createfolderpathvisitor.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/idconflictsets.h"
#include "model/iframeworkinfo.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translationbuffer.h"
#include "model/treemanipulator.h"
#include "properties/gundomacroguard.h"

#include <QDir>
#include <QHash>
#include <QObject>
#include <QSet>
#include <algorithm>

// Converts the ID tree in both directions. Flattening renames each concept to its path below a top
// node and moves it there; building splits such names at the delimiter and puts the concepts into
// folders made from the parts. Each direction first runs a const check, so a refusal comes before
// the first change, and then makes its moves inside one undo macro. The framework's file mode
// decides which nodes count as top nodes, and both conversions work through them one at a time.
QList<FolderNode*> TreeManipulator::topNodes() const
{
    QList<FolderNode*> result;
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const bool perFile = info && info->fileMode() == FileMode::LanguageDir;
    for (PackageNode* package : m_project->packageNodes()) {
        if (!package)
            continue;
        // In the per-file mode the file nodes directly below a package take the package's place;
        // its other children are passed over.
        if (!perFile) {
            result.append(package);
            continue;
        }
        const TreeNodeList* children = package->children();
        for (int i = 0; i < children->count(); ++i) {
            if (auto* file = dynamic_cast<FileNode*>(children->PropertyList::at(i)))
                result.append(file);
        }
    }
    return result;
}

LexonError TreeManipulator::checkTreeFlattenable() const
{
    const QString d = delimiter();
    QStringList clashes;
    for (FolderNode* top : topNodes()) {
        // Every concept below a top node gets its path below the top node joined as name;
        // two equal names would make one of them unreachable.
        QHash<QString, int> seen;
        const QList<ConceptNode*> concepts = CollectNodesVisitor(top).conceptNodes();
        const QStringList base = top->treePath();
        for (const ConceptNode* conceptNode : concepts) {
            // Dropping the top node's own path leaves the part that becomes the name. With
            // delimiter ".", base {"pkg"} and path {"pkg", "a", "b"} this gives "a.b", which
            // clashes with a concept already named "a.b" directly below "pkg".
            const QString flatName = conceptNode->treePath().mid(base.size()).join(d);
            // Testing for exactly 2 reports a name once, however many concepts share it.
            if (++seen[flatName] == 2)
                clashes.append(m_project->translationIdForPath(QStringList(base) << flatName, FullId));
        }
    }
    if (clashes.isEmpty())
        return LexonError::noError;
    std::sort(clashes.begin(), clashes.end());
    for (QString& line : clashes)
        line = QStringLiteral("  - ") + line;
    return LexonError(LexonErrorCode::InvalidId,
                      QStringLiteral("Cannot flatten the tree, several IDs would get the same name:\n\n%1"),
                      {clashes.join(QLatin1Char('\n'))});
}

LexonError TreeManipulator::flattenTree()
{
    const LexonError check = checkTreeFlattenable();
    if (check.isSet())
        return check;
    GUndoMacroGuard guard(m_project->undoStack(), tr("flatten tree"), true);
    for (FolderNode* top : topNodes())
        moveConceptsToTopLevel(top);
    // The moves take only concepts out, so the folders they emptied are still in the tree until
    // here.
    m_project->removeEmptyFolders();
    return LexonError::noError;
}

// Moves concepts only: a subfolder stays in its parent and gets its own turn, because the folder
// list is collected before the first move. The top node is skipped, as its direct concepts are
// already in place.
void TreeManipulator::moveConceptsToTopLevel(FolderNode* topNode)
{
    const QList<FolderNode*> folders = CollectNodesVisitor(topNode).folderNodes();
    const QStringList base = topNode->treePath();
    for (FolderNode* folder : folders) {
        if (folder == topNode)
            continue;
        TreeNodeList* children = folder->children();
        // Counting down keeps the indices still to be visited valid after removeAt.
        for (int i = children->count() - 1; i >= 0; --i) {
            // This shared pointer keeps the node alive between its removal from the folder and its
            // insertion at the top.
            QSharedPointer<TreeNode> child = children->sharedNodeAt(i);
            auto* conceptNode = dynamic_cast<ConceptNode*>(child.data());
            if (!conceptNode)
                continue;
            // The ID is formed from the stored tree path, so it has to be read before setTreePath
            // shortens that path.
            const QString flatName = conceptNode->translationId(WithoutPackageAndFile);
            conceptNode->setName(flatName, tr("extend name"));
            conceptNode->setTreePath(QStringList(base) << flatName, tr("shorten tree path"));
            children->removeAt(i, tr("remove conceptNode from folder"));
            topNode->children()->append(child, tr("insert conceptNode at top level"));
        }
    }
}

LexonError TreeManipulator::checkTreeBuildable() const
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    // Length of a flat concept's path: package, file and name in the per-file mode, otherwise
    // package and name.
    const int flatLength = info && info->fileMode() == FileMode::LanguageDir ? 3 : 2;
    const QString d = delimiter();
    const QList<QStringList> paths = CollectNodesVisitor(m_project->folderNode()).conceptTreePaths();
    QList<QStringList> extended;
    extended.reserve(paths.size());
    for (const QStringList& stored : paths) {
        // Any other length is refused, so a tree that already has folders is not built further:
        // {"pkg", "home", "title"} has 3 segments where 2 are expected.
        if (stored.size() != flatLength)
            return LexonError(LexonErrorCode::Other, QStringLiteral("Invalid ID found: %1"),
                              {m_project->translationIdForPath(stored, FullId)});
        QStringList path = stored;
        // The flat name gives way to its segments: with delimiter ".", {"pkg", "home.title"}
        // becomes {"pkg", "home", "title"}. The later checks need this extended form.
        const QString flatName = path.takeLast();
        path.append(treePathFromId(flatName, true));
        if (path.isEmpty() || path.first().isEmpty() || path.last().isEmpty())
            return LexonError(LexonErrorCode::InvalidId, QStringLiteral("ID may not start/end with '%1': %2"),
                              {d, flatName});
        if (std::any_of(path.cbegin(), path.cend(), [](const QString& s) { return s.isEmpty(); }))
            return LexonError(LexonErrorCode::InvalidId, QStringLiteral("ID may not contain two consecutive '%1': %2"),
                              {d, flatName});
        extended.append(path);
    }
    if (const QString report = findIdConflicts(extended); !report.isEmpty())
        return LexonError(LexonErrorCode::InvalidId, QStringLiteral("Conflicting translation IDs:\n\n") + report,
                          {QString(), QString()});
    return LexonError::noError;
}

// Returns one line for each conflicting ID, or an empty string when the paths fit together. A
// conflict is an ID that is a text and also a folder of others, such as "home" beside
// "home.title", shown as "home / home.*". The buffer only serves to name the files involved; with
// null the lines come without them.
QString TreeManipulator::findIdConflicts(const QList<QStringList>& paths, const TranslationBuffer* buffer) const
{
    IdConflictSets sets(m_project);
    if (sets.add(paths))
        return QString();
    const QStringList conflicts = sets.conflicts();
    // The files that hold each ID, as a text or as a folder of others, in the order read.
    QHash<QString, QStringList> files;
    if (buffer) {
        const QSet<QString> conflicting(conflicts.cbegin(), conflicts.cend());
        for (const BufferedTranslationUrl* entry : buffer->sortedEntries()) {
            for (const BufferedTranslation& record : entry->translations) {
                const QStringList path = idPathSegments(record);
                // Every prefix is looked up, not just the whole path, so a file that holds only
                // "home.title" is also named for the conflict on "home".
                for (qsizetype k = 1; k <= path.size(); ++k) {
                    const QString id = m_project->translationIdForPath(path.mid(0, k), FullId);
                    if (!conflicting.contains(id))
                        continue;
                    // A record without a file of its own is attributed to the path of its entry.
                    const QString file = QDir::toNativeSeparators(
                        Error::shownPath(record.file().isEmpty() ? entry->path : record.file()));
                    QStringList& names = files[id];
                    // Many records of one file can lie below the same ID; the file is still named
                    // once.
                    if (!names.contains(file))
                        names.append(file);
                }
            }
        }
    }
    QStringList lines;
    lines.reserve(conflicts.size());
    for (const QString& id : conflicts) {
        QString line = QStringLiteral("  - %1 / %2").arg(id, id + QStringLiteral(".*"));
        if (const QStringList names = files.value(id); !names.isEmpty())
            line += QStringLiteral(" (in %1)").arg(names.join(QStringLiteral(", ")));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// Passing the check does not guarantee success, since creating a folder or finding the name taken
// can still fail during the moves. The first such error ends the loop and is returned after the
// revert.
LexonError TreeManipulator::buildTree()
{
    const LexonError check = checkTreeBuildable();
    if (check.isSet())
        return check;
    GUndoMacroGuard guard(m_project->undoStack(), tr("build tree"), true);
    LexonError result = LexonError::noError;
    for (FolderNode* top : topNodes()) {
        result = moveConceptsIntoTree(top);
        if (result.isSet()) {
            // Half-built trees are not left behind: the moves made so far go with the step.
            guard.revert();
            break;
        }
    }
    return result;
}

// Works in two passes: concepts to be split are first taken out of the top list, then inserted in
// their folders. Creating folders can add to that same top list, which would upset an index loop
// still running over it. An error return leaves the remaining concepts detached, so the caller has
// to revert the undo macro, as buildTree does.
LexonError TreeManipulator::moveConceptsIntoTree(FolderNode* topNode)
{
    const QString d = delimiter();
    TreeNodeList* topChildren = topNode->children();
    QList<QSharedPointer<TreeNode>> work;
    for (int i = topChildren->count() - 1; i >= 0; --i) {
        QSharedPointer<TreeNode> child = topChildren->sharedNodeAt(i);
        // The test for an empty delimiter is needed because every string contains the empty
        // string. Names without the delimiter stay at the top level unchanged.
        if (!child->isConcept() || d.isEmpty() || !child->name().contains(d))
            continue;
        topChildren->removeAt(i, tr("remove conceptNode from top level"));
        work.append(child);
    }
    for (const QSharedPointer<TreeNode>& conceptNode : std::as_const(work)) {
        const QString name = conceptNode->name();
        const LexonError separators = checkIdSeparators(name);
        if (separators.isSet())
            return separators;
        // For top path {"pkg"} and name "home.title", newPath becomes {"pkg", "home", "title"},
        // folderPath {"pkg", "home"} and newName "title".
        QStringList newPath = topNode->treePath();
        newPath.append(treePathFromId(name, true));
        QStringList folderPath = newPath;
        const QString newName = folderPath.takeLast();
        const FolderPathResult folder = createFolderPath(m_project, folderPath, newName);
        if (!folder.folder)
            return folder.error;
        // An existing child of either kind, concept or folder, blocks the name. The ID reported is
        // still the flat one, because the stored path changes only further down.
        if (folder.folder->findChild(newName)) {
            const QString id = m_project->translationIdForPath(conceptNode->treePath(), PackageWhenSeveral);
            return LexonError(LexonErrorCode::InvalidId, QStringLiteral("Conflicting translation IDs: %2"),
                              {id + QStringLiteral(".*"), id});
        }
        // Name and path are final before the node enters the folder's list, since its sort key is
        // its name.
        conceptNode->setName(newName, tr("shorten name"));
        conceptNode->setTreePath(newPath, tr("extend tree path"));
        folder.folder->children()->append(conceptNode, tr("insert conceptNode in folder"));
    }
    return LexonError::noError;
}
