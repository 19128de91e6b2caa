/*
 * Answers questions about the system with constants instead of asking the running machine, so a
 * test can compare against fixed text on whatever computer it runs.
 */
#pragma once

#include "services/systeminquiry.h"

// A machine with known answers, for records and addresses that carry system facts.
class FixedInquiry : public SystemInquiry
{
public:
    QString osName() const override { return QStringLiteral("debian"); }
    QString osType() const override { return QStringLiteral("Linux"); }
    QString osVersion() const override { return QStringLiteral("12.4"); }
    // Has to stay the leading part of osVersion(), here "12" of "12.4", to describe one consistent
    // system.
    QString osMainVersion() const override { return QStringLiteral("12"); }
    QString hostName() const override { return QStringLiteral("box"); }
    int systemMemory() const override { return 8192; }
    QString cpuName() const override { return QStringLiteral("Test CPU"); }
    QString formFactor() const override { return QStringLiteral("desktop"); }
    QString environment() const override { return QStringLiteral("native"); }
    QString displayServer() const override { return QStringLiteral("x11"); }
};
