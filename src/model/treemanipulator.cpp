/*
 * Turns IDs into tree paths and adds, renames, removes and copies the nodes found there. A path is
 * a list of names with the package first; lookups walk it down from the project's root folder.
 * Adding and renaming run their checks before the first change and hand a refusal back as a
 * LexonError, then do their steps inside one undo macro. Nodes still outside the tree are prepared
 * without undo, and the undoable append to a folder's children brings them in complete. Where
 * names hold gettext messages, two IDs clash when msgid and context agree, so adding, renaming and
 * copying compare messages as well as names.
 */
#include "model/treemanipulator.h"

#include "core/glogstream.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/createemptytranslationsvisitor.h"
#include "model/createfolderpathvisitor.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/frameworkfileformat.h"
#include "model/inodetextcodec.h"
#include "model/iframeworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationorigin.h"
#include "properties/gundomacroguard.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QSet>

#include <functional>

TreeManipulator::TreeManipulator(Project* project)
    : m_project(project)
{
}

TreeManipulator::TreeManipulator(const QSharedPointer<Project>& project)
    : m_project(project.data())
{
}

bool TreeManipulator::hasNestedKeys() const
{
    // A format the framework does not define splits nothing: IDs stay whole.
    const FrameworkFileFormat* format = m_project->fileFormat();
    return format && format->nestedKeys();
}

// Empty without framework info. Callers take an empty delimiter as "do not split", so they must
// test for it before they search with it.
QString TreeManipulator::delimiter() const
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    return info ? info->delimiter() : QString();
}

ConceptNode* TreeManipulator::findConcept(const QStringList& path) const
{
    // The cast turns a folder at the path into null, so null means "no ID here" and not "nothing
    // here".
    return dynamic_cast<ConceptNode*>(m_project->folderNode()->findByPath(path));
}

void TreeManipulator::createEmptyTranslations(ConceptNode* conceptNode)
{
    ::createEmptyTranslations(m_project, conceptNode);
}

void TreeManipulator::removeTranslationsForLanguage(const QString& languageCode)
{
    m_project->removeTranslationsForLanguage(languageCode);
}

LexonError TreeManipulator::checkIdSeparators(const QString& id) const
{
    const QString d = delimiter();
    // An empty delimiter splits nothing, so there is nothing to check; a substring test
    // would otherwise reject every ID.
    if (d.isEmpty())
        return LexonError::noError;
    // With "." as delimiter, ".a" and "a." stop here, while "a..b" passes and is caught by the
    // next test. Each of them would give an empty segment when split. An empty ID passes both
    // tests.
    if (id.startsWith(d) || id.endsWith(d))
        return LexonError(LexonErrorCode::InvalidId, QStringLiteral("ID may not start/end with '%1': %2"), {d, id});
    if (id.contains(d + d))
        return LexonError(LexonErrorCode::InvalidId, QStringLiteral("ID may not contain two consecutive '%1': %2"),
                          {d, id});
    return LexonError::noError;
}

// With "." as delimiter and nested keys, "main:home.title" becomes main, home, title; without
// nested keys it becomes main, home.title. In LanguageDir mode with "/" as namespace delimiter,
// "main:common/home.title" becomes main, common, home, title. An empty ID gives an empty path.
QStringList TreeManipulator::treePathFromId(const QString& id, bool withoutPackage) const
{
    QStringList path;
    if (id.isEmpty())
        return path;
    QString rest = id;
    if (!withoutPackage) {
        // The first colon ends the package, so later colons stay part of the key. An ID without a
        // colon comes back as one segment, and the delimiter is not applied to it.
        const qsizetype colon = id.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return {id};
        path.append(id.left(colon));
        rest = id.mid(colon + 1);
        const IFrameworkInfo* info = m_project->frameworkInfo();
        if (info && info->fileMode() == FileMode::LanguageDir) {
            const QString ns = info->namespaceDelimiter();
            const qsizetype at = ns.isEmpty() ? -1 : rest.indexOf(ns);
            // Without a namespace delimiter in it, the whole remainder is one segment under the
            // package and is not split into keys, even when nested keys are on.
            if (at < 0) {
                path.append(rest);
                return path;
            }
            path.append(rest.left(at));
            rest = rest.mid(at + ns.size());
        }
    }
    const QString d = delimiter();
    if (hasNestedKeys() && !d.isEmpty())
        path.append(rest.split(d));
    else
        path.append(rest);
    return path;
}

