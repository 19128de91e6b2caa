#pragma once

// What the script loader's sources share (src/loaders/scripts/fileloader*.cpp): the script
// engines of the worker threads, and the count of the files read and saved without the script.

#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/gjsengine.h"
#include "loaders/scripts/fileloader.h"

// Tells the threads apart for as long as the program runs; a thread's address may be
// taken again by a later one, which must not get an engine made on another's stack.
quint64 currentThreadToken();

// Set by forceScriptRoad; counted for programRoadsTaken.
extern std::atomic<bool> scriptRoadForced;
extern std::atomic<quint64> programRoadReads;
extern std::atomic<quint64> programRoadSaves;

/// The script engines of the worker threads. An engine checks the depth of its calls
/// against the stack of the thread that made it, so each thread has one of its own and
/// only that thread uses it. Between uses an engine belongs to no thread, so that the
/// loader may delete it from its own.
class FileLoader::ThreadScripts
{
public:
    std::unique_ptr<LoaderScript> take(quint64 thread)
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_scripts.find(thread);
        if (it == m_scripts.end())
            return nullptr;
        std::unique_ptr<LoaderScript> script = std::move(it->second);
        m_scripts.erase(it);
        return script;
    }

    void put(quint64 thread, std::unique_ptr<LoaderScript> script)
    {
        const QMutexLocker lock(&m_mutex);
        m_scripts[thread] = std::move(script);
    }

    std::vector<std::unique_ptr<LoaderScript>> takeAll()
    {
        std::vector<std::unique_ptr<LoaderScript>> scripts;
        const QMutexLocker lock(&m_mutex);
        for (auto& [thread, script] : m_scripts)
            scripts.push_back(std::move(script));
        m_scripts.clear();
        return scripts;
    }

private:
    QMutex m_mutex;
    std::unordered_map<quint64, std::unique_ptr<LoaderScript>> m_scripts;
};

/// The script for one call on the calling thread: the loader's own on the thread that
/// made the loader, else the thread's engine, made on its first use.
class FileLoader::ThreadScriptUse
{
public:
    explicit ThreadScriptUse(FileLoader& loader)
        : m_loader(loader)
    {
        if (QThread::currentThread() == loader.m_script.engine().thread()) {
            m_script = &loader.m_script;
            return;
        }
        m_thread = currentThreadToken();
        m_own = loader.m_threadScripts->take(m_thread);
        if (!m_own) {
            m_own = std::make_unique<LoaderScript>();
            m_own->initLoaderScript(loader.m_scriptPath);
        } else {
            m_own->engine().moveToThread(QThread::currentThread());
        }
        m_script = m_own.get();
    }

    ~ThreadScriptUse()
    {
        if (!m_own)
            return;
        m_own->engine().moveToThread(nullptr);
        m_loader.m_threadScripts->put(m_thread, std::move(m_own));
    }

    ThreadScriptUse(const ThreadScriptUse&) = delete;
    ThreadScriptUse& operator=(const ThreadScriptUse&) = delete;

    LoaderScript& script() { return *m_script; }

private:
    FileLoader& m_loader;
    LoaderScript* m_script = nullptr;
    std::unique_ptr<LoaderScript> m_own;
    quint64 m_thread = 0;
};
