/*
 * Maps each file's cleaned absolute path to a set of message hashes, guarded by one mutex. An
 * update adjusts the set and drops it once empty, forgetting discards it whole, and a reader gets
 * a copy to use without the lock.
 */
#include "loaders/gettext/poaddedmessages.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

QString POAddedMessages::key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void POAddedMessages::forget(const QString& path)
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    m_messages.remove(name);
}

void POAddedMessages::update(const QString& path, const QList<quint64>& added, const QSet<quint64>& removed)
{
    if (added.isEmpty() && removed.isEmpty())
        return;
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    QSet<quint64>& messages = m_messages[name];
    // Removals go first, so a message in both lists ends up kept.
    for (const quint64 message : removed)
        messages.remove(message);
    for (const quint64 message : added)
        messages.insert(message);
    if (messages.isEmpty())
        m_messages.remove(name);
}

QSet<quint64> POAddedMessages::of(const QString& path) const
{
    const QString name = key(path);
    const QMutexLocker lock(&m_mutex);
    return m_messages.value(name);
}
