/*
 * Judges whether a path may name a place in the ID tree, and words the answer. Element 0 of a path
 * is the package; in LanguageDir mode element 1 is the namespace, and the keys follow.
 * checkNamedPath() asks Project::validatePath() and then checkNamesForFiles(), which itself begins
 * with checkNames(); checkNodeNamesForFiles() applies the file rules to a whole subtree. The
 * visitor walks existing nodes to find a clash, while unheldId() puts the blank and XML rules to
 * an ID still in one string.
 */
#include "model/isvalidpathvisitor.h"

#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/treenodelist.h"
#include "properties/io/xmlhelpers.h"

#include <algorithm>

bool isBlankSegment(QStringView segment)
{
    return segment.trimmed().isEmpty();
}

bool unheldId(const QString& id, bool split, const QString& delimiter)
{
    // The tree's own rule for a path a load may bring in, on each segment where it stands in
    // the ID (asked for every entry a load reads).
    const auto unheld = [](QStringView segment) {
        return isBlankSegment(segment) || firstNonXmlCharacter(segment) >= 0;
    };
    // An empty delimiter would be found at position 0 and give an empty first segment, so every ID
    // would count as unheld; such an ID is taken whole instead.
    const bool whole = !split || delimiter.isEmpty();
    // Most IDs are printable ASCII without spaces, split at one character, if at all: they hold
    // no character XML cannot store, and a segment of theirs is blank only where it is empty.
    if (whole || delimiter.size() == 1) {
        const char16_t at = whole ? 0 : delimiter.front().unicode();
        // Starting as if a delimiter had just passed makes a leading one count as an empty
        // segment: ".a" sets empty at its first character.
        char16_t before = at;
        bool plain = true;
        bool empty = false;
        for (const QChar c : id) {
            const char16_t u = c.unicode();
            plain &= u > 0x20 && u < 0x7F;
            empty |= u == at && before == at;
            before = u;
        }
        // A trailing delimiter shows only after the loop, when before still holds it: "a." is
        // unheld, "a.b" is not. An ID with a space, a control character or anything beyond ASCII
        // falls through to the full check below.
        if (plain)
            return id.isEmpty() || empty || (!whole && before == at);
    }
    if (whole)
        return unheld(id);
    // For "a. .b" split at ".", the segments are "a", " " and "b", and the second one is blank.
    // The segment is tested before the end is, so the last one, empty after a trailing delimiter,
    // is judged as well.
    for (qsizetype from = 0;;) {
        // Most delimiters are one character, found without a search for a string.
        const qsizetype at = delimiter.size() == 1 ? id.indexOf(delimiter.front(), from) : id.indexOf(delimiter, from);
        if (unheld(QStringView(id).sliced(from, (at < 0 ? id.size() : at) - from)))
            return true;
        if (at < 0)
            return false;
        from = at + delimiter.size();
    }
}

IsValidPathVisitor::IsValidPathVisitor(const QStringList& path)
    : m_remaining(path)
{
}

IsValidPathVisitor::~IsValidPathVisitor() = default;

bool IsValidPathVisitor::isAcceptableResult(PathCheck code)
{
    return code == PathCheck::Ok || code == PathCheck::BelowExistingId || code == PathCheck::ExistingId
        || code == PathCheck::ExistingFolder;
}

// Each visit takes one segment off m_remaining and hands the rest to the child found. With a
// folder "app" in the tree, {"app"} ends as ExistingFolder and {"app", "new"} as Ok; were "app" a
// concept node, the second path would end as BelowExistingId.
void IsValidPathVisitor::visitFolderNode(FolderNode* node)
{
    if (m_remaining.isEmpty()) {
        m_result = PathCheck::ExistingFolder;
        return;
    }
    const QString segment = m_remaining.takeFirst();
    // A concept node is looked for first, so it decides the result where a folder has the same
    // name.
    if (ConceptNode* conceptNode = node->findChildConcept(segment)) {
        conceptNode->accept(this);
        return;
    }
    if (FolderNode* folder = node->findChildFolder(segment)) {
        folder->accept(this);
        return;
    }
    // Nothing has this name, so whatever is left of the path would be new and cannot clash.
    m_result = PathCheck::Ok;
}

void IsValidPathVisitor::visitConceptNode(ConceptNode*)
{
    m_result = m_remaining.isEmpty() ? PathCheck::ExistingId : PathCheck::BelowExistingId;
}

