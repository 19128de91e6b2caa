#include "loaders/gettext/savetranslationfilevisitor.h"

#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <algorithm>

SaveTranslationFileVisitor::SaveTranslationFileVisitor(const Project& project, const QString& language)
    : m_primaryLanguage(project.primaryLanguageProperty()->value())
    , m_language(language)
    , m_saveEmptyTranslations(project.editorConfiguration()->saveEmptyTranslationsProperty()->value())
    , m_frameworkInfo(project.frameworkInfo())
{
    m_usePrimaryLanguageOrder =
        project.editorConfiguration()->translationOrder() == EditorConfiguration::PrimaryLanguage
        && !m_primaryLanguage.isEmpty() && m_primaryLanguage != m_language;
    if (m_frameworkInfo)
        m_delimiter = m_frameworkInfo->delimiter();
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
        m_hasPluralSuffix = m_frameworkInfo && m_frameworkInfo->hasPluralSuffix(node->treePath().join(m_delimiter));
    }
    const bool isPrimaryFile = m_language == m_primaryLanguage && !m_hasPluralSuffix;
    // The source-language file lists every ID, translated or not; other files only
    // what has a text, unless the project asks for empty entries too.
    if (!translation->hasText() && !m_saveEmptyTranslations && !m_primaryLanguage.isEmpty() && !isPrimaryFile)
        return;
    const int sortOrder = m_primaryOrder >= 0 ? m_primaryOrder : translation->sortId();
    m_entries.append(TranslationToSave(node, translation, sortOrder));
}

namespace {

QList<TranslationToSave> sortedEntries(const SaveTranslationFileVisitor& visitor, const Project& project)
{
    QList<TranslationToSave> result = visitor.entries();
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
