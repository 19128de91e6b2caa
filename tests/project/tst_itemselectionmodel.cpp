/*
 * Checks how an ItemSelectionModel tracks the selection and focus of nodes in a project tree, and
 * what it puts on the project's undo stack. A fresh tree is built before each test, and each test
 * makes its own model on the stack. A Recorder connected to that model collects its signals,
 * usually after the starting selection is set, so that counts begin at zero. Setup and destruction
 * of nodes bypass the undo stack, which leaves the model's own steps as the thing counted.
 */
#include "model/treefixture.h"
#include "support/appendwithoutundo.h"
#include "project/itemselectionmodel.h"
#include "properties/genericundocommandbase.h"

#include <QLocale>
#include <QTest>

using namespace treefixture;

namespace {

// Keeps the arguments of the model's two signals in order of arrival. Nodes are held as bare
// addresses that may outlive their objects, so entries are for comparing, not for dereferencing
// once a node is destroyed.
struct Recorder
{
    QList<QPair<QList<TreeNode*>, QList<TreeNode*>>> selections;
    // Four pointers per signal: old node, old translation, new node, new translation. As void* the
    // two types fit one list and compare with a braced list.
    QList<QList<void*>> focus;

    // The lambdas capture this, so the recorder must not be copied or moved after connecting, and
    // must be alive whenever the model emits. Signals sent before this call are not recorded.
    void connect(ItemSelectionModel& model)
    {
        QObject::connect(&model, &ItemSelectionModel::selectionChanged,
                         [this](const QList<TreeNode*>& o, const QList<TreeNode*>& n) {
                             selections.append({o, n});
                         });
        QObject::connect(&model, &ItemSelectionModel::focusChanged,
                         [this](ConceptNode* oc, Translation* ot, ConceptNode* nc, Translation* nt) {
                             focus.append({oc, ot, nc, nt});
                         });
    }
};

/// Takes the node out of its folder without undo, so that it is destroyed at once.
void destroyNode(TreeNode* node)
{
    // The parent is fetched first because removal from its child list is what destroys the node;
    // afterwards the pointer passed in dangles.
    FolderNode* parent = node->parentFolder();
    TreeNodeList* children = parent->children();
    for (int i = 0; i < children->count(); ++i) {
        if (children->PropertyList::at(i) == node) {
            children->removeAtWithoutUndo(i);
            return;
        }
    }
    QFAIL("node not found");
}

// Gives the node a text in one language. Values are set and the translation appended without undo,
// so tests that count steps do not see the setup. The returned pointer is for comparing and
// focusing; destroying the node destroys the translation too.
Translation* addTranslation(Project* project, ConceptNode* node, const QString& language, const QString& text)
{
    auto* t = new Translation(project);
    t->languageProperty()->setValueWithoutUndo(language);
    t->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), t);
    return t;
}

} // namespace

class tst_ItemSelectionModel : public QObject
{
    Q_OBJECT

    QSharedPointer<Project> project;
    // Pointers into the tree of the current project, set again by init. They end with the project
    // or with the node's removal, whichever comes first.
    ConceptNode* title = nullptr;
    ConceptNode* open = nullptr;
    ConceptNode* close = nullptr;
    FolderNode* menu = nullptr;

private slots:
    void initTestCase()
    {
        // The tree collator follows the default locale of its first use: under the C locale
        // too, digit runs order by value.
        QLocale::setDefault(QLocale::c());
    }
    // Runs before each test and each data row, so renames and destroyed nodes do not leak into the
    // next one. "open" is added before "close", yet the tree lists "close" first, which the order
    // tests rely on.
    void init()
    {
        project = makeProject();
        addPackage(project.data(), "app");
        title = addConceptAt(project.data(), {"app", "title"});
        open = addConceptAt(project.data(), {"app", "menu", "open"});
        close = addConceptAt(project.data(), {"app", "menu", "close"});
        menu = project->findFolder({"app", "menu"});
    }
    void cleanup() { project.reset(); }

