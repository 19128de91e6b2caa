/*
 * Checks how the application object opens, reuses, lists and closes document windows, and how it
 * handles help, dialogs, stored file lists and escaping exceptions. The test slots run in the
 * order of their declaration within one process and share the application, the type registry
 * filled at the start, the settings and one temporary directory of real files. After each test,
 * cleanup resets the load flags and closes the windows. The first test has to stay first, since it
 * needs a launch that is still pending. Cases that depend on a process starting or ending run this
 * same program again with an option as its first argument.
 */
#include "testwindow.h"

#include "core/datadirectory.h"
#include "core/gsettings.h"
#include "services/gurlprovider.h"
#include "shell/gmainwindowfactory.h"
#include "support/desktopstandin.h"
#include "support/linkcatcher.h"
#include "widgets/dialoganswerer.h"
#include "widgets/grecentfileprovider.h"
#include "widgets/gspinner.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>
#include <stdexcept>

// Records the class of every other modal dialog asked.
class ClassRecorder : public ScriptedDialogAnswerer
{
public:
    QStringList classes;
    int answerDialog(QDialog& dialog) override
    {
        // The virtual meta-object gives the class of the actual dialog, not QDialog, so the about
        // box is recorded as "About".
        classes << QString::fromLatin1(dialog.metaObject()->className());
        return ScriptedDialogAnswerer::answerDialog(dialog);
    }
};

