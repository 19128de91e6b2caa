#pragma once

#include <QString>

class ConceptNode;
class Project;
class ProjectController;
class QDomDocument;

/// The pending upgrade step of an ARB project saved before descriptions and comments
/// were merged into one text.
inline constexpr const char* arbUpgradeStep = "upgrade-arb";

/// The question asked before an old ARB project is converted and saved; the window that
/// owns the ProjectController implements it and hands it to the controller.
class IArbUpgradeQuestion
{
public:
    virtual ~IArbUpgradeQuestion() = default;
    /// Shows the notice; true lets the conversion and the open go on.
    virtual bool acceptArbUpgrade(const QString& notice) = 0;
};

/// Run by the project file reader on an XML project: clears every ID's description of
/// an "arb" project written before 3.0.0 and answers whether some ID had a comment, that
/// is, whether the loaded description texts must be merged into the comments.
bool upgradeArbDescriptionsInDom(const QDomDocument& document, Project* project);

/// Used instead of setting the comment while the upgrade is pending: puts the text the
/// file delivered in front of the comment the project had, and clears the description.
void mergeArbDescriptionIntoComment(ConceptNode* node, const QString& loadedComment);

/// The last step of opening: when the upgrade is pending, asks the controller's question and
/// saves the converted project. Throws a LexonError (Unusable) when the answer is no or the
/// controller has no question to ask.
void upgradeArbProject(ProjectController* controller);
