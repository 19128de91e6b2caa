#pragma once

#include "core/compacttext.h"
#include "properties/propertybool.h"
#include "properties/propertyint.h"
#include "properties/propertystring.h"
#include "properties/propertystructstatic.h"

#include <atomic>

#include <QCoreApplication>

/// The text of one translation ID in one language and, for IDs with plural forms, one
/// plural form, with its review flags. Sorted by language code (UTF-16 code units).
class Translation : public PropertyStructStatic
{
    Q_DECLARE_TR_FUNCTIONS(Translation)
public:
    /// The sort id of a translation that was never given a position.
    static constexpr int NoSortId = 2147483647;

    explicit Translation(GProject* project);
    ~Translation() override;

    void accept(PropertyVisitor* visitor) override;
    /// Lets the visitor visit this struct's members: the members themselves, or a copy when
    /// the translation has none and the visitor visits values only (what it set is taken
    /// back).
    void visitMembers(PropertyVisitor* visitor);
    bool valueEquals(const Property& other) const override;
    QString sortKey() const override;
    bool sortsBefore(const QString& key) const override { return languageRef() < key; }
    const PropertyStructSchema* schemaVirtual() const override;
    static const PropertyStructSchema* staticSchema();
    const PropertyStructStatic* defaultPrototype() const override;

    QString language() const { return languageRef(); }
    const QString& languageRef() const
    {
        const Members* m = made();
        return m ? m->language.valueRef() : m_values.language;
    }
    /// Whether the translation is of that language (and, when given, that plural form);
    /// no string is copied.
    bool isOf(const QString& language) const { return languageRef() == language; }
    bool isOf(const QString& language, const QString& pluralForm) const
    {
        return languageRef() == language && pluralFormRef() == pluralForm;
    }
    QString pluralForm() const { return pluralFormRef(); }
    const QString& pluralFormRef() const
    {
        const Members* m = made();
        return m ? m->pluralForm.valueRef() : m_values.pluralForm;
    }
    QString text() const
    {
        const Members* m = made();
        return m ? m->text.value() : m_values.text.toString();
    }
    /// The text as the translation keeps it while it has no member properties; null once
    /// it has them (text() then reads the property).
    const CompactText* keptText() const { return made() ? nullptr : &m_values.text; }
    /// Whether the text is not empty; no string is made.
    bool hasText() const
    {
        const Members* m = made();
        return m ? !m->text.valueRef().isEmpty() : !m_values.text.isEmpty();
    }
    /// Whether the text equals that one (a null and an empty text are equal); no string is made.
    bool textEquals(QStringView text) const
    {
        const Members* m = made();
        return m ? QStringView(m->text.valueRef()) == text : m_values.text == text;
    }
    bool isApproved() const
    {
        const Members* m = made();
        return m ? m->approved.valueRef() : m_values.approved;
    }
    bool isSourceChanged() const
    {
        const Members* m = made();
        return m ? m->sourceChanged.valueRef() : m_values.sourceChanged;
    }
    int sortId() const
    {
        const Members* m = made();
        return m ? m->sortId.valueRef() : m_values.sortId;
    }

    // A translation keeps its values without property objects until one of these (or a
    // visitor that needs the members themselves) asks for them; from then on they hold
    // the values. Observers and undo steps need the properties.
    PropertyString* languageProperty() { return &members()->language; }
    const PropertyString* languageProperty() const { return &members()->language; }
    PropertyString* pluralFormProperty() { return &members()->pluralForm; }
    const PropertyString* pluralFormProperty() const { return &members()->pluralForm; }
    PropertyString* textProperty() { return &members()->text; }
    const PropertyString* textProperty() const { return &members()->text; }
    PropertyBool* approvedProperty() { return &members()->approved; }
    const PropertyBool* approvedProperty() const { return &members()->approved; }
    PropertyBool* sourceChangedProperty() { return &members()->sourceChanged; }
    const PropertyBool* sourceChangedProperty() const { return &members()->sourceChanged; }
    PropertyInt* sortIdProperty() { return &members()->sortId; }
    /// Whether the member properties were made.
    bool hasMemberProperties() const { return made() != nullptr; }

    void setLanguage(const QString& code, const QString& undoText);
    void setPluralForm(const QString& form, const QString& undoText);
    /// An empty undo text stands for "change translation".
    void setText(const QString& text, const QString& undoText);
    void setSourceChanged(bool changed, const QString& undoText);
    void setSortId(int sortId);
    /// Plural forms carry no approval of their own: ignored when the plural form is set.
    /// Each call is an undo step of its own (never merged).
    void setApproved(bool approved, const QString& undoText);

    // Without an undo step, as readers set values; observers of a member are told.
    void setLanguageWithoutUndo(const QString& code);
    void setPluralFormWithoutUndo(const QString& form);
    void setTextWithoutUndo(const QString& text);
    /// The same for a text that is compact already; kept as a copy of its own.
    void setTextWithoutUndo(const CompactText& text);
    void setSourceChangedWithoutUndo(bool changed);
    /// As a reader sets it: a plural form's approval too (which setApproved ignores).
    void setApprovedWithoutUndo(bool approved);
    void setSortIdWithoutUndo(int sortId);

    static bool languageLessThan(const Translation* a, const Translation* b);

    /// Set by a load that empties, once its files are merged, what none of them filled, while
    /// this translation waits for them; only that load looks at it.
    bool awaitsLoad() const { return m_values.awaitsLoad; }
    void setAwaitsLoad(bool awaits) { m_values.awaitsLoad = awaits; }

private:
    struct Values
    {
        QString language;
        QString pluralForm;
        CompactText text;
        int sortId = NoSortId;
        bool approved = false;
        bool sourceChanged = false;
        bool awaitsLoad = false;
    };
    struct Members
    {
        Members(GProject* project, const Values& values);
        PropertyString language;
        PropertyString pluralForm;
        PropertyString text;
        PropertyBool approved;
        PropertyBool sourceChanged;
        PropertyInt sortId;
    };

    const Members* made() const { return m_members.load(std::memory_order_acquire); }
    /// The member properties, made on first use.
    Members* members() const;
    /// A copy of the values in a translation of this thread's own, with its members.
    /// Without withText, its text is empty.
    static Translation* scratch(const Values& values, bool withText);

    Values m_values;
    /// Set once, by the first thread to make the members (the project's thread, as a rule);
    /// worker threads that read values during a save see them through the atomic.
    mutable std::atomic<Members*> m_members{nullptr};
};
