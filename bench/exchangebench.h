#pragma once

#include <QSharedPointer>
#include <QString>

class Project;

/// Exports up to 5000 IDs in up to 10 languages of the project as CSV and as a workbook and
/// imports each file back (read and apply, then undo), printing one figure per step.
void benchExchange(const QSharedPointer<Project>& project, const QString& framework, int runs);

/// What a process of its own measured of an export or an import of the whole project (every
/// ID, every language with files, approved flags): its time, its CPU and the peak resident
/// memory of the whole process (the open before it included).
struct WholeExchange
{
    double ms = -1;
    double cpuMs = -1;
    double peakKiB = -1;
    double openPeakKiB = -1;
    qint64 translations = 0;
    /// Resident memory before the export or import, and its own peak (counted afresh from its
    /// start; negative where the system does not allow it).
    double beforeKiB = -1;
    double ownPeakKiB = -1;
};

/// The option under which lexonbench runs as that process (an internal option).
inline constexpr const char* exchangeChildOption = "exchange-child";

/// Exports the whole project as kind ("csv" or "xlsx") into file, or imports file (read and
/// apply), in a process of its own.
WholeExchange measureWholeExchangeInChild(const QString& projectFile, const QString& kind, const QString& file,
                                          bool import);
/// The child's side (arguments: project file, kind, file, "export" or "import").
int runExchangeChild(const QString& projectFile, const QString& kind, const QString& file, bool import);

/// The whole project exported and imported as CSV and as a workbook, each run a process of
/// its own; prints time, CPU and peak of both side by side with the workbook's ratios to CSV.
/// The median of runs is printed.
void benchWholeExchange(const QString& projectFile, const QString& size, int runs);
/// The workbook's export and import of the whole project, medians of runs, for growth.
struct WholeWorkbook
{
    WholeExchange exported;
    WholeExchange imported;
};
WholeWorkbook measureWholeWorkbook(const QString& projectFile, int runs);
