#include "model/createemptytranslationsvisitor.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"

#include <QObject>

CreateEmptyTranslationsVisitor::CreateEmptyTranslationsVisitor(Project* project, const QStringList& languageCodes,
                                                               TreeNode* start)
    : m_project(project)
    , m_languageCodes(languageCodes)
    , m_start(start ? start : project->folderNode())
{
}

CreateEmptyTranslationsVisitor::~CreateEmptyTranslationsVisitor() = default;

void CreateEmptyTranslationsVisitor::run()
{
    m_start->accept(this);
}

void CreateEmptyTranslationsVisitor::visitConceptNode(ConceptNode* node)
{
    LexonPropertyVisitor::visitTreeNode(node);
    for (const QString& code : std::as_const(m_languageCodes)) {
        if (node->findTranslation(code, QString()))
            continue;
        auto* translation = new Translation(m_project);
        translation->languageProperty()->setValueWithoutUndo(code);
        node->translations()->append(translation, QObject::tr("create empty translation"));
    }
}

void createEmptyTranslations(Project* project, TreeNode* start)
{
    CreateEmptyTranslationsVisitor(project, project->languageCodes(LanguageSet::All), start).run();
}

void createEmptyTranslationsForLanguage(Project* project, const QString& languageCode, TreeNode* start)
{
    CreateEmptyTranslationsVisitor(project, {languageCode}, start).run();
}
