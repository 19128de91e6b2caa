/*
 * Qt Test cases for the context menu of the translation tree, the Ctrl+Alt+digit shortcuts that
 * copy IDs, and the package selector widget. A typical case builds a small project in memory, has
 * a menu filled for a node, and compares the entries as a flat list of strings or triggers one and
 * looks at the clipboard, the emitted signals and the recorded messages. The clipboard is shared
 * between the cases and outlives each of them, so a case that depends on its content sets or
 * clears it first.
 */
#include "viewsfixture.h"

#include "core/datadirectory.h"
#include "model/defaultprototypes.h"
#include "project/projectcontroller.h"
#include "support/recordingreporter.h"

#include "model/foldernode.h"
#include "model/packagenode.h"
#include "model/translationpackage.h"
#include "project/itemselectionmodel.h"
#include "project/treenodeclipboard.h"
#include "views/concepttreeview.h"
#include "views/copyconceptidshortcuts.h"
#include "views/packageselectorwidget.h"
#include "views/treenodecontextmenu.h"
#include "widgets/dialoganswerer.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace viewsfixture;

// Qt Test runs the private slots as test functions in the order they are declared. A slot ending
// in _data is not a test itself: it fills the rows for the slot of the same name, which then runs
// once per row. Helpers therefore belong in the plain private section, where Qt Test does not call
// them.
class tst_ContextMenu : public QObject
{
    Q_OBJECT

private slots:
    void entriesByNodeKind_data();
    void entriesByNodeKind();
    void singleNodeEntriesWithSeveralSelected();
    void copyEntries();
    void gettextCopyEntryDropsTheContext();
    void copyEntriesOfShippedFrameworks_data();
    void copyEntriesOfShippedFrameworks();
    void pasteFailureIsReported();
    void copyFailureIsReported_data();
    void copyFailureIsReported();
    void copyShortcuts();
    void packageSelector();

private:
    static QStringList entries(QMenu* menu);
};

// Flattens a menu into strings so that one comparison covers order, separators and enabled state
// together. A separator becomes "-", and a disabled Paste becomes "Paste (disabled)". Shortcuts
// are not part of the result; tests that care about them read the actions directly.
QStringList tst_ContextMenu::entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
            continue;
        }
        QString text = action->text();
        if (!action->isEnabled())
            text += QStringLiteral(" (disabled)");
        texts << text;
    }
    return texts;
}

namespace {

// A project with languages de and en, en being the source language, and two IDs, menu.open and
// menu.gone, in the first package. It holds the shared pointer to the project, and used and unused
// are plain pointers into that project's tree, so the fixture has to outlive their use.
struct Fixture
{
    QSharedPointer<Project> project;
    ConceptNode* used = nullptr;
    ConceptNode* unused = nullptr;

    // The list of packages must not be empty, because first() is called on it. Further packages
    // stay without IDs.
    explicit Fixture(const Options& options, const QStringList& packages = {"app"})
        : project(makeViewsProject(options))
    {
        setLanguages(project.data(), {"de", "en"}, "en");
        for (const QString& name : packages)
            treefixture::addPackage(project.data(), name);
        used = treefixture::addConceptAt(project.data(), {packages.first(), "menu", "open"});
        addText(used, "en", "Open");
        addText(used, "de", "Öffnen");
        // The ID for which the fixed-format rows expect "Delete all unused translations...". It
        // differs from menu.open in its source text; both have a German one.
        unused = treefixture::addConceptAt(project.data(), {packages.first(), "menu", "gone"});
        addText(unused, "en", "");
        addText(unused, "de", "Weg");
    }
    // Takes a path such as "app/menu/open", with the package first, and splits it at each slash. A
    // name that itself contains a slash cannot be reached this way.
    TreeNode* node(const QString& path) const { return project->findNode(path.split(QLatin1Char('/'))); }
};

} // namespace

