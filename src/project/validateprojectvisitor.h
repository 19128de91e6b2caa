#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QString>
#include <QStringList>

class Project;

/// Checks a freshly read project for the inconsistencies that hand edits and merges of
/// project files leave behind, and stops at the first with LexonError code 10. Changes
/// nothing. Made on the stack for one validation.
class ValidateProjectVisitor : public LexonPropertyVisitor
{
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

    bool m_fileNodesAllowed = false;
    QStringList m_projectLanguages;
};
