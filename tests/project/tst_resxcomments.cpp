// Where the XML comments between the entries of a resource file go when a save adds, copies,
// moves or deletes an entry, through the controller as the window runs it, with each order
// setting: a comment right above an entry is the entry's, one set off by blank lines heads
// what follows. An undo followed by a save gives every file its bytes back.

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

const QStringList codes{QStringLiteral("en-US"), QStringLiteral("de-DE")};

QByteArray entry(const char* name, const QString& code)
{
    return QByteArray("  <data name=\"") + name + "\" xml:space=\"preserve\">\n    <value>" + name + '-'
        + code.left(2).toUtf8() + "</value>\n  </data>\n";
}

QByteArray resxFile(const QString& code)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <resheader name=\"resmimetype\">\n"
           "    <value>text/microsoft-resx</value>\n  </resheader>\n"
        + entry("alpha", code) + "\n  <!-- Second section -->\n\n" + entry("charlie", code)
        + "  <!-- Echo: the last one -->\n" + entry("echo", code) + entry("menu.open", code) + "</root>\n";
}

const char* orderName(int order)
{
    switch (order) {
    case EditorConfiguration::Alphabetically:
        return "alphabetically";
    case EditorConfiguration::PrimaryLanguage:
        return "primary_language";
    default:
        return "keep_original";
    }
}

QByteArray projectFile(int order)
{
    QByteArray urls;
    for (const QString& code : codes)
        urls += "\t\t\t\t<translation_url>\n\t\t\t\t\t<path>" + code.toUtf8() + ".resx</path>\n\t\t\t\t\t<language>"
            + code.toUtf8() + "</language>\n\t\t\t\t</translation_url>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">\n"
           "\t<framework>resx</framework>\n\t<filename>project.lexon</filename>\n"
           "\t<source_root_dir></source_root_dir>\n\t<folder_node>\n\t\t<name></name>\n\t\t<children>\n"
           "\t\t\t<package_node>\n\t\t\t\t<name>main</name>\n\t\t\t\t<children/>\n\t\t\t</package_node>\n"
           "\t\t</children>\n\t</folder_node>\n\t<embedded_source_texts>false</embedded_source_texts>\n"
           "\t<isTemplateProject>false</isTemplateProject>\n\t<languages>\n\t\t<language>\n"
           "\t\t\t<code>de-DE</code>\n\t\t</language>\n\t\t<language>\n\t\t\t<code>en-US</code>\n"
           "\t\t</language>\n\t</languages>\n\t<translation_packages>\n\t\t<translation_package>\n"
           "\t\t\t<name>main</name>\n\t\t\t<translation_urls>\n"
        + urls
        + "\t\t\t</translation_urls>\n\t\t</translation_package>\n\t</translation_packages>\n"
          "\t<editor_configuration>\n\t\t<translation_order>"
        + orderName(order)
        + "</translation_order>\n\t</editor_configuration>\n\t<primary_language>en-US</primary_language>\n"
          "</lexonedit_project>\n";
}

using Operation = std::function<bool(ProjectController&, const QSharedPointer<Project>&)>;

Operation adding(const QString& name)
{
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
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = project->findNode(path);
        if (!node)
            return false;
        controller.selectionModel()->setSelection({node});
        return controller.copyOrMoveSelectedIds(target, copy) != nullptr;
    };
}

Operation removing(const QStringList& path)
{
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = project->findNode(path);
        if (!node)
            return false;
        controller.selectionModel()->setSelection({node});
        controller.removeSelectedIds();
        return project->findNode(path) == nullptr;
    };
}

const QByteArray heading = "\n\n  <!-- Second section -->\n\n";
const QByteArray echoComment = "  <!-- Echo: the last one -->\n";

