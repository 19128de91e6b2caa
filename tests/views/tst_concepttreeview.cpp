/*
 * Tests one view of a project's IDs on its own, as a tree or as a flat list, without the sidebar
 * around it. init() makes the project and the selection, and a test then calls build() to put the
 * view into a shown, focused window. The selection model is shared state: view and model each pass
 * changes on to the other, and the tests count signals to see that nothing echoes. Renaming,
 * removing and adding an ID from the menu leave the view as signals, so spies watch for them,
 * while pasting and duplicating change the project directly.
 */
#include "viewsfixture.h"

#include "model/foldernode.h"
#include "model/packagenode.h"
#include "project/itemselectionmodel.h"
#include "views/concepttreeview.h"
#include "model/frameworkabilities.h"
#include "views/conceptsortfilterproxy.h"
#include "widgets/dialoganswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace viewsfixture;

class tst_ConceptTreeView : public QObject
{
    Q_OBJECT

private slots:
    // Pins the default locale, so that results that depend on it are the same on machines with
    // other settings. It runs once, before the first init().
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init();
    void cleanup();
    void selectionFromViewWithoutFeedback();
    void selectionFromModelRevealsNodes();
    void projectChangeSelectsFirstRow();
    void filterChangeReappliesSelection();
    void renameWithF2AndTab();
    void renameIgnoresEmptyAndUnchanged();
    void renameRefusedSaysWhy();
    void forbiddenKeysSayWhy_data();
    void forbiddenKeysSayWhy();
    void duplicateConditions();
    void expandAndCollapseKeys();
    void cutCopyPaste();
    void emptyStateTexts();
    void droppedPaths();
    void contextMenuThroughTheView();
    void withoutProject();

private:
    QSharedPointer<Project> m_project;
    // Owned by this class and deleted in cleanup(); the view just gets the plain pointer.
    ItemSelectionModel* m_selection = nullptr;
    FakeXrefCheck m_xref;
    QWidget* m_window = nullptr;
    // A child of m_window, deleted with it. Null until build() has run.
    ConceptTreeView* m_view = nullptr;

    // Separate from init(), so that a test can choose the flat list, replace the project first, or
    // do without the view.
    void build(bool flat = false);
    /// A project of a framework that fixes its IDs, with the ID app/b selected.
    void buildWithFixedIds();
    // The selected nodes of the shared model as full paths such as "app/b", in the model's order.
    // It does not ask the view, so it shows what has reached the model.
    QStringList selectedNames() const;
    QLineEdit* openEditor() const;
};

