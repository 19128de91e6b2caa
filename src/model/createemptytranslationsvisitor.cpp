#include "model/createemptytranslationsvisitor.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"

#include <QObject>
#include <QScopeGuard>
#include <QSharedPointer>
#include <QVarLengthArray>

#include <typeinfo>

CreateEmptyTranslationsVisitor::CreateEmptyTranslationsVisitor(Project* project, const QStringList& languageCodes,
                                                               TreeNode* start)
    : m_project(project)
    , m_languageCodes(languageCodes)
    , m_start(start ? start : project->folderNode())
    , m_undoText(tr("create empty translation"))
{
    for (qsizetype i = 0; i < m_languageCodes.size(); ++i)
        m_codeIndexes.insert(m_languageCodes.at(i), i);
    m_indexOfCode.reserve(m_languageCodes.size());
    for (const QString& code : std::as_const(m_languageCodes))
        m_indexOfCode.append(m_codeIndexes.value(code));
}

CreateEmptyTranslationsVisitor::~CreateEmptyTranslationsVisitor() = default;

void CreateEmptyTranslationsVisitor::run()
{
    // What was made is in the tree: recorded also when the walk is cut short.
    const auto push = qScopeGuard([this] { m_appends.push(m_undoText); });
    m_start->accept(this);
}

void CreateEmptyTranslationsVisitor::visitConceptNode(ConceptNode* node)
{
    // Nothing below a concept is a tree node, so its members need no visit.
    // A project has a few dozen languages at most: no heap block per ID.
    QVarLengthArray<bool, 64> present(m_languageCodes.size(), false);
    // Where the list sorted by language puts the one language's new translation, once found.
    qsizetype insertAt = -1;
    if (m_languageCodes.size() == 1) {
        // One language, as adding a language asks for every ID: found by bisection in the
        // list sorted by language, without looking at every translation.
        // Any translation of it, a plural form too, means the language was there before.
        const QString& code = m_languageCodes.first();
        const auto [begin, end] = node->languageRange(code);
        if (begin < end) {
            m_languageFound = true;
            present[0] = node->findTranslation(code, QString()) != nullptr;
        } else {
            insertAt = begin;
        }
    } else {
        // Looked at once, not once per language.
        const PropertyList& translations = *node->translations();
        for (int i = 0; i < translations.count(); ++i) {
            const auto* translation = static_cast<const Translation*>(translations.at(i));
            if (!translation->pluralFormRef().isEmpty())
                continue;
            const qsizetype index = m_codeIndexes.value(translation->languageRef(), -1);
            if (index >= 0)
                present[index] = true;
        }
    }
    for (qsizetype i = 0; i < m_languageCodes.size(); ++i) {
        const QString& code = m_languageCodes.at(i);
        // A code listed twice maps to one index, so it gets one translation.
        const qsizetype index = m_indexOfCode.at(i);
        if (present[index])
            continue;
        present[index] = true;
        // The translation and its count of owners in one block.
        auto translation = QSharedPointer<Translation>::create(m_project);
        translation->setLanguageWithoutUndo(code);
        if (insertAt >= 0)
            m_appends.appendAt(node->translations(), std::move(translation), insertAt);
        else
            m_appends.append(node->translations(), std::move(translation));
    }
}

void CreateEmptyTranslationsVisitor::visitFolderNode(FolderNode* node)
{
    // Binding files one by one walks every ID once per file: an ID, most of the children, is
    // told by its class, without asking the visitor's class of it.
    const PropertyList& children = *node->children();
    for (int i = 0; i < children.count(); ++i) {
        Property* child = children.at(i);
        if (typeid(*child) == typeid(ConceptNode))
            visitConceptNode(static_cast<ConceptNode*>(child));
        else
            child->accept(this);
    }
}

void createEmptyTranslations(Project* project, TreeNode* start)
{
    CreateEmptyTranslationsVisitor(project, project->languageCodes(LanguageSet::All), start).run();
}

bool createEmptyTranslationsForLanguage(Project* project, const QString& languageCode, TreeNode* start)
{
    CreateEmptyTranslationsVisitor visitor(project, {languageCode}, start);
    visitor.run();
    return visitor.languageWasAbsent();
}
