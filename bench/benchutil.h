#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

/// Peak and current resident memory of this process, in MiB, from /proc/self/status.
double residentMiB(bool peak);

/// The median of the values; 0 for none.
double median(QList<double> values);

/// Runs prepare (untimed) and then body (timed) runs times; the median in milliseconds.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body);

/// One figure line: name, size, median milliseconds, memory in MiB (negative: not measured).
void printFigure(const QString& name, const QString& size, double ms, double mib = -1);

/// Wall-clock milliseconds of one run of a program; throws when it fails.
double runProgramMs(const QString& program, const QStringList& arguments);
