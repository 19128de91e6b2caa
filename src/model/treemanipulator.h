#pragma once

#include "model/lexonerror.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

class ConceptNode;
class FolderNode;
class INodeTextCodec;
class Project;
class TranslationBuffer;
class TreeNode;

/// The operations that restructure the ID tree of a project. A value over a non-owning
/// project pointer, made on the stack for one action; each user-level operation is one
/// named undo macro.
class TreeManipulator
{
    Q_DECLARE_TR_FUNCTIONS(TreeManipulator)
public:
    using ConceptResult = QPair<ConceptNode*, LexonError>;

    explicit TreeManipulator(Project* project);
    /// Takes the plain pointer only; the project's lifetime is not extended.
    explicit TreeManipulator(const QSharedPointer<Project>& project);

    ConceptNode* findConcept(const QStringList& path) const;
    void createEmptyTranslations(ConceptNode* conceptNode);
    void removeTranslationsForLanguage(const QString& languageCode);

    /// Code 2 when the ID starts or ends with the delimiter or holds it twice in a row.
    LexonError checkIdSeparators(const QString& id) const;
    /// Splits "package:rest" (or a bare rest with withoutPackage) into tree-path segments.
    QStringList treePathFromId(const QString& id, bool withoutPackage) const;

    // Editing
    [[nodiscard]] ConceptResult addConcept(const QStringList& path);
    [[nodiscard]] ConceptResult findOrAddConcept(const QStringList& path);
    /// Renames a node that is about to enter folder when its name is taken there.
    void makeNameUnique(const QSharedPointer<TreeNode>& node, FolderNode* folder);
    /// The same against the names a folder's children bear (takenNames), for many nodes
    /// entering one folder; the node's name, new or not, joins them.
    void makeNameUnique(const QSharedPointer<TreeNode>& node, QSet<QString>& takenNames) const;
    /// The names of the folder's children.
    static QSet<QString> childNames(const FolderNode* folder);
    /// Where every file gives an ID's gettext message as its source text and no file holds
    /// the source language (embedded source texts), gives the IDs at and below node, about to
    /// enter the folder at folderPath under their names, the source texts the next open reads
    /// for them: the msgid, and the plural msgid as the plural form's text. A copy named anew
    /// ("Hello (2)") shows what its files will say. Without undo: the nodes are not in the tree.
    void giveMessageSourceTexts(TreeNode* node, const QStringList& folderPath) const;
    /// The names makeNameUnique counts as taken in folder: its children's, and where names
    /// hold a message (gettext) the message of each ID, which no other ID may share.
    QSet<QString> takenNames(const FolderNode* folder) const;
    /// Where names hold a gettext message: the ID of folder, other than except, whose name
    /// has the message of name (the same msgid and context, whatever the plural), which a PO
    /// file cannot hold beside it. Null elsewhere, and where no other ID has that message.
    ConceptNode* conceptWithMessageOf(const FolderNode* folder, const QString& name,
                                      const TreeNode* except = nullptr) const;
    /// The refusal of the ID at path whose message another ID of its folder has (code 15,
    /// "Translation ID '%1' already exists with the msgid and context of '%2'"); no error where
    /// the message is free, the folder does not exist yet or names hold no message.
    LexonError messageTakenError(const QStringList& path) const;
    QList<FolderNode*> foldersAlongPath(const QStringList& path) const;
    void removeEmptyFolderChain(QList<FolderNode*> chain);
    void removeNode(TreeNode* node, bool removeEmptyFolders);
    /// Removes the nodes as removeNode does each, one after the other, with one change of
    /// each folder's children (a large folder's list is not copied once per node removed).
    void removeNodes(const QList<TreeNode*>& nodes, bool removeEmptyFolders);
    void removeNodeAtPath(const QStringList& path, bool removeEmptyFolders);
    /// Why rename would refuse the name for the node at the path (no error where it takes it).
    LexonError checkRename(const QStringList& path, const QString& newName) const;
    LexonError rename(const QStringList& path, const QString& newName);
    /// A copy of the node and everything below it, under a free name in the node's folder:
    /// one undo step "duplicate". Null, with nothing changed, when the copy cannot be made.
    TreeNode* duplicate(TreeNode* node, INodeTextCodec& codec);

    // Whole-tree conversions
    /// Code 2 with a report when two IDs would get the same flat name; then nothing changes.
    LexonError checkTreeFlattenable() const;
    /// Refuses (and changes nothing) when checkTreeFlattenable reports an error.
    LexonError flattenTree();
    void moveConceptsToTopLevel(FolderNode* topNode);
    LexonError checkTreeBuildable() const;
    /// The IDs of the paths that are also folders of others, one line each ("  - a / a.*"),
    /// with the files of the buffer that hold them ("  - a / a.* (in de.json)"); empty when
    /// there are none.
    QString findIdConflicts(const QList<QStringList>& paths, const TranslationBuffer* buffer = nullptr) const;
    LexonError buildTree();
    LexonError moveConceptsIntoTree(FolderNode* topNode);

private:
    /// The error adding name below folderPath would meet, found without changing anything.
    LexonError checkFolderPathAndName(const QStringList& folderPath, const QString& name) const;
    bool hasNestedKeys() const;
    /// Whether an ID's name holds a gettext message (a composite name).
    bool namesMessages() const;
    /// The refusal of the ID at path whose message holder has, with the code of the operation.
    LexonError messageTakenError(const ConceptNode* holder, const QStringList& path, LexonErrorCode code) const;
    QString delimiter() const;
    /// The nodes that hold flat IDs: the packages, or their file nodes in "language-dir" mode.
    QList<FolderNode*> topNodes() const;

    Project* m_project;
};