namespace {

GApplication* app()
{
    return GApplication::instance();
}

// Keeps the order of the application's own list, which tests rely on when they index the result. A
// window that is not a TestWindow would appear as a null entry, so the tests create just
// TestWindow and its subclass.
QList<TestWindow*> testWindows()
{
    QList<TestWindow*> result;
    for (GMainWindow* window : app()->windows())
        result << qobject_cast<TestWindow*>(window);
    return result;
}

void touch(const QString& path)
{
    // Opening for writing creates the file empty, or empties an existing one. A failed QVERIFY
    // returns from this helper alone: the test is marked as failed, but the caller carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class tst_Documents : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the paths and files stay valid across all slots and go
    // away with it.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    TestWindow* openedWindow(const QString& file)
    {
        for (TestWindow* window : testWindows()) {
            if (window->documentPath() == file)
                return window;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        GSettings settings;
        settings.retainKeys({});
        GMainWindowFactory& factory = GMainWindowFactory::instance();
        // The order of registration is part of the setup: newDocument is expected to use this
        // first type, and typeForFile the earlier of the two types that share ".dup".
        factory.registerType(QStringLiteral("Test.Doc"), QStringLiteral("Test document"), QStringLiteral(".lxtest"),
                             QStringLiteral("document.ico"), true, true, true, TestWindow::staticMetaObject);
        factory.registerType(QStringLiteral("Test.Other"), QStringLiteral("Other document"), QStringLiteral(".other"),
                             QString(), true, false, true, OtherWindow::staticMetaObject);
        // The one type whose first flag is false. Its extension is expected to be absent from
        // allTypes and from the filter of the open dialog.
        factory.registerType(QStringLiteral("Test.Hidden"), QStringLiteral("Hidden"), QStringLiteral(".hidden"),
                             QString(), false, false, false, TestWindow::staticMetaObject);
        factory.registerType(QStringLiteral("Test.Dup1"), QStringLiteral("First dup"), QStringLiteral(".dup"),
                             QString(), true, false, true, OtherWindow::staticMetaObject);
        // Same extension as the type before, but another class and description, so that
        // documentTypes can tell which of the two wins in each lookup.
        factory.registerType(QStringLiteral("Test.Dup2"), QStringLiteral("Second dup"), QStringLiteral(".dup"),
                             QString(), true, false, false, TestWindow::staticMetaObject);
        for (const char* name : {"a.lxtest", "b.lxtest", "c.lxtest", "d.lxtest", "e.lxtest"})
            touch(path(QString::fromLatin1(name)));
        // A real directory, so that the spellings with "sub/.." also resolve on disk.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(path(QStringLiteral("a.lxtest")), path(QStringLiteral("link.lxtest"))));
    }

    void cleanup()
    {
        TestWindow::loadSucceeds = true;
        TestWindow::loadThrows = false;
        // testWindows builds a separate list, so windows that leave the application's list while
        // closing do not disturb the loop.
        for (TestWindow* window : testWindows()) {
            // A modified window asks before it closes, and no scripted answer is waiting here.
            window->modified = false;
            window->close();
        }
        // Windows may go away only once the event loop runs, hence the polling. The next test
        // counts its windows from zero.
        QTRY_COMPARE(app()->windowCount(), 0);
    }

    // Runs first: the launch has not happened yet.
    void filesWaitForTheLaunch()
    {
        // Holds until openQueuedFiles is called further down; no other test can see this state.
        QVERIFY(app()->isLaunchPending());
        app()->queueOpenFile(path(QStringLiteral("a.lxtest")));
        // While the launch is pending, openFile is expected to queue just as queueOpenFile does,
        // so both paths stand in the list in call order and no window appears.
        app()->openFile(path(QStringLiteral("b.lxtest")));
        QCOMPARE(app()->openFileQueue(),
                 QStringList({path(QStringLiteral("a.lxtest")), path(QStringLiteral("b.lxtest"))}));
        QCOMPARE(app()->windowCount(), 0);

        // A file handed over by the desktop replaces what the command line queued.
        QFileOpenEvent event(path(QStringLiteral("c.lxtest")));
        // Sent synchronously, so the event can live on the stack and the queue can be compared at
        // once.
        QVERIFY(QCoreApplication::sendEvent(app(), &event));
        QCOMPARE(app()->openFileQueue(), QStringList({path(QStringLiteral("c.lxtest"))}));

        // Ends the pending state for the rest of the process. The later tests depend on this,
        // because they expect openFile to act immediately.
        app()->openQueuedFiles();
        QVERIFY(!app()->isLaunchPending());
        QCOMPARE(app()->windowCount(), 1);
        TestWindow* window = testWindows().first();
        QCOMPARE(window->documentPath(), path(QStringLiteral("c.lxtest")));
        QVERIFY(window->isVisible());
    }

    void openFileRunsItsStepsInOrder()
    {
        // The spy has to exist before openFile runs, or the request would go uncounted.
        QSignalSpy requests(app(), &GApplication::fileOpenRequest);
        const QString file = path(QStringLiteral("a.lxtest"));
        app()->openFile(file);
        QCOMPARE(app()->windowCount(), 1);
        TestWindow* window = testWindows().first();
        QCOMPARE(requests.count(), 1);
        // Compares the complete log, so a second load, an unexpected save or a different order of
        // the three steps fails as well.
        QCOMPARE(window->calls,
                 QStringList({QStringLiteral("load ") + file, QStringLiteral("setDocumentPath ") + file,
                              QStringLiteral("restoreWindowSettings")}));
        QVERIFY(window->isVisible());
        // The newest file is expected at the front. On an empty list value(0) gives an empty
        // string, so a file that was not remembered shows up as a mismatch and not as an
        // assertion.
        QCOMPARE(GSettings().recentFileList().value(0), file);
    }

    // Another spelling of an open file brings its window forward instead of a second window.
    void openFileFindsTheWindowOfTheSameFile_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("same") << QStringLiteral("a.lxtest");
        QTest::newRow("dot") << QStringLiteral("./a.lxtest");
        QTest::newRow("dot-dot") << QStringLiteral("sub/../a.lxtest");
        // Tidying the text of the path is not enough for this row: the link has to be followed to
        // its target.
        QTest::newRow("symbolic link") << QStringLiteral("link.lxtest");
        QTest::newRow("double slash") << QStringLiteral("sub//../a.lxtest");
    }

    void openFileFindsTheWindowOfTheSameFile()
    {
        QFETCH(QString, spelling);
        app()->openFile(path(QStringLiteral("a.lxtest")));
        QCOMPARE(app()->windowCount(), 1);
        TestWindow* window = testWindows().first();
        app()->openFile(m_dir.path() + QLatin1Char('/') + spelling);
        QCOMPARE(app()->windowCount(), 1);
        // The first count shows that the original path was loaded once, the second that no load
        // under another spelling reached the window.
        QCOMPARE(window->calls.count(QStringLiteral("load ") + path(QStringLiteral("a.lxtest"))), 1);
        QCOMPARE(window->calls.filter(QStringLiteral("load ")).size(), 1);
    }

    void activeUnusedWindowIsReused()
    {
        auto* untitled = new TestWindow;
        untitled->show();
        // Reuse looks at the active main window, so the test activates its window explicitly
        // before each openFile.
        QApplication::setActiveWindow(untitled);
        QCOMPARE(GApplication::activeMainWindow(), untitled);
        app()->openFile(path(QStringLiteral("b.lxtest")));
        QCOMPARE(app()->windowCount(), 1);
        QCOMPARE(untitled->documentPath(), path(QStringLiteral("b.lxtest")));

        // A modified window is in use: the next file gets a window of its own.
        untitled->modified = true;
        auto* modified = new TestWindow;
        modified->modified = true;
        modified->show();
        QApplication::setActiveWindow(modified);
        app()->openFile(path(QStringLiteral("c.lxtest")));
        // The window holding b.lxtest, the modified one and a new one for c.lxtest make three.
        QCOMPARE(app()->windowCount(), 3);
        QVERIFY(modified->documentPath().isEmpty());

        // A window of another class is not reused for this type.
        auto* other = new OtherWindow;
        other->show();
        QApplication::setActiveWindow(other);
        app()->openFile(path(QStringLiteral("d.lxtest")));
        // Two more than before: the OtherWindow and a new window for d.lxtest, 3 + 2 = 5.
        QCOMPARE(app()->windowCount(), 5);
        QVERIFY(other->documentPath().isEmpty());
    }

    void activeUnusedWindowClosesWhenTheFileIsOpenElsewhere()
    {
        app()->openFile(path(QStringLiteral("a.lxtest")));
        auto* untitled = new TestWindow;
        untitled->show();
        QApplication::setActiveWindow(untitled);
        // Becomes null when the window is deleted, which lets the check below tell deletion from
        // mere hiding.
        QPointer<TestWindow> guard(untitled);
        app()->openFile(path(QStringLiteral("a.lxtest")));
        QTRY_VERIFY(!guard);
        // What remains is the window that already held a.lxtest.
        QCOMPARE(app()->windowCount(), 1);
    }

    void failedLoadLeavesNoExtraWindow()
    {
        TestWindow::loadSucceeds = false;
        app()->openFile(path(QStringLiteral("a.lxtest")));
        // The window made for the failed load has to disappear again, though its removal may need
        // the event loop.
        QTRY_COMPARE(app()->windowCount(), 0);

        // A reused window stays as it was, with its settings read again.
        auto* untitled = new TestWindow;
        untitled->show();
        QApplication::setActiveWindow(untitled);
        app()->openFile(path(QStringLiteral("a.lxtest")));
        QCOMPARE(app()->windowCount(), 1);
        // The path is set only after a successful load, so the reused window still counts as
        // untitled.
        QVERIFY(untitled->documentPath().isEmpty());
        QCOMPARE(untitled->calls.last(), QStringLiteral("restoreWindowSettings"));
    }

    void throwingLoadUnregistersTheNewWindow()
    {
        // Static, so it also reaches the window that openFile is about to create.
        TestWindow::loadThrows = true;
        bool thrown = false;
        try {
            app()->openFile(path(QStringLiteral("a.lxtest")));
        } catch (const Error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Compared without waiting: the window has to leave the count before the exception reaches
        // the caller, not later when it is deleted.
        QCOMPARE(app()->windowCount(), 0);
        QTest::qWait(1); // the window's deletion does not count as the last window closing twice
        QCOMPARE(app()->windowCount(), 0);
    }

    void requestsDuringAModalDialogAreDropped()
    {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        // Shown with show and not exec, which would block here; the dialog still becomes the
        // active modal widget, as the next check confirms.
        dialog.show();
        QVERIFY(QApplication::activeModalWidget());
        app()->openFile(path(QStringLiteral("a.lxtest")));
        QCOMPARE(app()->windowCount(), 0);
        dialog.close();
    }

    void closeAllStopsAtTheFirstRefusal()
    {
        app()->openFile(path(QStringLiteral("a.lxtest")));
        app()->openFile(path(QStringLiteral("b.lxtest")));
        app()->openFile(path(QStringLiteral("c.lxtest")));
        auto* untitled = new TestWindow;
        untitled->show();
        // The order is a, b, c, untitled, so index 1 below is the window of b.lxtest.
        QList<TestWindow*> windows = testWindows();
        QCOMPARE(windows.size(), 4);
        windows.at(1)->modified = true;

        ScriptedDialogAnswerer answers;
        // Cancel refuses the close of b.lxtest. By then a.lxtest has closed, while c.lxtest and
        // the untitled window are not reached, which leaves three windows and one question.
        answers.queueButton(QMessageBox::Cancel);
        QVERIFY(!app()->closeAllWindowsAndQuit());
        QCOMPARE(answers.messages().size(), 1);
        QTRY_COMPARE(app()->windowCount(), 3);
        QCOMPARE(testWindows().first(), windows.at(1));
        const QStringList open = {path(QStringLiteral("a.lxtest")), path(QStringLiteral("b.lxtest")),
                                  path(QStringLiteral("c.lxtest"))};
        // The list still names a.lxtest although its window has closed, so it has to reflect the
        // state before the first window went. The untitled window adds no entry.
        QCOMPARE(app()->openFilesAtQuit(), open);

        answers.queueButton(QMessageBox::Discard);
        QVERIFY(app()->closeAllWindowsAndQuit());
        QTRY_COMPARE(app()->windowCount(), 0);
        // The second attempt starts with b, c and the untitled window, so the list is the earlier
        // one without its first entry.
        QCOMPARE(app()->openFilesAtQuit(), QStringList(open.mid(1)));
    }

    void closingTheOnlyWindowRemembersItsDocument()
    {
        app()->openFile(path(QStringLiteral("e.lxtest")));
        // Closes the window itself and does not go through closeAllWindowsAndQuit; the document is
        // expected to be remembered on this way out too.
        testWindows().first()->close();
        QTRY_COMPARE(app()->windowCount(), 0);
        QCOMPARE(app()->openFilesAtQuit(), QStringList({path(QStringLiteral("e.lxtest"))}));
    }

    void windowMenuListsTheWindows()
    {
        app()->openFile(path(QStringLiteral("a.lxtest")));
        auto* untitled = new TestWindow;
        untitled->show();
        QApplication::setActiveWindow(untitled);
        // Asks for the update explicitly, so the entries match the windows and the activation just
        // set.
        app()->updateWindowMenu();
        const QList<QAction*> entries = app()->windowMenu()->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->text(), path(QStringLiteral("a.lxtest")));
        QVERIFY(!entries.at(0)->isChecked());
        // A window without a path gets a fixed text in place of the file name.
        QCOMPARE(entries.at(1)->text(), QStringLiteral("untitled document"));
        QVERIFY(entries.at(1)->isChecked());

        // Choosing an entry brings its window forward.
        entries.at(0)->trigger();
        // Activation can depend on the window system and arrive later, so this polls.
        QTRY_COMPARE(QApplication::activeWindow(), testWindows().first());
    }

    void recentFileChoiceOpensTheFile()
    {
        GRecentFileProvider::instance()->addRecentFile(path(QStringLiteral("d.lxtest")));
        // Takes the first action because the file added last is expected to lead the list.
        GRecentFileProvider::instance()->actions().first()->trigger();
        QCOMPARE(app()->windowCount(), 1);
        QCOMPARE(testWindows().first()->documentPath(), path(QStringLiteral("d.lxtest")));
    }

    void closeEventOfTheApplicationClosesEveryWindow()
    {
        app()->openFile(path(QStringLiteral("a.lxtest")));
        QCloseEvent close;
        QVERIFY(QCoreApplication::sendEvent(app(), &close));
        // A QCloseEvent starts out accepted, so false here proves that the handler refused it,
        // even though the windows do close.
        QVERIFY(!close.isAccepted());
        QTRY_COMPARE(app()->windowCount(), 0);

        QSignalSpy activated(app(), &GApplication::activate);
        // A plain QEvent of the right type is enough to check that the application turns it into
        // exactly one signal; the palette event below works the same way.
        QEvent activate(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(app(), &activate);
        QCOMPARE(activated.count(), 1);

        QSignalSpy paletteChanged(app(), &GApplication::paletteChanged);
        QEvent palette(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(app(), &palette);
        QCOMPARE(paletteChanged.count(), 1);
    }

    void openDocumentAsksForAFile()
    {
        GRecentFileProvider::instance()->addRecentFile(path(QStringLiteral("b.lxtest")));
        ScriptedDialogAnswerer answers;
        // Queued before the trigger, because the dialog is answered while the action is still
        // running.
        answers.queueFiles({path(QStringLiteral("e.lxtest"))});
        app()->openProjectAction()->trigger();
        QCOMPARE(answers.fileRequests().size(), 1);
        const FileDialogRequest request = answers.fileRequests().first();
        QCOMPARE(request.kind, FileDialogRequest::OpenFile);
        QCOMPARE(request.caption, QStringLiteral("Open file"));
        // The dialog is expected to start from the most recent file, given as the full file path
        // and not as its folder.
        QCOMPARE(request.directory, path(QStringLiteral("b.lxtest")));
        QVERIFY(request.filter.contains(QStringLiteral("*.lxtest")));
        QVERIFY(!request.filter.contains(QStringLiteral("*.hidden")));
        QCOMPARE(app()->windowCount(), 1);
        QCOMPARE(testWindows().first()->documentPath(), path(QStringLiteral("e.lxtest")));

        // Cancelled: nothing opens.
        app()->openDocument();
        // The single queued file was used up by the first request, so this one yields none and the
        // window count stays at one.
        QCOMPARE(app()->windowCount(), 1);
    }

    void newDocumentMakesAWindowOfTheFirstType()
    {
        app()->newDocument();
        QCOMPARE(app()->windowCount(), 1);
        // Compares the meta-object itself, since a cast to TestWindow would also accept an
        // OtherWindow.
        QCOMPARE(testWindows().first()->metaObject(), &TestWindow::staticMetaObject);
        QVERIFY(testWindows().first()->isVisible());
    }

    void documentTypes()
    {
        const GMainWindowFactory& factory = GMainWindowFactory::instance();
        // Extensions match regardless of case: ".LXTEST" finds the type registered as ".lxtest".
        QCOMPARE(factory.typeForFile(QStringLiteral("/p/Demo.LXTEST"))->progId, QStringLiteral("Test.Doc"));
        QVERIFY(!factory.typeForFile(QStringLiteral("/p/demo.txt")));
        QCOMPARE(factory.typeForFile(QStringLiteral("/p/x.dup"))->progId, QStringLiteral("Test.Dup1"));

        const GFileTypes all = factory.allTypes();
        // ".dup" appears twice because each registered type adds its extension.
        QCOMPARE(all.extensions,
                 QStringList({QStringLiteral(".lxtest"), QStringLiteral(".other"), QStringLiteral(".dup"),
                              QStringLiteral(".dup")}));
        // Descriptions are looked up by extension, so ".dup" can hold just one; the later
        // registration wins, unlike in typeForFile above.
        QCOMPARE(all.descriptions.value(QStringLiteral(".dup")), QStringLiteral("Second dup"));

        TestWindow window;
        OtherWindow other;
        // Test.Hidden and Test.Dup2 name the same window class but are expected to be missing.
        // They are the two types registered with false as the last flag.
        QCOMPARE(factory.typesForWindow(&window).extensions, QStringList({QStringLiteral(".lxtest")}));
        QCOMPARE(factory.typesForWindow(&other).extensions,
                 QStringList({QStringLiteral(".other"), QStringLiteral(".dup")}));
        QVERIFY(window.canOpenFile(QStringLiteral("x.LxTest")));
        QVERIFY(!window.canOpenFile(QStringLiteral("x.other")));
        QVERIFY(!other.canOpenFile(QStringLiteral("x.lxtest")));

        // A class that is no main window yields no window.
        GDocumentType spinner;
        // A widget class with a valid meta-object that does not derive from GMainWindow, so
        // createWindow has to check the class and return null.
        spinner.mainWindowClass = GSpinner::staticMetaObject;
        QVERIFY(!factory.createWindow(&spinner));
        QVERIFY(!factory.createWindow(nullptr));
    }

    // --- exceptions that escape an event handler

    void escapingExceptionsAreShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The thrown text "broken <b>" is expected with its angle brackets escaped, so that the
        // box shows them and does not read them as markup.
        QTest::newRow("error") << 0 << QStringLiteral("Caught unhandled error:<br/>broken &lt;b&gt;<br/>");
        QTest::newRow("standard exception") << 1 << QStringLiteral("Caught unhandled exception:<br/>out of range<br/>");
        // An empty message marks the case in which neither a signal nor a box is expected.
        QTest::newRow("other") << 2 << QString();
    }

    void escapingExceptionsAreShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        auto* window = new TestWindow;
        window->show();
        QApplication::setActiveWindow(window);
        // Shortcuts work only in an active window, so the key press below has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* action = new QAction(window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
        window->addAction(action);
        // The slot throws while the key event is being delivered, so the exception leaves through
        // the event handling and not through a direct call from the test.
        connect(action, &QAction::triggered, window, [kind] {
            if (kind == 0)
                throw Error(QStringLiteral("broken <b>"));
            if (kind == 1)
                throw std::out_of_range("out of range");
            throw 42;
        });

        ScriptedDialogAnswerer answers;
        QSignalSpy critical(app(), &GApplication::criticalError);
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        if (message.isEmpty()) {
            QCOMPARE(critical.count(), 0);
            QCOMPARE(answers.messages().size(), 0);
        } else {
            QCOMPARE(critical.count(), 1);
            const QString text = critical.first().first().toString();
            // Only the start is compared, because more text follows the message, including the
            // mail link checked next.
            QVERIFY2(text.startsWith(message), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("mailto:")));
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY(answers.messages().first().startsWith(message));
        }
        // The program goes on: the window still takes keys.
        QVERIFY(window->isVisible());
        QCOMPARE(app()->windowCount(), 1);
    }

