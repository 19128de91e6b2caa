#pragma once

#include <QString>

/// The ids of hints and warnings that the current project ignores; implemented by whoever
/// keeps per-project settings and handed to help boxes and zones (which do not own it).
class IProjectIgnoreList
{
public:
    virtual bool isIgnored(const QString& id) const = 0;
    virtual void ignore(const QString& id) = 0;

    virtual ~IProjectIgnoreList() = default;
};
