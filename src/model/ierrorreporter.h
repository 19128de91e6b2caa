#pragma once

class Error;

/// Where the controller, its tools and the loaders report failures that do not stop the
/// user's action; the main window shows them in its error dialog.
class IErrorReporter
{
public:
    virtual ~IErrorReporter() = default;

    /// Adds one error (in practice a LexonError); shown at once unless a batch is open.
    virtual void reportError(const Error& error) = 0;
    /// Adds one warning, with the same effect as reportError.
    virtual void reportWarning(const Error& warning) = 0;
    /// Collects reports until the outermost batch ends.
    virtual void beginBatch() = 0;
    /// Ends a batch; the outermost end shows everything collected, if anything.
    virtual void endBatch() = 0;
};