// Walks down as far as the path exists. It can end in four ways: an ID stands where a folder is
// needed, the name is taken by a folder, by an ID or by another ID's message, the package is
// missing, or the name is free.
LexonError TreeManipulator::checkFolderPathAndName(const QStringList& folderPath, const QString& name) const
{
    FolderNode* folder = m_project->folderNode();
    for (qsizetype i = 0; i < folderPath.size(); ++i) {
        TreeNode* child = folder->findChild(folderPath.at(i));
        if (!child) {
            // A missing first segment is an error because a package is not created along with an
            // ID; missing folders further down are.
            if (i == 0)
                return LexonError(LexonErrorCode::PackageNotFound, QStringLiteral("Package %1 not found"),
                                  {folderPath.at(i)});
            return LexonError::noError; // the rest of the path is created, so the name is free
        }
        if (!child->isFolder()) {
            const QString newId = m_project->translationIdForPath(QStringList(folderPath) << name, PackageWhenSeveral);
            return LexonError(
                LexonErrorCode::InvalidId,
                QStringLiteral("Failed to create translation '%2': There is already a translation ID '%1'."),
                {child->translationId(PackageWhenSeveral), newId});
        }
        folder = static_cast<FolderNode*>(child);
    }
    TreeNode* existing = folder->findChild(name);
    // An ID cannot share its name with a folder: with home.title in the tree, adding home ends
    // here, and the message names "home.*" as the IDs in the way.
    if (existing && existing->isFolder()) {
        const QString folderId = existing->translationId(PackageWhenSeveral);
        return LexonError(LexonErrorCode::InvalidId,
                          QStringLiteral("Failed to create translation '%2': There are already other "
                                         "translation IDs starting with '%1'"),
                          {folderId + QStringLiteral(".*"), folderId});
    }
    if (existing) {
        return LexonError(LexonErrorCode::AlreadyExists, QStringLiteral("Translation ID '%1' already exists"),
                          {existing->translationId(PackageWhenSeveral)});
    }
    // A save would leave out an ID whose message another one has: refused up front.
    if (const ConceptNode* holder = conceptWithMessageOf(folder, name))
        return messageTakenError(holder, QStringList(folderPath) << name, LexonErrorCode::AlreadyExists);
    return LexonError::noError;
}

// Returns either the new node with no error or null with the reason. The path includes the package
// and ends with the name of the ID, so what remains after takeLast is the folder to create or
// reuse.
TreeManipulator::ConceptResult TreeManipulator::addConcept(const QStringList& path)
{
    const PathCheck code = checkNamedPath(m_project, path, false);
    if (!IsValidPathVisitor::isAcceptableResult(code)) {
        return {nullptr, invalidTranslationIdError(m_project, path, code)};
    }
    QStringList folderPath = path;
    const QString name = folderPath.takeLast();
    // Every failure is found before anything changes, so that a failed add leaves nothing
    // behind, also inside a caller's macro, which cannot undo part of itself.
    const LexonError blocked = checkFolderPathAndName(folderPath, name);
    if (blocked.isSet())
        return {nullptr, blocked};

    GUndoMacroGuard guard(m_project->undoStack(), tr("add translation id"), true);
    // Creating the folders can still fail after the check. The revert then takes back the folders
    // already made under this macro before the error is returned.
    const FolderPathResult folder = createFolderPath(m_project, folderPath, name);
    if (!folder.folder) {
        guard.revert();
        return {nullptr, folder.error};
    }
    auto* conceptNode = new ConceptNode(m_project);
    // The node is not in the tree yet, so name, path and texts need no undo steps of their own.
    // Set after the append, they would be changes to a live node that undo knows nothing about.
    conceptNode->nameProperty()->setValueWithoutUndo(name);
    conceptNode->treePathProperty()->setValueWithoutUndo(path);
    ::createEmptyTranslations(m_project, conceptNode);
    // Where the files give each ID its message as its source text, a new ID shows it at once:
    // an empty text would be an edit no file can hold, which every save would refuse.
    giveMessageSourceTexts(conceptNode, folderPath);
    // Appending comes last so that undoing this one step takes out the finished node with its
    // translations.
    folder.folder->children()->append(static_cast<TreeNode*>(conceptNode), tr("add translation id"));
    return {conceptNode, LexonError::noError};
}

