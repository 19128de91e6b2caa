/*
 * Orders entries for sorting; two with the same language and number tie, so only a stable sort
 * keeps their order.
 */
#include "loaders/gettext/translationtosave.h"

#include "model/translation.h"

bool TranslationToSave::lessThan(const TranslationToSave& other) const
{
    const QString language = m_translation->language();
    const QString otherLanguage = other.m_translation->language();
    if (language != otherLanguage)
        return language < otherLanguage;
    return m_sortOrder < other.m_sortOrder;
}
