#include "core/serviceaddress.h"

QString serviceBaseAddress(const char* environmentVariable)
{
    QString address = qEnvironmentVariable(environmentVariable).trimmed();
    // Every address appends a path that begins with "/".
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
