#pragma once

#include <QObject>
#include <QSharedPointer>

class Project;

/// The source-reference index of one main window: where the open project's IDs are
/// used in its source folders. It follows the project that the controller binds.
class XrefDatabase : public QObject
{
    Q_OBJECT
public:
    XrefDatabase();
    ~XrefDatabase() override;

    /// Switches the index to the project (null: no project).
    void setProject(const QSharedPointer<Project>& project);
    QSharedPointer<Project> project() const { return m_project; }

private:
    QSharedPointer<Project> m_project;
};
