#pragma once

#include "model/conceptdisplayname.h"
#include "model/conceptparameters.h"
#include "model/translation.h"
#include "model/translationorigin.h"
#include "model/treenode.h"
#include "properties/propertylistt.h"

#include <QList>

#include <utility>

/// One translation ID: a leaf of the ID tree with its translations (one per language
/// and plural form), a description, a comment and its parameters.
class ConceptNode : public TreeNode
{
public:
    explicit ConceptNode(GProject* project);
    ~ConceptNode() override;

    void accept(PropertyVisitor* visitor) override;
    const PropertyStructSchema* schemaVirtual() const override;
    static const PropertyStructSchema* staticSchema();
    const PropertyStructStatic* defaultPrototype() const override;

    NodeKind nodeKind() const override { return NodeKind::Concept; }
    QString itemTag() const override;
    bool isConcept() const override { return true; }

    QString description() const { return m_description.value(); }
    QString comment() const { return m_comment.value(); }
    void setDescription(const QString& text, const QString& undoText);
    void setComment(const QString& text, const QString& undoText);

    PropertyString* descriptionProperty() { return &m_description; }
    const PropertyString* descriptionProperty() const { return &m_description; }
    PropertyString* commentProperty() { return &m_comment; }
    const PropertyString* commentProperty() const { return &m_comment; }
    ConceptParameters* parametersProperty() { return &m_parameters; }
    const ConceptParameters* parametersProperty() const { return &m_parameters; }
    PropertyListT<Translation>* translations() { return &m_translations; }
    const PropertyListT<Translation>* translations() const { return &m_translations; }
    ConceptDisplayName* conceptDisplayNameProperty() { return &m_conceptDisplayName; }
    QString conceptDisplayName() { return m_conceptDisplayName.value(); }

    // The lookups by language rely on the list being sorted by language, as it is after
    // every change but inside one that changes a translation's language and sorts again:
    // they look at a few translations, not at every one.

    /// Where the translations of the language begin in the list: the index of the first, or
    /// where one would go.
    int languageStart(const QString& language) const;
    /// The indexes of the language's translations: from the first to past the last.
    std::pair<int, int> languageRange(const QString& language) const;
    /// The first translation of exactly this language and plural form, or null.
    Translation* findTranslation(const QString& language, const QString& pluralForm) const;
    /// The same, looking first at the position hint and setting hint to the position found:
    /// a loop over many IDs whose translations stand in the same order finds each at once.
    Translation* findTranslation(const QString& language, const QString& pluralForm, int& hint) const;
    /// The translations of the language in list order (several for plural forms).
    QList<Translation*> translationsForLanguage(const QString& language) const;
    /// Whether some translation is of the language.
    bool hasTranslationFor(const QString& language) const;
    /// Each language of the translations once, in list order.
    QStringList translationLanguages() const;
    /// The text in the language (the primary language when empty) and plural form;
    /// without that plural form the second text when a plural form was asked for and
    /// there are several, else the first; empty when there is none.
    QString translationText(const QString& pluralForm, const QString& language) const;

    /// Where the ID's texts stand in the translation files (see TranslationOrigin): set by
    /// loads and saves, carried by paste and duplicate; unset for an ID the user added.
    const TranslationOrigin& origin() const { return m_origin; }
    void setOrigin(TranslationOrigin origin) { m_origin = std::move(origin); }

private:
    PropertyString m_description;
    PropertyString m_comment;
    PropertyListT<Translation> m_translations;
    ConceptDisplayName m_conceptDisplayName;
    ConceptParameters m_parameters;
    TranslationOrigin m_origin;
};

/// The texts of one language's translations as one text: in gettext projects each
/// escaped ("\" and "|") and joined with " | ", else the first text.
QString joinTranslationTexts(const ConceptNode* node, const QList<Translation*>& translations);
/// How many texts a joined text of a gettext project holds (one per plural form).
qsizetype joinedTextPartCount(const QString& text);
/// The inverse of joinTranslationTexts; surplus parts and translations are left alone.
void setTranslationTextsFromJoined(const ConceptNode* node, const QString& text,
                                   const QList<Translation*>& translations, const QString& undoText);