// A folder at the path does not count as found, so the call goes on to addConcept and ends in its
// refusal.
TreeManipulator::ConceptResult TreeManipulator::findOrAddConcept(const QStringList& path)
{
    if (ConceptNode* conceptNode = findConcept(path))
        return {conceptNode, LexonError::noError};
    return addConcept(path);
}

void TreeManipulator::makeNameUnique(const QSharedPointer<TreeNode>& node, FolderNode* folder)
{
    if (!node || !folder)
        return;
    // The set is built from the folder's current children and dropped after the call. A loop over
    // many nodes should build it once with takenNames and use the other overload, which adds each
    // name it gives.
    QSet<QString> names = takenNames(folder);
    makeNameUnique(node, names);
}

QSet<QString> TreeManipulator::childNames(const FolderNode* folder)
{
    QSet<QString> names;
    const TreeNodeList* children = folder->children();
    names.reserve(children->count());
    for (int i = 0; i < children->count(); ++i) {
        // The sort key stands for the name here: makeNameUnique looks up node names in this set,
        // so the two have to agree.
        if (const Property* child = children->PropertyList::at(i))
            names.insert(child->sortKey());
    }
    return names;
}

namespace {

/// The name of a composite name's message: its msgid and context, without the plural.
QString messageOfName(const QString& name)
{
    // Without the separator there is no plural to strip, and the name is its own message. "%d file
    // | %d files" is reduced to its msgid and context, so it clashes with a plain "%d file".
    if (!name.contains(QLatin1String(" | ")))
        return name;
    const CompositeNameParts parts = splitCompositeName(name);
    return joinCompositeName(parts.id, QString(), parts.context);
}

} // namespace

bool TreeManipulator::namesMessages() const
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    return info && info->usesCompositeNames();
}

// An ID can put two entries into the set, its full name and its message. Folders enter by name
// alone, since they carry no message.
QSet<QString> TreeManipulator::takenNames(const FolderNode* folder) const
{
    QSet<QString> names = childNames(folder);
    if (!namesMessages())
        return names;
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->at(i);
        if (child && child->isConcept())
            names.insert(messageOfName(child->name()));
    }
    return names;
}

// Compares with each ID directly in the folder and returns the first match. A rename passes the
// node itself as except, or changing just its plural would clash with its own message.
ConceptNode* TreeManipulator::conceptWithMessageOf(const FolderNode* folder, const QString& name,
                                                   const TreeNode* except) const
{
    if (!folder || !namesMessages())
        return nullptr;
    const QString message = messageOfName(name);
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        TreeNode* child = children->at(i);
        if (child && child != except && child->isConcept() && messageOfName(child->name()) == message)
            return static_cast<ConceptNode*>(child);
    }
    return nullptr;
}

