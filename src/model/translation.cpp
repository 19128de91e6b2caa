#include "model/translation.h"

#include "model/defaultprototypes.h"
#include "model/lexonpropertyvisitor.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"

#include <QObject>
#include <initializer_list>
#include <typeinfo>

Translation::Members::Members(GProject* project, const Values& values)
    : language(project, values.language)
    , pluralForm(project, values.pluralForm)
    , text(project, values.text.toString())
    , approved(project, values.approved)
    , sourceChanged(project, values.sourceChanged)
    , sortId(project, values.sortId)
{
}

Translation::Translation(GProject* project)
    : PropertyStructStatic(project)
{
}

Translation::~Translation()
{
    delete m_members.load(std::memory_order_acquire);
}

Translation::Members* Translation::members() const
{
    if (Members* made = m_members.load(std::memory_order_acquire))
        return made;
    // The values stay where they were, unchanged from here on: a worker thread that
    // read them a moment ago reads the same values as the members hold.
    auto* made = new Members(project(), m_values);
    auto* self = const_cast<Translation*>(this);
    for (Property* member : std::initializer_list<Property*>{&made->language, &made->pluralForm, &made->text,
                                                             &made->approved, &made->sourceChanged, &made->sortId})
        member->setParent(self);
    // Two threads asking at once both make them; the first to publish its own wins.
    Members* expected = nullptr;
    if (!m_members.compare_exchange_strong(expected, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
        delete made;
        return expected;
    }
    return made;
}

Translation* Translation::scratch(const Values& values, bool withText)
{
    // One per thread: project files are read on worker threads too. It never belongs to a
    // project and is never observed.
    thread_local Translation copy(nullptr);
    Members* m = copy.members();
    m->language.assignQuietly(values.language);
    m->pluralForm.assignQuietly(values.pluralForm);
    m->text.assignQuietly(withText ? values.text.toString() : QString());
    m->sortId.assignQuietly(values.sortId);
    m->approved.assignQuietly(values.approved);
    m->sourceChanged.assignQuietly(values.sourceChanged);
    return &copy;
}

const PropertyStructSchema* Translation::staticSchema()
{
    const auto entry = [](const QString& name, auto member, PropertyFieldFlags flags = {}) {
        return PropertyStructSchema::Entry{name, flags, [member](PropertyStructStatic* s) -> Property* {
                                               return &(static_cast<Translation*>(s)->members()->*member);
                                           }};
    };
    // The plural form is registered last: files written before it existed list it last.
    static const PropertyStructSchema schema(
        nullptr,
        {
            entry(QStringLiteral("language"), &Members::language),
            entry(QStringLiteral("text"), &Members::text, PropertyFieldFlag::Transient),
            entry(QStringLiteral("approved"), &Members::approved),
            entry(QStringLiteral("source_changed"), &Members::sourceChanged, PropertyFieldFlag::Transient),
            entry(QStringLiteral("sort_id"), &Members::sortId, PropertyFieldFlag::Transient),
            entry(QStringLiteral("plural_form"), &Members::pluralForm),
        });
    return &schema;
}

const PropertyStructSchema* Translation::schemaVirtual() const
{
    return staticSchema();
}

const PropertyStructStatic* Translation::defaultPrototype() const
{
    return DefaultPrototypes::translation();
}

void Translation::accept(PropertyVisitor* visitor)
{
    if (auto* lexon = dynamic_cast<LexonPropertyVisitor*>(visitor))
        lexon->visitTranslation(this);
    else
        visitMembers(visitor);
}

void Translation::visitMembers(PropertyVisitor* visitor)
{
    if (made() || !visitor->visitsValuesOnly()) {
        visitor->visit(static_cast<PropertyStruct*>(this));
        return;
    }
    // Readers and writers of project files see a copy with members; what a reader set is
    // taken back. Values that did not change are not written, so that a writer on this
    // thread never races a worker thread reading them.
    // A project file's writer leaves the text out: no copy of it to make, none to take back.
    const bool withText = !visitor->skipsTransientMembers();
    Translation* copy = scratch(m_values, withText);
    visitor->visit(static_cast<PropertyStruct*>(copy));
    const Members* m = copy->made();
    const auto take = [](auto& target, const auto& source) {
        if (!(target == source) || target.isNull() != source.isNull())
            target = source;
    };
    take(m_values.language, m->language.valueRef());
    take(m_values.pluralForm, m->pluralForm.valueRef());
    const QString& text = m->text.valueRef();
    if (withText && (m_values.text != text || m_values.text.isNull() != text.isNull()))
        m_values.text = CompactText(text);
    if (m_values.sortId != m->sortId.valueRef())
        m_values.sortId = m->sortId.valueRef();
    if (m_values.approved != m->approved.valueRef())
        m_values.approved = m->approved.valueRef();
    if (m_values.sourceChanged != m->sourceChanged.valueRef())
        m_values.sourceChanged = m->sourceChanged.valueRef();
}

bool Translation::valueEquals(const Property& other) const
{
    // As for any struct: the same class and equal members, without making the members.
    auto* o = dynamic_cast<const Translation*>(&other);
    if (!o || typeid(*o) != typeid(*this))
        return false;
    return languageRef() == o->languageRef() && pluralFormRef() == o->pluralFormRef() && text() == o->text()
        && isApproved() == o->isApproved() && isSourceChanged() == o->isSourceChanged() && sortId() == o->sortId();
}

QString Translation::sortKey() const
{
    return languageRef();
}

void Translation::setLanguage(const QString& code, const QString& undoText)
{
    if (languageRef() != code)
        members()->language.setValue(code, undoText);
}

void Translation::setPluralForm(const QString& form, const QString& undoText)
{
    if (pluralFormRef() != form)
        members()->pluralForm.setValue(form, undoText);
}

void Translation::setText(const QString& text, const QString& undoText)
{
    if (!textEquals(text))
        members()->text.setValue(text, undoText.isEmpty() ? tr("change translation") : undoText);
}

void Translation::setSourceChanged(bool changed, const QString& undoText)
{
    if (isSourceChanged() != changed)
        members()->sourceChanged.setValue(changed, undoText);
}

void Translation::setSortId(int sortId)
{
    if (this->sortId() != sortId)
        members()->sortId.setValue(sortId, tr("update translation item position"));
}

void Translation::setApproved(bool approved, const QString& undoText)
{
    if (!pluralFormRef().isEmpty() || isApproved() == approved)
        return;
    PropertyBool* property = &members()->approved;
    using Command = PropertyT<bool>::UndoCommand;
    project()->undoStack()->push(
        new Command(property, &PropertyT<bool>::setValueWithoutUndo, property->value(), approved, undoText, -1, true));
}

// Without members nothing can observe the values: they are set in place, as a member's
// setValueWithoutUndo would (an equal value leaves the one held).
void Translation::setLanguageWithoutUndo(const QString& code)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->language.setValueWithoutUndo(code);
    else if (m_values.language != code)
        m_values.language = code;
}

void Translation::setPluralFormWithoutUndo(const QString& form)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->pluralForm.setValueWithoutUndo(form);
    else if (m_values.pluralForm != form)
        m_values.pluralForm = form;
}

void Translation::setTextWithoutUndo(const QString& text)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->text.setValueWithoutUndo(text);
    else if (m_values.text != text)
        m_values.text = CompactText(text);
}

void Translation::setTextWithoutUndo(const CompactText& text)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->text.setValueWithoutUndo(text.toString());
    else if (!(m_values.text == text))
        m_values.text = text.copied();
}

void Translation::setSourceChangedWithoutUndo(bool changed)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->sourceChanged.setValueWithoutUndo(changed);
    else
        m_values.sourceChanged = changed;
}

void Translation::setApprovedWithoutUndo(bool approved)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->approved.setValueWithoutUndo(approved);
    else
        m_values.approved = approved;
}

void Translation::setSortIdWithoutUndo(int sortId)
{
    if (Members* m = m_members.load(std::memory_order_acquire))
        m->sortId.setValueWithoutUndo(sortId);
    else
        m_values.sortId = sortId;
}

bool Translation::languageLessThan(const Translation* a, const Translation* b)
{
    return a->language() < b->language();
}
