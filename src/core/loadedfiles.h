#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

/// Each file as its last load read it, with the encoding it was read in: what every save of
/// the session writes the file from, whatever a save wrote since. A load of the file replaces
/// it (a reload after another program changed it, a new binding). The bytes themselves are
/// kept only once a save is about to write other bytes over them, in a scratch folder of the
/// loader's (not in memory: a save of every file would hold all of them); until then the file
/// on disk holds them, which its digest proves. A loader keeps the places of a file's entries
/// in memory and reads the bytes they point into here, once per save of the file. Shared by
/// the threads that read and save files at once.
class LoadedFiles
{
public:
    struct File
    {
        QByteArray digest;
        qsizetype size = 0;
        QString encoding;
        /// The first bytes, which tell a byte-order mark.
        QByteArray head;
        /// Where the bytes are kept once a save wrote over them (a file of the loader's own
        /// scratch folder); empty while the disk holds them.
        QString keptPath;
        /// A save of this session removed the file (kept): the save that writes it again, once
        /// an undo brought its texts back, starts from these bytes, not from nothing.
        bool removed = false;

        bool kept() const { return !keptPath.isEmpty(); }
        /// The bytes kept of the file at path. Throws Error naming it where they cannot be
        /// read, or are not those any more.
        QByteArray unpacked(const QString& path) const;
        /// The same; none where they are not those any more.
        std::optional<QByteArray> keptBytes() const;
    };

    /// The file was read whole, in the encoding (none where the loader reads only one); the
    /// digest of the bytes.
    QByteArray set(const QString& path, const QByteArray& bytes, const QString& encoding = QString());
    /// The file is new: a save writes it whole (it was removed, or set aside to be replaced).
    void forget(const QString& path);
    /// The file as its last load read it; none where this loader has not read it.
    std::optional<File> find(const QString& path) const;
    /// The bytes the file's last load read, given those the disk holds now: these where they
    /// are the loaded ones, else the ones a save kept; none where neither holds them (this
    /// loader never read the file, or another program wrote over it before a save did, or
    /// over the kept ones). Throws Error where kept bytes cannot be read. diskDigest: set to
    /// the digest of diskBytes where they are the loaded ones (which a save then keeps before it
    /// writes over them: keepBefore), else emptied.
    std::optional<QByteArray> loadedBytes(const QString& path, const QByteArray& diskBytes,
                                          QByteArray* diskDigest = nullptr) const;
    /// Whether the bytes are those the load read, as their digest tells.
    static bool holdsLoaded(const File& file, const QByteArray& bytes);
    /// The digest that tells such bytes apart.
    static QByteArray digest(const QByteArray& bytes);
    /// A save is about to write `written` over the file, whose disk holds diskBytes: where they
    /// are its loaded bytes, as diskDigest tells (their digest as the caller found it: from
    /// loadedBytes, or a File's after holdsLoaded; empty where they are others), they are kept
    /// from now on. Nothing happens where written are those bytes, they are kept already, or a
    /// load of the file since made others the base. Throws Error where they cannot be kept (the
    /// save must not write then).
    void keepBefore(const QString& path, const QByteArray& diskBytes, const QByteArray& diskDigest,
                    const QByteArray& written);
    /// The same, working the digest out where the caller has none at hand.
    void keepBefore(const QString& path, const QByteArray& diskBytes, const QByteArray& written);
    /// A save is about to remove the file, whose disk holds diskBytes: its loaded bytes are
    /// kept (where they are not already) and it counts as removed by a save until setRestored.
    /// Nothing happens for a file this loader never read. Throws Error where they cannot be
    /// kept (the save must not remove it then).
    void keepRemoved(const QString& path, const QByteArray& diskBytes);
    /// A save wrote the removed file again.
    void setRestored(const QString& path);

    /// The files the next loads read again although they hold what the project last read or
    /// wrote, by key (see IFileLoader::setUnchangedFilesReadAgain); empty once they are read.
    void setUnchangedReadAgain(const QSet<QString>& keys);
    /// Whether a load of the file now reads it again as the session left it, with a load's
    /// bytes here: the loader keeps what that load read, and takes the file's texts alone.
    bool keepsFirstRead(const QString& path) const;

    LoadedFiles();
    ~LoadedFiles();

    /// The name a file is kept under: its clean absolute path.
    static QString key(const QString& path);

private:
    void keep(const QString& path, const QByteArray& bytes, const QByteArray& bytesDigest);

    mutable QMutex m_mutex;
    QHash<QString, File> m_files;
    QSet<QString> m_unchangedReadAgain;
    /// Made on the first keep; removed with what it holds when the loader goes.
    std::unique_ptr<QTemporaryDir> m_scratch;
    int m_keptCount = 0;
};
