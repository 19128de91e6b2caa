// Where the XML comments between the entries of a resource file go when a save adds, copies,
// moves or deletes an entry, through the controller as the window runs it, with each order
// setting: a comment right above an entry is the entry's, one set off by blank lines heads
// what follows. An undo followed by a save gives every file its bytes back.

#include "controlleredits.h"
#include "core/datadirectory.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using testsupport::readAll;

namespace {

using controlleredits::orderName;
using controlleredits::removeNode;

const QStringList codes{QStringLiteral("en-US"), QStringLiteral("de-DE")};

// One resource entry whose value joins the name and the first two letters of the language:
// entry("alpha", "de-DE") holds the value alpha-de. The text starts with the indent and ends with
// a line feed, so entries can be joined directly.
QByteArray entry(const char* name, const QString& code)
{
    return QByteArray("  <data name=\"") + name + "\" xml:space=\"preserve\">\n    <value>" + name + '-'
        + code.left(2).toUtf8() + "</value>\n  </data>\n";
}

const QByteArray resxHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <resheader name=\"resmimetype\">\n"
                            "    <value>text/microsoft-resx</value>\n  </resheader>\n";

/// The files of the two packages by their names, with CR LF line ends where asked.
QMap<QString, QByteArray> resxFiles(bool crlf)
{
    // In each "main" file the entries are alpha, charlie, echo and menu.open. The section comment
    // has a blank line on both sides, which makes it a heading, while the Echo comment touches the
    // entry below it. The "other" files hold just zulu, as a target for moves between packages.
    QMap<QString, QByteArray> files;
    for (const QString& code : codes) {
        files.insert(code + QStringLiteral(".resx"),
                     resxHead + entry("alpha", code) + "\n  <!-- Second section -->\n\n" + entry("charlie", code)
                         + "  <!-- Echo: the last one -->\n" + entry("echo", code) + entry("menu.open", code)
                         + "</root>\n");
        files.insert(QStringLiteral("other.") + code + QStringLiteral(".resx"),
                     resxHead + entry("zulu", code) + "</root>\n");
    }
    // The texts above are built with bare line feeds only, so replacing them all at the end cannot
    // double a carriage return.
    if (crlf) {
        for (QByteArray& bytes : files)
            bytes.replace("\n", "\r\n");
    }
    return files;
}

// A project whose package nodes have no children: the IDs the tests work on come from the resource
// files. The order goes in as the name orderName() gives it, and the test checks after loading
// that the same value is read back.
QByteArray projectFile(int order)
{
    QByteArray packages;
    for (const QByteArray& package : {QByteArray("main"), QByteArray("other")}) {
        packages += "\t\t<translation_package>\n\t\t\t<name>" + package + "</name>\n\t\t\t<translation_urls>\n";
        // Paths are the names resxFiles() uses as keys: "main" has no prefix, giving en-US.resx,
        // and "other" gives other.en-US.resx. The two must be changed together, or the project
        // would not find its files.
        for (const QString& code : codes)
            packages += "\t\t\t\t<translation_url>\n\t\t\t\t\t<path>"
                + (package == "main" ? QByteArray() : QByteArray(package + '.')) + code.toUtf8()
                + ".resx</path>\n\t\t\t\t\t<language>" + code.toUtf8() + "</language>\n\t\t\t\t</translation_url>\n";
        packages += "\t\t\t</translation_urls>\n\t\t</translation_package>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">\n"
           "\t<framework>resx</framework>\n\t<filename>project.lexon</filename>\n"
           "\t<source_root_dir></source_root_dir>\n\t<folder_node>\n\t\t<name></name>\n\t\t<children>\n"
           "\t\t\t<package_node>\n\t\t\t\t<name>main</name>\n\t\t\t\t<children/>\n\t\t\t</package_node>\n"
           "\t\t\t<package_node>\n\t\t\t\t<name>other</name>\n\t\t\t\t<children/>\n\t\t\t</package_node>\n"
           "\t\t</children>\n\t</folder_node>\n\t<embedded_source_texts>false</embedded_source_texts>\n"
           "\t<isTemplateProject>false</isTemplateProject>\n\t<languages>\n\t\t<language>\n"
           "\t\t\t<code>de-DE</code>\n\t\t</language>\n\t\t<language>\n\t\t\t<code>en-US</code>\n"
           "\t\t</language>\n\t</languages>\n\t<translation_packages>\n"
        + packages + "\t</translation_packages>\n\t<editor_configuration>\n\t\t<translation_order>" + orderName(order)
        + "</translation_order>\n\t</editor_configuration>\n\t<primary_language>en-US</primary_language>\n"
          "</lexonedit_project>\n";
}

using Operation = controlleredits::Edit;

Operation adding(const QString& name)
{
    // The new ID and its two texts are several changes, and the macro joins them into one step of
    // the undo stack. The test takes the operation back with a single undo(), which would
    // otherwise leave the entry in place. The macro is closed even when no ID was added, so the
    // stack is not left inside it.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        project->undoStack()->beginMacro(QStringLiteral("add"));
        ConceptNode* node = controller.addTranslationId({QStringLiteral("main"), name});
        for (const QString& code : codes) {
            if (Translation* translation = node ? node->findTranslation(code, QString()) : nullptr)
                translation->setText(name + u'-' + code.left(2), QStringLiteral("edit translation"));
        }
        project->undoStack()->endMacro();
        return node != nullptr;
    };
}

Operation moving(const QStringList& path, const QStringList& target, bool copy)
{
    // The node is looked up when the operation runs, not when it is built: the data rows are made
    // before any project is loaded. The captures are copies for the same reason, as the arguments
    // are gone by then. A path that is not found, or a refused copy or move, returns false and
    // fails the test.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = project->findNode(path);
        if (!node)
            return false;
        controller.selectionModel()->setSelection({node});
        return controller.copyOrMoveSelectedIds(target, copy) != nullptr;
    };
}

