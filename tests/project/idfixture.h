#pragma once

// Projects for the editing-operation tests: a recording error reporter and concepts that
// carry one translation per project language, as loaded projects do.

#include "core/error.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "model/treefixture.h"

#include <QStringList>

namespace idfixture {

inline Translation* addTranslation(Project* project, ConceptNode* node, const QString& language, const QString& text,
                                   const QString& pluralForm = QString())
{
    auto* t = new Translation(project);
    t->languageProperty()->setValueWithoutUndo(language);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), t);
    return t;
}

/// A concept at path with one translation per language of the project: the source
/// language's text is the path's last name, the others are empty.
inline ConceptNode* addId(Project* project, const QStringList& path)
{
    ConceptNode* node = treefixture::addConceptAt(project, path);
    for (const QString& code : project->languageCodes(LanguageSet::All))
        addTranslation(project, node, code, project->isPrimaryLanguage(code) ? path.last() : QString());
    return node;
}

/// Languages en (the source) and de, and the packages named.
inline void setUp(Project* project, const QStringList& packages = {QStringLiteral("app")},
                  const QStringList& languages = {QStringLiteral("de"), QStringLiteral("en")})
{
    for (const QString& code : languages)
        treefixture::addLanguage(project, code);
    project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
    for (const QString& name : packages)
        treefixture::addPackage(project, name);
}

} // namespace idfixture
