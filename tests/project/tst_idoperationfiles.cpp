// The files a save writes after an operation on many IDs, and after its undo: deleting IDs,
// deleting unused translations, moving and copying IDs and folders (plural IDs among them).

#include "core/datadirectory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "support/externaltools.h"
#include "support/filecompare.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

/// The nodes at the paths ("main/Hello", "main/app" for a folder).
QList<TreeNode*> nodesAt(const QSharedPointer<Project>& project, const QStringList& paths)
{
    QList<TreeNode*> nodes;
    for (const QString& path : paths) {
        TreeNode* node = project->findNode(path.split(u'/'));
        if (!node)
            qWarning("no node at %s", qPrintable(path));
        nodes << node;
    }
    return nodes;
}

/// Every ID with its translations, to tell what an operation and its undo did to the tree.
QStringList dumpTree(const QSharedPointer<Project>& project)
{
    QStringList lines;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        lines << id->treePath().join(u'/');
        const PropertyListT<Translation>* translations = id->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* t = translations->at(i);
            lines << QStringLiteral("  %1 [%2] %3").arg(t->language(), t->pluralForm(), t->text());
        }
    }
    return lines;
}

using testsupport::bytesOrMissing;

/// An operation as the window's commands run it on the selection.
using Operation = std::function<bool(ProjectController&)>;

bool removing(ProjectController& controller)
{
    controller.removeSelectedIds();
    return true;
}

Operation movingOrCopying(const QStringList& target, bool copy)
{
    return [=](ProjectController& controller) { return controller.copyOrMoveSelectedIds(target, copy) != nullptr; };
}

bool deletingUnused(ProjectController& controller)
{
    return !controller.deleteUnusedTranslations().isSet();
}

/// Renames the one selected node.
Operation renaming(const QString& name)
{
    return [=](ProjectController& controller) {
        const QList<TreeNode*> selected = controller.selectionModel()->selectedNodes();
        return selected.size() == 1 && !controller.renameNode(selected.first(), name).isSet();
    };
}

/// Adds an ID with a text in each language, as one step.
Operation adding(const QStringList& path, const QStringList& texts)
{
    return [=](ProjectController& controller) {
        GUndoMacroGuard guard(controller.project()->undoStack(), QStringLiteral("add"));
        ConceptNode* added = controller.addTranslationId(path);
        if (!added)
            return false;
        for (const QString& text : texts) {
            Translation* translation = added->findTranslation(text.section(u'=', 0, 0), QString());
            if (!translation)
                return false;
            translation->setText(text.section(u'=', 1), QStringLiteral("edit"));
        }
        return true;
    };
}

/// One line per ID with its texts, sorted: what the files give whatever the order of the tree.
QStringList idLines(const QSharedPointer<Project>& project)
{
    QStringList lines;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        QString line = id->treePath().join(u'/');
        const PropertyListT<Translation>* translations = id->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* t = translations->at(i);
            line += QStringLiteral(" | %1 [%2] %3").arg(t->language(), t->pluralForm(), t->text());
        }
        lines << line;
    }
    lines.sort();
    return lines;
}

