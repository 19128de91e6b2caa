/*
 * Returns the version text and number that the build supplies as macros.
 */
#include "core/programversion.h"

QString programVersion()
{
    return QStringLiteral(LX_VERSION_STRING);
}

int programVersionNumber()
{
    return LX_VERSION_NUMBER;
}
