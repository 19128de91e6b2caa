#include "exchange/ui/tooldialogs.h"

#include "setup/pendingdialog.h"

void ChangeApprovedFlagsDialog::changeApprovedFlags(QWidget* parent, QSharedPointer<Project>,
                                                    QSharedPointer<ItemSelectionModel>)
{
    PendingDialog::run(parent, QObject::tr("Change approved flags"));
}

void FillEmptyTranslationsDialog::fillEmptyTranslations(QWidget* parent, ProjectController*)
{
    PendingDialog::run(parent, QObject::tr("Fill empty translations"));
}

