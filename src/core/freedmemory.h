#pragma once

#include <functional>

/// Whether a release gives the pages of freed heap memory back to the system afterwards.
enum class GiveBack { Pages, Nothing };

/// Runs release (which destroys what it holds) on a worker thread, then (unless told
/// otherwise) gives the pages of freed heap memory back to the system; the caller goes on at
/// once. Releases run one after another, in the order they were started.
void releaseInBackground(std::function<void()> release = {}, GiveBack giveBack = GiveBack::Pages);
/// Waits until every release started so far is done.
void waitForBackgroundRelease();