void tst_ContextMenu::entriesByNodeKind_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");

    // The ID in a copy entry leaves out the package: app/menu/open is shown as menu.open. Two
    // spaces separate "Copy" from the ID, which also keeps this entry distinct from the plain
    // "Copy" that puts nodes on the clipboard.
    const QStringList copyOpen{"Copy  menu.open"};
    QTest::newRow("package, editable") << true << true << "app"
                                       << QStringList{"Add translation...", "-", "Expand all", "Collapse all"};
    QTest::newRow("folder, editable, nested") << true << true << "app/menu"
                                              << QStringList{"Add translation...",
                                                             "-",
                                                             "Rename...",
                                                             "Delete",
                                                             "-",
                                                             "Duplicate",
                                                             "Move to...",
                                                             "Copy to...",
                                                             "-",
                                                             "Cut",
                                                             "Copy",
                                                             "Paste (disabled)",
                                                             "-",
                                                             "Expand all",
                                                             "Collapse all"};
    // Without nesting, "Move to..." and "Copy to..." are missing, and Duplicate joins the group of
    // Cut, Copy and Paste. The copy entry for the ID follows after a separator.
    QTest::newRow("id, editable, flat format")
        << true << false << "app/menu/open"
        << QStringList{"Rename...", "Delete", "-", "Duplicate", "Cut", "Copy", "Paste (disabled)", "-"} + copyOpen;
    // With a fixed format the editing entries are left out rather than disabled, and no separator
    // remains at the top.
    QTest::newRow("folder, fixed format") << false << true << "app/menu" << QStringList{"Expand all", "Collapse all"};
    QTest::newRow("id with source text, fixed format") << false << true << "app/menu/open" << copyOpen;
    QTest::newRow("unused id, fixed format")
        << false << true << "app/menu/gone" << QStringList{"Delete all unused translations...", "-", "Copy  menu.gone"};
    // The same unused ID as in the row above, but editable: the ordinary Delete is offered and the
    // entry for unused translations is gone.
    QTest::newRow("unused look only without editing")
        << true << true << "app/menu/gone"
        << QStringList{"Rename...", "Delete", "-",    "Duplicate",        "Move to...", "Copy to...",
                       "-",         "Cut",    "Copy", "Paste (disabled)", "-",          "Copy  menu.gone"};
}

void tst_ContextMenu::entriesByNodeKind()
{
    // QFETCH looks a column up by the variable's name and checks its type, so these declarations
    // must match the addColumn calls.
    QFETCH(bool, editable);
    QFETCH(bool, nested);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);

    // The rows expect "Paste (disabled)", which holds only while no copied nodes are on the
    // clipboard. Another case may have left some there.
    IClipboard::instance()->clear();
    Fixture f({.nested = nested, .editable = editable});
    TreeNodeContextMenu menu(f.project);
    // The first argument is the node the menu is opened on, the second the whole selection. Here
    // they are the same single node.
    menu.addNodeEntries(f.node(path), {f.node(path)});
    QCOMPARE(entries(menu.menu()), expected);
}

