#pragma once

#include "core/metrics.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

/// The usage events (name and properties) sent while it lives; the user records without a
/// name are left out. Needs a `Metrics` instance.
class UsageEvents : public QObject
{
public:
    QList<QPair<QString, QJsonObject>> events;

    UsageEvents()
    {
        connect(Metrics::instance(), &Metrics::threadSafeSubmit, this,
                [this](const QString& event, const QJsonObject& properties) {
                    if (!event.isEmpty())
                        events.append({event, properties});
                });
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto& event : events)
            list << event.first;
        return list;
    }

    /// The properties of the last event of that name; empty when none was sent.
    QJsonObject last(const QString& name) const
    {
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->first == name)
                return it->second;
        }
        return {};
    }
};
