/*
 * Checks SystemInquiryLinux against an imitation machine. FakeRoot is a temporary folder with just
 * the system files a test writes, and FakeCommands answers command lines from a table. A test
 * fills both, constructs an inquiry from the root path and the runner, and compares its answers.
 * The os-release file has to be in place before construction, because the constructor looks for it
 * and logs a warning if it is missing. The static functions callProcess and roundedMemoryMiB are
 * tested directly, the former with real commands and its log caught by StderrCapture.
 */
#include "core/logcapture.h"
#include "services/systeminquirylinux.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A root folder that stands in for the machine's "/".
class FakeRoot
{
public:
    FakeRoot() { QVERIFY(dir.isValid()); }

    // The path is appended to the temporary folder as it is, so it must start with a slash:
    // "/etc/os-release" becomes "<temp>/etc/os-release". Missing parent folders are created, and a
    // file that already exists is overwritten.
    void write(const QString& path, const QByteArray& content)
    {
        const QString full = dir.path() + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Makes a folder without files, for cases where an empty folder has to differ from a missing
    // one.
    void mkdir(const QString& path) { QDir().mkpath(dir.path() + path); }

    QString root() const { return dir.path(); }

private:
    // Deletes the folder with its content on destruction, so a FakeRoot must live as long as an
    // inquiry may read from it.
    QTemporaryDir dir;
};

// Commands answer from a table; every call is recorded.
struct FakeCommands
{
    // Keyed by the whole command line, such as "lsb_release -s -i". A command without an entry
    // yields an empty string, just like one that prints nothing.
    QHash<QString, QString> output;
    // Command lines in the order they were run, repeats included, so tests can check how often a
    // command ran or that none did.
    QStringList calls;

    // The returned function refers to this object instead of copying the table. Entries added
    // later still count, but the function may be called only while this FakeCommands exists.
    SystemInquiryLinux::CommandRunner runner()
    {
        return [this](const QString& commandLine) {
            calls.append(commandLine);
            return output.value(commandLine);
        };
    }
};

} // namespace

class tst_SystemInquiry : public QObject
{
    Q_OBJECT

private slots:
    // The first three columns are input: the os-release content and what the two lsb_release
    // commands print. The other four are the expected answers.
    void osRelease_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("lsbId");
        QTest::addColumn<QString>("lsbRelease");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("mainVersion");
        QTest::addColumn<QString>("environment");

