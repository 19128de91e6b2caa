#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class Project;

/// One change the consistency check proposes: the translation it concerns (full
/// translation ID, language, plural form), the proposed text and why. An immutable value.
class ConsistencyCheckIssue
{
public:
    ConsistencyCheckIssue() = default;
    ConsistencyCheckIssue(const QString& translationId, const QString& language, const QString& pluralForm,
                          const QString& text, const QString& explanation);

    QString translationId() const { return m_translationId; }
    QString language() const { return m_language; }
    QString pluralForm() const { return m_pluralForm; }
    QString text() const { return m_text; }
    QString explanation() const { return m_explanation; }

    /// The ID the issue names, when it is an ID (not a folder, file or package) of the project.
    ConceptNode* findConcept(const QSharedPointer<Project>& project) const;
    /// Five labelled lines (ID, reference text, current text, proposal, explanation), each
    /// ended by a line feed.
    QString toText(const QSharedPointer<Project>& project, const QString& referenceLanguage) const;

private:
    QString m_translationId;
    QString m_language;
    QString m_pluralForm;
    QString m_text;
    QString m_explanation;
};

/// The result of one check: its issues grouped by translation ID in the order they came,
/// the languages they concern, the credits it cost and the service's warning. Issues are
/// only ever added.
class ConsistencyCheckResultList
{
public:
    ConsistencyCheckResultList() = default;
    ConsistencyCheckResultList(int quotaUsed, const QString& warning);

    void addIssue(const ConsistencyCheckIssue& issue);

    /// Empty for an ID without issues.
    QList<ConsistencyCheckIssue> issues(const QString& translationId) const { return m_issues.value(translationId); }
    /// The IDs with issues, ordered by their UTF-16 code units.
    QStringList translationIds() const;
    /// Every language with an issue, once, in the order of their first issues.
    QStringList languages() const { return m_languages; }
    QString warning() const { return m_warning; }
    int quotaUsed() const { return m_quotaUsed; }
    /// The number of IDs with issues (not of issues).
    int size() const { return int(m_issues.size()); }
    bool isEmpty() const { return m_issues.isEmpty(); }

    /// "Incurred costs: %1 translation credits".
    QString costText() const;
    /// The plain-text report: "<empty>" without issues, else the language pair and one block
    /// per issue; both with the warning appended to the first line when there is one.
    QString toText(const QSharedPointer<Project>& project) const;

private:
    QHash<QString, QList<ConsistencyCheckIssue>> m_issues;
    QStringList m_languages;
    int m_quotaUsed = 0;
    QString m_warning;
};

Q_DECLARE_METATYPE(ConsistencyCheckResultList)
