#include "model/recordpathpool.h"

#include "model/compositename.h"
#include "model/itranslationsconsumer.h"

#include <QMutexLocker>
#include <algorithm>
#include <memory>
#include <utility>

/// What was pooled, in the order first taken, read by the cursors without a lock: blocks that
/// never move once made, and a count published after the entry it counts is in place. A clear
/// of the pool starts new ones; the old stay while a cursor counts in them.
template<typename Entry>
struct RecordPathPool::Ordered
{
    static constexpr qsizetype kBlock = qsizetype(1) << 14;
    static constexpr qsizetype kBlocks = qsizetype(1) << 14;
    Ordered()
        : blocks(new std::atomic<Entry*>[kBlocks])
    {
        for (qsizetype i = 0; i < kBlocks; ++i)
            blocks[i].store(nullptr, std::memory_order_relaxed);
    }
    ~Ordered()
    {
        // Only the entries appended were made: a block is raw memory until then, so a pool
        // that keeps few paths neither fills nor walks the rest of its first block.
        const qsizetype made = count.load(std::memory_order_relaxed);
        for (qsizetype i = 0; i < kBlocks; ++i) {
            Entry* entries = blocks[i].load(std::memory_order_relaxed);
            if (!entries)
                break;
            std::destroy_n(entries, std::clamp(made - i * kBlock, qsizetype(0), kBlock));
            std::allocator<Entry>().deallocate(entries, size_t(kBlock));
        }
    }
    Ordered(const Ordered&) = delete;
    Ordered& operator=(const Ordered&) = delete;

    /// The entry at index, which must be below count.
    const Entry& at(qsizetype index) const
    {
        return blocks[index / kBlock].load(std::memory_order_relaxed)[index % kBlock];
    }

    /// Puts the entry after the last, under the pool's lock; its index, or -1 beyond the room.
    qsizetype append(Entry&& entry)
    {
        const qsizetype index = count.load(std::memory_order_relaxed);
        if (index >= kBlock * kBlocks)
            return -1;
        std::atomic<Entry*>& block = blocks[index / kBlock];
        Entry* entries = block.load(std::memory_order_relaxed);
        if (!entries) {
            entries = std::allocator<Entry>().allocate(size_t(kBlock));
            block.store(entries, std::memory_order_relaxed);
        }
        std::construct_at(entries + index % kBlock, std::move(entry));
        // The entry and its block are in place before a cursor can see the count.
        count.store(index + 1, std::memory_order_release);
        return index;
    }

    std::unique_ptr<std::atomic<Entry*>[]> blocks;
    std::atomic<qsizetype> count{0};
};

RecordPathPool::RecordPathPool()
    : m_ordered(std::make_shared<Ordered<Pooled>>())
    , m_orderedMessages(std::make_shared<Ordered<MessagePath>>())
{
    m_currentOrdered.store(m_ordered.get(), std::memory_order_release);
    m_currentMessages.store(m_orderedMessages.get(), std::memory_order_release);
}

RecordPathPool::~RecordPathPool() = default;

QStringList RecordPathPool::take(const QStringList& path)
{
    size_t hash = 0;
    return take(path, &hash);
}

QStringList RecordPathPool::take(const QStringList& path, size_t* pathHash)
{
    return take(path, pathHash, nullptr);
}

template<typename Entry, typename Matches>
const Entry* RecordPathPool::lookAhead(OrderCursor<Entry>* cursor, const Matches& matches)
{
    if (!cursor || !cursor->ordered)
        return nullptr;
    // The one after the last one taken, then that one again (an entry's plural forms share
    // its path). Only a match counts: a guess costs a comparison, never a wrong path.
    const Ordered<Entry>& ordered = *cursor->ordered;
    const qsizetype count = ordered.count.load(std::memory_order_acquire);
    for (const qsizetype guess : {cursor->next, cursor->next - 1}) {
        if (guess < 0 || guess >= count)
            continue;
        const Entry& entry = ordered.at(guess);
        if (matches(entry)) {
            cursor->next = guess + 1;
            return &entry;
        }
    }
    return nullptr;
}

QStringList RecordPathPool::take(const QStringList& path, size_t* pathHash, Cursor* cursor)
{
    const size_t hash = qHash(path);
    *pathHash = hash;
    if (const Pooled* found =
            lookAhead<Pooled>(cursor, [&](const Pooled& pooled) { return pooled.hash == hash && pooled.path == path; }))
        return found->path;
    // The shards take high bits; the set mixes the hash again for its buckets.
    Shard& shard = m_shards[(hash >> 27) % kShards];
    const QMutexLocker lock(&shard.mutex);
    Pooled key{path, hash};
    const auto found = shard.paths.constFind(key);
    if (found != shard.paths.cend()) {
        if (cursor) {
            follow(cursor, m_ordered, m_currentOrdered);
            cursor->next = found->order + 1;
        }
        return found->path;
    }
    key.order = appendOrdered(m_ordered, key, cursor);
    shard.paths.insert(key);
    return path;
}