QByteArray named(const char* name)
{
    return QByteArray("  <data name=\"") + name + '"';
}

} // namespace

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
        QTest::addColumn<Operation>("operation");
        // What every file holds after the save, in this order, each once.
        QTest::addColumn<QByteArrayList>("inOrder");
        // What no file holds any more.
        QTest::addColumn<QByteArrayList>("gone");

        for (int order : {EditorConfiguration::KeepOriginal, EditorConfiguration::Alphabetically,
                          EditorConfiguration::PrimaryLanguage}) {
            const char* o = orderName(order);
            // A heading stays where it is: an entry added after the one above it goes before it.
            if (order != EditorConfiguration::Alphabetically)
                QTest::addRow("%s, added above a heading", o)
                    << order << adding("bravo") << QByteArrayList{named("alpha"), named("bravo"), heading}
                    << QByteArrayList{};
            // A comment right above an entry is the entry's: nothing comes between them.
            QTest::addRow("%s, added above an entry's comment", o)
                << order << adding("delta")
                << QByteArrayList{named("charlie"), named("delta"), echoComment + named("echo")} << QByteArrayList{};
            QTest::addRow("%s, entry with a comment copied", o)
                << order << moving({"main", "echo"}, {"main", "menu"}, true)
                << QByteArrayList{echoComment + named("echo"), echoComment + named("menu.echo")} << QByteArrayList{};
            QTest::addRow("%s, entry with a comment moved", o)
                << order << moving({"main", "echo"}, {"main", "menu"}, false)
                << QByteArrayList{named("charlie"), echoComment + named("menu.echo"), named("menu.open")}
                << QByteArrayList{named("echo")};
            // A deleted entry takes its own comment along, and leaves a heading.
            QTest::addRow("%s, entry with a comment deleted", o)
                << order << removing({"main", "echo"}) << QByteArrayList{named("charlie"), named("menu.open")}
                << QByteArrayList{"Echo: the last one", named("echo")};
            QTest::addRow("%s, entry below a heading deleted", o)
                << order << removing({"main", "charlie"})
                << QByteArrayList{named("alpha"), heading + echoComment + named("echo")}
                << QByteArrayList{named("charlie")};
        }
        // Sorted in, an entry goes in front of the entry after it, behind the heading above that.
        QTest::newRow("alphabetically, added below a heading")
            << int(EditorConfiguration::Alphabetically) << adding("bravo")
            << QByteArrayList{named("alpha"), heading + named("bravo"), named("charlie")} << QByteArrayList{};
    }
    void commentsStayWithTheirEntries()
    {
        QFETCH(int, order);
        QFETCH(Operation, operation);
        QFETCH(QByteArrayList, inOrder);
        QFETCH(QByteArrayList, gone);

        QTemporaryDir dir;
        for (const QString& code : codes)
            testsupport::writeAll(dir.filePath(code + QStringLiteral(".resx")), resxFile(code));
        const QString projectPath = dir.filePath(QStringLiteral("project.lexon"));
        testsupport::writeAll(projectPath, projectFile(order));
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectPath);
        QVERIFY(project);
        QCOMPARE(project->editorConfiguration()->translationOrder(), order);

        QVERIFY(operation(controller, project));
        QVERIFY(controller.saveProject(projectPath));
        QCOMPARE(reporter.errorTexts(), QStringList());
        QMap<QString, QByteArray> changed;
        for (const QString& code : codes) {
            const QByteArray bytes = readAll(dir.filePath(code + QStringLiteral(".resx")));
            changed.insert(code, bytes);
            qsizetype at = -1;
            for (const QByteArray& part : inOrder) {
                const qsizetype found = bytes.indexOf(part);
                QVERIFY2(found > at && bytes.indexOf(part, found + 1) < 0,
                         qPrintable(code + QStringLiteral(": ") + QString::fromUtf8(part)
                                    + QStringLiteral(" not once in ") + QString::fromUtf8(bytes)));
                at = found;
            }
            for (const QByteArray& part : gone)
                QVERIFY2(!bytes.contains(part), bytes.constData());
        }
        // A save of the unchanged project leaves the files alone; the undo brings their bytes
        // back, the redo the operation's.
        QVERIFY(controller.saveProject(projectPath));
        for (const int step : {0, -1, 1, -1}) {
            if (step < 0)
                project->undoStack()->undo();
            else if (step > 0)
                project->undoStack()->redo();
            if (step != 0)
                QVERIFY(controller.saveProject(projectPath));
            for (const QString& code : codes)
                LX_COMPARE_TEXT(readAll(dir.filePath(code + QStringLiteral(".resx"))),
                                step < 0 ? resxFile(code) : changed.value(code));
        }
        QCOMPARE(reporter.errorTexts(), QStringList());
    }
};

QTEST_MAIN(tst_ResxComments)
#include "tst_resxcomments.moc"
