#pragma once

#include "model/lexonerror.h"
#include "properties/propertyvisitordefault.h"

#include <QCoreApplication>
#include <QStringList>

class FolderNode;
class Project;

/// The outcome of createFolderPath: the folder at the end of the path, or null and the reason.
struct [[nodiscard]] FolderPathResult
{
    FolderNode* folder = nullptr;
    LexonError error = LexonError::noError;
};

/// Walks a folder path from the root folder and creates the folders that are missing,
/// each as an undoable change inside the caller's macro.
class CreateFolderPathVisitor : public PropertyVisitorDefault
{
    Q_DECLARE_TR_FUNCTIONS(CreateFolderPathVisitor)
public:
    CreateFolderPathVisitor(Project* project, const QStringList& folderPath);
    ~CreateFolderPathVisitor() override;

    void visit(PropertyStruct* s) override;
    using PropertyVisitorDefault::visit;

    FolderNode* createFolder(FolderNode* parent, const QString& name);
    FolderNode* resultFolder() const { return m_result; }

    /// Thrown when a concept stands where a folder is needed; carries the concept's ID.
    struct BlockedByConcept
    {
        QString translationId;
    };

private:
    Project* m_project;
    FolderNode* m_result = nullptr;
    QStringList m_remaining;
    QStringList m_currentPath;
};

/// Makes sure the folders of folderPath exist; conceptName only names the ID in the message.
FolderPathResult createFolderPath(Project* project, const QStringList& folderPath, const QString& conceptName);
