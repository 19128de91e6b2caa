/*
 * Drives the sidebar that shows one project in two views, a tree and a flat list, and checks how
 * it switches between them, filters the list and passes commands on. init() gives each test a
 * fresh project, selection, pair of fakes and window, and cleanup() takes them down. The tests act
 * through button clicks, key presses, signals and direct calls, then read the result back from the
 * views, the recorded calls and the shared selection. Tests that type or look at the focus depend
 * on the active window that init() waits for. The last two compare a view that puts off making its
 * rows with one built at once.
 */
#include "viewsfixture.h"

#include "model/foldernode.h"
#include "project/itemselectionmodel.h"
#include "properties/propertyenum.h"
#include "properties/propertystructdynamic.h"
#include "shell/globalsettings.h"
#include "views/concepttreeview.h"
#include "views/conceptsidebar.h"
#include "views/conceptsortfilterproxy.h"
#include "views/iprojectuiactions.h"
#include "views/quickfilterwidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

using namespace viewsfixture;

namespace {

// Stands in for the window's commands: a call is written down as one line of text and changes
// nothing in the project. Tests compare the lines, so both the arguments and the order of the
// calls are checked.
class RecordingUiActions : public IProjectUiActions
{
public:
    QStringList calls;
    // The answer moveSelectedConcepts() gives. A test sets it to false to see what the sidebar
    // does after a move that did not happen.
    bool moveSucceeds = true;

    void renameItem(TreeNode* node, const QString& newName) override
    {
        calls << QStringLiteral("rename %1 %2").arg(node->name(), newName);
    }
    bool addConcept(FolderNode* node) override
    {
        // A null folder is recorded as "add " with an empty name, so a request without a folder
        // shows up in the comparison instead of crashing here.
        calls << QStringLiteral("add %1").arg(node ? node->name() : QString());
        return true;
    }
    bool moveSelectedConcepts(bool copy) override
    {
        // The bool is formatted as a number: a copy reads "move 1", a plain move "move 0".
        calls << QStringLiteral("move %1").arg(copy);
        return moveSucceeds;
    }
    void removeSelectedIds() override { calls << QStringLiteral("remove"); }
    void removeUnusedConcepts() override { calls << QStringLiteral("remove unused"); }
    void languageFilesDropped(const QStringList& paths) override
    {
        calls << QStringLiteral("dropped ") + paths.join(QLatin1Char(','));
    }
    void configureLanguages(bool) override { }
};

/// The rows a view shows, in order, below the open ones: "text", then "+" when open, "*" when
/// selected, "@" when current, indented by depth.
QStringList describe(ConceptTreeView* view, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    QStringList rows;
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        QString text = QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        if (view->isExpanded(index))
            text += QLatin1Char('+');
        if (view->selectionModel()->isSelected(index))
            text += QLatin1Char('*');
        if (view->currentIndex() == index)
            text += QLatin1Char('@');
        rows << text;
        // Goes into open rows alone, so the children of a closed folder are left out even if they
        // are selected. An open folder "app" with the selected, current child "one" gives "app+"
        // and then "  one*@".
        if (view->isExpanded(index))
            rows << describe(view, index, depth + 1);
    }
    return rows;
}

} // namespace

class tst_ConceptSidebar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void titleBar();
    void presetsAndIndicator();
    void switchingViewsKeepsTheFilter();
    void quickFilter();
    void filterMenuAndHistory();
    void formatWithoutNestedKeys();
    void usageFilterWhileScanning();
    void viewSignalsReachTheCommands();
    void hiddenListMakesItsRowsWhenShown();
    void hiddenTreeMakesItsRowsWhenShown();

