#pragma once

#include <cstddef>
#include <functional>

/// Whether a release gives the pages of freed heap memory back to the system afterwards.
enum class GiveBack { Pages, Nothing };

/// Runs release (which destroys what it holds) on a worker thread, then (unless told
/// otherwise) gives the pages of freed heap memory back to the system; the caller goes on at
/// once. Releases run one after another, in the order they were started.
void releaseInBackground(std::function<void()> release = {}, GiveBack giveBack = GiveBack::Pages);
/// Waits until every release started so far is done.
void waitForBackgroundRelease();

/// Sets up the C library's allocator for loads of large files; to be called first thing in
/// main, before any thread starts. Blocks of 4 MiB and more (a large file's bytes and text)
/// get memory of their own that goes back to the system when freed, instead of staying in
/// the heap of the worker thread that read the file; a heap gives back the free memory at
/// its top once it is 4 MiB, not after every free.
void setUpAllocator();

/// Has the system map the pages of a block about to be written in one call, instead of one
/// fault per page as the writes reach them; what the block holds stays as it is.
void prefaultForWriting(void* begin, std::size_t size);
