#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>

/// The ID paths of a load's records, one copy of each for all the files that hold it (an ID
/// has a record in every language). Safe to use from several reading threads at once.
class RecordPathPool
{
    template<typename Entry>
    struct Ordered;
    struct Pooled;
    struct MessagePath;
    /// Where one reading looks first among the entries in the order first taken: the one after
    /// the one it took last.
    template<typename Entry>
    struct OrderCursor
    {
        qsizetype next = 0;
        /// The entries the cursor counts in; a clear of the pool while the reading goes on
        /// leaves them to it.
        std::shared_ptr<const Ordered<Entry>> ordered;
    };

public:
    RecordPathPool();
    ~RecordPathPool();
    RecordPathPool(const RecordPathPool&) = delete;
    RecordPathPool& operator=(const RecordPathPool&) = delete;

    /// Where one reading looks first: the path pooled after the one it took last. The files
    /// of a project's languages mostly hold their IDs in one order, so most of a reading's
    /// paths are found there without a lock or a look-up in the pool's tables.
    using Cursor = OrderCursor<Pooled>;
    /// The same over the messages of takeMessage in the order first taken.
    using MessageCursor = OrderCursor<MessagePath>;
    /// The pooled path equal to path; path itself, pooled from now on, when there is none.
    QStringList take(const QStringList& path);
    /// The same, giving the path's hash (qHash of path) too.
    QStringList take(const QStringList& path, size_t* hash);
    /// The same, looking where the cursor says first and moving it past the path taken.
    QStringList take(const QStringList& path, size_t* hash, Cursor* cursor);
    /// The pooled path of an ID as a file writes it (ITranslationsConsumer::idPath), with its
    /// hash: an ID that the files of many languages hold is split only where first met.
    QStringList takeId(const QString& id, bool split, const QString& delimiter, size_t* pathHash);
    /// The pooled path of a gettext message, with its hash: one element, the composite name of
    /// its msgid, plural ID and context (joinCompositeName). A message that the files of many
    /// languages hold is named only where first met; what the pool keeps of it are copies,
    /// not the caller's strings.
    QStringList takeMessage(const QString& msgid, const QString& pluralId, const QString& context, size_t* pathHash,
                            MessageCursor* cursor = nullptr);
    void clear();

private:
    /// A path with its hash: looking a path up compares the paths it meets on the way only
    /// where their hashes are equal (IDs often share long beginnings).
    struct Pooled
    {
        QStringList path;
        size_t hash = 0;
        /// Its place among the paths in the order first taken; -1 beyond the room for them.
        qsizetype order = -1;
        bool operator==(const Pooled& other) const { return hash == other.hash && path == other.path; }
        friend size_t qHash(const Pooled& pooled, size_t seed = 0) { return ::qHash(pooled.hash, seed); }
    };
    // Readings on several threads look paths up at once: each shard has a lock of its own.
    struct Shard
    {
        QMutex mutex;
        QSet<Pooled> paths;
    };
    static constexpr size_t kShards = 32;
    std::array<Shard, kShards> m_shards;
    /// An ID as written, with the hash of the ID alone.
    struct WrittenId
    {
        QString id;
        QString delimiter;
        bool split;
        size_t hash;
        bool operator==(const WrittenId& other) const
        {
            return hash == other.hash && split == other.split && id == other.id && delimiter == other.delimiter;
        }
        friend size_t qHash(const WrittenId& written, size_t seed = 0) { return ::qHash(written.hash, seed); }
    };
    /// The pooled paths of IDs as written (takeId) or of messages (takeMessage).
    template<typename Key>
    struct KeyShard
    {
        QMutex mutex;
        QHash<Key, Pooled> ids;
    };
    std::array<KeyShard<WrittenId>, kShards> m_idShards;

    /// Appends what was just pooled to those in the order first taken; its place there, and
    /// the cursor then counts in them.
    template<typename Entry>
    qsizetype appendOrdered(std::shared_ptr<Ordered<Entry>>& ordered, Entry entry, OrderCursor<Entry>* cursor);
    /// Lets the cursor count in the order of the pool as it is now.
    template<typename Entry>
    void follow(OrderCursor<Entry>* cursor, const std::shared_ptr<Ordered<Entry>>& ordered,
                const std::atomic<const void*>& current);
    /// What the cursor finds after the last one it found, or that one again, where it matches.
    template<typename Entry, typename Matches>
    static const Entry* lookAhead(OrderCursor<Entry>* cursor, const Matches& matches);
    std::shared_ptr<Ordered<Pooled>> m_ordered;
    std::atomic<const void*> m_currentOrdered{nullptr};
    QMutex m_orderedMutex;
    /// A message of takeMessage; an empty plural ID or context counts as none, as in its name.
    struct Message
    {
        QString msgid;
        QString pluralId;
        QString context;
        size_t hash;
        bool operator==(const Message& other) const
        {
            return hash == other.hash && msgid == other.msgid && pluralId == other.pluralId && context == other.context;
        }
        friend size_t qHash(const Message& message, size_t seed = 0) { return ::qHash(message.hash, seed); }
    };
    std::array<KeyShard<Message>, kShards> m_messageShards;
    /// A message with its pooled path, in the order first taken.
    struct MessagePath
    {
        Message message;
        Pooled pooled;
    };
    std::shared_ptr<Ordered<MessagePath>> m_orderedMessages;
    std::atomic<const void*> m_currentMessages{nullptr};
    /// The pooled path of the key in the shards' hashes, made by makePath (the key to keep and
    /// the path) where there is none; found is told the place in the order first taken of a
    /// key pooled before, append (the key kept and its pooled path) makes that place for a new one.
    template<typename Shards, typename Key, typename MakePath, typename Found, typename Append>
    QStringList takeWritten(Shards& shards, const Key& key, size_t* pathHash, const MakePath& makePath,
                            const Found& found, const Append& append);
};