private:
    // Finds a sidebar button by its tooltip, as the buttons are not reachable through members.
    // Null if no button has that tooltip.
    QPushButton* button(const QString& toolTip) const;
    bool indicatorShown() const;

    // The project and the selection are shared with the sidebar, while the two fakes are plain
    // members that it gets by address. The fakes therefore have to outlive the window, which
    // cleanup() ensures by deleting the window while this object still exists.
    QSharedPointer<Project> m_project;
    QSharedPointer<ItemSelectionModel> m_selection;
    RecordingUiActions m_actions;
    FakeXrefCheck m_xref;
    QWidget* m_window = nullptr;
    // A child of m_window and deleted with it, so cleanup() does not delete it separately.
    ConceptSidebar* m_sidebar = nullptr;
};

void tst_ConceptSidebar::init()
{
    // The filter history lies in the settings, outside the project, and would carry over from one
    // test to the next. Tests that look at the menu's entries count on starting without one.
    GlobalSettings().remove(QStringLiteral("lastFilterExpressions"));
    m_project = makeViewsProject({});
    setLanguages(m_project.data(), {"de", "en"}, "en");
    treefixture::addPackage(m_project.data(), "app");
    for (const QString& name : QStringList{"alpha", "beta", "gamma"}) {
        ConceptNode* node = treefixture::addConceptAt(m_project.data(), {"app", "menu", name});
        addText(node, "en", name);
        // Gives "beta" an empty German text, which makes it the one untranslated ID of the three.
        // The untranslated preset is expected to show one row because of this line.
        addText(node, "de", name == QLatin1String("beta") ? QString() : name);
    }
    m_selection.reset(new ItemSelectionModel);
    // The selection has to know the project before the sidebar gets it, since the views write
    // their selected nodes into it as they take the project. The tests that switch projects keep
    // the same order.
    m_selection->setProject(m_project.data());
    // Both fakes are reset by assignment, so their addresses stay the same and calls, answers and
    // scan states of the test before are gone.
    m_actions = RecordingUiActions();
    m_xref = FakeXrefCheck();
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_sidebar = new ConceptSidebar(m_window, m_selection, &m_actions, &m_xref);
    layout->addWidget(m_sidebar);
    m_window->resize(300, 500);
    m_window->show();
    // Key presses and focus checks work on the active window. Without the wait, hasFocus() and
    // focusWidget() could be asked before the window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void tst_ConceptSidebar::cleanup()
{
    // The window goes first, and the sidebar and its views with it, while the selection and the
    // project they refer to still exist. The selection in turn goes before the project it points
    // to.
    delete m_window;
    m_window = nullptr;
    m_selection.reset();
    m_project.reset();
}

QPushButton* tst_ConceptSidebar::button(const QString& toolTip) const
{
    // Searches the whole tree of children, so it does not matter in which bar or layout a button
    // sits. titleBar() checks that the tooltips used in this class are found.
    for (QPushButton* b : m_sidebar->findChildren<QPushButton*>()) {
        if (b->toolTip() == toolTip)
            return b;
    }
    return nullptr;
}

bool tst_ConceptSidebar::indicatorShown() const
{
    QLabel* label = nullptr;
    for (QLabel* l : m_sidebar->findChildren<QLabel*>()) {
        // The trailing space belongs to the label's text; without it no label would match and the
        // indicator would count as hidden.
        if (l->text() == QLatin1String("Filter active "))
            label = l;
    }
    // isVisible() is true only if the parents are shown too, so this depends on init() having
    // shown the window.
    const bool shown = label && label->isVisible();
    // The refresh and remove buttons go with the label.
    if (button(QStringLiteral("Refresh filter"))->isVisible() != shown
        || button(QStringLiteral("Remove filter"))->isVisible() != shown)
        return !shown; // inconsistent: let the comparison fail
    return shown;
}

void tst_ConceptSidebar::titleBar()
{
    QCOMPARE(m_sidebar->objectName(), QStringLiteral("TranslationIDs"));
    QCOMPARE(m_sidebar->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QWidget* title = m_sidebar->findChild<QWidget*>(QStringLiteral("title"));
    QVERIFY(title);
    QStringList labels;
    // findChildren() returns hidden widgets as well, so the "Filter active " label is listed
    // although no filter is set yet.
    for (QLabel* label : title->findChildren<QLabel*>())
        labels << label->text();
    QCOMPARE(labels, (QStringList{"Translation IDs", "Filter active "}));
    for (const QString& tip : QStringList{"Toggle list/tree view", "Refresh filter", "Remove filter", "Set filter"}) {
        QPushButton* b = button(tip);
        QVERIFY2(b, qPrintable(tip));
        // A button that takes no focus leaves it where it was, so a click on it does not pull the
        // keyboard away from a view or the quick filter's line.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(!b->icon().isNull());
    }
    // No project has been set at this point: the tree is in front by default, and the button that
    // sets a filter shows although the indicator does not.
    QVERIFY(!m_sidebar->isListInFront());
    QVERIFY(!indicatorShown());
    QVERIFY(button(QStringLiteral("Set filter"))->isVisible());
    QVERIFY(!m_sidebar->quickFilter()->isVisible());
    QVERIFY(!m_sidebar->quickFilter()->isActive());
    QVERIFY(m_sidebar->currentFilter().isEmpty());
}

void tst_ConceptSidebar::presetsAndIndicator()
{
    m_sidebar->setProject(m_project);
    // The set-filter button opens the menu; it is read and closed once it shows.
    QStringList entries;
    QList<QKeySequence> shortcuts;
    // Polls for the popup with timers, because the click below does not return while the menu is
    // open and the reading has to happen from inside its event loop. It tries again every 10 ms,
    // 200 more times at most, then gives up and leaves the lists empty for the comparison to fail.
    // The captures by reference hold because the locals live until the click has returned.
    std::function<void(int)> readMenu = [&](int attempts) {
        QTimer::singleShot(10, [&, attempts] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (attempts > 0)
                    readMenu(attempts - 1);
                return;
            }
            for (QAction* action : menu->actions()) {
                entries << action->text();
                shortcuts << action->shortcut();
            }
            menu->close();
        });
    };
    // Has to be queued before the click; afterwards nothing would be left to close the menu.
    readMenu(200);
    QTest::mouseClick(button(QStringLiteral("Set filter")), Qt::LeftButton);
    QCOMPARE(
        entries,
        (QStringList{"Show only untranslated", "Show only unapproved", "Set ID filter...", "Set custom filter..."}));
    QCOMPARE(shortcuts.at(2), QKeySequence(QStringLiteral("Ctrl+D")));
    QCOMPARE(shortcuts.at(3), QKeySequence(QStringLiteral("Shift+Ctrl+D")));

    m_sidebar->setUntranslatedFilter();
    // The project starts with the tree in front, so this shows that setting a preset also brings
    // the list forward.
    QVERIFY(m_sidebar->isListInFront());
    QVERIFY(indicatorShown());
    QVERIFY(m_sidebar->currentFilter().isUntranslatedPreset());
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 1);

    QTest::mouseClick(button(QStringLiteral("Remove filter")), Qt::LeftButton);
    QVERIFY(!indicatorShown());
    // Removing the filter does not go back to the tree: the list stays in front and has its three
    // rows again.
    QVERIFY(m_sidebar->isListInFront());
    QVERIFY(m_sidebar->currentFilter().isEmpty());
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 3);

    m_sidebar->setUnapprovedFilter();
    QVERIFY(m_sidebar->currentFilter().isUnapprovedPreset());
    // The tree never gets a filter.
    QVERIFY(m_sidebar->treeView()->filter().isEmpty());
}

