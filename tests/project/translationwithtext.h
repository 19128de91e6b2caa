#pragma once

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"

#include <QSharedPointer>

/// The translation of the language whose text is the one given; null when there is none.
inline Translation* translationWithText(const QSharedPointer<Project>& project, const QString& language,
                                        const QString& text)
{
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        Translation* translation = node->findTranslation(language, QString());
        if (translation && translation->text() == text)
            return translation;
    }
    return nullptr;
}