void tst_ContextMenu::singleNodeEntriesWithSeveralSelected()
{
    Fixture f({});
    // Something pastable on the clipboard first.
    TreeNodeClipboard clipboard;
    clipboard.setProject(f.project);
    clipboard.copyNodesWithIds({f.used});

    TreeNodeContextMenu menu(f.project);
    QSignalSpy adds(&menu, &TreeNodeContextMenu::addConcept);
    QSignalSpy removes(&menu, &TreeNodeContextMenu::removeSelectedConcepts);
    // The menu is opened on the folder while three nodes are selected. Rename, Duplicate and Paste
    // work on one node, so they are disabled, Paste even though copied nodes are on the clipboard.
    // Add translation stays enabled and refers to the folder that was clicked.
    menu.addNodeEntries(f.node("app/menu"), {f.used, f.unused, f.node("app/menu")});
    QCOMPARE(entries(menu.menu()),
             (QStringList{"Add translation...", "-", "Rename... (disabled)", "Delete", "-", "Duplicate (disabled)",
                          "Move to...", "Copy to...", "-", "Cut", "Copy", "Paste (disabled)", "-", "Expand all",
                          "Collapse all"}));

    // Positions in this list count the separators: 0 is Add translation, 2 is Rename, and 9 is
    // Cut. A change to the expected list above shifts these numbers too.
    const QList<QAction*> actions = menu.menu()->actions();
    QCOMPARE(actions.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(actions.at(2)->shortcut(), QKeySequence(Qt::Key_F2));
    actions.at(0)->trigger();
    QCOMPARE(adds.count(), 1);
    QCOMPARE(adds.first().first().value<FolderNode*>(), f.node("app/menu"));

    // Cut puts the selection on the clipboard, then asks for its removal.
    IClipboard::instance()->clear();
    actions.at(9)->trigger();
    QCOMPARE(removes.count(), 1);
    QVERIFY(clipboardHoldsNodes());

    // With a single selected node, and copied nodes on the clipboard, Paste is offered.
    TreeNodeContextMenu single(f.project);
    // Relies on the nodes that the Cut above left on the clipboard, so no clear may come between
    // the two steps.
    single.addNodeEntries(f.node("app/menu"), {f.node("app/menu")});
    QVERIFY(entries(single.menu()).contains(QStringLiteral("Paste")));

    // The empty area: add and paste only.
    TreeNodeContextMenu empty(f.project);
    empty.addEmptyAreaEntries();
    QCOMPARE(entries(empty.menu()), (QStringList{"Add translation", "Paste"}));
    IClipboard::instance()->clear();
    TreeNodeContextMenu emptyNoClip(f.project);
    emptyNoClip.addEmptyAreaEntries();
    QCOMPARE(entries(emptyNoClip.menu()), (QStringList{"Add translation", "Paste (disabled)"}));

    Fixture fixed({.editable = false});
    TreeNodeContextMenu fixedEmpty(fixed.project);
    fixedEmpty.addEmptyAreaEntries();
    // In a fixed format the empty area offers nothing at all, not even disabled entries.
    QVERIFY(fixedEmpty.menu()->actions().isEmpty());
}

void tst_ContextMenu::copyEntries()
{
    Fixture f({.editable = false});
    // Together with "menu." the ID has 5 + 66 = 71 characters, which is over the 64 shown in a
    // menu entry. The label is therefore "menu.", 59 times x and an ellipsis.
    const QString longName = QString(66, QLatin1Char('x'));
    ConceptNode* longId = treefixture::addConceptAt(f.project.data(), {"app", "menu", longName});
    addText(longId, "en", "Long");
    // The entry for the ID itself has number 1, so the template at index i has number i + 2. The
    // second template gives no entry, which leaves 1 + 8 = 9 actions. From there on position and
    // number drift apart: "plain" is at position 2 with key 4, "8" at position 7 with key 9, and
    // "9" would need key 10.
    QStringList templates{"tr(\"%1\")", "", "plain", "<%1/>", "5", "6", "7", "8", "9"};
    setCopyTemplates(f.project.data(), templates);

    TreeNodeContextMenu menu(f.project);
    menu.addCopyIdEntries(longId);
    const QList<QAction*> actions = menu.menu()->actions();
    const QString fullId = QStringLiteral("menu.") + longName;
    const QString label = fullId.left(64) + QChar(0x2026);
    QCOMPARE(actions.size(), 9);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Copy  ") + label);
    // The ID is shortened before it goes into the template, so the closing quote and bracket stay
    // visible.
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Copy  tr(\"") + label + QStringLiteral("\")"));
    // The empty template gives no entry but uses up its shortcut number.
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Copy  plain"));
    QCOMPARE(actions.at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_4));
    QCOMPARE(actions.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1));
    QCOMPARE(actions.at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2));
    // The tenth copy entry (template 9) has no shortcut.
    QCOMPARE(actions.at(8)->text(), QStringLiteral("Copy  9"));
    QVERIFY(actions.at(8)->shortcut().isEmpty());
    QCOMPARE(actions.at(7)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_9));

    actions.at(0)->trigger();
    // Shortening concerns the label only; the clipboard gets the full ID. This first entry also
    // puts the node itself on the clipboard, so it can be pasted into a tree as well as into a
    // text.
    QCOMPARE(clipboardText(), fullId);
    QVERIFY(clipboardHoldsNodes());
    actions.at(1)->trigger();
    QCOMPARE(clipboardText(), QStringLiteral("tr(\"") + fullId + QStringLiteral("\")"));
    // A template without %1 is copied as it stands.
    actions.at(2)->trigger();
    QCOMPARE(clipboardText(), QStringLiteral("plain"));
}