PathCheck checkNames(const Project* project, const QStringList& path)
{
    // The package's name is the project file's alone.
    if (!project || path.size() < 2)
        return PathCheck::Ok;
    const IFrameworkInfo* info = project->frameworkInfo();
    qsizetype firstKey = 1;
    if (info && info->fileMode() == FileMode::LanguageDir) {
        // The namespace names a file in every language's folder.
        const QString& space = path.at(1);
        // Asked before the forbidden characters, so that a missing namespace gets its own code.
        if (isBlankSegment(space))
            return PathCheck::NamespaceRequired;
        if (holdsForbiddenNameCharacter(info, space))
            return PathCheck::InvalidNamespace;
        firstKey = 2;
    }
    for (qsizetype i = firstKey; i < path.size(); ++i) {
        if (!isBlankSegment(path.at(i)))
            continue;
        // The end is tested before the start, so a lone blank key is a BlankEnd: {"p", ""} gives
        // BlankEnd, {"p", "", "a"} BlankStart and {"p", "a", "", "b"} BlankSegment, where keys
        // begin at 1.
        if (i + 1 == path.size())
            return PathCheck::BlankEnd;
        return i == firstKey ? PathCheck::BlankStart : PathCheck::BlankSegment;
    }
    // Starts at 1 whatever firstKey is, because the namespace must be storable too.
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (firstNonXmlCharacter(path.at(i)) >= 0)
            return PathCheck::UnstorableCharacter;
    }
    return PathCheck::Ok;
}

