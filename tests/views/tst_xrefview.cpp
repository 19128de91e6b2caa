/*
 * Checks XrefView against an index built from small source files that init() writes and that are
 * scanned for calls of the form t("id"). bind() joins view, database and selection, starts the
 * scan and waits for its end. After that a selection, a focus or showReferencesForId() decides
 * whether the view shows references with their source or a hint. Other tests start an external
 * editor through a script that records its arguments, or check how a program path becomes a name
 * for statistics.
 */
#include "editorfixture.h"
#include "project/itemselectionmodel.h"
#include "properties/gfilename.h"
#include "shell/globalsettings.h"
#include "support/sourcetree.h"
#include "views/smallwidgets.h"
#include "views/sourcecodewidget.h"
#include "views/xrefview.h"
#include "widgets/dialoganswerer.h"
#include "xref/xrefdatabase.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace editorfixture;

namespace {

// Limits the scan to *.js files and searches them with whatever expression the test has set, so
// that must be set before a scan starts.
class ScanFrameworkInfo : public TestFrameworkInfo
{
public:
    QRegularExpression expression;
    QStringList sourcesToScan() const override { return {QStringLiteral("*.js")}; }
    QRegularExpression sourceScannerRegex() const override { return expression; }
};

// Loads and saves nothing, as the tests add their IDs to the project directly. What counts is the
// framework info, a member handed out by address and so valid just as long as the loader.
class ScanLoader : public IFileLoader
{
public:
    ScanFrameworkInfo info;
    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

QStringList rows(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

} // namespace

class tst_XrefView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SourceTree> tree;
    QSharedPointer<Project> project;
    QSharedPointer<XrefDatabase> database;
    QSharedPointer<ItemSelectionModel> selection;
    // "hello" occurs in both source files and "unused" in neither, which gives one ID with
    // references and one without.
    ConceptNode* hello = nullptr;
    ConceptNode* unused = nullptr;

    // The view is connected before the database gets the project, so it sees the index change
    // state. A failing QVERIFY leaves just this helper: the test is marked as failed, but its body
    // goes on.
    void bind(XrefView& view)
    {
        QSignalSpy finished(database.data(), &XrefDatabase::refreshFinished);
        view.setXrefDatabase(project, database);
        view.setItemSelectionModel(selection);
        database->setProject(project);
        // wait() counts signals that arrive after it is called, so this relies on the refresh
        // ending in the event loop and not within setProject().
        QVERIFY(finished.wait());
    }
    static QString hint(const XrefView& view)
    {
        // Empty while another page is shown, so comparing with a text also checks that the hint
        // page is the current one.
        return view.pageStack()->currentWidget() == view.hintPage() ? view.hintPage()->text() : QString();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        tree = std::make_unique<SourceTree>();
        tree->write("src/a10.js", "x\nt(\"hello\")\n");
        tree->write("src/a9.js", "t(\"hello\")\n");
        QSharedPointer<ScanLoader> loader(new ScanLoader);
        loader->info.frameworkName = "json";
        loader->info.addFormatOption({{QStringLiteral("default"), false, QString()}});
        // The group id1 captures the ID: t("hello") gives hello.
        loader->info.expression = QRegularExpression(QStringLiteral("t\\(\"(?<id1>[^\"]*)\"\\)"));
        project.reset(new Project(loader));
        // With "src" as the root, rows name files relative to it. Files that tests write beside
        // it, such as the editor script, lie outside the scanned directory.
        project->sourceRootDirProperty()->setValueWithoutUndo(GFileName(tree->path("src")));
        addLanguage(project.data(), "en");
        PackageNode* package = addPackage(project.data(), "main");
        hello = addConceptIn(package, "hello");
        unused = addConceptIn(package, "unused");
        database.reset(new XrefDatabase);
        selection.reset(new ItemSelectionModel);
        selection->setProject(project.data());
    }

    void cleanup()
    {
        // The reverse of the order in init(). The selection and the database were given the
        // project, and the project's source root lies in the tree.
        selection.reset();
        database.reset();
        project.clear();
        tree.reset();
    }

    void listsReferencesInNaturalOrder()
    {
        XrefView view(nullptr, true);
        QCOMPARE(hint(view), QString("No translation ID selected."));
        bind(view);
        QCOMPARE(view.xrefStateName(), QString("active"));
        selection->setSelection({hello});
        // Numbers are compared by value, so 9 comes before 10. A plain string comparison would put
        // "a10.js" first.
        QCOMPARE(rows(view.referenceList()), QStringList({"a9.js:1", "a10.js:2"}));
        QCOMPARE(view.pageStack()->currentWidget(), static_cast<QWidget*>(view.sourceView()));
        QVERIFY(view.sourceView()->toPlainText().contains("hello"));
        // Each row maps back to its own reference.
        view.referenceList()->setCurrentRow(1);
        QVERIFY(view.sourceView()->toPlainText().startsWith("x\n"));
        QVERIFY(view.referenceList()->item(1)->toolTip().endsWith("a10.js:2"));

        // The index reporting ready with the same references keeps the current row.
        view.onDatabaseStateChanged(Ready);
        QCOMPARE(view.referenceList()->currentRow(), 1);
        QVERIFY(view.sourceView()->toPlainText().startsWith("x\n"));

        // Two selected IDs do not say whose references to show, so the hint returns until the
        // focus below picks one of them.
        selection->setSelection({hello, unused});
        QCOMPARE(hint(view), QString("No translation ID selected."));
        selection->setFocus(unused, nullptr, 0, 0);
        QCOMPARE(hint(view), QString("No references found."));
        QVERIFY(view.hintPage()->button()->isHidden());
    }

