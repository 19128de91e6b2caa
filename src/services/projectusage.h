#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariantHash>

class Project;

/// The usage events of a project's save, built from the project and what the window
/// shows of it; they go to the usage-statistics client (Metrics).
namespace ProjectUsage {

/// What the window shows of the project when it is saved.
struct SaveView
{
    /// The project has a file already: the framework is not detected again.
    bool hasDocumentPath = false;
    bool xrefVisible = false;
    /// The state of the source-reference view, as the view names it.
    QString xrefState;
};

/// The properties of "lx save project".
QVariantHash saveProperties(const QSharedPointer<Project>& project, const SaveView& view);

/// Sends "lx save project" and the event the project's loader adds to a save.
void trackSave(const QSharedPointer<Project>& project, const SaveView& view);

} // namespace ProjectUsage
