/*
 * Takes the time and memory figures of the benchmarks and carries them between this program and
 * the fresh copies of it that run as child processes. The parent starts a child through
 * runSelfForResult; the child fills an OpenMemory in openMeasured and prints it as one tagged
 * line, which the parent finds again by tag and field count. Printing and reading must therefore
 * keep the same field order. The wrapper command is shared by later child runs, so it has to be
 * set before the first one.
 */
#include "benchutil.h"

#include "core/datadirectory.h"
#include "core/error.h"
#include "core/freedmemory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "project/projectcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <stdexcept>
#include <utility>

void PrintingReporter::reportError(const Error& error)
{
    // openMeasured checks this count after a load, so a project that loads with an error still
    // counts as a failed open.
    ++errors;
    std::fprintf(stderr, "error: %s\n", qPrintable(error.text()));
}

void PrintingReporter::reportWarning(const Error& error)
{
    std::fprintf(stderr, "warning: %s\n", qPrintable(error.text()));
}

void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

qint64 countTranslations(const Project* project)
{
    qint64 count = 0;
    for (const ConceptNode* node : collectConceptNodes(project->folderNode()))
        count += node->translations()->count();
    return count;
}

double residentMiB(bool peak)
{
    // The result is negative when the file cannot be read. Callers that turn it into KiB get -1024
    // then, so test for a negative value, not for -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line "VmRSS:   20480 kB" becomes "20480 kB", then 20480, then 20.0 MiB.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

namespace {
const QByteArray childResultTag = "open-child-result";
QStringList childWrapper;
} // namespace

void setOpenChildWrapper(const QStringList& command)
{
    childWrapper = command;
}

QList<QByteArray> runSelfForResult(const QStringList& arguments, const QByteArray& tag, int fieldCount)
{
    QProcess process;
    // The child's messages go straight to this process's error output, while its standard output
    // stays piped for the result line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList command = childWrapper;
    // As a user starts the program: through its launcher, which sets the allocator up for the
    // process's first image (the bench alone, without one, starts itself again).
    const QString launcher = QCoreApplication::applicationDirPath() + QStringLiteral("/lexonbench-start");
    const bool launched = QFileInfo(launcher).isExecutable();
    static bool told = false;
    if (!launched && !std::exchange(told, true))
        std::fprintf(stderr, "warning: no %s: the processes of their own start themselves again\n",
                     qPrintable(launcher));
    // The wrapper's words stay in front. With a wrapper {w, -x} the command is w -x launcher
    // --data folder arguments; without one the launcher itself is the program.
    command << (launched ? launcher : QCoreApplication::applicationFilePath()) << QStringLiteral("--data")
            << dataDirectory().absolutePath() << arguments;
    // start takes the list by reference, so it sees it without the program, whichever argument is
    // evaluated first.
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("the project does not open or save in a process of its own");
    // Other output is skipped. The tag counts as a word too, so six figures need a line of seven.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == fieldCount + 1 && fields.at(0) == tag)
            return fields.mid(1);
    }
    throw std::runtime_error("the process of its own printed no figures");
}

OpenMemory measureOpenInChild(const QString& projectFile)
{
    const QList<QByteArray> fields =
        runSelfForResult({QStringLiteral("--") + QLatin1String(openChildOption), projectFile}, childResultTag, 6);
    OpenMemory memory;
    memory.beforeKiB = fields.at(0).toDouble();
    memory.peakKiB = fields.at(1).toDouble();
    memory.afterKiB = fields.at(2).toDouble();
    memory.translations = fields.at(3).toLongLong();
    memory.openMs = fields.at(4).toDouble();
    memory.cpuMs = fields.at(5).toDouble();
    return memory;
}

QSharedPointer<Project> openMeasured(ProjectController& controller, const PrintingReporter& reporter,
                                     const QString& projectFile, OpenMemory* memory)
{
    QElapsedTimer timer;
    timer.start();
    QSharedPointer<Project> project = controller.loadProject(projectFile);
    // Read before the wait below, so that the background release does not count as opening time.
    // beforeKiB and cpuMs are left to the caller.
    memory->openMs = timer.nsecsElapsed() / 1e6;
    if (project.isNull() || reporter.errors)
        return QSharedPointer<Project>();
    // What the open frees after it returns counts too.
    waitForBackgroundRelease();
    memory->peakKiB = residentMiB(true) * 1024;
    memory->afterKiB = residentMiB(false) * 1024;
    memory->translations = countTranslations(project.data());
    return project;
}

void printOpenChildResult(const OpenMemory& memory)
{
    // Exactly one space between the fields: the reader splits at each space, and a second one
    // would add an empty field.
    std::printf("%s %.0f %.0f %.0f %lld %.1f %.1f\n", childResultTag.constData(), memory.beforeKiB, memory.peakKiB,
                memory.afterKiB, memory.translations, memory.openMs, memory.cpuMs);
    std::fflush(stdout);
}

void printOpenMemory(const QString& size, const OpenMemory& memory)
{
    // At least 1, so that an empty project does not divide by zero.
    const double translations = double(std::max<qint64>(1, memory.translations));
    const auto line = [&](const char* name, double kib) {
        std::printf("%-34s %-22s %9.0f B/tr %9.1f MiB\n", name, qPrintable(size), kib * 1024.0 / translations,
                    kib / 1024.0);
    };
    std::printf("%-34s %-22s %12lld\n", "translations", qPrintable(size), memory.translations);
    line("open alone: resident before", memory.beforeKiB);
    line("open alone: peak resident", memory.peakKiB);
    line("open alone: resident after", memory.afterKiB);
    // Once, in a process that has held no project before: nothing freed to take again.
    printFigure(QStringLiteral("open alone: time"), size, memory.openMs);
    printFigure(QStringLiteral("open alone: process CPU"), size, memory.cpuMs);
    std::fflush(stdout);
}

double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body, double* first)
{
    QList<double> times;
    // At least one run, so times.first() has a value even when runs is 0.
    for (int i = 0; i < std::max(1, runs); ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        body();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    if (first)
        *first = times.first();
    return median(times);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    // The list is the function's own copy, so the caller's keeps its order.
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // {4, 1, 3} gives 3, the middle one; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

void printFigure(const QString& name, const QString& size, double ms, double mib)
{
    if (mib >= 0)
        std::printf("%-34s %-22s %12.1f ms %9.1f MiB\n", qPrintable(name), qPrintable(size), ms, mib);
    else
        std::printf("%-34s %-22s %12.1f ms %13s\n", qPrintable(name), qPrintable(size), ms, "-");
    std::fflush(stdout);
}

double runProgramMs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer timer;
    // Started before the process, so the cost of creating it is part of the figure.
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            QString(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()))
                .toStdString());
    return timer.nsecsElapsed() / 1e6;
}
