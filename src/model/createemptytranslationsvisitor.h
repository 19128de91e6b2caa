#pragma once

#include "model/lexonpropertyvisitor.h"
#include "properties/propertylist.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

class Project;

/// Gives every concept at and below a start node an empty translation without plural form
/// for each of a set of languages that it lacks.
class CreateEmptyTranslationsVisitor : public LexonPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(CreateEmptyTranslationsVisitor)
public:
    /// A null start node stands for the project's root folder.
    CreateEmptyTranslationsVisitor(Project* project, const QStringList& languageCodes, TreeNode* start);
    ~CreateEmptyTranslationsVisitor() override;

    void visitConceptNode(ConceptNode* node) override;
    /// Visits the folder's children, the only members that hold IDs.
    void visitFolderNode(FolderNode* node) override;
    /// One undo step for all the translations made.
    void run();
    /// After run with one language: whether no concept had any translation of it before,
    /// so that every translation of the language below the start node is one just made.
    bool languageWasAbsent() const { return !m_languageFound; }

private:
    Project* m_project;
    QStringList m_languageCodes;
    QHash<QString, qsizetype> m_codeIndexes;
    /// The index of each code of m_languageCodes, in their order: looked up once, not per ID.
    QList<qsizetype> m_indexOfCode;
    TreeNode* m_start;
    QString m_undoText;
    PropertyList::Appends m_appends;
    bool m_languageFound = false;
};

/// For every language of the project, the source language included.
void createEmptyTranslations(Project* project, TreeNode* start);
/// Returns whether no concept had a translation of the language before (see languageWasAbsent).
bool createEmptyTranslationsForLanguage(Project* project, const QString& languageCode, TreeNode* start);
