#pragma once

#include "properties/propertybool.h"
#include "properties/propertyint.h"
#include "properties/propertystring.h"
#include "properties/propertystructstatic.h"

/// The text of one translation ID in one language and, for IDs with plural forms, one
/// plural form, with its review flags. Sorted by language code (UTF-16 code units).
class Translation : public PropertyStructStatic
{
public:
    /// The sort id of a translation that was never given a position.
    static constexpr int NoSortId = 2147483647;

    explicit Translation(GProject* project);
    ~Translation() override;

    void accept(PropertyVisitor* visitor) override;
    QString sortKey() const override;
    bool sortsBefore(const QString& key) const override { return m_language.valueRef() < key; }
    const PropertyStructSchema* schemaVirtual() const override;
    static const PropertyStructSchema* staticSchema();
    const PropertyStructStatic* defaultPrototype() const override;

    QString language() const { return m_language.value(); }
    /// Whether the translation is of that language (and, when given, that plural form);
    /// no string is copied.
    bool isOf(const QString& language) const { return m_language.valueRef() == language; }
    bool isOf(const QString& language, const QString& pluralForm) const
    {
        return m_language.valueRef() == language && m_pluralForm.valueRef() == pluralForm;
    }
    QString pluralForm() const { return m_pluralForm.value(); }
    QString text() const { return m_text.value(); }
    bool isApproved() const { return m_approved.value(); }
    bool isSourceChanged() const { return m_sourceChanged.value(); }
    int sortId() const { return m_sortId.value(); }

    PropertyString* languageProperty() { return &m_language; }
    const PropertyString* languageProperty() const { return &m_language; }
    PropertyString* pluralFormProperty() { return &m_pluralForm; }
    const PropertyString* pluralFormProperty() const { return &m_pluralForm; }
    PropertyString* textProperty() { return &m_text; }
    const PropertyString* textProperty() const { return &m_text; }
    PropertyBool* approvedProperty() { return &m_approved; }
    const PropertyBool* approvedProperty() const { return &m_approved; }
    PropertyBool* sourceChangedProperty() { return &m_sourceChanged; }
    const PropertyBool* sourceChangedProperty() const { return &m_sourceChanged; }
    PropertyInt* sortIdProperty() { return &m_sortId; }

    void setLanguage(const QString& code, const QString& undoText);
    void setPluralForm(const QString& form, const QString& undoText);
    /// An empty undo text stands for "change translation".
    void setText(const QString& text, const QString& undoText);
    void setSourceChanged(bool changed, const QString& undoText);
    void setSortId(int sortId);
    /// Plural forms carry no approval of their own: ignored when the plural form is set.
    /// Each call is an undo step of its own (never merged).
    void setApproved(bool approved, const QString& undoText);

    static bool languageLessThan(const Translation* a, const Translation* b);

private:
    PropertyString m_language;
    PropertyString m_pluralForm;
    PropertyString m_text;
    PropertyBool m_approved;
    PropertyBool m_sourceChanged;
    PropertyInt m_sortId;
};