    void reportCrashEndsWithStatusOne()
    {
        QProcess child;
        // Runs in a process of its own, since ending with a status cannot be observed from inside
        // the test run.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--report-crash")});
        QVERIFY(child.waitForFinished(30000));
        // Separates an orderly exit with status 1 from a process killed by a signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        // A finished QtTest run prints a "Totals" line, so its absence shows that the child did
        // not simply run the tests.
        QVERIFY(!child.readAllStandardOutput().contains("Totals"));
    }

    // At exit the documents of the open windows are stored for the next start, without
    // untitled windows.
    void storedOpenFiles_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("stored");
        const QString a = path(QStringLiteral("a.lxtest"));
        const QString b = path(QStringLiteral("b.lxtest"));
        const QString c = path(QStringLiteral("c.lxtest"));
        QTest::newRow("three") << QStringList{a, b, c} << QStringList{a, b, c};
        // The word "untitled" is not a file: the child makes an empty window for it, and the
        // stored list closes the gap.
        QTest::newRow("untitled between") << QStringList{b, QStringLiteral("untitled"), a} << QStringList{b, a};
        QTest::newRow("only untitled") << QStringList{QStringLiteral("untitled")} << QStringList();
    }

    void storedOpenFiles()
    {
        QFETCH(QStringList, opened);
        QFETCH(QStringList, stored);
        {
            // Writes an outdated entry first and syncs it for the child to find. The row with only
            // an untitled window thereby proves that an empty list replaces the old one.
            GSettings settings;
            settings.setOpenFileList({QStringLiteral("stale")});
            settings.sync();
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child-exit")} + opened);
        QVERIFY(child.waitForFinished(30000));
        // The child returns the number of windows left open, so 0 also means that all of them
        // closed.
        QCOMPARE(child.exitCode(), 0);
        GSettings settings;
        // The list was written by another process, so it is read again before the comparison.
        settings.sync();
        QCOMPARE(settings.openFileList(), stored);
    }

    void helpActionsOpenTheProvidersPages()
    {
        // The web site's pages and the installed documents; an address without a web site
        // and a missing document are refused before the desktop sees them (DesktopInteraction).
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("documents")));
        for (const char* name : {"documents/LicenseAgreement.html", "documents/Acknowledgements.html"}) {
            // Empty files are enough, as only their existence matters here.
            QFile file(data.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QDir previous = dataDirectory();
        setDataDirectory(data.path());
        LinkCatcher links({"http", "https", "file"});
        const QList<QAction*> help = app()->helpMenuActions();
        QCOMPARE(help.size(), 6);
        // Triggers the first four of the six actions, which are the ones that open a page or
        // document; the last two are left alone.
        for (int i = 0; i < 4; ++i)
            help.at(i)->trigger();
        QCOMPARE(links.opened.size(), 4);
        QCOMPARE(links.opened.at(0), app()->urlProvider()->documentationPageUrl());
        // The position in the menu is fixed by these comparisons: documentation, tutorials,
        // licence, acknowledgements.
        QCOMPARE(links.opened.at(1), app()->urlProvider()->tutorialsUrl(false, QString()));
        QCOMPARE(links.opened.at(2), app()->urlProvider()->licenseAgreementUrl());
        QCOMPARE(links.opened.at(3), app()->urlProvider()->acknowledgementsUrl());
        QVERIFY(QUrlQuery(links.opened.at(1)).toString().contains(QStringLiteral("tutorials")));
        setDataDirectory(previous.path());
    }

    // A desktop without a handler for the installed documents (no opener, or one that starts
    // and finds no program): a box names each document's path, so that the user can open it
    // himself.
    void helpDocumentsTheDesktopRefusesAreShown_data()
    {
        QTest::addColumn<RefusingDesktop::Kind>("desktop");
        QTest::newRow("no opener") << RefusingDesktop::NoOpener;
        QTest::newRow("opener ends with 3") << RefusingDesktop::OpenerFails;
    }

    void helpDocumentsTheDesktopRefusesAreShown()
    {
        QFETCH(RefusingDesktop::Kind, desktop);
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("documents")));
        for (const char* name : {"documents/LicenseAgreement.html", "documents/Acknowledgements.html"}) {
            QFile file(data.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QDir previous = dataDirectory();
        setDataDirectory(data.path());
        // A failed check returns from the function at once, so a guard restores the directory on
        // that way out too.
        const auto restore = qScopeGuard([&previous] { setDataDirectory(previous.path()); });
        ScriptedDialogAnswerer answers;
        RefusingDesktop refusing(desktop);
        const QList<QAction*> help = app()->helpMenuActions();
        // Indexes 2 and 3 are the licence and the acknowledgements, the two entries that open
        // installed documents.
        help.at(2)->trigger();
        // Waits for the first box before the second action starts, so that message i belongs to
        // offered address i. An opener that starts and then fails is noticed only when it ends.
        QTRY_COMPARE(answers.messages().size(), 1);
        help.at(3)->trigger();
        QTRY_COMPARE(answers.messages().size(), 2);
        const QList<QUrl> offered = refusing.offered();
        QCOMPARE(offered.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString path = QDir::toNativeSeparators(offered.at(i).toLocalFile());
            QVERIFY(path.endsWith(i == 0 ? QStringLiteral("LicenseAgreement.html")
                                         : QStringLiteral("Acknowledgements.html")));
            // Looks for a line equal to the path, not just containing it, so the user can copy it
            // whole.
            QVERIFY2(answers.messages().at(i).split(QLatin1Char('\n')).contains(path),
                     qPrintable(answers.messages().at(i)));
        }
    }

    // The process works in the home directory but keeps the one it was started in.
    void startDirectoryIsKept()
    {
        QTemporaryDir start;
        QProcess child;
        child.setWorkingDirectory(start.path());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-exit")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        // The temporary directory may lie behind a symbolic link, and the child reports the
        // resolved path. The newline in the pattern makes the whole value match, not just its
        // beginning.
        QVERIFY2(
            output.contains(QStringLiteral("start=") + QFileInfo(start.path()).canonicalFilePath() + QLatin1Char('\n')),
            qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("current=") + QDir::homePath() + QLatin1Char('\n')),
                 qPrintable(output));
    }

    void aboutActionShowsTheAboutBox()
    {
        // Answers the modal box, which would otherwise keep the trigger below from returning.
        ClassRecorder answers;
        app()->aboutAction()->trigger();
        QCOMPARE(answers.classes, QStringList({QStringLiteral("About")}));
        QVERIFY(app()->updater());
    }

    void toolBarActionsAreTheFileActions()
    {
        // Compares the action pointers, so the tool bar has to share the menu's actions, in the
        // same order, and not hold copies.
        QCOMPARE(app()->toolBarFileActions(), app()->fileMenuActions());
        QCOMPARE(app()->fileMenuActions().first(), app()->newProjectAction());
        // The standard key bindings differ between platforms, so they are asked from Qt and not
        // written out.
        QCOMPARE(app()->newProjectAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::New));
        // This role lets macOS move the action into the application menu.
        QCOMPARE(app()->exitAction()->menuRole(), QAction::QuitRole);
        QCOMPARE(app()->aboutAction()->text(), QStringLiteral("&About LexonEditShellTest"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("5.7.0"));
    }
};

