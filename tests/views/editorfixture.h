/*
 * Builds model objects straight in a project, so that a test starts from known content. Each
 * helper creates an object for the project, fills in its properties and only then appends it to
 * its list, so whoever watches the list meets a finished entry. Usually makeProjectWith comes
 * first, then a helper that adds an ID, whose returned node goes to addTranslation.
 */
#pragma once

// Small projects for the view tests: languages, IDs directly below the root and their
// translations, all set up without undo.

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/testframework.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "properties/gundostack.h"

namespace editorfixture {

inline void addLanguage(Project* project, const QString& code)
{
    auto* l = new Language(project);
    l->codeProperty()->setValueWithoutUndo(code);
    project->languages()->appendWithoutUndo(static_cast<Property*>(l));
}

// The languages are added in the order given, and none is chosen as the source here.
inline QSharedPointer<Project> makeProjectWith(const QStringList& languages, const QString& framework = "json")
{
    QSharedPointer<Project> project = makeProject(framework);
    project->frameworkProperty()->setValueWithoutUndo(framework);
    for (const QString& code : languages)
        addLanguage(project.data(), code);
    return project;
}

// The tree path is just the name, which fits only a node directly below the root. For an ID inside
// a folder use addConceptIn.
inline ConceptNode* addConcept(Project* project, const QString& name)
{
    auto* node = new ConceptNode(project);
    node->nameProperty()->setValueWithoutUndo(name);
    node->treePathProperty()->setValueWithoutUndo(QStringList{name});
    project->folderNode()->children()->appendWithoutUndo(static_cast<Property*>(node));
    return node;
}

/// A translation package with its node below the root.
inline PackageNode* addPackage(Project* project, const QString& name)
{
    // A package needs two objects under the same name: this entry in the project's package list
    // and the tree node made below.
    auto* p = new TranslationPackage(project);
    p->nameProperty()->setValueWithoutUndo(name);
    project->translationPackages()->appendWithoutUndo(static_cast<Property*>(p));
    auto* node = new PackageNode(project);
    node->nameProperty()->setValueWithoutUndo(name);
    node->treePathProperty()->setValueWithoutUndo(QStringList{name});
    project->folderNode()->children()->appendWithoutUndo(static_cast<Property*>(node));
    return node;
}

inline ConceptNode* addConceptIn(FolderNode* folder, const QString& name)
{
    auto* node = new ConceptNode(folder->project());
    node->nameProperty()->setValueWithoutUndo(name);
    // The path continues that of the folder: a folder at {"app"} and the name "x" give {"app",
    // "x"}.
    node->treePathProperty()->setValueWithoutUndo(folder->treePath() << name);
    folder->children()->appendWithoutUndo(static_cast<Property*>(node));
    return node;
}

// Each call adds a new translation, even for a language the ID already has. That is how several
// plural forms of one language are made.
inline Translation* addTranslation(ConceptNode* node, const QString& language, const QString& text,
                                   const QString& pluralForm = QString())
{
    auto* t = new Translation(node->project());
    t->languageProperty()->setValueWithoutUndo(language);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    node->translations()->appendWithoutUndo(static_cast<Property*>(t));
    return t;
}

inline GUndoStack* undoStackOf(const QSharedPointer<Project>& project)
{
    return project->undoStack();
}

} // namespace editorfixture