void tst_ContextMenu::gettextCopyEntryDropsTheContext()
{
    QSharedPointer<Project> project = makeViewsProject({.framework = "gettext", .nested = false});
    setLanguages(project.data(), {"en"}, "en");
    treefixture::addPackage(project.data(), "app");
    // The part from " @menu" on is context and must not show up in the entry. The %d and the bar
    // between the two forms belong to the ID and must come through unchanged.
    ConceptNode* node = treefixture::addConceptAt(project.data(), {"app", "%d file | %d files @menu"});
    TreeNodeContextMenu menu(project);
    menu.addCopyIdEntries(node);
    QCOMPARE(entries(menu.menu()), QStringList{"Copy  %d file | %d files"});
}

void tst_ContextMenu::copyEntriesOfShippedFrameworks_data()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("expected");
    // Holds one text per shortcut key, beginning with key 1, while expected holds one per menu
    // entry. Where the plain "%1" template is merged with the entry of the ID, it still keeps key
    // 2. The properties row thus has three entries but four copied texts, with menu.open twice.
    QTest::addColumn<QStringList>("copied");
    // The plain "%1" among the defaults copies what the entry of the ID copies: one entry.
    QTest::newRow("properties") << "prop-files" << QStringList{"app", "menu", "open"}
                                << QStringList{"Copy  menu.open", "Copy  getString(\"menu.open\")",
                                               "Copy  messages.getString(\"menu.open\")"}
                                << QStringList{"menu.open", "menu.open", "getString(\"menu.open\")",
                                               "messages.getString(\"menu.open\")"};
    QTest::newRow("generic json") << "generic-json" << QStringList{"app", "menu", "open"}
                                  << QStringList{"Copy  menu.open"} << QStringList{"menu.open", "menu.open"};
    // The key alone names the text in its own namespace's file; a call in code finds it
    // only through the namespace.
    QTest::newRow("i18next namespace") << "i18next" << QStringList{"app", "checkout", "pay"}
                                       << QStringList{"Copy  pay", "Copy  t('checkout:pay')",
                                                      "Copy  i18nKey=\"checkout:pay\""}
                                       << QStringList{"pay", "t('checkout:pay')", "i18nKey=\"checkout:pay\""};
}

// The frameworks as shipped, with their default copy templates: each entry once, and every
// snippet, from the menu or by its key, one that finds the text.
void tst_ContextMenu::copyEntriesOfShippedFrameworks()
{
    QFETCH(QString, framework);
    QFETCH(QStringList, path);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, copied);
    setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
    createDefaultPrototypes();
    RecordingErrorReporter reporter;
    ProjectController controller(&reporter);
    const QSharedPointer<Project> project = controller.newProject(framework).project;
    // A project that could not be created arrives as a null pointer. The reporter's text then
    // becomes the failure message, and the test stops before the pointer is used.
    QVERIFY2(project, qPrintable(reporter.describe()));
    setLanguages(project.data(), {"en"}, "en");
    treefixture::addPackage(project.data(), path.first());
    ConceptNode* node = treefixture::addConceptAt(project.data(), path);
    addText(node, "en", "Text");

    TreeNodeContextMenu menu(project);
    menu.addCopyIdEntries(node);
    QCOMPARE(entries(menu.menu()), expected);
    const QList<QAction*> actions = menu.menu()->actions();
    // The last entry and the last key stand for the same template, even in rows where an earlier
    // duplicate makes the two lists differ in length.
    actions.last()->trigger();
    QCOMPARE(clipboardText(), copied.last());

    // The keys copy what the entries beside them show, the plain template's too.
    QSharedPointer<ItemSelectionModel> selection(new ItemSelectionModel);
    selection->setProject(project.data());
    selection->setSelection({node});
    QWidget window;
    CopyConceptIdShortcuts shortcuts(&window, project, selection);
    window.show();
    // Shortcuts react only in an active window, so key presses sent earlier would be lost.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < copied.size(); ++i) {
        // Reset before each key press. Otherwise key 2, which copies the same text as key 1 in
        // some rows, would pass without doing anything.
        setClipboardText(QStringLiteral("before"));
        // The key codes for digits are consecutive, so Key_1 + i gives Key_1 to Key_4 for the
        // longest row.
        QTest::keyClick(&window, Qt::Key(Qt::Key_1 + i), Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(clipboardText(), copied.at(i));
    }
}