LexonError TreeManipulator::messageTakenError(const QStringList& path) const
{
    // It takes a folder and a name to compare, so shorter paths pass. A folder that does not exist
    // yet arrives below as null and yields no holder.
    if (path.size() < 2 || !namesMessages())
        return LexonError::noError;
    const auto* folder =
        dynamic_cast<const FolderNode*>(m_project->folderNode()->findByPath(path.mid(0, path.size() - 1)));
    const ConceptNode* holder = conceptWithMessageOf(folder, path.last());
    if (!holder)
        return LexonError::noError;
    return messageTakenError(holder, path, LexonErrorCode::AlreadyExists);
}

LexonError TreeManipulator::messageTakenError(const ConceptNode* holder, const QStringList& path,
                                              LexonErrorCode code) const
{
    return LexonError(
        code, QStringLiteral("Translation ID '%1' already exists with the msgid and context of '%2'"),
        {holder->translationId(PackageWhenSeveral), m_project->translationIdForPath(path, PackageWhenSeveral)});
}

void TreeManipulator::makeNameUnique(const QSharedPointer<TreeNode>& node, QSet<QString>& takenNames) const
{
    if (!node)
        return;
    const QString name = node->name();
    // gettext knows a message by its msgid and context alone: "%d file | %d files (2)" would be
    // the message of "%d file | %d files", which a PO file holds once. Where names are
    // messages, a name is taken where its message is, and the number goes onto the msgid.
    const bool messages = node->isConcept() && namesMessages();
    // Both lookups are needed: the full name guards against an equal name, the message against an
    // ID that differs in its plural alone.
    const auto taken = [&](const QString& candidate) {
        return takenNames.contains(candidate) || (messages && takenNames.contains(messageOfName(candidate)));
    };
    const auto take = [&](const QString& candidate) {
        takenNames.insert(candidate);
        if (messages)
            takenNames.insert(messageOfName(candidate));
    };
    if (!taken(name)) {
        take(name);
        return;
    }
    // Where keys are identifiers a number in brackets would make the key unusable: the copy
    // of appTitle is appTitle2, that of appTitle2 appTitle3.
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    const bool identifiers = info && info->keysAreIdentifiers();
    // "Hello (2)" splits into "Hello" and 2, so the search starts at "Hello (3)" instead of
    // producing "Hello (2) (2)".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    // The lazy first group leaves all trailing digits to the number: "item19" gives "item" and 19,
    // hence "item20". A greedy group would keep "item1" and turn 9 into 10, giving "item110".
    static const QRegularExpression trailingNumber(QStringLiteral("^(.*?)(\\d+)$"));
    const CompositeNameParts parts = messages ? splitCompositeName(name) : CompositeNameParts{name, {}, {}};
    QString base = parts.id;
    int number = 2;
    const QRegularExpressionMatch match = (identifiers ? trailingNumber : numbered).match(base);
    if (match.hasMatch()) {
        base = match.captured(1);
        bool ok = false;
        const int read = match.captured(2).toInt(&ok);
        // Digits too large for an int fail to convert, and counting starts again at 1; the loop
        // below still passes over names that are taken.
        number = (ok ? read : 0) + 1;
    }
    QString candidate;
    do {
        // The number goes up each round and the set is finite, so a free name is reached. For a
        // composite name it is added to the msgid while plural and context stay: "%d file | %d
        // files" becomes "%d file (2) | %d files".
        const QString id =
            identifiers ? base + QString::number(number++) : base + QStringLiteral(" (%1)").arg(number++);
        candidate = messages ? joinCompositeName(id, parts.pluralId, parts.context) : id;
    } while (taken(candidate));
    node->nameProperty()->setValueWithoutUndo(candidate);
    take(candidate);
}

