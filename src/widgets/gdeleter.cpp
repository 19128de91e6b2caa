#include "widgets/gdeleter.h"

#include <QTimer>

GDeleteLater::~GDeleteLater()
{
    GDeleter::instance()->unschedule(this);
}

GDeleter::GDeleter() = default;

GDeleter* GDeleter::instance()
{
    static GDeleter* deleter = new GDeleter; // lives to the end of the process
    return deleter;
}

void GDeleter::schedule(GDeleteLater* object)
{
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &GDeleter::runDeletion);
    m_pending.append(object);
}

void GDeleter::unschedule(GDeleteLater* object)
{
    m_running.removeAll(object);
    m_pending.removeAll(object);
}

void GDeleter::runDeletion()
{
    m_running = std::move(m_pending);
    m_pending.clear();
    while (!m_running.isEmpty()) {
        GDeleteLater* object = m_running.takeFirst();
        // Its destructor takes any further entries of it out of both lists.
        delete object;
    }
}
