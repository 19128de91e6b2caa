#pragma once

#include <QSharedPointer>
#include <QString>

class Project;

/// Exports up to 5000 IDs in up to 10 languages of the project as CSV and as a workbook and
/// imports each file back (read and apply, then undo), printing one figure per step.
void benchExchange(const QSharedPointer<Project>& project, const QString& framework, int runs);
