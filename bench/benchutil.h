#pragma once

#include "model/ierrorreporter.h"

#include <QElapsedTimer>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

class Project;
class ProjectController;

/// Prints what an operation reports; a benchmark run with errors measures nothing useful.
class PrintingReporter : public IErrorReporter
{
public:
    int errors = 0;
    void reportError(const Error& error) override;
    void reportWarning(const Error& error) override;
    void beginBatch() override { }
    void endBatch() override { }
};

/// Throws (a std::runtime_error of what) unless ok.
void require(bool ok, const char* what);

/// The translations of every ID of the project.
qint64 countTranslations(const Project* project);

/// Peak and current resident memory of this process, in MiB, from /proc/self/status.
double residentMiB(bool peak);

/// What a process that only opens a project holds: peak and current resident memory in
/// KiB (from /proc/self/status) and the number of translations of the opened project.
struct OpenMemory
{
    double peakKiB = -1;
    double afterKiB = -1;
    double beforeKiB = -1; ///< resident memory before the open (libraries, data, the engine)
    qint64 translations = 0;
    double openMs = -1; ///< the open's time in that fresh process
    double cpuMs = -1; ///< the CPU of that whole process (its start, the open, what it freed)
};

/// The option under which lexonbench runs as that process (an internal option).
inline constexpr const char* openChildOption = "open-child";

/// Opens the project in a process of its own (this program again, with --open-child), so
/// that neither the generator nor earlier figures count; throws when the open fails.
/// The process runs under the wrapper command when one is given (a heap profiler).
OpenMemory measureOpenInChild(const QString& projectFile);

/// Runs this program again with the data folder and the arguments, and returns the fields
/// after the tag of the line it printed that starts with the tag and has that many fields;
/// throws when it fails or prints no such line. Runs under the wrapper command, if any.
QList<QByteArray> runSelfForResult(const QStringList& arguments, const QByteArray& tag, int fieldCount);

/// The command (program and arguments) that measureOpenInChild runs its process under.
void setOpenChildWrapper(const QStringList& command);

/// The child's side: prints what the child measured, in the form measureOpenInChild reads.
void printOpenChildResult(const OpenMemory& memory);

/// Opens the project in this process for a child's figures: the open's time, then, once what
/// it frees in the background is given back, peak and resident memory and the translations.
/// Null when the open fails or reports an error.
QSharedPointer<Project> openMeasured(ProjectController& controller, const PrintingReporter& reporter,
                                     const QString& projectFile, OpenMemory* memory);

/// One line each for the peak and the resident memory after the open, in MiB and in
/// bytes per translation.
void printOpenMemory(const QString& size, const OpenMemory& memory);

/// The median of the values; 0 for none.
double median(QList<double> values);

/// Runs prepare (untimed) and then body (timed) runs times; the median in milliseconds.
/// first, when given, gets the time of the first run.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body,
                double* first = nullptr);

/// One figure line: name, size, median milliseconds, memory in MiB (negative: not measured).
void printFigure(const QString& name, const QString& size, double ms, double mib = -1);

/// Wall-clock milliseconds of one run of a program; throws when it fails.
double runProgramMs(const QString& program, const QStringList& arguments);
