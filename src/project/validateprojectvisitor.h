#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

class ConceptNode;
class Project;

/// What the check of an ID looks at in its translations: their languages in the order met,
/// each once, and whether each language begins with its singular entry and only plural forms
/// follow it.
struct ConceptLanguages
{
    QStringList languages;
    bool pluralFormsValid = true;

    static ConceptLanguages of(const ConceptNode* node);
    /// Takes the next translation into account, as of() does for each; nothing once the
    /// plural forms are found invalid.
    void add(const QString& language, bool hasPluralForm);
};

/// Checks a freshly read project for the inconsistencies that hand edits and merges of
/// project files leave behind, and stops at the first with LexonError code 10. Changes
/// nothing. Made on the stack for one validation.
class ValidateProjectVisitor : public LexonPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(ValidateProjectVisitor)

public:
    /// With letGo, the translations of IDs that a reader let go once read (and the IDs with
    /// them) are checked too, by what it noted of them.
    explicit ValidateProjectVisitor(const QList<ConceptLanguages>* letGo = nullptr);
    ~ValidateProjectVisitor() override;

    /// Throws LexonError (code 10) naming the first inconsistency found.
    void validate(Project* project);
    /// The project's languages, sorted: what every ID's translations must hold.
    static QStringList projectLanguages(const Project* project);

    /// Set up for checkFolder alone: what the project's framework allows.
    void prepareFolderChecks(const Project* project);
    /// The check of one folder-kind node at depth (the size of its tree path): its children's
    /// names, and whether a node of its kind may stand there. Throws as validate does.
    void checkFolder(const FolderNode* node, qsizetype depth) const;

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
    /// Whether the ID's translations are the project's languages in their order, each
    /// language's singular entry first and only plural forms after it: what ConceptLanguages
    /// finds valid and equal to them, told without making the list. False says nothing.
    bool holdsProjectLanguages(const ConceptNode* node) const;

    bool m_fileNodesAllowed = false;
    QStringList m_projectLanguages;
    /// Whether no two project languages are equal, which holdsProjectLanguages needs.
    bool m_languagesDistinct = false;
    const QList<ConceptLanguages>* m_letGo = nullptr;
};
