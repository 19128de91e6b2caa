// The program as a child process under a virtual X server, with its own settings folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

// Starts the built program as a child process and judges it from outside, by its exit code, its
// standard output and the settings file it leaves behind. start() moves the child's home and XDG
// folders into m_home, and settingsFile() names the file in there that the tests seed and read.
// Each test that starts a process holds a scope guard calling stop(), so a failed check leaves
// nothing running. All tests share m_home, so settings left by one are still there for the next.
class tst_Program : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Must agree with the XDG_CONFIG_HOME that start() sets, or the tests would read a file the
    // child does not use.
    QString settingsFile() const { return m_home.filePath(QStringLiteral("config/LexonEdit/LexonEdit.conf")); }

    /// The program under xvfb-run, started as a user starts it (through its launcher) in the
    /// folder, with the arguments.
    void start(QProcess& process, const QString& folder, const QStringList& arguments)
    {
        // Starts from the tester's environment, so PATH and the like stay, and then overrides what
        // would lead to the real user's files.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        // A service address set in the tester's shell must not reach the child.
        environment.remove(QStringLiteral("LX_SERVICE_URL"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        // A group of its own, so that stopping it also stops the program and the X server
        // that xvfb-run started.
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        // With -a xvfb-run picks a free display number, so parallel runs do not collide.
        process.start(QStringLiteral("xvfb-run"),
                      QStringList{QStringLiteral("-a"), QStringLiteral(LX_BINARY_DIR "/bin/lexonedit")} + arguments);
    }

    /// Ends the program started by start(), with everything it started.
    static void stop(QProcess& process)
    {
        // Makes a second call harmless. A finished process also has the id 0, and a signal to
        // group 0 would hit the test itself.
        if (process.state() == QProcess::NotRunning)
            return;
        // The child made itself a group leader in start(), so its process id is also the group id;
        // the negative number signals the whole group.
        const pid_t group = pid_t(process.processId());
        ::kill(-group, SIGTERM);
        // Five seconds to end on SIGTERM, then SIGKILL, which cannot be ignored.
        if (!process.waitForFinished(5000)) {
            ::kill(-group, SIGKILL);
            process.waitForFinished();
        }
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class.
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("xvfb-run is missing (scripts/setup.sh installs it)");
        QVERIFY(m_home.isValid());
    }

    void flushSettingsKeepsTheFirstStartRecord()
    {
        {
            // The inner scope destroys this object, which writes the file before the child starts.
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("firstStart"), false);
            settings.setValue(QStringLiteral("statisticsUUID"), QStringLiteral("0123"));
            settings.setValue(QStringLiteral("recentFileList"), QStringList{QStringLiteral("/tmp/a.lexon")});
            settings.setValue(QStringLiteral("windowSettings/x/geometry"), QByteArray("g"));
        }
        QProcess process;
        // Two spellings of one flag, yet the output expected below has a single line.
        start(process, m_home.path(), {QStringLiteral("--FlushSettings"), QStringLiteral("--flushsettings")});
        const auto stopAtEnd = qScopeGuard([&process] { stop(process); });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Flushing all settings\n"));
        QSettings settings(settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("statisticsUUID")).toString(), QStringLiteral("0123"));
        QCOMPARE(settings.value(QStringLiteral("firstStart")).toBool(), false);
        QVERIFY(!settings.contains(QStringLiteral("recentFileList")));
        QVERIFY(!settings.contains(QStringLiteral("windowSettings/x/geometry")));
    }

    void reportCrashEndsWithOne()
    {
        QProcess process;
        start(process, m_home.path(), {QStringLiteral("--report-crash")});
        const auto stopAtEnd = qScopeGuard([&process] { stop(process); });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
    }

    // A relative project name is taken from the folder the program was started in: the
    // opened project enters the recent files with its absolute path.
    void relativeProjectPath()
    {
        QTemporaryDir folder;
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("locales"))));
        for (const QString& file :
             {QStringLiteral("demo.lexon"), QStringLiteral("locales/de-DE.json"), QStringLiteral("locales/en-US.json")})
            QVERIFY(QFile::copy(QStringLiteral(LX_SOURCE_DIR "/examples/demo/") + file, folder.filePath(file)));
        QProcess process;
        start(process, folder.path(), {QStringLiteral("demo.lexon")});
        const auto stopAtEnd = qScopeGuard([&process] { stop(process); });
        QVERIFY(process.waitForStarted());
        // Canonical, because a working folder is reported with symbolic links resolved.
        const QString expected = QDir(folder.path()).canonicalPath() + QStringLiteral("/demo.lexon");
        QStringList recent;
        // Polls for up to 300 rounds of 100 ms, about 30 seconds, and ends as soon as the path
        // appears.
        for (int i = 0; i < 300 && !recent.contains(expected); ++i) {
            QTest::qWait(100);
            QSettings settings(settingsFile(), QSettings::IniFormat);
            recent = settings.value(QStringLiteral("recentFileList")).toStringList();
        }
        // The guard's later call then finds the process not running and returns.
        stop(process);
        QVERIFY2(recent.contains(expected), qPrintable(recent.join(QLatin1Char(' '))));
    }
};

// Only the child gets a display; the test itself needs none.
QTEST_GUILESS_MAIN(tst_Program)

#include "tst_program.moc"
