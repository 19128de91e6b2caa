#pragma once

#include <QList>
#include <QObject>

/// Base of objects that are not QObjects but may be deleted later from the event loop
/// through `GDeleter`. Deleting one directly at any time is fine.
class GDeleteLater
{
public:
    virtual ~GDeleteLater();
};

/// Deletes scheduled `GDeleteLater` objects once the current call chain has returned
/// (one zero-delay timer per batch), in the order scheduled. GUI thread only.
class GDeleter : public QObject
{
    Q_OBJECT
public:
    static GDeleter* instance();

    void schedule(GDeleteLater* object);
    /// Takes the object out of the queue without deleting it.
    void unschedule(GDeleteLater* object);

public slots:
    void runDeletion();

private:
    GDeleter();
    QList<GDeleteLater*> m_pending;
    QList<GDeleteLater*> m_running;
};