void tst_ConceptSidebar::switchingViewsKeepsTheFilter()
{
    m_sidebar->setProject(m_project);
    m_sidebar->showQuickFilterWidget();
    // "al" occurs in "alpha" alone, not in "beta", "gamma" or the folder names, hence the single
    // row expected below.
    QTest::keyClicks(m_sidebar->quickFilter()->lineEdit(), QStringLiteral("al"));
    QVERIFY(indicatorShown());
    QVERIFY(m_sidebar->quickFilter()->isVisible());

    QTest::mouseClick(button(QStringLiteral("Toggle list/tree view")), Qt::LeftButton);
    QVERIFY(!m_sidebar->isListInFront());
    // The filter belongs to the list, so the indicator and the bar are hidden while the tree is in
    // front. The bar stays active all the same, and that is how the list gets both back at the
    // next switch.
    QVERIFY(!indicatorShown());
    QVERIFY(!m_sidebar->quickFilter()->isVisible());
    QVERIFY(m_sidebar->quickFilter()->isActive());

    m_sidebar->showTableView();
    QVERIFY(indicatorShown());
    QVERIFY(m_sidebar->quickFilter()->isVisible());
    QCOMPARE(m_sidebar->currentFilter().idSubstring, QStringLiteral("al"));
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 1);

    // Refresh keeps the filter but closes the quick filter.
    QTest::mouseClick(button(QStringLiteral("Refresh filter")), Qt::LeftButton);
    QVERIFY(!m_sidebar->quickFilter()->isActive());
    QVERIFY(!m_sidebar->quickFilter()->isVisible());
    QVERIFY(m_sidebar->quickFilter()->lineEdit()->text().isEmpty());
    // Closing the bar emptied its line; the refresh then applied the filter it had read.
    QCOMPARE(m_sidebar->currentFilter().idSubstring, QStringLiteral("al"));
    QVERIFY(indicatorShown());
}

