/*
 * Registers the icon resource; Q_INIT_RESOURCE must be used outside any namespace.
 */
#include "widgets/iconpaths.h"

#include <QtGlobal>

void initWidgetResources()
{
    Q_INIT_RESOURCE(widgeticons);
}
