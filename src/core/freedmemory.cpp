#include "core/freedmemory.h"

#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QThreadPool& releasePool()
{
    // One thread: releases keep their order, and waiting for them waits for nothing else.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

void releaseInBackground(std::function<void()> release, GiveBack giveBack)
{
    releasePool().start([release = std::move(release), giveBack] {
        if (release)
            release();
        if (giveBack == GiveBack::Pages)
            giveBackFreedMemory();
    });
}

void waitForBackgroundRelease()
{
    releasePool().waitForDone();
}