void tst_ConceptSidebar::quickFilter()
{
    m_sidebar->setProject(m_project);
    // A filter set from outside the quick filter. Its text search finds "gamma" and gives one row,
    // so the step after it has something to clear.
    FilterOptions fromDialog;
    fromDialog.textSubstring = QStringLiteral("gam");
    m_sidebar->setFilter(fromDialog, true);
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 1);

    m_sidebar->showQuickFilterWidget();
    // Opening the bar while it is inactive drops the filter that was set, so the typing starts
    // from the full list.
    QVERIFY(m_sidebar->currentFilter().isEmpty());
    QVERIFY(m_sidebar->quickFilter()->lineEdit()->hasFocus());
    QTest::keyClick(m_sidebar->quickFilter()->lineEdit(), Qt::Key_B);
    QCOMPARE(m_sidebar->currentFilter().idSubstring, QStringLiteral("b"));
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 1);
    QTest::keyClick(m_sidebar->quickFilter()->lineEdit(), Qt::Key_Backspace);
    // An emptied line means no filter: the row count goes from one for "b" back to three.
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 3);
    QTest::keyClicks(m_sidebar->quickFilter()->lineEdit(), QStringLiteral("a"));

    // An active quick filter is not cleared by showing it again.
    m_sidebar->showQuickFilterWidget();
    QCOMPARE(m_sidebar->currentFilter().idSubstring, QStringLiteral("a"));
    // Neither the filter set directly nor the typed letters have left an entry in the history.
    QVERIFY(GlobalSettings().lastFilterExpressions().isEmpty());

    // A preset closes the bar.
    m_sidebar->setUntranslatedFilter();
    QVERIFY(!m_sidebar->quickFilter()->isActive());
    QVERIFY(!m_sidebar->quickFilter()->isVisible());
    QVERIFY(m_sidebar->currentFilter().isUntranslatedPreset());
}

