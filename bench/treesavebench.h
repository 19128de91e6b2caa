#pragma once

#include <QString>

struct BenchProjectSpec;

/// Measures the save after each change of treeChanges() (a text change in every language, and
/// changes to the ID tree: rename, move, copy, delete, an added language) at the spec's IDs,
/// twice and four times as many, the sizes taken in alternating order, each run a process of
/// its own on a fresh copy of the saved project. Prints per size and change the save's time,
/// its peak beside the open's, the time beside the text change's, and the factor from the
/// size before (the doubling ratio).
void benchTreeSaves(const QString& framework, const BenchProjectSpec& base, int runs);
