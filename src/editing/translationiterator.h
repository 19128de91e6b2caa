#pragma once

#include <QList>
#include <QStringList>

class ConceptNode;
class Translation;

/// A circular walk over translations.
class ITranslationIterator
{
public:
    virtual ~ITranslationIterator() = default;
    /// The concept of the current entry; null when the sequence is empty.
    virtual ConceptNode* conceptNode() const = 0;
    /// The translation of the current entry; null when the sequence is empty.
    virtual Translation* translation() const = 0;
    /// Moves to the following entry, from the last back to the first; false when empty.
    virtual bool next() = 0;
    /// Makes the first entry holding the translation current; else nothing changes.
    virtual void setCurrent(Translation* translation) = 0;
};

/// The translations the editor shows, as one flat circular sequence: per concept in the
/// given order, per language in the given order, the concept's translations of that
/// language (plural forms one after the other).
class TranslationIterator : public ITranslationIterator
{
public:
    TranslationIterator();
    ~TranslationIterator() override;

    ConceptNode* conceptNode() const override;
    Translation* translation() const override;
    bool next() override;
    void setCurrent(Translation* translation) override;

    /// Nothing changes for an equal list; else the sequence is rebuilt from its first entry.
    void setConcepts(const QList<ConceptNode*>& concepts);
    /// Nothing changes for an equal list; else the sequence is rebuilt and the current
    /// translation stays current when it is still shown.
    void setLanguages(const QStringList& languages);

    int count() const { return int(m_translations.size()); }

private:
    void rebuild();

    QList<ConceptNode*> m_concepts;
    QStringList m_languages;
    QList<Translation*> m_translations;
    QList<ConceptNode*> m_owners;
    int m_index = 0;
};