QLineEdit* tst_ConceptTreeView::openEditor() const
{
    const QList<QLineEdit*> editors = m_view->viewport()->findChildren<QLineEdit*>();
    for (QLineEdit* editor : editors) {
        // An item view deletes a closed editor later, through the event loop. Until then it is
        // still a child of the viewport, so hidden ones have to be passed over.
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

void tst_ConceptTreeView::init()
{
    m_project = makeViewsProject({});
    setLanguages(m_project.data(), {"de", "en"}, "en");
    treefixture::addPackage(m_project.data(), "app");
    Project* p = m_project.data();
    // Five IDs, two of them two folders down. The tests' numbers rest on this set: the flat list
    // has 5 rows, the tree has "a", "b", "c" and "d" at the top.
    for (const char* rawPath : {"app/a/deep/x", "app/a/deep/y", "app/b", "app/c", "app/d"}) {
        ConceptNode* node = treefixture::addConceptAt(p, QString::fromLatin1(rawPath).split(QLatin1Char('/')));
        addText(node, "en", node->name());
        // The German text is left empty for all five, so each ID counts as untranslated until a
        // test fills it in.
        addText(node, "de", QString());
    }
    m_selection = new ItemSelectionModel;
    m_selection->setProject(p);
    m_xref = FakeXrefCheck();
}

void tst_ConceptTreeView::cleanup()
{
    // The view refers to the selection, and the selection to the project, so they go in that
    // order. A test that did not call build() has a null window here, which delete accepts.
    delete m_window;
    m_window = nullptr;
    m_view = nullptr;
    delete m_selection;
    m_selection = nullptr;
    m_project.reset();
}

void tst_ConceptTreeView::build(bool flat)
{
    m_window = new QWidget;
    m_window->resize(300, 400);
    m_view = new ConceptTreeView(m_window, m_selection, &m_xref, flat);
    // No layout sizes the view, so it gets its size by hand. Clicks and drops are aimed at row
    // positions and need a real area.
    m_view->resize(300, 400);
    // Taking the project selects the first row of a tree, so a test that wants another selection
    // has to set it after build().
    m_view->projectChanged(m_project);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The key presses of the tests go to the view, and editors open in it, so it should hold the
    // focus from the start.
    m_view->setFocus();
}

QStringList tst_ConceptTreeView::selectedNames() const
{
    QStringList names;
    for (TreeNode* node : m_selection->selectedNodes())
        names << node->treePath().join(QLatin1Char('/'));
    return names;
}

void tst_ConceptTreeView::selectionFromViewWithoutFeedback()
{
    build();
    QItemSelectionModel* viewSelection = m_view->selectionModel();
    QItemSelection selection;
    for (const char* path : {"app/b", "app/c", "app/d"}) {
        const QModelIndex index = m_view->indexOfNode(m_project->findNode(QString::fromLatin1(path).split('/')));
        QVERIFY(index.isValid());
        // The rows are collected first and selected in one call. Selecting them one by one would
        // give three notifications and make the counts of one below meaningless.
        selection.select(index, index);
    }
    QSignalSpy viewChanges(viewSelection, &QItemSelectionModel::selectionChanged);
    QSignalSpy modelChanges(m_selection, &ItemSelectionModel::selectionChanged);
    viewSelection->select(selection, QItemSelectionModel::ClearAndSelect);
    // The order of the names is part of the check: it follows the rows.
    QCOMPARE(selectedNames(), (QStringList{"app/b", "app/c", "app/d"}));
    QCOMPARE(modelChanges.count(), 1);
    // The notification that came back did not touch the view's selection again.
    QCOMPARE(viewChanges.count(), 1);
    QCOMPARE(viewSelection->selectedRows().size(), 3);

    // A click on a row selects just that node.
    const QModelIndex c = m_view->indexOfNode(m_project->findNode({"app", "c"}));
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the view.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(c).center());
    QCOMPARE(selectedNames(), QStringList{"app/c"});
}

void tst_ConceptTreeView::selectionFromModelRevealsNodes()
{
    build();
    TreeNode* x = m_project->findNode({"app", "a", "deep", "x"});
    // "a" is closed at first, and "deep" inside it too. Selecting "x" has to open both, or its row
    // would stay out of sight.
    const QModelIndex a = m_view->indexOfNode(m_project->findNode({"app", "a"}));
    QVERIFY(!m_view->isExpanded(a));

    QSignalSpy modelChanges(m_selection, &ItemSelectionModel::selectionChanged);
    m_selection->setSelection({x});
    QCOMPARE(modelChanges.count(), 1); // no echo from the view
    const QModelIndex xIndex = m_view->indexOfNode(x);
    QVERIFY(m_view->isExpanded(a));
    QVERIFY(m_view->isExpanded(xIndex.parent()));
    QCOMPARE(m_view->currentIndex(), xIndex);
    QCOMPARE(m_view->selectionModel()->selectedRows(), QModelIndexList{xIndex});

    // Two nodes: both selected, the current index stays.
    m_selection->setSelection({m_project->findNode({"app", "b"}), m_project->findNode({"app", "c"})});
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), 2);
    // "x" stays current although it is no longer selected: the current row moves for a single node
    // and not for several.
    QCOMPARE(m_view->currentIndex(), xIndex);
}

