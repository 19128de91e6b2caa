#include "benchutil.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

double residentMiB(bool peak)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body)
{
    QList<double> times;
    for (int i = 0; i < std::max(1, runs); ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        body();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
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
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            QString(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()))
                .toStdString());
    return timer.nsecsElapsed() / 1e6;
}
