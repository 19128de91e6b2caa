#pragma once

#include <QString>

/// Facts about the operating system and the machine, as short texts for the reports sent
/// to the maker's services (usage statistics, update check, feedback). One process-wide
/// instance; every failure ends in a default value, nothing is raised.
class SystemInquiry
{
public:
    virtual ~SystemInquiry();

    /// The process-wide inquiry, made on first use (for Linux).
    static SystemInquiry* instance();
    /// Replaces the process-wide inquiry (deleting the previous one) and takes ownership.
    static void setInstance(SystemInquiry* inquiry);

    virtual QString osName() const = 0;
    virtual QString osType() const = 0;
    virtual QString osVersion() const = 0;
    virtual QString osMainVersion() const = 0;
    virtual QString hostName() const = 0;
    /// Physical memory in MiB, rounded to whole GiB.
    virtual int systemMemory() const = 0;
    virtual QString cpuName() const;
    /// "laptop" or "desktop" ("unknown" when the platform cannot tell).
    virtual QString formFactor() const;
    /// "docker" inside a container, else empty.
    virtual QString container() const;
    /// "flatpak" or "native".
    virtual QString environment() const;
    /// The session's display server ("x11", "wayland"), "unknown" when unset.
    virtual QString displayServer() const;
    /// Always "intel"; clears the flag when one is given.
    virtual QString cpu(bool* flag = nullptr) const;

    /// "<name> <version>", e.g. "ubuntu 22.04".
    QString osDescription() const;

private:
    static SystemInquiry* s_instance;
};
