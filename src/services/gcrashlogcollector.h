#pragma once

#include <QDateTime>
#include <QStringList>

/// Where crash logs of the program come from on a platform.
class GCrashLogCollectorImpl
{
public:
    virtual ~GCrashLogCollectorImpl();
    /// One entry per crash log that appeared after the moment.
    virtual QStringList crashLogsSince(const QDateTime& moment) = 0;
};

/// This platform keeps no crash logs of its own: there are never any.
class GCrashLogCollectorImplDummy : public GCrashLogCollectorImpl
{
public:
    QStringList crashLogsSince(const QDateTime& moment) override;
};

/// Finds the crash logs that appeared since the previous look ("crashlogger-last-check").
class GCrashLogCollector
{
public:
    GCrashLogCollector();
    ~GCrashLogCollector();

    GCrashLogCollector(const GCrashLogCollector&) = delete;
    GCrashLogCollector& operator=(const GCrashLogCollector&) = delete;

    QStringList crashLogsSince(const QDateTime& moment);
    /// The crash logs since the previous look; stamps this look with the time it began.
    QStringList newCrashLogs();

private:
    GCrashLogCollectorImpl* m_impl;
};
