/*
 * Passes an observer's removal and skip requests to the ChangeManager, doing nothing without one;
 * both notification handlers ignore the event by default.
 */
#include "core/observer.h"

#include "core/changemanager.h"

Observer::~Observer()
{
    if (ChangeManager* manager = ChangeManager::instance())
        manager->removeObserver(this);
}

void Observer::observableChanged(Observable*)
{
}

void Observer::observableDestroyed(Observable*)
{
}

void Observer::skipUntilDispatchEnds()
{
    if (ChangeManager* manager = ChangeManager::instance())
        manager->skipUntilDispatchEnds(this);
}