void tst_ConceptTreeView::projectChangeSelectsFirstRow()
{
    build();
    // One package: its content at the top, the first row selected and collapsed.
    const QModelIndex first = m_view->model()->index(0, 0);
    // The only package gets no row of its own, so the rows start with "a" instead of "app".
    QCOMPARE(first.data().toString(), QStringLiteral("a"));
    QCOMPARE(selectedNames(), QStringList{"app/a"});
    QVERIFY(!m_view->isExpanded(first));

    // A single top-level row is expanded and selected.
    QSharedPointer<Project> other = makeViewsProject({});
    setLanguages(other.data(), {"en"}, "en");
    treefixture::addPackage(other.data(), "one");
    treefixture::addConceptAt(other.data(), {"one", "only", "x"});
    // The selection is switched before the view, because projectChanged() selects a row at once
    // and that node must belong to the selection's project.
    m_selection->setProject(other.data());
    m_view->projectChanged(other);
    const QModelIndex only = m_view->model()->index(0, 0);
    QCOMPARE(m_view->model()->rowCount(), 1);
    QVERIFY(m_view->isExpanded(only));
    QCOMPARE(selectedNames(), QStringList{"one/only"});
    // Goes back to the fixture's project, since the local one ends with this test while the view
    // and the selection are still in use.
    m_selection->setProject(m_project.data());
    m_view->projectChanged(m_project);

    // The flat list selects nothing.
    ConceptTreeView flat(m_window, m_selection, &m_xref, true);
    // Cleared first, as the tree's first row is still selected in the shared model and would
    // otherwise show up in the flat list.
    m_selection->clearSelection();
    flat.projectChanged(m_project);
    QVERIFY(!flat.selectionModel()->hasSelection());
    QCOMPARE(m_selection->selectedNodes().size(), 0);
    QCOMPARE(flat.model()->rowCount(), 5);
}

void tst_ConceptTreeView::filterChangeReappliesSelection()
{
    build(true);
    TreeNode* b = m_project->findNode({"app", "b"});
    TreeNode* c = m_project->findNode({"app", "c"});
    m_selection->setSelection({b, c});
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), 2);

    FilterOptions onlyB;
    // "b" occurs in the ID "app/b" alone, so "c" is filtered out while one selected row remains.
    onlyB.idSubstring = QStringLiteral("b");
    m_view->setFilter(onlyB);
    QCOMPARE(m_view->model()->rowCount(), 1);
    // The hidden node stays selected in the window's selection.
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), 1);

    // Visible again: selected again.
    m_view->setFilter(FilterOptions());
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(m_view->filter().idSubstring, QString());

    // A filter that leaves no selected row selects the first remaining row.
    FilterOptions notB;
    // "e" occurs in "deep" and so matches the two IDs below it, but not the selected "b". With no
    // selected row left, the first remaining one, "x", replaces the selection.
    notB.idSubstring = QStringLiteral("e");
    m_selection->setSelection({b});
    m_view->setFilter(notB);
    QCOMPARE(m_view->model()->rowCount(), 2);
    QCOMPARE(selectedNames(), QStringList{"app/a/deep/x"});
}

void tst_ConceptTreeView::renameWithF2AndTab()
{
    build();
    TreeNode* b = m_project->findNode({"app", "b"});
    m_selection->setSelection({b});
    QSignalSpy renames(m_view, &ConceptTreeView::renameTreeNode);
    QTest::keyClick(m_view, Qt::Key_F2);
    QLineEdit* editor = openEditor();
    QVERIFY(editor);
    QVERIFY(editor->hasFocus());
    // Selects the old name, so that the typed text replaces it whatever the editor had selected
    // when it opened.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("renamed"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // One signal exactly: Tab must not commit once for the key and again as the editor closes.
    QCOMPARE(renames.count(), 1);
    QCOMPARE(renames.first().at(0).value<TreeNode*>(), b);
    QCOMPARE(renames.first().at(1).toString(), QStringLiteral("renamed"));
    // Tab ended the edit: no editor opened on the next row.
    QTRY_VERIFY(!openEditor());
    // The view itself renamed nothing.
    QCOMPARE(b->name(), QStringLiteral("b"));
}

void tst_ConceptTreeView::buildWithFixedIds()
{
    // Takes the place of the project from init() with one that may not be edited. A test calls
    // this instead of build(), which it runs itself once the selection has the new project.
    Options fixed;
    fixed.framework = QStringLiteral("gettext");
    fixed.editable = false;
    m_project = makeViewsProject(fixed);
    setLanguages(m_project.data(), {"de", "en"}, "en");
    treefixture::addPackage(m_project.data(), "app");
    treefixture::addConceptAt(m_project.data(), {"app", "b"});
    m_selection->setProject(m_project.data());
    build();
    m_selection->setSelection({m_project->findNode({"app", "b"})});
}

