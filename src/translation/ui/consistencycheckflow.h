#pragma once

#include <QList>
#include <QSharedPointer>

class ConceptNode;
class Project;
class QWidget;

/// The consistency check as the user goes through it: the notice until it is agreed to,
/// the start dialog, the running check behind a progress window that can abort it, a
/// failure message, and the review of the result. Every dialog has the window as parent.
namespace ConsistencyCheckFlow {

/// The name under which a program or a test may put its own ConsistencyCheckService in the
/// dependency registry; without one the check talks to the online service.
inline constexpr const char* ServiceEntry = "ProjectUiActions::ConsistencyCheckService";

/// Runs the check on the project; `selection` holds the selected IDs in tree order. The
/// caller has made sure of a source language and a second language.
void run(QWidget* parent, const QSharedPointer<Project>& project, const QList<ConceptNode*>& selection);

} // namespace ConsistencyCheckFlow
