/*
 * Keeps two views of one project and one selection in a stack and decides which of them is in
 * front. The front view follows the file format, the toggle and the filters, while the filter
 * itself is stored in the list view, so both filter state and indicator are read back from there.
 * Each change of front view or filter ends in a refresh of the title bar. Requests from either
 * view are passed on to the project actions, and the end of a source scan reapplies a filter that
 * was waiting for it.
 */
#include "views/conceptsidebar.h"

#include "core/changemanager.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "properties/propertyenum.h"
#include "properties/propertystructdynamic.h"
#include "shell/globalsettings.h"
#include "shell/themestylesheets.h"
#include "views/concepttreeview.h"
#include "views/iprojectuiactions.h"
#include "views/projectformat.h"
#include "views/quickfilterwidget.h"
#include "views/viewresources.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"
#include "xref/xrefdatabase.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

QPushButton* makeButton(QWidget* parent, const QString& icon, const QString& toolTip, StyleSheetGenerator style)
{
    auto* button = new QPushButton(parent);
    button->setIcon(createSvgIcon(icon));
    button->setToolTip(toolTip);
    // Without a focus policy, a click on a title bar button leaves the keyboard focus where it
    // was, for instance in the tree.
    button->setFocusPolicy(Qt::NoFocus);
    setThemeAwareStyleSheet(button, std::move(style));
    return button;
}

} // namespace

ConceptSidebar::ConceptSidebar(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                               IProjectUiActions* projectUiActions, QSharedPointer<XrefDatabase> xrefDatabase)
    : ConceptSidebar(parent, std::move(selectionModel), projectUiActions, static_cast<IXrefCheck*>(xrefDatabase.data()))
{
    // The other constructor has already run with the raw pointer, so the parameter can be moved
    // from here. Holding the shared pointer keeps the database alive for the views, which were
    // given only that raw pointer.
    m_xrefDatabase = std::move(xrefDatabase);
    if (m_xrefDatabase)
        connect(m_xrefDatabase.data(), &XrefDatabase::stateChanged, this, &ConceptSidebar::xrefStateUpdated);
}

ConceptSidebar::ConceptSidebar(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                               IProjectUiActions* projectUiActions, IXrefCheck* xrefCheck)
    : QWidget(parent)
    , m_selectionModel(std::move(selectionModel))
    , m_projectUiActions(projectUiActions)
{
    initViewResources();
    setObjectName(QStringLiteral("TranslationIDs"));
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    setSizePolicy(policy);

    // The layout must exist before the create calls, since each adds its widget to it, and their
    // order is the order on screen. The views come last because their setup ends in
    // updateFilterIndicator and clearFilter, which use the title bar buttons and the quick filter.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolButtons();
    createQuickFilter();
    createTreeViews(xrefCheck);
}

ConceptSidebar::~ConceptSidebar()
{
    m_project.reset();
    // The change manager may already be gone when the sidebar is destroyed, so the instance is
    // tested here.
    if (ChangeManager* manager = ChangeManager::instance())
        manager->removeObserver(this);
}

