#include "core/metrics.h"

Metrics* Metrics::s_instance = nullptr;

Metrics* Metrics::instance()
{
    return s_instance;
}

Metrics* Metrics::create(const QString& siteId)
{
    if (!s_instance)
        s_instance = new Metrics(siteId);
    return s_instance;
}

void Metrics::destroyGlobal()
{
    delete s_instance;
    s_instance = nullptr;
}

void Metrics::track(const QString& event, const QVariantHash& properties)
{
    Metrics* client = s_instance;
    if (!client)
        return;
    emit client->threadSafeSubmit(event, QJsonObject::fromVariantHash(properties));
}
