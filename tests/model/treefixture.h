#pragma once

// Builds ID trees for the tree-editing tests node by node, without undo.

#include "model/conceptnode.h"
#include "support/appendwithoutundo.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "properties/gundostack.h"
#include "testframework.h"

namespace treefixture {

template<class N>
N* addNode(Project* project, const QStringList& path)
{
    FolderNode* parent = path.size() == 1 ? project->folderNode() : project->findFolder(path.mid(0, path.size() - 1));
    auto* n = new N(project);
    n->nameProperty()->setValueWithoutUndo(path.last());
    n->treePathProperty()->setValueWithoutUndo(path);
    appendWithoutUndo(parent->children(), n);
    return n;
}

inline void addLanguage(Project* project, const QString& code)
{
    auto* l = new Language(project);
    l->codeProperty()->setValueWithoutUndo(code);
    appendWithoutUndo(project->languages(), l);
}

inline TranslationPackage* addPackage(Project* project, const QString& name)
{
    auto* p = new TranslationPackage(project);
    p->nameProperty()->setValueWithoutUndo(name);
    appendWithoutUndo(project->translationPackages(), p);
    addNode<PackageNode>(project, {name});
    return p;
}

/// A concept at path, creating plain folders on the way.
inline ConceptNode* addConceptAt(Project* project, const QStringList& path)
{
    for (qsizetype i = 2; i < path.size(); ++i) {
        if (!project->findFolder(path.mid(0, i)))
            addNode<FolderNode>(project, path.mid(0, i));
    }
    return addNode<ConceptNode>(project, path);
}

/// Every node of the tree as "a/b/c" (its stored tree path), depth first; folders end in "/".
inline QStringList dump(const FolderNode* folder)
{
    QStringList lines;
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->at(i);
        if (auto* f = dynamic_cast<const FolderNode*>(child)) {
            lines << child->treePath().join(QLatin1Char('/')) + QLatin1Char('/');
            lines << dump(f);
        } else {
            lines << child->treePath().join(QLatin1Char('/'));
        }
    }
    return lines;
}

inline QStringList dump(const Project* project)
{
    return dump(project->folderNode());
}

} // namespace treefixture
