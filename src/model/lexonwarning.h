#pragma once

#include "core/error.h"

/// A warning of the application: shown to the user, never a failure.
class LexonWarning : public Warning
{
public:
    explicit LexonWarning(const QString& message);
    /// A warning about one place of a file; a lineNumber below 1 means the whole file.
    LexonWarning(const QString& message, const QString& fileName, int lineNumber);
    ~LexonWarning() override;
};
