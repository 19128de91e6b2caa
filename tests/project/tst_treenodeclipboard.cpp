/*
 * Tests how tree nodes are copied to a clipboard as XML and pasted back into the same or another
 * project. A copy writes plain text and a payload of its own MIME type; a paste reads the payload
 * back, fits the nodes to the target folder and returns that folder together with an error. The
 * helpers read or replace the raw payload between the two calls, which lets the tests imitate
 * other programs and other runs. Results are checked in the tree, in the origins of the pasted IDs
 * and on the undo stack, where a paste counts as one step.
 */
#include "model/collectnodesvisitor.h"
#include "model/translationorigin.h"
#include "model/treemanipulator.h"
#include "project/treenodeclipboard.h"
#include "idfixture.h"

#include "core/clipboard.h"

#include <QLocale>
#include <QMimeData>
#include <QTest>

using namespace treefixture;
using namespace idfixture;

namespace {

// Absent MIME data gives an empty array, so a test that finds no payload fails in its comparison
// and not on a null pointer.
QByteArray payload()
{
    const QMimeData* data = IClipboard::instance()->mimeData();
    return data ? data->data(TreeNodeClipboard::mimeType()) : QByteArray();
}

// Replaces what a copy has put there. The new object carries the node format alone, without plain
// text, and its ownership moves to the clipboard.
void putPayload(const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(TreeNodeClipboard::mimeType(), bytes);
    IClipboard::instance()->setMimeData(std::move(data));
}

/// The text of a paste's reason, empty when none was given.
QString messageOf(const LexonError& error)
{
    // An unset error maps to the empty string, so a data row can state "no error" with an empty
    // expected text.
    return error.isSet() ? error.text() : QString();
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and again for each data row, so rows
// don't see each other's project. A slot ending in _data supplies the rows for the slot of the
// same name.
class tst_TreeNodeClipboard : public QObject
{
    Q_OBJECT

    QSharedPointer<Project> project;
    // Lives as long as the test object, across all tests. init() gives it a new project but resets
    // no other setting, so a test that changes limits or the payload mode has to set them back.
    TreeNodeClipboard clipboard;

    // Takes a path such as "app/menu/open" and splits it at the slashes. A path that leads nowhere
    // gives null, which the tests rely on to check that a node is absent.
    TreeNode* node(const QString& path) const { return project->findNode(path.split(QLatin1Char('/'))); }
    GUndoStack* stack() const { return project->undoStack(); }

private slots:
    // Fixes the default locale for the whole run, so results that depend on it don't vary with the
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        // The fixture calls have to leave the undo stack empty: later tests compare its count with
        // 0 or 1 directly after their paste.
        project = makeProject();
        setUp(project.data());
        addId(project.data(), {"app", "welcome"});
        addId(project.data(), {"app", "menu", "open"});
        addId(project.data(), {"app", "menu", "close"});
        clipboard.setProject(project);
        // The clipboard instance is shared by all tests; without this, a payload left by the
        // previous one could still be pasted.
        IClipboard::instance()->clear();
    }
    void cleanup() { project.reset(); }

    void mimeType() { QCOMPARE(TreeNodeClipboard::mimeType(), "application/lexonedit-treenodes"); }

    void copyEmptyClears()
    {
        // The first copy makes the final check meaningful: init() has just cleared the clipboard,
        // so canPaste() has to turn true before it can be seen to turn false again.
        clipboard.copyNodesWithIds({node("app/welcome")});
        QVERIFY(clipboard.canPaste());
        clipboard.copyNodes({}, QStringLiteral("ignored"));
        QVERIFY(!clipboard.canPaste());
    }

    // The expected texts show the rules: the package name is left out, the other path parts are
    // joined by dots, and the order follows the tree paths and not the selection. A line end is
    // added only when there is more than one ID. A folder stands for the IDs in it, so "app/menu"
    // with "app/menu/open" still lists menu.open once.
    void copyText_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("text");
        QTest::newRow("one id, no line end") << QStringList{"app/welcome"} << "welcome";
        QTest::newRow("two ids, each ended") << QStringList{"app/welcome", "app/menu/open"} << "menu.open\nwelcome\n";
        QTest::newRow("folder and its id once")
            << QStringList{"app/menu", "app/menu/open"} << "menu.close\nmenu.open\n";
        QTest::newRow("package") << QStringList{"app"} << "menu.close\nmenu.open\nwelcome\n";
    }
    void copyText()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QString, text);
        QList<TreeNode*> list;
        for (const QString& path : nodes)
            list << node(path);
        clipboard.copyNodesWithIds(list);
        QCOMPARE(IClipboard::instance()->mimeData()->text(), text);
        const QByteArray bytes = payload();
        // The payload starts directly with its root element, with no XML declaration before it;
        // pasteCarriesOrigins() adds one by hand to test that case.
        QVERIFY(bytes.startsWith("<properties>"));
        QVERIFY(bytes.trimmed().endsWith("</properties>"));
    }

    // "open" lies inside "menu", and "menu" is given twice, yet one folder element must result,
    // holding the two IDs close and open. Writing "open" separately as well would make three
    // concept elements. The text passed in goes to the clipboard unchanged.
    void outermostNodesOnly()
    {
        clipboard.copyNodes({node("app/menu/open"), node("app/menu"), node("app/menu")}, QStringLiteral("text"));
        QCOMPARE(IClipboard::instance()->mimeData()->text(), "text");
        const QByteArray bytes = payload();
        QCOMPARE(bytes.count("<folder_node>"), 1);
        QCOMPARE(bytes.count("<concept_node>"), 2);
    }

    // Digits in names are compared as numbers: item2 comes before item10, although a plain string
    // comparison would put item10 first, as '1' sorts before '2'.
    void numericPayloadOrder()
    {
        addId(project.data(), {"app", "item10"});
        addId(project.data(), {"app", "item2"});
        clipboard.copyNodes({node("app/item10"), node("app/item2")}, QString());
        const QByteArray bytes = payload();
        // indexOf() gives -1 for a missing name, which would satisfy the next comparison, so
        // presence is checked first.
        QVERIFY(bytes.indexOf("item2") >= 0);
        QVERIFY(bytes.indexOf("item2") < bytes.indexOf("item10"));
    }

    void roundTrip()
    {
        ConceptNode* welcome = static_cast<ConceptNode*>(node("app/welcome"));
        welcome->findTranslation("de", QString())->textProperty()->setValueWithoutUndo("Willkommen");
        welcome->commentProperty()->setValueWithoutUndo("greeting");
        // Gives the source IDs origins, so that the check for an unset origin on the pasted copy
        // shows that paste dropped one.
        markTranslationOrigins({node("app")}, false);
        clipboard.copyNodesWithIds({node("app/menu"), welcome});

        auto other = makeProject();
        setUp(other.data());
        addPackage(other.data(), "lib");
        // A second object with another project, but on the same shared clipboard instance; that is
        // how the payload gets from one project to the other.
        TreeNodeClipboard target;
        target.setProject(other);
        QVERIFY(target.canPaste());
        const TreeNodeClipboard::PasteResult pasted = target.paste(other->findNode({"lib"}));
        QVERIFY(!pasted.error.isSet());
        QCOMPARE(pasted.folder, other->findFolder({"lib"}));
        QCOMPARE(dump(other.data()),
                 QStringList({"app/", "lib/", "lib/menu/", "lib/menu/close", "lib/menu/open", "lib/welcome"}));
        auto* welcomeCopy = static_cast<ConceptNode*>(other->findNode({"lib", "welcome"}));
        QCOMPARE(welcomeCopy->findTranslation("de", QString())->text(), "Willkommen");
        QCOMPARE(welcomeCopy->findTranslation("en", QString())->text(), "welcome");
        QCOMPARE(welcomeCopy->comment(), "greeting");
        // Its entries stand in the other project's files, not in these.
        QVERIFY(!welcomeCopy->origin().isSet());
        // Both copied items arrive in one command with child commands, so the single undo below
        // removes the menu folder and the welcome ID together.
        QCOMPARE(other->undoStack()->count(), 1);
        QCOMPARE(other->undoStack()->command(0)->text(), "paste from clipboard");
        QCOMPARE(other->undoStack()->command(0)->child(1)->text(), "paste item");
        other->undoStack()->undo();
        QCOMPARE(dump(other.data()), QStringList({"app/", "lib/"}));
    }

    void pasteCarriesOrigins_data()
    {
        QTest::addColumn<bool>("cut");
        // One entry for each paste to make, holding the copied flag expected in the origins of
        // that paste. {false, true} means that the first paste counts as the move and the second
        // as a copy.
        QTest::addColumn<QList<bool>>("copied");
        // Where the payload stands: on the desktop's clipboard, there behind an XML
        // declaration (as another program may hand it on), or on a clipboard of one call.
        QTest::addColumn<QString>("carrier");
        QTest::newRow("cut, paste") << true << QList<bool>{false} << "desktop";
        QTest::newRow("copy, paste") << false << QList<bool>{true} << "desktop";
        QTest::newRow("cut, paste twice") << true << QList<bool>{false, true} << "desktop";
        QTest::newRow("cut, paste behind a declaration") << true << QList<bool>{false} << "declaration";
        QTest::newRow("own payload, cut, paste twice") << true << QList<bool>{false, true} << "own";
        QTest::newRow("own payload, copy, paste") << false << QList<bool>{true} << "own";
    }
    void pasteCarriesOrigins()
    {
        // A move is a cut and a paste: the pasted IDs still stand in the files' entries of
        // the IDs cut; a copy, or a second paste, only starts from them.
        QFETCH(bool, cut);
        QFETCH(QList<bool>, copied);
        QFETCH(QString, carrier);
        TreeNode* unit = node("app");
        markTranslationOrigins({unit}, false);
        // Declared before the TreeNodeClipboard that keeps working through its pointer, so it is
        // also destroyed after it.
        MemoryClipboard own;
        TreeNodeClipboard ownClipboard(&own);
        ownClipboard.setProject(project);
        ownClipboard.setOwnPayload(true);
        // Hides the member of the same name, so the rest of the test runs unchanged on whichever
        // clipboard the row asks for.
        TreeNodeClipboard& clipboard = carrier == QLatin1String("own") ? ownClipboard : this->clipboard;
        clipboard.copyNodes({node("app/menu")}, QString());
        if (carrier == QLatin1String("declaration"))
            putPayload("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + payload());
        // Has to follow the copy, which needs the nodes still in the tree. The copy call is the
        // same for cut and copy rows; the rows differ only in whether the nodes are gone from the
        // project when the paste comes.
        if (cut)
            TreeManipulator(project).removeNode(node("app/menu"), false);
        FolderNode* target = addNode<FolderNode>(project.data(), {"app", "moved"});
        for (const bool copy : std::as_const(copied)) {
            // The second paste goes into the same folder, so the IDs already there are noted and
            // skipped below; only those added by the current paste are checked.
            const QList<ConceptNode*> before = collectConceptNodes(target);
            QVERIFY(!clipboard.paste(target).error.isSet());
            QStringList names;
            for (ConceptNode* pasted : collectConceptNodes(target)) {
                if (before.contains(pasted))
                    continue;
                names << pasted->name();
                // The expected path is the one the ID was copied from, app/menu/close for example,
                // and not its new place below app/moved.
                QCOMPARE(pasted->origin(),
                         TranslationOrigin({unit->serial(), {"app", "menu", pasted->name()}, copy, {}}));
            }
            QCOMPARE(names, QStringList({"close", "open"}));
        }
    }

    // An origin refers to nodes by serial, and the payload names the run it was made in. When that
    // token is not the current one, the nodes are still pasted but without origins.
    void originsOfAnotherRunAreDropped()
    {
        markTranslationOrigins({node("app")}, false);
        clipboard.copyNodes({node("app/welcome")}, QString());
        QByteArray bytes = payload();
        // If the token were not in the payload, the replacement would change nothing and the test
        // would no longer cover a foreign run.
        QVERIFY(bytes.contains(TreeNode::runToken().toUtf8()));
        putPayload(bytes.replace(TreeNode::runToken().toUtf8(), "00000000-0000-0000-0000-000000000000"));
        // Frees the name, so the pasted ID becomes app/welcome. Otherwise it would be named
        // "welcome (2)" and the last check would look at the original.
        TreeManipulator(project).removeNode(node("app/welcome"), false);
        QVERIFY(!clipboard.paste(node("app")).error.isSet());
        QVERIFY(!static_cast<ConceptNode*>(node("app/welcome"))->origin().isSet());
    }

    void pasteTarget_data()
    {
        QTest::addColumn<QStringList>("packages");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        // Empty when the paste is to be refused. Without a target, the only package is taken,
        // where the name welcome exists already and gets "(2)"; with two packages the choice is
        // open and the paste fails. An ID as target stands for the folder it lies in.
        QTest::addColumn<QString>("pastedAt");
        QTest::newRow("no target, one package") << QStringList{"app"} << QString() << QString() << "app/welcome (2)";
        QTest::newRow("no target, two packages")
            << QStringList{"app", "lib"} << QString() << "Select a package or folder as target for paste" << QString();
        QTest::newRow("beside an id") << QStringList{"app"} << "app/menu/open" << QString() << "app/menu/welcome";
        QTest::newRow("into a folder") << QStringList{"app"} << "app/menu" << QString() << "app/menu/welcome";
    }
    void pasteTarget()
    {
        QFETCH(QStringList, packages);
        QFETCH(QString, target);
        QFETCH(QString, error);
        QFETCH(QString, pastedAt);
        // The first name is skipped because init() has already made "app".
        for (const QString& name : packages.mid(1))
            addPackage(project.data(), name);
        clipboard.copyNodesWithIds({node("app/welcome")});
        const auto [folder, pasteError] = clipboard.paste(target.isEmpty() ? nullptr : node(target));
        QCOMPARE(messageOf(pasteError), error);
        if (pastedAt.isEmpty()) {
            QCOMPARE(folder, nullptr);
            QCOMPARE(stack()->count(), 0);
        } else {
            QVERIFY(folder);
            QVERIFY(node(pastedAt));
            // The node was found by walking down from the root; this also checks the path it
            // reports itself, which depends on its parent links.
            QCOMPARE(node(pastedAt)->treePath(), pastedAt.split(QLatin1Char('/')));
            QCOMPARE(stack()->count(), 1);
        }
    }

    // A number already at the end of a name is counted up and not extended: a copy of "welcome
    // (2)" becomes "welcome (3)", not "welcome (2) (2)".
    void uniqueNames()
    {
        clipboard.copyNodesWithIds({node("app/welcome")});
        QVERIFY(!clipboard.paste(node("app")).error.isSet());
        QVERIFY(node("app/welcome (2)"));
        clipboard.copyNodesWithIds({node("app/welcome (2)")});
        QVERIFY(!clipboard.paste(node("app")).error.isSet());
        QVERIFY(node("app/welcome (3)"));
    }

    void incompatibleLanguages()
    {
        auto other = makeProject();
        // This project has English only, so an ID added to it lacks the German that the receiving
        // project expects, until addTranslation() supplies it.
        setUp(other.data(), {"app"}, {"en"});
        addId(other.data(), {"app", "a"});
        ConceptNode* b = addId(other.data(), {"app", "b"});
        addTranslation(other.data(), b, "de", QString());
        TreeNodeClipboard source;
        source.setProject(other);
        // In this project "a" lacks German; "b" has both languages.
        source.copyNodesWithIds({b, other->findNode({"app", "a"})});

        const auto [folder, error] = clipboard.paste(node("app/menu"));
        QCOMPARE(messageOf(error), "Incompatible languages.");
        // A paste that stops on the way still returns its target folder along with the error. A
        // paste refused before it starts returns null, as fitToTarget() checks.
        QCOMPARE(folder, node("app/menu"));
        // Payload order is a before b: the stop comes first, nothing is pasted, one step.
        QVERIFY(!node("app/menu/a"));
        QVERIFY(!node("app/menu/b"));
        // The undo step is there even though the first node already stopped the paste and nothing
        // was added.
        QCOMPARE(stack()->count(), 1);

        // The payload is in path order: b and c come before the incompatible z.
        ConceptNode* c = addId(other.data(), {"app", "c"});
        addTranslation(other.data(), c, "de", QString());
        ConceptNode* z = addId(other.data(), {"app", "z"});
        // Passed in reverse on purpose: sorted by path, the payload holds b, c, z, so two nodes
        // are in place before z stops the paste. They stay, and the error is reported all the
        // same.
        source.copyNodes({z, c, b}, QString());
        QCOMPARE(messageOf(clipboard.paste(node("app/menu")).error), "Incompatible languages.");
        QVERIFY(node("app/menu/b"));
        QVERIFY(node("app/menu/c"));
        QVERIFY(!node("app/menu/z"));
        QCOMPARE(stack()->count(), 2);
        // Undoes the second paste only; the partial result belongs to one step, so b and c go
        // together.
        stack()->undo();
        QVERIFY(!node("app/menu/b"));
        QVERIFY(!node("app/menu/c"));
    }

    // The receiving project has German and English. Each language has to occur, and no plural form
    // may occur twice within a language, but the number of forms may differ: de with one and other
    // beside a single en without a form is accepted.
    void pluralIds_data()
    {
        QTest::addColumn<QStringList>("forms"); // language/plural form of each translation of the copied ID
        QTest::addColumn<bool>("pasted");
        QTest::newRow("two forms in every language") << QStringList{"de/one", "de/other", "en/one", "en/other"} << true;
        QTest::newRow("forms in one language only") << QStringList{"de/one", "de/other", "en/"} << true;
        QTest::newRow("one form twice") << QStringList{"de/one", "de/one", "en/one"} << false;
        QTest::newRow("a language missing") << QStringList{"en/one", "en/other"} << false;
    }
    void pluralIds()
    {
        QFETCH(QStringList, forms);
        QFETCH(bool, pasted);
        ConceptNode* id = addConceptAt(project.data(), {"app", "files"});
        // The row's string is used three ways: "de/one" gives language de, plural form one, and
        // the whole string as text. "en/" gives an empty plural form.
        for (const QString& form : forms)
            addTranslation(project.data(), id, form.section(u'/', 0, 0), form, form.section(u'/', 1));
        // Lists language, form and text in stored order, for example "de/one de/one", so comparing
        // two lists also shows a changed order or a lost form.
        const auto translationsOf = [](const ConceptNode* conceptNode) {
            QStringList found;
            const PropertyListT<Translation>* translations = conceptNode->translations();
            for (int i = 0; i < translations->count(); ++i) {
                const Translation* t = translations->at(i);
                found << t->language() + u'/' + t->pluralForm() + u' ' + t->text();
            }
            return found;
        };

        clipboard.copyNodesWithIds({id});
        const auto [folder, error] = clipboard.paste(node("app/menu"));
        QCOMPARE(messageOf(error), pasted ? QString() : QString("Incompatible languages."));
        // In the refused rows the path finds nothing; dynamic_cast passes the null on, and the
        // next line compares that with the expectation.
        auto* copy = dynamic_cast<ConceptNode*>(node("app/menu/files"));
        QCOMPARE(copy != nullptr, pasted);
        if (copy)
            QCOMPARE(translationsOf(copy), translationsOf(id));
    }

    void unusablePayloads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ptf") << QByteArray("!ptf-1 concept_node schema=1\n{\nname=x\n}\n");
        QTest::newRow("not xml") << QByteArray("<properties><concept_node>");
        QTest::newRow("wrong root") << QByteArray("<nodes><concept_node><name>x</name></concept_node></nodes>");
        QTest::newRow("empty list") << QByteArray("<properties></properties>");
        // Objects that are no nodes are not pasted; with nothing else there is no step.
        QTest::newRow("language only") << QByteArray("<properties><language><code>fr</code></language></properties>");
    }
    void unusablePayloads()
    {
        QFETCH(QByteArray, bytes);
        putPayload(bytes);
        // canPaste() goes by the presence of the format and not by its content, so it is true even
        // for bytes that can't be read. The failure shows only in paste(), which must then leave
        // the undo stack alone.
        QVERIFY(clipboard.canPaste());
        const TreeNodeClipboard::PasteResult pasted = clipboard.paste(node("app"));
        QCOMPARE(pasted.folder, nullptr);
        QVERIFY(!pasted.error.isSet());
        QCOMPARE(stack()->count(), 0);
    }

    // The bounds guard against what other programs put on the clipboard; a payload the
    // clipboard's owner made itself (the Move/Copy dialog's) is read whatever its size.
    void ownPayloadIsReadBeyondTheBounds_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("the desktop's") << false;
        QTest::newRow("its own") << true;
    }
    void ownPayloadIsReadBeyondTheBounds()
    {
        QFETCH(bool, own);
        clipboard.copyNodes({node("app/menu")}, QString());
        ReaderLimits limits;
        // Far below the size of the payload just copied, a folder with two IDs, so the limit is
        // certain to apply where it is observed.
        limits.maxPayloadBytes = 64;
        clipboard.setPayloadLimits(limits);
        clipboard.setOwnPayload(own);
        // One top-level node, the menu folder, when the limit is passed over; an empty list when
        // it applies.
        QCOMPARE(clipboard.readNodes().size(), own ? 1 : 0);
        // The member outlives this test, so both settings go back to what the other tests expect.
        clipboard.setOwnPayload(false);
        clipboard.setPayloadLimits(ReaderLimits());
    }

    void skipsObjectsThatAreNoNodes()
    {
        clipboard.copyNodes({node("app/welcome")}, QString());
        QByteArray bytes = payload();
        // Puts a language object before the copied node. The search string has no slash, so the
        // closing tag is not touched.
        bytes.replace("<properties>", "<properties><language><code>fr</code></language>");
        putPayload(bytes);
        // Reading returns both objects, the language and the ID; leaving out what is no node is up
        // to paste(), which adds only the ID.
        QCOMPARE(clipboard.readNodes().size(), 2);
        const TreeNodeClipboard::PasteResult pasted = clipboard.paste(node("app/menu"));
        QCOMPARE(pasted.folder, node("app/menu"));
        QVERIFY(!pasted.error.isSet());
        QVERIFY(node("app/menu/welcome"));
        QCOMPARE(stack()->count(), 1);
    }

    // fileMode is cast to FileMode; with 1, the test makes f, k and g file nodes. nested selects
    // the json format instead of gettext. The result is the item tag of the arriving node, which
    // may differ from the copied one: the file app/f becomes a folder inside lib/g, and the folder
    // app/k/sub becomes a file directly below lib. app/k is refused in the flat format because it
    // contains the folder sub.
    void fitToTarget_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result"); // the kind that arrives, or "" when refused
        QTest::newRow("flat: id") << 0 << false << "app/f/x"
                                  << "lib"
                                  << "concept_node";
        QTest::newRow("flat: folder refused") << 0 << false << "app/f"
                                              << "lib"
                                              << "";
        QTest::newRow("nested: folder") << 0 << true << "app/f"
                                        << "lib"
                                        << "folder_node";
        QTest::newRow("dir, nested: file into folder") << 1 << true << "app/f"
                                                       << "lib/g"
                                                       << "folder_node";
        QTest::newRow("dir, nested: file into package") << 1 << true << "app/f"
                                                        << "lib"
                                                        << "file_node";
        QTest::newRow("dir: id into package refused") << 1 << true << "app/f/x"
                                                      << "lib"
                                                      << "";
        QTest::newRow("dir: id into file") << 1 << false << "app/f/x"
                                           << "lib/g"
                                           << "concept_node";
        QTest::newRow("dir, flat: file of ids into package") << 1 << false << "app/f"
                                                             << "lib"
                                                             << "file_node";
        QTest::newRow("dir, flat: file with a folder refused") << 1 << false << "app/k"
                                                               << "lib"
                                                               << "";
        QTest::newRow("dir, flat: folder of ids becomes a file") << 1 << false << "app/k/sub"
                                                                 << "lib"
                                                                 << "file_node";
        QTest::newRow("dir, nested: folder becomes a file") << 1 << true << "app/k/sub"
                                                            << "lib"
                                                            << "file_node";
    }
    void fitToTarget()
    {
        QFETCH(int, fileMode);
        QFETCH(bool, nested);
        QFETCH(QString, copied);
        QFETCH(QString, target);
        QFETCH(QString, result);
        // Takes the place of the project made by init(), so the clipboard has to be given the new
        // one before the copy below.
        project = makeProject(nested ? QStringLiteral("json") : QStringLiteral("gettext"), FileMode(fileMode));
        setUp(project.data(), {"app", "lib"});
        if (fileMode == 1) {
            // The file nodes come before the IDs, so that x and y are added below these files and
            // not below plain folders made for their paths.
            addNode<FileNode>(project.data(), {"app", "f"});
            addNode<FileNode>(project.data(), {"app", "k"});
            addNode<FileNode>(project.data(), {"lib", "g"});
        }
        addId(project.data(), {"app", "f", "x"});
        addId(project.data(), {"app", "k", "sub", "y"});
        clipboard.setProject(project);
        clipboard.copyNodes({node(copied)}, QString());
        // Taken after the set-up, so the comparison in the refused case covers the paste alone.
        const int steps = stack()->count();
        const TreeNodeClipboard::PasteResult pasteResult = clipboard.paste(node(target));
        const QString name = copied.section(QLatin1Char('/'), -1);
        if (result.isEmpty()) {
            // Left out, a cut node would be lost: the paste is refused whole, with the reason.
            QVERIFY(pasteResult.error.isSet());
            QVERIFY2(pasteResult.error.text().contains(QStringLiteral("cannot be placed there")),
                     qPrintable(pasteResult.error.text()));
            QCOMPARE(pasteResult.folder, nullptr);
            QVERIFY(!static_cast<FolderNode*>(node(target))->findChild(name));
            QCOMPARE(stack()->count(), steps);
            return;
        }
        QVERIFY(!pasteResult.error.isSet());
        QCOMPARE(pasteResult.folder, node(target));
        TreeNode* pasted = static_cast<FolderNode*>(node(target))->findChild(name);
        // A missing node gives an empty tag, which fails against the expected kind without the
        // null pointer being used.
        QCOMPARE(pasted ? pasted->itemTag() : QString(), result);
        if (pasted && pasted->isFolder()) {
            const TreeNodeList* children = static_cast<FolderNode*>(pasted)->children();
            // The content has to come along when the kind changes: f holds only x, and sub only y.
            // For app/f pasted into lib/g, the child's path must be lib, g, f, x.
            QCOMPARE(children->count(), 1);
            QCOMPARE(children->at(0)->treePath(),
                     QStringList(target.split(QLatin1Char('/'))) << name << children->at(0)->name());
        }
    }
};

// Runs the tests under QCoreApplication, so nothing here may need a GUI application. The moc file
// included below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_TreeNodeClipboard)
#include "tst_treenodeclipboard.moc"