// Does nothing unless source texts are messages and a primary language is set. The node must
// already have its final name, because the texts are derived from it.
void TreeManipulator::giveMessageSourceTexts(TreeNode* node, const QStringList& folderPath) const
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    if (!node || !info || !sourceTextsAreMessages(m_project))
        return;
    const QString source = m_project->primaryLanguageProperty()->value();
    if (source.isEmpty())
        return;
    const QString delimiter = info->delimiter();
    static const QString plural = QStringLiteral("plural");
    // The message of an ID is its path below the package, its name's msgid last.
    const std::function<void(TreeNode*, QStringList)> give = [&](TreeNode* at, QStringList path) {
        // The path is a by-value parameter, so each branch of the recursion extends its own copy
        // and siblings do not see each other's names.
        path.append(at->name());
        if (auto* id = dynamic_cast<ConceptNode*>(at)) {
            const CompositeNameParts parts = messageOfPath(path, delimiter);
            if (Translation* text = id->findTranslation(source, QString()))
                text->setTextWithoutUndo(parts.id);
            // Names without a plural msgid leave the plural form's text as it is; so does an ID
            // that has no such translation.
            Translation* pluralText = parts.pluralId.isEmpty() ? nullptr : id->findTranslation(source, plural);
            if (pluralText)
                pluralText->setTextWithoutUndo(parts.pluralId);
            return;
        }
        if (auto* folder = dynamic_cast<FolderNode*>(at)) {
            for (int i = 0; i < folder->children()->count(); ++i)
                give(folder->children()->at(i), path);
        }
    };
    give(node, folderPath);
}

// The chain starts with the root and so is one longer than the path; an empty path gives just the
// root. An empty result therefore means that a folder is missing.
QList<FolderNode*> TreeManipulator::foldersAlongPath(const QStringList& path) const
{
    QList<FolderNode*> chain{m_project->folderNode()};
    for (const QString& segment : path) {
        FolderNode* next = chain.last()->findChildFolder(segment);
        if (!next)
            return {};
        chain.append(next);
    }
    return chain;
}

void TreeManipulator::removeEmptyFolderChain(QList<FolderNode*> chain)
{
    if (chain.isEmpty())
        return;
    FolderNode* folder = chain.takeLast();
    // Climbs from the deepest folder while it is empty. With root, main, a, b and an empty b, b
    // leaves a, then a leaves main if that emptied it; main stays because it is a package. The
    // root stays too, as no folder is left above it in the chain.
    while (folder->children()->isEmpty() && !chain.isEmpty() && !folder->isPackage()) {
        FolderNode* parent = chain.takeLast();
        parent->children()->remove(folder, tr("remove empty folder"));
        folder = parent;
    }
}

void TreeManipulator::removeNode(TreeNode* node, bool removeEmptyFolders)
{
    if (!node)
        return;
    QStringList folderPath = node->treePath();
    if (folderPath.isEmpty())
        return; // the root has no folder to be removed from
    folderPath.removeLast();
    const QList<FolderNode*> chain = foldersAlongPath(folderPath);
    if (chain.isEmpty())
        return;
    TreeNodeList* children = chain.last()->children();
    bool held = false;
    for (int i = 0; i < children->count() && !held; ++i)
        held = children->PropertyList::at(i) == node;
    // The folder was found by path, so the node may turn out not to be among its children. The
    // comparison is by pointer, and then nothing is removed.
    if (!held)
        return;
    children->remove(node, tr("remove node"));
    // Must follow the removal, since a folder still holding the node would not count as empty.
    if (removeEmptyFolders)
        removeEmptyFolderChain(chain);
}

