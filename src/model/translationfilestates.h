#pragma once

#include "model/translationfiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

/// Which translation files a project holds as they are on disk. A save may write a file
/// only when no file is there yet, or when the project read it completely this session (or
/// wrote it since): anything else would replace texts the project never had.
///
/// For each file it also keeps what the file held when the project last read or wrote it
/// (its content state), so that a save can tell a change another program made since, and a
/// digest of what the project held for the file then (its fingerprint), so that a save
/// writes only the files the user's work since has reached.
class TranslationFileStates
{
    Q_DECLARE_TR_FUNCTIONS(TranslationFileStates)
public:
    /// The project holds what the file holds: it was read and merged, or just written.
    void setRead(const QString& file);
    /// The file could not be read, or not completely; reason says why (shown when a save
    /// leaves the file alone).
    void setUnread(const QString& file, const QString& reason);
    /// The file was bound but not there when the project was opened: the project keeps the
    /// texts its own file holds, and no save creates the file until a load reads it.
    void setMissing(const QString& file);
    /// The file the project read is gone: the project keeps the texts it read from it, and no
    /// save creates the file until a load reads it; reason says why (shown when a save
    /// leaves the file alone).
    void setMissing(const QString& file, const QString& reason);
    /// The order setting the project read the file under (a load, not a save): until the user
    /// changes the setting, a save keeps the file's entries in the file's own order.
    void setReadUnderOrder(const QString& file, int order) { m_readOrders.insert(key(file), order); }
    /// The setting of the file's last read; nothing for a file the project never read.
    std::optional<int> orderReadUnder(const QString& file) const;
    /// Whether the file is one of those above.
    bool isMissing(const QString& file) const { return m_missing.contains(key(file)); }
    /// Empty when a save may write the file; otherwise why it must not.
    QString writeBlocker(const QString& file) const;
    void clear();

    /// What the file holds now, as the project read or wrote it.
    void setContentState(const QString& file, const FileContentState& state);
    /// Nothing when the project never read nor wrote the file.
    std::optional<FileContentState> contentState(const QString& file) const;
    /// Whether the file holds other bytes than when the project last read or wrote it (a
    /// file deleted since counts as changed); false for a file the project never read.
    bool changedSinceRead(const QString& file) const;

    /// What the project held for the file when it last read or wrote it, or when a save
    /// gave it other bytes: the one state of the project the file's bytes stand for.
    void setFingerprint(const QString& file, const QByteArray& fingerprint);
    /// A save from what the project holds now gave the file the bytes it held: they stand
    /// for this state of the project as well as for those before it (an undo back to one of
    /// them reaches the file no more than the save did). Without an earlier one, as
    /// setFingerprint.
    void addFingerprint(const QString& file, const QByteArray& fingerprint);
    /// Whether the file holds what the project held when the digest was recorded: the user's
    /// work since did not reach it. False for an empty digest, or a file without any.
    bool holdsFingerprint(const QString& file, const QByteArray& fingerprint) const;
    bool hasFingerprints() const { return !m_fingerprints.isEmpty(); }
    /// Makes the file one the next save writes, as a file the project never read nor wrote.
    void forgetFingerprint(const QString& file) { m_fingerprints.remove(key(file)); }
    /// Makes every file one the next save writes: a conversion changed how all are written.
    void forgetFingerprints() { m_fingerprints.clear(); }

    /// A save of this session gave the file other bytes than it held (or removed it): the file
    /// no longer holds just what its load read, whoever's file it is now.
    void setChangedBySave(const QString& file) { m_changedBySave.insert(key(file)); }
    bool changedBySave(const QString& file) const { return m_changedBySave.contains(key(file)); }
    /// The session holds work for the file that no save of its own wrote while it could (a
    /// text of the source language edited while another language was the source, unsaved
    /// when its language became the source again).
    void setOwedWrite(const QString& file) { m_owedWrites.insert(key(file)); }
    /// Whether the session wrote the file, or owes it a write: a read-only source file takes
    /// that work and nothing else.
    bool takesSessionWork(const QString& file) const
    {
        const QString k = key(file);
        return m_changedBySave.contains(k) || m_owedWrites.contains(k);
    }

    /// The name files are known by: the canonical path, or the clean absolute path of a
    /// file that does not exist.
    static QString key(const QString& file);

private:
    QSet<QString> m_read;
    QHash<QString, QString> m_unreadReasons;
    /// Why each missing file is, by key; empty for one missing since the open.
    QHash<QString, QString> m_missing;
    QHash<QString, FileContentState> m_contentStates;
    QHash<QString, int> m_readOrders;
    /// The states of the project each file's bytes stand for, the latest last; a few.
    QHash<QString, QList<QByteArray>> m_fingerprints;
    QSet<QString> m_changedBySave;
    QSet<QString> m_owedWrites;
};