void ConceptSidebar::createToolButtons()
{
    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("title"));
    auto* label = new QLabel(QStringLiteral("Translation IDs"), title);
    setThemeAwareStyleSheet(label, &panelTitleLabelStyleSheet);
    m_toggleButton = makeButton(title, QStringLiteral(":fnb_icons/small/tree.svg"),
                                QStringLiteral("Toggle list/tree view"), &viewModeButtonStyleSheet);
    connect(m_toggleButton, &QPushButton::clicked, this, &ConceptSidebar::toggleViewMode);
    m_filterActiveLabel = new QLabel(QStringLiteral("Filter active "), title);
    m_refreshButton = makeButton(title, QStringLiteral(":fnb_icons/small/refresh.svg"),
                                 QStringLiteral("Refresh filter"), &flatButtonStyleSheet);
    connect(m_refreshButton, &QPushButton::clicked, this, &ConceptSidebar::refreshFilter);
    m_removeButton = makeButton(title, QStringLiteral(":fnb_icons/small/clear.svg"), QStringLiteral("Remove filter"),
                                &flatButtonStyleSheet);
    connect(m_removeButton, &QPushButton::clicked, this, &ConceptSidebar::clearFilter);
    m_setFilterButton = makeButton(title, QStringLiteral(":fnb_icons/small/filter.svg"), QStringLiteral("Set filter"),
                                   &flatButtonStyleSheet);
    connect(m_setFilterButton, &QPushButton::clicked, this, &ConceptSidebar::filterButtonClicked);

    auto* row = new QHBoxLayout(title);
    row->setSpacing(2);
    row->setContentsMargins(1, 1, 1, 1);
    row->addWidget(label);
    row->addSpacing(10);
    row->addWidget(m_toggleButton);
    row->addStretch(100);
    row->addWidget(m_filterActiveLabel);
    row->addWidget(m_refreshButton);
    row->addWidget(m_removeButton);
    row->addWidget(m_setFilterButton);
    row->addSpacing(1);
    setThemeAwareStyleSheet(title, &titleBarStyleSheet);
    layout()->addWidget(title);
}

void ConceptSidebar::createQuickFilter()
{
    m_quickFilter = new QuickFilterWidget(this);
    layout()->addWidget(m_quickFilter);
    connect(m_quickFilter, &QuickFilterWidget::filterChanged, this, &ConceptSidebar::setQuickFilter);
}

void ConceptSidebar::createTreeViews(IXrefCheck* xrefCheck)
{
    // Both views share the selection model, so a selection survives a switch between them. The
    // last argument makes the first a tree and the second a flat list.
    m_treeView = new ConceptTreeView(this, m_selectionModel.data(), xrefCheck, false);
    m_listView = new ConceptTreeView(this, m_selectionModel.data(), xrefCheck, true);
    connectView(m_treeView);
    connectView(m_listView);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_treeView);
    m_stack->addWidget(m_listView);
    layout()->addWidget(m_stack);
    m_stack->setCurrentWidget(m_treeView);
    updateFilterIndicator();
    clearFilter();
}

// Gives both views the same wiring, so a command works alike whichever is in front. Without
// project actions the forwarded requests do nothing. Moving goes through a slot of the sidebar
// instead, because the tree has to be expanded afterwards.
void ConceptSidebar::connectView(ConceptTreeView* view)
{
    connect(view, &ConceptTreeView::filesDropped, this, [this](const QStringList& paths) {
        if (m_projectUiActions)
            m_projectUiActions->languageFilesDropped(paths);
    });
    connect(view, &ConceptTreeView::addConcept, this, [this](FolderNode* folder) {
        if (m_projectUiActions)
            m_projectUiActions->addConcept(folder);
    });
    connect(view, &ConceptTreeView::removeSelectedConcepts, this, [this] {
        if (m_projectUiActions)
            m_projectUiActions->removeSelectedIds();
    });
    connect(view, &ConceptTreeView::deleteUnusedConcepts, this, [this] {
        if (m_projectUiActions)
            m_projectUiActions->removeUnusedConcepts();
    });
    connect(view, &ConceptTreeView::renameTreeNode, this, [this](TreeNode* node, const QString& name) {
        if (m_projectUiActions)
            m_projectUiActions->renameItem(node, name);
    });
    connect(view, &ConceptTreeView::moveSelectedConcepts, this, &ConceptSidebar::moveSelectedConcepts);
}