// F2 on an ID of a framework whose IDs come from the source code says why no editor opens.
void tst_ConceptTreeView::renameRefusedSaysWhy()
{
    buildWithFixedIds();
    // Has to exist before the key is pressed: it records the message that the key brings up, and
    // the test reads it from there.
    ScriptedDialogAnswerer answers;
    QSignalSpy renames(m_view, &ConceptTreeView::renameTreeNode);
    QTest::keyClick(m_view, Qt::Key_F2);
    QVERIFY(!openEditor());
    QCOMPARE(answers.messages().size(), 1);
    QVERIFY2(answers.messages().first().startsWith(QStringLiteral("The IDs of this project cannot be renamed.")),
             qPrintable(answers.messages().first()));
    // The framework's name comes from the project's options, so the message has to be put together
    // for the project at hand.
    QVERIFY2(answers.messages().first().contains(QStringLiteral("\"gettext\"")),
             qPrintable(answers.messages().first()));
    QCOMPARE(renames.count(), 0);
}

void tst_ConceptTreeView::forbiddenKeysSayWhy_data()
{
    // One row for each way to ask for a change, with the first sentence expected in reply. Cut
    // belongs to the removing keys, as it would take the ID away after copying it.
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("headline");
    // Standard keys are looked up for the platform the test runs on, so the table holds whatever
    // the user would press there. Ctrl+Backspace is spelled out as a further way to remove.
    QTest::newRow("Delete") << QKeySequence(QKeySequence::Delete) << "The IDs of this project cannot be removed.";
    QTest::newRow("Ctrl+Backspace") << QKeySequence(Qt::ControlModifier | Qt::Key_Backspace)
                                    << "The IDs of this project cannot be removed.";
    QTest::newRow("Cut") << QKeySequence(QKeySequence::Cut) << "The IDs of this project cannot be removed.";
    QTest::newRow("Paste") << QKeySequence(QKeySequence::Paste) << "IDs cannot be added to this project.";
    QTest::newRow("New") << QKeySequence(QKeySequence::New) << "IDs cannot be added to this project.";
}

// Where the framework fixes the IDs, the window's commands that remove or add IDs are disabled
// and their keys reach the view: each says why nothing happens, as F2 does, and nothing changes.
void tst_ConceptTreeView::forbiddenKeysSayWhy()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, headline);
    buildWithFixedIds();
    ScriptedDialogAnswerer answers;
    QSignalSpy removes(m_view, &ConceptTreeView::removeSelectedConcepts);
    // The number of undo steps is compared at the end: a change that was made and then taken back
    // by other means would still show here.
    const int changes = m_project->undoStack()->count();
    QTest::keySequence(m_view, key);
    // The widget-level key events of QTest leave their modifiers as the application's state:
    // a key without one ends them, so that later clicks are no Ctrl-clicks.
    QTest::keyClick(m_view, Qt::Key_Escape);
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    QCOMPARE(answers.messages().size(), 1);
    QVERIFY2(answers.messages().first().startsWith(headline), qPrintable(answers.messages().first()));
    // The second half of the message is compared with idEditingRefusal() instead of a fixed text,
    // so its wording can change in one place.
    QVERIFY2(answers.messages().first().contains(idEditingRefusal(m_project.data())),
             qPrintable(answers.messages().first()));
    QCOMPARE(removes.count(), 0);
    QCOMPARE(m_project->undoStack()->count(), changes);
    QVERIFY(m_project->findNode({"app", "b"}));
}

void tst_ConceptTreeView::renameIgnoresEmptyAndUnchanged()
{
    build();
    TreeNode* b = m_project->findNode({"app", "b"});
    QSignalSpy renames(m_view, &ConceptTreeView::renameTreeNode);
    // These four must be dropped without a signal: no name, the name it already has, no node, and
    // a package, which is not renamed this way.
    m_view->renameItem(b, QString());
    m_view->renameItem(b, QStringLiteral("b"));
    m_view->renameItem(nullptr, QStringLiteral("x"));
    m_view->renameItem(m_project->translationPackages()->at(0), QStringLiteral("x"));
    QCOMPARE(renames.count(), 0);
    // A change of case alone counts as a new name.
    m_view->renameItem(b, QStringLiteral("B"));
    QCOMPARE(renames.count(), 1);
}