void tst_ConceptSidebar::filterMenuAndHistory()
{
    m_sidebar->setProject(m_project);
    FilterOptions stored;
    stored.idSubstring = QStringLiteral("gam");
    stored.textLanguageMode = 12;
    // Two stored entries that differ in their first element alone, which is 1 in the copy. The
    // menu is expected to list "gam" once, so one of the two must be passed over.
    QVariantList old = stored.toVariant().toList();
    old[0] = 1;
    const QVariantList history{stored.toVariant(), QVariant(old)};
    GlobalSettings().setValue(QStringLiteral("lastFilterExpressions"), history);

    // The sidebar asks for the filter dialog through this signal, so the spy can count the
    // requests without a dialog opening.
    QSignalSpy dialogRequests(m_sidebar, &ConceptSidebar::showFilterDialog);
    // createFilterMenu() hands over a plain pointer; the unique_ptr deletes the menu at the end of
    // the test. Here the menu is read without being opened, so no timer is needed.
    std::unique_ptr<QMenu> menu(m_sidebar->createFilterMenu());
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries,
             (QStringList{"Show only untranslated", "Show only unapproved", "Set ID filter...", "Set custom filter...",
                          "-", "~~~ Previous filter expressions ~~~", "\"gam\""}));
    // The positions follow the list above: 3 is the custom filter, 4 the separator, 5 the heading,
    // which cannot be chosen, and 6 the first stored filter.
    QVERIFY(!menu->actions().at(5)->isEnabled());

    menu->actions().at(3)->trigger();
    QCOMPARE(dialogRequests.count(), 1);
    menu->actions().at(6)->trigger();
    QCOMPARE(m_sidebar->currentFilter().idSubstring, QStringLiteral("gam"));
    // Read into a fresh default filter: its text search covers every language.
    QCOMPARE(m_sidebar->listView()->proxy()->filter().textLanguageMode, int(FilterOptions::AtLeastOneLanguage));
    QVERIFY(m_sidebar->isListInFront());
    // The sidebar never writes the history.
    QCOMPARE(GlobalSettings().lastFilterExpressions(), history);

    // Through the button, the menu is built per click and runs at the cursor.
    GlobalSettings().remove(QStringLiteral("lastFilterExpressions"));
    std::function<void(int)> choose = [&](int attempts) {
        QTimer::singleShot(10, [&, attempts] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) {
                if (attempts > 0)
                    choose(attempts - 1);
                return;
            }
            // Closing the popup ends the menu's event loop once this callback returns, which lets
            // filterButtonClicked() come back to the test.
            popup->close();
            popup->actions().at(0)->trigger();
        });
    };
    choose(200);
    m_sidebar->filterButtonClicked();
    QVERIFY(m_sidebar->currentFilter().isUntranslatedPreset());
}

void tst_ConceptSidebar::formatWithoutNestedKeys()
{
    // A project whose format has no nested keys. The list is then the natural view, so the sidebar
    // brings it to the front and hides the toggle.
    QSharedPointer<Project> flat = makeViewsProject({.nested = false});
    setLanguages(flat.data(), {"en"}, "en");
    treefixture::addPackage(flat.data(), "app");
    treefixture::addConceptAt(flat.data(), {"app", "one"});
    QPushButton* toggle = button(QStringLiteral("Toggle list/tree view"));

    m_selection->setProject(flat.data());
    m_sidebar->setProject(flat);
    QVERIFY(m_sidebar->isListInFront());
    QVERIFY(!toggle->isVisible());

    // The tree stays reachable through the window's action.
    m_sidebar->showTreeView();
    QVERIFY(!m_sidebar->isListInFront());
    m_sidebar->showTableView();

    // The format "flat" has no nested keys either: nothing changes.
    PropertyEnum* format = flat->fileFormatProperty();
    format->setValue(PropertyEnumElement(QStringLiteral("flat"), QStringLiteral("flat")), QStringLiteral("format"));
    QVERIFY(m_sidebar->isListInFront());
    QVERIFY(!toggle->isVisible());

    // A project of the nested kind switched to it shows the toggle and the tree.
    QSharedPointer<Project> nested = makeViewsProject({.nested = true});
    treefixture::addPackage(nested.data(), "app");
    PropertyEnum* nestedFormat = nested->fileFormatProperty();
    // The nested project starts out switched to "flat", so setProject() has to judge it by the
    // format's current value.
    nestedFormat->setValue(PropertyEnumElement(QStringLiteral("flat"), QStringLiteral("flat")), QStringLiteral("f"));
    m_selection->setProject(nested.data());
    m_sidebar->setProject(nested);
    QVERIFY(m_sidebar->isListInFront());
    QVERIFY(!toggle->isVisible());
    // Here the property changes after setProject(), with no further call to the sidebar: it
    // follows the format and both shows the toggle and brings the tree forward.
    nestedFormat->setValue(PropertyEnumElement(QStringLiteral("main"), QStringLiteral("main")), QStringLiteral("f"));
    QVERIFY(toggle->isVisible());
    QVERIFY(!m_sidebar->isListInFront());
    // The first project's format is no longer followed.
    format->setValue(PropertyEnumElement(QStringLiteral("main"), QStringLiteral("main")), QStringLiteral("format"));
    QVERIFY(toggle->isVisible());

    // A configuration without "format" leaves the views as they are.
    QSharedPointer<Project> none = makeViewsProject({.withFormat = false});
    treefixture::addPackage(none.data(), "app");
    m_selection->setProject(none.data());
    m_sidebar->setProject(none);
    // The toggle is still visible from the project before, as there is no format to decide by.
    QVERIFY(toggle->isVisible());
    // The projects of this test are local and end with it, while m_selection lives on until
    // cleanup(). Letting go of the project here keeps it from pointing to one that is gone.
    m_selection->setProject(nullptr);
}