    void hintsFollowTheIndex()
    {
        XrefView view(nullptr, false);
        // Cleared before bind(), so the index starts without a root.
        project->sourceRootDirProperty()->setValueWithoutUndo(GFileName());
        bind(view);
        QSignalSpy configure(&view, &XrefView::configureXrefViewClicked);
        view.showReferencesForId("hello");
        QCOMPARE(hint(view), QString("No source root set."));
        QCOMPARE(view.xrefStateName(), QString("no source root"));
        view.hintPage()->button()->click();
        QCOMPARE(configure.size(), 1);
        // The signal's argument names the setting that the user has to fill in.
        QCOMPARE(configure.first().first().toString(), QString("sourceRoot"));

        project->sourceRootDirProperty()->setValueWithoutUndo(GFileName(tree->path("empty")));
        QDir().mkpath(tree->path("empty"));
        QSignalSpy finished(database.data(), &XrefDatabase::refreshFinished);
        // The project is taken away and given back, so the database meets it anew with the empty
        // directory as its root.
        database->setProject({});
        database->setProject(project);
        QVERIFY(finished.wait());
        QCOMPARE(hint(view), QString("No sources found."));
        QCOMPARE(view.xrefStateName(), QString("no sources"));
    }

    void externalEditorGetsItsArguments_data()
    {
        // In the parameters %1 is the file and %2 the line. In the expected list "@" stands for
        // the file's full path, which is known only when the test runs.
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pattern") << "--line %2 %1"
                                 << "my dir/a.js" << QStringList{"--line", "42", "@"};
        QTest::newRow("default") << ""
                                 << "my dir/a.js" << QStringList{"@"};
        // The path itself contains %2 and %1, and they must arrive unchanged. Filling in the path
        // first and the line afterwards would put 42 into the path.
        QTest::newRow("path with markers") << "%1:%2"
                                           << "dir %2%1/a.js" << QStringList{"@:42"};
    }

    void externalEditorGetsItsArguments()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        const QString record = tree->path("args.txt");
        // The script appends each argument on a line of its own. A path with a space that was
        // split in two would show up as two lines.
        const QString script = tree->write(
            "editor.sh",
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\n").arg(record).toUtf8());
        // The script is started as a program, so its owner needs the right to execute it.
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        const QString path = tree->path(file);
        GlobalSettings settings;
        settings.setSourceCodeEditor(script);
        settings.setSourceCodeEditorParameters(parameters);
        XrefView view(nullptr, true);
        QVERIFY(view.openInExternalEditor(path, 42));
        // The editor runs as a process of its own, so its output comes some time after the call
        // returns.
        QTRY_VERIFY(QFileInfo(record).size() > 0);
        // The file has content after the first argument already. This gives the script time to
        // write the rest.
        QTest::qWait(50);
        QFile recorded(record);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(recorded.readAll()).split('\n', Qt::SkipEmptyParts);
        QStringList wanted;
        for (const QString& e : expected)
            wanted << QString(e).replace("@", path);
        QCOMPARE(lines, wanted);
    }

    void missingEditorOffersConfiguration()
    {
        GlobalSettings().setSourceCodeEditor(tree->path("no-such-editor"));
        XrefView view(nullptr, true);
        // openReference(0) below needs a reference, so the index has to be ready first.
        bind(view);
        view.showReferencesForId("hello");
        QSignalSpy configure(&view, &XrefView::configureXrefViewClicked);
        ScriptedDialogAnswerer answers;
        // Queued before the dialog appears, as openReference() gets its answer from here.
        answers.queueButtonText("Configuration...");
        view.openReference(0);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().contains("No valid editor set!"));
        QCOMPARE(configure.size(), 1);
        QCOMPARE(configure.first().first().toString(), QString("sourceCodeEditor"));
    }

    void editorNamesForStatistics_data()
    {
        // Directory, suffix and trailing digits are dropped and the rest is in lower case:
        // "/opt/ws/bin/WebStorm64.sh" gives "webstorm". The first two rows expect a product name
        // that differs from the program's.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("code") << "/usr/share/code/code"
                              << "visual studio code";
        QTest::newRow("sublime") << "/opt/sublime_text/sublime_text"
                                 << "sublime text";
        QTest::newRow("webstorm") << "/opt/ws/bin/WebStorm64.sh"
                                  << "webstorm";
        QTest::newRow("other") << "/usr/bin/Vim.basic"
                               << "vim";
        QTest::newRow("default opener") << "kate"
                                        << "kate";
    }

    void editorNamesForStatistics()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QCOMPARE(XrefView::editorMetricsName(program), name);
    }
};

QTEST_MAIN(tst_XrefView)
#include "tst_xrefview.moc"
