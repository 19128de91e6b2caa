#pragma once

// The one error reporter of the tests: it keeps every error and warning as a LexonError and
// counts the batches around them.

#include "model/ierrorreporter.h"
#include "model/lexonerror.h"

#include <QList>
#include <QStringList>

class RecordingErrorReporter : public IErrorReporter
{
public:
    QList<LexonError> errors;
    QList<LexonError> warnings;
    /// Errors and warnings together, in the order they came, and the same as lines
    /// "error <text>" and "warning <text>".
    QList<LexonError> reports;
    QStringList log;
    /// Open batches now, the deepest nesting seen, outermost batches begun, and reports
    /// made while no batch was open.
    int depth = 0;
    int maxDepth = 0;
    int batches = 0;
    int outsideBatch = 0;

    void reportError(const Error& error) override
    {
        errors.append(LexonError::fromError(error));
        record(QStringLiteral("error "), errors.last());
    }
    void reportWarning(const Error& warning) override
    {
        warnings.append(LexonError::fromError(warning));
        record(QStringLiteral("warning "), warnings.last());
    }
    void beginBatch() override
    {
        if (depth++ == 0)
            ++batches;
        maxDepth = qMax(maxDepth, depth);
    }
    void endBatch() override { --depth; }

    /// The errors as the user reads them (Error::text).
    QStringList errorTexts() const { return texts(errors); }
    QStringList warningTexts() const { return texts(warnings); }
    QList<LexonErrorCode> errorCodes() const
    {
        QList<LexonErrorCode> codes;
        for (const LexonError& error : errors)
            codes.append(error.code());
        return codes;
    }
    /// Everything reported, one line each, for the message of a failed check.
    QString describe() const
    {
        return QStringLiteral("errors:\n  ") + errorTexts().join(QStringLiteral("\n  "))
            + QStringLiteral("\nwarnings:\n  ") + warningTexts().join(QStringLiteral("\n  "));
    }
    void clear()
    {
        errors.clear();
        warnings.clear();
        reports.clear();
        log.clear();
    }

private:
    void record(const QString& kind, const LexonError& report)
    {
        reports.append(report);
        log.append(kind + report.text());
        if (depth == 0)
            ++outsideBatch;
    }
    static QStringList texts(const QList<LexonError>& list)
    {
        QStringList lines;
        for (const LexonError& error : list)
            lines.append(error.text());
        return lines;
    }
};
