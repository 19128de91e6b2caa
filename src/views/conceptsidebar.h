#pragma once

#include <QSharedPointer>
#include <QWidget>

class IProjectUiActions;
class ItemSelectionModel;
class Project;
class QLabel;
class XrefDatabase;

/// The left panel of the main window: the translation IDs as a tree or a list, with
/// their filter.
class ConceptSidebar : public QWidget
{
    Q_OBJECT
public:
    ConceptSidebar(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                   IProjectUiActions* projectUiActions, QSharedPointer<XrefDatabase> xrefDatabase);
    ~ConceptSidebar() override;

    void setProject(QSharedPointer<Project> project);

signals:
    void showFilterDialog();

public slots:
    void showQuickFilterWidget();
    void setUntranslatedFilter();
    void setUnapprovedFilter();
    void clearFilter();
    void showTreeView();
    void showTableView();
    void duplicateSelectedItem();

private:
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    IProjectUiActions* m_projectUiActions;
    QSharedPointer<XrefDatabase> m_xrefDatabase;
    QSharedPointer<Project> m_project;
    QLabel* m_label;
};
