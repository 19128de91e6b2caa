/*
 * Keeps one translation ID as a tree node and answers questions about its translations, which
 * stand in one list sorted by language. The lookups by language go through languageStart, a binary
 * search, and then step forward while the language matches, so they give wrong answers on an
 * unsorted list. The functions at the end turn the texts of one language into a single editable
 * line and back. They work on a list of translations the caller supplies, and the project's
 * framework decides whether plural texts are joined or the first text stands alone.
 */
#include "model/conceptnode.h"

#include "model/compositename.h"
#include "model/defaultprototypes.h"
#include "model/iframeworkinfo.h"
#include "model/itemtags.h"
#include "model/lexonpropertyvisitor.h"
#include "model/project.h"

ConceptNode::ConceptNode(GProject* project)
    : TreeNode(project)
    , m_description(project)
    , m_comment(project)
    , m_translations(project, true, ItemTags::translation())
    , m_conceptDisplayName(project, this)
    , m_parameters(project)
{
    adoptDeclaredMembers(staticSchema());
}

ConceptNode::~ConceptNode()
{
    // Members are destroyed after this body has run, so each is detached first and none keeps this
    // node as its parent while it goes.
    m_description.setParent(nullptr);
    m_comment.setParent(nullptr);
    m_translations.setParent(nullptr);
    m_conceptDisplayName.setParent(nullptr);
    m_parameters.setParent(nullptr);
}

const PropertyStructSchema* ConceptNode::staticSchema()
{
    // Built once, on the first call, and shared by every concept node. The origin is not listed
    // here, so code that goes by the schema does not see it.
    static const PropertyStructSchema schema(
        TreeNode::staticSchema(),
        {
            field(&ConceptNode::m_description, QStringLiteral("description")),
            field(&ConceptNode::m_comment, QStringLiteral("comment")),
            field(&ConceptNode::m_translations, QStringLiteral("translations")),
            field(&ConceptNode::m_conceptDisplayName, QStringLiteral("concept_display_name")),
            field(&ConceptNode::m_parameters, QStringLiteral("parameters"), PropertyFieldFlag::Transient),
        });
    return &schema;
}

const PropertyStructSchema* ConceptNode::schemaVirtual() const
{
    return staticSchema();
}

const PropertyStructStatic* ConceptNode::defaultPrototype() const
{
    return DefaultPrototypes::conceptNode();
}

void ConceptNode::accept(PropertyVisitor* visitor)
{
    // A visitor that knows this model gets the node as a whole; any other kind is led through it
    // as a plain struct.
    if (auto* lexon = dynamic_cast<LexonPropertyVisitor*>(visitor))
        lexon->visitConceptNode(this);
    else
        visitAsStruct(visitor);
}

QString ConceptNode::itemTag() const
{
    return ItemTags::conceptNode();
}

void ConceptNode::setDescription(const QString& text, const QString& undoText)
{
    m_description.setValue(text, undoText);
}

void ConceptNode::setComment(const QString& text, const QString& undoText)
{
    m_comment.setValue(text, undoText);
}

namespace {

const Translation* translationAt(const PropertyList& list, int index)
{
    // The typed list admits translations only; its own access would check each again.
    return static_cast<const Translation*>(list.at(index));
}

} // namespace

int ConceptNode::languageStart(const QString& language) const
{
    const PropertyList& list = m_translations;
    int n = list.count();
    // A language added after the others, as binding files one by one adds them, sorts last:
    // one translation looked at instead of several all over memory.
    if (n == 0 || translationAt(list, n - 1)->sortsBefore(language))
        return n;
    // Everything before first sorts before the language, and everything from first + n on does
    // not. With de, de, en, fr in that order and en sought, mid is 2 and n becomes 2, then mid is
    // 1 and first becomes 2 with n at 0, so the result is 2.
    int first = 0;
    while (n > 0) {
        const int half = n / 2;
        const int mid = first + half;
        if (translationAt(list, mid)->sortsBefore(language)) {
            first = mid + 1;
            n = n - half - 1;
        } else {
            // The translation at mid may itself be the first of the language, so it stays
            // reachable as first + n.
            n = half;
        }
    }
    return first;
}

Translation* ConceptNode::findTranslation(const QString& language, const QString& pluralForm) const
{
    int hint = -1;
    return findTranslation(language, pluralForm, hint);
}

