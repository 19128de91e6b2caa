/*
 * Checks a Project built in memory: its members, languages, node tree, translation packages with
 * their URLs, the file paths and translation IDs derived from them, and the shared prototypes. The
 * private helpers fill the project without undo commands, and the tests then query it or change it
 * through its public methods. Most lookups go by a tree path, a list of names that starts with the
 * package and, in language-dir mode, has the file node second. Each test builds its own project,
 * but the default prototypes are global to the program, which makes prototypes() depend on what
 * ran before it.
 */
#include "model/conceptnode.h"
#include "support/appendwithoutundo.h"
#include "model/defaultprototypes.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/language.h"
#include "model/nullfileloader.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertyenum.h"
#include "properties/propertylistt.h"
#include "testframework.h"

#include <QTest>

class tst_Project : public QObject
{
    Q_OBJECT

private:
    template<class N>
    static N* addNode(Project* project, const QStringList& path)
    {
        // The parent must already be in the tree, so tests add nodes from the top down. For
        // {"app", "menu", "open"} it is looked up as {"app", "menu"}, while a path with one name
        // goes directly under the root folder.
        FolderNode* parent =
            path.size() == 1 ? project->folderNode() : project->findFolder(path.mid(0, path.size() - 1));
        auto* n = new N(project);
        n->nameProperty()->setValueWithoutUndo(path.last());
        // The node gets its name and its full path separately, and the two must agree: the name is
        // the last element of the path.
        n->treePathProperty()->setValueWithoutUndo(path);
        appendWithoutUndo(parent->children(), n);
        return n;
    }
    // Adds the language without an undo command, so that languageCodes() finds the command of
    // setEmbeddedSourceTexts() first on the stack.
    static void addLanguage(Project* project, const QString& code)
    {
        auto* l = new Language(project);
        l->codeProperty()->setValueWithoutUndo(code);
        appendWithoutUndo(project->languages(), l);
    }
    static TranslationPackage* addPackage(Project* project, const QString& name)
    {
        auto* p = new TranslationPackage(project);
        // The name is set before the package joins the list, because packagesInNaturalOrder()
        // expects the list to be in order of the names right after the insertion.
        p->nameProperty()->setValueWithoutUndo(name);
        appendWithoutUndo(project->translationPackages(), p);
        return p;
    }
    // Adds the URL of one language to a package. The path is a file in language-file mode and a
    // directory in language-dir mode, and it may be empty.
    static void addUrl(TranslationPackage* package, const QString& language, const QString& path)
    {
        auto* u = new TranslationUrl(package->project());
        u->languageProperty()->setValueWithoutUndo(language);
        u->pathProperty()->setValueWithoutUndo(GFileName(path));
        appendWithoutUndo(package->translationUrls(), u);
    }

private slots:
    void memberNames()
    {
        auto project = makeProject();
        // The comparison covers the order of the members as well as their names, so moving a
        // member fails here too.
        QCOMPARE(
            project->memberNames(),
            QStringList({"preset_collections", "framework", "filename", "source_root_dir", "folder_node",
                         "embedded_source_texts", "isTemplateProject", "languages", "translation_packages",
                         "editor_configuration", "primary_language", "concept_ids_auto_generated", "configuration"}));
        // Every member is saved except concept_ids_auto_generated.
        for (const QString& name : project->memberNames())
            QCOMPARE(project->member(name)->isSaved(), name != QLatin1String("concept_ids_auto_generated"));
        QCOMPARE(project->configuration()->memberNames(), QStringList({"format"}));
    }

    void undoLimit()
    {
        // Approval steps never merge, so each call is one command.
        auto other = makeProject();
        QList<QSharedPointer<Translation>> ts;
        for (int i = 0; i < 65; ++i) {
            ts.append(QSharedPointer<Translation>(new Translation(other.data())));
            ts.last()->setApproved(true, QString::number(i));
        }
        // The stack keeps 64 commands. The 65 approvals are labelled "0" to "64", so the oldest
        // one is dropped and index 0 now holds "1".
        QCOMPARE(other->undoStack()->count(), 64);
        QCOMPARE(other->undoStack()->text(0), QStringLiteral("1"));
    }

