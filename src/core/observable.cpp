/*
 * Routes links and change notices to the ChangeManager, with m_observed sparing objects never
 * observed any call to it.
 */
#include "core/observable.h"

#include "core/changemanager.h"

Observable::~Observable()
{
    if (!m_observed)
        return;
    // Destruction must also work when no manager exists.
    if (ChangeManager* manager = ChangeManager::instance())
        manager->observableDestroyed(this);
}

void Observable::addObserver(Observer* observer)
{
    m_observed = true;
    ChangeManager::instance()->addLink(observer, this);
}

void Observable::removeObserver(Observer* observer)
{
    ChangeManager::instance()->removeLink(observer, this);
}

void Observable::notifyChanged()
{
    if (m_observed)
        ChangeManager::instance()->notifyChanged(this);
}
