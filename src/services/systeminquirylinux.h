#pragma once

#include "services/systeminquiry.h"

#include <QtGlobal>

#include <functional>

/// The inquiry of a Linux system. Every file it reads is taken below a root folder ("/" on
/// a real system) and every command goes through a runner, so that another tree and fake
/// commands can stand in for the machine. The name and version are read once, here.
class SystemInquiryLinux : public SystemInquiry
{
public:
    /// Runs a command line and returns its standard output.
    using CommandRunner = std::function<QString(const QString& commandLine)>;

    explicit SystemInquiryLinux(const QString& root = QStringLiteral("/"), CommandRunner runner = {});
    ~SystemInquiryLinux() override;

    QString osName() const override { return m_osName; }
    QString osType() const override;
    QString osVersion() const override { return m_osVersion; }
    QString osMainVersion() const override;
    QString hostName() const override;
    int systemMemory() const override;
    QString cpuName() const override;
    QString formFactor() const override;
    QString container() const override;
    QString environment() const override;
    QString displayServer() const override;

    /// Runs the command line (split as QProcess::startCommand does), waits at most the given
    /// time, then kills it; logs a crash, a time-out or a non-zero exit in "SystemInquiry".
    /// Returns all of its standard output, also after a failure.
    static QString callProcess(const QString& commandLine, int timeoutMs = 5000);

    /// Memory in MiB, given in bytes, rounded to whole GiB (halves away from zero).
    static int roundedMemoryMiB(qint64 bytes);

private:
    void osInfo();
    QString path(const QString& absolute) const;
    QString run(const QString& commandLine) const;
    static QString readTrimmedFile(const QString& path);

    QString m_root;
    CommandRunner m_runner;
    bool m_isFlatpak = false;
    QString m_osName;
    QString m_osVersion;
};
