/*
 * Implements what all nodes of the ID tree share: a name, a stored tree path and the lookups built
 * on them. The path is kept as a value of its own and not computed from the parents, and
 * translation IDs are formed from it. Code that renames or moves a node must therefore update the
 * path as well, or IDs and path order go stale. Project and parent folder are found through the
 * ownership links, with null for a node that stands elsewhere.
 */
#include "model/treenode.h"

#include "core/textutils.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/lexonpropertyvisitor.h"
#include "model/project.h"
#include "model/treenodelist.h"
#include "properties/propertyvisitor.h"

#include <QUuid>

#include <algorithm>
#include <atomic>

namespace {

// The atomic increment gives concurrent callers different numbers. The first is 1, so 0 can stand
// for no node.
quint64 nextNodeSerial()
{
    // Nodes are made on the loaders' worker threads too.
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

TreeNode::TreeNode(GProject* project)
    : PropertyStructStatic(project)
    , m_name(project)
    , m_treePath(project)
    , m_serial(nextNodeSerial())
{
    // The schema is passed directly because a virtual call made in a constructor would not reach a
    // derived class's override.
    adoptDeclaredMembers(staticSchema());
}

QString TreeNode::runToken()
{
    static const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return token;
}

TreeNode::~TreeNode()
{
    // The members are destroyed after this body, so they are detached first and no longer point to
    // a node that is being torn down.
    m_name.setParent(nullptr);
    m_treePath.setParent(nullptr);
}

const PropertyStructSchema* TreeNode::staticSchema()
{
    static const PropertyStructSchema schema(
        nullptr,
        {
            field(&TreeNode::m_name, QStringLiteral("name")),
            field(&TreeNode::m_treePath, QStringLiteral("tree_path"), PropertyFieldFlag::Transient),
        });
    return &schema;
}

const PropertyStructSchema* TreeNode::schemaVirtual() const
{
    return staticSchema();
}

void TreeNode::accept(PropertyVisitor* visitor)
{
    // Visitors that know the tree get the node as such; any other visitor sees a plain struct of
    // properties.
    if (auto* lexon = dynamic_cast<LexonPropertyVisitor*>(visitor))
        lexon->visitTreeNode(this);
    else
        visitAsStruct(visitor);
}

void TreeNode::visitAsStruct(PropertyVisitor* visitor)
{
    visitor->visit(static_cast<PropertyStruct*>(this));
}

QString TreeNode::sortKey() const
{
    return m_name.value();
}

bool TreeNode::sortsBefore(const QString& key) const
{
    return collatorCompareLess(m_name.valueRef(), key, NaturalNameOrder);
}

void TreeNode::setName(const QString& name, const QString& undoText)
{
    m_name.setValue(name, undoText);
}

void TreeNode::setTreePath(const QStringList& path, const QString& undoText)
{
    m_treePath.setValue(path, undoText);
}

Project* TreeNode::lexonProject() const
{
    return dynamic_cast<Project*>(project());
}

bool TreeNode::isRoot() const
{
    const Project* p = lexonProject();
    return p && p->folderNode() == this;
}

FolderNode* TreeNode::parentFolder() const
{
    // The folder is two steps up: a node's parent is the children list, and the list's parent is
    // the folder.
    auto* list = dynamic_cast<TreeNodeList*>(parent());
    if (!list)
        return nullptr;
    return dynamic_cast<FolderNode*>(list->parent());
}

QString TreeNode::translationId(TranslationIdMode mode) const
{
    const Project* p = lexonProject();
    if (!p)
        return QString();
    return p->translationIdForPath(m_treePath.valueRef(), mode);
}

bool TreeNode::lessThanByTreePath(const TreeNode* a, const TreeNode* b)
{
    return pathListLessThan(a->treePath(), b->treePath(), NaturalNameOrder);
}

QString forbiddenNameCharacters(const IFrameworkInfo* info)
{
    QString chars = QStringLiteral("*\"?<>|/\\:");
    if (info) {
        const QString delimiter = info->namespaceDelimiter();
        // The fixed set already has ":", so adding it again would only double it.
        if (delimiter != QLatin1String(":"))
            chars += delimiter;
    }
    return chars;
}

bool holdsForbiddenNameCharacter(const IFrameworkInfo* info, const QString& name)
{
    // Characters are tested one by one, so a delimiter "__" already forbids a single "_" in a
    // name.
    const QString forbidden = forbiddenNameCharacters(info);
    return std::any_of(forbidden.cbegin(), forbidden.cend(), [&name](QChar c) { return name.contains(c); });
}
