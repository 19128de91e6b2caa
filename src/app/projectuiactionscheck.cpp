// The commands of ProjectUiActions that use the online service: pre-translation and the
// consistency check.

#include "app/projectuiactions.h"

#include "exchange/ui/pretranslatedialog.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "translation/ui/consistencycheckflow.h"

void ProjectUiActions::preTranslate()
{
    // False means a language is still missing after the dialog was offered, so the command ends
    // before pre-translation starts.
    if (!requireSourceAndTargetLanguage(QStringLiteral("This language is used as source for machine-translation."),
                                        QStringLiteral("Machine-translation requires a source and target language.")))
        return;
    PreTranslateDialog::preTranslate(m_parent, project(), m_controller->selectionModel());
}

void ProjectUiActions::runConsistencyCheck()
{
    if (!requireSourceAndTargetLanguage(
            QStringLiteral("This language is used as reference for consistency check."),
            QStringLiteral("The consistency check requires a second language (in addition to source language) to "
                           "be checked")))
        return;
    // This strong reference keeps the project alive until the flow returns; this-> is needed
    // because the variable hides the method.
    const QSharedPointer<Project> project = this->project();
    if (!project->hasPackageContent())
        return;
    // The selected nodes are collected here, after the languages dialog, whereas preTranslate
    // hands over the selection model itself.
    ConsistencyCheckFlow::run(m_parent, project, m_controller->selectionModel()->selectedNodesInTreeOrder());
}
