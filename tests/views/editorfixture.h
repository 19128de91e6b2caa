#pragma once

// Small projects for the view tests: languages, IDs directly below the root and their
// translations, all set up without undo.

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/language.h"
#include "model/project.h"
#include "model/testframework.h"
#include "model/translation.h"
#include "properties/gundostack.h"

namespace editorfixture {

inline void addLanguage(Project* project, const QString& code)
{
    auto* l = new Language(project);
    l->codeProperty()->setValueWithoutUndo(code);
    project->languages()->appendWithoutUndo(static_cast<Property*>(l));
}

inline QSharedPointer<Project> makeProjectWith(const QStringList& languages, const QString& framework = "json")
{
    QSharedPointer<Project> project = makeProject(framework);
    project->frameworkProperty()->setValueWithoutUndo(framework);
    for (const QString& code : languages)
        addLanguage(project.data(), code);
    return project;
}

inline ConceptNode* addConcept(Project* project, const QString& name)
{
    auto* node = new ConceptNode(project);
    node->nameProperty()->setValueWithoutUndo(name);
    node->treePathProperty()->setValueWithoutUndo(QStringList{name});
    project->folderNode()->children()->appendWithoutUndo(static_cast<Property*>(node));
    return node;
}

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