void ConceptSidebar::setProject(QSharedPointer<Project> project)
{
    m_project = std::move(project);
    // The format brings one view to the front before the views take the project: the one
    // behind makes its rows only when it is shown. Neither holds the former project's rows
    // meanwhile, so the switch makes none.
    m_listView->projectChanged(nullptr);
    m_treeView->projectChanged(nullptr);
    // Without a project, or with a configuration that has no format member, the front view and the
    // toggle stay as they are.
    Property* format = m_project ? m_project->configuration()->member(QStringLiteral("format")) : nullptr;
    if (format) {
        // Earlier observations are dropped before the new format is observed, so the sidebar does
        // not go on reacting to the former project's format.
        ChangeManager::instance()->removeObserver(this);
        format->addObserver(this);
        // Called by hand because observing reports later changes only, while the front view has to
        // suit the format now.
        observableChanged(format);
    }
    m_listView->projectChanged(m_project);
    m_treeView->projectChanged(m_project);
}

void ConceptSidebar::observableChanged(Observable* observable)
{
    auto* format = dynamic_cast<PropertyEnum*>(observable);
    // Only the current project's own format counts; a notice from another property, or one
    // arriving without a project, is ignored.
    if (!format || !m_project || m_project->configuration()->member(QStringLiteral("format")) != format)
        return;
    const bool nested = projectHasNestedKeys(m_project.data());
    // The toggle's hidden flag remembers which kind of format was applied last. If a flat format
    // is reported twice, the second call finds the toggle hidden and nested false, and returns, so
    // a repeated notice never overrides the view the user chose. isHidden is used because
    // isVisible is also false while the window itself is not shown.
    if (!m_toggleButton->isHidden() == nested)
        return;
    m_stack->setCurrentWidget(nested ? m_treeView : m_listView);
    updateFilterIndicator();
    m_toggleButton->setVisible(nested);
}

FilterOptions ConceptSidebar::currentFilter() const
{
    return m_listView->filter();
}

bool ConceptSidebar::isListInFront() const
{
    return m_stack->currentWidget() == m_listView;
}

void ConceptSidebar::setFilter(const FilterOptions& filter, bool closeQuickFilter)
{
    // The quick filter passes false here, since closing it would take away the field the user is
    // typing in. When it is closed, that happens before the list gets its filter, so the filter
    // passed in is the one that stays.
    if (closeQuickFilter && m_quickFilter->isActive())
        m_quickFilter->deactivate();
    m_listView->setFilter(filter);
    // An empty filter leaves the front view alone; only a filter that hides something needs the
    // list to be seen.
    if (!filter.isEmpty())
        m_stack->setCurrentWidget(m_listView);
    updateFilterIndicator();
}

void ConceptSidebar::setQuickFilter(const FilterOptions& filter)
{
    setFilter(filter, false);
}

void ConceptSidebar::showQuickFilterWidget()
{
    // Opening the quick filter drops a filter set by other means, so typing starts from the full
    // list. If it is already open, its filter is kept.
    if (!m_quickFilter->isActive())
        clearFilter();
    m_quickFilter->activate();
    m_stack->setCurrentWidget(m_listView);
    updateFilterIndicator();
}

void ConceptSidebar::setUntranslatedFilter()
{
    setFilter(FilterOptions::untranslatedPreset(), true);
}

void ConceptSidebar::setUnapprovedFilter()
{
    setFilter(FilterOptions::unapprovedPreset(), true);
}

void ConceptSidebar::clearFilter()
{
    // Clearing does not switch views: the list stays in front if it was there, now with all its
    // rows.
    m_quickFilter->deactivate();
    m_listView->setFilter(FilterOptions());
    updateFilterIndicator();
}

void ConceptSidebar::showTreeView()
{
    m_stack->setCurrentWidget(m_treeView);
    updateFilterIndicator();
}

void ConceptSidebar::showTableView()
{
    m_stack->setCurrentWidget(m_listView);
    updateFilterIndicator();
}

void ConceptSidebar::duplicateSelectedItem()
{
    // The copy's name editor opens where the user looks: a flat format shows only the list.
    (isListInFront() ? m_listView : m_treeView)->duplicateSelectedItem();
}

