#include "exchange/ui/tooldialogs.h"

#include "setup/pendingdialog.h"

void ChangeApprovedFlagsDialog::changeApprovedFlags(QWidget* parent, QSharedPointer<Project>,
                                                    QSharedPointer<ItemSelectionModel>)
{
    PendingDialog::run(parent, QObject::tr("Change approved flags"));
}

void ExportDialog::exportProject(QWidget* parent, QSharedPointer<Project>, QSharedPointer<ItemSelectionModel>)
{
    PendingDialog::run(parent, QObject::tr("Export"));
}

void FillEmptyTranslationsDialog::fillEmptyTranslations(QWidget* parent, ProjectController*)
{
    PendingDialog::run(parent, QObject::tr("Fill empty translations"));
}

QList<TreeNode*> ImportDialog::importFile(QWidget* parent, QSharedPointer<Project>)
{
    PendingDialog::run(parent, QObject::tr("Import"));
    return {};
}

void PreTranslateDialog::preTranslate(QWidget* parent, QSharedPointer<Project>, QSharedPointer<ItemSelectionModel>)
{
    PendingDialog::run(parent, QObject::tr("Pre-Translate"));
}