void tst_ContextMenu::pasteFailureIsReported()
{
    Fixture f({});
    // The MIME type announces copied nodes but the bytes are not such a payload, so the failure
    // lies in the content and not in a missing format.
    setClipboardPayload(TreeNodeClipboard::mimeType(), "not a node payload");

    ScriptedDialogAnswerer answerer;
    TreeNodeContextMenu menu(f.project);
    QSignalSpy expands(&menu, &TreeNodeContextMenu::expandFolder);
    // A text dump of the whole tree. Comparing it after each attempt shows that a failed paste
    // leaves nothing half inserted.
    const QStringList before = treefixture::dump(f.project.data());
    menu.pasteInto(f.node("app/menu"));
    QCOMPARE(expands.count(), 0);
    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY(answerer.messages().first().startsWith(QStringLiteral("Cannot paste clipboard content")));
    QCOMPARE(treefixture::dump(f.project.data()), before);

    // Nothing to paste: no target and no reason given still counts as a failure.
    IClipboard::instance()->clear();
    menu.pasteInto(nullptr);
    QCOMPARE(expands.count(), 0);
    // The answerer keeps its messages across both attempts, so the count is now two and last() is
    // the new one.
    QCOMPARE(answerer.messages().size(), 2);
    QVERIFY(answerer.messages().last().startsWith(QStringLiteral("Cannot paste clipboard content")));
    QCOMPARE(treefixture::dump(f.project.data()), before);
}

void tst_ContextMenu::copyFailureIsReported_data()
{
    // Selects the way to the command: "menu" triggers the context menu entry, and any other value
    // calls the tree view's own cut() or copy(). Both must fail in the same manner.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("cut");
    QTest::newRow("menu: Copy") << "menu" << false;
    QTest::newRow("menu: Cut") << "menu" << true;
    QTest::newRow("tree: Copy") << "tree" << false;
    QTest::newRow("tree: Cut") << "tree" << true;
}

// A text the clipboard's XML cannot hold (U+FFFE, which a JSON file can): Copy and Cut end
// with a message, the clipboard as it was, and a Cut deletes nothing.
void tst_ContextMenu::copyFailureIsReported()
{
    QFETCH(QString, road);
    QFETCH(bool, cut);
    Fixture f({});
    // Only the German text is spoiled. One text that cannot be written is enough to make the whole
    // copy fail.
    f.used->findTranslation(QStringLiteral("de"), QString())->textProperty()->setValueWithoutUndo(u"a\uFFFEb"_qs);
    auto before = std::make_unique<QMimeData>();
    before->setText(QStringLiteral("before"));
    IClipboard::instance()->setMimeData(std::move(before));

    ScriptedDialogAnswerer answerer;
    // A counter outside the branches, because the menu and the view are destroyed at the end of
    // theirs while the checks for both come afterwards.
    int removes = 0;
    if (road == u"menu") {
        TreeNodeContextMenu menu(f.project);
        connect(&menu, &TreeNodeContextMenu::removeSelectedConcepts, this, [&removes] { ++removes; });
        menu.addNodeEntries(f.used, {f.used});
        for (QAction* action : menu.menu()->actions()) {
            // Compares the whole text, so "Copy  menu.open" and "Copy to..." are not triggered
            // along with "Copy". If no entry matched, the message count below would be 0 and the
            // test would fail.
            if (action->text() == (cut ? u"Cut" : u"Copy"))
                action->trigger();
        }
    } else {
        // Declared before the view, which keeps a pointer to it, so that it is destroyed after the
        // view.
        ItemSelectionModel selection;
        selection.setProject(f.project.data());
        ConceptTreeView view(nullptr, &selection, nullptr, false);
        view.projectChanged(f.project);
        selection.setSelection({f.used});
        connect(&view, &ConceptTreeView::removeSelectedConcepts, this, [&removes] { ++removes; });
        if (cut)
            view.cut();
        else
            view.copy();
    }
    QCOMPARE(removes, 0);
    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY2(answerer.messages().first().startsWith(QStringLiteral("Cannot copy to the clipboard")),
             qPrintable(answerer.messages().first()));
    QCOMPARE(clipboardText(), QStringLiteral("before"));
    QVERIFY(!clipboardHoldsNodes());
}

