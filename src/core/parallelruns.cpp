#include "core/parallelruns.h"

#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace {

QThreadPool& runPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

/// Shared with the pool's threads, which may start after the call has returned: such a
/// thread finds no run left and touches nothing else.
struct Runs
{
    std::atomic<qsizetype> next{0};
    qsizetype count = 0;
    std::function<void(qsizetype)> work;
    QSemaphore done;
    QMutex errorMutex;
    std::exception_ptr error;

    void take()
    {
        for (qsizetype run = next.fetch_add(1); run < count; run = next.fetch_add(1)) {
            try {
                work(run);
            } catch (...) {
                const QMutexLocker locker(&errorMutex);
                if (!error)
                    error = std::current_exception();
            }
            done.release();
        }
    }
};

} // namespace

void forEachRunInParallel(qsizetype runs, const std::function<void(qsizetype)>& work)
{
    if (runs <= 0)
        return;
    if (runs == 1) {
        work(0);
        return;
    }
    auto shared = std::make_shared<Runs>();
    shared->count = runs;
    shared->work = work;
    const qsizetype helpers = std::min<qsizetype>(runs - 1, runPool().maxThreadCount());
    for (qsizetype i = 0; i < helpers; ++i)
        runPool().start([shared] { shared->take(); });
    shared->take();
    // Runs the pool's threads took may still be going on.
    shared->done.acquire(int(runs));
    if (shared->error)
        std::rethrow_exception(shared->error);
}
