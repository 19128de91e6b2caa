#include "project/arbupgrade.h"

#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationfilestates.h"
#include "project/projectcontroller.h"
#include "properties/gfilename.h"
#include "properties/propertyfilename.h"

#include <QCoreApplication>

void upgradeArbProject(ProjectController* controller)
{
    const QSharedPointer<Project> project = controller->project();
    if (!project || project->pendingUpgrade() != QLatin1String(arbUpgradeStep))
        return;

    const QString notice = QStringLiteral(
        "ARB description texts can now be edited in LexonEdit. For this, the description entries in the ARB "
        "files and the comments in LexonEdit are now merged.");
    // No question to ask must not pass for an agreement.
    IArbUpgradeQuestion* question = controller->arbUpgradeQuestion();
    const bool accepted = question && question->acceptArbUpgrade(notice);
    const QString fileName = project->filenameProperty()->value().path();
    if (!accepted)
        throw LexonError(LexonErrorCode::Unusable,
                         QCoreApplication::translate("ArbUpgrade", "Cannot load outdated lexon project:\n%1"),
                         QStringList{fileName});

    // The files are written in the new form, whatever else reached them.
    project->translationFileStates().forgetFingerprints();
    controller->saveProject(fileName);
    // The comments now hold the merged texts. Merging again on a later reload would put
    // the file's text in front a second time, so the step is over whether or not the
    // save succeeded (a failed save was reported; the file on disk still has the old
    // form and is converted again when it is next opened).
    project->setPendingUpgrade(QString());
}
