#include "model/translation.h"

#include "model/defaultprototypes.h"
#include "model/lexonpropertyvisitor.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"

#include <QObject>

Translation::Translation(GProject* project)
    : PropertyStructStatic(project)
    , m_language(project)
    , m_pluralForm(project)
    , m_text(project)
    , m_approved(project, false)
    , m_sourceChanged(project, false)
    , m_sortId(project, NoSortId)
{
    adoptDeclaredMembers(staticSchema());
}

Translation::~Translation()
{
    forEachMember([](const QString&, Property* member) { member->setParent(nullptr); });
}

const PropertyStructSchema* Translation::staticSchema()
{
    // The plural form is registered last: files written before it existed list it last.
    static const PropertyStructSchema schema(
        nullptr,
        {
            field(&Translation::m_language, QStringLiteral("language")),
            field(&Translation::m_text, QStringLiteral("text"), PropertyFieldFlag::Transient),
            field(&Translation::m_approved, QStringLiteral("approved")),
            field(&Translation::m_sourceChanged, QStringLiteral("source_changed"), PropertyFieldFlag::Transient),
            field(&Translation::m_sortId, QStringLiteral("sort_id"), PropertyFieldFlag::Transient),
            field(&Translation::m_pluralForm, QStringLiteral("plural_form")),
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
        visitor->visit(static_cast<PropertyStruct*>(this));
}

QString Translation::sortKey() const
{
    return m_language.value();
}

void Translation::setLanguage(const QString& code, const QString& undoText)
{
    m_language.setValue(code, undoText);
}

void Translation::setPluralForm(const QString& form, const QString& undoText)
{
    m_pluralForm.setValue(form, undoText);
}

void Translation::setText(const QString& text, const QString& undoText)
{
    m_text.setValue(text, undoText.isEmpty() ? QObject::tr("change translation") : undoText);
}

void Translation::setSourceChanged(bool changed, const QString& undoText)
{
    m_sourceChanged.setValue(changed, undoText);
}

void Translation::setSortId(int sortId)
{
    m_sortId.setValue(sortId, QStringLiteral("update translation item position"));
}

void Translation::setApproved(bool approved, const QString& undoText)
{
    if (!m_pluralForm.value().isEmpty() || m_approved.value() == approved)
        return;
    using Command = PropertyT<bool>::UndoCommand;
    project()->undoStack()->push(new Command(&m_approved, &PropertyT<bool>::setValueWithoutUndo, m_approved.value(),
                                             approved, undoText, -1, true));
}

bool Translation::languageLessThan(const Translation* a, const Translation* b)
{
    return a->language() < b->language();
}