void tst_ConceptTreeView::duplicateConditions()
{
    build();
    Project* p = m_project.data();
    TreeNode* b = p->findNode({"app", "b"});
    // The dump has one line per node, such as "app/" and "app/x", so comparing two of them shows
    // whether the project changed and their sizes show by how much.
    const QStringList before = treefixture::dump(p);

    // Duplicating needs a single selected node that is not a package. Two nodes and then the
    // package "app" both leave the project as it was.
    m_selection->setSelection({b, p->findNode({"app", "c"})});
    m_view->duplicateSelectedItem();
    m_selection->setSelection({p->findNode({"app"})});
    m_view->duplicateSelectedItem();
    QCOMPARE(treefixture::dump(p), before);

    m_selection->setSelection({b});
    m_view->duplicateSelectedItem();
    QCOMPARE(treefixture::dump(p).size(), before.size() + 1);
    QCOMPARE(m_selection->selectedNodes().size(), 1);
    // The copy replaces the original as the selected node, and its name is open for editing at
    // once, so the user can type a better one.
    TreeNode* copy = m_selection->selectedNodes().first();
    QVERIFY(copy != b);
    QVERIFY(openEditor());
    QCOMPARE(openEditor()->text(), copy->name());
    QCOMPARE(m_view->currentIndex(), m_view->indexOfNode(copy));
    // Closes the editor before the view is given another project.
    QTest::keyClick(openEditor(), Qt::Key_Escape);

    // A format that does not allow adding IDs: nothing.
    QSharedPointer<Project> fixed = makeViewsProject({.editable = false});
    setLanguages(fixed.data(), {"en"}, "en");
    treefixture::addPackage(fixed.data(), "app");
    TreeNode* x = treefixture::addConceptAt(fixed.data(), {"app", "x"});
    m_selection->setProject(fixed.data());
    m_view->projectChanged(fixed);
    m_selection->setSelection({x});
    m_view->duplicateSelectedItem();
    QCOMPARE(treefixture::dump(fixed.data()), (QStringList{"app/", "app/x"}));
    // The local project ends with this test, so the selection has to let go of it before cleanup()
    // gets there.
    m_selection->setProject(nullptr);
}

