/*
 * Builds model nodes for tests, setting properties and appending children without undo steps, so
 * that an undo stack under test starts out unaffected by the setup.
 */
#pragma once

// Small projects for the editing aids: concepts directly below a folder, translations
// added field by field.

#include "model/conceptnode.h"
#include "support/appendwithoutundo.h"
#include "model/foldernode.h"
#include "model/testframework.h"
#include "model/translation.h"

inline ConceptNode* addConcept(FolderNode* parent, const QString& name)
{
    auto* node = new ConceptNode(parent->project());
    node->nameProperty()->setValueWithoutUndo(name);
    // Derived from the parent's path, which must therefore be set before children are added.
    node->treePathProperty()->setValueWithoutUndo(parent->treePath() << name);
    appendWithoutUndo(parent->children(), node);
    return node;
}

// Appends without looking for an existing entry of the same language and plural form.
inline Translation* addTranslation(ConceptNode* node, const QString& language, const QString& text,
                                   const QString& pluralForm = QString())
{
    auto* t = new Translation(node->project());
    t->languageProperty()->setValueWithoutUndo(language);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), t);
    return t;
}
