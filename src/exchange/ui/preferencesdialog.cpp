#include "exchange/ui/preferencesdialog.h"

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : PendingDialog(parent, tr("Preferences"))
{
}

PreferencesDialog::~PreferencesDialog() = default;