void tst_ConceptTreeView::expandAndCollapseKeys()
{
    build();
    TreeNode* a = m_project->findNode({"app", "a"});
    m_selection->setSelection({a});
    const QModelIndex aIndex = m_view->indexOfNode(a);
    // Stays usable for the whole test, because opening and closing rows does not change the model.
    // isExpanded() can be asked of "deep" even while its parent is closed.
    const QModelIndex deep = m_view->indexOfNode(m_project->findNode({"app", "a", "deep"}));

    QTest::keyClick(m_view, Qt::Key_Right);
    QVERIFY(m_view->isExpanded(aIndex));
    QVERIFY(!m_view->isExpanded(deep));
    QTest::keyClick(m_view, Qt::Key_Left);
    QVERIFY(!m_view->isExpanded(aIndex));

    // With Alt the key works on the whole branch: Right opens "a" and "deep" together, Left closes
    // both. Without it "deep" stays closed.
    QTest::keyClick(m_view, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(m_view->isExpanded(aIndex));
    QVERIFY(m_view->isExpanded(deep));
    QTest::keyClick(m_view, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(!m_view->isExpanded(aIndex));
    QVERIFY(!m_view->isExpanded(deep));
}

void tst_ConceptTreeView::cutCopyPaste()
{
    build();
    Project* p = m_project.data();
    TreeNode* b = p->findNode({"app", "b"});
    TreeNode* deep = p->findNode({"app", "a", "deep"});
    QSignalSpy removes(m_view, &ConceptTreeView::removeSelectedConcepts);

    m_selection->setSelection({b});
    m_view->copy();
    // As text the clipboard holds just the name, for pasting into other programs.
    QCOMPARE(clipboardText(), QStringLiteral("b"));
    QCOMPARE(removes.count(), 0);
    // Cutting copies and then asks for the removal by signal. Nothing here answers it, so "app/b"
    // stays in the project and can be selected again below.
    m_view->cut();
    QCOMPARE(removes.count(), 1);

    // Paste into a folder adds the node there and expands it.
    m_selection->setSelection({deep});
    m_view->paste();
    // The new node sits next to "x" and "y" while "app/b" still exists: the same name in another
    // folder is no conflict.
    QVERIFY(p->findNode({"app", "a", "deep", "b"}));
    QVERIFY(m_view->isExpanded(m_view->indexOfNode(deep)));

    // Two selected nodes: nothing.
    const QStringList before = treefixture::dump(p);
    // With two nodes selected there is no single place to paste to, so nothing is added although
    // the clipboard still holds the node.
    m_selection->setSelection({b, p->findNode({"app", "c"})});
    m_view->paste();
    QCOMPARE(treefixture::dump(p), before);

    // Foreign content: reported, nothing changed.
    setClipboardPayload(TreeNodeClipboard::mimeType(), "<nonsense");
    // Catches the error message for the broken payload. That payload carries the view's own MIME
    // type, so it gets as far as being read instead of being passed over.
    ScriptedDialogAnswerer answerer;
    m_selection->setSelection({deep});
    m_view->paste();
    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY(answerer.messages().first().startsWith(QStringLiteral("Cannot paste clipboard content")));
    QCOMPARE(treefixture::dump(p), before);
}

void tst_ConceptTreeView::emptyStateTexts()
{
    build(true);
    // With rows to show there is no text.
    QCOMPARE(m_view->emptyStateText(), QString());

    m_view->setFilter(FilterOptions::unapprovedPreset());
    // Nothing is approved yet, so the preset lets all five IDs through. A different filter is
    // needed to empty the list.
    QCOMPARE(m_view->model()->rowCount(), 5);
    FilterOptions none;
    none.idSubstring = QStringLiteral("nothing like it");
    m_view->setFilter(none);
    QCOMPARE(m_view->emptyStateText(), QStringLiteral("\n\nFilter is active.\nNo item matches the criteria."));

    // Everything approved: the unapproved preset shows its own text.
    for (const char* path : {"app/a/deep/x", "app/a/deep/y", "app/b", "app/c", "app/d"}) {
        auto* node = id(m_project.data(), QString::fromLatin1(path));
        // Approves all languages of the ID and fills the missing German text, so that the
        // unapproved and the untranslated preset both run empty afterwards. The values are set
        // without undo steps, as they are just preparation.
        for (int i = 0; i < node->translations()->count(); ++i)
            node->translations()->at(i)->approvedProperty()->setValueWithoutUndo(true);
        node->findTranslation(QStringLiteral("de"), QString())
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("set"));
    }
    m_view->setFilter(FilterOptions::unapprovedPreset());
    QCOMPARE(m_view->emptyStateText(), QStringLiteral("\n\nFilter is active.\nThere are no unapproved items."));
    m_view->setFilter(FilterOptions::untranslatedPreset());
    QCOMPARE(m_view->emptyStateText(), QStringLiteral("\n\nFilter is active.\nThere are no untranslated items."));

    FilterOptions usage;
    usage.usage = FilterOptions::NotUsedInSource;
    // Set before the filter, because the view asks for the scan's state when it applies one that
    // depends on usage.
    m_xref.currentState = Scanning;
    m_view->setFilter(usage);
    QVERIFY(m_view->isWaitingForScan());
    QCOMPARE(m_view->model()->rowCount(), 0);
    QCOMPARE(m_view->emptyStateText(), QStringLiteral("\n\nScanning sources..."));
    // Paints at once, so that drawing the text is run through too; the check is that it gets
    // through.
    m_view->repaint();

    // Empty projects.
    QSharedPointer<Project> empty = makeViewsProject({});
    treefixture::addPackage(empty.data(), "app");
    m_view->projectChanged(empty);
    QCOMPARE(m_view->emptyStateText(), QStringLiteral("\n\nNo translations added yet!\nDrop your files here."));
    // The invitation to drop files is meant for a project without languages. Adding one changes
    // the text with no new projectChanged(), so it is worked out when asked for.
    treefixture::addLanguage(empty.data(), "en");
    QCOMPARE(m_view->emptyStateText(), QStringLiteral("\n\nNo translations added yet!"));
    m_view->repaint();
}

void tst_ConceptTreeView::droppedPaths()
{
    build();
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("de.json"));
    QFile file(existing);
    // Creates the file, as the view passes on existing paths only. Its content does not matter and
    // stays empty.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QSignalSpy drops(m_view, &ConceptTreeView::filesDropped);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(existing), QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.json")))});
    const QPoint position = m_view->viewport()->rect().center();
    // A drop is preceded by an enter event that has to be accepted, so both are sent, to the
    // viewport as Qt would do it.
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &drop);
    // Waits in the event loop, so the signal may also come after the drop event has been handled.
    // The missing file has to be gone from the list.
    QTRY_COMPARE(drops.count(), 1);
    QCOMPARE(drops.first().first().toStringList(), QStringList{existing});
}

