#include "services/ghelpitemprovider.h"

GHelpItemProvider::GHelpItemProvider(QObject* parent)
    : QObject(parent)
{
    // Providers may emit from another thread; the list then travels queued.
    registerHelpItemMetaTypes();
}

GHelpItemProvider::~GHelpItemProvider() = default;
