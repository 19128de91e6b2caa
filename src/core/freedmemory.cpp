#include "core/freedmemory.h"

#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

void setUpAllocator()
{
#ifdef __GLIBC__
    // Left to itself, the allocator raises the size it maps apart to the largest block freed
    // so far: after the first large file, every thread's heap keeps a file's worth of freed
    // memory until the load ends, the moment its memory peaks.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    // Setting the above fixes this one at 128 KiB, which gives pages back after almost every
    // free at the top of a heap (each such return costs every core a flush of its mappings).
    // Not much higher either: the free memory at the top of a worker thread's heap goes back
    // only this way, never when pages are given back after a load.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void prefaultForWriting(void* begin, std::size_t size)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
    if (to > from && to - from >= 16 * page)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)size;
#endif
}
