/*
 * Implements a tree node that holds named children, finds them by name or path, and can pass its
 * content to a node of another folder kind. The typed lookups go through findChild and narrow its
 * result by cast, so a child of the wrong kind looks the same as a missing one. A conversion
 * creates the new node, lets moveContentInto fill it, and then swaps it into the caller's shared
 * pointer.
 */
#include "model/foldernode.h"

#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/filenode.h"
#include "model/itemtags.h"
#include "model/lexonpropertyvisitor.h"
#include "model/packagenode.h"

FolderNode::FolderNode(GProject* project)
    : TreeNode(project)
    , m_children(project, true, QStringLiteral("item"))
    , m_isPluralizationFolder(project, this)
{
    // Runs in the body because the schema refers to both members, which must be constructed by
    // then.
    adoptDeclaredMembers(staticSchema());
}

FolderNode::~FolderNode()
{
    // The members are destroyed after this body, so their links to the folder are cut while it is
    // still whole.
    m_children.setParent(nullptr);
    m_isPluralizationFolder.setParent(nullptr);
}

const PropertyStructSchema* FolderNode::staticSchema()
{
    // Built on the first call and shared by the folders from then on; the base schema is fetched
    // at that moment, so no static initialisation order matters.
    static const PropertyStructSchema schema(
        TreeNode::staticSchema(),
        {
            field(&FolderNode::m_children, QStringLiteral("children")),
            field(&FolderNode::m_isPluralizationFolder, QStringLiteral("is_pluralization_folder")),
        });
    return &schema;
}

const PropertyStructSchema* FolderNode::schemaVirtual() const
{
    // File and package nodes share this schema so that they compare with the folder prototype.
    return staticSchema();
}

const PropertyStructStatic* FolderNode::defaultPrototype() const
{
    return DefaultPrototypes::folder();
}

void FolderNode::accept(PropertyVisitor* visitor)
{
    if (auto* lexon = dynamic_cast<LexonPropertyVisitor*>(visitor))
        lexon->visitFolderNode(this);
    else
        visitAsStruct(visitor);
}

QString FolderNode::itemTag() const
{
    return ItemTags::folderNode();
}

TreeNode* FolderNode::findChild(const QString& name) const
{
    return m_children.find(name);
}

ConceptNode* FolderNode::findChildConcept(const QString& name) const
{
    return dynamic_cast<ConceptNode*>(findChild(name));
}

FolderNode* FolderNode::findChildFolder(const QString& name) const
{
    return dynamic_cast<FolderNode*>(findChild(name));
}

FileNode* FolderNode::findChildFile(const QString& name) const
{
    return dynamic_cast<FileNode*>(findChild(name));
}

PackageNode* FolderNode::findChildPackage(const QString& name) const
{
    return dynamic_cast<PackageNode*>(findChild(name));
}

TreeNode* FolderNode::findByPath(const QStringList& path) const
{
    // For the path a, b, c the nodes a and b must be folders, while c may be of any kind: the last
    // step returns before the cast.
    const FolderNode* folder = this;
    for (qsizetype i = 0; i < path.size(); ++i) {
        TreeNode* child = folder->findChild(path.at(i));
        if (!child)
            return nullptr;
        if (i == path.size() - 1)
            return child;
        folder = dynamic_cast<FolderNode*>(child);
        if (!folder)
            return nullptr;
    }
    // Reached for an empty path alone, since the last name returns inside the loop.
    return const_cast<FolderNode*>(folder);
}

void FolderNode::moveContentInto(FolderNode* target)
{
    if (!target || target == this)
        return;
    // These shared pointers keep the children alive between the emptying of this list and the
    // filling of the target's.
    const PropertyList::Items items = m_children.items();
    // A detached folder is about to be thrown away (or is not part of any document
    // yet): an undo step on its list would later pull the children back out of the
    // target, which by then lives in the tree.
    if (parent() == nullptr && !isRoot())
        m_children.setItems(PropertyList::Items());
    else
        m_children.clear(QString());
    QList<QSharedPointer<TreeNode>> nodes;
    nodes.reserve(items.size());
    for (const QSharedPointer<Property>& item : items)
        nodes.append(item.staticCast<TreeNode>());
    target->children()->setItems(nodes);
    target->nameProperty()->setValueWithoutUndo(name());
    target->treePathProperty()->setValueWithoutUndo(treePath());
}

namespace {

// The node pointer is reassigned last: it may hold the last reference to the old folder, which
// must live until its content has moved.
template<class NewNode>
void convertNode(QSharedPointer<TreeNode>& node, GProject* project)
{
    auto* folder = dynamic_cast<FolderNode*>(node.data());
    if (!folder)
        return; // a concept has no content to carry over; leave it as it is
    QSharedPointer<NewNode> replacement(new NewNode(project));
    folder->moveContentInto(replacement.data());
    node = replacement;
}

} // namespace

void convertToFolderNode(QSharedPointer<TreeNode>& node, GProject* project)
{
    // Compares the kind because isFolder() is also true for a file node, which would then never be
    // converted.
    if (!node || node->nodeKind() == NodeKind::Folder)
        return;
    convertNode<FolderNode>(node, project);
}

void convertToFileNode(QSharedPointer<TreeNode>& node, GProject* project)
{
    if (!node || node->isFile())
        return;
    convertNode<FileNode>(node, project);
}
