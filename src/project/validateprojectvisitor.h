#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class Project;

/// Checks a freshly read project for the inconsistencies that hand edits and merges of
/// project files leave behind, and stops at the first with LexonError code 10. Changes
/// nothing. Made on the stack for one validation.
class ValidateProjectVisitor : public LexonPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(ValidateProjectVisitor)

public:
    ValidateProjectVisitor();
    ~ValidateProjectVisitor() override;

    /// Throws LexonError (code 10) naming the first inconsistency found.
    void validate(Project* project);

    void visitFolderNode(FolderNode* node) override;
    /// Checks the translations of the ID without descending into them.
    void visitConceptNode(ConceptNode* node) override;

private:
    void validatePackages(Project* project);
    void validateLanguages(Project* project);

    /// Throws the "inconsistent project" error naming the project file, the failed check and,
    /// when given, what the user can do about it.
    [[noreturn]] void fail(const QString& check, const QString& argument = QString(),
                           const QString& hint = QString()) const;

    QString m_fileName;
    bool m_fileNodesAllowed = false;
    QStringList m_projectLanguages;
};
