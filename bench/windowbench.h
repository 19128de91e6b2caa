#pragma once

#include <QString>

struct BenchProjectSpec;

/// Measures the program's own window on a generated project: each run is a process of its
/// own that starts the application as the program does (on the offscreen platform), opens the
/// project into a `MainWindow` until the ID tree is painted, then selects an ID deep in the
/// tree until the editor, with a row for every language, paints its first. Beside it, in the same series, the
/// engine-only open (`measureOpenInChild`). With growth, the same at twice the IDs,
/// alternating, and the factors.
void benchWindow(const QString& framework, const BenchProjectSpec& base, int runs, bool growth);

/// Measures the window's Import of a workbook of the whole project (every ID, every language
/// with files, approved flags; exported by the engine) beside the engine's import of the same
/// file, each run a process of its own: the time from the command to the window's paints after
/// it, its CPU, the resident memory before and the import's own peak, and what the window
/// selected afterwards.
void benchWindowImport(const QString& framework, const BenchProjectSpec& base, int runs);

/// The option under which lexonbench runs as the window's process (an internal option).
inline constexpr const char* windowChildOption = "--window-child";

/// The child's side, run before any application object exists: argv holds
/// `--window-child PROJECT` and `--data DIR`, and `--window-import FILE` for the import's
/// figures instead of the selection's. Returns the process's exit code.
int runWindowChild(int& argc, char** argv);
