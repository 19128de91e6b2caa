/*
 * Answers which crash logs appeared after a moment by passing the question to the platform object
 * it owns, here one that finds none.
 */
#include "services/gcrashlogcollector.h"

#include "core/gsettings.h"

GCrashLogCollectorImpl::~GCrashLogCollectorImpl() = default;

QStringList GCrashLogCollectorImplDummy::crashLogsSince(const QDateTime&)
{
    return QStringList();
}

GCrashLogCollector::GCrashLogCollector()
    : m_impl(new GCrashLogCollectorImplDummy())
{
}

GCrashLogCollector::~GCrashLogCollector()
{
    delete m_impl;
}

QStringList GCrashLogCollector::crashLogsSince(const QDateTime& moment)
{
    return m_impl->crashLogsSince(moment);
}

QStringList GCrashLogCollector::newCrashLogs()
{
    // A log written while we look is found by the next look.
    const QDateTime now = QDateTime::currentDateTime();
    GSettings settings;
    const QStringList logs = m_impl->crashLogsSince(settings.crashloggerLastCheck());
    // Stored even when the list is empty, so the next look starts from this one's beginning.
    settings.setCrashloggerLastCheck(now);
    return logs;
}
