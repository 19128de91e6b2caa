/*
 * Derives an entry's shown name from its raw name on each call.
 */
#include "graphics/gframeworkentry.h"

#include "core/filetools.h"

GFrameworkEntry::~GFrameworkEntry() = default;

QString GFrameworkEntry::displayName() const
{
    return FileTools::replaceTypographicSymbols(name());
}
