#include "app/lexoneditapplication.h"

#include "services/startupenvironment.h"
#include "shell/settingschanges.h"
#include "widgets/colorscheme.h"
#include "widgets/theme.h"

#include "widgets/dialoganswerer.h"

#include <QAction>
#include <QDialog>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

class tst_LexonEditApplication : public QObject
{
    Q_OBJECT

private slots:
    void identity()
    {
        LexonEditApplication* application = LexonEditApplication::instance();
        QVERIFY(application);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("LexonEdit"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("LexonEdit"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("5.7.0"));
        QCOMPARE(application->eventPrefix(), QStringLiteral("lx"));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus));
    }

    void feedbackAndUpdateActions()
    {
        struct Recorder : ScriptedDialogAnswerer
        {
            QStringList classes;
            int answerDialog(QDialog& dialog) override
            {
                classes << QString::fromLatin1(dialog.metaObject()->className());
                return ScriptedDialogAnswerer::answerDialog(dialog);
            }
        } answers;
        LexonEditApplication::instance()->feedbackAction()->trigger();
        QCOMPARE(answers.classes, QStringList({QStringLiteral("FeedbackDialog")}));

        // Without a release server the interactive check fails at once and says so.
        LexonEditApplication::instance()->updateCheckAction()->trigger();
        QTRY_VERIFY(!answers.messages().isEmpty());
    }

    // The palette and the application-wide sheet are installed by the constructor.
    void themeInstalled()
    {
        QVERIFY(!qApp->styleSheet().isEmpty());
        QVERIFY(!themeBorderColor().isEmpty());
    }

    // The views below this library find the signal by name.
    void settingsSignalReachableByName()
    {
        QObject* application = QCoreApplication::instance();
        const int index = application->metaObject()->indexOfSignal("syncGlobalSettings()");
        QVERIFY(index >= 0);
        QSignalSpy spy(application, SIGNAL(syncGlobalSettings()));
        emit LexonEditApplication::instance()->syncGlobalSettings();
        QCOMPARE(spy.count(), 1);

        // What the views use: a callback in a receiver's context, gone with the receiver.
        int calls = 0;
        auto* receiver = new QObject;
        QVERIFY(connectGlobalSettingsChanged(receiver, [&calls] { ++calls; }));
        emit LexonEditApplication::instance()->syncGlobalSettings();
        QCOMPARE(calls, 1);
        delete receiver;
        emit LexonEditApplication::instance()->syncGlobalSettings();
        QCOMPARE(calls, 1);
    }
};

int main(int argc, char** argv)
{
    LexonEditApplication app(argc, argv);
    initFrameworkResources();
    tst_LexonEditApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lexoneditapplication.moc"
