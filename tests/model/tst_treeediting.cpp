/*
 * Checks how a project's tree is edited: paths are validated, and IDs are added, renamed, removed,
 * flattened, built back into folders and given empty translations. The editing tests build a small
 * tree with the fixture, run an operation and mostly compare dump, where folders end with a slash,
 * with the expected lines. The undo stack is the second witness: a change should be one step that
 * undo and redo carry whole, a refusal should leave no step and no half-made folder. Rules about
 * names and messages come as data rows, with numbers standing for PathCheck or LexonErrorCode
 * values.
 */
#include "model/collectnodesvisitor.h"
#include "model/compositename.h"
#include "support/appendwithoutundo.h"
#include "model/createemptytranslationsvisitor.h"
#include "model/createfolderpathvisitor.h"
#include "model/isvalidpathvisitor.h"
#include "model/treemanipulator.h"
#include "properties/gundomacroguard.h"
#include "treefixture.h"

#include <QTest>

using namespace treefixture;

class tst_TreeEditing : public QObject
{
    Q_OBJECT

private slots:
    // A path holds the package, in dir mode then the file, then the segments of the ID; code is
    // the PathCheck as a number. A blank segment gives different codes by its place: alone it
    // means an empty ID (1), at the front 8, at the end 9, and in dir mode with just a file before
    // it a missing namespace (5).
    void validatePath_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("package alone") << 0 << QStringList{"app"} << 1;
        QTest::newRow("blank second") << 0 << QStringList{"app", " "} << 1;
        QTest::newRow("blank second of three") << 0 << QStringList{"app", " ", "a"} << 8;
        QTest::newRow("blank last") << 0 << QStringList{"app", "a", " "} << 9;
        QTest::newRow("blank last, dir mode") << 1 << QStringList{"app", "a", " "} << 5;
        QTest::newRow("file only, dir mode") << 1 << QStringList{"app", "common"} << 5;
        QTest::newRow("slash in file") << 1 << QStringList{"app", "a/b", "x"} << 4;
        QTest::newRow("colon in file") << 1 << QStringList{"app", "a:b", "x"} << 4;
        // A missing package is no fault of the path here; addConcept reports it by an error of its
        // own. A blank segment is still found in such a path, as the next row shows.
        QTest::newRow("unknown package") << 0 << QStringList{"nope", "a", "b"} << 0;
        QTest::newRow("blank inside, unknown package") << 0 << QStringList{"nope", "a", "", "b"} << 2;
        // From here on the result depends on what is in the tree: title is an ID, menu a folder
        // holding open.
        QTest::newRow("existing conceptNode") << 0 << QStringList{"app", "title"} << 6;
        QTest::newRow("below a conceptNode") << 0 << QStringList{"app", "title", "x"} << 3;
        QTest::newRow("existing folder") << 0 << QStringList{"app", "menu"} << 7;
        QTest::newRow("new below folder") << 0 << QStringList{"app", "menu", "new"} << 0;
        // Names are compared with their spaces: ' menu' is a new folder, while a trimmed name
        // would lead to the existing open and to code 6.
        QTest::newRow("leading space does not match") << 0 << QStringList{"app", " menu", "open"} << 0;
    }
    void validatePath()
    {
        QFETCH(int, fileMode);
        QFETCH(QStringList, path);
        QFETCH(int, code);
        auto project = makeProject(QStringLiteral("json"), FileMode(fileMode));
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "title"});
        addConceptAt(project.data(), {"app", "menu", "open"});
        QCOMPARE(int(project->validatePath(path)), code);
        // Codes 3, 6 and 7 tell of nodes already in the tree, not of a malformed path, and so are
        // acceptable along with 0.
        QCOMPARE(IsValidPathVisitor::isAcceptableResult(PathCheck(code)),
                 code == 0 || code == 3 || code == 6 || code == 7);
    }

    // Whether a load brings a file's entry into the tree: its ID split as the load splits it,
    // each segment where it stands.
    void unheldIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<bool>("unheld");
        QTest::newRow("segments") << "app.menu.title" << true << "." << false;
        QTest::newRow("empty segment") << "app..title" << true << "." << true;
        // White space alone, a tab included, is no name, while spaces around letters are accepted
        // as part of one further down.
        QTest::newRow("blank segment") << "app. \t.title" << true << "." << true;
        QTest::newRow("empty first") << ".title" << true << "." << true;
        QTest::newRow("empty last") << "title." << true << "." << true;
        QTest::newRow("blank ID") << " " << true << "." << true;
        QTest::newRow("empty ID") << "" << true << "." << true;
        QTest::newRow("spaces around a name") << " app . title " << true << "." << false;
        // U+0001 is outside the characters that XML 1.0 allows. The escape takes exactly four hex
        // digits, so the b after it remains a letter of its own.
        QTest::newRow("character XML cannot hold") << "app.a\u0001b" << true << "." << true;
        QTest::newRow("letters beyond ASCII") << "stra\u00dfe.titel" << true << "." << false;
        QTest::newRow("empty segment beside letters beyond ASCII") << "stra\u00dfe..titel" << true << "." << true;
        // Without splitting the ID is a single name, and delimiters inside it separate nothing; an
        // ID that is empty as a whole is still unheld.
        QTest::newRow("not split") << "app..title" << false << "." << false;
        QTest::newRow("empty, not split") << "" << false << "." << true;
        // An empty delimiter cuts nothing, so the result is the same as without splitting.
        QTest::newRow("no delimiter") << "app..title" << true << "" << false;
        QTest::newRow("delimiter of two characters") << "app::title" << true << "::" << false;
        // Cut at '::' this gives app, an empty name and title. A lone colon is an ordinary
        // character with this delimiter, so app:title: in the next row is one name that merely
        // ends in a colon.
        QTest::newRow("empty between two-character delimiters") << "app::::title" << true << "::" << true;
        QTest::newRow("half a delimiter") << "app:title:" << true << "::" << false;
        QTest::newRow("delimiter at the end") << "app::" << true << "::" << true;
    }
    void unheldIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, split);
        QFETCH(QString, delimiter);
        QFETCH(bool, unheld);
        QCOMPARE(unheldId(id, split, delimiter), unheld);
    }

    // These are the codes that the path checks return. Code 10 has no row here; its text, about a
    // character that cannot be stored, appears in renameChecks.
    void validPathMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << 0 << "OK.";
        QTest::newRow("1") << 1 << "ID must not be empty.";
        QTest::newRow("2") << 2 << "ID must not contain '..'";
        QTest::newRow("3") << 3 << "ID is in conflict with an existing translation.";
        QTest::newRow("4") << 4 << "Invalid namespace (namespace must not contain *\"?<>|/\\:)";
        QTest::newRow("5") << 5 << "Namespace required (e.g. <namespace>:<id>)";
        QTest::newRow("6") << 6 << "A translation for this ID already exists.";
        QTest::newRow("7") << 7 << "ID is already part of another translation's ID.";
        QTest::newRow("8") << 8 << "ID must not start with '.'";
        QTest::newRow("9") << 9 << "ID must not end with '.'";
        QTest::newRow("11") << 11 << "A name must not contain '.': the translation files would read it as a new level";
        QTest::newRow("12") << 12
                            << "The translation files of this format hold no folders: the next open would read the "
                               "path as one name";
        QTest::newRow("13") << 13
                            << "A name must not start with '': the translation files hold their own data under such "
                               "names, and the next open would read no text there";
        QTest::newRow("14") << 14
                            << "A name must be an identifier (letters, digits and '_', starting with a letter): the "
                               "framework's tools make no message of another name";
        QTest::newRow("15") << 15 << "Internal error";
    }
    void validPathMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        // The '.' quoted in the texts is the ID delimiter of this default project.
        auto project = makeProject();
        QCOMPARE(isValidPathMessage(project.data(), PathCheck(code)), message);
    }

    // The ends are judged before doubled delimiters: '.a..b' breaks both rules and is reported for
    // its start, and a lone '.' for its ends. An empty delimiter switches the check off.
    void checkIdSeparators_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "."
                               << "a.b"
                               << "";
        QTest::newRow("delimiter only") << "."
                                        << "."
                                        << "ID may not start/end with '.': .";
        QTest::newRow("leading") << "."
                                 << ".a"
                                 << "ID may not start/end with '.': .a";
        QTest::newRow("trailing") << "."
                                  << "a."
                                  << "ID may not start/end with '.': a.";
        QTest::newRow("doubled") << "."
                                 << "a..b"
                                 << "ID may not contain two consecutive '.': a..b";
        QTest::newRow("leading and doubled") << "."
                                             << ".a..b"
                                             << "ID may not start/end with '.': .a..b";
        QTest::newRow("empty delimiter") << ""
                                         << "a.b"
                                         << "";
    }
    void checkIdSeparators()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, id);
        QFETCH(QString, text);
        auto loader = makeLoader(QStringLiteral("json"));
        // Set before the Project is built from the loader, so that the manipulator works with this
        // row's delimiter.
        loader->info.idDelimiter = delimiter;
        Project project(loader);
        const LexonError error = TreeManipulator(&project).checkIdSeparators(id);
        QCOMPARE(error.isSet(), !text.isEmpty());
        if (error.isSet()) {
            QCOMPARE(error.code(), LexonErrorCode::InvalidId);
            QCOMPARE(error.formattedMessage(), text);
        }
    }

    // The first ':' ends the package; in dir mode a second one ends the file. The rest is cut at
    // the format's delimiter with empty parts kept, so 'm:a..b' yields an empty segment that a
    // later path check can find. The flat gettext format keeps menu.file.open whole.
    void treePathFromId_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withoutPackage");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("nested") << "json" << 0 << "main:menu.file.open" << false
                                << QStringList{"main", "menu", "file", "open"};
        QTest::newRow("package only") << "json" << 0 << "main" << false << QStringList{"main"};
        QTest::newRow("package and colon") << "json" << 0 << "main:" << false << QStringList{"main", ""};
        QTest::newRow("empty package") << "json" << 0 << ":a.b" << false << QStringList{"", "a", "b"};
        QTest::newRow("flat format") << "gettext" << 0 << "main:menu.file.open" << false
                                     << QStringList{"main", "menu.file.open"};
        // Told that the ID carries no package, the method leaves the colon in place and cuts at
        // '.' alone, giving main:a, b and c.
        QTest::newRow("no package prefix") << "json" << 0 << "main:a.b.c" << true << QStringList{"main:a", "b", "c"};
        QTest::newRow("doubled delimiter") << "json" << 0 << "m:a..b" << false << QStringList{"m", "a", "", "b"};
        QTest::newRow("empty") << "json" << 0 << "" << false << QStringList{};
        QTest::newRow("dir: file only") << "json" << 1 << "main:common" << false << QStringList{"main", "common"};
        QTest::newRow("dir: file and id")
            << "json" << 1 << "main:common:a.b" << false << QStringList{"main", "common", "a", "b"};
        // With no second colon, dir mode reads the part after the package as a file name, so a.b
        // is not cut.
        QTest::newRow("dir: no namespace delimiter")
            << "json" << 1 << "main:a.b" << false << QStringList{"main", "a.b"};
    }
    void treePathFromId()
    {
        QFETCH(QString, framework);
        QFETCH(int, fileMode);
        QFETCH(QString, id);
        QFETCH(bool, withoutPackage);
        QFETCH(QStringList, path);
        auto project = makeProject(framework, FileMode(fileMode));
        TreeManipulator manipulator(project);
        QCOMPARE(manipulator.treePathFromId(id, withoutPackage), path);
        // The way back through translationIdForPath is tested for complete paths. Rows without a
        // package prefix, empty paths and paths with an empty segment are left out of the round
        // trip.
        if (!withoutPackage && !path.isEmpty() && !path.contains(QString()))
            QCOMPARE(manipulator.treePathFromId(project->translationIdForPath(path, FullId), false), path);
    }

    // A taken name gets the next free number after its own. Label tries 2 and 3, both in use, and
    // ends at 4; Label (2) goes on from 2 to the same result; Total (0) becomes Total (1). A free
    // name stays as it is.
    void makeNameUnique_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unique");
        QTest::addColumn<bool>("identifiers");
        QTest::newRow("taken") << "Label"
                               << "Label (4)" << false;
        QTest::newRow("numbered") << "Label (2)"
                                  << "Label (4)" << false;
        QTest::newRow("free") << "Other"
                              << "Other" << false;
        QTest::newRow("zero") << "Total (0)"
                              << "Total (1)" << false;
        // The number 99999999999 does not fit into 32 bits and is not counted on from: numbering
        // starts again at 1, and Label (1) is free.
        QTest::newRow("overflow") << "Label (99999999999)"
                                  << "Label (1)" << false;
        // Keys that must be identifiers get a number without blank or brackets.
        QTest::newRow("identifier taken") << "appTitle"
                                          << "appTitle3" << true;
        QTest::newRow("identifier numbered") << "appTitle2"
                                             << "appTitle3" << true;
        // The digits at the end are read as a number, so item9 goes on to item10.
        QTest::newRow("identifier ending in digits") << "item9"
                                                     << "item10" << true;
        QTest::newRow("identifier free") << "other"
                                         << "other" << true;
    }
    void makeNameUnique()
    {
        QFETCH(QString, name);
        QFETCH(QString, unique);
        QFETCH(bool, identifiers);
        const QSharedPointer<TestFileLoader> loader = makeLoader(QStringLiteral("json"));
        // This flag selects the numbering style: appTitle3 when keys must be identifiers, the form
        // with blank and brackets otherwise.
        loader->info.identifierKeys = identifiers;
        const QSharedPointer<Project> project(new Project(loader));
        addPackage(project.data(), "app");
        for (const char* n :
             {"Label", "Label (2)", "Label (3)", "Total (0)", "Label (99999999999)", "appTitle", "appTitle2", "item9"})
            addConceptAt(project.data(), {"app", n});
        // The node stands outside the tree, so naming it is no change to the project and must
        // leave no undo step, as the count below confirms.
        QSharedPointer<TreeNode> node(new ConceptNode(project.data()));
        node->nameProperty()->setValueWithoutUndo(name);
        const int commands = project->undoStack()->count();
        TreeManipulator(project).makeNameUnique(node, project->findFolder({"app"}));
        QCOMPARE(node->name(), unique);
        QCOMPARE(project->undoStack()->count(), commands);
    }

    void makeNameUniqueByMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unique");
        // A PO file holds a msgid and context once, whatever the plural: the number goes onto
        // the msgid, and a name is taken where its message is.
        QTest::newRow("plural") << "%d file | %d files"
                                << "%d file (2) | %d files";
        QTest::newRow("singular of a plural's msgid") << "%d file"
                                                      << "%d file (2)";
        // Hello is taken, and Hello (2) is the msgid of an existing plural, so the number goes up
        // to 3. The plural part is carried along unchanged.
        QTest::newRow("plural of a singular's msgid, next number taken by a plural") << "Hello | Hellos"
                                                                                     << "Hello (3) | Hellos";
        QTest::newRow("context") << "Close @menu"
                                 << "Close (2) @menu";
        // The context belongs to a message's identity: Close in toolbar is free although Close in
        // menu exists.
        QTest::newRow("other context") << "Close @toolbar"
                                       << "Close @toolbar";
        QTest::newRow("numbered plural") << "Hello (2) | Hellos"
                                         << "Hello (3) | Hellos";
    }
    void makeNameUniqueByMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, unique);
        const QSharedPointer<Project> project(new Project(makeLoader(QStringLiteral("gettext"))));
        addPackage(project.data(), "app");
        for (const char* n : {"%d file | %d files", "Hello", "Hello (2) | Hellos", "Close @menu"})
            addConceptAt(project.data(), {"app", n});
        QSharedPointer<TreeNode> node(new ConceptNode(project.data()));
        node->nameProperty()->setValueWithoutUndo(name);
        TreeManipulator manipulator(project);
        // This overload works on a set that the caller collects once. makeNameUnique adds the
        // chosen name to it, which keeps several new nodes apart although none of them is in the
        // tree yet.
        QSet<QString> taken = manipulator.takenNames(project->findFolder({"app"}));
        manipulator.makeNameUnique(node, taken);
        QCOMPARE(node->name(), unique);
        // The name and its message are taken from now on: a second node of it gets the next number.
        QSharedPointer<TreeNode> second(new ConceptNode(project.data()));
        second->nameProperty()->setValueWithoutUndo(name);
        manipulator.makeNameUnique(second, taken);
        QVERIFY(second->name() != node->name());
        // Different names are not enough, since they could differ in the plural alone and still be
        // one message: the msgid or the context must differ.
        QVERIFY(splitCompositeName(second->name()).id != splitCompositeName(node->name()).id
                || splitCompositeName(second->name()).context != splitCompositeName(node->name()).context);
    }

    // The folders menu and file are made on the way, and open gets a translation for de and for
    // en. Together this is one step, so undo takes the folders away along with the ID and redo
    // brings them back.
    void addConceptCreatesFoldersInOneStep()
    {
        auto project = makeProject();
        addLanguage(project.data(), "de");
        addLanguage(project.data(), "en");
        addPackage(project.data(), "app");
        const QStringList before = dump(project.data());
        const auto [conceptNode, error] = TreeManipulator(project).addConcept({"app", "menu", "file", "open"});
        QVERIFY(!error.isSet());
        QVERIFY(conceptNode);
        QCOMPARE(conceptNode->treePath(), (QStringList{"app", "menu", "file", "open"}));
        QCOMPARE(conceptNode->translationLanguages(), (QStringList{"de", "en"}));
        const QStringList after{"app/", "app/menu/", "app/menu/file/", "app/menu/file/open"};
        QCOMPARE(dump(project.data()), after);
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("add translation id"));
        project->undoStack()->undo();
        QCOMPARE(dump(project.data()), before);
        project->undoStack()->redo();
        QCOMPARE(dump(project.data()), after);
    }

    // Here code is a LexonErrorCode as a number, not the PathCheck of the earlier tables. The
    // texts quote an ID without its package, so the path app, menu, open appears as menu.open.
    void addConceptFailures_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid") << QStringList{"app", "a", ""} << 6
                                 << "Invalid translation ID: 'a.' (ID must not end with '.')";
        QTest::newRow("folder exists") << QStringList{"app", "menu"} << 2
                                       << "Failed to create translation 'menu': There are already other translation "
                                          "IDs starting with 'menu.*'";
        QTest::newRow("id exists") << QStringList{"app", "menu", "open"} << 15
                                   << "Translation ID 'menu.open' already exists";
        QTest::newRow("no package") << QStringList{"nope", "x", "y"} << 4 << "Package nope not found";
        // An ID cannot hold others, so nothing fits below title; the text names both the wanted ID
        // and the one in its way.
        QTest::newRow("concept on the way") << QStringList{"app", "title", "x", "y"} << 2
                                            << "Failed to create translation 'title.x.y': There is already "
                                               "a translation ID 'title'.";
    }
    void addConceptFailures()
    {
        QFETCH(QStringList, path);
        QFETCH(int, code);
        QFETCH(QString, text);
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "menu", "open"});
        addConceptAt(project.data(), {"app", "title"});
        const QStringList before = dump(project.data());
        const auto [conceptNode, error] = TreeManipulator(project).addConcept(path);
        QVERIFY(!conceptNode);
        QCOMPARE(int(error.code()), code);
        QCOMPARE(error.formattedMessage(), text);
        // Nothing stays behind: no folders created on the way, no step on the stack.
        QCOMPARE(dump(project.data()), before);
        QCOMPARE(project->undoStack()->count(), 0);
        // Inside a caller's macro, which cannot be partly undone, nothing is created either.
        {
            // For this to hold, addConcept has to find the obstacle before it makes the first
            // folder; for title.x.y that means looking along the whole path first.
            GUndoMacroGuard outer(project->undoStack(), QStringLiteral("outer"));
            QVERIFY(!TreeManipulator(project).addConcept(path).first);
            QCOMPARE(dump(project.data()), before);
        }
    }

    // gettext knows a message by its msgid and context alone, and a PO file holds it once: a
    // name whose message another ID has is refused, added or given by a rename.
    void messageTakenRefusesAddAndRename_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("holder"); // the ID with that message; empty: the name is free
        QTest::newRow("singular beside a plural") << "gettext"
                                                  << "%d file"
                                                  << "%d file | %d files";
        QTest::newRow("plural beside a singular") << "gettext"
                                                  << "Hello | Hellos"
                                                  << "Hello";
        QTest::newRow("another plural of a plural") << "gettext"
                                                    << "%d file | %d filez"
                                                    << "%d file | %d files";
        QTest::newRow("plural beside a singular, in a context") << "gettext"
                                                                << "Close | Closes @menu"
                                                                << "Close @menu";
        QTest::newRow("another context") << "gettext"
                                         << "Close @toolbar"
                                         << "";
        QTest::newRow("no context beside a context") << "gettext"
                                                     << "Close"
                                                     << "";
        QTest::newRow("a context beside none") << "gettext"
                                               << "Hello | Hellos @greeting"
                                               << "";
        // In json the bar is plain text, so 'Hello | Hellos' and Hello are two unrelated names.
        QTest::newRow("names that hold no message") << "json"
                                                    << "Hello | Hellos"
                                                    << "";
    }
    void messageTakenRefusesAddAndRename()
    {
        QFETCH(QString, framework);
        QFETCH(QString, name);
        QFETCH(QString, holder);
        const QSharedPointer<Project> project(new Project(makeLoader(framework)));
        addPackage(project.data(), "app");
        for (const char* n : {"%d file | %d files", "Hello", "Close @menu", "World"})
            addConceptAt(project.data(), {"app", n});
        const QStringList before = dump(project.data());
        const QString message = QStringLiteral("Translation ID '%1' already exists with the msgid and context of '%2'");
        {
            const auto [added, error] = TreeManipulator(project).findOrAddConcept({"app", name});
            QCOMPARE(error.isSet() ? error.formattedMessage() : QString(),
                     holder.isEmpty() ? QString() : message.arg(holder, name));
            QCOMPARE(added != nullptr, holder.isEmpty());
            QCOMPARE(int(error.code()), holder.isEmpty() ? 0 : 15);
            // The rename below must start from the same tree, so a successful add is taken back
            // first.
            if (added)
                project->undoStack()->undo();
            QCOMPARE(dump(project.data()), before);
        }
        const LexonError error = TreeManipulator(project).rename({"app", "World"}, name);
        QCOMPARE(error.isSet() ? error.formattedMessage() : QString(),
                 holder.isEmpty() ? QString() : message.arg(holder, name));
        QCOMPARE(project->findNode({"app", name}) != nullptr, holder.isEmpty());
        // An empty stack is expected for refused names alone, as a free name has been given and
        // left its step. A rename reports the clash with code 3, where the add above reports 15.
        if (!holder.isEmpty()) {
            QCOMPARE(int(error.code()), 3);
            QCOMPARE(project->undoStack()->count(), 0);
        }
    }

    void renameKeepsItsOwnMessage()
    {
        // A new plural of the same msgid leaves the message with the ID that had it.
        const QSharedPointer<Project> project(new Project(makeLoader(QStringLiteral("gettext"))));
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "%d file | %d files"});
        // The search for another ID with this msgid has to pass over the renamed node itself;
        // otherwise the change from files to filez would be refused because of the node's own old
        // name.
        const LexonError error = TreeManipulator(project).rename({"app", "%d file | %d files"}, "%d file | %d filez");
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        QVERIFY(project->findNode({"app", "%d file | %d filez"}));
    }

    // The lookup comes before the add: an ID that exists is returned as the same node, with no
    // error and no undo step.
    void findOrAddConceptFindsWithoutChange()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        ConceptNode* existing = addConceptAt(project.data(), {"app", "title"});
        const auto [conceptNode, error] = TreeManipulator(project).findOrAddConcept({"app", "title"});
        QCOMPARE(conceptNode, existing);
        QVERIFY(!error.isSet());
        QCOMPARE(project->undoStack()->count(), 0);
    }

    // The second argument decides what becomes of folders that the removal empties. With false, a
    // and a/b stay behind; with true they go as well, b first and then a, up to but not including
    // the package.
    void removeNodeRemovesEmptyFolders()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "a", "b", "x"});
        addConceptAt(project.data(), {"app", "keep"});
        TreeManipulator manipulator(project);
        {
            GUndoMacroGuard guard(project->undoStack(), "remove translation id");
            manipulator.removeNodeAtPath({"app", "a", "b", "x"}, false);
        }
        QCOMPARE(dump(project.data()), (QStringList{"app/", "app/a/", "app/a/b/", "app/keep"}));
        // One undo is enough here, and again below for two IDs with their folders, because the
        // guard bundles the steps of its scope into one macro.
        project->undoStack()->undo();
        {
            GUndoMacroGuard guard(project->undoStack(), "remove translation id");
            manipulator.removeNodeAtPath({"app", "a", "b", "x"}, true);
            manipulator.removeNodeAtPath({"app", "keep"}, true);
        }
        // The package stays even when it is empty.
        QCOMPARE(dump(project.data()), (QStringList{"app/"}));
        project->undoStack()->undo();
        QCOMPARE(dump(project.data()), (QStringList{"app/", "app/a/", "app/a/b/", "app/a/b/x", "app/keep"}));
    }

    // Nodes below a renamed folder carry its name in their tree paths, so renaming b to d has to
    // bring x and y along within the same step. The folder then comes after c, where its new name
    // sorts.
    void renameFolderUpdatesPaths()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "b", "x", "y"});
        addConceptAt(project.data(), {"app", "c"});
        const QStringList before = dump(project.data());
        const LexonError error = TreeManipulator(project).rename({"app", "b"}, "d");
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        QCOMPARE(dump(project.data()), (QStringList{"app/", "app/c", "app/d/", "app/d/x/", "app/d/x/y"}));
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("rename id"));
        project->undoStack()->undo();
        QCOMPARE(dump(project.data()), before);
        project->undoStack()->redo();
        QCOMPARE(dump(project.data()), (QStringList{"app/", "app/c", "app/d/", "app/d/x/", "app/d/x/y"}));
    }

    // The message depends on both sides of the clash: an ID in the way, a folder in the way of an
    // ID and a folder in the way of a folder are worded differently, though the code is 3 for
    // these three.
    void renameChecks_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << QStringList{"app", "title"} << "  " << 6 << "Name must not be empty!";
        QTest::newRow("delimiter") << QStringList{"app", "title"} << "a.b" << 6 << "Name may not contain '.' !";
        QTest::newRow("conceptNode exists")
            << QStringList{"app", "menu"} << "title" << 3 << "A translation ID with this name already exists!";
        QTest::newRow("folder for conceptNode")
            << QStringList{"app", "title"} << "menu" << 3 << "A translation ID starting with this name already exists!";
        QTest::newRow("folder for folder")
            << QStringList{"app", "other"} << "menu" << 3 << "A folder with this name already exists!";
        // Names are compared with their case, so Title does not clash with title.
        QTest::newRow("case differs") << QStringList{"app", "title"} << "Title" << 0 << "";
        // A name is checked by the rules of every path, the project file's among them.
        const QString unstorable = QStringLiteral("bad") + QChar(0xD800);
        QTest::newRow("unstorable character")
            << QStringList{"app", "title"} << unstorable << 6
            << QStringLiteral("Invalid name '%1': ID holds a character that the project file cannot store, such as an "
                              "unpaired surrogate")
                   .arg(unstorable);
    }

    // The rules of names hold in one place: what a load's path check and the check for the
    // files say of a name is one answer, with one reason.
    void nameRulesAnswerOnce_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("blank first") << 0 << QStringList{"app", " ", "a"} << 8;
        QTest::newRow("blank inside") << 0 << QStringList{"app", "a", "", "b"} << 2;
        QTest::newRow("blank last") << 0 << QStringList{"app", "a", " "} << 9;
        // U+DC00 is the second half of a surrogate pair standing alone, so it encodes no
        // character.
        QTest::newRow("unstorable") << 0 << QStringList{"app", QStringLiteral("a") + QChar(0xDC00)} << 10;
        QTest::newRow("blank namespace, dir mode") << 1 << QStringList{"app", " ", "a"} << 5;
        QTest::newRow("slash in namespace, dir mode") << 1 << QStringList{"app", "a/b", "x"} << 4;
        // In dir mode the segment after the file is the first one of the ID, so a blank there is a
        // bad start (8), while a blank file is a missing namespace (5).
        QTest::newRow("blank first key, dir mode") << 1 << QStringList{"app", "ns", " ", "x"} << 8;
        QTest::newRow("fine") << 0 << QStringList{"app", "new", "x"} << 0;
    }
    void nameRulesAnswerOnce()
    {
        QFETCH(int, fileMode);
        QFETCH(QStringList, path);
        QFETCH(int, code);
        // The package holds no nodes, so codes 3, 6 and 7, which need an existing ID or folder,
        // cannot come up and validatePath can be compared directly with the two name checks.
        auto project = makeProject(QStringLiteral("json"), FileMode(fileMode));
        addPackage(project.data(), "app");
        QCOMPARE(int(checkNames(project.data(), path)), code);
        QCOMPARE(int(project->validatePath(path)), code);
        QCOMPARE(int(checkNamesForFiles(project.data(), path, false)), code);
    }
    // The rows come from renameChecks_data further up; Qt Test joins the two methods by name, not
    // by position.
    void renameChecks()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, newName);
        QFETCH(int, code);
        QFETCH(QString, message);
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "title"});
        addConceptAt(project.data(), {"app", "menu", "open"});
        addConceptAt(project.data(), {"app", "other", "x"});
        const LexonError error = TreeManipulator(project).rename(path, newName);
        QCOMPARE(int(error.code()), code);
        if (code) {
            QCOMPARE(error.formattedMessage(), message);
            // A refused rename must not leave a step, not even an empty macro.
            QCOMPARE(project->undoStack()->count(), 0);
        }
    }

    // Flattening joins the segments below the package with the delimiter, so menu, file, open
    // becomes menu.file.open, and drops the folders. Building cuts the names at the delimiter and
    // makes the folders again.
    void flattenAndBuildRoundTrip()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "menu", "file", "open"});
        addConceptAt(project.data(), {"app", "menu", "file", "close"});
        addConceptAt(project.data(), {"app", "title"});
        const QStringList tree = dump(project.data());
        TreeManipulator manipulator(project);
        QVERIFY(!manipulator.flattenTree().isSet());
        const QStringList flat{"app/", "app/menu.file.close", "app/menu.file.open", "app/title"};
        QCOMPARE(dump(project.data()), flat);
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("flatten tree"));
        project->undoStack()->undo();
        QCOMPARE(dump(project.data()), tree);
        project->undoStack()->redo();
        QCOMPARE(dump(project.data()), flat);

        // Building starts from a flat tree with well-formed names, which this check confirms
        // without changing anything. The build is a step of its own, so the undo at the end
        // returns to the flat tree and not to the first one.
        QVERIFY(!manipulator.checkTreeBuildable().isSet());
        const LexonError built = manipulator.buildTree();
        QVERIFY2(!built.isSet(), qPrintable(built.text()));
        QCOMPARE(dump(project.data()), tree);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("build tree"));
        project->undoStack()->undo();
        QCOMPARE(dump(project.data()), flat);
    }

    // The ID b in folder a would become a.b, a name the package already has. The refusal has to
    // come before a node is moved, as tree and stack must stay as they were.
    void flattenRefusesCollidingNames()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "a", "b"});
        addConceptAt(project.data(), {"app", "a.b"});
        const QStringList tree = dump(project.data());
        const LexonError error = TreeManipulator(project).flattenTree();
        QCOMPARE(error.code(), LexonErrorCode::InvalidId);
        QVERIFY2(error.text().contains(QStringLiteral("  - app:a.b")), qPrintable(error.text()));
        QCOMPARE(dump(project.data()), tree);
        QCOMPARE(project->undoStack()->count(), 0);
    }

    // Cut at the delimiter, menu.open needs a folder menu, but menu is already an ID. The text
    // lists the pair as the ID and the pattern of the IDs below it.
    void buildRefusesConflicts()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), {"app", "menu"});
        addConceptAt(project.data(), {"app", "menu.open"});
        const QStringList flat = dump(project.data());
        const LexonError error = TreeManipulator(project).buildTree();
        QCOMPARE(error.code(), LexonErrorCode::InvalidId);
        QCOMPARE(error.formattedMessage(), QStringLiteral("Conflicting translation IDs:\n\n  - app:menu / app:menu.*"));
        QCOMPARE(dump(project.data()), flat);
        QCOMPARE(project->undoStack()->count(), 0);
    }

    // Names that would yield an empty segment are refused with code 2. A folder in the package
    // means that the tree is not flat to begin with, which has a code of its own, 16, and names
    // the ID found inside.
    void checkTreeBuildable_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("doubled") << QStringList{"app", "a..b"} << 2 << "ID may not contain two consecutive '.': a..b";
        QTest::newRow("trailing") << QStringList{"app", "a."} << 2 << "ID may not start/end with '.': a.";
        QTest::newRow("leading") << QStringList{"app", ".a"} << 2 << "ID may not contain two consecutive '.': .a";
        QTest::newRow("not flat") << QStringList{"app", "f", "x"} << 16 << "Invalid ID found: app:f.x";
    }
    void checkTreeBuildable()
    {
        QFETCH(QStringList, path);
        QFETCH(int, code);
        QFETCH(QString, message);
        auto project = makeProject();
        addPackage(project.data(), "app");
        addConceptAt(project.data(), path);
        const LexonError error = TreeManipulator(project).checkTreeBuildable();
        QCOMPARE(int(error.code()), code);
        QCOMPARE(error.formattedMessage(), message);
    }

    // The same path listed twice is one ID and not a conflict. A conflict takes a path that is the
    // beginning of a longer one, as menu is of menu.open.
    void findIdConflictsEmpty()
    {
        auto project = makeProject();
        TreeManipulator manipulator(project);
        QVERIFY(manipulator.findIdConflicts({}).isEmpty());
        QVERIFY(manipulator.findIdConflicts({{"a"}, {"b"}, {"a"}}).isEmpty());
    }

    // In dir mode the node below the package is a file and has to survive, so names are joined
    // from below it: menu.open inside common, not common.menu.open.
    void flattenPerFile()
    {
        auto project = makeProject(QStringLiteral("json"), FileMode::LanguageDir);
        addPackage(project.data(), "app");
        addNode<FileNode>(project.data(), {"app", "common"});
        addConceptAt(project.data(), {"app", "common", "menu", "open"});
        QVERIFY(!TreeManipulator(project).flattenTree().isSet());
        QCOMPARE(dump(project.data()), (QStringList{"app/", "app/common/", "app/common/menu.open"}));
    }

    // The kind of node made depends on its depth: in dir mode the one right below the package
    // becomes a file, the next one a folder. A path that exists in full is returned as it stands
    // without a new step, and so is the package alone.
    void createFolderPathPerFile()
    {
        auto project = makeProject(QStringLiteral("json"), FileMode::LanguageDir);
        addPackage(project.data(), "app");
        const FolderPathResult result = createFolderPath(project.data(), {"app", "common", "menu"}, "x");
        QVERIFY(result.folder);
        QVERIFY(project->findNode({"app", "common"})->isFile());
        QVERIFY(!project->findNode({"app", "common", "menu"})->isFile());
        const int commands = project->undoStack()->count();
        QCOMPARE(createFolderPath(project.data(), {"app", "common", "menu"}, "x").folder, result.folder);
        QCOMPARE(project->undoStack()->count(), commands);
        QCOMPARE(createFolderPath(project.data(), {"app"}, "x").folder, project->findFolder({"app"}));
    }

    void updateTreePathsBelowRenamedNode()
    {
        auto project = makeProject();
        addPackage(project.data(), "pkg");
        FolderNode* a = addNode<FolderNode>(project.data(), {"pkg", "x"});
        a = addNode<FolderNode>(project.data(), {"pkg", "x", "a"});
        addConceptAt(project.data(), {"pkg", "x", "a", "c"});
        // The name changes without undo, and the tree paths follow in the next call, for the
        // folder and for c below it. The step on the stack therefore belongs to the paths, and
        // undoing it gives c its path through a again.
        a->nameProperty()->setValueWithoutUndo(QStringLiteral("b"));
        a->updateTreePathsUndoable(project.data());
        QCOMPARE(a->treePath(), (QStringList{"pkg", "x", "b"}));
        QCOMPARE(a->children()->at(0)->treePath(), (QStringList{"pkg", "x", "b", "c"}));
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("update full name"));
        project->undoStack()->undo();
        QCOMPARE(a->children()->at(0)->treePath(), (QStringList{"pkg", "x", "a", "c"}));
    }

    // Passing nullptr covers the whole project. The ID items has German merely as the plural form
    // one, which does not stand in for a plain translation, so a second German entry is added and
    // the size is 2.
    void translationsPerLanguage()
    {
        auto project = makeProject();
        addLanguage(project.data(), "de");
        addLanguage(project.data(), "en");
        addPackage(project.data(), "app");
        ConceptNode* plural = addConceptAt(project.data(), {"app", "menu", "items"});
        ConceptNode* plain = addConceptAt(project.data(), {"app", "title"});
        auto* one = new Translation(project.data());
        one->languageProperty()->setValueWithoutUndo(QStringLiteral("de"));
        one->pluralFormProperty()->setValueWithoutUndo(QStringLiteral("one"));
        appendWithoutUndo(plural->translations(), one);
        createEmptyTranslations(project.data(), nullptr);
        QCOMPARE(plural->translationsForLanguage(QStringLiteral("de")).size(), 2);
        QCOMPARE(plain->translationLanguages(), (QStringList{"de", "en"}));
        // With no language missing, a second run must not push a step, not even an empty one.
        const int commands = project->undoStack()->count();
        createEmptyTranslations(project.data(), plain);
        QCOMPARE(project->undoStack()->count(), commands);

        // Removal goes by language alone: the plural form and the plain German entry of items both
        // disappear.
        TreeManipulator(project).removeTranslationsForLanguage(QStringLiteral("de"));
        QVERIFY(plural->translationsForLanguage(QStringLiteral("de")).isEmpty());
        QCOMPARE(plural->translationLanguages(), QStringList{"en"});
        QCOMPARE(plain->translationLanguages(), QStringList{"en"});
    }

    void emptyTranslationsForListedLanguages()
    {
        // Codes in any order, one listed twice: each missing language once per ID, in the
        // list's language order; a language an ID has (a plural form only counts for one
        // language) is left alone.
        auto project = makeProject();
        addPackage(project.data(), "app");
        ConceptNode* plural = addConceptAt(project.data(), {"app", "items"});
        ConceptNode* plain = addConceptAt(project.data(), {"app", "title"});
        auto* one = new Translation(project.data());
        one->languageProperty()->setValueWithoutUndo(QStringLiteral("de"));
        one->pluralFormProperty()->setValueWithoutUndo(QStringLiteral("one"));
        appendWithoutUndo(plural->translations(), one);
        auto* fr = new Translation(project.data());
        fr->languageProperty()->setValueWithoutUndo(QStringLiteral("fr"));
        appendWithoutUndo(plain->translations(), fr);
        // For items, German ends with two entries, the form one and a new plain one. For title the
        // French object already there is kept, as the pointer comparison below shows, and de and
        // it are sorted in around it.
        CreateEmptyTranslationsVisitor(project.data(), {"fr", "de", "fr", "it"}, nullptr).run();
        QCOMPARE(plural->translationLanguages(), (QStringList{"de", "fr", "it"}));
        QCOMPARE(plural->translationsForLanguage(QStringLiteral("de")).size(), 2);
        QCOMPARE(plural->translationsForLanguage(QStringLiteral("fr")).size(), 1);
        QCOMPARE(plain->translationLanguages(), (QStringList{"de", "fr", "it"}));
        QCOMPARE(plain->translationsForLanguage(QStringLiteral("fr")).size(), 1);
        QCOMPARE(plain->findTranslation(QStringLiteral("fr"), QString()), fr);
        // Five new translations, three for items and two for title, share this one step, so a
        // single undo removes them and leaves the two set up by hand.
        QCOMPARE(project->undoStack()->count(), 1);
        project->undoStack()->undo();
        QCOMPARE(plural->translationLanguages(), QStringList{"de"});
        QCOMPARE(plain->translationLanguages(), QStringList{"fr"});
    }

    void emptyTranslationsReachEveryId_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("start");
        // Nodes by tree path: a trailing "/" makes a folder, a trailing "!" a file, anything
        // else an ID (its folders made on the way); start: the node the walk starts at.
        QTest::newRow("IDs of a package") << QStringList{"app/a", "app/b", "app/c"} << QString();
        QTest::newRow("nested folders") << QStringList{"app/a/b/c", "app/a/d", "app/e", "app/f/g/h/i"} << QString();
        QTest::newRow("empty folders among IDs")
            << QStringList{"app/x/", "app/a", "app/y/", "app/y/z/", "app/b"} << QString();
        QTest::newRow("files") << QStringList{"app/common!", "app/common/a", "app/main!", "app/main/m/b", "app/c"}
                               << QString();
        QTest::newRow("from a folder") << QStringList{"app/a/b", "app/a/c/d", "app/e"} << QStringLiteral("app/a");
        QTest::newRow("from an ID") << QStringList{"app/a/b", "app/a/c"} << QStringLiteral("app/a/b");
    }

    void emptyTranslationsReachEveryId()
    {
        // Every ID below the start gets the language's empty translation, once: the IDs the
        // model's own walk of the tree reaches.
        QFETCH(QStringList, nodes);
        QFETCH(QString, start);
        // The mode with files serves all rows, because one of them puts file nodes below the
        // package.
        auto project = makeProject(QStringLiteral("json"), FileMode::LanguageDir);
        addPackage(project.data(), "app");
        addPackage(project.data(), "other");
        // An ID outside app: it must be reached when the walk starts at the root and left alone
        // when the start lies inside app.
        addConceptAt(project.data(), {"other", "o"});
        for (const QString& node : nodes) {
            QStringList path = node.split(QLatin1Char('/'));
            if (node.endsWith(QLatin1Char('/'))) {
                // Splitting at '/' leaves an empty last part after the trailing slash, which is no
                // name.
                path.removeLast();
                addNode<FolderNode>(project.data(), path);
            } else if (node.endsWith(QLatin1Char('!'))) {
                // The mark belongs to the row's notation and must not end up in the file's name.
                path.last().chop(1);
                addNode<FileNode>(project.data(), path);
            } else {
                // Every other ID has translations of languages on both sides of the new one.
                ConceptNode* id = addConceptAt(project.data(), path);
                for (const char* code : {"en", "fr", "cs"}) {
                    // Chosen by position in the row: entries 0, 2 and 4 stay without translations,
                    // 1 and 3 get en, fr and cs. The new de then has to land between cs and en,
                    // not simply at the end.
                    if (nodes.indexOf(node) % 2 == 0)
                        break;
                    auto* translation = new Translation(project.data());
                    translation->languageProperty()->setValueWithoutUndo(QString::fromLatin1(code));
                    appendWithoutUndo(id->translations(), translation);
                }
            }
        }
        TreeNode* from = start.isEmpty() ? nullptr : project->findNode(start.split(QLatin1Char('/')));
        QVERIFY(start.isEmpty() || from);
        // A visitor of the test's own, driven by accept, gives the expected IDs without using the
        // function under test.
        struct Ids : LexonPropertyVisitor
        {
            QList<ConceptNode*> found;
            void visitConceptNode(ConceptNode* node) override { found.append(node); }
        } walk;
        (from ? from : project->folderNode())->accept(&walk);
        QVERIFY(!walk.found.isEmpty());
        QVERIFY(createEmptyTranslationsForLanguage(project.data(), QStringLiteral("de"), from));
        QStringList reached;
        for (ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
            const int count = id->translationsForLanguage(QStringLiteral("de")).size();
            // Compared for the whole project: an ID outside the start that got a translation fails
            // just as one inside that got none or two.
            QCOMPARE(count, walk.found.contains(id) ? 1 : 0);
            // In the order of their languages, where the list sorts them.
            QStringList languages;
            for (int i = 0; i < id->translations()->count(); ++i)
                languages.append(id->translations()->at(i)->language());
            QStringList sorted = languages;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(languages, sorted);
            if (count)
                reached.append(id->treePath().join(QLatin1Char('/')));
        }
        // Covers the gap the loop leaves: an ID that the walk found but CollectNodesVisitor did
        // not would have gone unchecked.
        QCOMPARE(reached.size(), walk.found.size());
    }

    // Folder a holds just b, and b holds nothing, so a becomes empty when b is gone: children must
    // be dealt with before their parent. The file common and the package empty stay although they
    // hold nothing, and keep stays because of x.
    void removeEmptyFoldersBottomUp()
    {
        auto project = makeProject(QStringLiteral("json"), FileMode::LanguageDir);
        addPackage(project.data(), "app");
        addPackage(project.data(), "empty");
        addNode<FileNode>(project.data(), {"app", "common"});
        addNode<FileNode>(project.data(), {"app", "main"});
        addNode<FolderNode>(project.data(), {"app", "main", "a"});
        addNode<FolderNode>(project.data(), {"app", "main", "a", "b"});
        addConceptAt(project.data(), {"app", "main", "keep", "x"});
        project->removeEmptyFolders();
        QCOMPARE(dump(project.data()),
                 (QStringList{"app/", "app/common/", "app/main/", "app/main/keep/", "app/main/keep/x", "empty/"}));
    }

    // The three folders are the root, app and menu, with the root first although dump does not
    // list it. With the two IDs this makes five nodes.
    void collectNodesInPreOrder()
    {
        auto project = makeProject();
        addPackage(project.data(), "app");
        ConceptNode* open = addConceptAt(project.data(), {"app", "menu", "open"});
        addConceptAt(project.data(), {"app", "title"});
        CollectNodesVisitor all(project->folderNode());
        QCOMPARE(all.folderNodes().size(), 3);
        QCOMPARE(all.folderNodes().first(), project->folderNode());
        QCOMPARE(all.conceptTreePaths(), (QList<QStringList>{{"app", "menu", "open"}, {"app", "title"}}));
        QCOMPARE(all.nodes().size(), 5);
        // Started at an ID, the visitor collects that node and nothing around it.
        CollectNodesVisitor one(open);
        QVERIFY(one.folderNodes().isEmpty());
        QCOMPARE(one.nodes(), QList<TreeNode*>{open});
    }
};

QTEST_GUILESS_MAIN(tst_TreeEditing)
#include "tst_treeediting.moc"
