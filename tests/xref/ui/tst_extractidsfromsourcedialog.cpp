/*
 * Drives the dialog that offers translation IDs found in a project's source code and lets the user
 * add or ignore them. Each test works on a temporary copy of a fixture project that a controller
 * has loaded and scanned, since the dialog's list comes from the finished scan. The tests then act
 * through the dialog's widgets and compare the list, the messages, the undo stack and the
 * project's tree. The extract fixture is prepared afresh around every test function; tests needing
 * another fixture build a second controller of their own. Modal dialogs are answered by a helper
 * that has to exist before the action that opens them.
 */
#include "core/datadirectory.h"
#include "core/gsettings.h"
#include "core/metrics.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/isvalidpathvisitor.h"
#include "model/project.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertystringlist.h"
#include "support/actinganswerer.h"
#include "support/recordingreporter.h"
#include "support/settingssandbox.h"
#include "views/smallwidgets.h"
#include "views/xrefview.h"
#include "widgets/iconpaths.h"
#include "xref/ui/extractidsfromsourcedialog.h"
#include "xref/xrefdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// Texts come in row order, so a comparison with a literal list checks the dialog's sorting as well
// as its content.
QStringList rows(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Walks the rows instead of asking the list for its selected items, so the result follows row
// order however the selection was made.
QStringList selectedRows(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            result << list->item(i)->text();
    }
    return result;
}

// Replaces the selection. An ID that is not in the list is skipped silently, so a misspelt one
// shows only in the checks that follow. Items are selected one by one from the top, and the dialog
// sees each intermediate selection too.
void select(QListWidget* list, const QStringList& ids)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
        if (ids.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
    }
}

/// What a rich-text label or tool tip shows.
QString shown(const QString& text)
{
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Copies recursively, creating the target folder first. QDir::NoDotAndDotDot keeps the recursion
// from entering the folder itself or its parent. Results of the single copies are not looked at; a
// missing project file surfaces when the project is loaded.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), QDir(to).filePath(entry.fileName()));
        else
            QFile::copy(entry.filePath(), QDir(to).filePath(entry.fileName()));
    }
}

/// The project of the fixture folder below xref/ui, copied to `folder` and loaded by the
/// controller once its sources are scanned; null when it did not load or scan.
QSharedPointer<Project> loadScanned(const QString& fixture, const QString& folder, ProjectController& controller)
{
    // Tests work on the copy because some change the project or write new source files, and the
    // fixture has to stay the same for the next run.
    copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/xref/ui/") + fixture, folder);
    QSignalSpy refreshed(controller.xrefDatabase().data(), &XrefDatabase::refreshFinished);
    const QSharedPointer<Project> project = controller.loadProject(QDir(folder).filePath("project.lexon"));
    // A failed load returns at once without waiting. QSignalSpy::wait() counts only a signal that
    // arrives while it waits, so the scan has to finish in the event loop after loadProject() has
    // returned. Ten seconds without it give null, just like a failed load.
    return project && refreshed.wait(10000) ? project : nullptr;
}

} // namespace

class tst_ExtractIdsFromSourceDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // One settings sandbox per test function, so usage counts start again from zero;
    // addMixedSelection relies on that when it expects 0 and then 1.
    std::unique_ptr<SettingsSandbox> settings;
    RecordingErrorReporter reporter;
    std::unique_ptr<ProjectController> controller;
    QSharedPointer<Project> project;

    // Read from the project on every call, so it also reflects what an undo has just changed.
    QStringList ignores() const { return project->editorConfiguration()->idExtractorIgnoresProperty()->value(); }
    // Takes the last command by count, so the stack must hold at least one. Read it right after a
    // step was pushed.
    QString topUndoText() const { return project->undoStack()->command(project->undoStack()->count() - 1)->text(); }

