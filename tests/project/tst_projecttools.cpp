/*
 * Runs the tree operations of ProjectTools on a small project built in memory and compares the
 * whole tree, the undo stack, the selection and the reported errors. The project, the reporter,
 * the selection and the tools are members that init() rebuilds for every test and every data row,
 * so one row cannot leak into the next. Tests that change something mostly follow one path: dump
 * the tree, run the operation, compare, then undo and compare with the dump again. Refusals are
 * tested the other way round: the operation has to report its error and leave both the tree and
 * the number of undo steps as they were. A test that swaps the project has to rebuild the tools
 * and point the selection at the new project as well.
 */
#include "model/collectnodesvisitor.h"
#include "project/itemselectionmodel.h"
#include "project/projecttools.h"
#include "model/treemanipulator.h"
#include "project/treenodeclipboard.h"
#include "properties/genericundocommandbase.h"
#include "idfixture.h"

#include "core/clipboard.h"
#include <QMimeData>
#include <QLocale>
#include <QTest>

using namespace treefixture;
using namespace idfixture;

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included at the end of it. The
// private slots are the tests; a slot ending in _data supplies the rows for the test of the same
// name.
class tst_ProjectTools : public QObject
{
    Q_OBJECT

    QSharedPointer<Project> project;
    // The tools keep the address of this member, so a test that wants an empty report assigns a
    // new value to it and the pointer stays valid.
    RecordingErrorReporter reporter;
    // Created in init() and deleted in cleanup(); it is given a raw project pointer, so it does
    // not keep the project alive by that call.
    ItemSelectionModel* selection = nullptr;
    ProjectTools* tools = nullptr;

    // Looked up through the project at each call, so it follows a test that replaces the project.
    GUndoStack* stack() const { return project->undoStack(); }
    // Text of the step pushed last, whether or not it has been undone since. It needs at least one
    // step on the stack.
    QString topText() const { return stack()->command(stack()->count() - 1)->text(); }
    // Takes the path with slashes, the package first, as in "app/menu/open". The tests rely on
    // null for a path that does not exist.
    TreeNode* node(const QString& path) const { return project->findNode(path.split(QLatin1Char('/'))); }
    // Keeps the order of the selection rather than sorting it, so a comparison with the selected
    // list also checks that undo restores the order.
    QStringList selectedPaths() const
    {
        QStringList paths;
        for (TreeNode* n : selection->selectedNodes())
            paths << n->treePath().join(QLatin1Char('/'));
        return paths;
    }

    /// app/title, app/menu/open, app/menu/close, app/menu/sub/deep
    void buildTree()
    {
        // Folders on the way are created as needed. Each ID gets two translations: an English one
        // whose text is the last part of the path, here "title", and an empty German one;
        // fillEmptyTranslations() builds on that.
        addId(project.data(), {"app", "title"});
        addId(project.data(), {"app", "menu", "open"});
        addId(project.data(), {"app", "menu", "close"});
        addId(project.data(), {"app", "menu", "sub", "deep"});
    }

private slots:
    // Runs once, before the first init(), and is not set back in this class. The undo texts and
    // error messages compared below are English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Qt Test calls this before every test function and again before every data row. The tree is
    // built without leaving undo steps, which is why tests can expect a stack count of 0 or 1
    // right after it.
    void init()
    {
        project = makeProject();
        setUp(project.data());
        buildTree();
        // Clears the errors of the test before; the member outlives the single test.
        reporter = RecordingErrorReporter();
        selection = new ItemSelectionModel;
        selection->setProject(project.data());
        tools = new ProjectTools(project, &reporter);
    }
    // Runs after a failed comparison too, since that only returns from the test function.
    // Releasing the objects here rather than in the tests covers those early returns. The helpers
    // go before the project they work on.
    void cleanup()
    {
        delete tools;
        delete selection;
        project.reset();
    }

