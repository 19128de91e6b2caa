/*
 * Flattens IDs and languages into one list of translations and steps through it as a ring.
 * m_translations and m_owners run in parallel under one index; rebuild() refills both, and its
 * callers then reset the index.
 */
#include "editing/translationiterator.h"

#include "model/conceptnode.h"

TranslationIterator::TranslationIterator() = default;
TranslationIterator::~TranslationIterator() = default;

ConceptNode* TranslationIterator::conceptNode() const
{
    return m_index < m_owners.size() ? m_owners.at(m_index) : nullptr;
}

Translation* TranslationIterator::translation() const
{
    return m_index < m_translations.size() ? m_translations.at(m_index) : nullptr;
}

bool TranslationIterator::next()
{
    if (m_translations.isEmpty())
        return false;
    // With 3 entries, index 2 becomes (2 + 1) % 3 = 0.
    m_index = int((m_index + 1) % m_translations.size());
    return true;
}

void TranslationIterator::setCurrent(Translation* translation)
{
    const qsizetype index = m_translations.indexOf(translation);
    if (index >= 0)
        m_index = int(index);
}

void TranslationIterator::setConcepts(const QList<ConceptNode*>& concepts)
{
    if (concepts == m_concepts)
        return;
    m_concepts = concepts;
    rebuild();
    m_index = 0;
}

void TranslationIterator::setLanguages(const QStringList& languages)
{
    if (languages == m_languages)
        return;
    // Fetched before rebuild() clears the list, so that the same translation can be made current
    // again. If its language is no longer shown, the index stays 0.
    Translation* current = translation();
    m_languages = languages;
    rebuild();
    m_index = 0;
    setCurrent(current);
}

void TranslationIterator::rebuild()
{
    m_translations.clear();
    m_owners.clear();
    for (ConceptNode* node : m_concepts) {
        // The languages of one ID stay together, in the order of m_languages.
        for (const QString& language : m_languages) {
            for (Translation* translation : node->translationsForLanguage(language)) {
                m_translations.append(translation);
                m_owners.append(node);
            }
        }
    }
}
