#include "model/isvalidpathvisitor.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "properties/io/xmlhelpers.h"

#include <algorithm>

bool isBlankSegment(const QString& segment)
{
    return segment.trimmed().isEmpty();
}

bool unheldId(const QString& id, bool split, const QString& delimiter)
{
    // The tree's own rule for a path a load may bring in.
    const QStringList segments = split && !delimiter.isEmpty() ? id.split(delimiter) : QStringList{id};
    return std::any_of(segments.cbegin(), segments.cend(), [](const QString& segment) {
        return isBlankSegment(segment) || firstNonXmlCharacter(segment) >= 0;
    });
}

IsValidPathVisitor::IsValidPathVisitor(const QStringList& path)
    : m_remaining(path)
{
}

IsValidPathVisitor::~IsValidPathVisitor() = default;

bool IsValidPathVisitor::isAcceptableResult(PathCheck code)
{
    return code == PathCheck::Ok || code == PathCheck::BelowExistingId || code == PathCheck::ExistingId
        || code == PathCheck::ExistingFolder;
}

void IsValidPathVisitor::visitFolderNode(FolderNode* node)
{
    if (m_remaining.isEmpty()) {
        m_result = PathCheck::ExistingFolder;
        return;
    }
    const QString segment = m_remaining.takeFirst();
    if (isBlankSegment(segment)) {
        m_result = PathCheck::BlankSegment;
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
    m_result =
        std::any_of(m_remaining.cbegin(), m_remaining.cend(), isBlankSegment) ? PathCheck::BlankSegment : PathCheck::Ok;
}

void IsValidPathVisitor::visitConceptNode(ConceptNode*)
{
    m_result = m_remaining.isEmpty() ? PathCheck::ExistingId : PathCheck::BelowExistingId;
}

QString isValidPathMessage(const Project* project, PathCheck code)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    const QString delimiter = info ? info->delimiter() : QString();
    const QString namespaceDelimiter = info ? info->namespaceDelimiter() : QString();
    switch (code) {
    case PathCheck::Ok:
        return QStringLiteral("OK.");
    case PathCheck::EmptyId:
        return QStringLiteral("ID must not be empty.");
    case PathCheck::BlankSegment:
        return QStringLiteral("ID must not contain '%1%1'").arg(delimiter);
    case PathCheck::BelowExistingId:
        return QStringLiteral("ID is in conflict with an existing translation.");
    case PathCheck::InvalidNamespace:
        return QStringLiteral("Invalid namespace (namespace must not contain %1)").arg(forbiddenNameCharacters(info));
    case PathCheck::NamespaceRequired:
        return QStringLiteral("Namespace required (e.g. <namespace>%1<id>)").arg(namespaceDelimiter);
    case PathCheck::ExistingId:
        return QStringLiteral("A translation for this ID already exists.");
    case PathCheck::ExistingFolder:
        return QStringLiteral("ID is already part of another translation's ID.");
    case PathCheck::BlankStart:
        return QStringLiteral("ID must not start with '%1'").arg(namespaceDelimiter);
    case PathCheck::BlankEnd:
        return QStringLiteral("ID must not end with '%1'").arg(delimiter);
    case PathCheck::UnstorableCharacter:
        return QStringLiteral("ID holds a character that the project file cannot store, such as an unpaired "
                              "surrogate");
    }
    return QStringLiteral("Internal error");
}

LexonError invalidTranslationIdError(const Project* project, const QStringList& path, PathCheck code)
{
    return LexonError(LexonErrorCode::InvalidName,
                      QStringLiteral("Invalid translation ID: '%1' (") + isValidPathMessage(project, code)
                          + QStringLiteral(")"),
                      {project->translationIdForPath(path, WithoutPackage)});
}