void tst_ConceptSidebar::usageFilterWhileScanning()
{
    m_sidebar->setProject(m_project);
    // With "alpha" used, the filter for unused IDs leaves "beta" and "gamma", the two rows
    // expected once the scan is over.
    m_xref.used.insert(id(m_project.data(), "app/menu/alpha"));
    FilterOptions unused;
    unused.usage = FilterOptions::NotUsedInSource;

    m_xref.currentState = Scanning;
    m_sidebar->setFilter(unused, true);
    // During a scan it is not yet known which IDs are used, so a usage filter shows no rows and
    // the view says what it is waiting for.
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 0);
    QCOMPARE(m_sidebar->listView()->emptyStateText(), QStringLiteral("\n\nScanning sources..."));
    m_sidebar->xrefStateUpdated(Scanning);
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 0);

    m_xref.currentState = Ready;
    m_sidebar->xrefStateUpdated(Ready);
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 2);
    QVERIFY(!m_sidebar->listView()->isWaitingForScan());

    // Set before the scan starts: not hidden during the scan, not applied again at its end.
    m_xref.currentState = Scanning;
    // Counts the proxy's layout changes as a sign of the filter being applied again. The count has
    // to stay at zero through the whole second scan.
    QSignalSpy refilters(m_sidebar->listView()->proxy(), &QAbstractItemModel::layoutChanged);
    m_sidebar->xrefStateUpdated(Scanning);
    m_xref.currentState = Ready;
    m_sidebar->xrefStateUpdated(Ready);
    QCOMPARE(refilters.count(), 0);
    QCOMPARE(m_sidebar->listView()->model()->rowCount(), 2);
}

