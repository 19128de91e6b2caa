#include "translation/ui/consistencycheckinfodialog.h"

ConsistencyCheckInfoDialog::ConsistencyCheckInfoDialog(QWidget* parent)
    : PendingDialog(parent, tr("Consistency check"))
{
}

ConsistencyCheckInfoDialog::~ConsistencyCheckInfoDialog() = default;
