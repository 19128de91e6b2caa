/*
 * Runs setupStartupEnvironment in a child process and checks the state it leaves behind. The same
 * executable plays both parts: main either becomes the child, which prints its state and logs, or
 * runs the test, which starts that child in a prepared environment. The two sides share the order
 * of the printed lines on standard output and the log on standard error. A line added to runChild
 * therefore needs its counterpart at the same position in the expected list.
 */
#include "core/glogstream.h"
#include "services/startupenvironment.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStyle>
#include <QTest>

#include <cstdio>

// setupStartupEnvironment changes the whole process (QT_QPA_PLATFORM among others), so it
// runs in a child: "<test> --child" prints what it finds as "key=value" lines and logs
// three records. The child's window system comes from "-platform", which wins over the
// variable the start-up sets.
static int runChild(int argc, char** argv)
{
    // Has to come before the QApplication, because Qt reads the platform variable, the scale
    // factor rounding policy and the OpenGL attribute while constructing it.
    setupStartupEnvironment();
    QApplication app(argc, argv);
    for (const char* variable :
         {"QT_BEARER_POLL_TIMEOUT", "QML_BAD_GUI_RENDER_LOOP", "QT_QUICK_BACKEND", "QT_QPA_PLATFORM"})
        std::printf("%s=%s\n", variable, qgetenv(variable).constData());
    std::printf("style=%s\n", qPrintable(QApplication::style()->name()));
    std::printf("rounding=%d\n", int(QGuiApplication::highDpiScaleFactorRoundingPolicy()));
    std::printf("desktopOpenGL=%d\n", int(QCoreApplication::testAttribute(Qt::AA_UseDesktopOpenGL)));
    std::printf("allocationLimit=%d\n", QImageReader::allocationLimit());
    std::printf("levelMask=%d\n", GLogServer::levelMask.load());
    std::printf("consentText=%d\n", int(QFile::exists(QStringLiteral(":/tracking.html"))));
    // Standard output is a pipe here and therefore buffered; flushing delivers the lines before
    // the logging starts.
    std::fflush(stdout);
    qWarning("routed from Qt");
    qWarning("libpng warning: iCCP: known incorrect sRGB profile");
    gLog("Short", DEBG) << "debug is off";
    gLog("Short", INFO) << "info is on";
    return 0;
}

class tst_StartupEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void preparesTheProcess()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This and the next variable get values the start-up must replace: the child has to print
        // xcb instead of offscreen and software instead of opengl.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("opengl"));
        // Keeps the child's log independent of the caller's environment; the checks below read it
        // from standard error.
        environment.remove(QStringLiteral("FNB_LOG_FILE"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(child.waitForFinished(30000));
        // Read before the exit status is checked, so that a failing child shows its log as the
        // failure message.
        const QByteArray log = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, log.constData());

        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        // The output ends with a newline, so split leaves an empty element after the ten lines;
        // mid drops it.
        QCOMPARE(
            lines.mid(0, 10),
            QList<QByteArray>({"QT_BEARER_POLL_TIMEOUT=864000000", "QML_BAD_GUI_RENDER_LOOP=yes",
                               "QT_QUICK_BACKEND=software", "QT_QPA_PLATFORM=xcb", "style=fusion",
                               "rounding=" + QByteArray::number(int(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough)),
                               "desktopOpenGL=0", "allocationLimit=1024", "levelMask=38", "consentText=1"}));

        // Qt's messages reach the log; the known libpng complaint and debug records do not.
        QVERIFY2(log.contains("WARN") && log.contains("routed from Qt"), log.constData());
        QVERIFY2(!log.contains("libpng"), log.constData());
        QVERIFY2(!log.contains("debug is off"), log.constData());
        // The facility column is 32 characters wide.
        const QByteArray infoLine = log.mid(log.indexOf("INFO"), log.indexOf("info is on") - log.indexOf("INFO"));
        // "Short" has 5 characters, so 32 - 5 = 27 spaces must follow it before the next
        // separator.
        QVERIFY2(infoLine.contains(QByteArray(" | Short" + QByteArray(32 - 5, ' ') + " | ")), infoLine.constData());
    }
};

int main(int argc, char** argv)
{
    // Decided before an application object exists, since a process may have only one and runChild
    // creates its own after the set-up.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_StartupEnvironment test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupenvironment.moc"