void tst_ConceptSidebar::viewSignalsReachTheCommands()
{
    m_sidebar->setProject(m_project);
    ConceptTreeView* tree = m_sidebar->treeView();
    ConceptTreeView* list = m_sidebar->listView();
    // The signals are emitted by hand, some from the tree and some from the list, so no dialogs,
    // drags or key presses are needed. The recorded lines have to come in the order of these
    // statements.
    emit tree->filesDropped({"/tmp/a.json"});
    emit list->addConcept(dynamic_cast<FolderNode*>(m_project->findNode({"app", "menu"})));
    emit tree->removeSelectedConcepts();
    emit list->deleteUnusedConcepts();
    emit tree->renameTreeNode(m_project->findNode({"app", "menu", "beta"}), QStringLiteral("b2"));
    QCOMPARE(m_actions.calls,
             (QStringList{"dropped /tmp/a.json", "add menu", "remove", "remove unused", "rename beta b2"}));

    // A successful move expands the selected rows of the tree.
    m_selection->setSelection({m_project->findNode({"app", "menu"})});
    // The list sends the move, but the tree is what has to open. The row is closed first, so that
    // an open row later can come only from the successful move.
    const QModelIndex menuIndex = tree->indexOfNode(m_project->findNode({"app", "menu"}));
    tree->collapse(menuIndex);
    m_actions.moveSucceeds = false;
    emit list->moveSelectedConcepts(true);
    QVERIFY(!tree->isExpanded(menuIndex));
    m_actions.moveSucceeds = true;
    emit list->moveSelectedConcepts(false);
    QVERIFY(tree->isExpanded(menuIndex));
    // The first five entries are the calls checked above; what follows them are the two moves, the
    // refused one included.
    QCOMPARE(m_actions.calls.mid(5), (QStringList{"move 1", "move 0"}));

    // Duplicate opens the copy's name in the view in front, with the focus; the other
    // view opens no editor the user could type into unseen. A filter by ID brings the list
    // to the front; the copy of an ID it shows is shown.
    FilterOptions byId;
    byId.idSubstring = QStringLiteral("alpha");
    const QList<std::function<void()>> fronts{[this] { m_sidebar->showTreeView(); },
                                              [this] { m_sidebar->showTableView(); },
                                              [this, byId] { m_sidebar->setFilter(byId, true); }};
    for (const std::function<void()>& bringToFront : fronts) {
        bringToFront();
        const bool listInFront = m_sidebar->isListInFront();
        ConceptTreeView* front = listInFront ? list : tree;
        ConceptTreeView* behind = listInFront ? tree : list;
        // Read anew in each round because the copies pile up: the folder goes from 3 to 4, then to
        // 5, then to 6 children.
        const int before = m_project->findFolder({"app", "menu"})->children()->count();
        // Duplicating moves the selection to the copy, so the original has to be selected again
        // for the next round.
        m_selection->setSelection({m_project->findNode({"app", "menu", "alpha"})});
        m_sidebar->duplicateSelectedItem();
        QCOMPARE(m_project->findFolder({"app", "menu"})->children()->count(), before + 1);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(front->isAncestorOf(editor));
        QCOMPARE(editor->text(), m_selection->selectedNodes().value(0)->name());
        const QList<QLineEdit*> editorsBehind = behind->findChildren<QLineEdit*>();
        // isHidden() tells whether the editor itself was hidden or not shown yet. isVisible()
        // would be false for any editor in the view behind and so prove nothing. With no editors
        // there, all_of() is true as well.
        QVERIFY(std::all_of(editorsBehind.cbegin(), editorsBehind.cend(), [](QLineEdit* e) { return e->isHidden(); }));
        // Ends the edit without a rename, so the next round does not find this editor still
        // holding the focus.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(editor->isHidden());
    }
    QVERIFY(m_sidebar->isListInFront());
}