/// The IDs and texts of the project as the next open reads them from the files.
QStringList reopenedTexts(const QString& projectFile)
{
    RecordingErrorReporter reporter;
    ProjectController controller(&reporter);
    const QSharedPointer<Project> project = controller.loadProject(projectFile);
    if (!project)
        return {QStringLiteral("not opened: ") + reporter.describe()};
    return idLines(project);
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class tst_IdOperationFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void filesAfterOperationSaveUndoSave_data()
    {
        QTest::addColumn<QString>("fixture"); // below tests/data/project
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("expected"); // below tests/data/project/bulk/expected

        // (A gettext project refuses to delete, rename or move IDs: its files would bring them
        // back. Its unused IDs, those without a source text, go from every file.)
        QTest::newRow("copy a plural id to another package")
            << "bulk/po" << QStringList{"main/%d file | %d files"} << movingOrCopying({"extra"}, true) << "po-copy";
        // Its msgid is a new ID's source text: the ID shows it and the save writes the entry.
        QTest::newRow("add an id whose message is its source text")
            << "bulk/po" << QStringList() << adding({"main", "Zebra"}, {"de-DE=Zebra (de)"}) << "po-add";
        QTest::newRow("delete unused translations")
            << "controller/po-keys" << QStringList() << Operation(deletingUnused) << "po-keys-unused";
        QTest::newRow("delete unused translations, json")
            << "controller/json" << QStringList() << Operation(deletingUnused) << "json-unused";
        // PO files as other tools write them: markers without a blank, a header on one line, a
        // first line empty, a msgid under two contexts, CR LF lines.
        QTest::newRow("po as other tools write it: copy an id with a context to another package")
            << "bulk/po-layout" << QStringList{"main/Open @menu"} << movingOrCopying({"extra"}, true)
            << "po-layout-copy-context";
        QTest::newRow("po as other tools write it: copy a fuzzy plural id and another to another package")
            << "bulk/po-layout" << QStringList{"main/%d file | %d files", "main/Lines\nof text\n"}
            << movingOrCopying({"extra"}, true) << "po-layout-copy-plural";
        QTest::newRow("po as other tools write it: delete unused translations")
            << "bulk/po-layout" << QStringList() << Operation(deletingUnused) << "po-layout-unused";
        QTest::newRow("delete a folder and an id")
            << "controller/json" << QStringList{"main/app", "main/greeting"} << Operation(removing) << "json-delete";
        QTest::newRow("delete an id between others")
            << "controller/json" << QStringList{"main/app/quit"} << Operation(removing) << "json-delete-one";
        QTest::newRow("move a folder to a free path")
            << "controller/json" << QStringList{"main/app"} << movingOrCopying({"main", "moved"}, false) << "json-move";
        QTest::newRow("copy a folder and an id into a folder")
            << "controller/json" << QStringList{"main/app", "main/greeting"}
            << movingOrCopying({"main", "copied"}, true) << "json-copy";
        QTest::newRow("rename an id") << "controller/json" << QStringList{"main/app/quit"} << renaming("exit")
                                      << "json-rename";
        // Language folders of namespace files, plural keys among the texts.
        QTest::newRow("i18next: delete a folder and an id")
            << "bulk/i18next" << QStringList{"main/common/app", "main/common/greeting"} << Operation(removing)
            << "i18next-delete";
        QTest::newRow("i18next: move a folder into another")
            << "bulk/i18next" << QStringList{"main/common/app"} << movingOrCopying({"main", "common", "menu"}, false)
            << "i18next-move";
        // Resource files in the IDE's layout (a byte-order mark, CR LF lines, the schema, four
        // headers, a file reference, an XML comment inside an entry, a separator written as a
        // reference) beside one in another layout.
        QTest::newRow("resx: rename an id")
            << "bulk/resx" << QStringList{"main/Welcome"} << renaming("Greeting") << "resx-rename";
        QTest::newRow("resx: move an id into a folder")
            << "bulk/resx" << QStringList{"main/Save"} << movingOrCopying({"main", "Menu"}, false) << "resx-move";
        QTest::newRow("resx: move an id to another package")
            << "bulk/resx" << QStringList{"main/Menu/Quit"} << movingOrCopying({"extra"}, false) << "resx-move-package";
        QTest::newRow("resx: copy an id into a folder")
            << "bulk/resx" << QStringList{"main/Welcome"} << movingOrCopying({"main", "Menu"}, true) << "resx-copy";
        QTest::newRow("resx: copy an id to another package")
            << "bulk/resx" << QStringList{"main/Menu/Quit"} << movingOrCopying({"extra"}, true) << "resx-copy-package";
        QTest::newRow("resx: delete an id between others")
            << "bulk/resx" << QStringList{"main/Save"} << Operation(removing) << "resx-delete";
        QTest::newRow("resx: delete a folder")
            << "bulk/resx" << QStringList{"main/Menu"} << Operation(removing) << "resx-delete-folder";
        QTest::newRow("resx: add an id") << "bulk/resx" << QStringList()
                                         << adding({"main", "Menu", "Help"}, {"en-US=Help", "de-DE=Hilfe"})
                                         << "resx-add";
    }
    /// Op, save, undo, save gives the bytes before the op; redo, save gives the op's again. Each
    /// written file is one its format's tool takes, and the next open reads the tree saved.
    void filesAfterOperationSaveUndoSave()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, selected);
        QFETCH(Operation, operation);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir source(QStringLiteral(LX_TEST_DATA_DIR "/project/") + fixture);
        copyFolder(source.path(), dir.path());
        // With the files of language folders, by their paths in the fixture.
        QStringList files;
        for (QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files.append(source.relativeFilePath(it.next()));
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        const auto readFiles = [&] {
            QMap<QString, QByteArray> bytes;
            for (const QString& file : files)
                bytes.insert(file, bytesOrMissing(dir.filePath(file)));
            return bytes;
        };
        // False after the first file that differs, with its diff.
        const auto sameFiles = [&](const QMap<QString, QByteArray>& expectedBytes, int line) {
            return std::all_of(files.cbegin(), files.cend(), [&](const QString& file) {
                return testsupport::compareText(bytesOrMissing(dir.filePath(file)), expectedBytes.value(file),
                                                qPrintable(file), "expected", __FILE__, line);
            });
        };

        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.errorTexts().join(u'\n')));
        // The first save stores the tree in the project file: the bytes the undo returns to.
        QVERIFY(controller.saveProject(projectFile));
        const QMap<QString, QByteArray> saved = readFiles();
        const QStringList tree = dumpTree(project);

        controller.selectionModel()->setSelection(nodesAt(project, selected));
        const int steps = project->undoStack()->count();
        QVERIFY(operation(controller));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.errorTexts().join(u'\n')));
        // One step for the user's one action.
        QCOMPARE(project->undoStack()->count(), steps + 1);
        const QStringList changedTree = dumpTree(project);
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.errorTexts().join(u'\n')));
        const QDir after(QStringLiteral(LX_TEST_DATA_DIR "/project/bulk/expected/") + expected);
        for (const QString& file : files) {
            if (file == QLatin1String("project.lexon"))
                continue;
            if (after.exists(file))
                LX_COMPARE_FILES(dir.filePath(file), after.filePath(file));
            else
                LX_COMPARE_TEXT(bytesOrMissing(dir.filePath(file)), saved.value(file));
        }
        const QMap<QString, QByteArray> changed = readFiles();
        for (const QString& file : files) {
            const QString complaint = formatToolComplaint(dir.filePath(file));
            QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
        }
        // (PO catalogues give the next open IDs of their own: for the resource files alone.)
        if (std::any_of(files.cbegin(), files.cend(), [](const QString& file) { return file.endsWith(".resx"); }))
            QCOMPARE(reopenedTexts(projectFile), idLines(project));

        project->undoStack()->undo();
        QCOMPARE(dumpTree(project), tree);
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.errorTexts().join(u'\n')));
        if (!sameFiles(saved, __LINE__))
            return;

        project->undoStack()->redo();
        QCOMPARE(dumpTree(project), changedTree);
        QVERIFY(controller.saveProject(projectFile));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.errorTexts().join(u'\n')));
        sameFiles(changed, __LINE__);
    }
};

QTEST_MAIN(tst_IdOperationFiles)
#include "tst_idoperationfiles.moc"
