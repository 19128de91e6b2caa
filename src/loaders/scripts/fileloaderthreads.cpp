/*
 * Drops scripts held per thread, under a number each thread draws once, or for all threads
 * together.
 */
#include "loaders/scripts/fileloaderinternal.h"

quint64 currentThreadToken()
{
    static std::atomic<quint64> next{1};
    thread_local const quint64 token = next++;
    return token;
}

void FileLoader::releaseConcurrentResources()
{
    m_threadScripts->takeAll();
}

void FileLoader::releaseThreadResources()
{
    m_threadScripts->take(currentThreadToken());
}
