#pragma once

/// Level flags of a log record; a record carries exactly one, masks are ORs of them.
enum GLogLevel {
    DEBG = 1,
    WARN = 2,
    CRIT = 4,
    FATAL = 8,
    FUNC = 16,
    INFO = 32,
};