// Works in two phases. The first only records which children each folder loses, including folders
// that become empty; the second gives each affected folder its shortened list. Paths and child
// counts thus refer to the unchanged tree during the whole first phase.
void TreeManipulator::removeNodes(const QList<TreeNode*>& nodes, bool removeEmptyFolders)
{
    // What each folder loses, the folders in the order they are first met.
    QList<FolderNode*> folders;
    // Sets, so a node listed twice counts once; the comparison with the child count below relies
    // on that.
    QHash<FolderNode*, QSet<const Property*>> dropped;
    // The folder above each folder of a removed node's chain; the root has none.
    QHash<FolderNode*, FolderNode*> parents;
    QList<FolderNode*> touched;
    const auto drop = [&](FolderNode* folder, const Property* child) {
        auto at = dropped.find(folder);
        if (at == dropped.end()) {
            folders.append(folder);
            at = dropped.insert(folder, {});
        }
        at->insert(child);
        touched.append(folder);
    };
    for (TreeNode* node : nodes) {
        if (!node)
            continue;
        // As removeNode: the folder is found from the node's path, and a node that folder
        // does not hold is left alone.
        QStringList folderPath = node->treePath();
        if (folderPath.isEmpty())
            continue;
        folderPath.removeLast();
        const QList<FolderNode*> chain = foldersAlongPath(folderPath);
        // The parent list is compared directly, which avoids searching the folder's children for
        // each node.
        if (chain.isEmpty() || node->parent() != chain.last()->children())
            continue;
        for (qsizetype i = 1; i < chain.size(); ++i)
            parents.insert(chain.at(i), chain.at(i - 1));
        drop(chain.last(), node);
    }
    // A folder that loses every child goes too, and may empty the one above it; a folder is
    // looked at again each time it loses one more.
    while (removeEmptyFolders && !touched.isEmpty()) {
        FolderNode* folder = touched.takeLast();
        FolderNode* parent = parents.value(folder);
        // If home holds title and text and both are dropped, 2 equals its child count and home is
        // dropped from main in turn. The climb ends at the root, at a package, at a folder that
        // keeps a child, or at one already recorded as dropped.
        if (!parent || folder->isPackage() || dropped.value(folder).size() != folder->children()->count()
            || dropped.value(parent).contains(folder))
            continue;
        drop(parent, folder);
    }
    for (FolderNode* folder : std::as_const(folders)) {
        const QSet<const Property*>& gone = dropped[folder];
        PropertyList::Items kept;
        const PropertyList::Items items = folder->children()->items();
        kept.reserve(items.size() - gone.size());
        for (const QSharedPointer<Property>& item : items) {
            if (!gone.contains(item.data()))
                kept.append(item);
        }
        // The kept items stay in their old order, and the folder's whole list is replaced in one
        // undoable change.
        folder->children()->setItemsUndoable(kept, tr("remove node"));
    }
}

void TreeManipulator::removeNodeAtPath(const QStringList& path, bool removeEmptyFolders)
{
    if (path.isEmpty())
        return;
    if (TreeNode* node = m_project->findNode(path))
        removeNode(node, removeEmptyFolders);
}

LexonError TreeManipulator::checkRename(const QStringList& path, const QString& newName) const
{
    // The last two entries are the node and its parent, so a shorter list means there is nothing
    // that can be renamed.
    const QList<TreeNode*> nodes = path.isEmpty() ? QList<TreeNode*>() : m_project->nodesAlongPath(path);
    if (nodes.size() < 2)
        return LexonError(LexonErrorCode::InvalidName, QStringLiteral("No translation ID at '%1'"),
                          {path.join(QLatin1Char('/'))});
    const TreeNode* node = nodes.last();
    const auto* parent = dynamic_cast<const FolderNode*>(nodes.at(nodes.size() - 2));
    if (!parent)
        return LexonError(LexonErrorCode::InvalidName, QStringLiteral("No translation ID at '%1'"),
                          {path.join(QLatin1Char('/'))});
    if (newName.trimmed().isEmpty())
        return LexonError(LexonErrorCode::InvalidName, QStringLiteral("Name must not be empty!"), {newName});
    QStringList newPath = path;
    newPath.last() = newName;
    const PathCheck code = checkNamedPath(m_project, newPath, node->isFolder());
    switch (code) {
    case PathCheck::Ok:
    // Where the new name meets the tree, the checks below say what stands there.
    case PathCheck::ExistingId:
    // These results only say that something already stands at the new path. They go on to the
    // checks below, which can name the kind of clash.
    case PathCheck::ExistingFolder:
    case PathCheck::BelowExistingId:
        break;
    case PathCheck::DelimiterInName:
        return LexonError(LexonErrorCode::InvalidName,
                          QStringLiteral("Name may not contain '") + delimiter() + QStringLiteral("' !"), {newName});
    case PathCheck::InvalidNamespace:
        return LexonError(LexonErrorCode::InvalidName,
                          QStringLiteral("Name may not contain the characters ")
                              + forbiddenNameCharacters(m_project->frameworkInfo()),
                          {newName});
    default:
        return LexonError(LexonErrorCode::InvalidName,
                          QStringLiteral("Invalid name '%1': ") + isValidPathMessage(m_project, code), {newName});
    }
    // Applies to IDs and folders alike, since neither may take the name of an ID. The node itself
    // is not exempt: an ID's present name counts as taken.
    if (parent->findChildConcept(newName))
        return LexonError(LexonErrorCode::NameTaken, QStringLiteral("A translation ID with this name already exists!"),
                          {newName});
    if (node->isConcept() && parent->findChildFolder(newName))
        return LexonError(LexonErrorCode::NameTaken,
                          QStringLiteral("A translation ID starting with this name already exists!"), {newName});
    if (node->isFolder() && parent->findChildFolder(newName))
        return LexonError(LexonErrorCode::NameTaken, QStringLiteral("A folder with this name already exists!"),
                          {newName});
    // The ID's own message may stay (a new plural); another ID's may not: a save would leave one out.
    if (const ConceptNode* holder = node->isConcept() ? conceptWithMessageOf(parent, newName, node) : nullptr)
        return messageTakenError(holder, newPath, LexonErrorCode::NameTaken);
    return LexonError::noError;
}

