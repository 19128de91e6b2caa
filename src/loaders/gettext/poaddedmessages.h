#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

/// The messages the saves since a PO file was last read added to it: the entries the project
/// put there itself. A save takes such an entry out again once no ID has its message any
/// longer (a paste, copy or new ID undone), where an entry the file brought stays whatever
/// the project holds. Messages by POKeptEntries::messageHash, files by path. Shared by the
/// threads that read and save files at once.
class POAddedMessages
{
public:
    /// The file was read: whatever it holds now, it brought.
    void forget(const QString& path);
    /// A save added entries of the messages to the file, and took out those of `removed`.
    void update(const QString& path, const QList<quint64>& added, const QSet<quint64>& removed);
    /// The messages the saves added to the file; empty for none.
    QSet<quint64> of(const QString& path) const;

private:
    static QString key(const QString& path);

    mutable QMutex m_mutex;
    QHash<QString, QSet<quint64>> m_messages;
};
