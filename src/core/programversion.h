#pragma once

#include <QString>

/// The program's version as the build gives it ("5.7.0").
QString programVersion();

/// The same version as one number: major × 10000 + minor × 100 + patch (50700).
int programVersionNumber();