void tst_ContextMenu::copyShortcuts()
{
    Fixture f({});
    // Key 1 copies the ID itself, so these three templates are on keys 2 to 4 and key 5 has
    // nothing to copy.
    setCopyTemplates(f.project.data(), {"t(%1)", "fixed", "<%1>"});
    QSharedPointer<ItemSelectionModel> selection(new ItemSelectionModel);
    selection->setProject(f.project.data());

    QWidget window;
    CopyConceptIdShortcuts shortcuts(&window, f.project, selection);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The index starts at 0, so 8 stands for the digit 9. There is no digit key left for index 9,
    // which gives an empty sequence.
    QCOMPARE(CopyConceptIdShortcuts::keySequenceFor(8), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_9));
    QVERIFY(CopyConceptIdShortcuts::keySequenceFor(9).isEmpty());

    setClipboardText(QStringLiteral("before"));
    // Nothing selected or focused: nothing copied.
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("before"));

    // A selected folder: the first ID found below it ("gone" sorts before "open").
    selection->setSelection({f.node("app/menu")});
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("menu.gone"));

    selection->setSelection({f.used});
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("t(menu.open)"));
    QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("fixed"));
    QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("<menu.open>"));
    // Beyond the templates: nothing.
    setClipboardText(QStringLiteral("kept"));
    QTest::keyClick(&window, Qt::Key_5, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("kept"));

    // The focused ID wins over the selection.
    selection->setFocus(f.unused, nullptr, 0, 0);
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboardText(), QStringLiteral("menu.gone"));
}

void tst_ContextMenu::packageSelector()
{
    Fixture one({});
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Adding the widget to the layout makes it a child of host, which deletes it.
    auto* single = new PackageSelectorWidget(one.project.data(), QStringLiteral("to package:"));
    layout->addWidget(single);

    // The names are not in alphabetical order, so a selector that sorted them could be told from
    // one that follows the project.
    Fixture two({}, {"zeta", "alpha"});
    auto* both = new PackageSelectorWidget(two.project.data(), QStringLiteral("to package:"));
    layout->addWidget(both);
    // isVisible() is true only once the parent window is shown as well. Showing host first means
    // that the selector for one package is hidden by its own doing, as there is nothing to choose.
    host.show();
    QVERIFY(!single->isVisible());
    QVERIFY(both->isVisible());
    auto* combo = both->findChild<QComboBox*>();
    QCOMPARE(combo->count(), 2);
    // In the project's order.
    const PropertyListT<TranslationPackage>* packages = two.project->translationPackages();
    QCOMPARE(combo->itemText(0), packages->at(0)->name());
    QCOMPARE(combo->itemText(1), packages->at(1)->name());
    QCOMPARE(both->currentPackage(), packages->at(0)->name());

    QSignalSpy changes(both, &PackageSelectorWidget::selectedPackageChanged);
    const QString second = packages->at(1)->name();
    both->setCurrentPackage(second);
    QCOMPARE(both->currentPackage(), second);
    QCOMPARE(changes.count(), 1);
    // An unknown name is ignored: the selection stays where it was and no signal is sent, so the
    // count remains at 1.
    both->setCurrentPackage(QStringLiteral("missing"));
    QCOMPARE(both->currentPackage(), second);
    QCOMPARE(changes.count(), 1);
}

// Generates main() with an application object and runs the class. As the Q_OBJECT class is defined
// in a .cpp file, its moc output has to be included below, after the class definition.
QTEST_MAIN(tst_ContextMenu)
#include "tst_contextmenu.moc"
