/*
 * Passes events, their properties turned into JSON, to the current instance's signal; without an
 * instance they are dropped.
 */
#include "loaders/gettext/metrics.h"

Metrics* Metrics::s_instance = nullptr;

Metrics* Metrics::instance()
{
    return s_instance;
}

void Metrics::track(const QString& event, const QVariantHash& properties)
{
    Metrics* client = s_instance;
    if (!client)
        return;
    emit client->threadSafeSubmit(event, QJsonObject::fromVariantHash(properties));
}
