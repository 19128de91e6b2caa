/*
 * Each command passes the parent and its own translated name to PendingDialog::run(); importFile()
 * then returns an empty list, its result for nothing imported.
 */
#include "exchange/ui/tooldialogs.h"

#include "setup/pendingdialog.h"

void ExportDialog::exportProject(QWidget* parent, QSharedPointer<Project>, QSharedPointer<ItemSelectionModel>)
{
    PendingDialog::run(parent, QObject::tr("Export"));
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
