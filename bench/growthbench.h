#pragma once

#include <QString>

struct BenchProjectSpec;

/// Measures a framework at the spec's size and at twice as many IDs, alternating between
/// the two: each run is a process of its own that opens the project, saves it (the first save
/// after the open, then unchanged) and saves it after one edit. Alternating keeps a machine
/// that slows down or speeds up during the series from weighing on one size only. Prints the
/// medians of both sizes and how much the larger one costs. With workbook, each run also
/// exports the whole project as a workbook and imports it, each in a process of its own.
void benchGrowth(const QString& framework, const BenchProjectSpec& base, int runs, bool workbook = false);

/// The option under which lexonbench runs as the process of one run (an internal option).
inline constexpr const char* cycleChildOption = "cycle-child";

/// The child's side: one open, the saves and the edit, printed for benchGrowth (edits: how
/// often the edit and its save are made, their median printed). Returns the process's exit code.
int runCycleChild(const QString& projectFile, int edits = 1);
