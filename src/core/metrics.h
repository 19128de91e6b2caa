#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantHash>

/// The process-wide usage-statistics client. Features report what the user does as an
/// event through `track`; while no client exists (statistics off) events go nowhere.
class Metrics : public QObject
{
    Q_OBJECT

public:
    /// The process-wide client, or null when none exists.
    static Metrics* instance();

    /// Creates the process-wide client for the given site; a second call keeps the first.
    static Metrics* create(const QString& siteId);

    /// Deletes the process-wide client; events go nowhere afterwards.
    static void destroyGlobal();

    /// Hands the event and its properties, as a JSON object, to the client. Callable
    /// from any thread; does nothing while no client exists; raises nothing.
    static void track(const QString& event, const QVariantHash& properties);

signals:
    /// Reaches the client on its own thread whichever thread reported the event.
    void threadSafeSubmit(const QString& event, const QJsonObject& properties);

private:
    explicit Metrics(const QString& siteId) : m_siteId(siteId) {}

    QString m_siteId;

    static Metrics* s_instance;
};