Translation* ConceptNode::findTranslation(const QString& language, const QString& pluralForm, int& hint) const
{
    const PropertyList& list = m_translations;
    const int count = list.count();
    // A hint left from another ID may lie past the end of this list or point at another language;
    // both cases fall through to the search. When nothing is found, the hint keeps its old value.
    if (hint >= 0 && hint < count) {
        const Translation* t = translationAt(list, hint);
        // When the one before is of another language, no earlier one is of this language
        // and form, and the hint gives what the search gives.
        if (t->isOf(language, pluralForm) && (hint == 0 || !translationAt(list, hint - 1)->isOf(language)))
            return const_cast<Translation*>(t);
    }
    for (int i = languageStart(language); i < count; ++i) {
        const Translation* t = translationAt(list, i);
        // The list is sorted, so the first translation of another language ends the range.
        if (!t->isOf(language))
            break;
        if (t->isOf(language, pluralForm)) {
            hint = i;
            return const_cast<Translation*>(t);
        }
    }
    return nullptr;
}

std::pair<int, int> ConceptNode::languageRange(const QString& language) const
{
    const int begin = languageStart(language);
    int end = begin;
    while (end < m_translations.count() && translationAt(m_translations, end)->isOf(language))
        ++end;
    return {begin, end};
}

QList<Translation*> ConceptNode::translationsForLanguage(const QString& language) const
{
    QList<Translation*> result;
    const auto [begin, end] = languageRange(language);
    for (int i = begin; i < end; ++i)
        result.append(const_cast<Translation*>(translationAt(m_translations, i)));
    return result;
}

bool ConceptNode::hasTranslationFor(const QString& language) const
{
    const int start = languageStart(language);
    // The start is also given for a language that is absent, as the place to insert it, so the
    // translation found there must still be checked.
    return start < m_translations.count() && translationAt(m_translations, start)->isOf(language);
}

QStringList ConceptNode::translationLanguages() const
{
    QStringList result;
    for (int i = 0; i < m_translations.count(); ++i) {
        const QString language = m_translations.at(i)->language();
        if (!result.contains(language))
            result.append(language);
    }
    return result;
}

QString ConceptNode::translationText(const QString& pluralForm, const QString& language) const
{
    QString code = language;
    if (code.isEmpty()) {
        const Project* p = lexonProject();
        if (p)
            code = p->primaryLanguageProperty()->value();
        // Without a project or a primary language there is nothing to look up.
        if (code.isEmpty())
            return QString();
    }
    const QList<Translation*> translations = translationsForLanguage(code);
    for (const Translation* t : translations) {
        if (t->pluralForm() == pluralForm)
            return t->text();
    }
    if (translations.isEmpty())
        return QString();
    if (translations.size() == 1 || pluralForm.isEmpty())
        return translations.first()->text();
    // At least two translations exist here and the form asked for is not among them.
    return translations.at(1)->text();
}

namespace {

bool supportsPluralForms(const ConceptNode* node)
{
    const Project* p = node ? node->lexonProject() : nullptr;
    return p && p->frameworkInfo() && p->frameworkInfo()->supportsPluralForms();
}

const QString pluralTextSeparator = QStringLiteral(" | ");

} // namespace

QString joinTranslationTexts(const ConceptNode* node, const QList<Translation*>& translations)
{
    if (supportsPluralForms(node)) {
        QStringList parts;
        parts.reserve(translations.size());
        // Escaping keeps a bar inside a text apart from the separator: the texts "a | b" and "c"
        // become "a \| b | c", which splits into two parts again.
        for (const Translation* t : translations)
            parts.append(escapeNamePart(t->text(), pluralTextEscapePattern()));
        return parts.join(pluralTextSeparator);
    }
    return translations.isEmpty() ? QString() : translations.first()->text();
}

qsizetype joinedTextPartCount(const QString& text)
{
    // An empty text counts as one part. The project is not asked, so the count means something
    // only for a text that was joined with plural forms.
    return text.split(pluralTextSeparator).size();
}

void setTranslationTextsFromJoined(const ConceptNode* node, const QString& text,
                                   const QList<Translation*>& translations, const QString& undoText)
{
    if (supportsPluralForms(node)) {
        // The split comes before the unescaping; the other way round, an escaped bar inside a text
        // would turn into a separator.
        const QStringList parts = text.split(pluralTextSeparator);
        // With three parts and two translations the third part is dropped; with one part and two
        // translations the second keeps its text.
        const qsizetype n = std::min(parts.size(), translations.size());
        for (qsizetype i = 0; i < n; ++i)
            translations.at(i)->setText(unescapeNamePart(parts.at(i), pluralTextUnescapePattern()), undoText);
        return;
    }
    // The text is stored as typed, without unescaping, since joining did not escape it in this
    // case either.
    if (!translations.isEmpty())
        translations.first()->setText(text, undoText);
}