template<typename Entry>
void RecordPathPool::follow(OrderCursor<Entry>* cursor, const std::shared_ptr<Ordered<Entry>>& ordered,
                            const std::atomic<const void*>& current)
{
    if (cursor->ordered.get() == current.load(std::memory_order_acquire))
        return;
    const QMutexLocker lock(&m_orderedMutex);
    cursor->ordered = ordered;
}

template<typename Entry>
qsizetype RecordPathPool::appendOrdered(std::shared_ptr<Ordered<Entry>>& current, Entry entry,
                                        OrderCursor<Entry>* cursor)
{
    const QMutexLocker lock(&m_orderedMutex);
    if (cursor)
        cursor->ordered = current;
    const qsizetype index = current->append(std::move(entry));
    if (cursor && index >= 0)
        cursor->next = index + 1;
    return index;
}

template<typename Shards, typename Key, typename MakePath, typename Found, typename Append>
QStringList RecordPathPool::takeWritten(Shards& shards, const Key& key, size_t* pathHash, const MakePath& makePath,
                                        const Found& found, const Append& append)
{
    auto& shard = shards[(key.hash >> 27) % kShards];
    {
        const QMutexLocker lock(&shard.mutex);
        const auto known = shard.ids.constFind(key);
        if (known != shard.ids.cend()) {
            found(known->order);
            *pathHash = known->hash;
            return known->path;
        }
    }
    // Made without the lock; a thread that met the same ID meanwhile pooled the same path.
    const auto [kept, path] = makePath();
    const QStringList pooled = take(path, pathHash);
    const QMutexLocker lock(&shard.mutex);
    Pooled value{pooled, *pathHash};
    // Another thread may have pooled it meanwhile: the one kept first stays, in its place.
    if (!shard.ids.contains(kept)) {
        value.order = append(kept, value);
        shard.ids.insert(kept, value);
    }
    return pooled;
}

QStringList RecordPathPool::takeId(const QString& id, bool split, const QString& delimiter, size_t* pathHash)
{
    const WrittenId key{id, split ? delimiter : QString(), split, qHash(id)};
    return takeWritten(
        m_idShards, key, pathHash,
        [&] {
            return std::pair{key, ITranslationsConsumer::idPath(id, split, delimiter)};
        },
        [](qsizetype) {}, [](const WrittenId&, const Pooled&) { return qsizetype(-1); });
}

QStringList RecordPathPool::takeMessage(const QString& msgid, const QString& pluralId, const QString& context,
                                        size_t* pathHash, MessageCursor* cursor)
{
    // Empty parts as null ones: the name does not tell them apart.
    const QString plural = pluralId.isEmpty() ? QString() : pluralId;
    const QString inContext = context.isEmpty() ? QString() : context;
    // Seeds other than 0 (the hash is the pool's own): Qt takes its faster hash then.
    size_t hash = qHash(msgid, 0x6d736769);
    if (!plural.isNull())
        hash = qHash(plural, (hash ^ 0x70) | 1);
    if (!inContext.isNull())
        hash = qHash(inContext, (hash ^ 0x63) | 1);
    const Message key{msgid, plural, inContext, hash};
    if (const MessagePath* found =
            lookAhead<MessagePath>(cursor, [&](const MessagePath& entry) { return entry.message == key; })) {
        *pathHash = found->pooled.hash;
        return found->pooled.path;
    }
    return takeWritten(
        m_messageShards, key, pathHash,
        [&] {
            // The pool keeps its own copies: a loader's strings stand among others that are freed
            // after the load, while the pool's are held until it ends and would keep those pages.
            const auto own = [](const QString& part) {
                return part.isNull() ? QString() : QStringView(part).toString();
            };
            const Message kept{own(msgid), own(plural), own(inContext), hash};
            return std::pair{kept, QStringList{joinCompositeName(kept.msgid, kept.pluralId, kept.context)}};
        },
        [&](qsizetype order) {
            if (cursor) {
                follow(cursor, m_orderedMessages, m_currentMessages);
                cursor->next = order + 1;
            }
        },
        [&](const Message& kept, const Pooled& pooled) {
            return appendOrdered(m_orderedMessages, MessagePath{kept, pooled}, cursor);
        });
}

void RecordPathPool::clear()
{
    {
        // Readings may go on meanwhile (those read ahead for the next load): their cursors
        // keep the paths they count in.
        const QMutexLocker lock(&m_orderedMutex);
        m_ordered = std::make_shared<Ordered<Pooled>>();
        m_currentOrdered.store(m_ordered.get(), std::memory_order_release);
        m_orderedMessages = std::make_shared<Ordered<MessagePath>>();
        m_currentMessages.store(m_orderedMessages.get(), std::memory_order_release);
    }
    for (Shard& shard : m_shards) {
        const QMutexLocker lock(&shard.mutex);
        shard.paths.clear();
    }
    const auto clearShards = [](auto& shards) {
        for (auto& shard : shards) {
            const QMutexLocker lock(&shard.mutex);
            shard.ids.clear();
        }
    };
    clearShards(m_idShards);
    clearShards(m_messageShards);
}
