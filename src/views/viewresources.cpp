/*
 * Registers the icon resource once, through a static initialised on the first call.
 */
#include "views/viewresources.h"

#include <QtGlobal>

static void registerViewIcons()
{
    Q_INIT_RESOURCE(viewicons);
}

void initViewResources()
{
    static const bool registered = (registerViewIcons(), true);
    Q_UNUSED(registered);
}
