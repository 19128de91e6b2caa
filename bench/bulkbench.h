#pragma once

#include <QString>

struct BenchProjectSpec;

/// Measures the bulk operations a translator cleaning up a large catalogue runs, at the spec's
/// size and at twice and four times as many IDs, alternating between the sizes, each run a
/// process of its own: deleting a quarter of the IDs of a gettext project (a range, and every
/// fourth), "Delete unused translations" of a quarter, the statistics of every language, and
/// moving and copying a quarter of an i18next project's IDs in folders, each through the
/// controller's operation as the window calls it and undone after. Prints the medians, the peak
/// memory of each operation beside the open's, and the factor of each doubling.
void benchBulk(const BenchProjectSpec& base, int runs);

/// The option under which lexonbench runs as the process of one run (an internal option).
inline constexpr const char* bulkChildOption = "bulk-child";

/// The child's side: opens the project, runs the operations its framework is measured with and
/// prints the figures. Returns the process's exit code.
int runBulkChild(const QString& projectFile);
