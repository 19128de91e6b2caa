#pragma once

#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertystructstatic.h"

#include <QCoreApplication>
#include <QStringList>

class FolderNode;
class IFrameworkInfo;
class Project;

/// The kinds of ID tree nodes, as TreeNode::nodeKind answers them.
enum class NodeKind : int {
    Concept = 0,
    Folder = 1,
    File = 2,
    Package = 3,
};

/// Which namespace parts a translation ID formed from a tree path keeps.
enum TranslationIdMode : int {
    FullId = 0,
    WithoutPackage = 1,
    WithoutPackageAndFile = 2,
    PackageWhenSeveral = 3,
};

/// A node of the translation-ID tree: a folder kind or a translation ID. Its name is
/// its own segment of the ID; its tree path lists the names from the root's child
/// down to the node.
class TreeNode : public PropertyStructStatic
{
    Q_DECLARE_TR_FUNCTIONS(TreeNode)
public:
    explicit TreeNode(GProject* project);
    ~TreeNode() override;

    void accept(PropertyVisitor* visitor) override;
    QString sortKey() const override;
    /// Natural order of the names: digit runs by value, letters case-folded first.
    bool sortsBefore(const QString& key) const override;
    const PropertyStructSchema* schemaVirtual() const override;
    static const PropertyStructSchema* staticSchema();

    virtual NodeKind nodeKind() const = 0;
    /// The element name under which the node is written as a list item.
    virtual QString itemTag() const = 0;
    virtual bool isFolder() const { return false; }
    virtual bool isConcept() const { return false; }
    virtual bool isFile() const { return false; }
    virtual bool isPackage() const { return false; }

    /// A number no other node of this run of the program has: it tells a node apart from a
    /// later one made with the same name (a package removed and added again). Never stored.
    quint64 serial() const { return m_serial; }
    /// The same number for the program's run: part of what identifies a node outside it.
    static QString runToken();

    QString name() const { return m_name.value(); }
    PropertyString* nameProperty() { return &m_name; }
    const PropertyString* nameProperty() const { return &m_name; }
    QStringList treePath() const { return m_treePath.value(); }
    PropertyStringList* treePathProperty() { return &m_treePath; }
    const PropertyStringList* treePathProperty() const { return &m_treePath; }

    void setName(const QString& name, const QString& undoText);
    void setTreePath(const QStringList& path, const QString& undoText);

    /// The project that owns the node, or null when its owner is another kind of document.
    Project* lexonProject() const;
    /// True for the project's root folder.
    bool isRoot() const;
    /// The folder whose children list holds the node; null for the root or a detached node.
    FolderNode* parentFolder() const;
    /// The node's translation ID in the given TranslationIdMode; empty outside a project.
    QString translationId(TranslationIdMode mode) const;

    /// Recomputes the stored tree paths of this node and everything below it, without undo.
    void updateTreePaths(Project* project);
    /// The same as one undo step "update full name"; unchanged paths add nothing.
    void updateTreePathsUndoable(Project* project);

    /// Tree paths compared segment by segment in natural order, a proper prefix first.
    static bool lessThanByTreePath(const TreeNode* a, const TreeNode* b);

protected:
    void visitAsStruct(PropertyVisitor* visitor);

private:
    PropertyString m_name;
    PropertyStringList m_treePath;
    const quint64 m_serial;
};

/// The characters a package or file name must not contain: nine that file systems or
/// IDs reserve, followed by the framework's namespace delimiter unless it is ":".
QString forbiddenNameCharacters(const IFrameworkInfo* info);
/// Whether the name holds one of forbiddenNameCharacters.
bool holdsForbiddenNameCharacter(const IFrameworkInfo* info, const QString& name);