void tst_ConceptSidebar::hiddenListMakesItsRowsWhenShown()
{
    // A list that has its rows from the start sees the same project and selections.
    ConceptTreeView made(m_window, m_selection.data(), &m_xref, true);
    made.projectChanged(m_project);
    m_sidebar->setProject(m_project);
    ConceptTreeView* list = m_sidebar->listView();
    QVERIFY(!m_sidebar->isListInFront());
    QVERIFY(m_sidebar->treeView()->hasRows());
    QVERIFY(!list->hasRows());

    ConceptNode* alpha = id(m_project.data(), "app/menu/alpha");
    ConceptNode* beta = id(m_project.data(), "app/menu/beta");
    ConceptNode* gamma = id(m_project.data(), "app/menu/gamma");
    // The order decides the outcome. Selecting one node makes it current, and selecting several
    // leaves the current row alone: "gamma", then "beta" become current, and "beta" keeps that
    // when "alpha" joins the selection. The list has to arrive at the same state although it had
    // no rows meanwhile.
    m_selection->setSelection({gamma});
    m_selection->setSelection({beta});
    m_selection->setSelection({alpha, beta});
    QVERIFY(!list->hasRows());

    m_sidebar->showTableView();
    QVERIFY(list->hasRows());
    QCOMPARE(describe(list), (QStringList{"menu.alpha*", "menu.beta*@", "menu.gamma"}));
    QCOMPARE(describe(list), describe(&made));

    // Read before it is shown, a list makes its rows then.
    m_sidebar->showTreeView();
    // Setting the project again takes the hidden list back to having no rows, so the on-demand
    // path can be tried a second time.
    m_sidebar->setProject(m_project);
    QVERIFY(!list->hasRows());
    QVERIFY(list->indexOfNode(gamma).isValid());
    QVERIFY(list->hasRows());
}

void tst_ConceptSidebar::hiddenTreeMakesItsRowsWhenShown()
{
    // Without nested keys the list is in front: the tree waits, but still selects its first
    // row as it takes the project, and opens the folders of what is selected meanwhile.
    QSharedPointer<Project> flat = makeViewsProject({.nested = false});
    setLanguages(flat.data(), {"en"}, "en");
    // "lib" and "two" are added before "app" and "one", so the expected order below shows that the
    // rows are sorted and not listed as added.
    treefixture::addPackage(flat.data(), "lib");
    treefixture::addPackage(flat.data(), "app");
    treefixture::addConceptAt(flat.data(), {"lib", "zeta"});
    treefixture::addConceptAt(flat.data(), {"app", "two"});
    treefixture::addConceptAt(flat.data(), {"app", "one"});
    m_selection->setProject(flat.data());

    ConceptTreeView made(m_window, m_selection.data(), &m_xref, false);
    made.projectChanged(flat);
    // Notes what a tree with rows selects when it takes the project, then clears it. The sidebar's
    // hidden tree has to bring about the same selection by itself.
    const QList<TreeNode*> firstRow = m_selection->selectedNodes();
    m_selection->clearSelection();

    m_sidebar->setProject(flat);
    ConceptTreeView* tree = m_sidebar->treeView();
    QVERIFY(m_sidebar->isListInFront());
    QVERIFY(m_sidebar->listView()->hasRows());
    QVERIFY(!tree->hasRows());
    QCOMPARE(m_selection->selectedNodes(), firstRow);
    QCOMPARE(firstRow, (QList<TreeNode*>{flat->findNode({"app"})}));

    // "zeta" becomes current as the single selected node and stays so when "one" is added, which
    // gives "zeta" both marks in the expected rows. Both folders have to end up open, although the
    // tree had no rows when the selection changed.
    m_selection->setSelection({flat->findNode({"lib", "zeta"})});
    m_selection->setSelection({flat->findNode({"app", "one"}), flat->findNode({"lib", "zeta"})});
    QVERIFY(!tree->hasRows());

    m_sidebar->showTreeView();
    QVERIFY(tree->hasRows());
    QCOMPARE(describe(tree), (QStringList{"app+", "  one*", "  two", "lib+", "  zeta*@"}));
    QCOMPARE(describe(tree), describe(&made));

    // A command on the hidden tree's selection makes its rows first.
    m_sidebar->showTableView();
    m_sidebar->setProject(flat);
    QVERIFY(!tree->hasRows());
    tree->collapseSelectedItems(false);
    QVERIFY(tree->hasRows());
    // As in the test above, the selection outlives the local project and must let go of it first.
    m_selection->setProject(nullptr);
}

// The generated main() runs the private slots in turn, with init() before and cleanup() after
// each. The class is declared in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(tst_ConceptSidebar)
#include "tst_conceptsidebar.moc"