    // Adding a path that is already an ID is no error: the second call hands back the node of the
    // first and pushes no step.
    void addTranslationId()
    {
        ConceptNode* created = tools->addTranslationId({"app", "help", "about"});
        QVERIFY(created);
        QCOMPARE(created->treePath(), QStringList({"app", "help", "about"}));
        QCOMPARE(created->translations()->count(), 2);
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(topText(), "add translation id");
        QCOMPARE(tools->addTranslationId({"app", "help", "about"}), created);
        QCOMPARE(stack()->count(), 1);
        stack()->undo();
        // The folder "help" was created along with the ID, so the single undo step has to take it
        // away again too.
        QVERIFY(!node("app/help"));
        QVERIFY(reporter.errors.isEmpty());
    }

    // The first path element is the package and is not part of the ID: {"app", "menu"} is reported
    // as 'menu', and {"app"} alone leaves an empty ID.
    void addTranslationIdFails_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // An ID and a folder cannot share a name. This row asks for an ID where the folder "menu"
        // stands, the next one for a folder where the ID "title" stands.
        QTest::newRow("below other ids") << QStringList{"app", "menu"}
                                         << "Failed to create translation 'menu': There are already other "
                                            "translation IDs starting with 'menu.*'"
                                         << 2;
        QTest::newRow("below an id") << QStringList{"app", "title", "x"}
                                     << "Failed to create translation 'title.x': There is already a translation "
                                        "ID 'title'."
                                     << 2;
        QTest::newRow("empty") << QStringList{"app"} << "Invalid translation ID: '' (ID must not be empty.)" << 6;
    }
    void addTranslationIdFails()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, message);
        QFETCH(int, code);
        const QStringList before = dump(project.data());
        QCOMPARE(tools->addTranslationId(path), nullptr);
        QCOMPARE(reporter.errorTexts(), QStringList{message});
        QCOMPARE(reporter.errorCodes(), QList<LexonErrorCode>{LexonErrorCode(code)});
        // The check comes before any change: no half-made folder may remain, and no empty step on
        // the undo stack.
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(stack()->count(), 0);
    }

    // In the expected lists a trailing slash marks a folder, and the entries stand in alphabetical
    // order, not in the order buildTree() adds them.
    void removeIds_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("listChanges"); // one per folder that loses children
        // The step text is in the singular only for a single selected ID. A selected folder gives
        // the plural, even "app/menu/sub", which holds just one ID.
        QTest::newRow("one id") << QStringList{"app/title"} << "remove translation id"
                                << QStringList{"app/",          "app/menu/",     "app/menu/close",
                                               "app/menu/open", "app/menu/sub/", "app/menu/sub/deep"}
                                << 1;
        // Two lists change: "app" loses "title" and "menu" loses "open". In the next row both IDs
        // leave "menu", which makes one change.
        QTest::newRow("two ids") << QStringList{"app/title", "app/menu/open"} << "remove translation ids"
                                 << QStringList{"app/", "app/menu/", "app/menu/close", "app/menu/sub/",
                                                "app/menu/sub/deep"}
                                 << 2;
        QTest::newRow("ids of one folder")
            << QStringList{"app/menu/open", "app/menu/close"} << "remove translation ids"
            << QStringList{"app/", "app/menu/", "app/menu/sub/", "app/menu/sub/deep", "app/title"} << 1;
        // Only the list of "menu" changes, since "sub" goes as a whole with "deep" still in it.
        // Selecting "deep" itself, as in the next row, changes the lists of both "sub" and "menu".
        QTest::newRow("one folder") << QStringList{"app/menu/sub"} << "remove translation ids"
                                    << QStringList{"app/", "app/menu/", "app/menu/close", "app/menu/open", "app/title"}
                                    << 1;
        // The folder above the last ID goes too once it is empty.
        QTest::newRow("emptied folders") << QStringList{"app/menu/sub/deep"} << "remove translation id"
                                         << QStringList{"app/", "app/menu/", "app/menu/close", "app/menu/open",
                                                        "app/title"}
                                         << 2;
        // Folders emptied bit by bit, and a node below a selected folder.
        QTest::newRow("folders emptied in parts")
            << QStringList{"app/menu/open", "app/menu/sub/deep", "app/menu/close", "app/menu/sub"}
            << "remove translation ids" << QStringList{"app/", "app/title"} << 3;
        // A package is never removed by this, only emptied: "menu" and "title" leave its list in a
        // single change.
        QTest::newRow("package keeps its node")
            << QStringList{"app"} << "remove translation ids" << QStringList{"app/"} << 1;
    }
    void removeIds()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, macro);
        QFETCH(QStringList, remaining);
        QFETCH(int, listChanges);
        const QStringList before = dump(project.data());
        QList<TreeNode*> nodes;
        for (const QString& path : selected)
            nodes << node(path);
        selection->setSelection(nodes);
        // Counted after the selection is set, so that a step setSelection() may push itself is not
        // taken for part of the removal.
        const int count = stack()->count();
        tools->removeIds(selection);
        QCOMPARE(stack()->count(), count + 1);
        QCOMPARE(topText(), macro);
        QCOMPARE(dump(project.data()), remaining);
        // The removed nodes must leave the selection, or it would go on pointing at nodes that are
        // no longer in the tree.
        QVERIFY(selection->selectedNodes().isEmpty());
        // A folder's children change once, however many of them go: each change keeps the list.
        const QUndoCommand* step = stack()->command(stack()->count() - 1);
        // Counts the parts of the macro that change the document. A child of another command class
        // makes the cast yield null and counts as 0, as does one that reports no change to the
        // document.
        int changes = 0;
        for (int i = 0; i < step->childCount(); ++i) {
            const auto* change = dynamic_cast<const GenericUndoCommandBase*>(step->child(i));
            changes += change && change->modifiesDocument() ? 1 : 0;
        }
        QCOMPARE(changes, listChanges);

        // One undo has to bring back the nodes, the folders that went because they were empty, and
        // the selection in its old order. Redo then has to clear the selection again.
        stack()->undo();
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(selectedPaths(), selected);
        stack()->redo();
        QCOMPARE(dump(project.data()), remaining);
        QVERIFY(selection->selectedNodes().isEmpty());
    }

    // An empty selection must not leave an empty macro on the undo stack.
    void removeNothing()
    {
        tools->removeIds(selection);
        QCOMPARE(stack()->count(), 0);
    }

    // The target is a full path starting with the package. It may name an existing folder or one
    // that has yet to be created; the result lists the whole tree, so nodes left behind or doubled
    // show up.
    void moveAndCopy_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QStringList>("after");
        // A single folder moved to a free path takes its content there: a rename.
        QTest::newRow("folder to free path")
            << QStringList{"app/menu"} << QStringList{"app", "main"} << false
            << QStringList{"app/",          "app/main/",         "app/main/close", "app/main/open",
                           "app/main/sub/", "app/main/sub/deep", "app/title"};
        // "sub" already lies in "menu", so the tree ends as it began. The move still counts as a
        // step, and "sub" keeps its name rather than becoming "sub (2)".
        QTest::newRow("folder onto a folder")
            << QStringList{"app/menu/sub"} << QStringList{"app", "menu"} << false
            << QStringList{"app/",          "app/menu/",         "app/menu/close", "app/menu/open",
                           "app/menu/sub/", "app/menu/sub/deep", "app/title"};
        // "app/moved" does not exist yet. With two nodes selected the target is a folder to put
        // them into, not a new name as in the first row.
        QTest::newRow("ids into a new folder")
            << QStringList{"app/title", "app/menu/open"} << QStringList{"app", "moved"} << false
            << QStringList{"app/",       "app/menu/",      "app/menu/close", "app/menu/sub/", "app/menu/sub/deep",
                           "app/moved/", "app/moved/open", "app/moved/title"};
        QTest::newRow("copy ids")
            << QStringList{"app/title", "app/menu/open"} << QStringList{"app", "menu", "sub"} << true
            << QStringList{"app/",          "app/menu/",         "app/menu/close",    "app/menu/open",
                           "app/menu/sub/", "app/menu/sub/deep", "app/menu/sub/open", "app/menu/sub/title",
                           "app/title"};
        // The name is taken in the target folder, so the copy gets a number: "title" stays and
        // "title (2)" appears next to it.
        QTest::newRow("copy beside itself")
            << QStringList{"app/title"} << QStringList{"app"} << true
            << QStringList{"app/",          "app/menu/",         "app/menu/close", "app/menu/open",
                           "app/menu/sub/", "app/menu/sub/deep", "app/title",      "app/title (2)"};
        // The ID standing where a folder is needed is the one that moves away.
        QTest::newRow("move out of its own way")
            << QStringList{"app/title"} << QStringList{"app", "title", "inner"} << false
            << QStringList{"app/",          "app/menu/",        "app/menu/close",
                           "app/menu/open", "app/menu/sub/",    "app/menu/sub/deep",
                           "app/title/",    "app/title/inner/", "app/title/inner/title"};
    }
    void moveAndCopy()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, target);
        QFETCH(bool, copy);
        QFETCH(QStringList, after);
        // What the user copied in another program stays on the clipboard.
        auto copied = std::make_unique<QMimeData>();
        copied->setText(QStringLiteral("copied by the user"));
        IClipboard::instance()->setMimeData(std::move(copied));
        const QStringList before = dump(project.data());
        QList<TreeNode*> nodes;
        for (const QString& path : selected)
            nodes << node(path);
        selection->setSelection(nodes);
        const int count = stack()->count();

        // Returns the folder the nodes ended up in, or null after reporting an error.
        TreeNode* folder = tools->moveSelectedConcepts(selection, target, copy);
        QVERIFY2(reporter.errors.isEmpty(), qPrintable(reporter.errorTexts().join(QLatin1Char('\n'))));
        QVERIFY(folder);
        QCOMPARE(folder->treePath(), target);
        QCOMPARE(dump(project.data()), after);
        QCOMPARE(stack()->count(), count + 1);
        QCOMPARE(topText(), copy ? "copy translation ids" : "move translation ids");
        QCOMPARE(IClipboard::instance()->mimeData()->text(), QStringLiteral("copied by the user"));
        // The text alone would not prove enough: the nodes' own format must not have been added to
        // the user's data either.
        QVERIFY(!IClipboard::instance()->mimeData()->hasFormat(TreeNodeClipboard::mimeType()));
        // The pasted IDs keep their translations.
        for (ConceptNode* c : CollectNodesVisitor(project->folderNode()).conceptNodes())
            QCOMPARE(c->translations()->count(), 2);
        // Copying leaves the originals selected. After a move the selection is empty, because the
        // nodes it held are gone from their old place.
        if (copy)
            QCOMPARE(selectedPaths(), selected);
        else
            QVERIFY(selection->selectedNodes().isEmpty());

        stack()->undo();
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(selectedPaths(), selected);
        stack()->redo();
        QCOMPARE(dump(project.data()), after);
    }

    // Both ways have to refuse alike, and a refused move in particular must not have taken its
    // nodes out of the tree already.
    void moveFails_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("move") << false;
        QTest::newRow("copy") << true;
    }
    void moveFails()
    {
        QFETCH(bool, copy);
        const QStringList before = dump(project.data());
        selection->setSelection({node("app/menu/open")});
        const int count = stack()->count();
        // The target needs "title" to be a folder, but it is an ID and is not among the nodes
        // being moved. That is the difference from the row "move out of its own way". The error
        // names the full ID that would result, 'title.x.open'.
        QCOMPARE(tools->moveSelectedConcepts(selection, {"app", "title", "x"}, copy), nullptr);
        QCOMPARE(
            reporter.errorTexts(),
            QStringList{"Failed to create translation 'title.x.open': There is already a translation ID 'title'."});
        QCOMPARE(reporter.errorCodes(), QList<LexonErrorCode>{LexonErrorCode::InvalidId});
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(stack()->count(), count);
        QCOMPARE(selectedPaths(), QStringList{"app/menu/open"});

        // Drops the first error, so that the comparison below sees only that of the second call.
        reporter = RecordingErrorReporter();
        // A target can create folders but not packages: an unknown first element is an error.
        QCOMPARE(tools->moveSelectedConcepts(selection, {"nope", "x"}, copy), nullptr);
        QCOMPARE(reporter.errorTexts(), QStringList{"Package nope not found"});
        QCOMPARE(stack()->count(), count);
    }

    void moveRefusesIncompatibleLanguages()
    {
        // An ID that lacks a translation of a project language could not be pasted back.
        ConceptNode* partial = addConceptAt(project.data(), {"app", "partial"});
        // The project has English and German, and this ID gets English only.
        addTranslation(project.data(), partial, "en", "partial");
        const QStringList before = dump(project.data());
        selection->setSelection({partial});
        const int count = stack()->count();
        QCOMPARE(tools->moveSelectedConcepts(selection, {"app", "menu"}, false), nullptr);
        QCOMPARE(reporter.errorTexts(), QStringList{"Incompatible languages."});
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(stack()->count(), count);
    }

    // The folder is put into the flat project by the fixture, which lets it stand there. The move
    // has to refuse it even though the target is the folder's own path.
    void moveRefusesWhatTheTargetDrops()
    {
        // A flat project takes IDs only: a moved folder would vanish.
        project = makeProject(QStringLiteral("gettext"));
        setUp(project.data());
        addId(project.data(), {"app", "menu", "open"});
        // The tools and the selection made in init() belong to the project replaced above, so both
        // have to be moved to the new one before a node of it is selected.
        delete tools;
        tools = new ProjectTools(project, &reporter);
        selection->setProject(project.data());
        selection->setSelection({node("app/menu")});
        const QStringList before = dump(project.data());
        QCOMPARE(tools->moveSelectedConcepts(selection, {"app", "menu"}, false), nullptr);
        QCOMPARE(reporter.errorTexts(),
                 QStringList{"\"menu\" cannot be placed there: the files of this framework hold no folders; place the "
                             "translation IDs themselves."});
        QCOMPARE(dump(project.data()), before);
    }

    // An ID is unused when it has no text in the source language. That holds for "nosource", whose
    // English text is emptied, and for "bare", which has no translations at all.
    void unusedTranslations()
    {
        ConceptNode* noSource = addId(project.data(), {"app", "nosource"});
        // Set without undo, so the fixture's own change does not become a step of its own.
        noSource->findTranslation("en", QString())->textProperty()->setValueWithoutUndo(QString());
        ConceptNode* bare = addConceptAt(project.data(), {"app", "menu", "bare"});
        // A plural form with text is a source text.
        ConceptNode* plural = addConceptAt(project.data(), {"app", "plural"});
        addTranslation(project.data(), plural, "en", QString());
        addTranslation(project.data(), plural, "en", "items", "other");
        addTranslation(project.data(), plural, "de", QString());
        // The result is in tree order, not in order of creation: "app/menu/bare" comes before
        // "app/nosource", though it was added later.
        QCOMPARE(tools->collectUnusedTranslations(), (QList<ConceptNode*>{bare, noSource}));

        const QStringList before = dump(project.data());
        // An error that is not set means success. The whole deletion is one step, as the single
        // undo below shows.
        QVERIFY(!tools->deleteUnusedTranslations().isSet());
        QCOMPARE(topText(), "Delete unused translations");
        QVERIFY(!node("app/nosource"));
        QVERIFY(!node("app/menu/bare"));
        QVERIFY(node("app/plural"));
        stack()->undo();
        QCOMPARE(dump(project.data()), before);
    }

    // Without a source language there is no text to judge by. Even "bare" must then not count as
    // unused, or a project with the language unset could lose every ID.
    void unusedWithoutSourceLanguage()
    {
        addConceptAt(project.data(), {"app", "bare"});
        project->primaryLanguageProperty()->setValueWithoutUndo(QString());
        QVERIFY(tools->collectUnusedTranslations().isEmpty());
        const QStringList before = dump(project.data());
        QVERIFY(!tools->deleteUnusedTranslations().isSet());
        QCOMPARE(dump(project.data()), before);
    }

    // The source text goes only into translations that exist and are empty. The source language is
    // passed among the targets too, and this must do no harm.
    void fillEmptyTranslations()
    {
        treefixture::addLanguage(project.data(), "fr");
        ConceptNode* title = static_cast<ConceptNode*>(node("app/title"));
        Translation* fr = addTranslation(project.data(), title, "fr", "Titre");
        ConceptNode* open = static_cast<ConceptNode*>(node("app/menu/open"));
        ConceptNode* plural = addConceptAt(project.data(), {"app", "plural"});
        addTranslation(project.data(), plural, "en", "item");
        addTranslation(project.data(), plural, "en", "items", "other");
        // The English forms are the plain one, "item", and "other", "items". German has "one" and
        // "other", so "one" finds no form of its own name in the source.
        Translation* deOne = addTranslation(project.data(), plural, "de", QString(), "one");
        Translation* deOther = addTranslation(project.data(), plural, "de", QString(), "other");
        ConceptNode* noSource = addId(project.data(), {"app", "nosource"});
        noSource->findTranslation("en", QString())->textProperty()->setValueWithoutUndo(QString());
        const int translationsBefore = title->translations()->count();

        tools->fillEmptyTranslations("en", {"de", "fr", "en"}, {title, open, plural, noSource});
        QCOMPARE(topText(), "Fill empty translations");
        QCOMPARE(title->findTranslation("de", QString())->text(), "title");
        QCOMPARE(fr->text(), "Titre"); // never overwritten
        QCOMPARE(title->translations()->count(), translationsBefore); // never created
        QVERIFY(!open->findTranslation("fr", QString()));
        QCOMPARE(open->findTranslation("de", QString())->text(), "open");
        QCOMPARE(deOne->text(), "items"); // no "one" in the source: its second text
        QCOMPARE(deOther->text(), "items");
        // An empty source text leaves the target empty.
        QCOMPARE(noSource->findTranslation("de", QString())->text(), QString());

        // One undo takes back the filling of all IDs and forms together.
        stack()->undo();
        QCOMPARE(title->findTranslation("de", QString())->text(), QString());
        QCOMPARE(deOne->text(), QString());
    }

    // Source language, target languages and IDs are each left out in turn. A missing one makes the
    // call do nothing, with no empty step on the stack.
    void fillNothing()
    {
        ConceptNode* title = static_cast<ConceptNode*>(node("app/title"));
        tools->fillEmptyTranslations(QString(), {"de"}, {title});
        tools->fillEmptyTranslations("en", {}, {title});
        tools->fillEmptyTranslations("en", {"de"}, {});
        QCOMPARE(stack()->count(), 0);
    }

    void changeApprovedFlags()
    {
        treefixture::addLanguage(project.data(), "fr");
        ConceptNode* title = static_cast<ConceptNode*>(node("app/title"));
        ConceptNode* open = static_cast<ConceptNode*>(node("app/menu/open"));
        ConceptNode* deep = static_cast<ConceptNode*>(node("app/menu/sub/deep"));
        ConceptNode* plural = addConceptAt(project.data(), {"app", "menu", "plural"});
        Translation* pluralDe = addTranslation(project.data(), plural, "de", "Dinge", "other");
        Translation* frTitle = addTranslation(project.data(), title, "fr", "Titre");
        // Approved beforehand and without undo, so the operation finds this flag already at the
        // wanted value.
        open->findTranslation("de", QString())->approvedProperty()->setValueWithoutUndo(true);

        // The folder and an ID inside it: every ID below the folder, each once.
        selection->setSelectionNoUndo({node("app/menu"), open});
        // The folder stands for the IDs below it, here "open", "close", "deep" and "plural".
        // "open" is reached both through the folder and by its own selection and must still appear
        // once.
        const QList<ConceptNode*> ids = selection->selectedNodesInTreeOrder();
        QCOMPARE(ids.count(open), 1);
        const int before = stack()->count();
        tools->changeApprovedFlags({"de", "fr"}, true, ids);
        QCOMPARE(stack()->count(), before + 1);
        const QUndoCommand* macro = stack()->command(stack()->count() - 1);
        QCOMPARE(macro->text(), "Change approved flags");
        // Only "close" and "deep" change: "open" is approved already, the plural form keeps
        // its flag, and no ID below the folder has a French translation (none is created).
        QStringList changes;
        // The texts of the children show how many flags were really changed; looking at the flags
        // alone would not reveal a needless change to "open".
        for (int i = 0; i < macro->childCount(); ++i)
            changes << macro->child(i)->text();
        QCOMPARE(changes,
                 QStringList({"start bulk operation", "Change approved flag", "Change approved flag",
                              "finish bulk operation"}));
        QVERIFY(deep->findTranslation("de", QString())->isApproved());
        QVERIFY(static_cast<ConceptNode*>(node("app/menu/close"))->findTranslation("de", QString())->isApproved());
        QVERIFY(!pluralDe->isApproved());
        QVERIFY(!frTitle->isApproved()); // not selected
        QVERIFY(!deep->findTranslation("fr", QString()));

        stack()->undo();
        QVERIFY(!deep->findTranslation("de", QString())->isApproved());
        // "open" was approved before the operation, so undo must not clear it: only flags the step
        // changed go back.
        QVERIFY(open->findTranslation("de", QString())->isApproved());

        // Clearing over every ID, as one step.
        tools->changeApprovedFlags({"de"}, false, CollectNodesVisitor(project->folderNode()).conceptNodes());
        QVERIFY(!open->findTranslation("de", QString())->isApproved());
        stack()->undo();
        QVERIFY(open->findTranslation("de", QString())->isApproved());
    }

    // Missing languages or missing IDs push nothing, whereas flags that already have the value
    // still push a step, one that undoes without effect.
    void changeNoApprovedFlags()
    {
        ConceptNode* title = static_cast<ConceptNode*>(node("app/title"));
        tools->changeApprovedFlags({}, true, {title});
        tools->changeApprovedFlags({"de"}, true, {});
        QCOMPARE(stack()->count(), 0);
        // Every flag has the value already: the step holds no change.
        tools->changeApprovedFlags({"de"}, false, {title});
        QCOMPARE(stack()->count(), 1);
        stack()->undo();
        QVERIFY(!title->findTranslation("de", QString())->isApproved());
    }

    // Every operation that names a place in the tree asks the files' one check: a name they
    // would split into folders, a folder a format of unnested keys would join into a name, a
    // namespace that is no file's name, a blank name; each is refused before anything changes.
    void namesTheFilesCannotHold_data()
    {
        // What "from" and "to" mean depends on the operation. For a move or copy they are the
        // selected node and the target folder; for "add" only "to" counts, as the new ID. For
        // "rename", "to" is a single new name, and for "paste", "from" is a name in another
        // project. An empty error means the operation has to succeed.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<bool>("languageDir");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("error");
        const QString delimiter = "A name must not contain '.'";
        const QString flat = "The translation files of this format hold no folders";
        QTest::newRow("nested: add, a name with the delimiter")
            << "json" << false << "add" << QString() << QStringList{"app", "a.b"} << delimiter;
        QTest::newRow("nested: move into a folder with the delimiter")
            << "json" << false << "move"
            << "app/title" << QStringList{"app", "v1.2"} << delimiter;
        QTest::newRow("nested: copy into a folder with the delimiter")
            << "json" << false << "copy"
            << "app/title" << QStringList{"app", "menu", "v1.2"} << delimiter;
        QTest::newRow("nested: paste of an ID with the delimiter") << "json" << false << "paste"
                                                                   << "a.b" << QStringList{"app", "menu"} << delimiter;
        QTest::newRow("nested: move into a folder") << "json" << false << "move"
                                                    << "app/title" << QStringList{"app", "moved"} << QString();
        QTest::newRow("flat: add below a folder")
            << "gettext" << false << "add" << QString() << QStringList{"app", "menu", "open"} << flat;
        QTest::newRow("flat: copy into a folder") << "gettext" << false << "copy"
                                                  << "app/title" << QStringList{"app", "menu"} << flat;
        // Accepted here, while the nested format refuses "a.b": a flat file keeps the dot as part
        // of the name.
        QTest::newRow("flat: add, a name with the delimiter")
            << "gettext" << false << "add" << QString() << QStringList{"app", "menu.open"} << QString();
        QTest::newRow("dir: move into a namespace with the namespace delimiter")
            << "json" << true << "move"
            << "app/messages/title" << QStringList{"app", "app.v2"} << "Invalid namespace";
        QTest::newRow("dir: move into a folder without a name")
            << "json" << true << "move"
            << "app/messages/title" << QStringList{"app", "messages", ""} << "ID must not end with '.'";
        QTest::newRow("dir: rename a folder to a name with the delimiter")
            << "json" << true << "rename"
            << "app/messages/menu" << QStringList{"a.b"} << "Name may not contain '.'";
        // The accepted counterpart of the refused namespace: "other" holds no delimiter and is
        // created by the move.
        QTest::newRow("dir: move into another namespace")
            << "json" << true << "move"
            << "app/messages/title" << QStringList{"app", "other"} << QString();
    }
    void namesTheFilesCannotHold()
    {
        QFETCH(QString, framework);
        QFETCH(bool, languageDir);
        QFETCH(QString, operation);
        QFETCH(QString, from);
        QFETCH(QStringList, to);
        QFETCH(QString, error);
        const QSharedPointer<TestFileLoader> loader =
            makeLoader(framework, languageDir ? FileMode::LanguageDir : FileMode::LanguageFile);
        // A namespace is a file's name: the namespace delimiter cannot stand in it.
        loader->info.nsDelimiter = QStringLiteral(".");
        project.reset(new Project(loader));
        setUp(project.data());
        // With a folder per language, the level below the package is the namespace, so the IDs lie
        // one level deeper.
        const QStringList below = languageDir ? QStringList{"app", "messages"} : QStringList{"app"};
        addId(project.data(), below + QStringList{"title"});
        // The flat format holds no folders, so its project gets "title" only.
        if (framework != QLatin1String("gettext"))
            addId(project.data(), below + QStringList{"menu", "open"});
        delete tools;
        tools = new ProjectTools(project, &reporter);
        selection->setProject(project.data());
        // For "paste" the name lies in the other project and is not found in this one, so nothing
        // is selected.
        if (!from.isEmpty() && node(from))
            selection->setSelection({node(from)});
        const QStringList before = dump(project.data());
        const int steps = stack()->count();

        // The operations report in two ways: adding and moving return null and leave the error
        // with the reporter, renaming and pasting hand it back. Collecting it here lets all rows
        // share the checks below.
        LexonError refused = LexonError::noError;
        if (operation == QLatin1String("add")) {
            if (!tools->addTranslationId(to) && !reporter.errors.isEmpty())
                refused = reporter.errors.constLast();
        } else if (operation == QLatin1String("rename")) {
            refused = TreeManipulator(project).rename(from.split(u'/'), to.first());
        } else if (operation == QLatin1String("paste")) {
            // From a project whose format keeps the name whole.
            const QSharedPointer<Project> other = makeProject(QStringLiteral("gettext"));
            // The other project is flat, so it can hold the name "a.b" that the nested target has
            // to refuse.
            setUp(other.data());
            addId(other.data(), {"app", from});
            MemoryClipboard memory;
            // Works on a clipboard of its own instead of the shared instance. It keeps the address
            // of "memory", which is declared first and so outlives it.
            TreeNodeClipboard clipboard(&memory);
            // One clipboard object serves both sides: it copies with the other project set, then
            // pastes with the project under test set.
            clipboard.setProject(other);
            clipboard.copyNodes({other->findNode({"app", from})}, QString());
            clipboard.setProject(project);
            refused = clipboard.paste(project->findNode(to)).error;
        } else {
            if (!tools->moveSelectedConcepts(selection, to, operation == QLatin1String("copy"))
                && !reporter.errors.isEmpty())
                refused = reporter.errors.constLast();
        }
        if (error.isEmpty()) {
            QVERIFY2(!refused.isSet(), qPrintable(refused.text()));
            // An operation that returned null without reporting anything would also get here with
            // no error set. The new undo step shows that something was really done.
            QVERIFY(stack()->count() > steps);
            return;
        }
        // Only part of the message is compared, as the full text depends on the operation. If
        // nothing was refused the text does not contain it, and the row fails.
        QVERIFY2(refused.text().contains(error), qPrintable(refused.text()));
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(stack()->count(), steps);
    }
};

// Unlike QTEST_GUILESS_MAIN, this starts a GUI application when Qt GUI is linked, which Qt's
// system clipboard needs.
QTEST_MAIN(tst_ProjectTools)
#include "tst_projecttools.moc"
