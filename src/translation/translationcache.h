#pragma once

#include "translation/translationmessages.h"

#include <QHash>

/// The process-wide store of machine translations and available-translators answers,
/// shared by every TranslationService. A translation is found by its text, languages,
/// engine, mode, formality and context; the ID and the caller's request number take no part.
/// Entries stay until the process ends. GUI thread only.
class TranslationCache
{
public:
    static TranslationCache& instance();

    /// On a hit `result` becomes the stored result with the request's own `id` and
    /// `requestId`; on a miss it is left alone.
    bool findTranslation(const TranslationRequest& request, TranslationResult& result) const;
    void storeTranslation(const TranslationResult& result);
    void storeTranslations(const QList<TranslationResult>& results);

    bool findTranslators(const QString& sourceLanguage, Translators& translators) const;
    void storeTranslators(const QString& sourceLanguage, const Translators& translators);

private:
    TranslationCache() = default;

    QHash<TranslationRequest, TranslationResult> m_translations;
    QHash<QString, Translators> m_translators;
};
