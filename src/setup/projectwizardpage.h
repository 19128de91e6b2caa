#pragma once

#include "widgets/dragdrophelper.h"

#include <QFrame>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>

class Project;
class ProjectController;

/// A page of the project wizard. Pages never call each other or the wizard: they ask for
/// another page by name (`nextPage`), hand a project on (`newProject`), hand dropped files on
/// (`filesDropped`) and end the flow (`done`), always in the order project, files, done.
class ProjectWizardPage : public QFrame
{
    Q_OBJECT
public:
    ProjectWizardPage(QWidget* parent, const QString& name);
    ~ProjectWizardPage() override;

    /// The page's key in the wizard; the object name of every page is "wizardpage".
    QString pageName() const { return m_name; }
    ProjectController* controller() const { return m_controller; }

    /// Called each time the wizard shows the page; the default keeps the controller.
    virtual void enterPage(ProjectController* controller, const QVariant& parameter);

    /// Gives every widget of the page the wizard's look (widgets made in code included).
    static void applyWizardPageStyle(QWidget* page);
    /// A new, empty project of the framework from the controller, or null after showing the
    /// user why it cannot be made (the controller then keeps the project it had).
    static QSharedPointer<Project> createProject(ProjectController* controller, const QString& framework);

signals:
    void newProject(QSharedPointer<Project> project);
    void nextPage(const QString& page, const QVariant& parameter = QVariant());
    void previousPage();
    /// True when the project came into being without translation files.
    void done(bool emptyProject = false);
    void filesDropped(const QStringList& fileNames);

public slots:
    /// The existing local paths dropped on the page; the default ignores them.
    virtual void dropFiles(const QStringList& fileNames);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// A new, empty project of the framework, or null after telling the user that it cannot
    /// be made (the controller then keeps the project it had).
    QSharedPointer<Project> createProject(const QString& framework);

    ProjectController* m_controller = nullptr;

private:
    QString m_name;
    DragDropHelper m_dropHandler;
};
