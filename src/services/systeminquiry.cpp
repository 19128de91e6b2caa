/*
 * Holds the process-wide inquiry and the default answers that a platform class may override.
 */
#include "services/systeminquiry.h"

#include "services/systeminquirylinux.h"

SystemInquiry* SystemInquiry::s_instance = nullptr;

SystemInquiry::~SystemInquiry() = default;

SystemInquiry* SystemInquiry::instance()
{
    if (!s_instance)
        s_instance = new SystemInquiryLinux();
    return s_instance;
}

void SystemInquiry::setInstance(SystemInquiry* inquiry)
{
    // Setting the current instance again must not delete it. Null is accepted: the old inquiry is
    // deleted and the next instance() call makes a new one. Pointers obtained earlier are invalid
    // after a replacement.
    if (inquiry == s_instance)
        return;
    delete s_instance;
    s_instance = inquiry;
}

QString SystemInquiry::cpuName() const
{
    return QString();
}

QString SystemInquiry::formFactor() const
{
    return QStringLiteral("unknown");
}

QString SystemInquiry::container() const
{
    return QString();
}

QString SystemInquiry::environment() const
{
    return QString();
}

QString SystemInquiry::displayServer() const
{
    return QString();
}

QString SystemInquiry::cpu(bool* flag) const
{
    if (flag)
        *flag = false;
    return QStringLiteral("intel");
}

QString SystemInquiry::osDescription() const
{
    return QStringLiteral("%1 %2").arg(osName(), osVersion());
}
