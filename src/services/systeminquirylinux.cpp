/*
 * Answers questions about a Linux machine from system files, with external commands as a second
 * source. The constructor determines the system's name, version and Flatpak state once and stores
 * them; the other facts are read anew at each call. File paths go through one function that puts
 * the chosen root in front, and commands go through one that prefers the supplied runner, so both
 * sources can be replaced together.
 */
#include "services/systeminquirylinux.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/glogstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <unistd.h>

SystemInquiryLinux::SystemInquiryLinux(const QString& root, CommandRunner runner)
    : m_root(root)
    , m_runner(std::move(runner))
{
    // "/tmp/root//" becomes "/tmp/root", so that joining it with an absolute path gives no double
    // slash. The root "/" itself is kept.
    while (m_root.size() > 1 && m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
    // Must stay after the root is trimmed, since it already reads files below it.
    osInfo();
}

SystemInquiryLinux::~SystemInquiryLinux() = default;

QString SystemInquiryLinux::path(const QString& absolute) const
{
    return m_root == QLatin1String("/") ? absolute : m_root + absolute;
}

QString SystemInquiryLinux::run(const QString& commandLine) const
{
    return m_runner ? m_runner(commandLine) : callProcess(commandLine);
}

void SystemInquiryLinux::osInfo()
{
    const QString osRelease = path(QStringLiteral("/etc/os-release"));
    try {
        const QString content = QString::fromUtf8(FileTools::readFile(osRelease, false));
        m_isFlatpak = content.contains(QLatin1String("Flatpak runtime"));
        // The anchor at the line start keeps VERSION_ID= from matching as ID=. Quotes are
        // optional: both ID=ubuntu and ID="ubuntu" give "ubuntu".
        static const QRegularExpression idLine(QStringLiteral("^ID=[\"']?(.*?)[\"']?$"),
                                               QRegularExpression::MultilineOption);
        static const QRegularExpression versionLine(QStringLiteral("^VERSION_ID=[\"']?(.*?)[\"']?$"),
                                                    QRegularExpression::MultilineOption);
        const QRegularExpressionMatch id = idLine.match(content);
        if (id.hasMatch())
            m_osName = id.captured(1).trimmed().toLower();
        const QRegularExpressionMatch version = versionLine.match(content);
        if (version.hasMatch())
            m_osVersion = version.captured(1).trimmed().toLower();
    } catch (const std::exception&) {
        gLog("SystemInquiryLinux::osInfo", WARN) << osRelease << "not found";
        // Without the release file, the sandbox's own marker file decides.
        m_isFlatpak = QFile::exists(path(QStringLiteral("/.flatpak-info")));
    }
    // Inside Flatpak the release file describes the runtime and not the host, so whatever was read
    // above is overwritten and no command is run.
    if (m_isFlatpak) {
        m_osName = QStringLiteral("flatpak");
        m_osVersion = QStringLiteral("flatpak");
        return;
    }
    // Name and version fall back separately, so a release file that lacks only VERSION_ID keeps
    // its name. After this neither is empty.
    if (m_osName.isEmpty()) {
        m_osName = run(QStringLiteral("lsb_release -s -i")).trimmed().toLower();
        if (m_osName.isEmpty())
            m_osName = QStringLiteral("linux");
    }
    if (m_osVersion.isEmpty()) {
        m_osVersion = run(QStringLiteral("lsb_release -s -r")).trimmed().toLower();
        if (m_osVersion.isEmpty())
            m_osVersion = QStringLiteral("unknown");
    }
}

QString SystemInquiryLinux::osType() const
{
    return QStringLiteral("Linux");
}

QString SystemInquiryLinux::osMainVersion() const
{
    // "22.04" gives "22". A text without a dot, such as "unknown", comes back whole, and split
    // always yields at least one part here.
    return m_osVersion.split(QLatin1Char('.')).first();
}

QString SystemInquiryLinux::hostName() const
{
    return run(QStringLiteral("hostname")).trimmed();
}

int SystemInquiryLinux::roundedMemoryMiB(qint64 bytes)
{
    const qint64 mib = bytes / 1048576;
    // Memory reserved at boot makes the reported size a little low, and rounding restores the
    // nominal one: 15900 MiB is 15.53 GiB, becomes 16 and returns 16384. Less than 512 MiB gives
    // 0.
    return int(std::round(double(mib) * (1.0 / 1024.0))) * 1024;
}

int SystemInquiryLinux::systemMemory() const
{
    // Both factors are widened before multiplying, since the product can exceed a 32-bit long.
    return roundedMemoryMiB(qint64(sysconf(_SC_PHYS_PAGES)) * qint64(sysconf(_SC_PAGE_SIZE)));
}

QString SystemInquiryLinux::cpuName() const
{
    QFile file(path(QStringLiteral("/proc/cpuinfo")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The file repeats the entry for each logical processor; the first one is enough.
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (line.startsWith(QLatin1String("model name")) && colon >= 0)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

QString SystemInquiryLinux::formFactor() const
{
    const QDir supplies(path(QStringLiteral("/sys/class/power_supply")));
    const QStringList entries = supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        const QString entryPath = supplies.filePath(entry);
        if (readTrimmedFile(entryPath + QStringLiteral("/type")) != QLatin1String("Battery"))
            continue;
        // The battery of a wireless mouse or keyboard has the scope "Device".
        if (readTrimmedFile(entryPath + QStringLiteral("/scope")) != QLatin1String("Device"))
            return QStringLiteral("laptop");
    }
    return QStringLiteral("desktop");
}

QString SystemInquiryLinux::container() const
{
    if (QFile::exists(path(QStringLiteral("/.dockerenv"))))
        return QStringLiteral("docker");
    QFile cgroup(path(QStringLiteral("/proc/1/cgroup")));
    if (cgroup.open(QIODevice::ReadOnly)) {
        const QByteArray content = cgroup.readAll();
        // LXC containers are reported as "docker" too.
        if (content.contains("docker") || content.contains("lxc"))
            return QStringLiteral("docker");
    }
    return QString();
}

QString SystemInquiryLinux::environment() const
{
    return m_isFlatpak ? QStringLiteral("flatpak") : QStringLiteral("native");
}

QString SystemInquiryLinux::displayServer() const
{
    const QString session = QString::fromUtf8(qgetenv("XDG_SESSION_TYPE").toLower());
    return session.isEmpty() ? QStringLiteral("unknown") : session;
}

QString SystemInquiryLinux::readTrimmedFile(const QString& path)
{
    // An unreadable file and an empty one give the same empty text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString SystemInquiryLinux::callProcess(const QString& commandLine, int timeoutMs)
{
    QProcess process;
    process.startCommand(commandLine, QIODevice::ReadWrite);
    // A command that hangs must not hold the program up: it is stopped, and what it
    // printed so far is still used.
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        gLog("SystemInquiry", WARN)
            << QStringLiteral("'%1' did not finish within %2 ms and was stopped").arg(commandLine).arg(timeoutMs);
        process.kill();
        // Waits for the killed process to end before its remaining output is collected.
        process.waitForFinished(-1);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        gLog("SystemInquiry", WARN)
            << QStringLiteral("Failed to call '%1', error code %2").arg(commandLine).arg(int(process.error()));
    } else if (process.exitCode() != 0) {
        gLog("SystemInquiry", WARN)
            << QStringLiteral("Failed to call '%1', exit code %2").arg(commandLine).arg(process.exitCode());
    }
    // A failed exit is only logged; what the command printed is still returned.
    return QString::fromUtf8(process.readAllStandardOutput());
}
