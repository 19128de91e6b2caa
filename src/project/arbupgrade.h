#pragma once

#include <QString>
#include <functional>

class ConceptNode;
class Project;
class ProjectController;
class QDomDocument;

/// The pending upgrade step of an ARB project saved before descriptions and comments
/// were merged into one text.
inline constexpr const char* arbUpgradeStep = "upgrade-arb";

/// Asks the user whether an old ARB project may be converted; true lets the open go on.
using ArbUpgradeQuestion = std::function<bool(const QString& notice)>;

/// Installs the question asked before an old ARB project is converted and saved. Without
/// one the conversion is declined.
void setArbUpgradeQuestion(ArbUpgradeQuestion question);
/// The installed question's answer; false when none is installed.
bool askArbUpgradeQuestion(const QString& notice);

/// Run by the project file reader on an XML project: clears every ID's description of
/// an "arb" project written before 3.0.0 and answers whether some ID had a comment, that
/// is, whether the loaded description texts must be merged into the comments.
bool upgradeArbDescriptionsInDom(const QDomDocument& document, Project* project);

/// Used instead of setting the comment while the upgrade is pending: puts the text the
/// file delivered in front of the comment the project had, and clears the description.
void mergeArbDescriptionIntoComment(ConceptNode* node, const QString& loadedComment);

/// The last step of opening: when the upgrade is pending, asks the user and saves the
/// converted project. Throws a LexonError (code 10) when the user declines.
void upgradeArbProject(ProjectController* controller);
