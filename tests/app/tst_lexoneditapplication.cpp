/*
 * Tests the application object: its identity, its feedback and update actions, the choice of
 * project files from the arguments, a launch with files that fail, exceptions that escape event
 * handlers, and the settings signal. main() creates one LexonEditApplication that outlives the
 * test object, so windows, stored settings and the style sheet are shared by all the tests. Where
 * a dialog or message is expected, a ScriptedDialogAnswerer on the stack takes the user's part for
 * the length of that test.
 */
#include "app/lexoneditapplication.h"
#include "app/mainwindow.h"
#include "core/datadirectory.h"
#include "core/error.h"
#include "core/gsettings.h"
#include "model/defaultprototypes.h"
#include "shell/gmainwindow.h"

#include "services/startupenvironment.h"
#include "shell/settingschanges.h"
#include "widgets/colorscheme.h"
#include "widgets/theme.h"

#include "widgets/dialoganswerer.h"

#include <QAction>
#include <QDialog>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

class tst_LexonEditApplication : public QObject
{
    Q_OBJECT

private slots:
    void identity()
    {
        LexonEditApplication* application = LexonEditApplication::instance();
        QVERIFY(application);
        // QSettings objects made without arguments take their location from the application and
        // organization names, so a change to either would make such settings look lost.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("LexonEdit"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("LexonEdit"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("5.7.0"));
        QCOMPARE(application->eventPrefix(), QStringLiteral("lx"));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus));
    }

    void feedbackAndUpdateActions()
    {
        // Notes the class of each dialog and leaves the answer to the base class.
        struct Recorder : ScriptedDialogAnswerer
        {
            QStringList classes;
            int answerDialog(QDialog& dialog) override
            {
                // metaObject() is virtual, so this gives the dialog's real class although the
                // parameter is a plain QDialog.
                classes << QString::fromLatin1(dialog.metaObject()->className());
                return ScriptedDialogAnswerer::answerDialog(dialog);
            }
        } answers;
        LexonEditApplication::instance()->feedbackAction()->trigger();
        // Compared without waiting: the dialog must have been opened and answered by the time
        // trigger() returns.
        QCOMPARE(answers.classes, QStringList({QStringLiteral("FeedbackDialog")}));

        // Without a release server the interactive check fails at once and says so.
        LexonEditApplication::instance()->updateCheckAction()->trigger();
        // The message may arrive through the event loop, so it is polled for.
        QTRY_VERIFY(!answers.messages().isEmpty());
    }

    // The palette and the application-wide sheet are installed by the constructor.
    void themeInstalled()
    {
        QVERIFY(!qApp->styleSheet().isEmpty());
        QVERIFY(!themeBorderColor().isEmpty());
    }

    void projectFileArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("order kept, others ignored")
            << QStringList{"b.lexon", "--verbose", "notes.txt", "dir/a.lexon"} << QStringList{"b.lexon", "dir/a.lexon"};
        // The extension is compared case-sensitively and must end the name, so neither argument
        // counts.
        QTest::newRow("capital extension") << QStringList{"A.LEXON", "a.lexon.bak"} << QStringList{};
        // A leading dash makes an argument an option even when it ends in the project extension.
        QTest::newRow("option-like name") << QStringList{"-x.lexon", "--new"} << QStringList{};
        // At least one character has to stand before the extension.
        QTest::newRow("bare extension") << QStringList{".lexon", "x.lexon"} << QStringList{"x.lexon"};
    }

    void projectFileArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QCOMPARE(LexonEditApplication::projectFileArguments(arguments), files);
    }

    // A start-up file that fails is reported and the others still open; with none open
    // afterwards the empty window with the start page appears.
    void launchWithFailingFiles()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        LexonEditApplication* application = LexonEditApplication::instance();
        // A launch still pending could open windows between the counts below.
        QTRY_VERIFY(!application->isLaunchPending());
        ScriptedDialogAnswerer answers;
        // The application's list may still hold windows that are hidden, so only visible ones
        // count as open.
        const auto visibleWindows = [application] {
            QList<GMainWindow*> shown;
            for (GMainWindow* window : application->windows()) {
                if (window->isVisible())
                    shown << window;
            }
            return shown;
        };
        const auto closeAll = [&] {
            for (GMainWindow* window : visibleWindows())
                window->hide();
            // Deferred deletions normally wait until control returns to an event loop; sending
            // them here destroys windows that called deleteLater() before the next launch is
            // counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        closeAll();

        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.lexon"));
        const QString demo = QStringLiteral(LX_SOURCE_DIR "/examples/demo/demo.lexon");
        // The missing file comes first, so the demo project opens only if the failure does not end
        // the loop over the files.
        GSettings().setOpenFileList({missing, demo});
        application->launchAsync();
        // Counted straight after the call, so launchAsync() must have shown its windows before it
        // returns.
        QList<GMainWindow*> shown = visibleWindows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->documentPath(), demo);
        closeAll();

        GSettings().setOpenFileList({missing});
        application->launchAsync();
        // closeAll() may have destroyed the windows of the first launch, so the old pointers must
        // not be used again.
        shown = visibleWindows();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first()->documentPath().isEmpty());
        QCOMPARE(QString::fromLatin1(shown.first()->metaObject()->className()), QStringLiteral("MainWindow"));
        closeAll();
    }

    // An exception that escapes an event handler ends in the one sink: the program's error
    // dialog for an Error, the critical box for another exception, the log for the rest;
    // the program goes on.
    void unhandledExceptions_data()
    {
        // Selects what the timer throws: 0 an Error, 1 a std::out_of_range, anything else an int.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("dialogs"); // their titles
        // The expected start of the critical message; empty means that the signal must not be
        // emitted.
        QTest::addColumn<QString>("critical");
        QTest::newRow("error") << 0 << QStringList{"Error"} << QString();
        // The angle brackets of the thrown text must arrive escaped, because the message is HTML.
        QTest::newRow("standard exception")
            << 1 << QStringList{} << QStringLiteral("Caught unhandled exception:<br/>out &lt;of&gt; range<br/>");
        QTest::newRow("anything else") << 2 << QStringList{} << QString();
    }

    void unhandledExceptions()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, critical);
        ScriptedDialogAnswerer answers;
        QSignalSpy criticalErrors(LexonEditApplication::instance(), &GApplication::criticalError);
        bool ran = false;
        QObject receiver;
        // A zero timer throws from within event delivery; thrown directly here, the exception
        // would bypass the application's handling and hit the test framework.
        QTimer::singleShot(0, &receiver, [kind, &ran] {
            // Set before the throw, since nothing after it runs.
            ran = true;
            if (kind == 0)
                throw Error(QStringLiteral("broken"));
            if (kind == 1)
                throw std::out_of_range("out <of> range");
            throw 42;
        });
        QTRY_VERIFY(ran);
        QCOMPARE(answers.dialogTitles(), dialogs);
        if (critical.isEmpty()) {
            QCOMPARE(criticalErrors.count(), 0);
        } else {
            QCOMPARE(criticalErrors.count(), 1);
            // Only the beginning is fixed; further text may follow it.
            QVERIFY2(criticalErrors.first().first().toString().startsWith(critical),
                     qPrintable(criticalErrors.first().first().toString()));
        }
    }

    // The views below this library find the signal by name.
    void settingsSignalReachableByName()
    {
        QObject* application = QCoreApplication::instance();
        // The lookup needs the normalized signature and gives -1 for an unknown one, so renaming
        // the signal breaks callers at run time, not at compile time.
        const int index = application->metaObject()->indexOfSignal("syncGlobalSettings()");
        QVERIFY(index >= 0);
        QSignalSpy spy(application, SIGNAL(syncGlobalSettings()));
        emit LexonEditApplication::instance()->syncGlobalSettings();
        QCOMPARE(spy.count(), 1);

        // What the views use: a callback in a receiver's context, gone with the receiver.
        int calls = 0;
        // On the heap, so that it can be destroyed halfway through the test.
        auto* receiver = new QObject;
        QVERIFY(connectGlobalSettingsChanged(receiver, [&calls] { ++calls; }));
        emit LexonEditApplication::instance()->syncGlobalSettings();
        QCOMPARE(calls, 1);
        delete receiver;
        emit LexonEditApplication::instance()->syncGlobalSettings();
        // Still 1: the connection ended with its receiver, so the third emission did not reach the
        // callback.
        QCOMPARE(calls, 1);
    }
};

// QTEST_MAIN would create a plain QApplication, while these tests need a LexonEditApplication in
// place before the first one runs.
int main(int argc, char** argv)
{
    LexonEditApplication app(argc, argv);
    initFrameworkResources();
    tst_LexonEditApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lexoneditapplication.moc"