private slots:
    void initTestCase()
    {
        // Redirects Qt's standard paths to test locations for the whole process, so it comes
        // before anything that might look one up.
        QStandardPaths::setTestModeEnabled(true);
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        initWidgetResources();
    }

    // Qt Test runs this before each test function and skips the function when a check here fails,
    // so the tests can use the project without testing it for null.
    void init()
    {
        settings = std::make_unique<SettingsSandbox>();
        dir = std::make_unique<QTemporaryDir>();
        controller = std::make_unique<ProjectController>(&reporter);
        project = loadScanned("extract", dir->path(), *controller);
        QVERIFY(project);
        // The reporter is one object for the whole run and is not cleared here.
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    // Releases in the reverse order of init(): the project before the controller that loaded it,
    // then the folder with its files, and the settings last, so that whatever the others do while
    // going still meets the sandbox.
    void cleanup()
    {
        project.clear();
        controller.reset();
        dir.reset();
        settings.reset();
    }

    void candidatesCheckedForThePackage()
    {
        ExtractIDsFromSourceDialog dialog(nullptr, controller.get());
        dialog.show();
        // Known in any package ("app.quit", "help") or ignored: not offered.
        QCOMPARE(rows(dialog.idList()), QStringList({"app.quit.now", "menu.close", "menu.open", "zoom"}));
        // The first row is selected from the start, so the buttons and the source view have
        // something to work on at once.
        QCOMPARE(selectedRows(dialog.idList()), QStringList({"app.quit.now"}));
        // The packages in the project's order.
        QVERIFY(!dialog.packageComboBox()->isHidden());
        QCOMPARE(dialog.packageComboBox()->currentText(), QString("extra"));
        // The pointer is used again after the package changes below. This holds because the dialog
        // updates the message on the existing item; refilling the list there would leave the
        // pointer dangling.
        const QListWidgetItem* clash = dialog.idList()->item(0);
        QVERIFY(clash->data(ExtractIDsFromSourceDialog::MessageRole).toString().isEmpty());
        QVERIFY(dialog.errorLabel()->isHidden());
        QVERIFY(dialog.addIdsButton()->isEnabled());
        QCOMPARE(dialog.xrefView()->currentId(), QString("app.quit.now"));

        // "app.quit" is an ID of "main": nothing can go below it there.
        dialog.packageComboBox()->setCurrentIndex(1);
        QCOMPARE(dialog.packageComboBox()->currentText(), QString("main"));
        const QString message = isValidPathMessage(project.data(), PathCheck::BelowExistingId);
        QCOMPARE(clash->data(ExtractIDsFromSourceDialog::MessageRole).toString(), message);
        QCOMPARE(shown(clash->toolTip()), message);
        // Only the clashing ID is marked: "menu.close" can still be created in "main".
        QVERIFY(dialog.idList()->item(1)->data(ExtractIDsFromSourceDialog::MessageRole).toString().isEmpty());
        // Nothing selected can be created, so adding is off. Ignoring needs no valid path, and
        // adding all stays possible because the three other rows can be created.
        QVERIFY(!dialog.addIdsButton()->isEnabled());
        QVERIFY(dialog.ignoreIdsButton()->isEnabled());
        QVERIFY(dialog.addAllIdsButton()->isEnabled());
        QVERIFY(!dialog.errorLabel()->isHidden());
        QCOMPARE(dialog.errorLabel()->text(), "Warning: " + message);
        QVERIFY(saveScreenshot(dialog, "extractidsfromsourcedialog"));

        // One creatable ID is enough to enable the button, while the warning for the other stays
        // visible.
        select(dialog.idList(), {"app.quit.now", "menu.open"});
        QVERIFY(dialog.addIdsButton()->isEnabled());
        QCOMPARE(dialog.errorLabel()->text(), "Warning: " + message);
        QCOMPARE(dialog.xrefView()->currentId(), QString("menu.open"));
        select(dialog.idList(), {"menu.open", "zoom"});
        QVERIFY(dialog.errorLabel()->isHidden());
    }

    void addMixedSelection()
    {
        Metrics::create(QStringLiteral("test"));
        QList<QJsonObject> userRecords;
        // With this object as context the lambda runs in the test's thread. Records may therefore
        // arrive only once the event loop runs, which is why they are awaited with QTRY_VERIFY
        // below.
        connect(Metrics::instance(), &Metrics::threadSafeSubmit, this,
                [&](const QString& event, const QJsonObject& properties) {
                    // Keeps submissions with an empty event name and drops named events, so the
                    // last record below is one of the former.
                    if (event.isEmpty())
                        userRecords << properties;
                });
        // Has to be in place before the click: the ID that cannot be created is reported in a
        // dialog of its own, which would otherwise wait for a user.
        ActingAnswerer answers;
        const int steps = project->undoStack()->count();
        QList<TreeNode*> created;
        {
            ExtractIDsFromSourceDialog dialog(nullptr, controller.get());
            dialog.show();
            dialog.packageComboBox()->setCurrentText("main");
            select(dialog.idList(), {"app.quit.now", "menu.open"});
            QTest::mouseClick(dialog.addIdsButton(), Qt::LeftButton);
            // The one that cannot be created is reported and stays.
            QCOMPARE(answers.dialogTitles().size(), 1);
            QCOMPARE(rows(dialog.idList()), QStringList({"app.quit.now", "menu.close", "zoom"}));
            created = dialog.createdNodes();
            QCOMPARE(created.size(), 1);
            QCOMPARE(created.first()->translationId(WithoutPackage), QString("menu.open"));
            QCOMPARE(created.first()->treePath().first(), QString("main"));
            // The whole addition is one undo step, and the rejected ID adds none.
            QCOMPARE(project->undoStack()->count(), steps + 1);
            QCOMPARE(topUndoText(), QString("add ids from source"));
            // Still 0 while the dialog exists and 1 after the closing brace: the use is counted
            // when the dialog is destroyed, not at the click.
            QCOMPARE(GSettings().usageCount("extractIDsFromSource"), 0);
        }
        QCOMPARE(GSettings().usageCount("extractIDsFromSource"), 1);
        QTRY_VERIFY(!userRecords.isEmpty());
        QCOMPARE(userRecords.last().value("usage count: id extraction").toString(), QString("1"));
        // Ends the metrics while userRecords, which the lambda holds by reference, is still alive.
        Metrics::destroyGlobal();

        project->undoStack()->undo();
        QVERIFY(!project->findNode({"main", "menu", "open"}));

        // A dialog that creates nothing counts nothing.
        {
            ExtractIDsFromSourceDialog dialog(nullptr, controller.get());
        }
        QCOMPARE(GSettings().usageCount("extractIDsFromSource"), 1);
    }

    void ignoreAndReset()
    {
        ExtractIDsFromSourceDialog dialog(nullptr, controller.get());
        dialog.show();
        QCOMPARE(shown(dialog.resetIgnoresLabel()->text()), QString("Reset ignore list (empty)"));
        const int steps = project->undoStack()->count();

        // Delete on the list ignores the selected block and selects the item after it.
        select(dialog.idList(), {"menu.close", "menu.open"});
        // Qt delivers a shortcut only in the active window, and the key press needs the list
        // focused, so both are arranged before Delete is sent.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.idList()->setFocus();
        QTest::keyClick(dialog.idList(), Qt::Key_Delete);
        // A shortcut presses the button for a moment before it clicks.
        QTRY_COMPARE(rows(dialog.idList()), QStringList({"app.quit.now", "zoom"}));
        QCOMPARE(selectedRows(dialog.idList()), QStringList({"zoom"}));
        QCOMPARE(ignores(), QStringList({"menu.close", "menu.open"}));
        QCOMPARE(shown(dialog.resetIgnoresLabel()->text()), QString("Reset ignore list (2 IDs)"));
        // Two IDs were ignored together, yet the stack grew by a single step.
        QCOMPARE(project->undoStack()->count(), steps + 1);
        QCOMPARE(topUndoText(), QString("add ids to ignore list"));

        // The last item: the one before it is selected next.
        QTest::mouseClick(dialog.ignoreIdsButton(), Qt::LeftButton);
        // Rows were "app.quit.now" and the selected "zoom". With "zoom" gone no row follows, so
        // the selection falls back to row 0. A mouse click acts at once, so no retrying comparison
        // is needed here.
        QCOMPARE(rows(dialog.idList()), QStringList({"app.quit.now"}));
        QCOMPARE(selectedRows(dialog.idList()), QStringList({"app.quit.now"}));
        QCOMPARE(shown(dialog.resetIgnoresLabel()->text()), QString("Reset ignore list (3 IDs)"));

        // The reset brings them back and keeps the selection; one step.
        emit dialog.resetIgnoresLabel()->linkActivated("#");
        QCOMPARE(rows(dialog.idList()), QStringList({"app.quit.now", "menu.close", "menu.open", "zoom"}));
        QCOMPARE(selectedRows(dialog.idList()), QStringList({"app.quit.now"}));
        QCOMPARE(shown(dialog.resetIgnoresLabel()->text()), QString("Reset ignore list (empty)"));
        QCOMPARE(topUndoText(), QString("reset ignore list"));
        // Undoing the reset restores all three ignored IDs together.
        project->undoStack()->undo();
        QCOMPARE(ignores(), QStringList({"menu.close", "menu.open", "zoom"}));

        // One ignored ID; then none left to offer.
        project->undoStack()->undo();
        project->undoStack()->undo();
        // The stack held three steps: the block of two, "zoom" and the reset. The three undos have
        // taken back all of them, so the ignore list is as the fixture had it.
        QCOMPARE(ignores(), QStringList());
        // A new dialog fills its list from the restored ignore list, independently of the one
        // above.
        ExtractIDsFromSourceDialog again(nullptr, controller.get());
        again.show();
        select(again.idList(), {"zoom"});
        QTest::mouseClick(again.ignoreIdsButton(), Qt::LeftButton);
        QCOMPARE(shown(again.resetIgnoresLabel()->text()), QString("Reset ignore list (1 ID)"));
        QTest::mouseClick(again.ignoreAllIdsButton(), Qt::LeftButton);
        QCOMPARE(again.idList()->count(), 0);
        QCOMPARE(again.idList()->placeholderText(), QString("No new translation IDs found."));
        for (QPushButton* button :
             {again.addIdsButton(), again.addAllIdsButton(), again.ignoreIdsButton(), again.ignoreAllIdsButton()})
            QVERIFY(!button->isEnabled());
        QVERIFY(again.errorLabel()->isHidden());
    }

    // Code may leave out the namespace: an ID the project has is no candidate, and a new one
    // goes to the package's one namespace.
    void idsWithoutNamespace()
    {
        // Folder, controller, project and dialog are declared in this order so that they are
        // destroyed in reverse, as cleanup() does for the shared fixture. The other tests with
        // their own fixture follow the same order.
        QTemporaryDir folder;
        ProjectController other(&reporter);
        const QSharedPointer<Project> namespaced = loadScanned("default-namespace", folder.path(), other);
        QVERIFY(namespaced);
        ExtractIDsFromSourceDialog dialog(nullptr, &other);
        QCOMPARE(rows(dialog.idList()), QStringList({"menu.save", "translation:menu.close"}));
        // No row carries a message, not even "menu.save" without its namespace, because with a
        // single namespace its place is certain.
        for (int row = 0; row < dialog.idList()->count(); ++row)
            QCOMPARE(dialog.idList()->item(row)->data(ExtractIDsFromSourceDialog::MessageRole).toString(), QString());
        QVERIFY(dialog.addAllIdsButton()->isEnabled());
        QTest::mouseClick(dialog.addAllIdsButton(), Qt::LeftButton);
        QCOMPARE(dialog.idList()->count(), 0);
        QCOMPARE(dialog.createdNodes().size(), 2);
        QVERIFY(namespaced->findNode({"main", "translation", "menu", "save"}));
        QVERIFY(namespaced->findNode({"main", "translation", "menu", "close"}));
    }

    // Module files are scanned (.mjs, .cjs); the forms of an i18next plural (app.items_one,
    // app.items_other) are the ID the code names without its suffix, so it is no candidate.
    void modulesScannedAndPluralsKnown()
    {
        QTemporaryDir folder;
        ProjectController other(&reporter);
        const QSharedPointer<Project> plurals = loadScanned("plurals", folder.path(), other);
        QVERIFY(plurals);
        ExtractIDsFromSourceDialog dialog(nullptr, &other);
        // Had the suffixes not been matched, "app.items" would appear between these two.
        QCOMPARE(rows(dialog.idList()), QStringList({"app.empty", "app.title"}));
    }

    // gettext knows a message by its msgid and context, whatever the plural: a text of the
    // code whose message an ID has already is marked and not added; one in another context is.
    void gettextMessageTakenIsMarked()
    {
        QTemporaryDir folder;
        ProjectController other(&reporter);
        const QSharedPointer<Project> po = loadScanned("gettext", folder.path(), other);
        QVERIFY(po);
        // The project keeps singular and plural in one ID, joined by " | ", while the code yields
        // just the singular "%d file". The clash can therefore not be found by comparing the names
        // alone.
        QVERIFY(po->findNode({"main", "%d file | %d files"}));
        ExtractIDsFromSourceDialog dialog(nullptr, &other);
        dialog.show();
        QCOMPARE(rows(dialog.idList()), QStringList({"%d file", "Close", "Open"}));
        const QString taken = QStringLiteral(
            "Translation ID '%d file | %d files' already exists with the msgid and context of '%d file'");
        // One entry per row, in the order checked above: only "%d file" has a message, while
        // "Close" and "Open" have none.
        const QStringList messages{taken, QString(), QString()};
        for (int row = 0; row < dialog.idList()->count(); ++row)
            QCOMPARE(dialog.idList()->item(row)->data(ExtractIDsFromSourceDialog::MessageRole).toString(),
                     messages.at(row));
        select(dialog.idList(), {"%d file"});
        QVERIFY(!dialog.addIdsButton()->isEnabled());
        QCOMPARE(dialog.errorLabel()->text(), "Warning: " + taken);
        QVERIFY(saveScreenshot(dialog, "extractidsfromsourcedialog-message-taken"));

        ActingAnswerer answers;
        // Adding all also tries the marked row, so one click covers both outcomes: two nodes
        // created and one report.
        QTest::mouseClick(dialog.addAllIdsButton(), Qt::LeftButton);
        // The marked one is reported and stays.
        QCOMPARE(answers.dialogTitles().size(), 1);
        QCOMPARE(rows(dialog.idList()), QStringList({"%d file"}));
        QVERIFY(po->findNode({"main", "Close"}));
        QVERIFY(po->findNode({"main", "Open"}));
        QVERIFY(!po->findNode({"main", "%d file"}));
    }

    void namespaceMessageIsText()
    {
        QTemporaryDir folder;
        ProjectController other(&reporter);
        const QSharedPointer<Project> namespaced = loadScanned("namespaces", folder.path(), other);
        QVERIFY(namespaced);
        ExtractIDsFromSourceDialog dialog(nullptr, &other);
        dialog.show();
        QCOMPARE(rows(dialog.idList()), QStringList({"common:bye", "plain"}));
        // The one package: no choice to offer.
        QVERIFY(dialog.packageComboBox()->isHidden());
        QVERIFY(dialog.packageLabel()->isHidden());
        // Two namespaces: the code does not say which one "plain" belongs to.
        select(dialog.idList(), {"plain"});
        // In contrast to the single-namespace project, "plain" could go to either place here and
        // is refused, whereas "common:bye" names its namespace.
        const QString message = isValidPathMessage(namespaced.data(), PathCheck::NamespaceRequired);
        // Makes sure the message really contains angle brackets. Read as rich text, "<namespace>"
        // would be taken for a tag and vanish, so the label must be plain text and the tool tip
        // must escape it; the checks below would prove little without it.
        QVERIFY(message.contains("<namespace>"));
        QCOMPARE(dialog.errorLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.errorLabel()->text(), "Warning: " + message);
        QCOMPARE(shown(dialog.idList()->selectedItems().first()->toolTip()), message);
        QVERIFY(saveScreenshot(dialog, "extractidsfromsourcedialog-namespace"));
    }

    void refreshRefillsAndConfigureEndsWithTwo()
    {
        ActingAnswerer answers;
        // Runs while the dialog is open modally below, and its return value becomes the dialog's
        // answer. The cast holds because that dialog is the only one this test opens.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ExtractIDsFromSourceDialog&>(d);
            QFile file(dir->filePath("src/more.js"));
            // QVERIFY and QCOMPARE leave a function with a plain return, which a lambda returning
            // a value cannot contain. The inner lambda returns nothing; if a check fails, only it
            // ends early, and the outer one still goes on to close the dialog.
            [&] {
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("t(\"about\");\n");
                // Closed before the scan starts, so that the buffered text is on disk when the
                // file is read.
                file.close();
                QSignalSpy refreshed(controller->xrefDatabase().data(), &XrefDatabase::refreshFinished);
                controller->xrefDatabase()->refreshAsync();
                QVERIFY(refreshed.wait(10000));
                QCOMPARE(rows(dialog.idList()),
                         QStringList({"about", "app.quit.now", "menu.close", "menu.open", "zoom"}));
                // Unlike the first filling, a refill after a scan selects nothing.
                QVERIFY(selectedRows(dialog.idList()).isEmpty());
            }();
            // Stands for a click on the view's link to its settings. The dialog ends itself with
            // its own result code, which is read back on the next line.
            emit dialog.xrefView()->configureXrefViewClicked(QStringLiteral("sourceRoot"));
            return dialog.result();
        });
        ExtractIDsFromSourceDialog dialog(nullptr, controller.get());
        QCOMPARE(DialogAnswerer::runModal(dialog), int(ExtractIDsFromSourceDialog::ShowSourceSettings));
        // Confirms that the queued act really ran; otherwise its checks would have been skipped
        // unnoticed.
        QCOMPARE(answers.pendingActs(), 0);
    }
};

// Supplies main() with an application object, which the widgets need. Since the class with
// Q_OBJECT is defined in a .cpp, its moc output has to be included after it.
QTEST_MAIN(tst_ExtractIdsFromSourceDialog)
#include "tst_extractidsfromsourcedialog.moc"