namespace {

/// Letters, digits and '_', starting with a letter (ASCII): a name every generated accessor takes.
bool isIdentifier(const QString& name)
{
    // Compares ASCII ranges because QChar::isLetter() would also accept letters such as "é".
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    return !name.isEmpty() && letter(name.front()) && std::all_of(name.cbegin(), name.cend(), [&](QChar c) {
        return letter(c) || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

} // namespace

PathCheck checkNamesForFiles(const Project* project, const QStringList& path, bool folder)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    if (!info || path.size() < 2)
        return PathCheck::Ok;
    if (const PathCheck names = checkNames(project, path); names != PathCheck::Ok)
        return names;
    // Must agree with firstKey in checkNames(). A path that ends at a namespace has no element at
    // 2, hence the size check before the prefix is tested.
    const qsizetype firstKey = info->fileMode() == FileMode::LanguageDir ? 2 : 1;
    const QString reserved = info->reservedKeyPrefix();
    // Only the topmost key is asked; deeper names may start with the prefix.
    if (!reserved.isEmpty() && firstKey < path.size() && path.at(firstKey).startsWith(reserved))
        return PathCheck::ReservedName;
    if (info->keysAreIdentifiers()) {
        for (qsizetype i = firstKey; i < path.size(); ++i) {
            if (!isIdentifier(path.at(i)))
                return PathCheck::NotAnIdentifier;
        }
    }
    const FrameworkFileFormat* format = project->fileFormat();
    if (!format)
        return PathCheck::Ok;
    const qsizetype keys = path.size() - firstKey;
    // An ID may have one key and a folder none: {"p", "app", "title"} with keys from 1 has two and
    // is refused. Returning here also leaves the delimiter unasked, so a flat name may contain it.
    if (format->isFlat())
        return keys > (folder ? 0 : 1) ? PathCheck::FolderInFlatFiles : PathCheck::Ok;
    const QString delimiter = info->delimiter();
    // Every string contains the empty string, so without this return each name would be refused.
    if (delimiter.isEmpty())
        return PathCheck::Ok;
    for (qsizetype i = firstKey; i < path.size(); ++i) {
        // Of an ID's composite name only the ID is a key the files split.
        const bool id = !folder && i + 1 == path.size() && info->usesCompositeNames();
        if ((id ? splitCompositeName(path.at(i)).id : path.at(i)).contains(delimiter))
            return PathCheck::DelimiterInName;
    }
    return PathCheck::Ok;
}

PathCheck checkNamedPath(const Project* project, const QStringList& path, bool folder)
{
    if (!project)
        return PathCheck::Ok;
    // The tree's answer is kept to the end: a clash such as ExistingId is returned only if the
    // files can hold the names.
    const PathCheck tree = project->validatePath(path);
    // The package, or a namespace, takes IDs without being one.
    const bool packageOrNamespace = folder && (tree == PathCheck::EmptyId || tree == PathCheck::NamespaceRequired);
    if (!packageOrNamespace && !IsValidPathVisitor::isAcceptableResult(tree))
        return tree;
    // Also catches a blank namespace in LanguageDir mode, which the exception for folders above
    // lets pass: checkNames() reports it as NamespaceRequired again.
    if (const PathCheck names = checkNamesForFiles(project, path, folder); names != PathCheck::Ok)
        return names;
    return packageOrNamespace ? PathCheck::Ok : tree;
}

// Judges the node as if it already stood in folderPath, which must begin with the package; its
// present parent is not consulted. The walk is depth first and stops at the first name refused, a
// folder being judged before its children.
PathCheck checkNodeNamesForFiles(const Project* project, const QStringList& folderPath, const TreeNode* node)
{
    if (!node)
        return PathCheck::Ok;
    const QStringList path = QStringList(folderPath) << node->name();
    const PathCheck code = checkNamesForFiles(project, path, node->isFolder());
    if (code != PathCheck::Ok || !node->isFolder())
        return code;
    const TreeNodeList* children = static_cast<const FolderNode*>(node)->children();
    for (int i = 0; i < children->count(); ++i) {
        const PathCheck below = checkNodeNamesForFiles(project, path, children->at(i));
        if (below != PathCheck::Ok)
            return below;
    }
    return PathCheck::Ok;
}

QString isValidPathMessage(const Project* project, PathCheck code)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    const QString delimiter = info ? info->delimiter() : QString();
    const QString namespaceDelimiter = info ? info->namespaceDelimiter() : QString();
    // There is no default case, so a value without a case of its own ends at the "Internal error"
    // text.
    switch (code) {
    case PathCheck::Ok:
        return QStringLiteral("OK.");
    case PathCheck::EmptyId:
        return QStringLiteral("ID must not be empty.");
    case PathCheck::BlankSegment:
        // One arg() call fills both placeholders: the delimiter "." gives '..'.
        return QStringLiteral("ID must not contain '%1%1'").arg(delimiter);
    case PathCheck::BelowExistingId:
        return QStringLiteral("ID is in conflict with an existing translation.");
    case PathCheck::InvalidNamespace:
        return QStringLiteral("Invalid namespace (namespace must not contain %1)").arg(forbiddenNameCharacters(info));
    case PathCheck::NamespaceRequired:
        return QStringLiteral("Namespace required (e.g. <namespace>%1<id>)").arg(namespaceDelimiter);
    case PathCheck::ExistingId:
        return QStringLiteral("A translation for this ID already exists.");
    case PathCheck::ExistingFolder:
        return QStringLiteral("ID is already part of another translation's ID.");
    case PathCheck::BlankStart:
        return QStringLiteral("ID must not start with '%1'").arg(delimiter);
    case PathCheck::BlankEnd:
        return QStringLiteral("ID must not end with '%1'").arg(delimiter);
    case PathCheck::UnstorableCharacter:
        return QStringLiteral("ID holds a character that the project file cannot store, such as an unpaired "
                              "surrogate");
    case PathCheck::DelimiterInName:
        return QStringLiteral("A name must not contain '%1': the translation files would read it as a new level")
            .arg(delimiter);
    case PathCheck::FolderInFlatFiles:
        return QStringLiteral("The translation files of this format hold no folders: the next open would read "
                              "the path as one name");
    case PathCheck::ReservedName:
        return QStringLiteral("A name must not start with '%1': the translation files hold their own data "
                              "under such names, and the next open would read no text there")
            .arg(info ? info->reservedKeyPrefix() : QString());
    case PathCheck::NotAnIdentifier:
        return QStringLiteral("A name must be an identifier (letters, digits and '_', starting with a letter): "
                              "the framework's tools make no message of another name");
    }
    return QStringLiteral("Internal error");
}

// The project must not be null here, although isValidPathMessage() accepts that. The '%1' stays in
// the message until LexonError::formattedMessage() fills it from the details.
LexonError invalidTranslationIdError(const Project* project, const QStringList& path, PathCheck code)
{
    return LexonError(LexonErrorCode::InvalidName,
                      QStringLiteral("Invalid translation ID: '%1' (") + isValidPathMessage(project, code)
                          + QStringLiteral(")"),
                      {project->translationIdForPath(path, WithoutPackage)});
}
