#pragma once

#include "core/observer.h"
#include "views/filteroptions.h"
#include "xref/ixrefcheck.h"

#include <QSharedPointer>
#include <QWidget>

class ConceptTreeView;
class IProjectUiActions;
class ItemSelectionModel;
class Project;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QuickFilterWidget;
class XrefDatabase;

/// The left panel of the main window: the translation IDs as a tree and as a flat list,
/// stacked under a title bar with the view toggle and the filter buttons. Filters apply to
/// the list only; a non-empty filter brings the list to the front. A file format without
/// nested keys shows the list alone.
class ConceptSidebar : public QWidget, public Observer
{
    Q_OBJECT
public:
    ConceptSidebar(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                   IProjectUiActions* projectUiActions, QSharedPointer<XrefDatabase> xrefDatabase);
    /// The same over any source-reference check; the owner reports its state changes to
    /// `xrefStateUpdated`.
    ConceptSidebar(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                   IProjectUiActions* projectUiActions, IXrefCheck* xrefCheck);
    ~ConceptSidebar() override;

    void setProject(QSharedPointer<Project> project);
    /// A copy of the list view's filter.
    FilterOptions currentFilter() const;
    /// Applies a filter to the list view; the main window closes the quick filter.
    void setFilter(const FilterOptions& filter, bool closeQuickFilter);

    ConceptTreeView* treeView() const { return m_treeView; }
    ConceptTreeView* listView() const { return m_listView; }
    QuickFilterWidget* quickFilter() const { return m_quickFilter; }
    bool isListInFront() const;
    /// The filter menu as the set-filter button shows it; the caller owns it.
    QMenu* createFilterMenu();

    void observableChanged(Observable* observable) override;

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
    void toggleViewMode();
    void refreshFilter();
    void xrefStateUpdated(XrefState state);
    void filterButtonClicked();
    void setQuickFilter(const FilterOptions& filter);
    void moveSelectedConcepts(bool copy);

private:
    void createToolButtons();
    void createQuickFilter();
    void createTreeViews(IXrefCheck* xrefCheck);
    void connectView(ConceptTreeView* view);
    void updateFilterIndicator();

    QSharedPointer<ItemSelectionModel> m_selectionModel;
    IProjectUiActions* m_projectUiActions;
    QSharedPointer<XrefDatabase> m_xrefDatabase;
    QSharedPointer<Project> m_project;
    QStackedWidget* m_stack = nullptr;
    ConceptTreeView* m_treeView = nullptr;
    ConceptTreeView* m_listView = nullptr;
    QuickFilterWidget* m_quickFilter = nullptr;
    QLabel* m_filterActiveLabel = nullptr;
    QPushButton* m_toggleButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_setFilterButton = nullptr;
};
