#include "loaders/gettext/savetranslationfilevisitor.h"

#include "loaders/gettext/pluralcategories.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <algorithm>

namespace {

// Whether the ID of the tree path, its segments joined by the delimiter, ends with the suffix;
// worked out from the last segments, without joining them.
bool idEndsWith(const QStringList& treePath, const QString& delimiter, QStringView suffix)
{
    qsizetype left = suffix.size();
    for (qsizetype i = treePath.size() - 1; i >= 0 && left > 0; --i) {
        const QString& segment = treePath.at(i);
        for (qsizetype k = segment.size() - 1; k >= 0 && left > 0; --k) {
            if (segment.at(k) != suffix.at(--left))
                return false;
        }
        // A delimiter stands before every segment but the first.
        for (qsizetype k = delimiter.size() - 1; i > 0 && k >= 0 && left > 0; --k) {
            if (delimiter.at(k) != suffix.at(--left))
                return false;
        }
    }
    return left == 0;
}

// The last character of the ID the tree path spells, its segments joined by the delimiter;
// null for an empty ID.
QChar lastCharacterOfId(const QStringList& treePath, const QString& delimiter)
{
    for (qsizetype i = treePath.size() - 1; i >= 0; --i) {
        if (!treePath.at(i).isEmpty())
            return treePath.at(i).back();
        if (i > 0 && !delimiter.isEmpty())
            return delimiter.back();
    }
    return QChar();
}

} // namespace

SaveTranslationFileVisitor::SaveTranslationFileVisitor(const Project& project, const QString& language)
    : m_primaryLanguage(project.primaryLanguageProperty()->value())
    , m_language(language)
    , m_saveEmptyTranslations(project.editorConfiguration()->saveEmptyTranslationsProperty()->value())
    , m_frameworkInfo(project.frameworkInfo())
{
    m_usePrimaryLanguageOrder =
        project.editorConfiguration()->translationOrder() == EditorConfiguration::PrimaryLanguage
        && !m_primaryLanguage.isEmpty() && m_primaryLanguage != m_language;
    if (m_frameworkInfo) {
        m_delimiter = m_frameworkInfo->delimiter();
        m_pluralSuffixes = m_frameworkInfo->pluralSuffixes();
        m_keepHeldEmptyEntries = m_frameworkInfo->runtimeShowsEmptyTexts();
    }
    m_suffixEnds = QStringLiteral("");
    for (const QString& suffix : std::as_const(m_pluralSuffixes)) {
        if (suffix.isEmpty()) {
            m_suffixEnds = QString();
            break;
        }
        if (!m_suffixEnds.contains(suffix.back()))
            m_suffixEnds.append(suffix.back());
    }
}

SaveTranslationFileVisitor::~SaveTranslationFileVisitor() = default;

void SaveTranslationFileVisitor::visitConceptNode(ConceptNode* node)
{
    const PropertyListT<Translation>* translations = node->translations();
    for (int i = 0; i < translations->count(); ++i) {
        Translation* translation = translations->at(i);
        if (translation->isOf(m_language))
            addTranslation(node, translation);
    }
}

void SaveTranslationFileVisitor::addTranslations(const TranslationsByLanguage::Items& items)
{
    m_entries.reserve(m_entries.size() + items.size());
    for (const TranslationsByLanguage::Item& item : items)
        addTranslation(item.node, item.translation);
}

void SaveTranslationFileVisitor::addTranslation(ConceptNode* node, Translation* translation)
{
    // What the ID's name and the source language say is worked out once per ID, and only
    // for an ID that has a translation in the file's language.
    if (node != m_preparedNode) {
        m_preparedNode = node;
        m_primaryOrder = -1;
        if (m_usePrimaryLanguageOrder) {
            if (const Translation* source = node->findTranslation(m_primaryLanguage, QString()))
                m_primaryOrder = source->sortId();
        }
        m_hasPluralSuffix = false;
        m_languageHasCategory = true;
        // Most IDs end with no plural suffix, which their paths' last segments tell: mostly
        // their last character alone.
        const QStringList& treePath = node->treePathProperty()->valueRef();
        const auto endsWith = [&](const QString& suffix) { return idEndsWith(treePath, m_delimiter, suffix); };
        const bool mayEndWithSuffix =
            m_suffixEnds.isNull() || m_suffixEnds.contains(lastCharacterOfId(treePath, m_delimiter));
        if (mayEndWithSuffix && std::any_of(m_pluralSuffixes.cbegin(), m_pluralSuffixes.cend(), endsWith)) {
            const QString id = treePath.join(m_delimiter);
            m_hasPluralSuffix = m_frameworkInfo->hasPluralSuffix(id);
            const QString category = m_hasPluralSuffix ? pluralCategoryOfId(*m_frameworkInfo, id) : QString();
            if (!category.isEmpty())
                m_languageHasCategory = languageHasPluralCategory(m_language, category);
        }
    }
    // A plural category the language does not have is no entry of its file: one that its
    // file does not hold already is not added.
    if (!m_languageHasCategory && !translation->hasText() && translation->sortId() == Translation::NoSortId)
        return;
    const bool isPrimaryFile = m_language == m_primaryLanguage && !m_hasPluralSuffix;
    // The source-language file lists every ID, translated or not; other files only
    // what has a text, unless the project asks for empty entries too.
    // Where the application shows an empty entry as a blank, one the file holds was written
    // by someone on purpose and stays; none is added.
    if (!translation->hasText() && !m_saveEmptyTranslations && !m_primaryLanguage.isEmpty() && !isPrimaryFile
        && !(m_keepHeldEmptyEntries && translation->sortId() != Translation::NoSortId))
        return;
    const int sortOrder = m_primaryOrder >= 0 ? m_primaryOrder : translation->sortId();
    m_entries.append(TranslationToSave(node, translation, sortOrder));
}

namespace {

QList<TranslationToSave> sortedEntries(SaveTranslationFileVisitor& visitor, const Project& project)
{
    // Sorted where they are: a copy would be one more list of every entry.
    QList<TranslationToSave> result = visitor.takeEntries();
    if (project.editorConfiguration()->translationOrder() != EditorConfiguration::Alphabetically) {
        std::stable_sort(result.begin(), result.end(),
                         [](const TranslationToSave& a, const TranslationToSave& b) { return a.lessThan(b); });
    }
    return result;
}

} // namespace

QList<TranslationToSave> collectTranslationsToSave(TreeNode* node, const Project& project, const QString& language)
{
    SaveTranslationFileVisitor visitor(project, language);
    if (node)
        node->accept(&visitor);
    return sortedEntries(visitor, project);
}

QList<TranslationToSave> collectTranslationsToSave(const TranslationsByLanguage& index, const Project& project,
                                                   const QString& language)
{
    SaveTranslationFileVisitor visitor(project, language);
    visitor.addTranslations(index.items(language));
    return sortedEntries(visitor, project);
}
