#include "model/isvalidpathvisitor.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"

#include <algorithm>

bool isBlankSegment(const QString& segment)
{
    return segment.trimmed().isEmpty();
}

IsValidPathVisitor::IsValidPathVisitor(const QStringList& path)
    : m_remaining(path)
{
}

IsValidPathVisitor::~IsValidPathVisitor() = default;

bool IsValidPathVisitor::isAcceptableResult(int code)
{
    return code == 0 || code == 3 || code == 6 || code == 7;
}

void IsValidPathVisitor::visitFolderNode(FolderNode* node)
{
    if (m_remaining.isEmpty()) {
        m_result = 7;
        return;
    }
    const QString segment = m_remaining.takeFirst();
    if (isBlankSegment(segment)) {
        m_result = 2;
        return;
    }
    if (ConceptNode* conceptNode = node->findChildConcept(segment)) {
        conceptNode->accept(this);
        return;
    }
    if (FolderNode* folder = node->findChildFolder(segment)) {
        folder->accept(this);
        return;
    }
    m_result = std::any_of(m_remaining.cbegin(), m_remaining.cend(), isBlankSegment) ? 2 : 0;
}

void IsValidPathVisitor::visitConceptNode(ConceptNode*)
{
    m_result = m_remaining.isEmpty() ? 6 : 3;
}

QString isValidPathMessage(const Project* project, int code)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    const QString delimiter = info ? info->delimiter() : QString();
    const QString namespaceDelimiter = info ? info->namespaceDelimiter() : QString();
    switch (code) {
    case 0:
        return QStringLiteral("OK.");
    case 1:
        return QStringLiteral("ID must not be empty.");
    case 2:
        return QStringLiteral("ID must not contain '%1%1'").arg(delimiter);
    case 3:
        return QStringLiteral("ID is in conflict with an existing translation.");
    case 4:
        return QStringLiteral("Invalid namespace (namespace must not contain %1)").arg(forbiddenNameCharacters(info));
    case 5:
        return QStringLiteral("Namespace required (e.g. <namespace>%1<id>)").arg(namespaceDelimiter);
    case 6:
        return QStringLiteral("A translation for this ID already exists.");
    case 7:
        return QStringLiteral("ID is already part of another translation's ID.");
    case 8:
        return QStringLiteral("ID must not start with '%1'").arg(namespaceDelimiter);
    case 9:
        return QStringLiteral("ID must not end with '%1'").arg(delimiter);
    default:
        return QStringLiteral("Internal error");
    }
}

LexonError invalidTranslationIdError(const Project* project, const QStringList& path, int code)
{
    return LexonError(6, QStringLiteral("Invalid translation ID: '%1' (") + isValidPathMessage(project, code) + QStringLiteral(")"),
                      {project->translationIdForPath(path, WithoutPackage)});
}
