/*
 * Passes each concept on to the base visitor, then removes its translations of the one language
 * given at construction.
 */
#include "model/removetranslationsforlanguagevisitor.h"

#include "model/conceptnode.h"
#include "model/translation.h"

#include <QObject>

RemoveTranslationsForLanguageVisitor::RemoveTranslationsForLanguageVisitor(const QString& languageCode)
    : m_languageCode(languageCode)
{
}

RemoveTranslationsForLanguageVisitor::~RemoveTranslationsForLanguageVisitor() = default;

void RemoveTranslationsForLanguageVisitor::visitConceptNode(ConceptNode* node)
{
    LexonPropertyVisitor::visitConceptNode(node);
    const QList<Translation*> translations = node->translationsForLanguage(m_languageCode);
    // Walks the list fetched beforehand, so that remove can change the concept's own list without
    // disturbing the loop.
    for (Translation* translation : translations)
        node->translations()->remove(translation, tr("remove translation"));
}