LexonError TreeManipulator::rename(const QStringList& path, const QString& newName)
{
    // Passing this check guarantees a node with a folder above it, which the unchecked list access
    // and the static_cast below depend on.
    if (LexonError refusal = checkRename(path, newName); refusal.isSet())
        return refusal;
    const QList<TreeNode*> nodes = m_project->nodesAlongPath(path);
    TreeNode* node = nodes.last();
    auto* parent = static_cast<FolderNode*>(nodes.at(nodes.size() - 2));
    GUndoMacroGuard guard(m_project->undoStack(), tr("rename id"), true);
    // The order matters: the siblings are sorted once the new name is set, and the stored paths of
    // the node are then brought in line with it. All three belong to one macro, so one undo
    // restores name, order and paths.
    node->setName(newName, tr("rename id"));
    parent->children()->sort();
    node->updateTreePathsUndoable(m_project);
    return LexonError::noError;
}

TreeNode* TreeManipulator::duplicate(TreeNode* node, INodeTextCodec& codec)
{
    // The copy goes through the text form of the clipboard, which recreates every member
    // the way a pasted node would have it.
    QSharedPointer<TreeNode> copy;
    QString reason;
    FolderNode* folder = m_project->parentFolderOf(node);
    if (node && folder) {
        try {
            const QString text = codec.nodesToText(m_project, {node});
            const QList<QSharedPointer<Property>> items = codec.readNodesFromText(m_project, text);
            if (!items.isEmpty())
                copy = items.first().dynamicCast<TreeNode>();
        } catch (const Error& error) {
            reason = error.text();
        }
    }
    // Reached when the node has no folder, the codec threw, the text gave no items, or the first
    // item is no tree node. The reason has text only if an Error was caught.
    if (!copy) {
        GLogStream("TreeManipulator", CRIT) << "duplication of tree node failed" << reason;
        return nullptr;
    }
    markOriginsCopied(node, copy.data());
    // The free name has to be settled before the source texts, which are built from it. Both steps
    // write without undo and so come before the append, which is the undoable one.
    makeNameUnique(copy, folder);
    giveMessageSourceTexts(copy.data(), folder->treePath());
    folder->children()->append(copy, tr("duplicate"));
    folder->updateTreePaths(m_project);
    // The folder's child list shares ownership of the copy, so the plain pointer stays valid after
    // the local shared pointer is gone.
    return copy.get();
}