        // The main version is the part before the first dot, so 22.04 gives 22.
        QTest::newRow("bare") << QByteArray("NAME=\"Ubuntu\"\nID=ubuntu\nVERSION_ID=22.04\n") << ""
                              << ""
                              << "ubuntu"
                              << "22.04"
                              << "22"
                              << "native";
        QTest::newRow("double quotes") << QByteArray("ID=\"ubuntu\"\nVERSION_ID=\"22.04\"\n") << ""
                                       << ""
                                       << "ubuntu"
                                       << "22.04"
                                       << "22"
                                       << "native";
        // The content also lacks a final newline, so the last line has to be parsed without a
        // terminator.
        QTest::newRow("single quotes") << QByteArray("ID='ubuntu'\nVERSION_ID='22.04'") << ""
                                       << ""
                                       << "ubuntu"
                                       << "22.04"
                                       << "22"
                                       << "native";
        // The ID is lower-cased. A version without a dot, such as 39, is its own main version.
        QTest::newRow("capitals") << QByteArray("ID=Fedora\nVERSION_ID=39\n") << ""
                                  << ""
                                  << "fedora"
                                  << "39"
                                  << "39"
                                  << "native";
        // ID_LIKE comes first on purpose: a search that only looked for a line starting with "ID"
        // would answer debian.
        QTest::newRow("ID_LIKE is not ID") << QByteArray("ID_LIKE=debian\nID=mint\nVERSION_ID=21.2\n") << ""
                                           << ""
                                           << "mint"
                                           << "21.2"
                                           << "21"
                                           << "native";
        // The command's "Rolling\n" is trimmed and lower-cased before it replaces the missing
        // VERSION_ID.
        QTest::newRow("no version: lsb_release") << QByteArray("ID=arch\n") << ""
                                                 << "Rolling\n"
                                                 << "arch"
                                                 << "rolling"
                                                 << "rolling"
                                                 << "native";
        QTest::newRow("no version, no lsb_release") << QByteArray("ID=arch\n") << ""
                                                    << ""
                                                    << "arch"
                                                    << "unknown"
                                                    << "unknown"
                                                    << "native";
        // Each field falls back separately: the name comes from the command, trimmed on both
        // sides, while the version still comes from the file.
        QTest::newRow("no id: lsb_release") << QByteArray("VERSION_ID=1.0\n") << " Gentoo \n"
                                            << ""
                                            << "gentoo"
                                            << "1.0"
                                            << "1"
                                            << "native";
        // PRETTY_NAME is not used as a substitute. With both commands silent too, the fixed words
        // "linux" and "unknown" remain.
        QTest::newRow("nothing at all") << QByteArray("PRETTY_NAME=x\n") << ""
                                        << ""
                                        << "linux"
                                        << "unknown"
                                        << "unknown"
                                        << "native";
        // The file describes the sandbox runtime, not the host system, so 23.08 is not reported
        // and all four answers become "flatpak".
        QTest::newRow("flatpak runtime") << QByteArray("NAME=Freedesktop\nID=org.freedesktop.platform\n"
                                                       "VERSION_ID=23.08\nPRETTY_NAME=\"Flatpak runtime\"\n")
                                         << ""
                                         << ""
                                         << "flatpak"
                                         << "flatpak"
                                         << "flatpak"
                                         << "flatpak";
    }

    void osRelease()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, lsbId);
        QFETCH(QString, lsbRelease);
        FakeRoot root;
        root.write(QStringLiteral("/etc/os-release"), content);
        FakeCommands commands;
        // Both commands are registered for every row; an empty column acts as a command that
        // prints nothing.
        commands.output.insert(QStringLiteral("lsb_release -s -i"), lsbId);
        commands.output.insert(QStringLiteral("lsb_release -s -r"), lsbRelease);
        const SystemInquiryLinux inquiry(root.root(), commands.runner());
        QTEST(inquiry.osName(), "name");
        QTEST(inquiry.osVersion(), "version");
        QTEST(inquiry.osMainVersion(), "mainVersion");
        QTEST(inquiry.environment(), "environment");
        // The description is put together from the two answers, for example "ubuntu 22.04".
        QCOMPARE(inquiry.osDescription(), inquiry.osName() + QLatin1Char(' ') + inquiry.osVersion());
        QCOMPARE(inquiry.osType(), QStringLiteral("Linux"));
    }

    void missingOsReleaseIsLoggedAndAsksTheCommands()
    {
        FakeRoot root;
        FakeCommands commands;
        commands.output.insert(QStringLiteral("lsb_release -s -i"), QStringLiteral("Debian\n"));
        commands.output.insert(QStringLiteral("lsb_release -s -r"), QStringLiteral("12\n"));
        // Capturing starts before the construction and ends right after it, so the log holds what
        // the constructor wrote.
        StderrCapture capture;
        const SystemInquiryLinux inquiry(root.root(), commands.runner());
        const QByteArray log = capture.take();
        // Name and version are both missing, yet the missing file is to be reported just once.
        QCOMPARE(log.count("SystemInquiryLinux::osInfo"), 1);
        QVERIFY2(log.contains("WARN") && log.contains("/etc/os-release\" not found"), log.constData());
        QCOMPARE(inquiry.osDescription(), QStringLiteral("debian 12"));
        QCOMPARE(inquiry.environment(), QStringLiteral("native"));
    }

    void sandboxWithoutOsReleaseIsStillFlatpak()
    {
        FakeRoot root;
        // The marker file alone has to identify the sandbox, as there is no os-release to read.
        root.write(QStringLiteral("/.flatpak-info"), "[Application]\n");
        FakeCommands commands;
        StderrCapture capture;
        const SystemInquiryLinux inquiry(root.root(), commands.runner());
        // Ends the capture; the text is dropped because this test does not examine the log.
        capture.take();
        // Name and version are both "flatpak", hence the doubled word.
        QCOMPARE(inquiry.osDescription(), QStringLiteral("flatpak flatpak"));
        QCOMPARE(inquiry.environment(), QStringLiteral("flatpak"));
        // The marker settles name and version, so lsb_release must not be asked, unlike in the
        // previous test.
        QVERIFY(commands.calls.isEmpty());
    }

    void cpuName_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QString>("name");
        // The second processor has a different name, so taking the last match would return
        // "Other".
        QTest::newRow("first model name wins")
            << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8550U CPU @ "
                          "1.80GHz\n\nprocessor\t: 1\nmodel name\t: Other\n")
            << "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz";
        // Only the first colon separates key from value; later ones belong to the name.
        QTest::newRow("colon inside the name") << QByteArray("model name : Vendor: Model 7\n") << "Vendor: Model 7";
        // A matching key without a colon has no value, so the search has to go on to the next line
        // instead of giving up.
        QTest::newRow("line without colon skipped") << QByteArray("model name\nmodel name: Second\n") << "Second";
        QTest::newRow("none") << QByteArray("processor: 0\n") << "";
    }

    void cpuName()
    {
        QFETCH(QByteArray, cpuinfo);
        FakeRoot root;
        // Gives the constructor an ID and a version, so neither the missing-file warning nor the
        // lsb_release fallback plays a part. The tests below do the same.
        root.write(QStringLiteral("/etc/os-release"), "ID=x\nVERSION_ID=1\n");
        root.write(QStringLiteral("/proc/cpuinfo"), cpuinfo);
        // The temporary FakeCommands lives until the end of this full expression, which includes
        // the cpuName call.
        QTEST(SystemInquiryLinux(root.root(), FakeCommands().runner()).cpuName(), "name");
    }

    void formFactor_data()
    {
        QTest::addColumn<QStringList>("supplies"); // name:type[:scope]
        QTest::addColumn<QString>("formFactor");
        QTest::newRow("no power supplies") << QStringList() << "desktop";
        QTest::newRow("mains only") << QStringList{"AC:Mains"} << "desktop";
        // A battery with the scope Device powers a peripheral and must not turn a desktop into a
        // laptop.
        QTest::newRow("wireless mouse") << QStringList{"AC:Mains", "hidpp_battery_0:Battery:Device"} << "desktop";
        // A missing scope file counts as a system battery.
        QTest::newRow("battery without scope") << QStringList{"AC:Mains", "BAT0:Battery"} << "laptop";
        QTest::newRow("system battery") << QStringList{"BAT1:Battery:System"} << "laptop";
        // A peripheral's battery must not hide the laptop's own one.
        QTest::newRow("mouse and laptop battery")
            << QStringList{"hidpp_battery_0:Battery:Device", "BAT0:Battery"} << "laptop";
    }

    void formFactor()
    {
        QFETCH(QStringList, supplies);
        FakeRoot root;
        root.write(QStringLiteral("/etc/os-release"), "ID=x\nVERSION_ID=1\n");
        // Created even without supplies, so the first row tests an empty folder, not a missing
        // one.
        root.mkdir(QStringLiteral("/sys/class/power_supply"));
        for (const QString& supply : supplies) {
            const QStringList parts = supply.split(QLatin1Char(':'));
            const QString folder = QStringLiteral("/sys/class/power_supply/") + parts[0];
            root.write(folder + QStringLiteral("/type"), parts[1].toUtf8() + '\n');
            // "BAT0:Battery" splits into two parts and gets no scope file; "BAT1:Battery:System"
            // has three and gets one.
            if (parts.size() > 2)
                root.write(folder + QStringLiteral("/scope"), parts[2].toUtf8() + '\n');
        }
        QTEST(SystemInquiryLinux(root.root(), FakeCommands().runner()).formFactor(), "formFactor");
    }

    void container_data()
    {
        QTest::addColumn<bool>("dockerenv");
        QTest::addColumn<QByteArray>("cgroup");
        QTest::addColumn<QString>("container");
        QTest::newRow("dockerenv") << true << QByteArray() << "docker";
        QTest::newRow("docker cgroup") << false << QByteArray("0::/docker/3f2a\n") << "docker";
        // An lxc path is also answered with "docker": the result does not tell the two apart.
        QTest::newRow("lxc cgroup") << false << QByteArray("0::/lxc/box\n") << "docker";
        QTest::newRow("plain cgroup") << false << QByteArray("0::/init.scope\n") << "";
        QTest::newRow("nothing") << false << QByteArray() << "";
    }

    void container()
    {
        QFETCH(bool, dockerenv);
        QFETCH(QByteArray, cgroup);
        FakeRoot root;
        root.write(QStringLiteral("/etc/os-release"), "ID=x\nVERSION_ID=1\n");
        if (dockerenv)
            root.write(QStringLiteral("/.dockerenv"), "");
        // Empty content means that no file is written. The "dockerenv" row thus shows that the
        // marker is enough by itself, and "nothing" covers both files missing.
        if (!cgroup.isEmpty())
            root.write(QStringLiteral("/proc/1/cgroup"), cgroup);
        QTEST(SystemInquiryLinux(root.root(), FakeCommands().runner()).container(), "container");
    }

    void displayServer_data()
    {
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QString>("displayServer");
        QTest::newRow("x11") << QByteArray("x11") << "x11";
        QTest::newRow("capitals") << QByteArray("Wayland") << "wayland";
        QTest::newRow("empty") << QByteArray("") << "unknown";
        // QByteArray() is null while QByteArray("") is merely empty. The test uses this difference
        // to unset the variable here and to set it to an empty value in the row above.
        QTest::newRow("unset") << QByteArray() << "unknown";
    }

    void displayServer()
    {
        QFETCH(QByteArray, sessionType);
        const QByteArray saved = qgetenv("XDG_SESSION_TYPE");
        if (sessionType.isNull())
            qunsetenv("XDG_SESSION_TYPE");
        else
            qputenv("XDG_SESSION_TYPE", sessionType);
        FakeRoot root;
        root.write(QStringLiteral("/etc/os-release"), "ID=x\nVERSION_ID=1\n");
        const QString result = SystemInquiryLinux(root.root(), FakeCommands().runner()).displayServer();
        // Done before QTEST, because a failing QTEST returns at once and would leave this row's
        // value to later tests.
        qputenv("XDG_SESSION_TYPE", saved);
        QTEST(result, "displayServer");
    }

    void hostNameIsTheTrimmedCommandOutput()
    {
        FakeRoot root;
        root.write(QStringLiteral("/etc/os-release"), "ID=x\nVERSION_ID=1\n");
        FakeCommands commands;
        commands.output.insert(QStringLiteral("hostname"), QStringLiteral("box\n"));
        const SystemInquiryLinux inquiry(root.root(), commands.runner());
        QCOMPARE(inquiry.hostName(), QStringLiteral("box"));
        QCOMPARE(inquiry.hostName(), QStringLiteral("box"));
        // The name is not cached: two questions run the command twice, and the constructor does
        // not run it.
        QCOMPARE(commands.calls.count(QStringLiteral("hostname")), 2);
    }

    void cpuIsIntelAndClearsTheFlag()
    {
        FakeRoot root;
        root.write(QStringLiteral("/etc/os-release"), "ID=x\nVERSION_ID=1\n");
        const SystemInquiryLinux inquiry(root.root(), FakeCommands().runner());
        // Starts as true so that clearing it can be seen. The later call without an argument shows
        // that the pointer is optional.
        bool flag = true;
        QCOMPARE(inquiry.cpu(&flag), QStringLiteral("intel"));
        QVERIFY(!flag);
        QCOMPARE(inquiry.cpu(), QStringLiteral("intel"));
    }

    // The expected value is still in MiB but a multiple of 1024: 7881 / 1024 is about 7.7, which
    // rounds to 8 GiB or 8192.
    void memoryIsRoundedToWholeGiB_data()
    {
        QTest::addColumn<qint64>("mib");
        QTest::addColumn<int>("reported");
        QTest::newRow("7881 MiB") << qint64(7881) << 8192;
        QTest::newRow("1.5 GiB") << qint64(1536) << 2048;
        // Rounding half to even would give 2048 here, so this row fixes the direction.
        QTest::newRow("2.5 GiB, half away from zero") << qint64(2560) << 3072;
        QTest::newRow("just below half") << qint64(2559) << 2048;
        QTest::newRow("less than half a GiB") << qint64(500) << 0;
    }

    void memoryIsRoundedToWholeGiB()
    {
        QFETCH(qint64, mib);
        // The function takes bytes. The extra 1000 are far less than one MiB, so they cannot lift
        // 2559 MiB to the halfway mark of 2560.
        QTEST(SystemInquiryLinux::roundedMemoryMiB(mib * 1048576 + 1000), "reported");
    }

    void realMemoryIsAMultipleOfOneGiB()
    {
        // Reads the real machine, so no exact amount can be expected, just a positive one in whole
        // GiB.
        const int memory = SystemInquiryLinux(QStringLiteral("/"), FakeCommands().runner()).systemMemory();
        QVERIFY(memory > 0);
        QCOMPARE(memory % 1024, 0);
    }

    void callProcess_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("success") << "sh -c \"echo hello\""
                                 << "hello\n"
                                 << QByteArray();
        // What was printed before the failure is still returned; the exit code shows up only in
        // the log.
        QTest::newRow("exit code") << "sh -c \"echo partial; exit 3\""
                                   << "partial\n"
                                   << QByteArray("Failed to call 'sh -c \"echo partial; exit 3\"', exit code 3");
        // $$ is the shell's own process id, so the shell kills itself after printing. Error code 1
        // is the value of QProcess::Crashed.
        QTest::newRow("crash") << "sh -c \"echo before; kill -9 $$\""
                               << "before\n"
                               << QByteArray("Failed to call 'sh -c \"echo before; kill -9 $$\"', error code 1");
        QTest::newRow("missing program") << "no-such-program-here"
                                         << "" << QByteArray("Failed to call 'no-such-program-here'");
    }

    void callProcess()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, logged);
        StderrCapture capture;
        const QString output = SystemInquiryLinux::callProcess(command);
        const QByteArray log = capture.take();
        QTEST(output, "output");
        // A successful call is checked for the absence of "SystemInquiry", not for an empty log,
        // so unrelated messages on standard error do no harm.
        if (logged.isEmpty())
            QVERIFY2(!log.contains("SystemInquiry"), log.constData());
        else
            QVERIFY2(log.contains("WARN") && log.contains(logged), log.constData());
    }

    // With exec, sleep takes the place of the shell. Stopping the started process therefore stops
    // sleep itself, and no leftover child keeps the output pipe open for 30 seconds.
    void hangingCommandIsStoppedAndItsOutputUsed()
    {
        StderrCapture capture;
        const QString output =
            SystemInquiryLinux::callProcess(QStringLiteral("sh -c \"echo early; exec sleep 30\""), 300);
        const QByteArray log = capture.take();
        QCOMPARE(output, QStringLiteral("early\n"));
        QVERIFY2(log.contains("WARN") && log.contains("did not finish within 300 ms"), log.constData());
    }
};

QTEST_GUILESS_MAIN(tst_SystemInquiry)
#include "tst_systeminquiry.moc"
