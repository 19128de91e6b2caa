#pragma once

#include "core/error.h"

/// A warning of the application: shown to the user, never a failure.
class LexonWarning : public Warning
{
public:
    explicit LexonWarning(const QString &message);
    ~LexonWarning() override;
};
