#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

/// Jobs run on Qt's global thread pool (or on fewer threads of their own) a window ahead of
/// a caller who takes their results one by one, in the order the jobs were added. The
/// caller does the work itself for any key without a result ahead. Each job is made on the
/// caller's thread when it starts (so it takes what the caller has by then) and runs while
/// the caller goes on: it reads nothing the caller changes meanwhile, and does not throw.
template<class Key, class Result>
class WorkAhead
{
public:
    using Job = std::function<Result()>;

    /// At most window jobs run or wait to be taken at once; 0 for no limit. At most threads
    /// jobs run at once on worker threads, 0 for as many as the global thread pool runs (the
    /// caller runs one more itself when it takes a result whose job has not begun).
    explicit WorkAhead(qsizetype window, int threads = 0) { setBounds(window, threads); }
    ~WorkAhead()
    {
        // The jobs use what the caller holds: none may outlive this.
        for (Entry& entry : m_entries) {
            if (entry.result.isValid())
                entry.result.waitForFinished();
        }
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    /// Sets the bounds of the constructor anew; before start.
    void setBounds(qsizetype window, int threads = 0)
    {
        m_window = window;
        m_pool.reset();
        if (threads > 0 && threads < QThreadPool::globalInstance()->maxThreadCount()) {
            m_pool = std::make_unique<QThreadPool>();
            m_pool->setMaxThreadCount(threads);
        }
    }
    /// A key added twice runs ahead for neither; without makeJob the key never runs ahead.
    void add(const Key& key, std::function<Job()> makeJob)
    {
        if (m_indexes.contains(key))
            m_repeated.insert(key);
        m_indexes.insert(key, m_entries.size());
        m_entries.append({key, std::move(makeJob), {}});
    }
    /// Has each thread that ends a job run release afterwards once no job is left to begin:
    /// the thread runs none of them any more, and what it kept for them can go. The jobs are
    /// counted when start is first called: set this and add every job before.
    void setThreadRelease(std::function<void()> release) { m_threadRelease = std::move(release); }

    /// Starts the jobs of the window.
    void start()
    {
        if (!m_notBegun) {
            m_notBegun = std::make_shared<std::atomic<qsizetype>>(
                std::count_if(m_entries.cbegin(), m_entries.cend(),
                              [this](const Entry& entry) { return entry.makeJob && !m_repeated.contains(entry.key); }));
        }
        const qsizetype window = m_window > 0 ? m_window : m_entries.size();
        while (m_started < m_entries.size() && m_started < m_taken + window) {
            Entry& entry = m_entries[m_started++];
            if (entry.makeJob && !m_repeated.contains(entry.key)) {
                entry.result =
                    QtConcurrent::run(m_pool ? m_pool.get() : QThreadPool::globalInstance(),
                                      [job = entry.makeJob(), notBegun = m_notBegun, release = m_threadRelease] {
                                          --*notBegun;
                                          Result result = job();
                                          if (release && *notBegun == 0)
                                              release();
                                          return result;
                                      });
            }
        }
    }
    /// The result of the key's job; nothing when it has none ahead (not added, added twice,
    /// taken or passed over already, or no job). Jobs before it not taken are passed over.
    std::optional<Result> take(const Key& key)
    {
        const qsizetype index = m_indexes.value(key, -1);
        if (index < 0 || index < m_taken || m_repeated.contains(key))
            return std::nullopt;
        m_taken = index + 1;
        m_started = std::max(m_started, index);
        start();
        QFuture<Result> result = std::exchange(m_entries[index].result, {});
        if (!result.isValid())
            return std::nullopt;
        return result.takeResult();
    }

private:
    struct Entry
    {
        Key key;
        std::function<Job()> makeJob;
        QFuture<Result> result;
    };

    /// Declared first, so that it goes last, after every job has ended.
    std::unique_ptr<QThreadPool> m_pool;
    QList<Entry> m_entries;
    QHash<Key, qsizetype> m_indexes;
    QSet<Key> m_repeated;
    qsizetype m_window;
    qsizetype m_started = 0;
    qsizetype m_taken = 0;
    /// The jobs yet to begin (a job passed over never does), shared with the running ones.
    std::shared_ptr<std::atomic<qsizetype>> m_notBegun;
    std::function<void()> m_threadRelease;
};
