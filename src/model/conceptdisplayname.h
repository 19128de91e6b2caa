#pragma once

#include "model/computedpropertyt.h"

#include <QList>

class ConceptNode;
class Project;
class Translation;

/// The text the tree shows for a translation ID: its name, in gettext projects without
/// the context, or, for IDs that look generated and lie directly in a package, the
/// text of the first translation in the primary language.
class ConceptDisplayName : public ComputedPropertyT<QString>
{
public:
    ConceptDisplayName(GProject* project, ConceptNode* node);
    ~ConceptDisplayName() override;

    /// Whether the value shown is a translation text rather than the ID's name.
    bool showsTranslationText();
    /// The value, without starting to follow what it depends on when nothing asked for it yet:
    /// sorting every ID of a tree needs each name once, not an observer per ID.
    QString currentValue();

    void observableDestroyed(Observable* observable) override;

protected:
    void observe() override;
    void updateObservations(Observable* changed) override;
    QString compute() override;

private:
    QString primaryLanguage() const;
    QList<Translation*> translationsToHold(const QString& primary) const;
    void releaseTranslations();
    /// The value, given the translations that show the text (asked only when needed).
    template<class Held>
    QString computeWith(const Held& held, bool& fromTranslation) const;

    Project* m_project;
    ConceptNode* m_node;
    QList<Translation*> m_heldTranslations;
    bool m_fromTranslation = false;
};
