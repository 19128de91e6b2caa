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

/// Keeps one batch of a reporter open for its scope, also when the scope ends by an
/// exception. A null reporter is allowed.
class ErrorBatch
{
public:
    explicit ErrorBatch(IErrorReporter* reporter)
        : m_reporter(reporter)
    {
        if (m_reporter)
            m_reporter->beginBatch();
    }
    ~ErrorBatch()
    {
        if (m_reporter)
            m_reporter->endBatch();
    }
    ErrorBatch(const ErrorBatch&) = delete;
    ErrorBatch& operator=(const ErrorBatch&) = delete;

private:
    IErrorReporter* m_reporter;
};
