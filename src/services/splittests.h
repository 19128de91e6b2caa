#pragma once

#include <QString>
#include <QStringList>

/// Split tests: each test offers its treatments; a user gets one per run, keeps the one
/// recorded for them while it is still offered, and it is recorded and reported once.
namespace SplitTests {

/// Chooses the test's treatment for this run unless it has one: the recorded treatment
/// while offered, else a uniformly drawn one. Writes nothing. The list must not be empty.
void assignTreatment(const QString& test, const QStringList& treatments);

/// The test's treatment in this run (empty when unassigned). Unless peekOnly, the first
/// call for a test without a record stores it and reports it as a user property.
QString treatment(const QString& test, bool peekOnly);

bool hasTreatment(const QString& test);

} // namespace SplitTests
