#pragma once

#include "model/ispluralizationfolder.h"
#include "model/treenode.h"
#include "model/treenodelist.h"

#include <QSharedPointer>

class ConceptNode;
class FileNode;
class PackageNode;

/// A folder of the ID tree. Its children are kept in natural order of their names,
/// at most one per name.
class FolderNode : public TreeNode
{
public:
    explicit FolderNode(GProject* project);
    ~FolderNode() override;

    void accept(PropertyVisitor* visitor) override;
    const PropertyStructSchema* schemaVirtual() const override;
    static const PropertyStructSchema* staticSchema();
    const PropertyStructStatic* defaultPrototype() const override;

    NodeKind nodeKind() const override { return NodeKind::Folder; }
    QString itemTag() const override;
    bool isFolder() const override { return true; }

    TreeNodeList* children() { return &m_children; }
    const TreeNodeList* children() const { return &m_children; }
    IsPluralizationFolder* isPluralizationFolderProperty() { return &m_isPluralizationFolder; }

    /// The child of exactly this name, of any kind, or null.
    TreeNode* findChild(const QString& name) const;
    ConceptNode* findChildConcept(const QString& name) const;
    /// A child folder of any kind (folder, file or package).
    FolderNode* findChildFolder(const QString& name) const;
    FileNode* findChildFile(const QString& name) const;
    PackageNode* findChildPackage(const QString& name) const;
    /// The node reached by following the names; this folder for an empty list; null
    /// when a name is missing or a name before the last one is a concept.
    TreeNode* findByPath(const QStringList& path) const;

    /// Hands every child to target and gives target this folder's name and tree path.
    /// Clearing this folder is one undo step while the folder hangs in a tree; a
    /// detached folder is emptied directly, so no step refers to it afterwards.
    void moveContentInto(FolderNode* target);

    /// Whether a move or copy of IDs made this folder as their target: none of the files' folders
    /// renamed or moved there, so a save takes only the IDs' texts into it. Kept with the node
    /// through undo and redo; never stored.
    bool madeForMovedIds() const { return m_madeForMovedIds; }
    void setMadeForMovedIds(bool made) { m_madeForMovedIds = made; }

private:
    TreeNodeList m_children;
    IsPluralizationFolder m_isPluralizationFolder;
    bool m_madeForMovedIds = false;
};

/// Replaces the file node held by node with a new folder node that takes over its content.
void convertToFolderNode(QSharedPointer<TreeNode>& node, GProject* project);
/// Replaces the folder kind held by node with a new file node that takes over its content.
void convertToFileNode(QSharedPointer<TreeNode>& node, GProject* project);
