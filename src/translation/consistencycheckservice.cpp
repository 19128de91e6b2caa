#include "translation/consistencycheckservice.h"

#include <QTimer>

ConsistencyCheckService::ConsistencyCheckService()
{
    qRegisterMetaType<ConsistencyCheckResultList>();
}

ConsistencyCheckService::~ConsistencyCheckService() = default;

void ConsistencyCheckService::startCheck(const ConsistencyCheckRequest& request)
{
    Q_UNUSED(request)
    // The check's server interface is not connected yet: the check fails as soon as the
    // caller waits for it.
    QTimer::singleShot(0, this, [this] { emit checkFailed(tr("The consistency check service is not available.")); });
}

void ConsistencyCheckService::abort()
{
    QTimer::singleShot(0, this, [this] { emit checkAborted(); });
}
