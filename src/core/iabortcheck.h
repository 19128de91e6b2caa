#pragma once

/// Asked by long-running background work (directory scans, source scans) whether it must stop.
/// Implementations are called from worker threads and must answer without locking the GUI thread.
class IAbortCheck
{
public:
    /// Non-zero when the work must stop as soon as it can.
    virtual int shouldAbort() const = 0;
    virtual ~IAbortCheck() = default;
};