// The first line feed is the one that ends the line of the entry above, the second is the blank
// line. A match therefore shows that the comment is still set off on both sides.
const QByteArray heading = "\n\n  <!-- Second section -->\n\n";
const QByteArray echoComment = "  <!-- Echo: the last one -->\n";

QByteArray named(const char* name)
{
    // Both quotes matter: the opening one keeps named("echo") from matching the entry menu.echo,
    // so a row can demand that echo is gone while menu.echo is there.
    return QByteArray("  <data name=\"") + name + '"';
}

} // namespace

// Lets a test data column carry the operation, which QFETCH then takes out again by its type.
Q_DECLARE_METATYPE(Operation)

class tst_ResxComments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void commentsStayWithTheirEntries_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<Operation>("operation");
        // What each file of the package "main" holds after the save, in this order, each once;
        // what none of them holds any more; what the files of "other" hold, in this order.
        QTest::addColumn<QByteArrayList>("inOrder");
        // Only the "main" files are searched for these parts, and without a conversion of line
        // ends, so a part listed here must not contain a line feed.
        QTest::addColumn<QByteArrayList>("gone");
        QTest::addColumn<QByteArrayList>("otherHolds");

        for (int order : {EditorConfiguration::KeepOriginal, EditorConfiguration::Alphabetically,
                          EditorConfiguration::PrimaryLanguage}) {
            // CR LF is combined with one order only, which gives four combinations instead of six.
            // With the row left out for the alphabetical order and the one added after the loops,
            // that makes 28 rows.
            for (bool crlf : {false, true}) {
                if (crlf && order != EditorConfiguration::KeepOriginal)
                    continue;
                const QByteArray o = QByteArray(orderName(order)) + (crlf ? ", CR LF" : "");
                // A heading stays where it is: an entry added after the one above it goes before it.
                if (order != EditorConfiguration::Alphabetically)
                    QTest::addRow("%s, added above a heading", o.constData())
                        << order << crlf << adding("bravo") << QByteArrayList{named("alpha"), named("bravo"), heading}
                        << QByteArrayList{} << QByteArrayList{};
                // A comment right above an entry is the entry's: nothing comes between them.
                QTest::addRow("%s, added above an entry's comment", o.constData())
                    << order << crlf << adding("delta")
                    << QByteArrayList{named("charlie"), named("delta"), echoComment + named("echo")} << QByteArrayList{}
                    << QByteArrayList{};
                // The target {"main", "menu"} becomes the prefix of the entry's name, as in
                // menu.open. The copy is menu.echo with a comment of its own, and the original
                // keeps its one. Each part has to occur exactly once, so a comment doubled above
                // one entry would fail.
                QTest::addRow("%s, entry with a comment copied", o.constData())
                    << order << crlf << moving({"main", "echo"}, {"main", "menu"}, true)
                    << QByteArrayList{echoComment + named("echo"), echoComment + named("menu.echo")} << QByteArrayList{}
                    << QByteArrayList{};
                // The comment has to be directly above the entry under its new name, and the entry
                // still comes before menu.open.
                QTest::addRow("%s, entry with a comment moved", o.constData())
                    << order << crlf << moving({"main", "echo"}, {"main", "menu"}, false)
                    << QByteArrayList{named("charlie"), echoComment + named("menu.echo"), named("menu.open")}
                    << QByteArrayList{named("echo")} << QByteArrayList{};
                QTest::addRow("%s, entry with a comment moved into another file", o.constData())
                    << order << crlf << moving({"main", "echo"}, {"other"}, false)
                    << QByteArrayList{named("charlie"), named("menu.open")}
                    << QByteArrayList{"Echo: the last one", named("echo")}
                    << QByteArrayList{echoComment + named("echo"), "</root>"};
                // A deleted entry takes its own comment along, and leaves a heading set off.
                QTest::addRow("%s, entry with a comment deleted", o.constData())
                    << order << crlf << removeNode({"main", "echo"})
                    << QByteArrayList{named("charlie"), named("menu.open")}
                    << QByteArrayList{"Echo: the last one", named("echo")} << QByteArrayList{};
                // With charlie gone, the heading is followed by the comment of echo. The joined
                // part requires the blank line between the two, since without it the heading would
                // read as part of that entry's comment.
                QTest::addRow("%s, entry below a heading deleted", o.constData())
                    << order << crlf << removeNode({"main", "charlie"})
                    << QByteArrayList{named("alpha"), heading + echoComment + named("echo")}
                    << QByteArrayList{named("charlie")} << QByteArrayList{};
            }
        }
        // Sorted in, an entry goes in front of the entry after it, behind the heading above that.
        QTest::newRow("alphabetically, added below a heading")
            << int(EditorConfiguration::Alphabetically) << false << adding("bravo")
            << QByteArrayList{named("alpha"), heading + named("bravo"), named("charlie")} << QByteArrayList{}
            << QByteArrayList{};
    }
    void commentsStayWithTheirEntries()
    {
        QFETCH(int, order);
        QFETCH(bool, crlf);
        QFETCH(Operation, operation);
        QFETCH(QByteArrayList, inOrder);
        QFETCH(QByteArrayList, gone);
        QFETCH(QByteArrayList, otherHolds);

        QTemporaryDir dir;
        const QMap<QString, QByteArray> original = resxFiles(crlf);
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            testsupport::writeAll(dir.filePath(it.key()), it.value());
        const QString projectPath = dir.filePath(QStringLiteral("project.lexon"));
        testsupport::writeAll(projectPath, projectFile(order));
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectPath);
        QVERIFY(project);
        // Makes sure the setting has reached the project; otherwise rows for different orders
        // could all run with the same one.
        QCOMPARE(project->editorConfiguration()->translationOrder(), order);

        QVERIFY(operation(controller, project));
        QVERIFY(controller.saveProject(projectPath));
        QCOMPARE(reporter.errorTexts(), QStringList());
        QMap<QString, QByteArray> changed;
        for (auto it = original.cbegin(); it != original.cend(); ++it) {
            const QByteArray bytes = readAll(dir.filePath(it.key()));
            changed.insert(it.key(), bytes);
            const bool other = it.key().startsWith(QLatin1String("other."));
            // Starts below zero so that a part at the very beginning of a file would count. A part
            // that is missing gives -1, which is never greater than the last position and so fails
            // as well.
            qsizetype at = -1;
            // Taken by value because the line ends are changed for CR LF files: the expected parts
            // are written with bare line feeds. Only the starts of the parts are compared for
            // order, and a second occurrence anywhere later fails.
            for (QByteArray part : other ? otherHolds : inOrder) {
                if (crlf)
                    part.replace("\n", "\r\n");
                const qsizetype found = bytes.indexOf(part);
                QVERIFY2(found > at && bytes.indexOf(part, found + 1) < 0,
                         qPrintable(it.key() + QStringLiteral(": ") + QString::fromUtf8(part)
                                    + QStringLiteral(" not once in ") + QString::fromUtf8(bytes)));
                at = found;
            }
            for (const QByteArray& part : other ? QByteArrayList() : gone)
                QVERIFY2(!bytes.contains(part), bytes.constData());
        }
        // A save of the unchanged project leaves the files alone; the undo brings their bytes
        // back, the redo the operation's.
        QVERIFY(controller.saveProject(projectPath));
        // Step 0 checks the files right after the repeated save, when they must still equal what
        // the operation wrote. Then one undo must give the original bytes, one redo the changed
        // ones, and another undo the original ones again. Each of these is saved first, since undo
        // and redo are checked through the files.
        for (const int step : {0, -1, 1, -1}) {
            if (step < 0)
                project->undoStack()->undo();
            else if (step > 0)
                project->undoStack()->redo();
            if (step != 0)
                QVERIFY(controller.saveProject(projectPath));
            // All four files are compared, so a file the operation had no reason to touch is
            // covered as well, also in rows that list no parts for "other".
            for (auto it = original.cbegin(); it != original.cend(); ++it)
                LX_COMPARE_TEXT(readAll(dir.filePath(it.key())), step < 0 ? it.value() : changed.value(it.key()));
        }
        QCOMPARE(reporter.errorTexts(), QStringList());
    }
};

QTEST_MAIN(tst_ResxComments)
#include "tst_resxcomments.moc"