// The child process of storedOpenFiles: opens the documents named after the option
// ("untitled" makes an empty window), quits through the Exit action's road and ends.
static int runChildThatExits(GApplication& application, int argc, char** argv)
{
    // A new process starts without the types that initTestCase registered in its parent, so the
    // one type it needs is registered here.
    GMainWindowFactory::instance().registerType(QStringLiteral("Test.Doc"), QStringLiteral("Test document"),
                                                QStringLiteral(".lxtest"), QString(), true, false, true,
                                                TestWindow::staticMetaObject);
    // Ends the pending launch; before that, openFile in the loop would only queue its file.
    application.openQueuedFiles();
    // Starts at 2 because argv[0] is the program and argv[1] the option.
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (name == QLatin1String("untitled"))
            (new TestWindow)->show();
        else
            application.openFile(name);
    }
    // Read back by startDirectoryIsKept, which matches these two lines including their line ends.
    std::printf("start=%s\ncurrent=%s\n", qPrintable(application.startDirectory()), qPrintable(QDir::currentPath()));
    if (!application.closeAllWindowsAndQuit())
        return 3;
    // No event loop runs in the child, so windows waiting for deleteLater are deleted here, ahead
    // of the count that becomes the exit status.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return application.windowCount();
}

int main(int argc, char** argv)
{
    // Web pages get an address of their own; nothing is fetched.
    qputenv("LX_WEBSITE_URL", "http://127.0.0.1:9");
    // Built before the branch, so parent and child start with the same application name and
    // settings. That name also appears in the text of the about action.
    GApplication app(argc, argv, "LexonEditShellTest", "lexonedit-tests.invalid", QStringLiteral("lx"));
    if (argc > 1 && qstrcmp(argv[1], "--child-exit") == 0)
        return runChildThatExits(app, argc, argv);
    initFrameworkResources();
    // Declared after the application, so it is destroyed first, while the application still
    // exists.
    tst_Documents test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documents.moc"
