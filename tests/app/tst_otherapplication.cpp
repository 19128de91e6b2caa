#include "app/lexoneditapplication.h"
#include "shell/settingschanges.h"

#include <QApplication>
#include <QTest>

// Panels run under an application object of another class, and with none at all.
class tst_OtherApplication : public QObject
{
    Q_OBJECT

private slots:
    void instanceIsNullUnderAnotherClass()
    {
        QVERIFY(!LexonEditApplication::instance());
        QObject receiver;
        QVERIFY(!connectGlobalSettingsChanged(&receiver, [] {}));
    }
};

int main(int argc, char** argv)
{
    if (LexonEditApplication::instance())
        return 2;
    QApplication app(argc, argv);
    tst_OtherApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_otherapplication.moc"