    // Each letter is a step: a/b/c select {title}, {open}, {title, open}; x clears;
    // p calls setProject again; e edits a name (an undo command of another kind);
    // d destroys the selected "close" node after selecting it (through its own step).
    void mergeRules_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("undoSteps");
        QTest::addColumn<QStringList>("afterUndo");
        QTest::newRow("one change") << "a" << 1 << QStringList();
        QTest::newRow("two changes merge") << "ab" << 1 << QStringList();
        QTest::newRow("three changes merge") << "abc" << 1 << QStringList();
        QTest::newRow("clear merges too") << "abx" << 1 << QStringList();
        // Selecting what is already selected adds no step, so the count stays at the one from the
        // first "a".
        QTest::newRow("same selection pushes nothing") << "aa" << 1 << QStringList();
        QTest::newRow("setProject breaks the chain") << "apb" << 2 << QStringList();
        // The rename sits between the two selections, so they cannot merge: select, rename, select
        // makes 3. Undo takes back the last alone and {title} is selected again.
        QTest::newRow("another command in between") << "aeb" << 3 << QStringList{"title"};
        // "d" adds one step, for selecting "close"; its destruction adds none. The later "b" does
        // not merge into it, hence 2, and undoing "b" returns to the empty selection left by the
        // destruction.
        QTest::newRow("a destroyed node breaks the chain") << "db" << 2 << QStringList();
    }
    void mergeRules()
    {
        QFETCH(QString, steps);
        QFETCH(int, undoSteps);
        QFETCH(QStringList, afterUndo);
        ItemSelectionModel model;
        model.setProject(project.data());
        GUndoStack* stack = project->undoStack();
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'a':
                model.setSelection({title});
                break;
            case 'b':
                model.setSelection({open});
                break;
            case 'c':
                model.setSelection({title, open});
                break;
            case 'x':
                model.clearSelection();
                break;
            case 'p':
                model.setProject(project.data());
                break;
            case 'e':
                open->setName(QStringLiteral("opened"), QStringLiteral("rename"));
                break;
            case 'd':
                model.setSelection({close});
                destroyNode(close);
                QVERIFY(model.selectedNodes().isEmpty());
                break;
            }
        }
        QCOMPARE(stack->count(), undoSteps);
        QCOMPARE(stack->command(0)->text(), steps.startsWith(QLatin1Char('e')) ? "rename" : "selection changed");
        // Undoing the last step restores the selection from before its first change.
        stack->undo();
        QStringList names;
        for (TreeNode* node : model.selectedNodes())
            names << node->name();
        QCOMPARE(names, afterUndo);
    }

    // Both changes signal at once but share one undo step. Undo therefore goes from {open, close}
    // straight to nothing, without stopping at {title}, and redo goes straight back to {open,
    // close}.
    void undoAndRedoSignal()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        Recorder rec;
        rec.connect(model);
        model.setSelection({title});
        model.setSelection({open, close});
        QCOMPARE(rec.selections.size(), 2);
        QCOMPARE(rec.selections.at(1).first, QList<TreeNode*>{title});
        project->undoStack()->undo();
        QCOMPARE(model.selectedNodes(), QList<TreeNode*>());
        QCOMPARE(rec.selections.last().first, (QList<TreeNode*>{open, close}));
        QCOMPARE(rec.selections.last().second, QList<TreeNode*>());
        project->undoStack()->redo();
        QCOMPARE(model.selectedNodes(), (QList<TreeNode*>{open, close}));
    }

    // Selecting moves the stack off its clean index, so isClean() turns false. The command reports
    // that it does not modify the document, and isEffectivelyClean() stays true.
    void selectionIsNoUnsavedChange()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        project->undoStack()->setClean();
        model.setSelection({title});
        QVERIFY(!project->undoStack()->isClean());
        QVERIFY(project->undoStack()->isEffectivelyClean());
        auto* command = dynamic_cast<const GenericUndoCommandBase*>(project->undoStack()->command(0));
        QVERIFY(command);
        QVERIFY(!command->modifiesDocument());
    }

    // Without a project the selection calls neither change nor signal anything. With one, a call
    // that leaves the selection as it was adds no step and no signal.
    void nothingWithoutProjectOrChange()
    {
        ItemSelectionModel model;
        Recorder rec;
        rec.connect(model);
        model.setSelection({title});
        model.clearSelection();
        model.selectAll();
        QVERIFY(model.selectedNodes().isEmpty());
        QVERIFY(rec.selections.isEmpty());

        model.setProject(project.data());
        model.clearSelection();
        QCOMPARE(project->undoStack()->count(), 0);
        // Two equal calls give one signal, and setting the same selection with undo afterwards
        // still leaves the stack empty.
        model.setSelectionNoUndo({title});
        model.setSelectionNoUndo({title});
        QCOMPARE(rec.selections.size(), 1);
        model.setSelection({title});
        QCOMPARE(project->undoStack()->count(), 0);

        // setProject empties silently.
        model.setProject(project.data());
        QVERIFY(model.selectedNodes().isEmpty());
        QCOMPARE(rec.selections.size(), 1);

        // Signals although nothing changed since the last report.
        model.emitSelectionChanged();
        QCOMPARE(rec.selections.size(), 2);
    }

    // Selects the top-level packages, not the IDs below them: two packages give two nodes although
    // "app" holds three IDs.
    void selectAll()
    {
        addPackage(project.data(), "lib");
        ItemSelectionModel model;
        model.setProject(project.data());
        model.selectAll();
        QCOMPARE(model.selectedNodes().size(), 2);
        QCOMPARE(model.selectedNodes().at(0)->name(), "app");
        QCOMPARE(model.selectedNodes().at(1)->name(), "lib");
    }

    // The destroyed node drops out with one signal, and the remaining nodes keep the order in
    // which they were selected.
    void destroyedSelectedNodeLeaves()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        model.setSelection({open, close, title});
        Recorder rec;
        rec.connect(model);
        destroyNode(close);
        QCOMPARE(rec.selections.size(), 1);
        QCOMPARE(model.selectedNodes(), (QList<TreeNode*>{open, title}));
        // Nodes neither selected nor focused go silently.
        ConceptNode* other = addConceptAt(project.data(), {"app", "other"});
        destroyNode(other);
        QCOMPARE(rec.selections.size(), 1);
        QVERIFY(rec.focus.isEmpty());
    }

    // A selected folder stands for the IDs below it: when one of them goes or comes, the
    // selection is reported again, so that no one keeps listing an ID that is gone.
    void idsBelowASelectedFolderChange()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        TreeNode* app = project->findNode({"app"});
        model.setSelection({app});
        Recorder rec;
        rec.connect(model);
        destroyNode(close);
        QCOMPARE(rec.selections.size(), 1);
        // The selected nodes are the same as before; the signal reports that the IDs they stand
        // for changed.
        QCOMPARE(rec.selections.first().second, QList<TreeNode*>{app});
        QCOMPARE(model.selectedNodesInTreeOrder(), (QList<ConceptNode*>{open, title}));
        // A folder made below the selected one is watched too.
        ConceptNode* deep = addConceptAt(project.data(), {"app", "menu", "recent", "first"});
        // Adding this ID also creates the folder "recent", so more than one report may come. The
        // count is taken afterwards, and the removal must add exactly one.
        QVERIFY(rec.selections.size() >= 2);
        const int reported = int(rec.selections.size());
        destroyNode(deep);
        QCOMPARE(int(rec.selections.size()), reported + 1);
        QCOMPARE(model.selectedNodesInTreeOrder(), (QList<ConceptNode*>{open, title}));
        QVERIFY(rec.focus.isEmpty());
    }

    void destroyedFocus()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        Translation* de = addTranslation(project.data(), open, "de", "Öffnen");
        model.setSelection({open});
        model.setFocus(open, de, 0, 0);
        Recorder rec;
        rec.connect(model);
        destroyNode(open);
        // Selection first, then focus. The node's translations go before the node itself,
        // each with a call of its own.
        QCOMPARE(rec.selections.size(), 1);
        QVERIFY(model.selectedNodes().isEmpty());
        QCOMPARE(rec.focus.size(), 2);
        // The node and translation are already destroyed here; their addresses alone are compared.
        QCOMPARE(rec.focus.first(), (QList<void*>{open, de, open, nullptr}));
        QCOMPARE(rec.focus.last(), (QList<void*>{open, nullptr, nullptr, nullptr}));
        QCOMPARE(model.focusedNode(), nullptr);
        QCOMPARE(model.focusedTranslation(), nullptr);
    }

    // The focus works without setProject. The signal follows the focused node and translation, not
    // the cursor: moving within the same translation stays silent.
    void focus()
    {
        ItemSelectionModel model;
        Translation* de = addTranslation(project.data(), title, "de", "Hallo Welt");
        Translation* en = addTranslation(project.data(), title, "en", "Hello world");
        Recorder rec;
        rec.connect(model);
        // The two positions may come in either order: 5 and 2 select characters 2 to 4 of "Hallo
        // Welt", which is "llo". Equal positions select nothing and give a null string.
        model.setFocus(title, de, 5, 2);
        QCOMPARE(rec.focus.size(), 1);
        QCOMPARE(model.selectedText(), "llo");
        model.setFocus(title, de, 3, 3);
        QCOMPARE(rec.focus.size(), 1);
        QCOMPARE(model.focusCursorPosition(), 3);
        QVERIFY(model.selectedText().isNull());
        model.setFocus(title, en, 0, 5);
        QCOMPARE(rec.focus.size(), 2);
        QCOMPARE(rec.focus.last(), (QList<void*>{title, de, title, en}));
        QCOMPARE(model.selectedText(), "Hello");
        model.setFocus(nullptr, nullptr, 0, 5);
        QVERIFY(model.selectedText().isNull());
    }

    void firstSelectedConcept()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        QCOMPARE(model.firstSelectedNode(), nullptr);
        QCOMPARE(model.firstSelectedConcept(), nullptr);
        model.setSelection({project->findNode({"app"})});
        // The package's first child is the folder "menu" (natural order), whose first is "close".
        QCOMPARE(model.firstSelectedConcept(), close);
        // Only the first selected node is searched. The empty folder holds no ID, so the result is
        // null even though "title" is selected after it.
        FolderNode* empty = addNode<FolderNode>(project.data(), {"app", "empty"});
        model.setSelection({empty, title});
        QCOMPARE(model.firstSelectedNode(), empty);
        QCOMPARE(model.firstSelectedConcept(), nullptr);
    }

    // Selected folders are expanded to their IDs, and the result follows the tree, not the order
    // of selection. "open" is selected both directly and through "menu" but is listed once.
    // "item2" precedes "item10" because digit runs compare by value.
    void selectedNodesInTreeOrder()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        QVERIFY(model.selectedNodesInTreeOrder().isEmpty());
        ConceptNode* item10 = addConceptAt(project.data(), {"app", "item10"});
        ConceptNode* item2 = addConceptAt(project.data(), {"app", "item2"});
        model.setSelection({item10, open, menu, item2, title});
        const QList<ConceptNode*> expected{item2, item10, close, open, title};
        QCOMPARE(model.selectedNodesInTreeOrder(), expected);
        // The package holds exactly these five IDs, so selecting it alone gives the same list.
        model.setSelection({project->findNode({"app"})});
        QCOMPARE(model.selectedNodesInTreeOrder(), expected);
    }

    // Membership depends on the tree a node belongs to, not on its path: the foreign node is also
    // "app/title", and it alone makes the answer false. An empty list counts as part of the
    // project.
    void nodesArePartOfProject()
    {
        ItemSelectionModel model;
        model.setProject(project.data());
        QVERIFY(model.nodesArePartOfProject({}));
        QVERIFY(model.nodesArePartOfProject({title, menu}));
        auto other = makeProject();
        addPackage(other.data(), "app");
        ConceptNode* foreign = addConceptAt(other.data(), {"app", "title"});
        QVERIFY(!model.nodesArePartOfProject({title, foreign}));
    }
};

QTEST_MAIN(tst_ItemSelectionModel)
#include "tst_itemselectionmodel.moc"