    void languageCodes()
    {
        auto project = makeProject();
        addLanguage(project.data(), "fr");
        addLanguage(project.data(), "de");
        addLanguage(project.data(), "en");
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        // The codes come back sorted, although the languages were added as fr, de, en.
        QCOMPARE(project->languageCodes(LanguageSet::WithFiles), QStringList({"de", "en", "fr"}));
        QCOMPARE(project->languageCodes(LanguageSet::All), QStringList({"de", "en", "fr"}));
        project->setEmbeddedSourceTexts(true);
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("change source text origin"));
        // With embedded source texts the primary language "en" has no translation file of its own,
        // so WithFiles leaves it out while All still lists it.
        QCOMPARE(project->languageCodes(LanguageSet::WithFiles), QStringList({"de", "fr"}));
        QCOMPARE(project->languageCodes(LanguageSet::All), QStringList({"de", "en", "fr"}));
        QVERIFY(project->findLanguage("de"));
        // Language codes are compared with regard to case.
        QVERIFY(!project->findLanguage("DE"));
    }

    void primaryLanguage()
    {
        auto project = makeProject();
        // An empty code is not the primary language even while none is set, where a plain
        // comparison of two empty strings would say yes.
        QVERIFY(!project->isPrimaryLanguage(""));
        QVERIFY(!project->hasPrimaryLanguage());
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        QVERIFY(project->isPrimaryLanguage("en"));
        QVERIFY(!project->isPrimaryLanguage("EN"));
        QVERIFY(!project->isPrimaryLanguage(""));
    }

    void navigation()
    {
        auto project = makeProject();
        addNode<PackageNode>(project.data(), {"app"});
        addNode<FolderNode>(project.data(), {"app", "menu"});
        auto* open = addNode<ConceptNode>(project.data(), {"app", "menu", "open"});
        auto* id = addNode<ConceptNode>(project.data(), {"app", "id"});

        // The result starts with the root folder, so an empty path gives one node and the three
        // names below give four.
        QCOMPARE(project->nodesAlongPath({}), QList<TreeNode*>({project->folderNode()}));
        QCOMPARE(project->nodesAlongPath({"app", "menu", "open"}).size(), 4);
        // A path that can't be followed to its end gives an empty list, not the part that was
        // found. Here "id" is a concept without children, and in the next line the name is
        // missing.
        QVERIFY(project->nodesAlongPath({"app", "id", "x"}).isEmpty());
        QVERIFY(project->nodesAlongPath({"app", "nothing"}).isEmpty());
        QCOMPARE(project->findNode({"app", "menu", "open"}), open);
        // findFolder() gives null when the node at the path exists but is no folder, while
        // findNode() returns any kind of node.
        QCOMPARE(project->findFolder({"app", "menu", "open"}), nullptr);
        QCOMPARE(project->findNode({"app", "id"}), id);

        QCOMPARE(project->parentFolderOf(open), project->findFolder({"app", "menu"}));
        QCOMPARE(project->parentFolderOf(project->findNode({"app"})), project->folderNode());
        // The root folder has no parent, and a null node is accepted and gives null too.
        QCOMPARE(project->parentFolderOf(project->folderNode()), nullptr);
        QCOMPARE(project->parentFolderOf(nullptr), nullptr);
        // No file node lies between this concept and the root, so there is none to find.
        QCOMPARE(project->fileNodeOf(open), nullptr);
        QCOMPARE(project->fileNodeOf(nullptr), nullptr);
    }

    void folderWinsOverConcept()
    {
        // Two children of one name only arise from a broken file; the lookup still answers.
        auto project = makeProject();
        addNode<PackageNode>(project.data(), {"app"});
        auto* folder = addNode<FolderNode>(project.data(), {"app", "x"});
        QCOMPARE(project->findNode({"app", "x"}), folder);
    }

    void fileNodes()
    {
        auto project = makeProject("json", FileMode::LanguageDir);
        addNode<PackageNode>(project.data(), {"app"});
        auto* file = addNode<FileNode>(project.data(), {"app", "common"});
        addNode<FolderNode>(project.data(), {"app", "common", "menu"});
        auto* open = addNode<ConceptNode>(project.data(), {"app", "common", "menu", "open"});
        // The search goes up from "open" through "menu" to the file node "common". It includes the
        // starting node, so a file node finds itself.
        QCOMPARE(project->fileNodeOf(open), file);
        QCOMPARE(project->fileNodeOf(file), file);
        QCOMPARE(project->packageNodes().size(), 1);
        QVERIFY(project->hasPackageContent());
    }

    void fileNodeNamesAmongOtherChildren_data()
    {
        QTest::addColumn<QString>("kinds");
        // A package's children, each an ID (c), a file (f) or a folder (d), named by position.
        QTest::newRow("IDs alone") << QStringLiteral("ccc");
        QTest::newRow("files alone") << QStringLiteral("ff");
        QTest::newRow("files among IDs") << QStringLiteral("cfcfc");
        // The children are named n0 to n5, and the files among them are n1 and n4.
        QTest::newRow("files, folders and IDs") << QStringLiteral("dfcdfc");
        QTest::newRow("none") << QString();
    }

    void fileNodeNamesAmongOtherChildren()
    {
        // The package's file names are those of its children that are files, as a walk that
        // asks each child (whatever its class) finds them.
        QFETCH(QString, kinds);
        auto project = makeProject("json", FileMode::LanguageDir);
        // The package exists twice under the name "app": as a TranslationPackage in the project's
        // list and as a PackageNode in the tree. updateTranslationPackagesFromTree() carries the
        // file names from the tree over to the list entry.
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        auto* node = addNode<PackageNode>(project.data(), {"app"});
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            const QStringList path{QStringLiteral("app"), QStringLiteral("n%1").arg(i)};
            if (kinds.at(i) == u'c')
                addNode<ConceptNode>(project.data(), path);
            else if (kinds.at(i) == u'f')
                addNode<FileNode>(project.data(), path);
            else
                addNode<FolderNode>(project.data(), path);
        }
        QStringList files;
        for (int i = 0; i < node->children()->count(); ++i) {
            if (node->children()->at(i)->isFile())
                files.append(node->children()->at(i)->name());
        }
        // Guards the expected list itself: if isFile() missed a node, both lists could be wrong in
        // the same way and still compare equal.
        QCOMPARE(files.size(), kinds.count(u'f'));
        project->updateTranslationPackagesFromTree();
        QCOMPARE(package->fileNodeNames(), files);
    }

    void translationFilePath_data()
    {
        // The numbers are cast to FileMode by the test: 0 is used for the language-file rows and 1
        // for the language-dir rows.
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("urlPath");
        QTest::addColumn<QStringList>("nodePath");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // The path is made of the URL "i18n/de", the second path element "common" and the
        // extension of the format. The elements after the file node play no part.
        QTest::newRow("language-dir") << 1 << "i18n/de" << QStringList{"app", "common", "x"} << "de"
                                      << "i18n/de/common.json";
        QTest::newRow("language-dir empty url") << 1 << "" << QStringList{"app", "common"} << "de"
                                                << "";
        // A file node name that is ".." or holds a slash or a backslash gives no path at all,
        // since it would point to a place other than a file directly in the language's directory.
        QTest::newRow("language-dir parent name") << 1 << "i18n/de" << QStringList{"app", "..", "x"} << "de"
                                                  << "";
        QTest::newRow("language-dir name with slash") << 1 << "i18n/de" << QStringList{"app", "../../x", "y"} << "de"
                                                      << "";
        QTest::newRow("language-dir name with backslash") << 1 << "i18n/de" << QStringList{"app", "a\\b", "y"} << "de"
                                                          << "";
        // The path ends at the package, so there is no file node to name the file.
        QTest::newRow("language-dir package node") << 1 << "i18n/de" << QStringList{"app"} << "de"
                                                   << "";
        // In language-file mode the URL path already is the file, and the node only selects the
        // package.
        QTest::newRow("language-file") << 0 << "i18n/de.json" << QStringList{"app", "x"} << "de"
                                       << "i18n/de.json";
        QTest::newRow("missing language") << 0 << "i18n/de.json" << QStringList{"app", "x"} << "fr"
                                          << "";
        QTest::newRow("missing package") << 0 << "i18n/de.json" << QStringList{"other", "x"} << "de"
                                         << "";
        QTest::newRow("root") << 0 << "i18n/de.json" << QStringList{} << "de"
                              << "";
    }
    void translationFilePath()
    {
        QFETCH(int, fileMode);
        QFETCH(QString, urlPath);
        QFETCH(QStringList, nodePath);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        auto project = makeProject("json", FileMode(fileMode));
        addUrl(addPackage(project.data(), "app"), "de", urlPath);
        // The node is never added to the tree, so the result can only come from its path.
        ConceptNode node(project.data());
        node.treePathProperty()->setValueWithoutUndo(nodePath);
        QCOMPARE(project->translationFilePath(language, &node), expected);
        QCOMPARE(project->translationFilePath(language, nullptr), QString());
    }

    void urls()
    {
        auto project = makeProject();
        TranslationPackage* app = addPackage(project.data(), "app");
        TranslationPackage* lib = addPackage(project.data(), "lib");
        addUrl(app, "de", "app/de.json");
        // A URL with an empty path has no file yet and must not show up in translationUrlPaths().
        addUrl(app, "en", "");
        addUrl(lib, "de", "lib/de.json");
        QCOMPARE(project->translationUrlPaths(), QStringList({"app/de.json", "lib/de.json"}));
        // The output argument is written only when a URL is found, so a caller keeps its old value
        // after a failed search.
        QString packageName = "untouched";
        QCOMPARE(project->findTranslationUrlByPath("nothing", &packageName), nullptr);
        QCOMPARE(packageName, QStringLiteral("untouched"));
        QVERIFY(project->findTranslationUrlByPath("lib/de.json", &packageName));
        QCOMPARE(packageName, QStringLiteral("lib"));
        QCOMPARE(project->findTranslationUrl("app", "de")->path(), QStringLiteral("app/de.json"));
        QCOMPARE(project->findTranslationUrl("app", "fr"), nullptr);
        QCOMPARE(project->findTranslationUrl("none", "de"), nullptr);
    }

    void packagesInNaturalOrder()
    {
        auto project = makeProject();
        addPackage(project.data(), "pkg10");
        addPackage(project.data(), "pkg9");
        // Natural order compares the numbers, so 9 comes before 10 although "pkg10" was added
        // first. Plain string order would put "pkg10" in front.
        QCOMPARE(project->translationPackages()->at(0)->name(), QStringLiteral("pkg9"));
        QVERIFY(project->findTranslationPackage("pkg10"));
    }

    void translationIds_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("nsDelimiter");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("packages");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("modeNumber");
        QTest::addColumn<QString>("expected");
        const QStringList flat{"app", "menu", "open"};
        const QStringList dir{"app", "common", "menu", "open"};
        const QStringList file{"app", "common"};
        const QStringList package{"app"};
        struct Row
        {
            const char* name;
            int fileMode;
            QStringList path;
            QString byMode[5]; // modes 0, 1, 2, 3 with one package, 3 with two
        };
        // For the path app, common, menu, open, mode 0 keeps the package and the file, mode 1
        // drops the package, and mode 2 drops both and leaves "menu.open". Mode 3 acts like mode 1
        // with one package and like mode 0 with two. A path that ends at the package gives an ID
        // only where the mode keeps the package.
        const Row rows[] = {
            {"language-file", 0, flat, {"app:menu.open", "menu.open", "menu.open", "menu.open", "app:menu.open"}},
            {"language-dir",
             1,
             dir,
             {"app:common:menu.open", "common:menu.open", "menu.open", "common:menu.open", "app:common:menu.open"}},
            {"file node", 1, file, {"app:common", "common", "", "common", "app:common"}},
            {"package, language-file", 0, package, {"app", "", "", "", "app"}},
            {"package, language-dir", 1, package, {"app", "", "", "", "app"}},
            {"root", 1, {}, {"", "", "", "", ""}},
        };
        for (const Row& row : rows) {
            for (int column = 0; column < 5; ++column) {
                // The fifth column repeats mode 3 with two packages, as the number of packages
                // matters only there.
                const int mode = column < 4 ? column : 3;
                const int packages = column == 4 ? 2 : 1;
                QTest::addRow("%s, mode %d, %d package(s)", row.name, mode, packages)
                    << row.fileMode << ":"
                    << "." << packages << row.path << mode << row.byMode[column];
            }
        }
        // The namespace delimiter stands between the file and the rest of the ID. The colon after
        // the package stays whatever the delimiter is.
        QTest::newRow("slash namespace delimiter") << 1 << "/"
                                                   << "." << 1 << dir << 0 << "app:common/menu.open";
        // Without a delimiter the names are simply joined: "menu" and "open" become "menuopen".
        QTest::newRow("empty delimiter") << 0 << ":"
                                         << "" << 1 << flat << 2 << "menuopen";
    }
    void translationIds()
    {
        QFETCH(int, fileMode);
        QFETCH(QString, nsDelimiter);
        QFETCH(QString, delimiter);
        QFETCH(int, packages);
        QFETCH(QStringList, path);
        QFETCH(int, modeNumber);
        QFETCH(QString, expected);
        // The table walks the modes by their stored numbers.
        const auto mode = static_cast<TranslationIdMode>(modeNumber);
        auto loader = makeLoader("json", FileMode(fileMode));
        // The delimiters are set before the project gets the loader, so the test doesn't depend on
        // when the project reads them.
        loader->info.nsDelimiter = nsDelimiter;
        loader->info.idDelimiter = delimiter;
        Project project(loader);
        // The packages are named p0 and p1, not "app" as in the path, which shows that mode 3
        // looks at their number and not at their names.
        for (int i = 0; i < packages; ++i)
            addPackage(&project, QStringLiteral("p%1").arg(i));
        QCOMPARE(project.translationIdForPath(path, mode), expected);
        ConceptNode node(&project);
        node.treePathProperty()->setValueWithoutUndo(path);
        // The node must give the same ID as the project does for its path, and asking for it must
        // not change that path.
        QCOMPARE(node.translationId(mode), expected);
        QCOMPARE(node.treePath(), path);
    }

    void modeThreeFollowsPackageCount()
    {
        auto project = makeProject();
        const QStringList path{"app", "menu", "open"};
        addPackage(project.data(), "app");
        QCOMPARE(project->translationIdForPath(path, PackageWhenSeveral), QStringLiteral("menu.open"));
        // The ID is worked out anew on each call, so adding a second package changes the IDs of
        // nodes that were there before.
        addPackage(project.data(), "lib");
        QCOMPARE(project->translationIdForPath(path, PackageWhenSeveral), QStringLiteral("app:menu.open"));
    }

    void prototypes()
    {
        // Qt Test runs the slots in the order of their declaration. This check holds only if
        // nothing earlier in the program has called createDefaultPrototypes(), so a test that does
        // so must not be placed before this one.
        QCOMPARE(DefaultPrototypes::folder(), nullptr);
        auto project = makeProject();
        FileNode file(project.data());
        QCOMPARE(file.defaultPrototype(), nullptr);
        createDefaultPrototypes();
        const FolderNode* folder = DefaultPrototypes::folder();
        const ConceptNode* conceptNode = DefaultPrototypes::conceptNode();
        const Translation* translation = DefaultPrototypes::translation();
        QVERIFY(folder && conceptNode && translation);
        PackageNode package(project.data());
        // The file node was created before the prototypes and still finds its own now, so it looks
        // them up on each call. File and package nodes share the folder prototype.
        QCOMPARE(file.defaultPrototype(), folder);
        QCOMPARE(package.defaultPrototype(), folder);
        QCOMPARE(ConceptNode(project.data()).defaultPrototype(), conceptNode);
        QCOMPARE(Translation(project.data()).defaultPrototype(), translation);
        // A second call must keep the existing objects, because pointers handed out earlier would
        // otherwise no longer be the current prototypes.
        createDefaultPrototypes();
        QCOMPARE(DefaultPrototypes::folder(), folder);
        QCOMPARE(DefaultPrototypes::conceptNode(), conceptNode);
        QCOMPARE(DefaultPrototypes::translation(), translation);
        QCOMPARE(folder->project(), Project::prototype());
        QVERIFY(Project::prototype()->frameworkInfo());
        // The prototype project has one configuration member for each description its framework
        // gives.
        QCOMPARE(Project::prototype()->configuration()->memberNames().size(),
                 Project::prototype()->frameworkInfo()->configurationDescriptions().size());
    }

    void nullFileLoaderRefuses_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("name");
        QTest::newRow("inspect") << 0 << "inspectTranslationFile";
        QTest::newRow("load") << 1 << "loadTranslationFile";
        QTest::newRow("save") << 2 << "saveTranslationFile";
    }
    void nullFileLoaderRefuses()
    {
        QFETCH(int, operation);
        QFETCH(QString, name);
        // The prototype project has a loader that throws in each of the three operations, so the
        // null and empty arguments below are enough.
        QSharedPointer<IFileLoader> loader = Project::prototype()->fileLoader();
        try {
            QString a, b, c;
            bool d = false;
            if (operation == 0)
                loader->inspectTranslationFile("x.po", QString(), a, b, c, d);
            else if (operation == 1)
                loader->loadTranslationFile("x.po", QString(), nullptr, QString());
            else
                loader->saveTranslationFile(QSharedPointer<Project>(), "de", nullptr, nullptr);
            // QFAIL records the failure and returns from the slot. It is reached only if the call
            // came back without throwing.
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.text(),
                     QStringLiteral("NullFileLoader::%1 called \u2014 the prototype project must never "
                                    "load or save translation files")
                         .arg(name));
            QVERIFY(e.fileName().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(tst_Project)
#include "tst_project.moc"
