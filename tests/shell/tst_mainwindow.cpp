/*
 * Exercises the shared main window behavior through TestWindow: saving, closing with unsaved
 * changes, per-document window settings, menus and layout. Flags on the window decide whether a
 * write succeeds, may start or is confirmed, and its call log shows what happened in which order.
 * A scripted answerer stands in for the user, taking its replies from a queue. Windows are created
 * with new and delete themselves on close, which cleanup() relies on between tests. Settings are
 * emptied before each test, while the temporary folder is shared by them all.
 */
#include "testwindow.h"

#include "core/gsettings.h"
#include "services/gurlprovider.h"
#include "shell/gmainwindowfactory.h"
#include "widgets/dialoganswerer.h"
#include "widgets/grecentfileprovider.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// Compared with the message box text as a whole, so the line break at the end counts too.
const QString kModifiedQuestion =
    QStringLiteral("The document has been modified.\nDo you want to save your changes?\n");

// Lists the stored keys relative to the "windowSettings" group, for example
// "workapplexon/geometry", or just "geometry" for an untitled window.
QStringList windowSettingsKeys()
{
    GSettings settings;
    settings.beginGroup(QStringLiteral("windowSettings"));
    return settings.allKeys();
}

} // namespace

// Tests that use new leave the window to cleanup(). Those that put a window on the stack must not
// close it, since WA_DeleteOnClose would then delete an object that was not created with new.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and is removed with the test object. Files from earlier
    // tests may still be in it, so a test must not assume that it is empty.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // The document type is registered once, before any window exists, because the factory is a
    // single instance that keeps its types between tests.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        GMainWindowFactory::instance().registerType(QStringLiteral("Test.Doc"), QStringLiteral("Test document"),
                                                    QStringLiteral(".lxtest"), QString(), true, false, true,
                                                    TestWindow::staticMetaObject);
        app()->openQueuedFiles();
    }

    void init()
    {
        GSettings settings;
        settings.retainKeys({});
        // Refreshed after the settings are emptied, so that the provider does not go on offering
        // files from the test before.
        GRecentFileProvider::instance()->refresh();
    }

    // QtTest also runs this after a failed test, so windows left open do not disturb the next one.
    // Each open window must be a TestWindow, since the cast is used unchecked.
    void cleanup()
    {
        for (GMainWindow* window : GApplication::instance()->windows()) {
            // By now the test's answerer is gone. A window still marked as modified would open a
            // real question on close and block the run.
            qobject_cast<TestWindow*>(window)->modified = false;
            window->close();
        }
        // WA_DeleteOnClose deletes a window later, from the event loop, so the count is polled
        // instead of being checked once.
        QTRY_COMPARE(GApplication::instance()->windowCount(), 0);
    }

    void fileActionsUseTheStandardKeys()
    {
        auto* window = new TestWindow;
        QCOMPARE(window->saveAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Save));
        QCOMPARE(window->saveAsAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::SaveAs));
        QCOMPARE(window->closeAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Close));
        QCOMPARE(window->saveAction()->text(), QStringLiteral("&Save project"));
        // This attribute is what allows the other tests to create windows without deleting them.
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        window->writeSucceeds = true;
        // With a path set, the save action writes straight to that file and needs no dialog.
        window->setDocumentPath(path(QStringLiteral("a.lxtest")));
        window->saveAction()->trigger();
        QCOMPARE(window->calls.last(), QStringLiteral("write ") + path(QStringLiteral("a.lxtest")));
    }

    void untitledSaveAsksForAFileInTheFolderOfTheMostRecentFile()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("recent")));
        const QString recent = path(QStringLiteral("recent/r.lxtest"));
        QFile file(recent);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // This makes the "recent" folder the expected start folder of the dialog. It is a
        // subfolder, so it cannot be mistaken for the folder that the new file goes to.
        GRecentFileProvider::instance()->addRecentFile(recent);

        auto* window = new TestWindow;
        // The window is modified and has no path, so save() has to ask for a file. The write then
        // succeeds, which sets the path, clears the modified state and puts the new file first in
        // the recent list.
        window->modified = true;
        ScriptedDialogAnswerer answers;
        answers.queueFiles({path(QStringLiteral("new.lxtest"))});
        window->save();
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(answers.fileRequests().first().kind, FileDialogRequest::SaveFile);
        QCOMPARE(answers.fileRequests().first().caption, QStringLiteral("Save project"));
        QCOMPARE(answers.fileRequests().first().directory, path(QStringLiteral("recent")));
        QCOMPARE(window->documentPath(), path(QStringLiteral("new.lxtest")));
        QVERIFY(!window->isDocumentModified());
        QCOMPARE(GSettings().recentFileList().first(), path(QStringLiteral("new.lxtest")));
    }

    // The path is recorded only once the document was written there.
    void saveAsRecordsThePathAfterASuccessfulWrite()
    {
        auto* window = new TestWindow;
        window->setDocumentPath(path(QStringLiteral("old.lxtest")));
        // setDocumentPath() logs a call as well, so the log is emptied to leave only what saveAs()
        // does.
        window->calls.clear();
        window->writeSucceeds = false;
        ScriptedDialogAnswerer answers;
        answers.queueFiles({path(QStringLiteral("failed.lxtest"))});
        answers.queueFiles({}); // cancel the second dialog
        // The first dialog gives failed.lxtest, the write fails, and a second dialog opens at that
        // path. Its empty reply cancels the command, so the window keeps old.lxtest and the failed
        // path does not get into the recent files.
        window->saveAs();
        QCOMPARE(answers.fileRequests().size(), 2);
        QCOMPARE(answers.fileRequests().at(0).directory, path(QStringLiteral("old.lxtest")));
        QCOMPARE(answers.fileRequests().at(1).directory, path(QStringLiteral("failed.lxtest")));
        QCOMPARE(window->documentPath(), path(QStringLiteral("old.lxtest")));
        QCOMPARE(window->calls, QStringList({QStringLiteral("write ") + path(QStringLiteral("failed.lxtest"))}));
        QVERIFY(!GSettings().recentFileList().contains(path(QStringLiteral("failed.lxtest"))));

        window->writeSucceeds = true;
        answers.queueFiles({path(QStringLiteral("good.lxtest"))});
        window->saveAs();
        QCOMPARE(window->documentPath(), path(QStringLiteral("good.lxtest")));
        // The log was not emptied in between, so index 0 still holds the failed write. Entries 1
        // and 2 show the write coming before the new path is set.
        QCOMPARE(window->calls.mid(1, 2),
                 QStringList({QStringLiteral("write ") + path(QStringLiteral("good.lxtest")),
                              QStringLiteral("setDocumentPath ") + path(QStringLiteral("good.lxtest"))}));
    }

    // A write that wrote the document's file but not all it holds (reported, the document
    // stays modified) asks for no other path: another one would not help. Save As records the
    // path it was written to.
    void incompleteWriteAsksForNoOtherPath_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("save") << false;
        QTest::newRow("save as") << true;
    }
    // Runs for both commands. Save writes to doc.lxtest without a dialog, Save As to other.lxtest
    // after one.
    void incompleteWriteAsksForNoOtherPath()
    {
        QFETCH(bool, saveAs);
        auto* window = new TestWindow;
        window->setDocumentPath(path(QStringLiteral("doc.lxtest")));
        window->calls.clear();
        window->modified = true;
        // Together these two flags describe the incomplete write: it reports failure, yet the
        // document's file is there.
        window->writeSucceeds = false;
        window->documentWrittenAnyway = true;
        ScriptedDialogAnswerer answers;
        if (saveAs) {
            answers.queueFiles({path(QStringLiteral("other.lxtest"))});
            window->saveAs();
        } else {
            window->save();
        }
        // A plain failure would lead to one more dialog for either command. Here Save stays at 0
        // and Save As at 1.
        QCOMPARE(answers.fileRequests().size(), saveAs ? 1 : 0);
        const QString written = path(saveAs ? QStringLiteral("other.lxtest") : QStringLiteral("doc.lxtest"));
        QCOMPARE(window->calls.count(QStringLiteral("write ") + written), 1);
        QCOMPARE(window->documentPath(), written);
        QVERIFY(window->isDocumentModified());
    }

    // Whether the document can be saved is asked once per command, also when a failed
    // write goes on to the file dialog; a "no" stops the command before anything else.
    void saveChecksOnce_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("save") << false << true;
        QTest::newRow("save as") << true << true;
        QTest::newRow("save refused") << false << false;
        QTest::newRow("save as refused") << true << false;
    }

    // An allowed save goes through each step: writing doc.lxtest fails, the first dialog gives
    // other.lxtest, that write fails too, and the second dialog is cancelled. Save As starts at
    // the first dialog, so both commands make two file requests.
    void saveChecksOnce()
    {
        QFETCH(bool, saveAs);
        QFETCH(bool, allowed);
        auto* window = new TestWindow;
        window->setDocumentPath(path(QStringLiteral("doc.lxtest")));
        window->calls.clear();
        window->writeSucceeds = false;
        window->saveAllowed = allowed;
        ScriptedDialogAnswerer answers;
        answers.queueFiles({path(QStringLiteral("other.lxtest"))});
        answers.queueFiles({}); // cancel the dialog that follows the failed write
        if (saveAs)
            window->saveAs();
        else
            window->save();
        QCOMPARE(window->saveChecks, 1);
        // After a refusal nothing is written, asked or confirmed, so the two queued replies stay
        // unused.
        if (!allowed) {
            QVERIFY(window->calls.isEmpty());
            QVERIFY(answers.fileRequests().isEmpty());
            QCOMPARE(window->dialogConfirmations, 0);
            return;
        }
        // Save writes to its path first; both then ask for another path twice.
        QCOMPARE(window->calls.count(QStringLiteral("write ") + path(QStringLiteral("doc.lxtest"))), saveAs ? 0 : 1);
        QCOMPARE(answers.fileRequests().size(), 2);
        // The confirmation belongs to the command and not to the dialog: it is asked once,
        // although the file dialog opened twice.
        QCOMPARE(window->dialogConfirmations, 1);
    }

    // The window has no path, so save() also needs the file dialog. The confirmation is refused
    // for each of the two commands, which gives a count of 2 with no file request and no write.
    void declinedSaveDialogAsksNothing()
    {
        auto* window = new TestWindow;
        window->dialogConfirmed = false;
        ScriptedDialogAnswerer answers;
        window->save();
        window->saveAs();
        QVERIFY(answers.fileRequests().isEmpty());
        QVERIFY(window->calls.isEmpty());
        QCOMPARE(window->dialogConfirmations, 2);
    }

    void saveOfATitledWindowStoresSettingsBeforeWriting()
    {
        auto* window = new TestWindow;
        // The window must be visible, because a hidden one does not store its settings;
        // windowSettingsPerDocument() checks that.
        window->show();
        window->setDocumentPath(path(QStringLiteral("doc.lxtest")));
        window->calls.clear();
        window->writeSucceeds = false;
        ScriptedDialogAnswerer answers; // the Save As that follows the failure is cancelled
        window->save();
        // The settings come first in the log, so they are kept even when the write fails, as it
        // does here.
        QCOMPARE(window->calls.mid(0, 2),
                 QStringList({QStringLiteral("saveWindowSettings"),
                              QStringLiteral("write ") + path(QStringLiteral("doc.lxtest"))}));
        QCOMPARE(answers.fileRequests().size(), 1);
        QVERIFY(windowSettingsKeys().contains(window->windowSettingsGroup(QString()) + QStringLiteral("/geometry")));
    }

    // An answer of -1 marks the unmodified window, for which no question is expected. The other
    // rows give the button to press and whether the window may then close.
    void closeWindowAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("writeSucceeds");
        QTest::addColumn<bool>("closed");
        QTest::newRow("unmodified") << -1 << true << true;
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
        QTest::newRow("save fails") << int(QMessageBox::Save) << false << false;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false;
    }

    // In the "save fails" row the failed write leads on to a file dialog. No file is queued for
    // it, so it counts as cancelled and the window stays open.
    void closeWindowAsksAboutUnsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, writeSucceeds);
        QFETCH(bool, closed);
        auto* window = new TestWindow;
        window->show();
        window->setDocumentPath(path(QStringLiteral("doc.lxtest")));
        window->modified = answer != -1;
        window->writeSucceeds = writeSucceeds;
        // The pointer turns null once the window is deleted, so the test can watch the deletion
        // without touching freed memory.
        QPointer<TestWindow> guard(window);

        ScriptedDialogAnswerer answers;
        if (answer != -1)
            answers.queueButton(QMessageBox::StandardButton(answer));
        QCOMPARE(window->closeWindow(), closed);
        QCOMPARE(answers.messages(), answer == -1 ? QStringList() : QStringList({kModifiedQuestion}));
        if (closed) {
            // The deletion happens in the event loop after closeWindow() has returned, hence the
            // polling.
            QTRY_VERIFY(!guard);
            return;
        }
        QVERIFY(window->isVisible());
        // After a refusal the window manager's close asks again.
        answers.queueButton(QMessageBox::Cancel);
        // close() takes the ordinary route through the close event. The second message shows that
        // the refusal before was not remembered as an answer.
        window->close();
        QCOMPARE(answers.messages().size(), 2);
        QVERIFY(window->isVisible());
    }

    // Pressing the default button must lead to a save. The window has no path, so the queued file
    // is used, and one logged write shows that the default was neither Discard nor Cancel.
    void theDefaultAnswerIsSave()
    {
        auto* window = new TestWindow;
        window->show();
        window->modified = true;
        // An answerer that records the box and presses its default button.
        class DefaultAnswerer : public ScriptedDialogAnswerer
        {
        public:
            // Message boxes bypass the queue of buttons through this override, while file dialogs
            // still take their replies from the inherited queue.
            void answerMessageBox(QMessageBox& box) override { box.defaultButton()->click(); }
        } answers;
        answers.queueFiles({path(QStringLiteral("saved.lxtest"))});
        QVERIFY(window->closeWindow());
        QCOMPARE(window->calls.filter(QStringLiteral("write ")).size(), 1);
    }

    void windowSettingsPerDocument()
    {
        QCOMPARE(TestWindow().windowSettingsGroup(QString()), QString());
        auto* window = new TestWindow;
        window->setDocumentPath(QStringLiteral("/work/app.lexon"));
        // The group name is the path without its slashes and its dot: "/work/app.lexon" becomes
        // "workapplexon". A key passed in by the caller is used as it is instead.
        QCOMPARE(window->windowSettingsGroup(QString()), QStringLiteral("workapplexon"));
        QCOMPARE(window->windowSettingsGroup(QStringLiteral("key")), QStringLiteral("key"));

        // Splitters are stored under their object name. The second one has no name, so it must not
        // appear among the keys below.
        auto* named = new QSplitter(window);
        named->setObjectName(QStringLiteral("mainSplitter"));
        named->addWidget(new QWidget);
        named->addWidget(new QWidget);
        auto* unnamed = new QSplitter(window);
        unnamed->addWidget(new QWidget);
        window->setCentralWidget(named);

        // A hidden window writes nothing.
        window->saveWindowSettings(QString());
        QVERIFY(windowSettingsKeys().isEmpty());

        window->show();
        window->resize(500, 400);
        // The sizes are in the ratio 1 to 3, which is what the second window is checked for after
        // restoring.
        named->setSizes({100, 300});
        window->customValue = QStringLiteral("kept");
        window->saveWindowSettings(QString());
        QStringList keys = windowSettingsKeys();
        // Sorted because the test is about which keys exist and not about the order in which the
        // store lists them.
        keys.sort();
        QCOMPARE(
            keys,
            QStringList({QStringLiteral("workapplexon/custom"), QStringLiteral("workapplexon/geometry"),
                         QStringLiteral("workapplexon/mainSplitter"), QStringLiteral("workapplexon/windowState")}));

        // A path differing only in other characters shares the group; restoring needs no visibility.
        auto* second = new TestWindow;
        // Without its slashes and its hyphen this path also becomes "workapplexon", so the second
        // window restores what the first one stored.
        second->setDocumentPath(QStringLiteral("/work/app-lexon"));
        auto* splitter = new QSplitter(second);
        // The name must match the first window's splitter, or there would be no stored state for
        // it.
        splitter->setObjectName(QStringLiteral("mainSplitter"));
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        second->setCentralWidget(splitter);
        second->restoreWindowSettings(QString());
        QCOMPARE(second->restoredCustomValue, QStringLiteral("kept"));
        QCOMPARE(second->size(), QSize(500, 400));
        second->show();
        // The pixel sizes depend on the room the window gives the splitter, so the ratio is
        // compared instead: the first part times 3 equals the second.
        QCOMPARE(splitter->sizes().value(0) * 3, splitter->sizes().value(1));

        // Untitled windows share the top group.
        auto* untitled = new TestWindow;
        // An untitled window has an empty group name, so its keys lie directly under
        // "windowSettings" without a prefix.
        untitled->show();
        untitled->saveWindowSettings(QString());
        QVERIFY(windowSettingsKeys().contains(QStringLiteral("geometry")));
    }

    void applicationActionsJoinTheFileAndHelpMenus()
    {
        TestWindow window;
        QMenu file;
        QMenu help;
        QAction* open = file.addAction(QStringLiteral("Open"));
        QAction* docs = help.addAction(QStringLiteral("Docs"));
        // About goes to the front of the help menu, before "Docs". The file menu gains a
        // separator, Preferences, a second separator and Exit after "Open", which makes five
        // entries.
        window.addApplicationActions(&file, &help);
        GApplication* application = GApplication::instance();
        // The pointers are compared, so the menu must hold the application's own action and not a
        // copy with the same text.
        QCOMPARE(help.actions(), QList<QAction*>({application->aboutAction(), docs}));
        const QList<QAction*> actions = file.actions();
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions.at(0), open);
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2), application->preferencesAction());
        QVERIFY(actions.at(3)->isSeparator());
        QCOMPARE(actions.at(4), application->exitAction());
    }

    void centralFrameAndCentering()
    {
        TestWindow window;
        auto* content = new QWidget;
        // A border of 1 wraps the content in a QFrame, which becomes its parent. The margins and
        // spacing of 0 let the content fill the frame.
        window.createCentralFrame(content, 1);
        auto* frame = qobject_cast<QFrame*>(window.centralWidget());
        QVERIFY(frame);
        // The border is requested through a dynamic property, so a style sheet can select the
        // frame by it.
        QCOMPARE(frame->property("border-top").toBool(), true);
        QCOMPARE(content->parentWidget(), frame);
        QCOMPARE(frame->layout()->contentsMargins(), QMargins());
        QCOMPARE(frame->layout()->spacing(), 0);

        TestWindow plain;
        auto* direct = new QWidget;
        // With a border of 0 no frame is made and the content itself is the central widget.
        plain.createCentralFrame(direct, 0);
        QCOMPARE(plain.centralWidget(), direct);

        const QRect available = window.screen()->availableGeometry();
        window.centerOnScreen(301, 201);
        QCOMPARE(window.geometry().size(), QSize(301, 201));
        // QRect::right() is left + width - 1, so an available area from 0 to 1023 has its middle
        // at 511. A window 301 wide has 150 pixels on each side of its middle one, which puts its
        // left edge at 361.
        QCOMPARE(window.geometry().left(), (available.left() + available.right()) / 2 - 150);
        // A size larger than the screen is cut to the available area less 20 pixels in each
        // direction.
        window.centerOnScreen(available.width() * 2, available.height() * 2);
        QCOMPARE(window.geometry().size(), QSize(available.width() - 20, available.height() - 20));
    }

    void exporterNameReachesWebLinks()
    {
        auto* window = new TestWindow;
        QString name;
        // The name is called through the meta-object, so the method must stay invokable under
        // exactly this name. The direct connection fills in the result before the call returns.
        QVERIFY(QMetaObject::invokeMethod(window, "exporterName", Qt::DirectConnection, Q_RETURN_ARG(QString, name)));
        QCOMPARE(name, QStringLiteral("test-exporter"));
        window->show();
        // tutorialsUrl() is not given a window, so this one is made active before the link is
        // requested.
        QApplication::setActiveWindow(window);
        const QUrl url = GApplication::instance()->urlProvider()->tutorialsUrl(false, QString());
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("exporter")), QStringLiteral("test-exporter"));
    }

private:
    // Kept out of the private slots, since QtTest would otherwise consider it when it looks for
    // test functions.
    static GApplication* app() { return GApplication::instance(); }
};

LX_SHELL_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