void ConceptSidebar::toggleViewMode()
{
    m_stack->setCurrentWidget(isListInFront() ? static_cast<QWidget*>(m_treeView) : m_listView);
    updateFilterIndicator();
}

void ConceptSidebar::refreshFilter()
{
    // Sets the list's present filter once more, so that IDs edited since then are tested again.
    // This also closes the quick filter.
    setFilter(m_listView->filter(), true);
}

void ConceptSidebar::xrefStateUpdated(XrefState state)
{
    // Every state other than Scanning ends the wait, not just a successful scan. A list that is
    // not waiting is left alone, because its filter did not depend on the scan and a refresh would
    // close the quick filter for nothing.
    if (state != Scanning && m_listView->isWaitingForScan())
        refreshFilter();
}

void ConceptSidebar::moveSelectedConcepts(bool copy)
{
    // The tree is expanded only after the move or copy was reported as done; a refusal leaves it
    // as it was.
    if (m_projectUiActions && m_projectUiActions->moveSelectedConcepts(copy))
        m_treeView->expandSelectedItems(false);
}

void ConceptSidebar::updateFilterIndicator()
{
    const bool listInFront = isListInFront();
    // A filter kept by the list while the tree is in front is not announced, since the tree shows
    // everything. It shows up again as soon as the list returns to the front.
    const bool filtered = listInFront && !m_listView->filter().isEmpty();
    m_filterActiveLabel->setVisible(filtered);
    m_refreshButton->setVisible(filtered);
    m_removeButton->setVisible(filtered);
    m_quickFilter->setVisible(listInFront && m_quickFilter->isActive());
    // The icon shows the view a click leads to, not the one in front.
    m_toggleButton->setIcon(createSvgIcon(listInFront ? QStringLiteral(":fnb_icons/small/tree.svg")
                                                      : QStringLiteral(":fnb_icons/small/list.svg")));
}

QMenu* ConceptSidebar::createFilterMenu()
{
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Show only untranslated")), &QAction::triggered, this,
            &ConceptSidebar::setUntranslatedFilter);
    connect(menu->addAction(QStringLiteral("Show only unapproved")), &QAction::triggered, this,
            &ConceptSidebar::setUnapprovedFilter);
    // The window's own "Filter by ID..." and "Set Filter..." actions own these keys in the
    // window: the entries show them, but answer them only inside the open menu. Two commands
    // for one key in one window trigger neither.
    QAction* idFilter = menu->addAction(QStringLiteral("Set ID filter..."));
    idFilter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    idFilter->setShortcutContext(Qt::WidgetShortcut);
    connect(idFilter, &QAction::triggered, this, &ConceptSidebar::showQuickFilterWidget);
    QAction* custom = menu->addAction(QStringLiteral("Set custom filter..."));
    custom->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D));
    custom->setShortcutContext(Qt::WidgetShortcut);
    connect(custom, &QAction::triggered, this, &ConceptSidebar::showFilterDialog);

    const QVariantList history = GlobalSettings().lastFilterExpressions();
    if (!history.isEmpty()) {
        menu->addSeparator();
        menu->addAction(tr("~~~ Previous filter expressions ~~~"))->setEnabled(false);
        for (const QVariant& stored : history) {
            FilterOptions filter;
            // A stored expression that cannot be read back is left out, and the rest of the
            // history is still offered.
            if (!filter.fromVariant(stored))
                continue;
            connect(menu->addAction(filter.description()), &QAction::triggered, this,
                    [this, filter] { setFilter(filter, true); });
        }
    }
    return menu;
}

void ConceptSidebar::filterButtonClicked()
{
    // The menu has the sidebar as its parent and would otherwise live as long as it, one more for
    // each click. exec returns only once the menu is closed, so it is deleted after use.
    std::unique_ptr<QMenu> menu(createFilterMenu());
    menu->exec(QCursor::pos());
}
