#pragma once

#include <QHash>
#include <QSet>
#include <QString>

/// Which translation files a project holds as they are on disk. A save may write a file
/// only when no file is there yet, or when the project read it completely this session (or
/// wrote it since): anything else would replace texts the project never had.
class TranslationFileStates
{
public:
    /// The project holds what the file holds: it was read and merged, or just written.
    void setRead(const QString& file);
    /// The file could not be read, or not completely; reason says why (shown when a save
    /// leaves the file alone).
    void setUnread(const QString& file, const QString& reason);
    /// Empty when a save may write the file; otherwise why it must not.
    QString writeBlocker(const QString& file) const;
    void clear();

private:
    static QString key(const QString& file);

    QSet<QString> m_read;
    QHash<QString, QString> m_unreadReasons;
};