namespace {

/// Once the next popup menu is open: closes it and triggers its entry of that text.
void chooseInNextMenu(const QString& entry, int attempts = 200)
{
    // Call this before opening the menu, since the call that opens it does not return until the
    // menu is closed. The text and the count are captured by value because the timer fires after
    // this function has ended. It looks every 10 ms and gives up after 200 further tries.
    QTimer::singleShot(10, [entry, attempts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (attempts > 0)
                chooseInNextMenu(entry, attempts - 1);
            return;
        }
        // Closed before the entry is looked up, so the menu is gone even if no text matches. In
        // that case nothing is triggered and the test's own checks fail.
        menu->close();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        }
    });
}

} // namespace

void tst_ConceptTreeView::contextMenuThroughTheView()
{
    build();
    TreeNode* a = m_project->findNode({"app", "a"});
    m_selection->setSelection({a});
    const QModelIndex aIndex = m_view->indexOfNode(a);
    // Worked out once and used for three clicks. Opening "a" moves the rows below it, not its own,
    // so the point still lies on "a".
    const QPoint onA = m_view->visualRect(aIndex).center();

    chooseInNextMenu(QStringLiteral("Expand all"));
    m_view->onCustomContextMenu(onA);
    QVERIFY(m_view->isExpanded(aIndex));
    QVERIFY(m_view->isExpanded(m_view->indexOfNode(m_project->findNode({"app", "a", "deep"}))));

    // "Rename..." edits the row under the click; "Add translation..." asks for the folder.
    QSignalSpy adds(m_view, &ConceptTreeView::addConcept);
    chooseInNextMenu(QStringLiteral("Add translation..."));
    m_view->onCustomContextMenu(onA);
    // The folder under the click has to come with the request, so the receiver knows where to add.
    QCOMPARE(adds.count(), 1);
    QCOMPARE(adds.first().first().value<FolderNode*>(), a);

    chooseInNextMenu(QStringLiteral("Rename..."));
    m_view->onCustomContextMenu(onA);
    QVERIFY(openEditor());
    QCOMPARE(openEditor()->text(), QStringLiteral("a"));
}

void tst_ConceptTreeView::withoutProject()
{
    // Declared before the view, so the view is destroyed first and not a second time by its
    // parent.
    QWidget window;
    ConceptTreeView view(&window, m_selection, &m_xref, false);
    window.show();
    // The view has not been given a project, though the selection has one. The commands must cope
    // with that and return; getting through them is the check.
    view.copy();
    view.cut();
    view.paste();
    view.duplicateSelectedItem();
    view.expandSelectedItems(true);
    view.setFilter(FilterOptions::untranslatedPreset());
    // No chooseInNextMenu() is waiting here, so a menu that opened would have nothing to close it.
    view.onCustomContextMenu(QPoint(1, 1));
    // The change reaches a view without rows, which has no row for the node and must leave it at
    // that.
    m_selection->setSelection({m_project->findNode({"app", "b"})});
    // Even with a filter set above, there is no text, since there is no project to speak of.
    QCOMPARE(view.emptyStateText(), QString());
    view.repaint();
}

// init() and cleanup() also run around each row of a data table, so the five rows of
// forbiddenKeysSayWhy() each get a new project.
QTEST_MAIN(tst_ConceptTreeView)
#include "tst_concepttreeview.moc"
