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
    m_usePrimaryLanguageOrder = project.editorConfiguration()->translationOrder() == EditorConfiguration::PrimaryLanguage
        && !m_primaryLanguage.isEmpty() && m_primaryLanguage != m_language;
    if (m_frameworkInfo)
        m_delimiter = m_frameworkInfo->delimiter();
}

SaveTranslationFileVisitor::~SaveTranslationFileVisitor() = default;

void SaveTranslationFileVisitor::visitConceptNode(ConceptNode* node)
{
    const PropertyListT<Translation>* translations = node->translations();
    // What the ID's name and the source language say is worked out once, and only for an
    // ID that has a translation in the file's language.
    bool prepared = false;
    int primaryOrder = -1;
    bool hasPluralSuffix = false;
    for (int i = 0; i < translations->count(); ++i) {
        Translation* translation = translations->at(i);
        if (!translation->isOf(m_language))
            continue;
        if (!prepared) {
            prepared = true;
            if (m_usePrimaryLanguageOrder) {
                if (const Translation* source = node->findTranslation(m_primaryLanguage, QString()))
                    primaryOrder = source->sortId();
            }
            hasPluralSuffix = m_frameworkInfo && m_frameworkInfo->hasPluralSuffix(node->treePath().join(m_delimiter));
        }
        const bool isPrimaryFile = m_language == m_primaryLanguage && !hasPluralSuffix;
        // The source-language file lists every ID, translated or not; other files only
        // what has a text, unless the project asks for empty entries too.
        if (translation->text().isEmpty() && !m_saveEmptyTranslations && !m_primaryLanguage.isEmpty()
            && !isPrimaryFile)
            continue;
        const int sortOrder = primaryOrder >= 0 ? primaryOrder : translation->sortId();
        m_entries.append(TranslationToSave(node, translation, sortOrder));
    }
}

QList<TranslationToSave> collectTranslationsToSave(TreeNode* node, const Project& project, const QString& language)
{
    SaveTranslationFileVisitor visitor(project, language);
    if (node)
        node->accept(&visitor);
    QList<TranslationToSave> result = visitor.entries();
    if (project.editorConfiguration()->translationOrder() != EditorConfiguration::Alphabetically) {
        std::stable_sort(result.begin(), result.end(),
                         [](const TranslationToSave& a, const TranslationToSave& b) { return a.lessThan(b); });
    }
    return result;
}
