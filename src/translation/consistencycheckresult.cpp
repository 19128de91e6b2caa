/*
 * Collects the changes a consistency check proposes and renders them as a plain-text report.
 * Issues are added one at a time and grouped by translation ID, while the languages are noted in
 * order of first appearance. The project is not stored: it is passed in for rendering, and each
 * issue then looks up its ID there, so the reference and current texts are those of that moment,
 * not of the check. What can no longer be found is marked in the report instead of dropping the
 * issue.
 */
#include "translation/consistencycheckresult.h"

#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "properties/propertystring.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

/// The label of a report line filled up to one column, then a tab: the values line up.
QString label(const QString& text)
{
    // 17 is the length of the longest label, "Translation text:"; "Explanation:" has 12 characters
    // and gets 5 spaces. A longer label would not be cut but would push its value out of the
    // column.
    return text.leftJustified(17, QLatin1Char(' ')) + QLatin1Char('\t');
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

const QString NotFound = QStringLiteral("<not found>");

} // namespace

ConsistencyCheckIssue::ConsistencyCheckIssue(const QString& translationId, const QString& language,
                                             const QString& pluralForm, const QString& text, const QString& explanation)
    : m_translationId(translationId)
    , m_language(language)
    , m_pluralForm(pluralForm)
    , m_text(text)
    , m_explanation(explanation)
{
}

ConceptNode* ConsistencyCheckIssue::findConcept(const QSharedPointer<Project>& project) const
{
    if (!project)
        return nullptr;
    const QStringList path = TreeManipulator(project).treePathFromId(m_translationId, false);
    if (path.isEmpty())
        return nullptr;
    // The path may lead to a node of another kind; the cast turns that into null, which toText
    // handles like an unknown ID.
    return dynamic_cast<ConceptNode*>(project->findNode(path));
}

QString ConsistencyCheckIssue::toText(const QSharedPointer<Project>& project, const QString& referenceLanguage) const
{
    ConceptNode* conceptNode = findConcept(project);
    // Without the ID in the project its display form cannot be made: the ID as the
    // service named it is the best the reader can get.
    QString id = conceptNode ? conceptNode->translationId(PackageWhenSeveral) : m_translationId;
    if (!m_pluralForm.isEmpty())
        id += QStringLiteral(" (%1)").arg(m_pluralForm);

    QString reference = conceptNode ? conceptNode->translationText(m_pluralForm, referenceLanguage) : QString();
    if (reference.isEmpty())
        reference = NotFound;
    // Unlike the reference above, a translation that exists with an empty text is shown as ""
    // here; the marker is kept for a translation that does not exist.
    const Translation* translation = conceptNode ? conceptNode->findTranslation(m_language, m_pluralForm) : nullptr;
    const QString current = translation ? translation->text() : NotFound;

    QStringList lines;
    lines << label(QStringLiteral("Translation ID:")) + id;
    lines << label(QStringLiteral("Reference text:")) + quoted(reference);
    lines << label(QStringLiteral("Translation text:")) + quoted(current);
    lines << label(QStringLiteral("Proposed change:")) + quoted(m_text);
    lines << label(QStringLiteral("Explanation:")) + m_explanation;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

ConsistencyCheckResultList::ConsistencyCheckResultList(int quotaUsed, const QString& warning)
    : m_quotaUsed(quotaUsed)
    , m_warning(warning)
{
}

void ConsistencyCheckResultList::addIssue(const ConsistencyCheckIssue& issue)
{
    if (!m_languages.contains(issue.language()))
        m_languages.append(issue.language());
    // operator[] creates the empty list for the first issue of an ID, so an ID is a key only once
    // it has an issue; size and isEmpty rely on that.
    m_issues[issue.translationId()].append(issue);
}

QStringList ConsistencyCheckResultList::translationIds() const
{
    // QHash gives its keys in no dependable order; sorting keeps the report the same from one call
    // to the next.
    QStringList ids = m_issues.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString ConsistencyCheckResultList::costText() const
{
    return QCoreApplication::translate("ConsistencyCheckResultList", "Incurred costs: %1 translation credits")
        .arg(m_quotaUsed);
}

QString ConsistencyCheckResultList::toText(const QSharedPointer<Project>& project) const
{
    const QString warningSuffix = m_warning.isEmpty() ? QString() : QStringLiteral(" (warning: '%1')").arg(m_warning);
    if (isEmpty())
        return QStringLiteral("<empty>") + warningSuffix;
    const QString primary = project ? project->primaryLanguageProperty()->value() : QString();
    QStringList blocks;
    for (const QString& id : translationIds()) {
        for (const ConsistencyCheckIssue& issue : m_issues.value(id))
            blocks << issue.toText(project, primary);
    }
    // Each block already ends with a line feed, so joining with another leaves one blank line
    // between blocks. The first line reads, for example, "en -> de", with the language of the
    // first issue added.
    return primary + QStringLiteral(" -> ") + m_languages.value(0) + warningSuffix + QStringLiteral("\n\n")
        + blocks.join(QLatin1Char('\n'));
}
