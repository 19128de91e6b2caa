/*
 * Keeps translations and lists of translators in two hash tables for later lookups. Storing and
 * finding a translation must build the same key: both blank the ID and the request number, and a
 * hit then gets the asking request's own values.
 */
#include "translation/translationcache.h"

TranslationCache& TranslationCache::instance()
{
    static TranslationCache cache;
    return cache;
}

bool TranslationCache::findTranslation(const TranslationRequest& request, TranslationResult& result) const
{
    TranslationRequest key = request;
    // Equality compares the ID, so leaving it in would make the same text under another ID a miss.
    key.id.clear();
    key.requestId = NoTranslationRequest;
    const auto it = m_translations.constFind(key);
    if (it == m_translations.constEnd())
        return false;
    result = it.value();
    result.id = request.id;
    result.requestId = request.requestId;
    return true;
}

void TranslationCache::storeTranslation(const TranslationResult& result)
{
    const TranslationRequest key(QString(), result.sourceText, result.sourceLanguage, result.targetLanguage,
                                 result.service, result.mode, result.formality, result.context, NoTranslationRequest);
    // A later result with an equal key replaces the earlier one.
    m_translations.insert(key, result);
}

void TranslationCache::storeTranslations(const QList<TranslationResult>& results)
{
    for (const TranslationResult& result : results)
        storeTranslation(result);
}

bool TranslationCache::findTranslators(const QString& sourceLanguage, Translators& translators) const
{
    const auto it = m_translators.constFind(sourceLanguage);
    if (it == m_translators.constEnd())
        return false;
    translators = it.value();
    return true;
}

void TranslationCache::storeTranslators(const QString& sourceLanguage, const Translators& translators)
{
    m_translators.insert(sourceLanguage, translators);
}
