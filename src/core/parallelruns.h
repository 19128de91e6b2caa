#pragma once

#include <QtGlobal>

#include <functional>

/// Calls work(run) once for every run from 0 to runs - 1, on the calling thread and on
/// threads of a pool of its own, and returns once every run is done; the first exception a
/// run throws is thrown then. Meant for walks that wait for memory more than for the CPU
/// while other threads wait for their result: the calling thread takes runs itself, so the
/// call never waits for a thread to become free, also when called from a run.
void forEachRunInParallel(qsizetype runs, const std::function<void(qsizetype)>& work);
